// The CD-catching game: the catch and knock bounds, the arrow keys in their four states, a
// scripted round between a woman's client and her partner giving known scores, and the partner's
// messages: range-checked, taken from him only and applied on the main thread.
#include <unistd.h>

#include <tuple>
#include <vector>

#include "../peermsgs/PeerMsgsTestUtil.h"
#include "CoupleTestSupport.h"
#include "couple/CAdamEve.h"

namespace {

using coupletest::CoupleTest;
using coupletest::PumpReal;
using peermsgs::I32;
using peermsgs::Message;
using peertest::Node;

constexpr int SDL_RIGHT = 79, SDL_LEFT = 80;
constexpr const char* kFont = "Images\\CoupleSelect\\font.pic";
constexpr const char* kTotal = "Images\\CoupleSelect\\TotalScore.pic";
constexpr const char* kItems = "Images\\CoupleSelect\\AdamEve\\AEItem.pic";

class AdamEveTest : public CoupleTest {
 protected:
  void SetUp() override {
    CoupleTest::SetUp();
    g_pAdamEve = new CAdamEve();
    SCREENMODE = ID_SCREENMODE_BANANA;
  }
  void TearDown() override {
    delete g_pAdamEve;
    g_pAdamEve = nullptr;
    CoupleTest::TearDown();
  }
  // Straight into play on my side's client, with the game input made.
  static void Play(int side) {
    g_pAdamEve->InitializeResource();
    g_pAdamEve->InitializeValue();
    g_pAdamEve->m_iMySide = side;
    g_pAdamEve->current_state = CAdamEve::AE_PROGRESS;
    MakeGameInput();
  }
  // One frame `ms` after the last; what the main thread's queue holds is applied after it.
  static void Frame(DWORD ms) {
    platform::AdvanceManualClock(ms);
    g_pAdamEve->Main();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  static int LiveItems() {
    int n = 0;
    for (const CAdamEve::Item& item : g_pAdamEve->m_Item) n += item.kind != 0;
    return n;
  }
};

TEST_F(AdamEveTest, CatchesAndKnocksAtTheirBounds) {
  // Adam at 300 and Eve at 600; one item placed, one frame that moves nothing judges it.
  struct Row {
    int side, kind, x, y;
    int gained, pose;
    bool freed;
    const char* sound;
  };
  const Row rows[] = {
      {0, CAdamEve::ITEM_CD, 310, 420, 70, 7, true, "AEAdamOk.wav"},         // x + 10 and y 420 count
      {0, CAdamEve::ITEM_CD, 379, 519, 70, 7, true, "AEAdamOk.wav"},
      {0, CAdamEve::ITEM_CD, 380, 420, 0, 0, false, nullptr},                // x + 80 does not
      {0, CAdamEve::ITEM_CD, 309, 420, 0, 0, false, nullptr},
      {0, CAdamEve::ITEM_CD, 310, 419, 0, 0, false, nullptr},                // nor y 419
      {0, CAdamEve::ITEM_OBSTACLE1, 310, 415, 0, 8, true, "AEAdamOops.wav"},  // judged at (x + 30, y + 15)
      {0, CAdamEve::ITEM_OBSTACLE1, 350, 415, 0, 0, false, nullptr},
      {0, CAdamEve::ITEM_OBSTACLE1, 310, 414, 0, 0, false, nullptr},
      {0, CAdamEve::ITEM_OBSTACLE2, 310, 420, 0, 8, true, "AEAdamOops.wav"},
      {0, CAdamEve::ITEM_CD, 610, 420, 0, 0, true, nullptr},                 // the partner's: freed, judged there
      {1, CAdamEve::ITEM_CD, 610, 420, 70, 7, true, "AEEveOk.wav"},          // Eve's catch on her own client
      {1, CAdamEve::ITEM_OBSTACLE2, 679, 500, 0, 8, true, "AEEveOops.wav"},
      {1, CAdamEve::ITEM_CD, 310, 420, 0, 0, true, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.side) + " " + std::to_string(r.kind) + " " + std::to_string(r.x) + "," +
                 std::to_string(r.y));
    Play(r.side);
    g_pAdamEve->m_dAdamX = 300;
    g_pAdamEve->AddItem(r.kind, 0, r.x, r.y);
    platform::ClearRecordedAudio();
    g_pAdamEve->Main();
    EXPECT_EQ(g_pAdamEve->GetMyScore(), r.gained);
    EXPECT_EQ(r.side == 1 ? g_pAdamEve->m_iEveAnim : g_pAdamEve->m_iAdamAnim, r.pose);
    EXPECT_EQ(LiveItems(), r.freed ? 0 : 1);
    int sounds = 0;
    for (const char* s : {"AEAdamOk.wav", "AEAdamOops.wav", "AEEveOk.wav", "AEEveOops.wav"}) sounds += Plays(s);
    EXPECT_EQ(sounds, r.sound ? 1 : 0);
    if (r.sound) {
      EXPECT_EQ(Plays(r.sound), 1);
    }
  }
}

TEST_F(AdamEveTest, ArrowKeysWalkInEveryStateButUpAndAKnockedCharacterIgnoresThem) {
  Play(0);
  g_pAdamEve->m_dAdamX = 300;
  Frame(30);  // the first play frames measure no time
  Frame(30);
  struct Step {
    int key;  // SDL scancode to press (+) or release (-), 0 none
    int state, direction;
    double x;  // after the frame: 30 ms frames walk 10 px
  };
  const Step steps[] = {
      {SDL_LEFT, KEYSTATE_PRESSED, CAdamEve::DIR_LEFT, 290},
      {0, KEYSTATE_HELD, CAdamEve::DIR_LEFT, 280},
      {-SDL_LEFT, KEYSTATE_RELEASED, CAdamEve::DIR_LEFT, 270},  // the release's update still walks
      {0, KEYSTATE_UP, CAdamEve::DIR_STAND, 270},
      {SDL_RIGHT, KEYSTATE_UP, CAdamEve::DIR_RIGHT, 280},
      {SDL_LEFT, KEYSTATE_PRESSED, CAdamEve::DIR_LEFT, 270},  // both held: left
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.x);
    if (s.key) platform::GameInputKey(s.key > 0 ? s.key : -s.key, s.key > 0);
    Frame(30);
    EXPECT_EQ(g_pDirectInput->GetKeyState(KEY_LEFTARROW), s.state);
    EXPECT_EQ(g_pAdamEve->m_iAdamDirection, s.direction);
    EXPECT_EQ(g_pAdamEve->m_dAdamX, s.x);
  }
  EXPECT_EQ(g_pAdamEve->m_iAdamFacing, 0);
  // Knocked: the keys do nothing until he has got up (8, then 9, then standing).
  g_pAdamEve->m_iAdamAnim = CAdamEve::POSE_KNOCKED;
  std::vector<int> poses;
  for (int i = 0; i < 30 && g_pAdamEve->m_iAdamAnim != 0; ++i) {
    Frame(30);
    EXPECT_EQ(g_pAdamEve->m_iAdamDirection, CAdamEve::DIR_STAND);
    EXPECT_EQ(g_pAdamEve->m_dAdamX, 270);
    if (poses.empty() || poses.back() != g_pAdamEve->m_iAdamAnim) poses.push_back(g_pAdamEve->m_iAdamAnim);
  }
  EXPECT_EQ(poses, (std::vector<int>{8, 9, 0}));
  Frame(30);
  EXPECT_EQ(g_pAdamEve->m_iAdamDirection, CAdamEve::DIR_LEFT);
  EXPECT_EQ(g_pAdamEve->m_dAdamX, 260);
}

TEST_F(AdamEveTest, TheManRainsItemsAndAFullTableDropsMore) {
  Play(0);
  for (int i = 0; i < 60; ++i) Frame(20);
  // 20 ms frames fall 5 px: an item lives 104 frames; one comes every 11.
  EXPECT_GE(LiveItems(), 5);
  bool cd = false;
  for (const CAdamEve::Item& item : g_pAdamEve->m_Item) {
    if (item.kind == 0) continue;
    EXPECT_GE(item.x, 20);
    EXPECT_LE(item.x, 779);
    cd |= item.kind == CAdamEve::ITEM_CD;
  }
  EXPECT_TRUE(cd);
  // Each is drawn from the item sheet where it falls (those wholly inside the board's opening).
  int shown = 0;
  for (const CAdamEve::Item& item : g_pAdamEve->m_Item) {
    const int cellY = item.kind == 1 ? 0 : item.kind == 3 ? 54 : 98;
    const int cellW = item.kind == 1 ? 59 : item.kind == 3 ? 53 : 43;
    const int cellH = item.kind == 3 ? 44 : 54;
    if (item.kind == 0 || item.x + cellW > 776 || item.y < 64) continue;
    EXPECT_TRUE(Shows(kItems, static_cast<int>(item.frame) * cellW, cellY, cellW, cellH, static_cast<int>(item.x),
                      static_cast<int>(item.y)));
    ++shown;
  }
  EXPECT_GE(shown, 3);

  // The woman's client makes none; the 51st item at once is dropped.
  Play(1);
  for (int i = 0; i < 60; ++i) Frame(20);
  EXPECT_EQ(LiveItems(), 0);
  for (int i = 0; i < 51; ++i) g_pAdamEve->AddItem(CAdamEve::ITEM_CD, 0, 20 + i, 0);
  EXPECT_EQ(LiveItems(), 50);
  EXPECT_EQ(g_pAdamEve->m_Item[49].x, 69);
}

TEST_F(AdamEveTest, AFrameFromTheFramedBoardShowsWhatTheBoardTheSpritesAndTheWholeFrameShow) {
  Play(0);
  Frame(30);  // the first play frames measure no time
  Frame(30);
  // Items half under the frame's top bar and at both edges, characters at their walks' ends: no
  // time passes between the two frames, so both draw the same things.
  for (const auto& [kind, x, y] : std::vector<std::tuple<int, int, int>>{{CAdamEve::ITEM_CD, 300, 30},
                                                                          {CAdamEve::ITEM_OBSTACLE1, 0, 100},
                                                                          {CAdamEve::ITEM_OBSTACLE2, 770, 200},
                                                                          {CAdamEve::ITEM_CD, 780, 0},
                                                                          {CAdamEve::ITEM_CD, 400, 500}})
    g_pAdamEve->AddItem(kind, 2, x, y);
  g_pAdamEve->m_dAdamX = 0;
  g_pAdamEve->m_dEveX = 705;
  auto frame = [](std::uint16_t under) {
    Back()->surface().Fill(nullptr, under);
    g_pAdamEve->Main();
    std::vector<std::uint16_t> shown;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) shown.push_back(Back()->surface().PixelAt(x, y));
    return shown;
  };
  const std::vector<std::uint16_t> framed = frame(kUnder);
  ASSERT_TRUE(g_pAdamEve->m_bFramed);
  ASSERT_EQ(g_pAdamEve->m_Sprites.size(), 7u);
  // The same frame drawn as before, over another colour: the board, the sprites, the whole frame.
  for (IDirectDrawSurface4*& b : g_pAdamEve->m_pFramedBoard) {
    if (b) b->Release();
    b = nullptr;
  }
  const std::vector<std::uint16_t> drawn = frame(0x1234);
  ASSERT_FALSE(g_pAdamEve->m_bFramed);
  for (std::size_t i = 0; i < drawn.size(); ++i)
    ASSERT_EQ(framed[i], drawn[i]) << "at " << i % 800 << "," << i / 800;
}

class AdamEveRound : public AdamEveTest {
 protected:
  AdamEveRound() {
    manualClock_ = false;
    peers_ = true;
  }
  void SetUp() override {
    AdamEveTest::SetUp();
    SCREENMODE = ID_SCREENMODE_LOBBY;
    // I am woman 1 (slot 4), hosting; man 1 is my partner, man 2 a stranger.
    Be(2, 1);
    DP = new CDirectPlay4();
    ASSERT_TRUE(DP->HostConnection("", "w1", ROOM_TYPE_4_4));
    man_ = std::make_unique<Node>("127.0.0.3", port_);
    stranger_ = std::make_unique<Node>("127.0.0.4", port_);
    ASSERT_TRUE(peertest::JoinAs(*man_, "127.0.0.2", APP_GUID, "m1", "남자 1번"));
    ASSERT_TRUE(peertest::JoinAs(*stranger_, "127.0.0.2", APP_GUID, "m2", "남자 2번"));
    ASSERT_TRUE(PumpReal([&] { return PI->dpipPlayer[0] == man_->id && PI->dpipPlayer[1] == stranger_->id; }));
    ASSERT_TRUE(PumpReal([&] { return man_->session->Players().size() == 3; }));
    platform::UseManualClock(timeGetTime());
    PI->CoupleSelect[0] = PI->CoupleSelect[4] = 1;
    g_pSelectGame->LoadSelectedGameResource(1);
  }
  void Send(Node& from, DWORD type, std::initializer_list<std::int32_t> values) {
    const std::vector<BYTE> m = Message(type, values);
    ASSERT_TRUE(from.session->Send(0, m.data(), m.size(), false));
  }
  // The values at `at` of the messages of `type` the man has received.
  std::vector<int> Received(DWORD type, std::size_t at = 4) const {
    std::vector<int> out;
    for (const auto& e : man_->Messages())
      if (static_cast<DWORD>(I32(e.data, 0)) == type) out.push_back(I32(e.data, at));
    return out;
  }
  std::unique_ptr<Node> man_, stranger_;
};

TEST_F(AdamEveRound, AScriptedRoundGivesKnownScoresAndHandsThemOver) {
  ASSERT_EQ(SCREENMODE, ID_SCREENMODE_BANANA);
  ASSERT_EQ(g_pAdamEve->m_dpidPartner, man_->id);
  while (g_pAdamEve->current_state != CAdamEve::AE_PROGRESS) Frame(100);
  EXPECT_EQ(Plays("AEInit.wav"), 1);
  // Eve at 600 catches from x 610 to 679. Each item: sent by the man, then frames until it is gone.
  auto drop = [&](int kind, int x) {
    Send(*man_, DPMSG_AE_ITEM, {kind, 0, x, 0});
    ASSERT_TRUE(PumpReal([&] { return LiveItems() == 1; }));
    for (int i = 0; i < 200 && LiveItems() > 0; ++i) Frame(20);
    ASSERT_EQ(LiveItems(), 0);
  };
  drop(CAdamEve::ITEM_CD, 620);
  Send(*man_, DPMSG_AE_SCORE, {70});
  drop(CAdamEve::ITEM_CD, 500);  // missed
  drop(CAdamEve::ITEM_OBSTACLE1, 620);
  EXPECT_EQ(g_pAdamEve->m_iEveAnim, CAdamEve::POSE_KNOCKED);
  drop(CAdamEve::ITEM_CD, 640);
  // Right arrow for ten frames and its release's: eleven steps of 6 px.
  platform::GameInputKey(SDL_RIGHT, true);
  for (int i = 0; i < 10; ++i) Frame(20);
  platform::GameInputKey(SDL_RIGHT, false);
  Frame(20);
  Frame(20);
  EXPECT_EQ(g_pAdamEve->m_dEveX, 666);
  EXPECT_EQ(g_pAdamEve->m_iEveFacing, 1);
  drop(CAdamEve::ITEM_CD, 680);
  EXPECT_EQ(g_pAdamEve->m_iWomanScore, 210);
  EXPECT_EQ(g_pAdamEve->m_iManScore, 70);

  while (SCREENMODE == ID_SCREENMODE_BANANA) {
    if (g_pAdamEve->current_state == CAdamEve::AE_RESULT) ClearBack();
    Frame(g_pAdamEve->current_state == CAdamEve::AE_PROGRESS ? 20 : 100);
  }
  EXPECT_EQ(SCREENMODE, ID_SCREENMODE_COUPLEGAME_RESULT);
  // The end board of the last frame: the man's seat and score first, the sum below.
  EXPECT_EQ(ReadNumber(kTotal, 352, 219, 14, 20, 18), 1);
  EXPECT_EQ(ReadNumber(kTotal, 471, 219, 14, 20, 18), 70);
  EXPECT_EQ(ReadNumber(kTotal, 471, 256, 14, 20, 18), 210);
  EXPECT_EQ(ReadNumber(kTotal, 471, 317, 14, 20, 18), 280);
  EXPECT_EQ(ReadNumber(kFont, 748, 49, 20, 23, 30), 210);
  EXPECT_EQ(ReadNumber(kFont, 115, 49, 20, 23, 30), 70);

  ASSERT_TRUE(PumpReal([&] { return !Received(DPMSG_COUPLE_GAME_RESULT).empty(); }));
  EXPECT_EQ(Received(DPMSG_COUPLE_GAME_RESULT, 4), std::vector<int>{4});
  EXPECT_EQ(Received(DPMSG_COUPLE_GAME_RESULT, 8), std::vector<int>{210});
  EXPECT_EQ(Received(DPMSG_COUPLE_GAME_RESULT, 12), std::vector<int>{280});
  EXPECT_EQ(Received(DPMSG_AE_SCORE), (std::vector<int>{70, 140, 210}));
  EXPECT_EQ(Received(DPMSG_AE_STATE), (std::vector<int>{7, 8, 7, 7}));
  EXPECT_EQ(Received(DPMSG_AE_ITEM).size(), 0u);
  // Her direction every play frame she stands; her position once a second from the play's start
  // to the end board's.
  EXPECT_GT(Received(DPMSG_AE_DIRECTION).size(), 1000u);
  const std::size_t positions = Received(DPMSG_AE_POSITION).size();
  EXPECT_GE(positions, 45u);
  EXPECT_LE(positions, 51u);
  EXPECT_EQ(Received(DPMSG_AE_POSITION).back(), 666);
  for (int i = 0; i < 30; ++i) {
    platform::AdvanceManualClock(100);
    PumpReal([] { return false; }, 4);
  }
  EXPECT_EQ(Received(DPMSG_AE_POSITION).size(), positions);
  // Only the partner hears the game (the stranger has the man's own broadcast score only).
  EXPECT_EQ(stranger_->CountOfType(DPMSG_AE_DIRECTION) + stranger_->CountOfType(DPMSG_AE_POSITION) +
                stranger_->CountOfType(DPMSG_AE_STATE),
            0);
  const std::string log = Log();
  EXPECT_TRUE(Has(log, "시디먹기: 나의 번호:1, 상대방 번호 1"));
  EXPECT_TRUE(Has(log, "시디먹기 - current_state=AE_STARTMENT로 전환"));
  EXPECT_TRUE(Has(log, "시디먹기 current_state=AE_RESULT로 전환"));
  EXPECT_TRUE(Has(log, "시디먹기 SCREENMODE=ID_SCREENMODE_COUPLEGAME_RESULT로 전환"));
}

TEST_F(AdamEveRound, ThePartnersValuesInRangeAreAppliedOnTheMainThreadAndNoOneElsesAre) {
  g_pAdamEve->current_state = CAdamEve::AE_PROGRESS;
  // Applied only when the main thread runs its queue, never by the network thread meanwhile.
  Send(*man_, DPMSG_AE_SCORE, {55});
  Send(*man_, DPMSG_AE_POSITION, {123});
  usleep(150000);
  EXPECT_EQ(g_pAdamEve->m_iManScore, 0);
  EXPECT_EQ(g_pAdamEve->m_dAdamX, 50);
  ASSERT_TRUE(PumpReal([] { return g_pAdamEve->m_dAdamX == 123; }));
  EXPECT_EQ(g_pAdamEve->m_iManScore, 55);

  // Values that would pick no sprite or place, and anything from the stranger, change nothing;
  // the last message of each kind is a good one, so all have arrived when it is applied.
  Send(*stranger_, DPMSG_AE_SCORE, {999});
  Send(*stranger_, DPMSG_AE_ITEM, {2, 0, 300, 0});
  Send(*stranger_, DPMSG_AE_POSITION, {400});
  for (const auto& item : std::vector<std::vector<std::int32_t>>{
           {0, 0, 300, 0}, {4, 0, 300, 0}, {2, 6, 300, 0}, {2, -1, 300, 0}, {2, 0, -1, 0}, {2, 0, 800, 0},
           {2, 0, 300, -1}, {2, 0, 300, 520}})
    Send(*man_, DPMSG_AE_ITEM, {item[0], item[1], item[2], item[3]});
  Send(*man_, DPMSG_AE_POSITION, {-200});
  Send(*man_, DPMSG_AE_POSITION, {800});
  Send(*man_, DPMSG_AE_DIRECTION, {3});
  Send(*man_, DPMSG_AE_DIRECTION, {-1});
  Send(*man_, DPMSG_AE_STATE, {10});
  Send(*man_, DPMSG_AE_STATE, {-1});
  Send(*man_, DPMSG_AE_ITEM, {3, 5, 200, 10});
  Send(*man_, DPMSG_AE_DIRECTION, {2});
  Send(*man_, DPMSG_AE_STATE, {8});
  ASSERT_TRUE(PumpReal([] { return g_pAdamEve->m_iAdamAnim == 8; }));
  PumpReal([] { return false; }, 100);
  EXPECT_EQ(LiveItems(), 1);
  EXPECT_EQ(g_pAdamEve->m_Item[0].kind, 3);
  EXPECT_EQ(g_pAdamEve->m_Item[0].frame, 5);
  EXPECT_EQ(g_pAdamEve->m_dAdamX, 123);
  EXPECT_EQ(g_pAdamEve->m_iAdamDirection, CAdamEve::DIR_RIGHT);
  EXPECT_EQ(g_pAdamEve->m_iManScore, 55);
  // Eve's own fields stay mine.
  EXPECT_EQ(g_pAdamEve->m_dEveX, 600);
  EXPECT_EQ(g_pAdamEve->m_iEveScore, 0);
}

}  // namespace
