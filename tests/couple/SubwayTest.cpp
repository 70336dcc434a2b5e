// The subway-ticket game: which passenger and which key, the keys counted on their release while
// the passenger stands at the window, the scores of a scripted round and its hand-over, the
// partner's booth mirrored from his messages (out-of-range values and a stranger's ignored,
// applied on the main thread), the phases' lengths and F11.
#include <poll.h>

#include <functional>

#include "../peermsgs/PeerMsgsTestUtil.h"
#include "CoupleTestSupport.h"
#include "couple/SubwayGame.h"
#include "platform/Random.h"

namespace {

using coupletest::CoupleTest;
using coupletest::PumpReal;
using peermsgs::I32;
using peermsgs::Message;
using peertest::Node;

constexpr const char* kMan = "Images\\CoupleSelect\\SubWay\\Man.pic";
constexpr const char* kManSm = "Images\\CoupleSelect\\SubWay\\ManSm.pic";
constexpr const char* kHand = "Images\\CoupleSelect\\SubWay\\Hand.pic";
constexpr const char* kFont = "Images\\CoupleSelect\\font.pic";
constexpr const char* kTotal = "Images\\CoupleSelect\\TotalScore.pic";

// SDL scancodes of the six ticket keys, by kind.
constexpr int kScan[7] = {0, 29 /*Z*/, 27 /*X*/, 6 /*C*/, 80 /*left*/, 79 /*right*/, 81 /*down*/};

void Key(int kind, bool down) { platform::GameInputKey(kScan[kind], down); }

// A booth's passenger as the player sees him through the window (the counter hides his lower part).
bool ShowsAtWindow(int booth, int sprite, int face = 0) {
  const int x = booth == 0 ? 95 : 486;
  return CoupleTest::Shows(kMan, 203 * face, 244 * sprite + 10, 203, 185, x, 141);
}
bool ShowsApproaching(int booth, int column) {
  return CoupleTest::Shows(kManSm, 103 * column, 0, 103, 120, booth == 0 ? 151 : 538, 204);
}
bool ShowsSign(int booth, bool right) {
  const int x = right ? (booth == 0 ? 69 : 455) : (booth == 0 ? 228 : 614);
  return CoupleTest::Shows(kHand, 388, right ? 255 : 161, 110, 94, x, 186);
}

TEST(SubwayRules, KeysSpritesAndRepeatedKinds) {
  const WORD keys[7] = {0, KEY_Z, KEY_X, KEY_C, KEY_LEFTARROW, KEY_RIGHTARROW, KEY_DOWNARROW};
  for (int kind = 0; kind <= 7; ++kind) EXPECT_EQ(SubwayGame::KeyOfKind(kind), kind <= 6 ? keys[kind] : 0) << kind;

  struct Sprite {
    int kind, variant, previous, index;
  };
  const Sprite sprites[] = {
      {1, 1, 9, 0},  {1, 2, 9, 1},  {2, 1, 9, 2},  {2, 2, 9, 3},  {3, 1, 9, 4},  {3, 3, 9, 6},
      {4, 1, 9, 7},  {4, 4, 9, 7},  // one passenger: any variant carried over shows him
      {5, 1, 9, 8},  {5, 4, 9, 11}, {6, 3, 9, 12},
      {1, 3, 9, 9},  {3, 0, 5, 5},  {5, 5, 2, 2},  {0, 1, 4, 4}, {7, 1, 4, 4},  // out of range: kept
  };
  for (const Sprite& s : sprites)
    EXPECT_EQ(SubwayGame::SpriteIndex(s.kind, s.variant, s.previous), s.index) << s.kind << "/" << s.variant;

  // Every second repeat of the game changes the kind, whether or not the repeats follow each other.
  struct Run {
    std::vector<int> drawn, out;
  };
  const Run runs[] = {
      {{2, 2, 5, 5}, {2, 2, 5, 6}},
      {{1, 1, 3, 1, 1}, {1, 1, 3, 1, 2}},
      {{3, 3, 3, 3, 3}, {3, 3, 4, 3, 3}},
  };
  for (const Run& r : runs) {
    SubwayGame game;
    std::vector<int> out;
    for (int d : r.drawn) out.push_back(game.NextKind(d));
    EXPECT_EQ(out, r.out);
  }
  for (int seed = 0; seed < 20; ++seed) {
    platform::SeedRandom(seed);
    SubwayGame game;
    game.NextKind(6);
    game.NextKind(6);
    EXPECT_EQ(game.m_iRepeat, 1);
    game.m_iRepeat = 1;
    const int changed = game.NextKind(6);
    EXPECT_TRUE(changed >= 2 && changed <= 6) << changed;
  }
}

class SubwayTest : public CoupleTest {
 protected:
  void SetUp() override {
    CoupleTest::SetUp();
    g_pSubwayGame = new SubwayGame();
    g_pSubwayGame->InitializeResource();
    MakeGameInput();
    // A room gathers its players in the lobby's mode first.
    if (!peers_) SCREENMODE = ID_SCREENMODE_COUPLEGAME_SUBWAY;
  }
  void TearDown() override {
    platform::InjectKey(VK_F1 + 10, false);
    delete g_pSubwayGame;
    g_pSubwayGame = nullptr;
    CoupleTest::TearDown();
  }
  static SubwayGame& G() { return *g_pSubwayGame; }
  // One frame: the clock moves `ms`, the game runs, the peers' messages are taken in.
  void Frame(DWORD ms = 20) {
    platform::AdvanceManualClock(ms);
    G().Main();
    if (DP) PumpReal([] { return false; }, 2);
  }
  // Past the set-up frame, straight into play.
  void Play() {
    G().Main();
    G().m_iType = SubwayGame::TYPE_PLAY;
  }
  // Frames until my booth waits for its next passenger; false when it never does.
  bool UntilNextPassenger() {
    for (int i = 0; i < 400; ++i) {
      Frame();
      if (G().m_iMyState == SubwayGame::TICKET_CHOOSE) return true;
    }
    return false;
  }
  // A new passenger of `kind` walks up (his kind set over the drawn one).
  void NewPassenger(int kind) {
    ASSERT_EQ(G().m_iMyState, SubwayGame::TICKET_CHOOSE);
    Frame();
    ASSERT_EQ(G().m_iMyState, SubwayGame::TICKET_APPROACH);
    G().m_iMyKind = kind;
  }
  // Frames until the state is `state`.
  bool Until(int state) {
    for (int i = 0; i < 200 && G().m_iMyState != state; ++i) Frame();
    return G().m_iMyState == state;
  }
};

TEST_F(SubwayTest, AKeyCountsOnItsReleaseWhileThePassengerIsAtTheWindow) {
  Play();
  // What the player does with which key, when; then the points and the sign shown.
  enum When { kNone, kAtWindow, kHeldThrough, kDuringApproach, kRightWithWrong };
  struct Case {
    const char* what;
    int kind, key;
    When when;
    int startScore, endScore;
    int sign;  // 1 right, 0 wrong, -1 none expected
  };
  const Case cases[] = {
      {"right key", 1, 1, kAtWindow, 0, 100, 1},
      {"right key, special", 6, 6, kAtWindow, 0, 150, 1},
      {"wrong key", 2, 3, kAtWindow, 300, 300, 0},
      {"wrong key, special", 6, 1, kAtWindow, 400, 250, 0},
      {"wrong key, special, at 0", 6, 5, kAtWindow, 100, 0, 0},
      {"no key", 4, 0, kNone, 200, 200, 0},
      {"no key, special", 6, 0, kNone, 200, 50, 0},
      {"held through the approach", 5, 5, kHeldThrough, 0, 100, 1},
      {"pressed during the approach", 3, 3, kDuringApproach, 0, 0, 0},
      {"right and wrong at once", 2, 2, kRightWithWrong, 0, 100, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    G().m_iMyScore = c.startScore;
    NewPassenger(c.kind);
    if (c.when == kHeldThrough) Key(c.key, true);
    if (c.when == kDuringApproach) {
      Key(c.key, true);
      Frame();
      Key(c.key, false);
      Frame();
    }
    ASSERT_TRUE(Until(SubwayGame::TICKET_WINDOW));
    Frame();
    if (c.when == kAtWindow || c.when == kRightWithWrong) {
      Key(c.key, true);
      if (c.when == kRightWithWrong) Key(c.key == 1 ? 2 : 1, true);
      Frame();
    }
    if (c.when != kNone && c.when != kDuringApproach) {
      Key(c.key, false);
      if (c.when == kRightWithWrong) Key(c.key == 1 ? 2 : 1, false);
      Frame();
      EXPECT_EQ(G().m_iMyState, SubwayGame::TICKET_STAMP);
      EXPECT_EQ(G().m_iMyKey, c.key);
    }
    // The judgement shows its sign before the passenger leaves.
    bool right = false, wrong = false;
    for (int i = 0; i < 200 && G().m_iMyState != SubwayGame::TICKET_CHOOSE; ++i) {
      ClearBack();
      Frame();
      right |= ShowsSign(0, true);
      wrong |= ShowsSign(0, false);
    }
    EXPECT_EQ(G().m_iMyState, SubwayGame::TICKET_CHOOSE);
    EXPECT_EQ(G().m_iMyScore, c.endScore);
    EXPECT_EQ(right, c.sign == 1);
    EXPECT_EQ(wrong, c.sign == 0);
  }
  // The stamp, the right and the wrong sounded (the recorder keeps each copy busy once started).
  for (const char* sound : {"ticket.wav", "good.wav", "error.wav"}) EXPECT_GT(Plays(sound), 0) << sound;
  const std::string log = Log();
  for (const char* line : {"여기는 CheckTicket(KEY_Z) 입니다!!!", "여기는 CheckTicket(KEY_DOWNARROW) 입니다!!!",
                           "당신은 똑똑 합니다!!", "당신은 바보군요!!", "당신은 굼벵이요!!",
                           "지금은 캐릭터가 떠나야하는 시간입니다!!"})
    EXPECT_TRUE(Has(log, line)) << line;
}

TEST_F(SubwayTest, TheGameRunsItsPhasesAndF11HandsTheScoresOverAtOnce) {
  // Set-up frame, then each phase timed from its first frame: 8000 ms of start board, 45000 ms
  // of play, 5000 ms of end board; the hand-over on the next frame. Man 2 has no partner.
  Be(1, 2);
  PI->CoupleSelect[1] = 4;
  const int cursorBefore = ShowCursor(TRUE) - 1;
  ShowCursor(FALSE);
  std::vector<std::pair<DWORD, int>> changes;
  int last = G().m_iType;
  DWORD t = 0;
  for (; t <= 70000 && SCREENMODE == ID_SCREENMODE_COUPLEGAME_SUBWAY; t += 100) {
    G().Main();
    if (G().m_iType != last) changes.emplace_back(t, G().m_iType);
    last = G().m_iType;
    platform::AdvanceManualClock(100);
  }
  const std::vector<std::pair<DWORD, int>> expected = {
      {0, SubwayGame::TYPE_START}, {8200, SubwayGame::TYPE_PLAY}, {53400, SubwayGame::TYPE_END},
      {58600, SubwayGame::TYPE_HANDOVER}, {58700, SubwayGame::TYPE_SETUP}};
  EXPECT_EQ(changes, expected);
  EXPECT_EQ(SCREENMODE, ID_SCREENMODE_COUPLEGAME_RESULT);
  EXPECT_EQ(ShowCursor(TRUE) - 1, cursorBefore);  // hidden for the game only
  ShowCursor(FALSE);

  // F11 during the start board of the next game: my score of 0 goes at once, the next frame.
  SCREENMODE = ID_SCREENMODE_COUPLEGAME_SUBWAY;
  PI->CoupleGameScore[1] = PI->CoupleGameTotal[1] = 77;
  DP = new CDirectPlay4();  // no session: the hand-over's own slot only
  G().Main();
  Frame();
  platform::InjectKey(VK_F1 + 10, true);
  Frame();
  EXPECT_EQ(G().m_iType, SubwayGame::TYPE_HANDOVER);
  EXPECT_EQ(SCREENMODE, ID_SCREENMODE_COUPLEGAME_SUBWAY);
  Frame();
  EXPECT_EQ(SCREENMODE, ID_SCREENMODE_COUPLEGAME_RESULT);
  EXPECT_EQ(PI->CoupleGameScore[1], 0);
  EXPECT_EQ(PI->CoupleGameTotal[1], 0);
  // Held through the hand-over, F11 leaves the next game alone until it runs.
  EXPECT_EQ(G().m_iType, SubwayGame::TYPE_SETUP);
  const std::string log = Log();
  EXPECT_TRUE(Has(log, "Subway Game main start type 0"));
  EXPECT_TRUE(Has(log, "나는 남자 입니다!!!"));
  EXPECT_TRUE(Has(log, "지하철 게임: 나의 번호:2, 상대방 번호 0"));
  EXPECT_TRUE(Has(log, "체험 역무원 게임 게임 -> End Mend(m_iType = 2 -> m_iType = 3"));
}

class SubwayMirror : public SubwayTest {
 protected:
  SubwayMirror() {
    manualClock_ = false;
    peers_ = true;
  }
  // The state messages a member has received, first seven values each.
  static std::vector<std::vector<int>> States(const Node& n) {
    std::vector<std::vector<int>> out;
    for (const auto& e : n.Messages())
      if (static_cast<DWORD>(I32(e.data, 0)) == DPMSG_SW_DYNAMIC_STATE_SYNC) {
        std::vector<int> v;
        for (int i = 1; i <= 8; ++i) v.push_back(I32(e.data, 4 * i));
        out.push_back(v);
      }
    return out;
  }
};

TEST_F(SubwayMirror, AScriptedRoundGoesToThePartnerAndHisBoothIsShownHere) {
  Node woman("127.0.0.3", port_), stranger("127.0.0.4", port_);
  ASSERT_TRUE(coupletest::HostWithWomanAndStranger(woman, stranger));
  platform::UseManualClock(timeGetTime());
  SCREENMODE = ID_SCREENMODE_COUPLEGAME_SUBWAY;
  PI->CoupleSelect[0] = PI->CoupleSelect[4] = 4;
  G().m_dpidPartner = woman.id;
  Play();

  // Four passengers: the right key, a wrong key, none, the right key.
  const int keyFor[4] = {0, 1, -1, 0};  // 0 the kind's key, 1 another, -1 none
  int expected = 0;
  std::vector<int> kinds;
  for (int p = 0; p < 4; ++p) {
    ASSERT_EQ(G().m_iMyState, SubwayGame::TICKET_CHOOSE);
    Frame();
    const int kind = G().m_iMyKind;
    kinds.push_back(kind);
    ASSERT_TRUE(Until(SubwayGame::TICKET_WINDOW));
    if (keyFor[p] >= 0) {
      const int key = keyFor[p] == 0 ? kind : kind % 6 + 1;
      Key(key, true);
      Frame();
      Key(key, false);
      Frame();
      expected += keyFor[p] == 0 ? (kind == 6 ? 150 : 100) : (kind == 6 ? -150 : 0);
    } else {
      expected += kind == 6 ? -150 : 0;
    }
    if (expected < 0) expected = 0;
    ASSERT_TRUE(UntilNextPassenger());
    EXPECT_EQ(G().m_iMyScore, expected) << p;
  }
  // Each passenger: his arrival, then his key or his lateness, with the score before him.
  ASSERT_TRUE(PumpReal([&] { return States(woman).size() >= 8; }));
  const auto seen = States(woman);
  ASSERT_EQ(seen.size(), 8u);
  for (int p = 0; p < 4; ++p) {
    const std::vector<int>& arrival = seen[2 * p];
    const std::vector<int>& taken = seen[2 * p + 1];
    EXPECT_EQ(arrival[0], kinds[p]);
    EXPECT_EQ(arrival[1], SubwayGame::TICKET_CHOOSE);
    EXPECT_EQ(arrival[4], 0);
    EXPECT_EQ(arrival[7], 1);
    EXPECT_EQ(taken[1], keyFor[p] >= 0 ? SubwayGame::TICKET_STAMP : SubwayGame::TICKET_LATE);
    EXPECT_EQ(taken[4], keyFor[p] < 0 ? 0 : keyFor[p] == 0 ? kinds[p] : kinds[p] % 6 + 1);
    EXPECT_EQ(taken[6], arrival[6]);
    EXPECT_EQ(taken[7], 0);
  }
  EXPECT_EQ(stranger.CountOfType(DPMSG_SW_DYNAMIC_STATE_SYNC), 0);

  // The partner's passenger and score; a stranger's and values out of range are not taken.
  auto send = [](Node& n, std::initializer_list<std::int32_t> v) {
    const std::vector<BYTE> m = Message(DPMSG_SW_DYNAMIC_STATE_SYNC, v);
    ASSERT_TRUE(n.session->Send(0, m.data(), m.size(), false));
  };
  send(stranger, {3, 0, 0, 0, 0, 1, 900, 1});
  send(woman, {2, 0, 0, 1, 0, 2, 250, 1});
  // Queued for the main thread: nothing lands until its loop runs.
  poll(nullptr, 0, 200);
  EXPECT_EQ(G().m_iPartnerTicket[SubwayGame::P_KIND], -1);
  ASSERT_TRUE(PumpReal([] { return g_pSubwayGame->m_iPartnerTicket[SubwayGame::P_KIND] == 2; }));
  for (std::initializer_list<std::int32_t> bad : {std::initializer_list<std::int32_t>{0, 1, 0, 0, 0, 1, 999, 0},
                                                  {7, 1, 0, 0, 0, 1, 999, 0},
                                                  {2, 8, 0, 0, 0, 1, 999, 0},
                                                  {2, -1, 0, 0, 0, 1, 999, 0}})
    send(woman, bad);
  PumpReal([] { return false; }, 200);
  EXPECT_EQ(G().m_iPartnerTicket[SubwayGame::P_SCORE], 250);
  Frame();  // the partner's new passenger: student 2, walking up
  ClearBack();
  Frame();
  EXPECT_TRUE(ShowsApproaching(1, 3));
  EXPECT_EQ(ReadNumber(kFont, 748, 49, 20, 23, 30), 250);
  EXPECT_EQ(ReadNumber(kFont, 115, 49, 20, 23, 30), expected);
  for (int i = 0; i < 30; ++i) Frame();
  ClearBack();
  Frame();
  EXPECT_TRUE(ShowsAtWindow(1, 3));
  // His right key: stamped, then the right sign at his booth.
  send(woman, {2, 7, 0, 1, 2, 2, 250, 0});
  ASSERT_TRUE(PumpReal([] { return g_pSubwayGame->m_iPartnerTicket[SubwayGame::P_STATE] == 7; }));
  bool right = false;
  for (int i = 0; i < 60 && !right; ++i) {
    ClearBack();
    Frame();
    right = ShowsSign(1, true);
  }
  EXPECT_TRUE(right);
  for (int i = 0; i < 30 && G().m_iPartnerTicket[SubwayGame::P_STATE] != SubwayGame::TICKET_LEAVE; ++i) Frame();
  Frame();
  EXPECT_EQ(G().m_iPartnerTicket[SubwayGame::P_KIND], -1);  // his passenger has left

  // The hand-over: my score, and the couple's total with the partner's last score.
  G().m_iType = SubwayGame::TYPE_HANDOVER;
  Frame();
  EXPECT_EQ(SCREENMODE, ID_SCREENMODE_COUPLEGAME_RESULT);
  ASSERT_TRUE(PumpReal([&] { return woman.CountOfType(DPMSG_COUPLE_GAME_RESULT) == 1; }));
  for (const auto& e : woman.Messages())
    if (static_cast<DWORD>(I32(e.data, 0)) == DPMSG_COUPLE_GAME_RESULT) {
      EXPECT_EQ(I32(e.data, 4), 0);  // my slot
      EXPECT_EQ(I32(e.data, 8), expected);
      EXPECT_EQ(I32(e.data, 12), expected + 250);
    }
  // Past the game's mode the partner's messages are dropped.
  send(woman, {5, 0, 0, 0, 0, 1, 400, 1});
  PumpReal([] { return false; }, 200);
  EXPECT_EQ(G().m_iPartnerTicket[SubwayGame::P_SCORE], 250);
  const std::string log = Log();
  for (const char* line : {"지금은 파트너의 캐릭터를 선택하는 시간입니다!!", "지금은 파트너의 캐릭터가 등장하는 시간입니다!!",
                           "파트너는 똑똑 합니다!!", "SWReceiveDynamicStateSync - ID_SCREENMODE_COUPLEGAME_SUBWAY가 아닙니다"})
    EXPECT_TRUE(Has(log, line)) << line;
}

TEST_F(SubwayTest, ThePartnersBoothDrawsOnlyWhatItsValuesAllow) {
  Play();
  G().m_iPartnerTicket[SubwayGame::P_STATE] = -1;
  // A message of each kind moves the mirror: the special passenger walks up as another (his
  // look), unless the look is none; a variant out of range keeps the sprite before.
  struct Row {
    std::int32_t values[7];
    int approachColumn;  // -1 none drawn
  };
  const Row rows[] = {
      {{6, 0, 0, 2, 0, 1, 0}, 3},
      {{6, 0, 0, 7, 0, 1, 0}, -1},
      {{5, 0, 0, 0, 0, 3, 0}, 10},
      {{5, 0, 0, 0, 0, 9, 0}, 10},
      {{1, 0, 0, 0, 0, 2, 0}, 1},
  };
  for (const Row& r : rows) {
    G().SetPartnerTicket(r.values);
    Frame();
    ClearBack();
    Frame();
    bool any = false;
    for (int col = 0; col < 13; ++col)
      if (ShowsApproaching(1, col)) {
        EXPECT_EQ(col, r.approachColumn) << r.values[0] << "/" << r.values[3] << "/" << r.values[5];
        any = true;
      }
    EXPECT_EQ(any, r.approachColumn >= 0);
  }
  // A key of no kind stamps nothing and judges nothing.
  const std::int32_t noKey[7] = {1, 7, 0, 0, 9, 1, 0};
  G().SetPartnerTicket(noKey);
  for (int i = 0; i < 40; ++i) Frame(50);
  ClearBack();
  Frame();
  EXPECT_FALSE(ShowsSign(1, true));
  EXPECT_FALSE(ShowsSign(1, false));
  EXPECT_EQ(G().m_iPartnerTicket[SubwayGame::P_STATE], SubwayGame::TICKET_STAMP);
  EXPECT_EQ(ReadNumber(kTotal, 471, 317, 14, 20, 18), -1);  // no end board in play
}

}  // namespace
