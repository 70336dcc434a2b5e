/*
 * Runs the octopus game one frame per call: intro, start, play and end board, each leaving its
 * phase when its time is up. Main picks the phase by the local side's state word. In play that
 * word alternates between OCT_DELAY, where PickHole chooses a hole, and OCT_POPUP, where the
 * octopus rises until it is hit or escapes. A click stores the hammered hole, UpdateOctopus
 * compares it with the octopus's hole, and DrawHammer clears it when the hammer lifts. The local
 * side's changes go out as messages, while the partner's arrive through the setters and are only
 * drawn.
 */
#include "couple/COctopus.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "core/CCoupleGameClock.h"
#include "core/CLog.h"
#include "core/Globals.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/CDirectInput.h"
#include "engine/CWavePrimary.h"
#include "net/CDirectPlay4.h"
#include "platform/Clock.h"
#include "platform/Random.h"

namespace {

// Intro, start and end board add up to 8000 + 5000 + 5000 = 18000 ms, the figure
// COctopusSingle::FRAME_PHASES takes off its limit, so the two must change together.
constexpr DWORD kIntro = 8000, kStart = 5000, kPlay = 45000, kResult = 5000;
// An octopus can be hit during frames 0, 1 and 2, so it stays open for a little over 3 x 180 = 540
// ms.
constexpr DWORD kOctopusStep = 180;  // each octopus frame, and the board's blink
constexpr DWORD kHammerDown = 300;
constexpr int kBoardX = 23, kBoardY = 64;
constexpr int kOctopusW = 160, kOctopusH = 184;
constexpr int kHammerW = 151, kHammerH = 162;

// Columns and rows of the board: where an octopus stands and where a hammer hits it (low bound
// inclusive, high exclusive).
constexpr int kColumnX[4] = {55, 230, 405, 580};
constexpr int kManHitX[4] = {30, 205, 380, 555};
// The man's boxes start 25 pixels left of the drawn octopus and the woman's 25 right of it, so the
// same cursor position can hit for one and miss for the other.
constexpr int kWomanHitX[4] = {80, 255, 430, 605};
// Columns are 175 apart and boxes 115 wide, which leaves 60 pixels between columns where a blow
// misses.
constexpr int kHitW = 115;
constexpr int kRowY[4] = {63, 179, 285, 395};
constexpr int kHitY[4] = {8, 124, 230, 340};
// Taller than the row spacing, so neighbouring rows overlap: row 0 covers y 8-147 and row 1 starts
// at 124.
constexpr int kHitH = 140;

// The hammer sheet's cells: the man's up and down, the woman's down and up.
constexpr int kManUp = 0, kManDown = 151, kWomanDown = 302, kWomanUp = 453;

using couplegame::Draw;

using couplegame::Keyed;

}  // namespace

COctopus::COctopus() { InitializeValue(); }

COctopus::~COctopus() { FreeOctopusResource(); }

void COctopus::ResetOctopus() {
  ResetFrame();
  SetBothStates(OCT_INTRO);
  m_dwCurrentTick = m_dwPreviousTick = 0;
  for (int side = 0; side < 2; ++side) {
    m_iOctopusHole[side] = m_iHammerHole[side] = m_iOctopusFrame[side] = 0;
    m_dwOctopusTime[side] = m_dwHammerTime[side] = 0;
  }
  // Outside the screen range DrawPartner tests, so no partner hammer appears before his first
  // position arrives.
  m_iPartnerHammerX = m_iPartnerHammerY = 1000;
  m_iPartnerHammer = m_iPartnerFrame = m_iPartnerHole = 0;
  m_dwBlinkTime = 0;
  m_iBlink = 0;
}

void COctopus::InitializeValue() {
  g_Log.Write("문어잡기 변수 초기화 시작");
  ResetOctopus();
  g_Log.Write("문어잡기 변수 초기화 끝");
}

void COctopus::LoadOctopusResource(const char* startPicture) {
  // Frees what an earlier load left, so loading twice does not leak.
  FreeOctopusResource();
  LoadFrameResource(startPicture, "Images\\CoupleSelect\\Octopus\\OCTEnd.pic");
  for (int i = 0; i < 2; ++i) {
    char path[64];
    std::snprintf(path, sizeof path, "Images\\CoupleSelect\\Octopus\\OctBackground%d.pic", i + 1);
    m_pBackground[i] = Keyed(path);
  }
  m_pHammer = Keyed("Images\\CoupleSelect\\Octopus\\OctHammer.pic");
  m_pOctopus = Keyed("Images\\CoupleSelect\\Octopus\\OctOctopus.pic");
  m_pSound[0] = new CWavePrimary("Sounds\\Octopus\\ocps-init.wav", 10);
  for (int i = 1; i <= 8; ++i) {
    char path[48];
    std::snprintf(path, sizeof path, "Sounds\\Octopus\\ocps-v-%d.wav", i);
    m_pSound[i] = new CWavePrimary(path, 10);
  }
}

void COctopus::FreeOctopusResource() {
  FreeFrameResource();
  for (CBitmap** b : {&m_pBackground[0], &m_pBackground[1], &m_pHammer, &m_pOctopus}) {
    delete *b;
    *b = nullptr;
  }
  for (CWavePrimary*& s : m_pSound) {
    delete s;
    s = nullptr;
  }
}

void COctopus::InitializeResource() {
  g_Log.Write("문어잡기 리소스 초기화 시작");
  LoadOctopusResource("Images\\CoupleSelect\\Octopus\\OCTStart.pic");
  g_Log.Write("문어잡기 리소스 초기화 끝");
}

void COctopus::DeleteResource() {
  g_Log.Write("문어잡기 리소스 삭제 시작");
  FreeOctopusResource();
  g_Log.Write("문어잡기 리소스 삭제 끝");
}

void COctopus::Main() {
  // The default branch is the play itself, OCT_DELAY and OCT_POPUP alike.
  switch (StateWord(m_iMySide)) {
    case OCT_INTRO:
      Intro("문어잡기: 나의 번호:%d, 상대방 번호 %d", "문어잡기 current_state && current_state2 = OCT_STARTMENT로 전환");
      break;
    case OCT_STARTMENT:
      Start("문어잡기 current_state && current_state2 = OCT_DELAY로 전환");
      break;
    case OCT_RESULT:
      if (EndBoard()) {
        if (DP) DP->SendCoupleGameResult(MyScore(), CoupleTotal());
        SCREENMODE = ID_SCREENMODE_COUPLEGAME_RESULT;
        g_Log.Write("문어잡기 SCREENMODE=ID_SCREENMODE_COUPLEGAME_RESULT로 전환");
      }
      break;
    default:
      if (m_iMySide == 1)
        UpdateWoman();
      else
        UpdateMan();
      break;
  }
  DrawTopBar();
}

bool COctopus::Intro(const char* seatLog, const char* log) {
  DrawBackground(0);
  DrawFrame();
  DrawStartImage();
  if (!PhaseOver(kIntro)) return false;
  SetBothStates(OCT_STARTMENT);
  // Seeds the choice of holes and hit sounds once per game, before any hole is picked.
  platform::SeedRandom(timeGetTime());
  SetSeatNumberOffsets(seatLog, true);
  g_Log.Write("%s", log);
  return true;
}

bool COctopus::Start(const char* log) {
  DrawBackground(0);
  DrawFrame();
  if (!StartPhaseOver(m_pSound[0], kStart)) return false;
  m_iMySide = g_iMySex - 1;
  // Equal ticks make the first play frame's time step 0; left at their reset value of 0, the first
  // step would be the whole system tick count.
  m_dwCurrentTick = m_dwPreviousTick = timeGetTime();
  if (g_pCoupleGameClock) g_pCoupleGameClock->Draw(0, 0, 0, 0, 0);
  SetBothStates(OCT_DELAY);
  g_Log.Write("%s", log);
  return true;
}

bool COctopus::EndBoard() {
  DrawBackground(0);
  DrawFrame();
  DrawResultBoard();
  return PhaseOver(kResult);
}

void COctopus::UpdateMan() {
  if (Play(Rules{false, 0, 1, kPlay})) {
    SetBothStates(OCT_RESULT);
    g_Log.Write("문어잡기 current_state && current_state2 =OCT_RESULT로 전환");
  }
}

void COctopus::UpdateWoman() {
  if (Play(Rules{false, 1, 2, kPlay})) {
    SetBothStates(OCT_RESULT);
    g_Log.Write("문어잡기 current_state && current_state2 =OCT_RESULT로 전환");
  }
}

// The order matters. PickHole comes before Hammer so that a new octopus can be struck at once, and
// Hammer before UpdateOctopus so that a click scores in its own frame. The hammer is drawn over
// the octopuses and the frame over both.
bool COctopus::Play(const Rules& r) {
  DrawBackground(1);
  PickHole(r);
  Hammer(r);
  UpdateFrameTime();
  UpdateOctopus(r);
  if (!r.single) DrawPartner();
  DrawHammer(r);
  DrawFrame();
  const bool over = PlayOver(r.playTime);
  if (g_pCoupleGameClock) g_pCoupleGameClock->Draw(313, 20, m_dwPlayed, r.playTime, 1);
  return over;
}

void COctopus::DrawBackground(int blink) {
  if (blink) {
    // Runs before UpdateFrameTime, so it adds the previous frame's time step.
    m_dwBlinkTime += m_dwCurrentTick - m_dwPreviousTick;
    if (m_dwBlinkTime > kOctopusStep) {
      m_dwBlinkTime = 0;
      m_iBlink ^= 1;
    }
  }
  // Outside play the second picture stands still.
  const int shown = blink ? m_iBlink : 1;
  Draw(m_pBackground[shown], 0, 0, 753, 494, kBoardX, kBoardY);
}

void COctopus::PickHole(const Rules& r) {
  int& state = StateWord(r.side);
  if (state != OCT_DELAY) return;
  // Alone, any of the 16 holes may come up; with a partner, one of the 8 in this side's half.
  const int hole = r.single ? platform::Random() % 16 + 1 : HoleOfHalf(platform::Random() % 8 + 1, r.side);
  m_iOctopusHole[r.side] = hole;
  if (!r.single && DP) DP->SendOctHole(hole);
  state = OCT_POPUP;
}

void COctopus::Hammer(const Rules& r) {
  if (!g_pDirectInput) return;
  g_pDirectInput->Update();
  int x = 0, y = 0;
  g_pDirectInput->GetMousePos(&x, &y);
  // The clamped position is written back to the input object, so DrawHammer reads the same one
  // later in the frame.
  if (x > 798 || y > 598) {
    if (x > 798) x = 798;
    if (y > 598) y = 598;
    g_pDirectInput->SetMousePos(x, y);
  }
  if (!r.single && DP) DP->SendOctHammerPos(x, y);
  // The position above goes out every frame, but a blow counts only on the press itself and while
  // an octopus is up.
  if (StateWord(r.side) != OCT_POPUP || g_pDirectInput->GetKeyState(KEY_LBUTTON) != KEYSTATE_PRESSED) return;
  PlaySound(r.single || r.hitSex == 1 ? 1 : 2);
  // A miss stores MISS, which is not 0, so the hammer still comes down but matches no hole.
  m_iHammerHole[r.side] = HitHole(x, y, r.hitSex);
  if (!r.single && DP) DP->SendOctHammer(1);
}

void COctopus::UpdateFrameTime() {
  // The ticks are unsigned, so their difference stays right when timeGetTime wraps round.
  m_dwPreviousTick = m_dwCurrentTick;
  m_dwCurrentTick = timeGetTime();
}

void COctopus::UpdateOctopus(const Rules& r) {
  const int s = r.side;
  int& frame = m_iOctopusFrame[s];
  int& hole = m_iOctopusHole[s];
  // The single game moves side 0's fields whoever plays, so the score's side has to come from the
  // player's sex.
  int& score = SideScore(r.single ? g_iMySex - 1 : s);
  const bool send = !r.single && DP;
  if (hole >= 1 && hole <= 16) {
    int x = 0, y = 0;
    HolePosition(hole, &x, &y);
    Draw(m_pOctopus, kOctopusW * frame, 0, kOctopusW, kOctopusH, x, y);
  }
  m_dwOctopusTime[s] += m_dwCurrentTick - m_dwPreviousTick;
  // A hole of 0 means no octopus and a hammer hole of 0 means hammer up; without the test for 0
  // the two would match as a hit. Excluding the hit and escaped frames keeps one octopus from
  // scoring twice.
  if (frame != FRAME_HIT && frame != FRAME_ESCAPED && hole != 0 && hole == m_iHammerHole[s]) {
    // Restarting the time gives the hit frame its full 180 ms, whenever in the step the blow fell.
    m_dwOctopusTime[s] = 0;
    frame = FRAME_HIT;
    if (send) DP->SendOctFrame(frame);
    // Added in a wider type and clamped, so a score near INT_MAX stops there instead of
    // overflowing.
    score = static_cast<int>(std::clamp<long long>(static_cast<long long>(score) + 50, 0, INT_MAX));
    if (send) DP->SendOctScore(score);
    PlaySound(3);
  }
  // At most one step per call, however long the frame took; the excess time is dropped.
  if (m_dwOctopusTime[s] <= kOctopusStep) return;
  if (frame == 2) {
    frame = FRAME_ESCAPED;
    if (send) {
      DP->SendOctFrame(frame);
      DP->SendOctScore(score);
    }
    PlaySound(4);
  } else if (frame == FRAME_HIT || frame == FRAME_ESCAPED) {
    // The hit or escape picture has had its time. Clearing the hole and returning to OCT_DELAY
    // lets PickHole choose again on the next frame.
    frame = 0;
    if (send) DP->SendOctFrame(0);
    hole = 0;
    if (send) DP->SendOctHole(0);
    StateWord(s) = OCT_DELAY;
  } else {
    ++frame;
    if (send) DP->SendOctFrame(frame);
  }
  m_dwOctopusTime[s] = 0;
}

void COctopus::DrawPartner() {
  // Hole and frame are stored as received, so they are checked here, before they select a cell of
  // the sheet.
  if (m_iPartnerHole >= 1 && m_iPartnerHole <= 16 && m_iPartnerFrame >= 0 && m_iPartnerFrame <= 4) {
    int x = 0, y = 0;
    HolePosition(m_iPartnerHole, &x, &y);
    Draw(m_pOctopus, kOctopusW * m_iPartnerFrame, 0, kOctopusW, kOctopusH, x, y);
  }
  if (m_iPartnerHammerX < 0 || m_iPartnerHammerX > 799 || m_iPartnerHammerY < 0 || m_iPartnerHammerY > 599) return;
  // The partner's hammer stands where his cursor is, in his sex's look.
  const bool partnerIsWoman = m_iMySide != 1;
  const int cell = partnerIsWoman ? (m_iPartnerHammer ? kWomanDown : kWomanUp) : (m_iPartnerHammer ? kManDown : kManUp);
  Draw(m_pHammer, cell, 0, partnerIsWoman ? kHammerW : kHammerW - 1, kHammerH, m_iPartnerHammerX, m_iPartnerHammerY);
}

void COctopus::DrawHammer(const Rules& r) {
  int x = 0, y = 0;
  if (g_pDirectInput) g_pDirectInput->GetMousePos(&x, &y);
  // Limits only where the hammer is drawn; HitHole was given the position without these limits.
  x = x < -40 ? -40 : x > 715 ? 715 : x;
  y = y < 45 ? 45 : y > 500 ? 500 : y;
  const bool man = r.hitSex == 1;
  int& hammerHole = m_iHammerHole[r.side];
  int cell = man ? kManUp : kWomanUp;
  if (hammerHole != 0) {
    cell = man ? kManDown : kWomanDown;
    m_dwHammerTime[r.side] += m_dwCurrentTick - m_dwPreviousTick;
    // The down cell is already chosen, so it shows once more on the frame that lifts the hammer.
    // Until then the stored hole keeps counting in UpdateOctopus.
    if (m_dwHammerTime[r.side] > kHammerDown) {
      m_dwHammerTime[r.side] = 0;
      hammerHole = 0;
      if (!r.single && DP) DP->SendOctHammer(0);
    }
  }
  Draw(m_pHammer, cell, 0, kHammerW, kHammerH, x - (man ? 69 : 19), y);
}

// Tests holes in rising order. For the man, (100, 130) lies in column 0 and in both row 0 and row
// 1, and gives hole 1. No match gives MISS rather than 0, because 0 means the hammer is up.
int COctopus::HitHole(int x, int y, int sex) {
  const int* columns = sex == 2 ? kWomanHitX : kManHitX;
  for (int hole = 1; hole <= 16; ++hole) {
    const int row = (hole - 1) / 4, column = (hole - 1) % 4;
    if (x >= columns[column] && x < columns[column] + kHitW && y >= kHitY[row] && y < kHitY[row] + kHitH) return hole;
  }
  return MISS;
}

// Hole 7 is column 2, row 1, so (405, 179). A hole out of range gives the position of hole 1.
void COctopus::HolePosition(int hole, int* x, int* y) {
  const int h = hole >= 1 && hole <= 16 ? hole - 1 : 0;
  *x = kColumnX[h % 4];
  *y = kRowY[h / 4];
}

int COctopus::HoleOfHalf(int pick, int side) {
  // Picks 1-8 walk the side's two columns row by row.
  const int p = pick >= 1 && pick <= 8 ? pick - 1 : 0;
  // Pick 4 gives p = 3: row 1, second column, so hole 6 for the man and hole 8 for the woman, two
  // columns further right.
  return (p / 2) * 4 + p % 2 + 1 + (side == 1 ? 2 : 0);
}

// Written straight into the other side's score field, which the top bar, the end board and the
// couple total read.
void COctopus::SetPartnerScore(int score) { SideScore(m_iMySide == 1 ? 0 : 1) = score; }
void COctopus::SetPartnerHole(int hole) { m_iPartnerHole = hole; }
void COctopus::SetPartnerFrame(int frame) { m_iPartnerFrame = frame; }
void COctopus::SetPartnerHammer(int down) { m_iPartnerHammer = down; }
void COctopus::SetPartnerHammerPos(int x, int y) {
  m_iPartnerHammerX = x;
  m_iPartnerHammerY = y;
}

void COctopus::PlaySound(int kind) {
  int index = -1;
  switch (kind) {
    case 0: index = 0; break;
    case 1: index = 1; break;
    case 2: index = 2; break;
    // One of sounds 3 to 7. An unknown kind leaves the index at -1 and plays nothing.
    case 3: index = 3 + platform::Random() % 5; break;
    case 4: index = 8; break;
    default: break;
  }
  if (index >= 0 && m_pSound[index]) m_pSound[index]->Play();
}
