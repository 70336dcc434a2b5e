/*
 * Runs a timed food-picking round for two players, each with a state, food, button, score and
 * animation steps that SideOf bundles as references. Main picks the phase from my side's state,
 * but m_bResult comes first. In play, UpdateSide makes food and reads picks for my side only, then
 * updates and draws both; the partner's news comes in through the SetPartner methods. Drawing is
 * part of the logic: DrawPlayer advances the steps that UpdateFood waits for before it returns a
 * side to EAT_DELAY, which in turn lets NewFood drop the next food.
 */
#include "couple/CEatFood.h"

#include <algorithm>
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

constexpr DWORD kIntro = 8000, kStart = 5000, kPlay = 45000, kResult = 5000;
constexpr DWORD kGetUpStep = 300, kAnimationStep = 300;
constexpr int kBoardX = 23, kBoardY = 64;

// Where each side's things are, the man's side (right) first. Click areas are inclusive.
struct Area {
  int left, top, right, bottom;
};
// One side's places on the screen. The dish and mark arrays are indexed by dish number minus 1, as
// dishes, foods and buttons count from 1 and 0 means none.
struct Layout {
  int foodX;
  int playerX, playerY, cellW, cellH;
  Area dish[4];
  int markX[4], markY[4];
};
constexpr Layout kLayout[2] = {
    {690, 428, 239, 261, 250,
     {{648, 396, 681, 445}, {485, 459, 556, 511}, {592, 435, 639, 474}, {427, 438, 474, 478}},
     {640, 496, 592, 425}, {406, 467, 435, 438}},
    {50, 139, 252, 218, 241,
     {{141, 410, 168, 444}, {238, 456, 309, 509}, {309, 438, 356, 478}, {168, 436, 215, 476}},
     {131, 248, 309, 168}, {410, 466, 438, 436}},
};
// The food pictures' sizes, by food 1-4.
constexpr int kFoodW[5] = {0, 64, 72, 64, 64}, kFoodH[5] = {0, 55, 54, 55, 55};
// The two eating cells of each food 1-4.
constexpr int kEatCell[5][2] = {{0, 0}, {7, 8}, {1, 2}, {5, 6}, {3, 4}};

// Tested before a food or button number indexes a table or picture, since it can be 0 or come from
// the partner.
bool IsFood(int v) { return v >= CEatFood::FOOD_WATER && v <= CEatFood::FOOD_KIMCHI; }
// Depends on the numbering of the states: one added to play has to lie between EAT_DELAY and
// EAT_ERROR, or SetBothStates would overwrite a partner who is in it.
bool InPlay(int state) { return state >= CEatFood::EAT_DELAY && state <= CEatFood::EAT_ERROR; }

// The caller owns the bitmap. Keyed pictures take pure blue as their transparent colour, and they
// are the ones later drawn with TRUE.
CBitmap* Picture(const char* path, bool keyed) {
  CBitmap* b = new CBitmap(g_pDD ? g_pDD->m_pDD4 : nullptr, path);
  if (keyed) b->SetColorKey(RGB(0, 0, 255));
  return b;
}

using couplegame::Draw;

}  // namespace

CEatFood::CEatFood() { InitializeValue(); }

CEatFood::~CEatFood() { FreeResource(); }

// Any side but 1 gives the man's. The members are references, so writing through the returned Side
// changes the game itself.
CEatFood::Side CEatFood::SideOf(int side) {
  if (side == 1)
    return {current_state2, m_iWomanFood, m_iWomanButton, m_iWomanFoodY, m_iWomanEatStep,
            m_iWomanErrorStep, m_iWomanScore, m_iWomanSpeed, m_WomanTimer};
  return {current_state, m_iManFood, m_iManButton, m_iManFoodY, m_iManEatStep,
          m_iManErrorStep, m_iManScore, m_iManSpeed, m_ManTimer};
}

void CEatFood::InitializeValue() {
  g_Log.Write("라면먹기 변수 초기화 시작");
  ResetFrame();
  m_iManFoodY = m_iWomanFoodY = kFoodTop;
  m_iManFood = m_iWomanFood = 0;
  m_iManButton = m_iWomanButton = 0;
  m_iManEatStep = m_iWomanEatStep = m_iManErrorStep = m_iWomanErrorStep = 0;
  current_state = current_state2 = EAT_INTRO;
  m_iManSpeed = m_iWomanSpeed = 6;
  m_bResult = 0;
  m_dwGetUpTime = m_dwGetUpNow = m_dwGetUpPrev = 0;
  m_iGetUpCell = 0;
  for (int side = 0; side < 2; ++side) m_dwEatStepTime[side] = m_dwErrorStepTime[side] = 0;
  m_ManTimer.Reset();
  m_WomanTimer.Reset();
  // Cleared so that the next round's result is sent even when it equals the last one's.
  m_bResultSent = false;
  m_iSentScore = m_iSentTotal = 0;
  g_Log.Write("라면먹기 변수 초기화 끝");
}

void CEatFood::InitializeResource() {
  g_Log.Write("라면먹기 리소스 초기화 시작");
  // Frees first, so that a second load does not leak the first.
  FreeResource();
  LoadFrameResource("Images\\CoupleSelect\\EatFood\\EatStart.pic", "Images\\CoupleSelect\\EatFood\\EatEnd.pic");
  m_pBackground = Picture("Images\\CoupleSelect\\EatFood\\EatBackground.pic", false);
  m_pGetUp = Picture("Images\\CoupleSelect\\EatFood\\GetUp.pic", false);
  m_pSheet[0] = Picture("Images\\CoupleSelect\\EatFood\\EatMan.pic", true);
  m_pSheet[1] = Picture("Images\\CoupleSelect\\EatFood\\EatWoman.pic", true);
  m_pFood[FOOD_WATER] = Picture("Images\\CoupleSelect\\EatFood\\EatFoodWater.pic", true);
  m_pFood[FOOD_COOL] = Picture("Images\\CoupleSelect\\EatFood\\EatFoodCool.pic", true);
  m_pFood[FOOD_DANMOOJI] = Picture("Images\\CoupleSelect\\EatFood\\EatFoodDanmooji.pic", true);
  m_pFood[FOOD_KIMCHI] = Picture("Images\\CoupleSelect\\EatFood\\EatFoodKimchi.pic", true);
  m_pX = Picture("Images\\CoupleSelect\\EatFood\\EatFoodX.pic", true);
  m_pCursor = Picture("Images\\CoupleSelect\\EatFood\\EatCursor.pic", true);
  m_pInitSound = new CWavePrimary("Sounds\\Eat\\eat_init.wav", 10);
  const char* who[2] = {"man", "woman"};
  const char* what[4] = {"eat1", "error1", "error2", "out1"};
  for (int side = 0; side < 2; ++side)
    for (int k = 0; k < 4; ++k) {
      char path[48];
      // Side 1 with k 2 makes eat_woman_error2.wav. PlayEatSound's indexes rely on the order of
      // these names.
      std::snprintf(path, sizeof path, "Sounds\\Eat\\eat_%s_%s.wav", who[side], what[k]);
      m_pSideSound[side][k] = new CWavePrimary(path, 10);
    }
  g_Log.Write("라면먹기 리소스 초기화 끝");
}

void CEatFood::DeleteResource() {
  g_Log.Write("라면먹기 리소스 삭제 시작");
  FreeResource();
  g_Log.Write("라면먹기 리소스 삭제 끝");
}

// May run repeatedly, since the pointers are nulled. Only places 1-4 of m_pFood are loaded, so 0
// is not in the list.
void CEatFood::FreeResource() {
  FreeFrameResource();
  for (CBitmap** b : {&m_pBackground, &m_pGetUp, &m_pSheet[0], &m_pSheet[1], &m_pFood[1], &m_pFood[2], &m_pFood[3],
                      &m_pFood[4], &m_pX, &m_pCursor}) {
    delete *b;
    *b = nullptr;
  }
  delete m_pInitSound;
  m_pInitSound = nullptr;
  for (auto& sounds : m_pSideSound)
    for (CWavePrimary*& s : sounds) {
      delete s;
      s = nullptr;
    }
}

void CEatFood::SetBothStates(int state) {
  (m_iMySide == 1 ? current_state2 : current_state) = state;
  // The partner may have started playing first: his new food must not be wiped.
  std::int32_t& partner = m_iMySide == 1 ? current_state : current_state2;
  if (!InPlay(partner)) partner = state;
}

void CEatFood::Main() {
  const int mine = m_iMySide == 1 ? current_state2 : current_state;
  // Tested before the states because the end of play sets only m_bResult and leaves both states as
  // they were; without this order play would simply go on.
  if (m_bResult == 1) {
    DrawBackground();
    DrawFrame();
    DrawResultBoard();
    if (PhaseOver(kResult)) {
      SCREENMODE = ID_SCREENMODE_COUPLEGAME_RESULT;
      g_Log.Write("라면먹기 SCREENMODE=ID_SCREENMODE_COUPLEGAME_RESULT로 전환");
    }
  } else if (mine == EAT_INTRO) {
    DrawBackground();
    DrawStartImage();
    DrawFrame();
    if (PhaseOver(kIntro)) {
      SetBothStates(EAT_STARTMENT);
      SetSeatNumberOffsets("라면먹기: 나의 번호:%d, 상대방 번호 %d", false);
      g_Log.Write("라면먹기 current_state&& current_state2 = EAT_STARTMENT로 전환");
    }
  } else if (mine == EAT_STARTMENT) {
    DrawBackground();
    DrawFrame();
    if (StartPhaseOver(m_pInitSound, kStart)) {
      // Has to come before SetBothStates, which uses the side to tell my state from the partner's.
      // g_iMySex 1 gives 0, the man's side, and 2 gives 1.
      m_iMySide = g_iMySex - 1;
      SetBothStates(EAT_DELAY);
      if (g_pCoupleGameClock) g_pCoupleGameClock->Draw(0, 0, 0, 0, 0);
      g_Log.Write("아담 이브 - current_state1/2가 EAT_DELAY로 초기화 되었음");
      g_Log.Write("라면먹기 current_state && current_state2 = EAT_DELAY로 전환");
    }
  } else if (m_iMySide == 1) {
    UpdateWomanSide();
  } else {
    UpdateManSide();
  }
  DrawTopBar();
}

void CEatFood::UpdateManSide() { UpdateSide(0); }
void CEatFood::UpdateWomanSide() { UpdateSide(1); }

void CEatFood::UpdateSide(int side) {
  // Only my side gets new food and picks here, because the partner's client decides his. Input is
  // read before UpdateFood, so a pick is judged in the frame it is made.
  NewFood(side);
  ReadButtons(side);
  UpdateFood(0);
  UpdateFood(1);
  DrawBackground();
  DrawFood(0);
  DrawFood(1);
  DrawPlayer(0);
  DrawPlayer(1);
  DrawCursor();
  DrawFrame();
  const bool over = PlayOver(kPlay);
  if (g_pCoupleGameClock) g_pCoupleGameClock->Draw(313, 20, m_dwPlayed, kPlay, 1);
  // Takes effect at the next Main, which then shows the result board.
  if (over) m_bResult = 1;
}

// Acts only in EAT_DELAY, so a side has at most one food at a time. The food is 1-4: a random 7
// gives 7 % 4 + 1 = 4.
void CEatFood::NewFood(int side) {
  Side s = SideOf(side);
  if (s.state != EAT_DELAY) return;
  // The old pick has to go before the new food falls, or UpdateFood would judge it against that
  // food.
  s.button = 0;
  s.y = kFoodTop;
  // Not seeded here: the generator runs on from wherever the client left it.
  s.food = platform::Random() % 4 + 1;
  if (DP) DP->SendEatState(EAT_FALLFOOD, s.food);
  s.state = EAT_FALLFOOD;
  g_Log.Write(side == 1 ? "라면먹기 current_state2=EAT_FALLFOOD로 전환" : "라면먹기 current_state=EAT_FALLFOOD로 전환");
}

void CEatFood::ReadButtons(int side) {
  Side s = SideOf(side);
  if (s.state != EAT_FALLFOOD || !g_pDirectInput) return;
  g_pDirectInput->Update();
  // Level, not edge: a button held down picks whatever dish the cursor comes over.
  if (g_pDirectInput->GetKeyState(KEY_LBUTTON) == KEYSTATE_UP) return;
  int x = 0, y = 0;
  g_pDirectInput->GetMousePos(&x, &y);
  // A press outside the dishes stores 0, which UpdateFood takes as no pick. After judging, the
  // button stays until NewFood clears it, because DrawPlayer chooses its cells and the X mark by
  // it.
  s.button = DishAt(side, x, y);
}

// Dishes are numbered like the foods, which lets UpdateFood compare the two directly. On the man's
// side (660, 420) lies within 648-681 by 396-445 and gives dish 1.
int CEatFood::DishAt(int side, int x, int y) {
  const Layout& l = kLayout[side == 1 ? 1 : 0];
  for (int dish = 1; dish <= 4; ++dish) {
    const Area& a = l.dish[dish - 1];
    if (x >= a.left && x <= a.right && y >= a.top && y <= a.bottom) return dish;
  }
  return 0;
}

void CEatFood::UpdateFood(int side) {
  Side s = SideOf(side);
  // Read in every state and not only while falling, so that time spent eating does not go into the
  // next food's first drop.
  const DWORD d = s.timer.GetDelta();
  const bool mine = side == m_iMySide;
  switch (s.state) {
    case EAT_FALLFOOD:
      // Speed is in pixels per 20 ms: 6 * 16 / 20 gives 4 for a 16 ms frame, and a frame under 4
      // ms gives 0.
      s.y += static_cast<int>((static_cast<long long>(s.speed) * d) / 20);
      // Landing does not leave the case: my own pick in the same frame is still judged below and
      // then replaces EAT_DELAY.
      if (s.y >= kFoodBottom) {
        if (DP) DP->SendEatScore(GetMyScore());
        s.state = EAT_DELAY;
        PlayEatSound(side, 3);
        s.score = std::max(s.score, 0);
      }
      // The partner's clicks arrive as his messages; only my own are judged here.
      if (!mine || s.button == 0) break;
      if (s.button == s.food) {
        if (DP) DP->SendEatState(EAT_EATING, s.button);
        s.state = EAT_EATING;
        // Added before SendEatScore, so that the message carries the new score.
        s.score += 100;
        // The partner hears of my score at once, not only when a food next drops.
        if (DP) DP->SendEatScore(GetMyScore());
        PlayEatSound(side, 1);
      } else {
        if (DP) DP->SendEatState(EAT_ERROR, s.button);
        s.state = EAT_ERROR;
        PlayEatSound(side, 2);
        s.score = std::max(s.score, 0);
      }
      break;
    case EAT_EATING:
      // DrawPlayer counts the steps: 1 and 2 show the two eating cells and 3 means they are done.
      // Until food is cleared here, DrawFood keeps showing it at the height where it was picked.
      if (s.eatStep >= 3) {
        s.eatStep = 0;
        s.food = 0;
        s.state = EAT_DELAY;
      }
      break;
    case EAT_ERROR:
      // One step more than eating, because step 3 still has the wrong cell and the X mark to show.
      if (s.errorStep >= 4) {
        s.errorStep = 0;
        s.food = 0;
        s.state = EAT_DELAY;
      }
      break;
    default:
      break;
  }
}

void CEatFood::DrawBackground() {
  Draw(m_pBackground, 0, 0, 753, 494, kBoardX, kBoardY, FALSE);
  m_dwGetUpPrev = m_dwGetUpNow;
  m_dwGetUpNow = timeGetTime();
  // m_dwGetUpNow starts at 0, so the first call of a round counts the whole clock value as elapsed
  // and normally switches the cell at once.
  m_dwGetUpTime += m_dwGetUpNow - m_dwGetUpPrev;
  if (m_dwGetUpTime > kGetUpStep) {
    m_dwGetUpTime = 0;
    // Flips between 0 and 1, which puts the source row at y 0 or 81.
    m_iGetUpCell ^= 1;
  }
  Draw(m_pGetUp, 0, 81 * m_iGetUpCell, 145, 81, 327, 225, FALSE);
}

void CEatFood::DrawFood(int side) {
  const int food = side == 1 ? m_iWomanFood : m_iManFood;
  if (!IsFood(food)) return;
  Draw(m_pFood[food], 0, 0, kFoodW[food], kFoodH[food], kLayout[side == 1 ? 1 : 0].foodX,
       side == 1 ? m_iWomanFoodY : m_iManFoodY, TRUE);
}

void CEatFood::DrawPlayer(int side) {
  Side s = SideOf(side);
  const Layout& l = kLayout[side == 1 ? 1 : 0];
  const bool eating = s.state == EAT_EATING, error = s.state == EAT_ERROR;
  int cell = 0;
  // Step 0 keeps cell 0, the same one shown when the side is neither eating nor in error.
  if ((eating || error) && IsFood(s.button)) {
    const int step = eating ? s.eatStep : s.errorStep;
    // The picked dish chooses the cells, not the falling food, so a wrong pick first looks like
    // eating that dish: button 1 shows cells 7 and then 8.
    if (step == 1 || step == 2) cell = kEatCell[s.button][step - 1];
    if (error && step == 3) {
      cell = kWrongCell;
      Draw(m_pX, 0, 0, 52, 32, l.markX[s.button - 1], l.markY[s.button - 1], TRUE);
    }
  }
  Draw(m_pSheet[side == 1 ? 1 : 0], l.cellW * cell, 0, l.cellW, l.cellH, l.playerX, l.playerY, TRUE);
  if (!eating && !error) return;
  DWORD& last = eating ? m_dwEatStepTime[side] : m_dwErrorStepTime[side];
  const DWORD now = timeGetTime();
  // The stored tick is from an earlier animation, so step 0 usually ends in its first frame; steps
  // 1 and 2 then last just over 300 ms each.
  if (now - last > kAnimationStep) {
    last = now;
    ++(eating ? s.eatStep : s.errorStep);
  }
}

void CEatFood::DrawCursor() {
  if (!g_pDirectInput) return;
  g_pDirectInput->Update();
  int x = 0, y = 0;
  g_pDirectInput->GetMousePos(&x, &y);
  // The 50x50 picture is centred on the mouse: at (100, 200) it is drawn from (75, 175).
  Draw(m_pCursor, 0, 0, 50, 50, x - 25, y - 25, TRUE);
}

void CEatFood::DrawResultBoard() {
  CoupleGameFrame::DrawResultBoard();
  const int score = GetMyScore(), total = CoupleTotal();
  // Once, and again only when a late score of the partner changes the total: the hand-over is
  // guaranteed, so repeating it every frame would only flood the room.
  if (m_bResultSent && score == m_iSentScore && total == m_iSentTotal) return;
  // After a total of 300 was sent, a late partner score that makes it 400 causes one more message,
  // and the frames after it send nothing again.
  m_bResultSent = true;
  m_iSentScore = score;
  m_iSentTotal = total;
  if (DP) DP->SendCoupleGameResult(score, total);
}

void CEatFood::PlayEatSound(int side, int kind) {
  if (side != 0 && side != 1) return;
  int index = -1;
  switch (kind) {
    case 1: index = 0; break;
    // A wrong pick plays one of two sounds at random: an odd number takes error2, an even one
    // error1.
    case 2: index = platform::Random() % 2 == 1 ? 2 : 1; break;
    case 3: index = 3; break;
    default: break;
  }
  if (index >= 0 && m_pSideSound[side][index]) m_pSideSound[side][index]->Play();
}

void CEatFood::SetPartnerState(int state) { SideOf(PartnerSide()).state = state; }
// Stored as received; DrawFood and DrawPlayer test food and button with IsFood before using them
// as indexes.
void CEatFood::SetPartnerFood(int food) { SideOf(PartnerSide()).food = food; }
void CEatFood::SetPartnerButton(int button) { SideOf(PartnerSide()).button = button; }
void CEatFood::SetPartnerScore(int score) { SideOf(PartnerSide()).score = score; }

// Does for the partner what NewFood does for my side before a drop; his food and state come
// separately through the setters above.
void CEatFood::ResetPartnerFood() {
  Side s = SideOf(PartnerSide());
  s.button = 0;
  s.y = kFoodTop;
}
