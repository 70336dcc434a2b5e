/*
 * Runs one timed catching round as a state machine: Main is called once a frame and goes from the
 * intro through the start phase and play to the result board, then hands SCREENMODE on. In play,
 * each frame reads keys, judges catches, moves everything and then draws, and the time measured
 * while drawing the background drives the next frame's movement. Mine and Partners pick a
 * character by m_iMySide, so the side is set as play begins. The partner's character walks here by
 * the same rules and is corrected by the SetPartner methods. FreeResource and StopPositionTimer
 * give back what a round acquires.
 */
#include "couple/CAdamEve.h"

#include <cstdio>

#include "core/CCoupleGameClock.h"
#include "core/CLog.h"
#include "core/Globals.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/CDirectInput.h"
#include "engine/CWavePrimary.h"
#include "net/CDirectPlay4.h"
#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/Window.h"

namespace {

constexpr DWORD kIntro = 8000, kStart = 5000, kPlay = 45000, kResult = 5000;
// Each of these is compared by > with a sum of elapsed times that then goes back to 0, so the
// overshoot is lost: at 16 ms a frame an item comes every 13 frames, 208 ms, not 200.
constexpr DWORD kSpawnEvery = 200, kBackEvery = 400, kWalkEvery = 100;
constexpr UINT_PTR kPositionTimerId = 1;
constexpr UINT kPositionEvery = 1000;
constexpr int kBoardW = 754, kBoardH = 494;
constexpr int kItemsGone = 520;  // items are freed once they reach this y

// The character sheet: Eve's 100x117 cells in the rows at y 0 (facing right) and 117 (left),
// Adam's 137x124 at y 239 (right) and 363 (left); pose p at x = p * width.
constexpr int kEveW = 100, kEveH = 117, kAdamW = 137, kAdamH = 124;
constexpr int kEveRightY = 0, kEveLeftY = 117, kAdamRightY = 239, kAdamLeftY = 363;

// The item sheet's rows by kind: width, height and row y; frame f at x = f * width.
struct ItemCell {
  int w, h, y;
  // Milliseconds one animation frame lasts; DrawItems moves on once the item's own time exceeds
  // it.
  DWORD frameTime;
};
// Indexed directly by item kind, so place 0 is an empty cell for ITEM_FREE. A CD, kind 2, at frame
// 3 is cut from x 3 * 43 = 129, y 98.
constexpr ItemCell kItemCell[4] = {{0, 0, 0, 0}, {59, 54, 0, 150}, {43, 54, 98, 170}, {53, 44, 54, 170}};

// Where a character may walk: each moves on only while inside its bounds.
constexpr double kAdamLow = 0, kAdamHigh = 675, kEveLow = -40, kEveHigh = 705;
// A received x outside this range could not be a character on the board.
constexpr int kMinCharacterX = -kAdamW, kMaxCharacterX = 799;

using couplegame::Draw;

using couplegame::Keyed;

// Half-open: In(90, 90, 130) holds and In(130, 90, 130) does not.
bool In(double v, double lo, double hi) { return v >= lo && v < hi; }

// Both knocked-down poses count; while either lasts, ReadInput keeps the character standing.
bool Knocked(int anim) { return anim == CAdamEve::POSE_KNOCKED || anim == CAdamEve::POSE_GETTING_UP; }

}  // namespace

CAdamEve::CAdamEve() {
  InitializeValue();
  // The probe looks the game up through g_pAdamEve at each call instead of capturing this, so it
  // can answer with zeros while there is no game. Its four numbers are the state, my x, my score
  // and the partner's score.
  platform::RegisterProbe("cdgame", [] {
    if (!g_pAdamEve) return std::string("0 0 0 0");
    CAdamEve& g = *g_pAdamEve;
    return std::to_string(g.current_state) + " " + std::to_string(g.GetMyPosition()) + " " + std::to_string(g.GetMyScore()) +
           " " + std::to_string(g.Partners().score);
  });
}

CAdamEve::~CAdamEve() {
  StopPositionTimer();
  FreeResource();
}

void CAdamEve::InitializeValue() {
  g_Log.Write("시디먹기 변수 초기화 시작");
  platform::SeedRandom(timeGetTime());
  // A game left before its end board must not go on sending my position.
  StopPositionTimer();
  ResetFrame();
  current_state = AE_INTRO;
  m_iAdamDirection = m_iEveDirection = DIR_STAND;
  m_iNewItemKind = 0;
  m_dAdamX = 50.0;
  m_iAdamFacing = 1;
  m_dEveX = 600.0;
  m_iEveFacing = 0;
  m_iAdamAnim = m_iEveAnim = 0;
  for (Item& item : m_Item) item = Item{};
  m_dwBackTime = m_dwNow = m_dwPrev = 0;
  m_bBack1 = 0;
  m_dwFrameTime = 0;
  m_FrameTimer.Reset();
  m_dwSpawnTime = 0;
  for (auto& character : m_StepTime)
    for (StepTime& t : character) t = StepTime{};
  g_Log.Write("시디먹기 변수 초기화 끝");
}

void CAdamEve::InitializeResource() {
  g_Log.Write("시디 먹기 리소스 초기화 시작");
  // Frees first, so that loading a second time does not leak the pictures and sounds of the first.
  FreeResource();
  LoadFrameResource("Images\\CoupleSelect\\AdamEve\\AEStart.pic", "Images\\CoupleSelect\\AdamEve\\AEEnd.pic");
  for (int i = 0; i < 2; ++i) {
    char path[64];
    std::snprintf(path, sizeof path, "Images\\CoupleSelect\\AdamEve\\AEBackground%d.pic", i + 1);
    m_pBackground[i] = Keyed(path);
  }
  m_pCharacter = Keyed("Images\\CoupleSelect\\AdamEve\\AEAdamEve.pic");
  m_pItem = Keyed("Images\\CoupleSelect\\AdamEve\\AEItem.pic");
  const char* sounds[SOUND_COUNT] = {"Sounds\\AdamEve\\AEInit.wav", "Sounds\\AdamEve\\AEAdamOk.wav",
                                     "Sounds\\AdamEve\\AEAdamOops.wav", "Sounds\\AdamEve\\AEEveOk.wav",
                                     "Sounds\\AdamEve\\AEEveOops.wav"};
  for (int i = 0; i < SOUND_COUNT; ++i) m_pSound[i] = new CWavePrimary(sounds[i], 10);
  g_Log.Write("시디 먹기 리소스 초기화 끝");
}

void CAdamEve::DeleteResource() {
  g_Log.Write("시디먹기 리소스 해제 시작");
  FreeResource();
  g_Log.Write("시디먹기 리소스 해제 끝");
}

// May run repeatedly, as the destructor does after DeleteResource: each pointer is nulled once its
// object is gone. The framed boards are DirectDraw surfaces, so they are released, not deleted.
// Clearing the tried flags lets DrawBackground build them again from newly loaded backgrounds.
void CAdamEve::FreeResource() {
  FreeFrameResource();
  for (CBitmap** b : {&m_pBackground[0], &m_pBackground[1], &m_pCharacter, &m_pItem}) {
    delete *b;
    *b = nullptr;
  }
  for (int i = 0; i < 2; ++i) {
    if (m_pFramedBoard[i]) m_pFramedBoard[i]->Release();
    m_pFramedBoard[i] = nullptr;
    m_bFramedBoardTried[i] = false;
  }
  for (CWavePrimary*& s : m_pSound) {
    delete s;
    s = nullptr;
  }
}

// The id doubles as the running flag, so a call without a running timer does nothing and callers
// need not check.
void CAdamEve::StopPositionTimer() {
  if (m_uPositionTimer == 0) return;
  KillTimer(g_hWnd, m_uPositionTimer);
  m_uPositionTimer = 0;
}

// Each case draws its phase before testing for its end, so a new state first shows on the next
// call. The top bar comes after the switch and so lies over whatever the phase drew.
void CAdamEve::Main() {
  switch (current_state) {
    case AE_INTRO:
      DrawBoard();
      DrawStartImage();
      DrawFrame();
      if (PhaseOver(kIntro)) {
        current_state = AE_STARTMENT;
        SetSeatNumberOffsets("시디먹기: 나의 번호:%d, 상대방 번호 %d", false);
        g_Log.WriteIfChanged("시디먹기 - current_state=AE_STARTMENT로 전환");
      }
      break;
    case AE_STARTMENT:
      DrawBoard();
      DrawFrame();
      if (StartPhaseOver(m_pSound[SOUND_INIT], kStart)) {
        g_Log.Write("시디먹기 - current_state = AE_PROGRESS로 전환");
        current_state = AE_PROGRESS;
        // An earlier timer has to stop before its id is overwritten, or nothing could stop it by
        // that id later.
        StopPositionTimer();
        m_uPositionTimer = SetTimer(g_hWnd, kPositionTimerId, kPositionEvery, CDirectPlay4::AEPositionTimerProc);
        if (g_pCoupleGameClock) g_pCoupleGameClock->Draw(0, 0, 0, 0, 0);
        // g_iMySex 1 gives side 0, Adam, and 2 gives side 1, Eve. Mine and Partners read this, so
        // it is set in the same step that starts play.
        m_iMySide = g_iMySex - 1;
      }
      break;
    case AE_PROGRESS:
      Play();
      break;
    case AE_RESULT:
      DrawBoard();
      DrawFrame();
      DrawResultBoard();
      if (PhaseOver(kResult)) {
        StopPositionTimer();
        // Sent when the phase ends and not when it begins, so a partner's score that arrives while
        // the board is up can still count.
        if (DP) DP->SendCoupleGameResult(GetMyScore(), CoupleTotal());
        SCREENMODE = ID_SCREENMODE_COUPLEGAME_RESULT;
        g_Log.Write("시디먹기 SCREENMODE=ID_SCREENMODE_COUPLEGAME_RESULT로 전환");
      }
      break;
    default:
      break;
  }
  DrawTopBar();
}

void CAdamEve::DrawBoard() { Draw(m_pBackground[0], 0, 0, kBoardW, kBoardH, 23, 64); }

// One play frame: the man's client makes the items; each client reads, judges and moves its
// own character and walks the partner's by the same rules.
void CAdamEve::Play() {
  // Judging comes before moving, so catches are tested at the places left by the last frame's
  // fall. Until DrawBackground measures anew, m_dwFrameTime is also the last frame's.
  if (m_iMySide != 1) SpawnItem();
  ReadInput();
  CheckCatch();
  MoveCharacters();
  DrawBackground();
  DrawItems();
  DrawCharacters();
  if (m_bFramed)
    DrawFrameOver(m_Sprites);
  else
    DrawFrame();
  const bool over = PlayOver(kPlay);
  if (g_pCoupleGameClock) g_pCoupleGameClock->Draw(313, 20, m_dwPlayed, kPlay, 1);
  if (over) {
    current_state = AE_RESULT;
    g_Log.Write("시디먹기 current_state=AE_RESULT로 전환");
  }
}

void CAdamEve::SpawnItem() {
  m_dwSpawnTime += m_dwFrameTime;
  if (m_dwSpawnTime <= kSpawnEvery) return;
  m_dwSpawnTime = 0;
  // Of the seven values, 0 and 1 give the first obstacle, 2 to 4 a CD, and 5 and 6 the second
  // obstacle, so three items in seven are CDs.
  const int r = platform::Random() % 7;
  const int kind = r < 2 ? ITEM_OBSTACLE1 : r < 5 ? ITEM_CD : ITEM_OBSTACLE2;
  const int x = platform::Random() % 760 + 20;
  m_iNewItemKind = kind;
  AddItem(kind, 0, x, 0);
  // The partner gets the same numbers that were added here, so both clients drop the item from the
  // same place. At 16 ms a frame an item falls for 130 frames and a new one comes every 13, so
  // about ten of the 50 places are in use.
  if (DP) DP->SendAEItem(kind, 0, x, 0);
}

void CAdamEve::ReadInput() {
  if (g_pDirectInput) g_pDirectInput->Update();
  // Character holds references, so writing to this local changes the game's own fields.
  Character me = Mine();
  if (Knocked(me.anim)) {
    me.direction = DIR_STAND;
  } else {
    // A key counts in every state but up, so the update that sees it released still walks.
    auto down = [](int key) { return g_pDirectInput && g_pDirectInput->GetKeyState(key) != KEYSTATE_UP; };
    // Left wins when both keys are down.
    me.direction = down(KEY_LEFTARROW) ? DIR_LEFT : down(KEY_RIGHTARROW) ? DIR_RIGHT : DIR_STAND;
    if (DP) DP->SendAEDirection(me.direction);
  }
  Character partner = Partners();
  // A knocked partner sends no direction, so the last one received would otherwise keep him
  // walking.
  if (Knocked(partner.anim)) partner.direction = DIR_STAND;
}

// Tests each live item against both characters. An item that meets either is freed, but only a hit
// on mine changes a pose or score here and is sent on.
void CAdamEve::CheckCatch() {
  Character me = Mine();
  const double c = me.x, p = Partners().x;
  for (Item& item : m_Item) {
    const int kind = static_cast<int>(item.kind);
    if (kind == ITEM_FREE) continue;
    bool band = false, mine = false, partners = false;
    if (kind == ITEM_OBSTACLE1) {
      // The first obstacle is judged at its point (x + 30, y + 15).
      band = In(item.y + 15, 430, 568);
      // With c at 50 this obstacle hits at an x from 60 to below 100; the other kinds hit from 60
      // to below 130.
      mine = In(item.x + 30, c + 40, c + 80);
      partners = In(item.x + 30, p + 40, p + 80);
    } else {
      // FallItems frees items at y 520, so in practice the band runs from 420 to there.
      band = In(item.y, 420, 568);
      mine = In(item.x, c + 10, c + 80);
      partners = In(item.x, p + 10, p + 80);
    }
    if (!band || (!mine && !partners)) continue;
    if (mine) {
      if (kind == ITEM_CD) {
        me.anim = POSE_CAUGHT;
        me.score += kCdPoints;
        if (DP) {
          DP->SendAEScore(GetMyScore());
          DP->SendAEState(POSE_CAUGHT);
        }
        PlaySound(me.okSound);
      } else {
        me.anim = POSE_KNOCKED;
        if (DP) DP->SendAEState(POSE_KNOCKED);
        PlaySound(me.oopsSound);
      }
    }
    // One the partner meets is his client's to judge.
    item = Item{};
  }
  // Catches only add points, so this is for a negative score stored by SetPartnerScore.
  if (m_iAdamScore < 0) m_iAdamScore = 0;
  if (m_iEveScore < 0) m_iEveScore = 0;
}

void CAdamEve::MoveCharacters() {
  // The direction indexes the timers and must stay within 0-2; ReadInput and SetPartnerDirection
  // both keep to that.
  Step(Adam(), m_iAdamDirection, m_StepTime[0][m_iAdamDirection], kAdamLow, kAdamHigh);
  Step(Eve(), m_iEveDirection, m_StepTime[1][m_iEveDirection], kEveLow, kEveHigh);
  FallItems();
}

void CAdamEve::Step(Character c, int direction, StepTime& t, double low, double high) {
  // Integer division gives whole pixels: 16 ms makes 80 / 15 = 5, and a frame under 3 ms makes no
  // step at all.
  const double step = static_cast<double>((m_dwFrameTime * 5) / 15);
  if (direction == DIR_LEFT) {
    c.facing = 0;
    // The bound is tested before the step, so x can end a little beyond it: with a step of 5, Adam
    // at 3 goes to -2 and then stops.
    if (c.x > low) c.x -= step;
  } else if (direction == DIR_RIGHT) {
    c.facing = 1;
    if (c.x <= high) c.x += step;
  }
  t.walk += m_dwFrameTime;
  if (t.walk <= kWalkEvery) return;
  t.walk = 0;
  const bool walking = direction != DIR_STAND;
  if (c.anim >= 0 && c.anim <= 6) {
    // Walking cycles through 1-6; standing comes back to 0.
    c.anim = walking ? (c.anim == 6 ? 1 : c.anim + 1) : 0;
    return;
  }
  // Caught (7) and knocked (8, then 9) hold for a while; the pose time grows only here.
  static constexpr DWORD kHold[3] = {30, 40, 50};
  const int held = c.anim - POSE_CAUGHT;
  if (held < 0 || held > 2) return;
  // This adds one frame's time per walk tick, so a pose lasts much longer than its kHold value. At
  // 16 ms a frame a tick takes 7 frames, 112 ms, and the knocked pose needs three ticks (48 > 40),
  // about 336 ms.
  t.pose += m_dwFrameTime;
  if (t.pose <= kHold[held]) return;
  t.pose = 0;
  if (c.anim == POSE_KNOCKED)
    c.anim = POSE_GETTING_UP;
  else
    c.anim = walking ? 1 : 0;
}

void CAdamEve::FallItems() {
  // Whole pixels again: 16 ms makes 208 / 50 = 4, and a frame under 4 ms makes none.
  const double fall = static_cast<double>((m_dwFrameTime * 13) / 50);
  for (Item& item : m_Item)
    if (item.kind != ITEM_FREE) item.y += fall;
  // Free places have y 0, so this loop leaves them alone.
  for (Item& item : m_Item)
    if (item.y >= kItemsGone) item = Item{};
}

void CAdamEve::DrawBackground() {
  m_dwPrev = m_dwNow;
  m_dwNow = timeGetTime();
  // m_dwNow starts a round at 0, so the first play frame counts the whole timeGetTime value as
  // elapsed and normally switches at once, to board 0.
  m_dwBackTime += m_dwNow - m_dwPrev;
  if (m_dwBackTime > kBackEvery) {
    m_dwBackTime = 0;
    m_bBack1 = !m_bBack1;
  }
  const int b = m_bBack1 ? 0 : 1;
  // The flag decides, not the pointer, so a board that could not be made is not tried again every
  // frame; play then uses the plain board and DrawFrame.
  if (!m_bFramedBoardTried[b]) {
    m_pFramedBoard[b] = MakeFramedBoard(m_pBackground[b], kBoardW, kBoardH, 22, 64);
    m_bFramedBoardTried[b] = true;
  }
  // The board with the frame over it, whole: a back buffer that held it two frames ago takes back
  // only the sprites' places.
  m_bFramed = m_pFramedBoard[b] != nullptr;
  m_Sprites.clear();
  if (m_bFramed)
    g_pDD->BlitSrc(0, 0, m_pFramedBoard[b], 0, 0, 800, 600, 0);
  else
    Draw(m_pBackground[b], 0, 0, kBoardW, kBoardH, 22, 64);
  // DrawItems uses this value in the same frame; spawning and movement use it in the next.
  m_dwFrameTime = m_FrameTimer.GetDelta();
}

void CAdamEve::DrawSprite(CBitmap* sheet, int sx, int sy, int w, int h, int x, int y) {
  Draw(sheet, sx, sy, w, h, x, y);
  if (m_bFramed) m_Sprites.push_back(RECT{x, y, x + w, y + h});
}

void CAdamEve::DrawItems() {
  for (Item& item : m_Item) {
    // The kind is stored as a double; the cast makes it an index and the check keeps it inside
    // kItemCell.
    const int kind = static_cast<int>(item.kind);
    if (kind < ITEM_OBSTACLE1 || kind > ITEM_OBSTACLE2) continue;
    const ItemCell& cell = kItemCell[kind];
    item.time += m_dwFrameTime;
    if (item.time > cell.frameTime) {
      item.time = 0;
      item.frame = item.frame >= 5 ? 0 : item.frame + 1;
    }
    DrawSprite(m_pItem, static_cast<int>(item.frame) * cell.w, cell.y, cell.w, cell.h, static_cast<int>(item.x),
               static_cast<int>(item.y));
  }
}

void CAdamEve::DrawCharacters() {
  // Adam in pose 7 facing left is cut from x 7 * 137 = 959, y 363. Eve is drawn second and covers
  // him where they overlap.
  DrawSprite(m_pCharacter, m_iAdamAnim * kAdamW, m_iAdamFacing ? kAdamRightY : kAdamLeftY, kAdamW, kAdamH,
             static_cast<int>(m_dAdamX), kCharacterY);
  DrawSprite(m_pCharacter, m_iEveAnim * kEveW, m_iEveFacing ? kEveRightY : kEveLeftY, kEveW, kEveH,
             static_cast<int>(m_dEveX), kCharacterY);
}

void CAdamEve::PlaySound(int sound) {
  if (sound >= 0 && sound < SOUND_COUNT && m_pSound[sound]) m_pSound[sound]->Play();
}

int CAdamEve::GetMyPosition() { return static_cast<int>(Mine().x); }

int CAdamEve::GetMyScore() { return Mine().score; }

void CAdamEve::SetPartnerPosition(int x) {
  // A position out of range is dropped and the one walked locally stays.
  if (x >= kMinCharacterX && x <= kMaxCharacterX) Partners().x = x;
}

void CAdamEve::SetPartnerDirection(int direction) {
  if (direction >= DIR_STAND && direction <= DIR_RIGHT) Partners().direction = direction;
}

void CAdamEve::SetPartnerScore(int score) { Partners().score = score; }

void CAdamEve::SetPartnerState(int state) {
  // Poses pick the partner's sprite cell.
  if (state >= 0 && state <= POSE_GETTING_UP) Partners().anim = state;
}

void CAdamEve::AddItem(int kind, int frame, int x, int y) {
  // Kinds, frames and places pick sprite cells and positions: anything else is no item.
  if (kind < ITEM_OBSTACLE1 || kind > ITEM_OBSTACLE2 || frame < 0 || frame > 5 || x < 0 || x >= 800 || y < 0 ||
      y >= kItemsGone)
    return;
  for (Item& item : m_Item) {
    if (item.kind != ITEM_FREE) continue;
    item = Item{static_cast<double>(kind), static_cast<double>(frame), static_cast<double>(x), static_cast<double>(y), 0};
    return;
  }
}
