/*
 * Presents the players one after another and collects this client's marks for the other sex. Main
 * plays the opening sound, then ExecuteTurn walks nCount through the eight slots, drawing the
 * avatar and profile of whoever is on and letting EndTurn store the mark when time is up. After
 * the last slot the marks are sent, copied into PI->IntroResult, and the scene waits on MiddleSync
 * before the result screen. Slots 0-3 are men and 4-7 women. Pictures are loaded per present slot,
 * while the body and shadow surfaces live in the shared surface table.
 */
#include "meeting/JoinerIntroDisplayGM.h"

#include <cstdio>
#include <string>

#include "core/CButtonGroup.h"
#include "core/CLog.h"
#include "core/CSea.h"
#include "core/Globals.h"
#include "core/SafeDelete.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/CSurfaceTable.h"
#include "engine/CWavePrimary.h"
#include "engine/LoadPIC.h"
#include "net/CDirectPlay4.h"
#include "net/CPlayer_info.h"
#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/Gdi.h"

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr const char* kFaceList = "굴림 & 굴림체 & 돋움 & 돋움체";
constexpr DWORD kFrameStepMs = 200;
constexpr DWORD kWaitBlinkMs = 500;

// A picture's size and its top-left corner on the screen.
struct Place {
  int w, h, x, y;
};

// The avatar of the introduced player: woman [0], man [1].
struct AvatarLayout {
  POINT shadow, body;
  Place shoes, face, suit, trousers, shirt;
};
constexpr AvatarLayout kAvatar[2] = {
    {{397, 452}, {380, 129}, {78, 180, 426, 348}, {83, 85, 423, 93}, {167, 374, 385, 140}, {112, 289, 404, 235},
     {182, 274, 370, 154}},
    {{387, 450}, {395, 137}, {98, 101, 415, 454}, {58, 72, 433, 94}, {139, 379, 398, 146}, {120, 302, 403, 246},
     {200, 300, 364, 146}},
};

// Rating buttons: source columns and screen rectangles.
constexpr int kButtonLeft[5] = {0, 51, 92, 123, 150};
// The widths of 51, 41, 31 and 27 pixels equal those of the source columns, so the pictures fit
// without scaling.
constexpr RECT kButtonAt[4] = {{129, 438, 180, 495}, {180, 438, 221, 495}, {221, 438, 252, 495}, {252, 438, 279, 495}};
constexpr POINT kPointerAt[4] = {{138, 518}, {178, 518}, {216, 518}, {253, 518}};

const char* const kHeader[8] = {"< 남자 1번 >", "< 남자 2번 >", "< 남자 3번 >", "< 남자 4번 >",
                                "< 여자 1번 >", "< 여자 2번 >", "< 여자 3번 >", "< 여자 4번 >"};

// Without PI nobody counts as present, which also keeps LoadSlot from being called with no player
// data.
bool Present(int slot) { return PI && PI->GameSync[slot] != -1; }

// Skips a null picture, so callers can pass clothes that are not worn or a face that was not
// found.
void Draw(CBitmap* picture, int sx, int sy, int w, int h, int x, int y, BOOL key) {
  if (!picture || !g_pDD) return;
  picture->SetRect(sx, sy, w, h);
  picture->DirectDrawDest(x, y, g_pDD->m_pBackSurface, key);
}

void DrawPlaced(CBitmap* picture, const Place& p) { Draw(picture, 0, 0, p.w, p.h, p.x, p.y, TRUE); }

// A shared avatar surface drawn whole, with its colour key.
void DrawWhole(IDirectDrawSurface4* surface, POINT at) {
  if (!surface || !g_pDD) return;
  RECT r{0, 0, surface->surface().Width(), surface->surface().Height()};
  g_pDD->Blit(at.x, at.y, surface, &r, 1);
}

// The surface goes into the shared table, and DeleteResource releases it from there.
IDirectDrawSurface4* LoadKeyed(const char* path) {
  IDirectDrawSurface4* s = LoadPIC(path);
  if (g_pDD) g_pDD->SetSurfaceColorKey(s, kBlue);
  return s;
}

// A picture named by a kind's path pattern (two %d: the number), or none for number 0 (nothing worn).
CBitmap* LoadNumbered(const char* pattern, int number) {
  // The null result is a normal case, meaning nothing is drawn for that item.
  if (number < 1) return nullptr;
  char path[96];
  // The number fills both the folder and the file name: face 5 of a man gives Face5\Intro5.pic.
  // The caller owns the bitmap.
  std::snprintf(path, sizeof path, pattern, number, number);
  CBitmap* b = new CBitmap(g_pDD ? g_pDD->m_pDD4 : nullptr, path);
  b->SetColorKey(kBlue);
  return b;
}

}  // namespace

JoinerIntroDisplayGM::JoinerIntroDisplayGM() {
  // The room's marks as this client holds them, rated slot by rated slot.
  platform::RegisterProbe("marks", [] {
    std::string out;
    for (int rated = 0; rated < 8; ++rated)
      for (int rater = 0; rater < 8; ++rater)
        out += (out.empty() ? "" : " ") + std::to_string(PI ? PI->IntroResult[rated][rater] : 0);
    return out;
  });
}

JoinerIntroDisplayGM::~JoinerIntroDisplayGM() { DeleteResource(); }

void JoinerIntroDisplayGM::InitializeValue() {
  g_Log.Write("JoinerIntroDisplayGM - InitializeValue - Start");
  game_mode_state = 0;
  nCount = 0;
  for (int s = 0; s < 8; ++s) m_Click[s] = 0;
  // Makes the first ExecuteTurn take its start time from the clock, as m_dwTurnStart itself is not
  // reset here.
  m_bTurnStarted = false;
  m_iFrame = 0;
  m_iPointer = 0;
  m_iWaitFrame = 0;
  m_WaitBlink.Reset();
  // The buttons exist only after InitializeResource, and this may be called before it.
  if (m_pButtons) m_pButtons->SetSelect(0);
  g_Log.Write("JoinerIntroDisplayGM - InitializeValue - End");
}

// Overwrites the slot's pointers without freeing them, so the slot must be empty;
// InitializeResource sees to that by calling DeleteResource first.
void JoinerIntroDisplayGM::LoadSlot(int slot) {
  const bool man = slot < 4;
  // The face number came from the player's profile: one the data set does not hold has no picture.
  const int face = PI->Face[slot];
  if (face >= 1 && face <= (man ? g_iManFaceCount : g_iWomanFaceCount))
    m_pFace[slot] = LoadNumbered(man ? "Images\\Face\\Man\\Face%d\\Intro%d.pic" : "Images\\Face\\Woman\\Face%d\\Intro%d.pic", face);
  m_pShoes[slot] = LoadNumbered(man ? "Images\\Clothes\\Man\\shoes\\shoes%d\\pfmshoes%d.pic"
                                    : "Images\\Clothes\\Woman\\shoes\\shoes%d\\pfwshoes%d.pic",
                                PI->Shoes[slot]);
  // One piece of clothing in One replaces both shirt and trousers. Only one of the two sets is
  // loaded, and DrawAvatar tells them apart by m_pCombi.
  if (PI->One[slot] >= 1) {
    m_pCombi[slot] = LoadNumbered(man ? "Images\\Clothes\\Man\\combi\\combi%d\\pfmcombi%d.pic"
                                      : "Images\\Clothes\\Woman\\combi\\combi%d\\pfwcombi%d.pic",
                                  PI->One[slot]);
  } else {
    m_pShirt[slot] = LoadNumbered(man ? "Images\\Clothes\\Man\\shirt\\shirt%d\\pfmshirt%d.pic"
                                      : "Images\\Clothes\\Woman\\shirt\\shirt%d\\pfwshirt%d.pic",
                                  PI->Up[slot]);
    m_pPent[slot] = LoadNumbered(man ? "Images\\Clothes\\Man\\pent\\pent%d\\pfmpent%d.pic"
                                     : "Images\\Clothes\\Woman\\pent\\pent%d\\pfwpent%d.pic",
                                 PI->Down[slot]);
  }
  // Set even if no picture was found, because it records that FreeSlot has to visit this slot.
  m_bLoaded[slot] = 1;
}

void JoinerIntroDisplayGM::FreeSlot(int slot) {
  SafeDelete(m_pFace[slot]);
  SafeDelete(m_pShirt[slot]);
  SafeDelete(m_pPent[slot]);
  SafeDelete(m_pCombi[slot]);
  SafeDelete(m_pShoes[slot]);
  m_bLoaded[slot] = 0;
}

void JoinerIntroDisplayGM::InitializeResource() {
  g_Log.Write("JoinerIntroDisplayGM - InitializeResource - Start");
  // Frees an earlier load first, as the assignments below would otherwise drop its pointers.
  DeleteResource();
  if (CSurfaceTable* t = g_pSurfaceTable) {
    t->m_pPfmShadow = LoadKeyed("Images/profile/pfmshadow.pic");
    t->m_pPfmBody = LoadKeyed("Images/profile/pfmbody.pic");
    t->m_pPfwShadow = LoadKeyed("Images/profile/pfwshadow.pic");
    t->m_pPfwBody = LoadKeyed("Images/profile/pfwbody.pic");
  }
  IDirectDraw4* dd = g_pDD ? g_pDD->m_pDD4 : nullptr;
  m_pBack = new CBitmap(dd, "Images\\IntroDisplay\\IntroDisplayback.pic");
  m_pStrip = new CBitmap(dd, "Images\\IntroDisplay\\IntroDisplayani.pic");
  for (int s = 0; s < 8; ++s)
    if (Present(s)) LoadSlot(s);
  m_pButtons = new CButtonGroup("Images\\IntroDisplay\\IntroDisplayButton.pic", 4, CButtonGroup::kModeBlink);
  for (int b = 0; b < 4; ++b) {
    // The three states of a button are stacked 57 pixels apart. Button 1 in state 2 is cut from
    // (51, 114) to (92, 171).
    for (int state = 0; state < 3; ++state)
      m_pButtons->SetStateRect(b, state, kButtonLeft[b], 57 * state, kButtonLeft[b + 1], 57 * state + 57);
    const RECT& r = kButtonAt[b];
    m_pButtons->SetButtonRect(b, r.left, r.top, r.right, r.bottom);
  }
  m_pLabel = new CBitmap(dd, "Images\\IntroDisplay\\introfirst1.pic");
  m_pWaiting = new CBitmap(dd, "Images\\IntroDisplay\\introfirst2.pic");
  m_pBar = new CBitmap(dd, "Images\\IntroDisplay\\IntroAni.pic");
  // Only this sheet among the rating pictures needs the key, since DrawPointer cuts the pointer
  // from it and draws it transparently.
  m_pBar->SetColorKey(kBlue);
  m_pTurnSound = new CWavePrimary("Sounds\\JoinIntroDisplay\\my_turn.wav", 10);
  g_Log.Write("JoinerIntroDisplayGM - InitializeResource - End");
}

void JoinerIntroDisplayGM::DeleteResource() {
  // Decides only whether to log. The releases below run in either case and rely on their own
  // checks.
  const bool loaded = m_pBack != nullptr;
  if (loaded) g_Log.Write("JoinerIntroDisplayGM - DeleteResource - Start");
  if (CSurfaceTable* t = g_pSurfaceTable) {
    t->SafeRelease(t->m_pPfmShadow);
    t->SafeRelease(t->m_pPfmBody);
    t->SafeRelease(t->m_pPfwShadow);
    t->SafeRelease(t->m_pPfwBody);
  }
  SafeDelete(m_pBack);
  SafeDelete(m_pStrip);
  for (int s = 0; s < 8; ++s)
    if (m_bLoaded[s]) FreeSlot(s);
  SafeDelete(m_pButtons);
  SafeDelete(m_pLabel);
  SafeDelete(m_pWaiting);
  SafeDelete(m_pBar);
  SafeDelete(m_pTurnSound);
  if (loaded) g_Log.Write("JoinerIntroDisplayGM - DeleteResource - End");
}

void JoinerIntroDisplayGM::Main() {
  switch (game_mode_state) {
    case 0:
      DrawBackground();
      // Sounds for the first player; EndTurn plays it for the turns that follow.
      if (m_pTurnSound) m_pTurnSound->Play();
      game_mode_state = 1;
      g_Log.Write("JoinerIntroDisplayGM - game_mode_state 을 1로 세팅");
      break;
    case 1:
      DrawBackground();
      ExecuteTurn();
      break;
    // The marks have been sent by now. The sea is drawn while MiddleSync is polled, and the screen
    // changes once it returns true.
    default:
      if (g_pSea) g_pSea->Draw();
      if (PI && PI->MiddleSync(4)) {
        g_Log.Write("Screen 모드를 첫인상 평가 결과 모드로 변경");
        SCREENMODE = ID_SCREENMODE_JOINERINTRODISPLAY_RESULT;
      }
      break;
  }
}

void JoinerIntroDisplayGM::DrawBackground() {
  Draw(m_pBack, 0, 0, 800, 600, 0, 0, FALSE);
  const DWORD now = timeGetTime();
  // The step is time-based, so the animation keeps its pace at different frame rates.
  if (now - m_dwFrameStep > kFrameStepMs) {
    m_dwFrameStep = now;
    if (++m_iFrame > 8) m_iFrame = 0;
  }
  if (m_iFrame < 0 || m_iFrame > 8) {
    g_Log.Write("m_frame:%d이 가 범위를 벗어났다.", m_iFrame);
    return;
  }
  // Frame 0 shows the bare background and frames 1-8 take a strip row each: frame 3 is cut from y
  // = 224.
  if (m_iFrame >= 1) Draw(m_pStrip, 0, 112 * (m_iFrame - 1), 800, 112, 0, 142, FALSE);
}

// Players rate only the other sex. A g_iMySex other than 1 or 2 rates nobody.
bool JoinerIntroDisplayGM::RatesSlot(int slot) const {
  return (g_iMySex == 1 && slot >= 4 && slot <= 7) || (g_iMySex == 2 && slot >= 0 && slot <= 3);
}

// Closes the turn of one slot and opens the next. It also runs for slots this player does not
// rate: the buttons are not updated then, the selection stays 0, and the mark becomes 4.
void JoinerIntroDisplayGM::EndTurn(int slot, DWORD now) {
  const int selected = m_pButtons ? m_pButtons->m_iSelect : 0;
  if (selected >= 1 && selected <= 4) {
    m_Click[slot] = selected;
    g_Log.Write("JoinerIntroDisplayGM - 버튼을 눌러서 m_Click[%d] = %d 를 세팅", slot, selected);
  } else {
    m_Click[slot] = 4;
    g_Log.Write("JoinerIntroDisplayGM - 버튼을 눌르지 않아서 m_Click[%d] = 4 를 세팅", slot);
  }
  ++nCount;
  g_Log.Write("JoinerIntroDisplayGM - game_mode_state 2 의 nCount : %d로 증가", nCount);
  // Without this the next player would start with the mark chosen for the previous one.
  if (m_pButtons) m_pButtons->SetSelect(0);
  if (m_pTurnSound) m_pTurnSound->Play();
  g_Log.Write("my_turn 사운드 출력");
  // m_bTurnStarted stays true, so the next turn counts from here unless ExecuteTurn skips an
  // absent slot and restarts the clock.
  m_dwTurnStart = now;
}

void JoinerIntroDisplayGM::ExecuteTurn() {
  const DWORD now = timeGetTime();
  // Absent slots are passed in a single frame with mark 4. If slots 1 and 2 are empty, the frame
  // after slot 0 ends goes straight to slot 3. The check runs each frame, so a player who leaves
  // in mid-turn loses the rest of it.
  while (nCount < 8 && !Present(nCount)) {
    m_Click[nCount] = 4;
    g_Log.Write("JoinerIntroDisplayGM - Sync -1로 인하여 m_Click[%d]에 4를 세팅", nCount);
    ++nCount;
    g_Log.Write("JoinerIntroDisplayGM - game_mode_state 2 의 nCount : %d로 증가", nCount);
    // The next present player gets a full turn instead of what remained of the skipped one.
    m_bTurnStarted = false;
  }
  if (nCount < 8) {
    const int slot = nCount;
    if (!m_bTurnStarted) {
      m_dwTurnStart = now;
      m_bTurnStarted = true;
    }
    // Raters get the buttons and the moving pointer, while the others see a blinking waiting
    // picture.
    if (RatesSlot(slot)) {
      Draw(m_pLabel, 0, 0, 76, 37, 57, 446, FALSE);
      if (m_pButtons) {
        m_pButtons->Update();
        m_pButtons->Draw(FALSE);
      }
      DrawPointer();
      Draw(m_pBar, 0, 0, 302, 57, 43, 543, FALSE);
    } else {
      // Flips between 0 and 1, the two rows of the waiting picture, each 61 pixels high.
      if (m_WaitBlink.IsElapsed(kWaitBlinkMs)) m_iWaitFrame ^= 1;
      Draw(m_pWaiting, 0, 61 * m_iWaitFrame, 210, 61, 65, 435, FALSE);
    }
    DrawAvatar(slot);
    DrawProfile(slot);
    // The turn ends after drawing, so the player is still shown in the last frame. g_iIntroTime is
    // in milliseconds, like the clock.
    if (now - m_dwTurnStart > g_iIntroTime) EndTurn(slot, now);
    return;
  }
  m_bTurnStarted = false;
  // By now m_Click holds a mark of 1-4 for each of the eight slots, whether chosen or filled in.
  if (DP) DP->SendIntroResult(m_Click);
  // Every client keeps the same table: the own column as the others received it.
  if (PI && g_iMyPlayerNo >= 0 && g_iMyPlayerNo < 8)
    for (int s = 0; s < 8; ++s) PI->IntroResult[s][g_iMyPlayerNo] = m_Click[s];
  // Leaving state 1 here is what keeps the marks from being sent again on the next frame.
  game_mode_state = 2;
  g_Log.Write(
      "JoinerIntroDisplayGMMode 에서 m_Click값 전송 m_Click[0]:%d, m_Click[1]:%d, m_Click[2]:%d, m_Click[3]:%d, "
      "m_Click[4]:%d, m_Click[5]:%d, m_Click[6]:%d, m_Click[7]:%d",
      m_Click[0], m_Click[1], m_Click[2], m_Click[3], m_Click[4], m_Click[5], m_Click[6], m_Click[7]);
  g_Log.Write("JoinerIntroDisplayGM - game_mode_state 을 2로 세팅");
}

// Moves the pointer along the four buttons as a hint; it does not follow the selection.
void JoinerIntroDisplayGM::DrawPointer() {
  const DWORD now = timeGetTime();
  if (now - m_dwPointerStep > kFrameStepMs) {
    m_dwPointerStep = now;
    if (++m_iPointer >= 4) m_iPointer = 0;
  }
  if (m_iPointer < 0 || m_iPointer > 3) {
    g_Log.Write("참가자 자기소개 모드에서 - i값이 범위를 넘어갔다.");
    return;
  }
  // The pointer is kept to the right of the 302-pixel-wide bar in the same sheet.
  Draw(m_pBar, 302, 40, 36, 17, kPointerAt[m_iPointer].x, kPointerAt[m_iPointer].y, TRUE);
}

// The order sets what covers what: shadow, body, shoes, face, then clothes. Missing pictures are
// skipped, so a player with no face picture still appears.
void JoinerIntroDisplayGM::DrawAvatar(int slot) {
  if (slot < 0 || slot > 7) return;
  const bool man = slot < 4;
  const AvatarLayout& a = kAvatar[man ? 1 : 0];
  if (CSurfaceTable* t = g_pSurfaceTable) {
    DrawWhole(man ? t->m_pPfmShadow : t->m_pPfwShadow, a.shadow);
    DrawWhole(man ? t->m_pPfmBody : t->m_pPfwBody, a.body);
  }
  DrawPlaced(m_pShoes[slot], a.shoes);
  DrawPlaced(m_pFace[slot], a.face);
  // A suit excludes the other two, matching the choice made in LoadSlot. Trousers come before the
  // shirt, which therefore overlaps them.
  if (m_pCombi[slot]) {
    DrawPlaced(m_pCombi[slot], a.suit);
  } else {
    DrawPlaced(m_pPent[slot], a.trousers);
    DrawPlaced(m_pShirt[slot], a.shirt);
  }
}

// Writes the profile of the slot on turn straight from PI, for raters and non-raters alike.
void JoinerIntroDisplayGM::DrawProfile(int slot) {
  if (slot < 0 || slot > 7) {
    g_Log.Write("자기소개 모드에서 DrawProfile에서 범위에 벗어난 값이 들어왔음");
    return;
  }
  if (!g_pDD || !PI) return;
  IDirectDrawSurface4* back = g_pDD->m_pBackSurface;
  const COLORREF white = RGB(255, 255, 255), heading = RGB(0, 100, 255);
  auto text = [&](int x, int y, const char* s, COLORREF c) {
    g_pDD->DrawText(back, x, y, s, 12, 6, TRANSPARENT, c, 0, kFaceList);
  };
  text(70, 135, kHeader[slot], white);
  struct Row {
    const char* label;
    const char* value;
  };
  const Row rows[] = {{"이  름 :", PI->Name[slot]},    {"아이디 :", PI->ID[slot]},      {"나  이 :", PI->Age[slot]},
                      {"신  장 :", PI->Height[slot]},  {"체  중 :", PI->Weight[slot]},  {"혈액형 :", PI->Blood[slot]},
                      {"취  미 :", PI->Hobby[slot]},   {"특  기 :", PI->Special[slot]}, {"직  업 :", PI->Job[slot]}};
  // Nine rows at 15 pixels run from 150 to 270, which leaves 285 for the first heading below.
  // Adding a row means moving the fixed lines after it.
  int y = 150;
  for (const Row& r : rows) {
    text(70, y, r.label, white);
    text(130, y, r.value, white);
    y += 15;
  }
  text(70, 285, "좋아하는스타일 :", heading);
  text(70, 300, PI->LikeStyle[slot], white);
  text(70, 315, "싫어하는스타일 :", heading);
  text(70, 330, PI->DislikeStyle[slot], white);
  text(70, 345, "게임에 임하는 자세 :", heading);
  g_pDD->DrawText2(back, 70, 360, 250, 473, PI->Attitude[slot], 12, 6, TRANSPARENT, white, 0, kFaceList);
}
