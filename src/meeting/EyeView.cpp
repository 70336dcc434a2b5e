/*
 * Draws the side panel through which a player watches the other sex, and answers its clicks. Main
 * is a small state machine: SetMode and the buttons only store m_iViewRequest, and Main moves
 * m_iViewState toward it, sliding the profile window in or out on the way. LoadResource must run
 * before the pictures can appear, and what they show is chosen from the shared player table PI,
 * indexed by room slot. Clicks arrive in g_iClickX and g_iClickY, which the button that takes one
 * sets back to zero.
 */
#include "meeting/EyeView.h"

#include <cstdio>
#include <string>

#include "core/CButtonGroup.h"
#include "core/CLog.h"
#include "core/Globals.h"
#include "core/InputBox.h"
#include "core/SafeDelete.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/CSurfaceTable.h"
#include "engine/CWavePrimary.h"
#include "engine/LoadPIC.h"
#include "frontend/Advertise.h"
#include "net/CDirectPlay4.h"
#include "net/CPlayer_info.h"
#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/Gdi.h"
#include "platform/Text.h"

std::int32_t g_iEyeViewLastView[4] = {};

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr const char* kFaceList = "굴림 & 굴림체 & 돋움 & 돋움체";
constexpr DWORD kViewLogMs = 5000;
constexpr DWORD kRefreshMs = 5000;
constexpr DWORD kSlideStepMs = 30;
constexpr int kFaceW = 150, kFaceH = 161;
constexpr int kSmallW = 72, kSmallH = 77;

struct Cell {
  int left, top, right, bottom;
};

// The control sheet, "EyeViewControl.pic".
constexpr Cell kPanel = {0, 0, 246, 598};
constexpr Cell kPanelProfile = {519, 0, 765, 598};
constexpr Cell kAbsentWoman = {397, 339, 434, 377};
constexpr Cell kAbsentMan = {360, 339, 397, 377};
constexpr Cell kProfileHover = {357, 187, 406, 237};
constexpr Cell kProfilePressed = {406, 187, 493, 272};
constexpr Cell kBlockHover = {436, 272, 469, 306};
constexpr Cell kBlockHoverBlocked = {358, 266, 391, 300};
constexpr Cell kBlockedMark = {357, 300, 390, 334};
constexpr Cell kBlockSetting = {469, 272, 514, 332};
constexpr Cell kBlockClearing = {391, 272, 436, 332};
constexpr Cell kNumberPicture[4] = {{246, 458, 317, 524}, {246, 524, 302, 588}, {317, 458, 393, 523}, {302, 524, 418, 588}};
constexpr POINT kNumberPictureAt[4] = {{652, 217}, {667, 220}, {667, 220}, {667, 220}};
// Look-at icon of a present player of emotion k: woman / man, normal / hover.
Cell LookIcon(bool woman, bool hover, int k) {
  // The sheet has four rows of 38 pixels: women at 187, men at 225, and their hover rows 76 lower.
  // A hovered man of emotion 2 gives the cell {320, 301, 357, 339}.
  const int top = (woman ? 187 : 225) + (hover ? 76 : 0);
  return {246 + 37 * k, top, 283 + 37 * k, top + 38};
}
Cell GazeMark(int v) { return {246 + 14 * v, 428, 260 + 14 * v, 446}; }
Cell LooksAtMe(int v) { return {246 + 22 * v, 393, 268 + 22 * v, 416}; }
Cell NumberLabel(int v) { return {246 + 28 * v, 446, 274 + 28 * v, 458}; }
Cell EmotionHover(int k) { return {246, 339 + 18 * k, 303, 357 + 18 * k}; }
Cell EmotionSelected(int k) { return {303, 339 + 18 * k, 360, 357 + 18 * k}; }
constexpr int kEmotionY[3] = {378, 400, 422};
constexpr int kEmotionHitTop[3] = {378, 399, 422};

// The face sheet's row for a player looking at number t, seen by my number m (eye contact in row 3).
constexpr int kFaceRow[7] = {2, 1, 0, 3, 4, 5, 6};

// Both edges count as inside, so neighbouring areas must not share one: the look icons stand 40
// apart and test x to x + 39.
bool In(int x, int y, int left, int right, int top, int bottom) { return x >= left && x <= right && y >= top && y <= bottom; }
// (0, 0) stands for no click, so a real click on that corner is not seen.
bool Clicked(int left, int right, int top, int bottom) {
  return (g_iClickX != 0 || g_iClickY != 0) && In(g_iClickX, g_iClickY, left, right, top, bottom);
}
bool Hovered(int left, int right, int top, int bottom) { return In(g_iMouseX, g_iMouseY, left, right, top, bottom); }
void ConsumeClick() { g_iClickX = g_iClickY = 0; }
void Play(CWavePrimary* s) {
  if (s) s->Play();
}
bool NoCaretMode() {
  return SCREENMODE == ID_SCREENMODE_QUIZ || SCREENMODE == ID_SCREENMODE_CHATTING_TIME ||
         SCREENMODE == ID_SCREENMODE_LASTMENT;
}
bool MySlotValid() { return g_iMyPlayerNo >= 0 && g_iMyPlayerNo < 8; }

}  // namespace

EyeView::EyeView() {
  InitializeValue();
  platform::RegisterProbe("gaze", [] {
    std::string out;
    for (int s = 0; s < 8; ++s) out += (s ? " " : "") + std::to_string(PI ? PI->View[s] : 0);
    return out;
  });
  platform::RegisterProbe("eyechat", [] {
    std::string out;
    for (int n = 0; n < 4; ++n) out += (n ? "|" : "") + std::string(g_pEyeView ? g_pEyeView->m_szEyeChat[n] : "");
    return out;
  });
}

EyeView::~EyeView() { DeleteResource(); }

// Slots 0-3 are the men and 4-7 the women: number 2 is slot 6 for a man and slot 2 for a woman.
int EyeView::OppositeSlot(int n) { return g_iMySex == 1 ? n + 4 : n; }

// Goes back to hidden with nothing requested and sets both slide counters to their starting ends:
// in counts up from 0, out counts down from 11. The loaded pictures are left alone.
void EyeView::InitializeValue() {
  g_Log.Write("EyeView - InitializeValue - Start");
  m_iViewLogCount = 0;
  m_iEmotionButton = 1;
  m_iViewState = 0;
  m_iViewRequest = 0;
  m_szEyeChatInput[0] = '\0';
  for (auto& text : m_szEyeChat) text[0] = '\0';
  m_szChatAll[0] = '\0';
  m_szWhisper[0] = '\0';
  input_focus = 0;
  m_iProfileNumber = 0;
  m_iProfileIn = 0;
  m_iProfileOut = 11;
  m_bProfileEntered = false;
  m_iBlockFlash = 0;
  m_ViewLogTimer.Reset();
  m_RefreshTimer.Reset();
  g_Log.Write("EyeView - InitializeValue - End");
}

// Frees the old set first, so it can be called again without leaking. The choice of faces depends
// on g_iMySex and on PI's Face and GameSync, so those must be filled in before the call.
void EyeView::LoadResource() {
  g_Log.Write("EyeView - Load Resource - start");
  DeleteResource();
  IDirectDraw4* dd = g_pDD ? g_pDD->m_pDD4 : nullptr;
  // The faces of the other sex as they stand at load time; a player absent now stays absent.
  for (int n = 0; n < 4; ++n) {
    const int slot = OppositeSlot(n);
    m_bFaceLoaded[n] = 0;
    if (!PI || PI->GameSync[slot] == -1) continue;
    char path[80];
    const int face = PI->Face[slot];
    if (g_iMySex == 1)
      std::snprintf(path, sizeof path, "Images\\Face\\Woman\\Face%d\\Woman%d.pic", face, face);
    else
      std::snprintf(path, sizeof path, "Images\\Face\\Man\\Face%d\\Man%d.pic", face, face);
    m_pFace[n] = new CBitmap(dd, path);
    m_bFaceLoaded[n] = 1;
  }
  {
    char path[80];
    const int face = PI ? PI->MyFace : 0;
    std::snprintf(path, sizeof path, "Images\\Face\\%s\\Face%d\\small%d.pic", g_iMySex == 1 ? "Man" : "Woman", face,
                  face);
    m_pSmallFace = new CBitmap(dd, path);
  }
  m_pDisconnectFace = new CBitmap(dd, "Images\\NewEyeView\\DisconnectFace.pic");
  m_pProfileWindow = new CBitmap(dd, "Images\\NewEyeView\\EyeViewProfileWindow2.pic");
  m_pProfileWindow->SetColorKey(kBlue);
  m_pProfileButtons = new CButtonGroup("Images\\NewEyeView\\ProfileButton.pic", 5, CButtonGroup::kModeSelect);
  m_pProfileButtons->m_pBitmap->SetColorKey(kBlue);
  static constexpr RECT kProfileButtonAt[4] = {{171, 526, 228, 557}, {264, 515, 321, 546}, {365, 516, 422, 547}, {455, 526, 512, 557}};
  for (int i = 0; i < 4; ++i) {
    // The three states lie one below the other, 31 pixels apart, and the buttons side by side, 57
    // apart. Button 1 in state 2 is cut from (59, 64) to (116, 95), the same 57 by 31 as its place
    // on screen.
    for (int s = 0; s < 3; ++s) m_pProfileButtons->SetStateRect(i, s, 57 * i + 2, 2 + 31 * s, 57 * i + 59, 33 + 31 * s);
    const RECT& r = kProfileButtonAt[i];
    m_pProfileButtons->SetButtonRect(i, r.left, r.top, r.right, r.bottom);
  }
  // The fifth button closes the window: ProfileOpen receives it from Update as 5, while 1 to 4
  // choose a player.
  m_pProfileButtons->SetStateRect(4, 0, 0, 96, 269, 123);
  m_pProfileButtons->SetStateRect(4, 1, 0, 124, 269, 150);
  m_pProfileButtons->SetStateRect(4, 2, 0, 152, 269, 177);
  m_pProfileButtons->SetButtonRect(4, 211, 547, 480, 574);

  m_pChatWindow = new CBitmap(dd, "Images\\NewEyeView\\EyeViewChatingWindow.pic");
  m_pChatWindow->SetColorKey(kBlue);
  m_pChatButtons = new CButtonGroup("Images\\NewEyeView\\ChatButton.pic", 4, CButtonGroup::kModeSelect);
  m_pChatButtons->m_pBitmap->SetColorKey(kBlue);
  static constexpr int kTargetX[4] = {133, 170, 209, 244};
  for (int i = 0; i < 4; ++i) {
    // Normal and hover show nothing: only the selected target carries its check mark.
    m_pChatButtons->SetStateRect(i, 2, 0, 20 * i, 20, 20 * i + 20);
    m_pChatButtons->SetButtonRect(i, kTargetX[i], 557, kTargetX[i] + 20, 577);
  }
  m_pChatStar = new CBitmap(dd, "Images\\NewEyeView\\ChatStar.pic");
  m_pChatStar->SetColorKey(RGB(0, 0, 0));

  // The control sheet is kept in the shared surface table, not in a member, but is loaded and
  // released by this class. Sprite draws nothing while that pointer is null.
  if (g_pSurfaceTable && g_pDD) {
    g_pSurfaceTable->SafeRelease(g_pSurfaceTable->m_pEyeViewControl);
    g_pSurfaceTable->m_pEyeViewControl = LoadPIC("Images\\NewEyeView\\EyeViewControl.pic");
    g_pDD->SetSurfaceColorKey(g_pSurfaceTable->m_pEyeViewControl, kBlue);
  }
  m_pButtonSound = new CWavePrimary("Sounds\\Button\\icon_click.wav", 10);
  m_pLookSound = new CWavePrimary("Sounds\\SelectMC\\icon_click.wav", 10);
  m_pEyeMeSound = new CWavePrimary("Sounds\\SelectMC\\eye_me.wav", 10);
  m_pEyeChatBox = new InputBox(100, 20, 1, false);
  m_pChatAllBox = new InputBox(2300, 70, 1, false);
  m_pWhisperBox = new InputBox(2310, 40, 1, false);
  g_Log.Write("EyeView - Load Resource - end");
}

void EyeView::DeleteResource() {
  // Sampled before anything is freed, because the closing log line needs it too. It only keeps the
  // log quiet when there is nothing to free, as on the first LoadResource.
  const bool loaded = m_pEyeChatBox || m_pSmallFace || m_pProfileWindow;
  if (loaded) g_Log.Write("EyeView - Delete Resource - start");
  for (int n = 0; n < 4; ++n) {
    SafeDelete(m_pFace[n]);
    m_bFaceLoaded[n] = 0;
  }
  SafeDelete(m_pSmallFace);
  SafeDelete(m_pDisconnectFace);
  SafeDelete(m_pProfileWindow);
  SafeDelete(m_pProfileButtons);
  SafeDelete(m_pChatWindow);
  SafeDelete(m_pChatButtons);
  SafeDelete(m_pChatStar);
  SafeDelete(m_pButtonSound);
  SafeDelete(m_pLookSound);
  SafeDelete(m_pEyeMeSound);
  SafeDelete(m_pEyeChatBox);
  SafeDelete(m_pChatAllBox);
  SafeDelete(m_pWhisperBox);
  if (g_pSurfaceTable) g_pSurfaceTable->SafeRelease(g_pSurfaceTable->m_pEyeViewControl);
  if (loaded) g_Log.Write("EyeView - Delete Resource - end");
}

// False means the request is only stored and the next Main calls act on it, so a caller either
// asks again each frame or, like ChatTime, leaves it to Main. Hiding with the profile window open
// takes several frames, since the window slides out first.
bool EyeView::SetMode(int mode) {
  EyeView* view = g_pEyeView ? g_pEyeView : this;
  if (view->m_iViewState == mode) return true;
  view->m_iViewRequest = mode;
  return false;
}

void EyeView::Sprite(int x, int y, int left, int top, int right, int bottom) {
  if (!g_pDD || !g_pSurfaceTable || !g_pSurfaceTable->m_pEyeViewControl) return;
  RECT r{left, top, right, bottom};
  g_pDD->Blit(x, y, g_pSurfaceTable->m_pEyeViewControl, &r, 1);
}

// The profile steps draw before DrawView, so the window passes beneath the panel, which starts at
// x 554. In state 3 a request other than 3 slides the window out and ends in state 1, where a
// request of 0 then hides the view.
void EyeView::Main() {
  switch (m_iViewState) {
    case 0:
      if (m_iViewRequest == 0) return;
      m_iViewState = 1;
      break;
    case 1:
      if (m_iViewRequest == 0) {
        m_iViewState = 0;
        return;
      }
      if (m_iViewRequest == 3) ProfileSlideIn();
      break;
    case 3:
      if (m_iViewRequest == 3)
        ProfileOpen();
      else
        ProfileSlideOut();
      break;
    default:
      break;
  }
  EyeChatInput();
  Refresh();
  DrawView();
}

void EyeView::Refresh() {
  if (!DP || !PI || !MySlotValid()) return;
  if (!m_RefreshTimer.IsElapsed(kRefreshMs)) return;
  DP->SendView(PI->View[g_iMyPlayerNo]);
  DP->SendEmotion(PI->Emotion[g_iMyPlayerNo]);
}

// The box is the source of the text: it is copied out each frame so that DrawView can show the
// line as it grows. After sending, the box must be emptied along with the copy, or the next frame
// would bring the sent line back.
void EyeView::EyeChatInput() {
  if (NoCaretMode() || !m_pEyeChatBox) return;
  platform::CopyText(m_szEyeChatInput, m_pEyeChatBox->GetText());
  if (m_szEyeChatInput[0] == '\0') {
    // An Enter on an empty line is spent here: left pending it would send the first character
    // typed afterwards on its own.
    m_pEyeChatBox->IsEnterPressed();
    return;
  }
  if (!m_pEyeChatBox->IsEnterPressed()) return;
  if (DP) DP->SendEyeViewChat(m_szEyeChatInput);
  m_szEyeChatInput[0] = '\0';
  m_pEyeChatBox->Clear();
}

void EyeView::DrawView() {
  // DrawFace, DrawLookButtons, DrawGazeMarks and DrawBlockButton use PI and my slot without
  // testing them again, so they may only be called behind this check.
  if (!PI || !g_pDD || !MySlotValid()) return;
  // 1. The gaze record.
  if (m_ViewLogTimer.IsElapsed(kViewLogMs)) {
    // Only the first 1000 samples are stored, about 83 minutes at one per 5 seconds, while the
    // count goes on; past 1000 it is no longer the number of stored entries.
    if (m_iViewLogCount < 1000) PI->ViewHistory[g_iMyPlayerNo][m_iViewLogCount] = PI->View[g_iMyPlayerNo];
    ++m_iViewLogCount;
  }
  const int v = PI->View[g_iMyPlayerNo];
  const bool vValid = v >= 0 && v <= 3;
  // 2-3. The faces, under the panel's holes.
  DrawFace();
  // Each emotion is a column 72 pixels wide, so emotion 2 starts at x 144. A value outside 0-2 has
  // no column and is logged instead.
  const int emotion = PI->Emotion[g_iMyPlayerNo];
  if (emotion < 0 || emotion > 2) {
    g_Log.Write("EyeeView's PI->Emotion Exception Error - PI->Emotion[%d] : %d", g_iMyPlayerNo, emotion);
  } else if (m_pSmallFace) {
    m_pSmallFace->SetRect(kSmallW * emotion, 0, kSmallW, kSmallH);
    m_pSmallFace->DirectDrawDest(675, 369, g_pDD->m_pBackSurface, FALSE);
  }
  // 4. The panel.
  const Cell& panel = m_iViewRequest == 3 || SCREENMODE == ID_SCREENMODE_LASTMENT ? kPanelProfile : kPanel;
  // Has to follow the faces, which show through its colour-keyed holes, and to come before the
  // labels, marks and buttons that lie on it.
  Sprite(554, 2, panel.left, panel.top, panel.right, panel.bottom);
  // 5. The looked-at player's number, name and picture.
  if (vValid) {
    const Cell n = NumberLabel(v);
    Sprite(759, 177, n.left, n.top, n.right, n.bottom);
    g_pDD->PrintText(736, 206, 12, RGB(255, 255, 255), "%s", PI->Name[OppositeSlot(v)]);
    const Cell& pic = kNumberPicture[v];
    Sprite(kNumberPictureAt[v].x, kNumberPictureAt[v].y, pic.left, pic.top, pic.right, pic.bottom);
  }
  // 6. The banner.
  if (g_pAdvertise) g_pAdvertise->Draw(648, 478);
  // 7. The eye-chat lines: the looked-at player's last one, then mine as typed.
  if (vValid)
    g_pDD->PrintText(647, 240, 12, RGB(0, 255, 0), g_iMySex == 1 ? "여%d:%s" : "남%d:%s", v + 1, m_szEyeChat[v]);
  if (NoCaretMode())
    g_pDD->PrintText(647, 343, 12, RGB(255, 255, 255), "%s", m_szEyeChatInput);
  else
    g_pDD->PrintInputText(647, 343, 12, RGB(255, 255, 255), "%s", m_szEyeChatInput);
  DrawEmotionButtons();
  DrawLookButtons();
  DrawGazeMarks();
  // 11. My own number.
  if (nMyIndex >= 1 && nMyIndex <= 4) {
    const Cell n = NumberLabel(nMyIndex - 1);
    Sprite(651, 381, n.left, n.top, n.right, n.bottom);
  }
  DrawProfileButton();
  DrawBlockButton();
}

void EyeView::DrawFace() {
  const int v = PI->View[g_iMyPlayerNo];
  if (v < 0 || v > 3) {
    g_Log.Write("EyeeView's PI->View Exception Error - PI->View[%d] : %d", g_iMyPlayerNo, v);
    return;
  }
  const int slot = OppositeSlot(v);
  if (PI->GameSync[slot] == -1) {
    if (m_pDisconnectFace) {
      m_pDisconnectFace->SetRect(0, 0, kFaceW, kFaceH);
      m_pDisconnectFace->DirectDrawDest(594, 52, g_pDD->m_pBackSurface, FALSE);
    }
    return;
  }
  if (!m_bFaceLoaded[v] || !m_pFace[v]) return;
  const int t = PI->View[slot];
  const int d = 3 + (nMyIndex - 1) - t;
  int row = 0;
  if (d >= 0 && d <= 6)
    row = kFaceRow[d];
  else
    g_Log.Write("EyeView's Direction exception error - direction : %d", d);
  int e = PI->Emotion[slot];
  if (e < 0 || e > 2) e = 0;
  m_pFace[v]->SetRect(kFaceW * e, kFaceH * row, kFaceW, kFaceH);
  m_pFace[v]->DirectDrawDest(594, 52, g_pDD->m_pBackSurface, FALSE);
}

// m_iEmotionButton holds the emotion plus 1 and is set on the click itself, so the highlight does
// not wait for PI->Emotion to change. The hover picture is left out on the selected button.
void EyeView::DrawEmotionButtons() {
  for (int k = 0; k < 3; ++k) {
    const int top = kEmotionHitTop[k], bottom = kEmotionHitTop[k] + 17;
    if (Hovered(737, 793, top, bottom) && m_iEmotionButton != k + 1) {
      const Cell c = EmotionHover(k);
      Sprite(738, kEmotionY[k], c.left, c.top, c.right, c.bottom);
    }
    if (Clicked(737, 793, top, bottom)) {
      if (DP) DP->SendEmotion(k);
      else if (PI && MySlotValid()) PI->Emotion[g_iMyPlayerNo] = k;
      m_iEmotionButton = k + 1;
      ConsumeClick();
      Play(m_pButtonSound);
    }
  }
  if (m_iEmotionButton >= 1 && m_iEmotionButton <= 3) {
    const int k = m_iEmotionButton - 1;
    const Cell c = EmotionSelected(k);
    Sprite(738, kEmotionY[k], c.left, c.top, c.right, c.bottom);
  }
}

void EyeView::DrawLookButtons() {
  const bool woman = g_iMySex == 1;  // a man looks at the women
  for (int i = 0; i < 4; ++i) {
    const int x = 639 + 40 * i;
    // The click is handled before the absence test, so an absent player can be looked at too;
    // DrawFace then shows the disconnect picture.
    if (Clicked(x, x + 39, 282, 319)) {
      if (DP) DP->SendView(i);
      else PI->View[g_iMyPlayerNo] = i;
      ConsumeClick();
      Play(m_pLookSound);
    }
    const int slot = OppositeSlot(i);
    if (PI->GameSync[slot] == -1) {
      const Cell& c = woman ? kAbsentWoman : kAbsentMan;
      Sprite(x, 282, c.left, c.top, c.right, c.bottom);
      continue;
    }
    int k = PI->Emotion[slot];
    if (k < 0 || k > 2) k = 0;
    const Cell normal = LookIcon(woman, false, k);
    Sprite(x, 282, normal.left, normal.top, normal.right, normal.bottom);
    if (Hovered(x, x + 39, 282, 319)) {
      const Cell hover = LookIcon(woman, true, k);
      Sprite(x, 282, hover.left, hover.top, hover.right, hover.bottom);
    }
  }
}

void EyeView::DrawGazeMarks() {
  const int me = nMyIndex - 1;
  for (int i = 0; i < 4; ++i) {
    const int w = PI->View[OppositeSlot(i)];
    if (w < 0 || w > 3) continue;
    const Cell mark = GazeMark(w);
    Sprite(639 + 40 * i, 273, mark.left, mark.top, mark.right, mark.bottom);
    if (w == me) {
      const Cell hl = LooksAtMe(w);
      Sprite(634 + 40 * i, 268, hl.left, hl.top, hl.right, hl.bottom);
      // Plays only when the gaze has just turned to me. While it rests on me the last view equals
      // my number and the sound stays silent; a look away and back plays it again. The last view
      // must therefore be updated after this test.
      if (g_iEyeViewLastView[i] != me) Play(m_pEyeMeSound);
    }
    g_iEyeViewLastView[i] = w;
  }
}

void EyeView::DrawProfileButton() {
  if (Hovered(729, 777, 29, 78)) Sprite(729, 29, kProfileHover.left, kProfileHover.top, kProfileHover.right, kProfileHover.bottom);
  if (Clicked(729, 777, 29, 78)) {
    Play(m_pButtonSound);
    ConsumeClick();
    // The slide starts with the next Main call, since this frame's profile step is already past.
    // The pressed picture thus shows for one frame, and the panel changes to its profile version
    // in the next.
    m_iViewRequest = 3;
    Sprite(729, 29, kProfilePressed.left, kProfilePressed.top, kProfilePressed.right, kProfilePressed.bottom);
  }
}

void EyeView::DrawBlockButton() {
  const int v = PI->View[g_iMyPlayerNo];
  if (v < 0 || v > 3) return;
  // A reference, so the toggle below writes straight into PI. A value other than 1 counts as not
  // blocked and becomes 1 on a click.
  std::uint8_t& blocked = PI->BlockChat[v];
  if (blocked == 1) Sprite(756, 125, kBlockedMark.left, kBlockedMark.top, kBlockedMark.right, kBlockedMark.bottom);
  if (Clicked(756, 789, 125, 159)) {
    blocked = blocked == 1 ? 0 : 1;
    const Cell& c = blocked == 1 ? kBlockSetting : kBlockClearing;
    // Shown for the frame of the click only. The blocked mark was drawn before the toggle, so it
    // follows the new state from the next frame.
    Sprite(755, 109, c.left, c.top, c.right, c.bottom);
    ConsumeClick();
  } else if (Hovered(756, 789, 125, 159)) {
    const Cell& c = blocked == 1 ? kBlockHoverBlocked : kBlockHover;
    Sprite(756, 125, c.left, c.top, c.right, c.bottom);
  }
}

// The profile window.

void EyeView::DrawEyeViewFace(int slot, int x, int y) {
  if (slot < 0 || slot > 7) {
    g_Log.Write("Eyeview - DrawEyeViewFace Exception Error - array_number : %d", slot);
    return;
  }
  if (!PI || !g_pDD) return;
  if (PI->GameSync[slot] == -1) {
    if (m_pDisconnectFace) {
      m_pDisconnectFace->SetRect(0, 0, kFaceW, kFaceH);
      m_pDisconnectFace->DirectDrawDest(x + 57, y + 55, g_pDD->m_pBackSurface, FALSE);
    }
    return;
  }
  const int n = slot < 4 ? slot : slot - 4;
  // Only faces of the other sex are loaded, and n alone does not tell the sexes apart: for a man,
  // slot 2 gives n 2, whose opposite slot is 6, so nothing is drawn rather than the wrong face.
  if (!m_bFaceLoaded[n] || !m_pFace[n] || OppositeSlot(n) != slot) return;
  m_pFace[n]->SetRect(0, kFaceH * 3, kFaceW, kFaceH);
  m_pFace[n]->DirectDrawDest(x + 57, y + 55, g_pDD->m_pBackSurface, FALSE);
}

namespace {
// The same mapping as OppositeSlot but from a number that starts at 1: number 3 is slot 6 for a
// man and slot 2 for a woman.
int ProfileSlot(int number) { return g_iMySex == 2 ? number - 1 : number + 3; }
// Lets one slide step through once more than 30 ms have passed. The unsigned difference stays
// right when timeGetTime wraps, and a long frame still gives a single step, because last is set to
// now.
bool StepDue(DWORD& last) {
  const DWORD now = timeGetTime();
  if (now - last <= kSlideStepMs) return false;
  last = now;
  return true;
}
}  // namespace

void EyeView::DrawProfileWindow(int x, int y) {
  // The face goes first, as the window picture is laid over it with its colour key.
  if (m_iProfileNumber >= 1 && m_iProfileNumber <= 4) DrawEyeViewFace(ProfileSlot(m_iProfileNumber), x, y);
  if (m_pProfileWindow && g_pDD) {
    m_pProfileWindow->SetRect(0, 0, 646, 559);
    m_pProfileWindow->DirectDrawDest(x, y, g_pDD->m_pBackSurface, TRUE);
  }
}

// Each step moves the window 50 pixels left: step 1 is at x 550, step 10 at 100, and step 11 puts
// it at its resting x of 42 and sets state 3, where ProfileOpen takes over. The setup runs once
// per opening, guarded by m_bProfileEntered, which is cleared at the end for the next one.
void EyeView::ProfileSlideIn() {
  if (!PI || !MySlotValid()) return;
  if (!m_bProfileEntered) {
    m_bProfileEntered = true;
    m_iProfileNumber = PI->View[g_iMyPlayerNo] + 1;
    if (m_iProfileNumber < 1 || m_iProfileNumber > 4) m_iProfileNumber = 1;
    if (m_pProfileButtons) m_pProfileButtons->SetSelect(m_iProfileNumber);
    m_dwProfileStep = timeGetTime();
  }
  if (StepDue(m_dwProfileStep)) ++m_iProfileIn;
  if (m_iProfileIn >= 11) {
    DrawProfileWindow(42, 20);
    m_iProfileIn = 0;
    m_bProfileEntered = false;
    m_iViewState = 3;
    return;
  }
  DrawProfileWindow(600 - 50 * m_iProfileIn, 20);
}

void EyeView::ProfileOpen() {
  if (!PI || !g_pDD) return;
  DrawProfileWindow(42, 20);
  const int slot = ProfileSlot(m_iProfileNumber);
  if (slot >= 0 && slot < 8) {
    struct Field {
      const char* text;
      int x, y;
    };
    const Field fields[] = {
        {PI->Name[slot], 345, 152},      {PI->ID[slot], 454, 152},        {PI->Age[slot], 341, 184},
        {PI->Address[slot], 427, 184},   {PI->Height[slot], 319, 250},    {PI->Weight[slot], 407, 250},
        {PI->Blood[slot], 518, 250},     {PI->Hobby[slot], 250, 275},     {PI->Special[slot], 422, 275},
        {PI->Job[slot], 215, 301},       {PI->Workplace[slot], 421, 301}, {PI->Drink[slot], 215, 330},
        {PI->Smoke[slot], 421, 330},     {PI->LikeStyle[slot], 325, 388}, {PI->DislikeStyle[slot], 325, 414},
    };
    for (const Field& f : fields)
      g_pDD->DrawText(g_pDD->m_pBackSurface, f.x, f.y, f.text, 12, 6, TRANSPARENT, RGB(30, 28, 78), 0, kFaceList);
    g_pDD->DrawText2(g_pDD->m_pBackSurface, 147, 438, 440, 498, PI->Attitude[slot], 12, 6, TRANSPARENT,
                     RGB(30, 28, 78), 0, kFaceList);
  }
  if (!m_pProfileButtons) return;
  m_pProfileButtons->Draw(TRUE);
  // Read after the page is drawn, so a newly chosen player appears from the next frame. Closing
  // only sets the request; Main then runs ProfileSlideOut.
  const int chosen = m_pProfileButtons->Update();
  if (chosen >= 1 && chosen <= 4) {
    m_iProfileNumber = chosen;
  } else if (chosen == 5) {
    m_iViewRequest = 1;
  }
}

void EyeView::ProfileSlideOut() {
  if (StepDue(m_dwProfileStep)) --m_iProfileOut;
  // The counter runs from 11 down to 1, which moves the window from x 50 out to 550. Below 1
  // nothing is drawn, the counter is refilled for the next closing, and state 1 lets Main read the
  // request again.
  if (m_iProfileOut < 1) {
    m_iProfileOut = 11;
    m_iViewState = 1;
    return;
  }
  DrawProfileWindow(600 - 50 * m_iProfileOut, 20);
}
