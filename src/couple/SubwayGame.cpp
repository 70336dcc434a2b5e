/*
 * Main runs one frame of the game and moves m_iType from set-up through the start board, play and
 * end board to the handover of the scores. During play two state machines run side by side: my
 * booth is driven by the keyboard and its own timer, the partner's by received messages and a
 * second timer. Both draw their passenger while updating, so a frame goes background, updates,
 * booth fronts, marks. My booth sends its state when a passenger is chosen, a key is taken or the
 * window closes unanswered. InitializeResource must have loaded the pictures and sounds before
 * they can appear or be heard.
 */
#include "couple/SubwayGame.h"

#include <algorithm>
#include <climits>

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
#include "platform/Window.h"

namespace {

constexpr DWORD kStartBoard = 8000, kPlay = 45000, kEndBoard = 5000;
// Milliseconds in each ticket state. TICKET_STAMP takes kRaised and then kStamping, 600 ms in all,
// because DrawJudgement restarts the timer between the two.
constexpr DWORD kApproach = 500, kWindow = 800, kRaised = 300, kStamping = 300, kJudged = 200, kLate = 500;
constexpr int kVkF11 = VK_F1 + 10;
constexpr int kManW = 203, kManH = 244, kManSmW = 103, kManSmH = 171;

struct Rect {
  int left, top, right, bottom;
};
struct Pos {
  int x, y;
};

// The two booths, the left (a man's) and the right (a woman's).
struct Booth {
  Pos closeUp, approaching;
  Rect raised;
  Pos raisedAt;  // keys 1-5, 30 px further right for each key after the first
  Rect stamping;
  Pos stampingAt;
  Pos mark;  // the stamp mark of key k at y + 52 (k - 1)
  int markW;
  Pos markAt;
  Rect raised6;
  Pos raised6At;
  Rect after6;
  Pos after6At;
  Pos mark6At;
  Pos rightAt, wrongAt;
};
// Indexed by booth number as in m_iMyBooth: 0 left, 1 right. The Rects are source areas in
// Hand.pic and the Pos values are screen positions, except mark, which is a source corner.
constexpr Booth kBooth[2] = {
    {{95, 131}, {151, 204}, {0, 0, 187, 105}, {-77, 453}, {0, 105, 98, 285}, {148, 378}, {351, 285}, 37, {186, 363},
     {196, 105, 292, 232}, {304, 431}, {0, 285, 161, 539}, {159, 304}, {126, 159}, {69, 186}, {228, 186}},
    {{486, 131}, {538, 204}, {187, 0, 374, 105}, {570, 453}, {98, 105, 194, 285}, {554, 378}, {321, 285}, 28, {577, 363},
     {292, 105, 388, 232}, {402, 431}, {161, 285, 321, 540}, {496, 303}, {521, 159}, {455, 186}, {614, 186}},
};
constexpr Pos kMark6{388, 0};
constexpr int kMark6W = 162, kMark6H = 161;
constexpr Rect kRightSign{388, 255, 498, 349}, kWrongSign{388, 161, 498, 255};

// Per kind 1-6: its key, its first sprite and how many variants it has.
constexpr WORD kKey[SubwayGame::KINDS + 1] = {0, KEY_Z, KEY_X, KEY_C, KEY_LEFTARROW, KEY_RIGHTARROW, KEY_DOWNARROW};
constexpr const char* kKeyName[SubwayGame::KINDS + 1] = {"",        "KEY_Z",          "KEY_X",        "KEY_C",
                                                        "KEY_LEFTARROW", "KEY_RIGHTARROW", "KEY_DOWNARROW"};
// Each entry is the one before plus that kind's variant count: kind 3 starts at 4 and has 3
// variants, so kind 4 starts at 7. Change it together with kVariants.
constexpr int kFirstSprite[SubwayGame::KINDS + 1] = {0, 0, 2, 4, 7, 8, 12};
// NewPassenger draws its variants with these same counts written out as moduli, so both places
// must agree.
constexpr int kVariants[SubwayGame::KINDS + 1] = {0, 2, 2, 3, 1, 4, 1};

using couplegame::Keyed;

using couplegame::Draw;
// Turns the right and bottom edges into the width and height the shared Draw takes: {388, 255,
// 498, 349} becomes 110 by 94 at (388, 255).
void Draw(CBitmap* b, const Rect& r, Pos at) { Draw(b, r.left, r.top, r.right - r.left, r.bottom - r.top, at.x, at.y); }

// The sound pointers are null until InitializeResource and again after DeleteResource, so a
// missing sound is skipped.
void Play(CWavePrimary* s) {
  if (s) s->Play();
}

bool IsKind(int kind) { return kind >= 1 && kind <= SubwayGame::KINDS; }

}  // namespace

SubwayGame::SubwayGame() = default;

SubwayGame::~SubwayGame() { DeleteResource(); }

void SubwayGame::InitializeValue() {
  g_Log.Write("SubwayGame - InitializeValue() start");
  ResetFrame();
  m_MyTimer.Reset();
  m_PartnerTimer.Reset();
  PartnerSw = 1;
  // A state of -1 matches no ticket state, so the partner's booth stays empty until the first
  // message arrives. The score is then set to 0 because ShowScores shows it from the first frame.
  std::fill(std::begin(m_iPartnerTicket), std::end(m_iPartnerTicket), -1);
  m_iPartnerTicket[P_SCORE] = 0;
  m_iMyKind = m_iMyLook = m_iMyKey = m_iMyStep = m_iRight = m_iMyScore = 0;
  m_iMyState = TICKET_CHOOSE;
  m_iMyVariant = 1;
  m_iLastKind = m_iRepeat = 0;
  m_iMySprite = m_iPartnerSprite = 0;
  // Only a sex of 2 gets the right booth; any other value gets the left.
  m_iMySide = g_iMySex == 2 ? 1 : 0;
  m_iMyBooth = m_iMySide;
  g_Log.Write(m_iMyBooth == 1 ? "나는 여자 입니다!!!" : "나는 남자 입니다!!!");
  g_Log.Write("SubwayGame - InitializeValue() End");
}

void SubwayGame::InitializeResource() {
  g_Log.Write("SubwayGame - InitializeResource() start");
  // Frees what an earlier call loaded, as the pointers are overwritten below.
  DeleteResource();
  // The start and end boards are drawn over the booths with the colour key.
  m_bKeyedBoards = TRUE;
  LoadFrameResource("Images\\CoupleSelect\\SubWay\\swstart.pic", "Images\\CoupleSelect\\SubWay\\swend.pic");
  m_pFront = Keyed("Images\\CoupleSelect\\SubWay\\Front.pic");
  m_pBack = Keyed("Images\\CoupleSelect\\SubWay\\Back.pic");
  m_pMan = Keyed("Images\\CoupleSelect\\SubWay\\Man.pic");
  m_pManSm = Keyed("Images\\CoupleSelect\\SubWay\\ManSm.pic");
  m_pHand = Keyed("Images\\CoupleSelect\\SubWay\\Hand.pic");
  m_pTicket = new CWavePrimary("Sounds\\subway\\ticket.wav", 10);
  m_pGood = new CWavePrimary("Sounds\\subway\\good.wav", 10);
  m_pError = new CWavePrimary("Sounds\\subway\\error.wav", 10);
  g_Log.Write("SubwayGame - InitializeResource() End");
}

// Loops over the addresses of the members so that each one is nulled as well as freed; the
// destructor can then run this again after an explicit call.
void SubwayGame::DeleteResource() {
  FreeFrameResource();
  for (CBitmap** b : {&m_pFront, &m_pBack, &m_pMan, &m_pManSm, &m_pHand}) {
    delete *b;
    *b = nullptr;
  }
  for (CWavePrimary** s : {&m_pTicket, &m_pGood, &m_pError}) {
    delete *s;
    *s = nullptr;
  }
}

void SubwayGame::Main() {
  m_dwFrameTime = timeGetTime();
  switch (m_iType) {
    case TYPE_SETUP:
      g_Log.Write("Subway Game main start type 0");
      InitializeValue();
      SetSeatNumberOffsets("지하철 게임: 나의 번호:%d, 상대방 번호 %d", true);
      ShowCursor(FALSE);
      m_iType = TYPE_START;
      break;
    case TYPE_START:
      DrawBackground();
      DrawBooths();
      DrawStartImage();
      if (PhaseOver(kStartBoard)) {
        if (g_pCoupleGameClock) g_pCoupleGameClock->Draw(0, 0, 0, 0, 0);
        m_iType = TYPE_PLAY;
      }
      break;
    case TYPE_PLAY: {
      // The two updates draw the passengers and hands, so they must come after the background and
      // before DrawBooths, whose fronts cover their lower parts.
      DrawBackground();
      UpdateMyTicket();
      UpdatePartnerTicket();
      DrawBooths();
      // The answer is kept so that the clock is still drawn on the frame that ends play.
      const bool over = PlayOver(kPlay);
      if (g_pCoupleGameClock) g_pCoupleGameClock->Draw(313, 20, m_dwPlayed, kPlay, 1);
      if (over) {
        m_iType = TYPE_END;
        g_Log.Write("체험 역무원 게임 게임 -> End Mend(m_iType = 2 -> m_iType = 3");
      }
      break;
    }
    case TYPE_END:
      DrawBackground();
      // The phase may change here, but the rest of this frame still shows the end board; the
      // handover runs on the next one.
      if (PhaseOver(kEndBoard)) m_iType = TYPE_HANDOVER;
      DrawBooths();
      ShowScores();
      DrawResultBoard();
      break;
    case TYPE_HANDOVER:
    default:
      // The next game then begins with a full reset. An unknown phase also ends up here through
      // default.
      m_iType = TYPE_SETUP;
      ShowScores();
      if (DP) DP->SendCoupleGameResult(m_iMyScore, CoupleTotal());
      SCREENMODE = ID_SCREENMODE_COUPLEGAME_RESULT;
      ShowCursor(TRUE);
      break;
  }
  // The handover has switched to the result screen, so nothing of this game may be drawn over it.
  if (SCREENMODE != ID_SCREENMODE_COUPLEGAME_SUBWAY) return;
  ShowScores();
  DrawTopBar();
  // F11 hands the scores over at the next frame; the partner's game goes on. Not on the frame
  // that handed over: a key still held must not end the next game.
  if (m_iType <= TYPE_END && (GetAsyncKeyState(kVkF11) & 0x8000)) m_iType = TYPE_HANDOVER;
}

// Sorts the two scores by booth: with my booth 1, my 300 and the partner's 250 give man 250, woman
// 300.
void SubwayGame::ShowScores() {
  const int partner = m_iPartnerTicket[P_SCORE];
  m_iManScore = m_iMyBooth == 1 ? partner : m_iMyScore;
  m_iWomanScore = m_iMyBooth == 1 ? m_iMyScore : partner;
}

// Adds in 64 bits so the sum cannot overflow before it is clamped. A score never drops below zero:
// 100 less 150 gives 0.
void SubwayGame::AddScore(int points) {
  m_iMyScore = static_cast<int>(std::clamp<long long>(static_cast<long long>(m_iMyScore) + points, 0, INT_MAX));
}

WORD SubwayGame::KeyOfKind(int kind) { return IsKind(kind) ? kKey[kind] : 0; }

// Kind 3, variant 2 gives 4 + 2 - 1 = 5, while kind 3, variant 4 is out of range and keeps the
// previous sprite.
int SubwayGame::SpriteIndex(int kind, int variant, int previous) {
  if (!IsKind(kind)) return previous;
  // A kind of one passenger shows him whatever variant it carries over.
  if (kVariants[kind] == 1) return kFirstSprite[kind];
  if (variant < 1 || variant > kVariants[kind]) return previous;
  return kFirstSprite[kind] + variant - 1;
}

// A different kind in between does not clear m_iRepeat: draws of 2, 2, 5, 5 give 2, 2, 5, 6, as
// the second 5 is the second repeat counted. The kind returned, not the one drawn, is what the
// next call compares with.
int SubwayGame::NextKind(int drawn) {
  int kind = drawn;
  if (kind == m_iLastKind && ++m_iRepeat >= 2) {
    m_iRepeat = 0;
    kind = kind < SPECIAL ? kind + 1 : SPECIAL - platform::Random() % 5;
  }
  m_iLastKind = kind;
  return kind;
}

// Reseeds from the frame time for each passenger. The variant is drawn only after NextKind, since
// that may change the kind; kinds 4 and 6 draw none and keep the old value, which SpriteIndex
// ignores for them.
void SubwayGame::NewPassenger() {
  platform::SeedRandom(m_dwFrameTime);
  const int drawn = platform::Random() % KINDS + 1;
  m_iMyLook = platform::Random() % 5;
  m_iMyKind = NextKind(drawn);
  if (m_iMyKind == 1 || m_iMyKind == 2) m_iMyVariant = platform::Random() % 2 + 1;
  else if (m_iMyKind == 3) m_iMyVariant = platform::Random() % 3 + 1;
  else if (m_iMyKind == 5) m_iMyVariant = platform::Random() % 4 + 1;
  m_iMySprite = SpriteIndex(m_iMyKind, m_iMyVariant, m_iMySprite);
  m_iMyState = TICKET_CHOOSE;
  m_iMyStep = m_iMyKey = 0;
  // Sent while the state is still TICKET_CHOOSE, because the partner's mirror picks its sprite
  // only in that state. My own booth goes straight on to the approach.
  SendState(1);
  m_iMyState = TICKET_APPROACH;
}

// The arguments follow the order of the P_ fields, which the receiver copies by index. Points are
// added after the stamping message has gone, so they reach the partner with the next passenger's
// message.
void SubwayGame::SendState(int newPassenger) {
  if (DP) DP->SWSendDynamicStateSync(m_iMyKind, m_iMyState, m_iMyStep, m_iMyLook, m_iMyKey, m_iMyVariant, m_iMyScore,
                                     newPassenger);
}

void SubwayGame::UpdateMyTicket() {
  // Each state is timed from zero, so a change of state and the timer's reset belong together.
  auto next = [this](int state) {
    m_iMyState = state;
    m_MyTimer.Reset();
  };
  const int booth = m_iMyBooth;
  switch (m_iMyState) {
    case TICKET_CHOOSE:
      g_Log.Write("지금은 캐릭터를 선택하는 시간입니다!!");
      NewPassenger();
      m_MyTimer.Reset();
      break;
    case TICKET_APPROACH:
      DrawPassenger(booth, m_iMyState, m_iMyKind, m_iMyLook, m_iMySprite);
      if (m_MyTimer.IsElapsed(kApproach)) {
        g_Log.Write("지금은 캐릭터가 등장하는 시간입니다!!");
        next(TICKET_WINDOW);
      }
      break;
    case TICKET_WINDOW:
      DrawPassenger(booth, m_iMyState, m_iMyKind, m_iMyLook, m_iMySprite);
      CheckTicket();
      // CheckTicket may have taken a key just now; without the test on the state, a key on the
      // window's last frame would be overwritten.
      if (m_iMyState == TICKET_WINDOW && m_MyTimer.IsElapsed(kWindow)) {
        g_Log.Write("지금은 버튼을 눌러야 하는 시간입니다!!");
        // TICKET_LEAVE is only a signal here: the second CheckTicket turns it into TICKET_LATE and
        // tells the partner. Without a direct input object it stays, and the passenger leaves
        // without a penalty.
        next(TICKET_LEAVE);
        CheckTicket();
      }
      break;
    case TICKET_STAMP:
    case TICKET_RIGHT:
    case TICKET_WRONG: {
      DrawPassenger(booth, m_iMyState, m_iMyKind, m_iMyLook, m_iMySprite);
      // Only TICKET_STAMP is timed by DrawJudgement. In the two judged states the step stays 1, so
      // the stamping hand remains visible while the same timer counts kJudged.
      const bool stamped = DrawJudgement(booth, m_iMyKey, &m_iMyStep, m_MyTimer, m_iMyState == TICKET_STAMP, true);
      if (m_iMyState == TICKET_STAMP) {
        if (stamped) next(m_iRight ? TICKET_RIGHT : TICKET_WRONG);
      } else if (m_MyTimer.IsElapsed(kJudged)) {
        if (m_iMyState == TICKET_RIGHT) {
          g_Log.Write("당신은 똑똑 합니다!!");
          // An ordinary passenger gives 100 and costs nothing when wrong or late; the special one
          // gives or costs 150.
          AddScore(m_iMyKind == SPECIAL ? 150 : 100);
        } else {
          g_Log.Write("당신은 바보군요!!");
          if (m_iMyKind == SPECIAL) AddScore(-150);
        }
        next(TICKET_LEAVE);
      }
      break;
    }
    case TICKET_LATE:
      DrawPassenger(booth, m_iMyState, m_iMyKind, m_iMyLook, m_iMySprite);
      if (m_MyTimer.IsElapsed(kLate)) {
        g_Log.Write("당신은 굼벵이요!!");
        if (m_iMyKind == SPECIAL) AddScore(-150);
        next(TICKET_LEAVE);
      }
      break;
    case TICKET_LEAVE:
    default:
      g_Log.Write("지금은 캐릭터가 떠나야하는 시간입니다!!");
      g_Log.Write("!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
      // With the kind, key and step at 0, neither the passenger nor a stamp mark is drawn until
      // the next choice.
      m_iMyKind = m_iMyKey = m_iMyStep = 0;
      next(TICKET_CHOOSE);
      // A key still held must not count for the next passenger.
      if (g_pDirectInput) g_pDirectInput->ClearKeyStates();
      break;
  }
}

// Called with TICKET_WINDOW to look for a key, or with TICKET_LEAVE to record that time ran out.
// Keys count when they are released, not when pressed.
void SubwayGame::CheckTicket() {
  if (!g_pDirectInput) return;
  g_pDirectInput->Update();
  const int kind = m_iMyKind;
  // The right key is tested first, so it wins over a wrong key released in the same frame.
  if (IsKind(kind) && g_pDirectInput->GetKeyState(kKey[kind]) == KEYSTATE_RELEASED && m_iMyState == TICKET_WINDOW) {
    g_Log.Write("여기는 CheckTicket(%s) 입니다!!!", kKeyName[kind]);
    TakeKey(kind, true);
    return;
  }
  if (m_iMyState == TICKET_LEAVE) {
    // The window has just closed with no key taken.
    m_iMyState = TICKET_LATE;
    m_MyTimer.Reset();
    SendState(0);
    return;
  }
  if (m_iMyState != TICKET_WINDOW) return;
  // A wrong key; of several in one frame the last stands.
  for (int k = 1; k <= KINDS; ++k)
    if (k != kind && g_pDirectInput->GetKeyState(kKey[k]) == KEYSTATE_RELEASED) TakeKey(k, false);
}

// The step is still 0 from NewPassenger, so the stamping starts with the raised hand. The verdict
// is kept in m_iRight and shown only when the stamping ends.
void SubwayGame::TakeKey(int key, bool right) {
  m_iMyKey = key;
  m_iMyState = TICKET_STAMP;
  m_MyTimer.Reset();
  m_iRight = right ? 1 : 0;
  SendState(0);
}

void SubwayGame::SetPartnerTicket(const std::int32_t values[P_COUNT]) {
  // The whole message is refused before anything is copied, so the old ticket stays intact. The
  // range test relies on TICKET_CHOOSE being the lowest state value and TICKET_STAMP the highest.
  if (!IsKind(values[P_KIND]) || values[P_STATE] < TICKET_CHOOSE || values[P_STATE] > TICKET_STAMP) return;
  std::copy(values, values + P_COUNT, m_iPartnerTicket);
  // The stamping always starts raised, whatever step the message carried.
  if (m_iPartnerTicket[P_STEP] != 1) m_iPartnerTicket[P_STEP] = 0;
  m_PartnerTimer.Reset();
}

void SubwayGame::SetPartnerPassenger() {
  m_iPartnerSprite = SpriteIndex(m_iPartnerTicket[P_KIND], m_iPartnerTicket[P_VARIANT], m_iPartnerSprite);
}

// Plays the partner's booth between messages using the same durations. It never changes his score,
// which comes only from his messages.
void SubwayGame::UpdatePartnerTicket() {
  int* t = m_iPartnerTicket;
  auto next = [this, t](int state) {
    t[P_STATE] = state;
    m_PartnerTimer.Reset();
  };
  const int booth = 1 - m_iMyBooth;
  switch (t[P_STATE]) {
    case TICKET_CHOOSE:
      g_Log.Write("지금은 파트너의 캐릭터를 선택하는 시간입니다!!");
      SetPartnerPassenger();
      next(TICKET_APPROACH);
      break;
    case TICKET_APPROACH:
      DrawPassenger(booth, t[P_STATE], t[P_KIND], t[P_LOOK], m_iPartnerSprite);
      if (m_PartnerTimer.IsElapsed(kApproach)) {
        g_Log.Write("지금은 파트너의 캐릭터가 등장하는 시간입니다!!");
        next(TICKET_WINDOW);
      }
      break;
    // There is no timeout here: only the partner's client knows whether a key was taken, so the
    // passenger waits for the next message.
    case TICKET_WINDOW:
      DrawPassenger(booth, t[P_STATE], t[P_KIND], t[P_LOOK], m_iPartnerSprite);
      break;
    case TICKET_STAMP:
    case TICKET_RIGHT:
    case TICKET_WRONG: {
      DrawPassenger(booth, t[P_STATE], t[P_KIND], t[P_LOOK], m_iPartnerSprite);
      const bool stamped = DrawJudgement(booth, t[P_KEY], &t[P_STEP], m_PartnerTimer, t[P_STATE] == TICKET_STAMP, false);
      if (t[P_STATE] == TICKET_STAMP) {
        // The message carries no verdict, so it is worked out again from key and kind: key 2 for
        // kind 3 is wrong.
        if (stamped) next(t[P_KEY] == t[P_KIND] ? TICKET_RIGHT : TICKET_WRONG);
      } else if (m_PartnerTimer.IsElapsed(kJudged)) {
        g_Log.Write(t[P_STATE] == TICKET_RIGHT ? "파트너는 똑똑 합니다!!" : "파트너는 바보군요!!");
        next(TICKET_LEAVE);
      }
      break;
    }
    case TICKET_LATE:
      DrawPassenger(booth, t[P_STATE], t[P_KIND], t[P_LOOK], m_iPartnerSprite);
      if (m_PartnerTimer.IsElapsed(kLate)) {
        g_Log.Write("파트너는 굼벵이요!!");
        next(TICKET_LEAVE);
      }
      break;
    case TICKET_LEAVE:
      // The mirror stays in TICKET_LEAVE until a new message, and the -1 makes this clearing and
      // logging happen once per passenger. The score field is left alone so the top bar keeps
      // showing it.
      if (t[P_KIND] != -1) {
        t[P_KIND] = t[P_STEP] = t[P_KEY] = -1;
        PartnerSw = 1;
        g_Log.Write("PartnerSw: %d", PartnerSw);
        g_Log.Write("지금은 파트너의 캐릭터가 떠나야하는 시간입니다!!");
        g_Log.Write("========================================");
      }
      break;
    default:
      break;  // nothing received yet
  }
}

void SubwayGame::DrawBackground() { Draw(m_pBack, 0, 0, 753, 494, 23, 64); }

// Man.pic has one row per sprite with the waiting face in column 0. ManSm.pic has one column per
// sprite. An empty booth, with kind 0 or -1, draws nothing.
void SubwayGame::DrawPassenger(int booth, int state, int kind, int look, int sprite) {
  if (!IsKind(kind)) return;
  const Booth& b = kBooth[booth];
  switch (state) {
    case TICKET_APPROACH:
      // The special passenger walks up looking like anybody else.
      if (kind == SPECIAL) {
        // Looks 0-4 use columns 1-5, which are sprites of kinds 1-3: look 2 is taken from x = 103
        // * 3 = 309.
        if (look >= 0 && look <= 4) Draw(m_pManSm, kManSmW * (look + 1), 0, kManSmW, kManSmH, b.approaching.x, b.approaching.y);
      } else {
        Draw(m_pManSm, kManSmW * sprite, 0, kManSmW, kManSmH, b.approaching.x, b.approaching.y);
      }
      break;
    case TICKET_WINDOW:
    case TICKET_STAMP:
      Draw(m_pMan, 0, kManH * sprite, kManW, kManH, b.closeUp.x, b.closeUp.y);
      break;
    case TICKET_RIGHT:
      // The special passenger's two reaction faces are stored the other way round: right is column
      // 1 for him and column 2 for the rest. Sprite 5 judged right is cut from (406, 1220).
      Draw(m_pMan, kind == SPECIAL ? kManW : 2 * kManW, kManH * sprite, kManW, kManH, b.closeUp.x, b.closeUp.y);
      break;
    case TICKET_WRONG:
    case TICKET_LATE:
      Draw(m_pMan, kind == SPECIAL ? 2 * kManW : kManW, kManH * sprite, kManW, kManH, b.closeUp.x, b.closeUp.y);
      break;
    default:
      break;
  }
}

// Draws the hand for the current step and, while timed, advances it. An invalid key returns false,
// so a partner ticket with such a key stays in TICKET_STAMP until another message comes.
bool SubwayGame::DrawJudgement(int booth, int key, int* step, CTimer& timer, bool timed, bool sound) {
  if (!IsKind(key)) return false;
  const Booth& b = kBooth[booth];
  // The reset lets kStamping be measured from the moment the hand comes down, not from the key.
  if (timed && *step == 0 && timer.IsElapsed(kRaised)) {
    *step = 1;
    timer.Reset();
  }
  if (*step == 0) {
    if (key == SPECIAL)
      Draw(m_pHand, b.raised6, b.raised6At);
    else
      Draw(m_pHand, b.raised, Pos{b.raisedAt.x + 30 * (key - 1), b.raisedAt.y});
    if (sound) Play(m_pTicket);
    return false;
  }
  if (key == SPECIAL) {
    Draw(m_pHand, kMark6.x, kMark6.y, kMark6W, kMark6H, b.mark6At.x, b.mark6At.y);
  } else {
    Draw(m_pHand, b.stamping, b.stampingAt);
    // Marks lie 52 px apart in the sheet: key 3 at the left booth is cut from y = 285 + 104 = 389.
    Draw(m_pHand, b.mark.x, b.mark.y + 52 * (key - 1), b.markW, 52, b.markAt.x, b.markAt.y);
  }
  return timed && timer.IsElapsed(kStamping);
}

// Runs after the booth fronts are drawn, so the mark, hidden or not by the front, is drawn again
// on top. A late passenger has step 0 and gets only the wrong sign.
void SubwayGame::DrawMarks(int booth, int state, int step, int key, bool sound) {
  const Booth& b = kBooth[booth];
  if (step == 1 && IsKind(key)) {
    if (key == SPECIAL) {
      Draw(m_pHand, b.after6, b.after6At);
      Draw(m_pHand, kMark6.x, kMark6.y, kMark6W, kMark6H, b.mark6At.x, b.mark6At.y);
    } else {
      Draw(m_pHand, b.mark.x, b.mark.y + 52 * (key - 1), b.markW, 52, b.markAt.x, b.markAt.y);
    }
  }
  if (state == TICKET_RIGHT) {
    Draw(m_pHand, kRightSign, b.rightAt);
    if (sound) Play(m_pGood);
  } else if (state == TICKET_WRONG || state == TICKET_LATE) {
    Draw(m_pHand, kWrongSign, b.wrongAt);
    if (sound) Play(m_pError);
  }
}

// Outside play only the fronts and the frame are drawn, so no mark or sign from the last ticket
// shows under the end board. Sound goes with my own booth only.
void SubwayGame::DrawBooths() {
  Draw(m_pFront, 0, 0, 753, 247, 23, 128);
  if (m_iType == TYPE_PLAY) {
    DrawMarks(m_iMyBooth, m_iMyState, m_iMyStep, m_iMyKey, true);
    DrawMarks(1 - m_iMyBooth, m_iPartnerTicket[P_STATE], m_iPartnerTicket[P_STEP], m_iPartnerTicket[P_KEY], false);
  }
  DrawFrame();
}
