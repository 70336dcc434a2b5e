// The octopus game: the board's geometry, a hit mirrored to the partner as the partner's
// messages are mirrored here (and a stranger's ignored), and the woman's side from the start.
#include <functional>

#include "../peermsgs/PeerMsgsTestUtil.h"
#include "CoupleTestSupport.h"

namespace {

using coupletest::CoupleTest;
using coupletest::PumpReal;
using peermsgs::I32;
using peermsgs::Message;
using peertest::Node;

constexpr const char* kOctopusSheet = "Images\\CoupleSelect\\Octopus\\OctOctopus.pic";
constexpr const char* kHammerSheet = "Images\\CoupleSelect\\Octopus\\OctHammer.pic";
constexpr const char* kFont = "Images\\CoupleSelect\\font.pic";

// A cursor position that hammers `hole` with the hit boxes of `sex`.
bool PointOn(int hole, int sex, int* x, int* y) {
  for (int py = 0; py < 600; py += 3)
    for (int px = 0; px < 800; px += 3)
      if (COctopus::HitHole(px, py, sex) == hole) {
        *x = px;
        *y = py;
        return true;
      }
  return false;
}

// One play frame: the clock moves 20 ms, the game runs, messages flow.
void Frame() {
  platform::AdvanceManualClock(20);
  g_pOctopus->Main();
  PumpReal([] { return false; }, 4);
}

void Press(bool down) { platform::GameInputMouseButton(0, down); }

TEST(OctopusBoard, HammersHitTheirHolesAndOctopusesComeUpInTheirHalf) {
  struct Row {
    int x, y, sex, hole;
  };
  const Row rows[] = {
      {100, 130, 1, 1},   // rows 1 and 2 overlap: the lower hole wins
      {100, 130, 2, 1},   // the woman's first column is 80-194
      {150, 100, 1, 17},  // between the man's columns: a miss
      {30, 8, 1, 1},      {29, 8, 1, 17},  // low bounds count
      {144, 147, 1, 1},   {145, 20, 1, 17},  // high bounds do not
      {669, 479, 1, 16},  {719, 479, 2, 16}, {720, 479, 2, 17},
      {300, 300, 1, 10},  {300, 300, 2, 10}, {450, 400, 2, 15},
  };
  for (const Row& r : rows) EXPECT_EQ(COctopus::HitHole(r.x, r.y, r.sex), r.hole) << r.x << "," << r.y << " " << r.sex;
  std::vector<int> man, woman;
  for (int pick = 1; pick <= 8; ++pick) {
    man.push_back(COctopus::HoleOfHalf(pick, 0));
    woman.push_back(COctopus::HoleOfHalf(pick, 1));
  }
  EXPECT_EQ(man, (std::vector<int>{1, 2, 5, 6, 9, 10, 13, 14}));
  EXPECT_EQ(woman, (std::vector<int>{3, 4, 7, 8, 11, 12, 15, 16}));
}

class OctopusMirror : public CoupleTest {
 protected:
  OctopusMirror() {
    manualClock_ = false;
    peers_ = true;
  }
  // The octopus messages a member has received, as (type, first value), hammer positions left out.
  static std::vector<std::pair<DWORD, int>> Octopus(const Node& n) {
    std::vector<std::pair<DWORD, int>> out;
    for (const auto& e : n.Messages()) {
      const DWORD t = static_cast<DWORD>(I32(e.data, 0));
      if (t >= DPMSG_OCT_SCORE && t < DPMSG_OCT_HAMMER_POS) out.emplace_back(t, I32(e.data, 4));
    }
    return out;
  }
};

TEST_F(OctopusMirror, AHitReachesThePartnerAndThePartnersSideIsShownHere) {
  Node woman("127.0.0.3", port_), stranger("127.0.0.4", port_);
  ASSERT_TRUE(coupletest::HostWithWomanAndStranger(woman, stranger));
  // From here the game's time is the test's; the members share the one clock.
  platform::UseManualClock(timeGetTime());

  SCREENMODE = ID_SCREENMODE_OCTOPUS;
  MakeGameInput();
  g_pOctopus->InitializeResource();
  g_pOctopus->EnterGame(woman.id);
  // Straight into play.
  g_pOctopus->current_state = g_pOctopus->current_state2 = COctopus::OCT_DELAY;
  g_pOctopus->m_dwCurrentTick = g_pOctopus->m_dwPreviousTick = timeGetTime();

  Frame();
  ASSERT_TRUE(PumpReal([&] { return !Octopus(woman).empty(); }));
  ASSERT_EQ(Octopus(woman)[0].first, static_cast<DWORD>(DPMSG_OCT_HOLE));
  const int hole = Octopus(woman)[0].second;
  ASSERT_TRUE(hole == 1 || hole == 2 || hole == 5 || hole == 6 || hole == 9 || hole == 10 || hole == 13 || hole == 14)
      << hole;
  int x = 0, y = 0;
  ASSERT_TRUE(PointOn(hole, 1, &x, &y));
  AimAt(x, y);
  Frame();
  Press(true);
  Frame();
  Press(false);
  for (int i = 0; i < 30; ++i) Frame();
  ASSERT_TRUE(PumpReal([&] { return Octopus(woman).size() >= 7; }));
  using Seen = std::vector<std::pair<DWORD, int>>;
  const Seen seen = Octopus(woman);
  const Seen first(seen.begin(), seen.begin() + 6);
  EXPECT_EQ(first, (Seen{{DPMSG_OCT_HOLE, hole},
                         {DPMSG_OCT_HAMMER, 1},
                         {DPMSG_OCT_FRAME, COctopus::FRAME_HIT},
                         {DPMSG_OCT_SCORE, 50},
                         {DPMSG_OCT_FRAME, 0},
                         {DPMSG_OCT_HOLE, 0}}));
  EXPECT_EQ(seen[6].first, static_cast<DWORD>(DPMSG_OCT_HOLE));  // the next octopus
  bool up = false;
  for (const auto& m : seen) up |= m == std::pair<DWORD, int>(DPMSG_OCT_HAMMER, 0);
  EXPECT_TRUE(up);
  EXPECT_GE(woman.CountOfType(DPMSG_OCT_HAMMER_POS), 30);
  EXPECT_EQ(stranger.CountOfType(DPMSG_OCT_HOLE) + stranger.CountOfType(DPMSG_OCT_SCORE) +
                stranger.CountOfType(DPMSG_OCT_HAMMER_POS),
            0);
  EXPECT_EQ(g_pOctopus->m_iManScore, 50);

  // The partner's octopus, hammer and score; the stranger's are not taken.
  auto send = [](Node& n, const std::vector<BYTE>& m) { ASSERT_TRUE(n.session->Send(0, m.data(), m.size(), false)); };
  platform::ClearRecordedAudio();
  send(stranger, Message(DPMSG_OCT_SCORE, {999}));
  send(stranger, Message(DPMSG_OCT_HOLE, {8}));
  send(woman, Message(DPMSG_OCT_HOLE, {7}));
  send(woman, Message(DPMSG_OCT_FRAME, {2}));
  send(woman, Message(DPMSG_OCT_SCORE, {150}));
  send(woman, Message(DPMSG_OCT_HAMMER_POS, {620, 380}));
  for (int v : {1, 1, 1, 0, 1}) send(woman, Message(DPMSG_OCT_HAMMER, {v}));
  ASSERT_TRUE(PumpReal([] { return Plays("ocps-v-2.wav") == 2; }));
  ASSERT_TRUE(PumpReal([] { return g_pOctopus->m_iPartnerHammerX == 620; }));
  PumpReal([] { return false; }, 100);
  ClearBack();
  g_pOctopus->Main();
  EXPECT_EQ(ReadNumber(kFont, 748, 49, 20, 23, 30), 150);
  EXPECT_EQ(ReadNumber(kFont, 115, 49, 20, 23, 30), 50);
  int ox = 0, oy = 0;
  COctopus::HolePosition(7, &ox, &oy);
  EXPECT_TRUE(Shows(kOctopusSheet, 160 * 2, 0, 160, 184, ox, oy));
  EXPECT_TRUE(Shows(kHammerSheet, 302, 0, 151, 162, 620, 380));  // the woman's hammer, down
  EXPECT_EQ(g_pOctopus->m_iPartnerHole, 7);
}

TEST_F(CoupleTest, TheWomansSideIsHersFromTheStart) {
  // Woman 1 plays the octopus game with man 1; his score comes before her start phase ends.
  Be(2, 1);
  PI->CoupleSelect[0] = PI->CoupleSelect[4] = 3;
  PI->dpipPlayer[0] = 100;
  DP = new CDirectPlay4();  // no session: the receivers only
  g_pSelectGame->LoadSelectedGameResource(3);
  ASSERT_EQ(SCREENMODE, ID_SCREENMODE_OCTOPUS);
  ASSERT_NE(g_pDirectInput, nullptr);
  EXPECT_EQ(g_pOctopus->m_dpidPartner, 100u);
  const std::vector<BYTE> score = Message(DPMSG_OCT_SCORE, {100});
  g_pOctopus->Main();
  DP->EvaluateGameMessage(score.data(), score.size(), 100);
  while (g_pOctopus->current_state2 != COctopus::OCT_POPUP) {
    platform::AdvanceManualClock(100);
    g_pOctopus->Main();
  }
  EXPECT_EQ(g_pOctopus->m_iManScore, 100);
  EXPECT_EQ(g_pOctopus->m_iWomanScore, 0);

  // Her hammer uses her hit boxes; a hit counts 50 on her side.
  const int hole = g_pOctopus->m_iOctopusHole[1];
  ASSERT_TRUE(hole % 4 == 3 || hole % 4 == 0) << hole;
  int x = 0, y = 0;
  ASSERT_TRUE(PointOn(hole, 2, &x, &y));
  AimAt(x, y);
  platform::AdvanceManualClock(20);
  g_pOctopus->Main();
  Press(true);
  platform::AdvanceManualClock(20);
  ClearBack();
  g_pOctopus->Main();
  Press(false);
  EXPECT_EQ(g_pOctopus->m_iWomanScore, 50);
  EXPECT_EQ(ReadNumber(kFont, 115, 49, 20, 23, 30), 100);
  EXPECT_EQ(ReadNumber(kFont, 748, 49, 20, 23, 30), 50);
}

}  // namespace
