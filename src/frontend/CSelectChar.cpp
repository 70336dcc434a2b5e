/*
 * Runs the screen on which the member picks a face with a drawn remote control. On each frame a
 * click first moves the face index and picks a state; then the background, remote and banner are
 * drawn, and the state draws either a turning animation or the face itself. The select button
 * stores the 1-based face number in the member's record. The next frame finds it there and raises
 * the chosen flag, and the face display then switches to the dressing room. The click coordinates
 * are shared globals, cleared once the remote has been drawn, so whatever reads them has to run
 * earlier.
 */
#include "frontend/CSelectChar.h"

#include <cstdio>
#include <string>

#include "core/CCursor.h"
#include "core/CLog.h"
#include "core/CMainGameMode.h"
#include "core/Globals.h"
#include "engine/CBitmap.h"
#include "engine/CDMusic.h"
#include "engine/CDirectDraw4.h"
#include "engine/CSurfaceTable.h"
#include "engine/CWavePrimary.h"
#include "engine/DebugPrint.h"
#include "engine/LoadPIC.h"
#include "net/CMySocket2.h"
#include "net/CPlayer_info.h"
#include "net/ServerPackets.h"
#include "platform/Automation.h"

namespace {

constexpr int kFaceX = 280;
constexpr int kFaceWidth = 236;
constexpr int kFaceHeight = 229;
constexpr int kRemoteX = 569;
constexpr int kRemoteY = 359;
constexpr int kKnobY = 556;
constexpr int kKnobFirstX = 598;
constexpr int kKnobLastX = 743;
constexpr int kKnobTrack = 167;
constexpr int kBannerX = 137;
constexpr int kBannerY = 63;
constexpr COLORREF kFaceKey = RGB(71, 117, 198);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr DWORD kTurnStepMs = 30;
constexpr DWORD kBobStepMs = 150;

// One remote button: its inclusive screen area, its cells in the remote picture and where they go.
struct RemoteButton {
  int number;
  int areaLeft, areaRight, areaTop, areaBottom;
  RECT hover;
  RECT pressed;
  // Where the hover and pressed cells are drawn; in each row this is the top left corner of the
  // click area.
  int x, y;
};

// In the order HitTest tries them.
constexpr RemoteButton kButtons[] = {
    {4, 614, 634, 489, 524, {253, 70, 274, 106}, {284, 0, 305, 35}, 614, 489},
    {5, 672, 707, 511, 546, {231, 106, 267, 142}, {267, 106, 303, 142}, 672, 511},
    {6, 746, 768, 492, 524, {231, 142, 254, 175}, {255, 142, 278, 175}, 746, 492},
    {1, 737, 758, 384, 417, {231, 70, 253, 104}, {274, 70, 296, 104}, 737, 384},
    {2, 671, 705, 363, 397, {231, 35, 266, 70}, {266, 35, 301, 70}, 671, 363},
    {3, 609, 634, 381, 415, {231, 0, 257, 35}, {257, 0, 283, 35}, 609, 381},
    {9, 624, 755, 401, 505, {0, 241, 132, 346}, {132, 241, 264, 346}, 624, 401},
};

// Gives null for a number that is not in the table, which DrawHover and ClickRemote use as "no
// button here". The constructor and ShowFace skip the test because they ask only for buttons the
// table holds.
const RemoteButton* FindButton(int number) {
  for (const RemoteButton& b : kButtons)
    if (b.number == number) return &b;
  return nullptr;
}

constexpr RECT kKnob = {231, 175, 253, 203};

// The caller owns the array and its pictures and must keep count for FreeFaces. Folder and file
// numbers start at 1, so index 0 of "Man" loads Images\Face\Man\Face1\SChar1.pic.
CBitmap** LoadFaces(const char* folder, int count) {
  CBitmap** faces = new CBitmap*[count];
  for (int i = 0; i < count; ++i) {
    char path[64];
    std::snprintf(path, sizeof path, "Images\\Face\\%s\\Face%d\\SChar%d.pic", folder, i + 1, i + 1);
    faces[i] = new CBitmap(g_pDD->m_pDD4, path);
  }
  return faces;
}

// The count must be the one the array was built with. Both arguments are references and are reset
// here, so a repeated call finds null and does nothing.
void FreeFaces(CBitmap**& faces, int& count) {
  if (faces) {
    for (int i = 0; i < count; ++i) delete faces[i];
    delete[] faces;
  }
  faces = nullptr;
  count = 0;
}

template <typename T>
void SafeDelete(T*& p) {
  delete p;
  p = nullptr;
}

void Play(CWavePrimary* sound) {
  if (sound) sound->Play();
}

}  // namespace

CSelectChar::CSelectChar() {
  for (int i = 0; i < 6; ++i) m_rcHover[i] = FindButton(i + 1)->hover;
  m_rcRemote = {0, 0, 231, 241};
  m_rcSelectHover = {0, 241, 132, 346};
  // The height swings between 150 and 155. 155 stands twice in the middle and 150 at both ends, so
  // the face lingers where the movement reverses.
  static constexpr int kBob[12] = {150, 151, 152, 153, 154, 155, 155, 154, 153, 152, 151, 150};
  for (int i = 0; i < 12; ++i) m_iBobY[i] = kBob[i];
  platform::RegisterProbe("face", [] { return std::to_string(g_iFaceNo); });
}

CSelectChar::~CSelectChar() { FreeResources(); }

// Sex 1 means man and any other value counts as woman. The result follows the globals at the
// moment of the call, so it can differ from the number of faces actually loaded.
int CSelectChar::FaceCount() { return g_iMySex == 1 ? g_iManFaceCount : g_iWomanFaceCount; }

void CSelectChar::InitializeValue() {
  // The screen opens with a backward turn, which ends by itself in STATE_SHOW with face 0.
  m_iState = STATE_TURN_BACK;
  g_iFaceNo = 0;
  m_sBobStep = 0;
  m_iFace = 0;
  m_bFaceChosen = 0;
  // Makes the next Main run its entry work again.
  m_bEntered = 0;
}

void CSelectChar::InitializeResource() {
  g_Log.Write("얼굴 선택 : InitializeResource - start");
  // A second load (after a meeting) replaces the first set rather than stranding it.
  FreeResources();
  g_pSurfaceTable->m_pSelectCharBack = LoadPIC("Images\\SelectCharBack.pic");
  g_pSurfaceTable->m_pSelectFace = LoadPIC("Images\\SelectFace.pic");
  g_pSurfaceTable->m_pSelectControl = LoadPIC("Images\\SelectControl.pic");
  g_pDD->SetSurfaceColorKey(g_pSurfaceTable->m_pSelectControl, kBlue);
  // A count of 0 or less offers no face (and allocates nothing).
  const int count = FaceCount();
  if (count > 0) {
    if (g_iMySex == 1) {
      m_ppManFace = LoadFaces("Man", count);
      // The loaded length is stored separately because FaceCount may give another value by the
      // time the faces are freed or shown.
      m_iManLoaded = count;
    } else {
      m_ppWomanFace = LoadFaces("Woman", count);
      m_iWomanLoaded = count;
    }
  }
  m_pBanner = new CBitmap(g_pDD->m_pDD4, "Images\\JoinNumber.pic");
  m_pRotateSound = new CWavePrimary("Sounds\\SelectChar\\char_rotate.wav", 10);
  m_pArrowSound = new CWavePrimary("Sounds\\SelectChar\\remocon_arrow.wav", 10);
  m_pSelectSound = new CWavePrimary("Sounds\\SelectChar\\remocon_select.wav", 10);
  g_Log.Write("얼굴 선택 : InitializeResource - end");
}

void CSelectChar::DeleteResource() {
  g_Log.Write("얼굴 선택 : DeleteResource - start");
  FreeResources();
  g_Log.Write("얼굴 선택 : DeleteResource - end");
}

void CSelectChar::FreeResources() {
  // The destructor comes through here too, so the surface table may be absent.
  if (g_pSurfaceTable) {
    g_pSurfaceTable->SafeRelease(g_pSurfaceTable->m_pSelectCharBack);
    g_pSurfaceTable->SafeRelease(g_pSurfaceTable->m_pSelectFace);
    g_pSurfaceTable->SafeRelease(g_pSurfaceTable->m_pSelectControl);
  }
  // Both sexes: the member's sex may have changed since the faces were loaded.
  FreeFaces(m_ppManFace, m_iManLoaded);
  FreeFaces(m_ppWomanFace, m_iWomanLoaded);
  SafeDelete(m_pBanner);
  SafeDelete(m_pRotateSound);
  SafeDelete(m_pArrowSound);
  SafeDelete(m_pSelectSound);
}

void CSelectChar::Main() {
  if (!m_bEntered) {
    g_pMainGameMode->LoadClassResource2();
    g_DMusic[2].PlayBackground();
    g_Log.Write("얼굴 선택 모드 배경음악 2 출력");
    if (CS) CS->SendUserStateMessage(USER_STATE_WARDROBE);
    m_bEntered = 1;
    g_Log.Write("얼굴 선택 모드 배경음악 2 출력");
  }
  // Must come before DrawRemote, whose last step, ClickRemote, zeroes the click. A state set here
  // is already drawn by the switch below in this same frame.
  DoButton(g_iClickX, g_iClickY);
  DrawBackground();
  DrawRemote();
  DrawBanner();
  switch (m_iState) {
    case STATE_TURN_BACK:
      TurnBack();
      break;
    case STATE_TURN_FORWARD:
      TurnForward();
      break;
    case STATE_SHOW:
      ShowFace();
      break;
    default:
      break;
  }
}

int CSelectChar::HitTest(int x, int y) {
  // The first match wins, and the large select area overlaps the corners of buttons 1, 3, 4 and 6,
  // so it has to stay last in the table. The point (630, 495) lies in both button 4 and select and
  // counts as button 4.
  for (const RemoteButton& b : kButtons)
    if (x >= b.areaLeft && x <= b.areaRight && y >= b.areaTop && y <= b.areaBottom) return b.number;
  return BUTTON_NONE;
}

void CSelectChar::DoButton(int x, int y) {
  const int button = HitTest(x, y);
  // Only the six arrow buttons move the face; select is left to ClickRemote.
  if (button < 1 || button > 6) return;
  const int n = FaceCount();
  // With no face at all the last face is face 0 too, so no index ever goes below 0.
  const int last = n > 0 ? n - 1 : 0;
  const int f = m_iFace;
  Play(m_pArrowSound);
  // The index changes at once, while the turn is only an animation; the new face appears when Turn
  // reaches STATE_SHOW.
  auto turn = [this](int face, int state) {
    m_iFace = face;
    m_iState = state;
    Play(m_pRotateSound);
  };
  switch (button) {
    case 1:
      if (f > 0) turn(f - 1, STATE_TURN_BACK);
      break;
    case 2:
      if (f > 0) turn(f - 2 < 0 ? 0 : f - 2, STATE_TURN_BACK);
      break;
    case 3:
      if (f > 0) {
        turn(0, STATE_TURN_BACK);
      } else {
        // Already at the first face: there is nothing to turn to, so a turn still running is cut
        // short and the face is shown.
        m_iState = STATE_SHOW;
        Play(m_pArrowSound);
      }
      break;
    case 4:
      if (f < last) turn(f + 1, STATE_TURN_FORWARD);
      break;
    case 5:
      if (f < last) {
        // Steps of two stop at the end: with 10 faces last is 9, so from face 8 the target 10
        // becomes 9.
        turn(f + 2 > last ? last : f + 2, STATE_TURN_FORWARD);
      } else {
        // The index can lie beyond last if the count has dropped since, for example index 7 with 5
        // faces left; this brings it back to 4.
        m_iFace = last;
        m_iState = STATE_SHOW;
      }
      break;
    case 6:
      if (f < last) {
        turn(last, STATE_TURN_FORWARD);
      } else {
        m_iFace = last;
        m_iState = STATE_SHOW;
      }
      break;
    default:
      break;
  }
}

void CSelectChar::DrawBackground() {
  RECT all = {0, 0, 800, 600};
  g_pDD->Blit(0, 0, g_pSurfaceTable->m_pSelectCharBack, &all, 0);
}

void CSelectChar::DrawRemote() {
  g_pDD->Blit(kRemoteX, kRemoteY, g_pSurfaceTable->m_pSelectControl, &m_rcRemote, 1);
  DrawPositionKnob();
  DrawHover();
  ClickRemote();
}

void CSelectChar::DrawPositionKnob() {
  const int n = FaceCount();
  // No faces, no position: the spacing would divide by zero.
  if (n <= 0) return;
  // Whole-number division loses the remainder, so the last face is pinned to its own position
  // instead of being computed. With 4 faces the spacing is 41 and the knob stands at 598, 639, 680
  // and 743.
  m_iKnobSpacing = kKnobTrack / n;
  int x;
  if (m_iFace == 0)
    x = kKnobFirstX;
  else if (m_iFace == n - 1)
    x = kKnobLastX;
  else
    x = kKnobFirstX + m_iFace * m_iKnobSpacing;
  RECT knob = kKnob;
  g_pDD->Blit(x, kKnobY, g_pSurfaceTable->m_pSelectControl, &knob, 1);
}

void CSelectChar::DrawHover() {
  const RemoteButton* b = FindButton(HitTest(g_iMouseX, g_iMouseY));
  if (!b) return;
  RECT cell = b->number == BUTTON_SELECT ? m_rcSelectHover : m_rcHover[b->number - 1];
  g_pDD->Blit(b->x, b->y, g_pSurfaceTable->m_pSelectControl, &cell, 1);
}

void CSelectChar::ClickRemote() {
  const int n = FaceCount();
  // Tested before the click is handled, so a face selected in this frame raises the flag in the
  // next one. A valid number already in the record on entry raises it right away.
  if (PI && PI->MyFace >= 1 && PI->MyFace <= n) m_bFaceChosen = 1;
  const int clickX = g_iClickX, clickY = g_iClickY;
  const RemoteButton* b = FindButton(HitTest(clickX, clickY));
  if (b) {
    RECT cell = b->pressed;
    switch (b->number) {
      case 1:
      case 2:
      case 3:
        g_pDD->Blit(b->x, b->y, g_pSurfaceTable->m_pSelectControl, &cell, 1);
        break;
      case 4:
      case 5:
      case 6:
        g_pDD->BlitPrimary(b->x, b->y, g_pSurfaceTable->m_pSelectControl, &cell, 1);
        if (g_pCursor) g_pCursor->DrawPressed(clickX - 9, clickY - 21);
        break;
      case BUTTON_SELECT:
        g_pDD->Blit(b->x, b->y, g_pSurfaceTable->m_pSelectControl, &cell, 1);
        DebugPrint("case 9");
        // Without a face of this sex there is nothing to choose.
        if (n > 0 && m_iFace >= 0 && m_iFace < n) {
          // The stored number is 1-based, so index 4 becomes 5 and 0 remains free for "nothing
          // chosen". The range test above relies on this.
          g_iFaceNo = m_iFace + 1;
          if (PI) PI->MyFace = g_iFaceNo;
          Play(m_pSelectSound);
        }
        break;
      default:
        break;
    }
  }
  // The point (0, 0) lies outside every button area, so it stands for "no click" and one click is
  // not handled again on the next frame.
  g_iClickX = 0;
  g_iClickY = 0;
}

void CSelectChar::DrawBanner() {
  if (!m_pBanner) return;
  m_pBanner->SetRectLTRB(0, 0, 527, 69);
  m_pBanner->DirectDrawDest(kBannerX, kBannerY, g_pDD->m_pBackSurface, FALSE);
}

// Plays one frame of a turn. Steps 0 to 3 draw a cell of the strip, and step 4 only resets the
// counter and hands over to ShowFace. Each direction passes its own counter and timer.
void CSelectChar::Turn(short* step, DWORD* last, bool backwards) {
  if (*step >= 4) {
    *step = 0;
    m_iState = STATE_SHOW;
    return;
  }
  const int k = *step;
  // The strip holds four cells of 236 pixels. Forward reads left edges 0, 236, 472, 708; backward
  // reads the same cells from 708 down to 0.
  const int left = backwards ? 708 - kFaceWidth * k : kFaceWidth * k;
  RECT cell = {left, 0, left + kFaceWidth, kFaceHeight};
  // The bob step does not advance during a turn, so the face keeps the height it had when the turn
  // began.
  g_pDD->Blit(kFaceX, m_iBobY[m_sBobStep], g_pSurfaceTable->m_pSelectFace, &cell, 0);
  g_pDD->CheckInterval(last, kTurnStepMs, step, 4);
}

void CSelectChar::TurnBack() { Turn(&m_sBackStep, &m_dwBackTime, true); }

void CSelectChar::TurnForward() { Turn(&m_sForwardStep, &m_dwForwardTime, false); }

CBitmap* CSelectChar::ShownFace() const {
  CBitmap** faces = g_iMySex == 1 ? m_ppManFace : m_ppWomanFace;
  const int loaded = g_iMySex == 1 ? m_iManLoaded : m_iWomanLoaded;
  // The index must fit both the loaded array and the current count, since the member's sex or the
  // counts may have changed after loading. The picture still belongs to this object.
  if (!faces || m_iFace < 0 || m_iFace >= loaded || m_iFace >= FaceCount()) return nullptr;
  return faces[m_iFace];
}

void CSelectChar::ShowFace() {
  CBitmap* face = ShownFace();
  const int y = m_iBobY[m_sBobStep];
  // Reached only in STATE_SHOW, so a choice made during a turn waits until the turn has ended. The
  // screen changes even when there is no picture to draw.
  if (m_bFaceChosen == 1) {
    if (face) {
      face->SetColorKey(kFaceKey);
      // The picture holds two views stacked vertically: rows 0 to 229 for browsing and 229 to 458
      // for the chosen face.
      face->SetRectLTRB(0, kFaceHeight, kFaceWidth, 2 * kFaceHeight);
      face->DirectDrawDest(kFaceX, y, g_pDD->m_pBackSurface, TRUE);
    }
    const RemoteButton* select = FindButton(BUTTON_SELECT);
    RECT cell = select->pressed;
    g_pDD->Blit(select->x, select->y, g_pSurfaceTable->m_pSelectControl, &cell, 1);
    if (g_pCursor) g_pCursor->DrawPressed(g_iMouseX - 9, g_iMouseY - 21);
    SCREENMODE = ID_SCREENMODE_SELECTACCESSARY;
    return;
  }
  if (face) {
    face->SetColorKey(kFaceKey);
    face->SetRectLTRB(0, 0, kFaceWidth, kFaceHeight);
    face->DirectDrawDest(kFaceX, y, g_pDD->m_pBackSurface, TRUE);
  }
  // Twelve bob positions, 0 to 11.
  g_pDD->CheckInterval(&m_dwBobTime, kBobStepMs, &m_sBobStep, 11);
}
