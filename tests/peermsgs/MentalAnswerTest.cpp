// The psychological test's answers over a loopback room: the client under test (man 1, hosting)
// and seven raw members. The answers land in their senders' rows, and the pairs are those of
// the whole room once the barrier has passed.
#include <memory>

#include "PeerMsgsTestUtil.h"
#include "meeting/MentalTest.h"

namespace {

using peermsgs::ClientTest;
using peermsgs::I32;
using peermsgs::Message;
using peertest::Node;
using peertest::PumpFor;
using peertest::PumpUntil;

// Rows as sent; woman 4's has two values no answer has.
const std::int32_t kSent[8][5] = {{1, 2, 1, 2, 1}, {2, 2, 1, 1, 2}, {1, 1, 2, 2, 1}, {2, 1, 2, 1, 2},
                                  {1, 1, 1, 2, 2}, {2, 1, 2, 1, 1}, {1, 2, 2, 2, 1}, {2, 2, 1, 9, -1}};

class MentalAnswerTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    g_pMentalTest = new MentalTest();
  }
  void TearDown() override {
    delete g_pMentalTest;
    g_pMentalTest = nullptr;
    ClientTest::TearDown();
  }
  // The member in slot `s` tells its answers, then that it has reached the test's stage.
  static void Arrive(Node& n, int s) {
    std::vector<BYTE> answers = Message(DPMSG_MENTAL_ANSWER, {kSent[s][0], kSent[s][1], kSent[s][2], kSent[s][3], kSent[s][4]});
    std::vector<BYTE> sync = Message(DPMSG_GAME_SYNC, {s, 6});
    ASSERT_TRUE(n.session->Send(0, answers.data(), answers.size(), true));
    ASSERT_TRUE(n.session->Send(0, sync.data(), sync.size(), true));
  }
  // Frames of the test, a click waiting on the last door, for `ms`.
  static void Frames(DWORD ms) {
    PumpUntil(
        [] {
          g_iClickX = 400;
          g_iClickY = 450;
          g_pMentalTest->Main();
          return g_pMentalTest->m_GameMode != 2;
        },
        ms);
  }
};

TEST_F(MentalAnswerTest, EachMembersAnswersLandInItsRowAndThePairsFollowTheWholeRoom) {
  DP = new CDirectPlay4();
  ASSERT_TRUE(DP->HostConnection("", "m1", ROOM_TYPE_4_4));
  const char* names[7] = {"남자 2번", "남자 3번", "남자 4번", "여자 1번", "여자 2번", "여자 3번", "여자 4번"};
  std::vector<std::unique_ptr<Node>> nodes;
  for (int i = 0; i < 7; ++i) {
    nodes.push_back(std::make_unique<Node>(("127.0.0." + std::to_string(i + 3)).c_str(), port_));
    ASSERT_TRUE(peertest::JoinAs(*nodes[i], "127.0.0.2", APP_GUID, "p", names[i]));
  }
  ASSERT_TRUE(PumpUntil([&] {
    for (int s = 1; s < 8; ++s)
      if (PI->dpipPlayer[s] != nodes[s - 1]->id) return false;
    return true;
  }));
  SCREENMODE = ID_SCREENMODE_MENTAL_TEST;
  for (int s = 0; s < 8; ++s) PI->GameSync[s] = 4;

  // My fifth answer given: the answers go to everybody, once.
  MentalTest& t = *g_pMentalTest;
  t.m_bResourceLoaded = true;
  for (int q = 0; q < 5; ++q) t.m_iMyAnswer[q] = kSent[0][q];
  t.m_Question = 5;
  t.Main();
  ASSERT_EQ(t.m_GameMode, 2);
  ASSERT_TRUE(PumpUntil([&] {
    for (const auto& n : nodes)
      if (n->CountOfType(DPMSG_MENTAL_ANSWER) == 0) return false;
    return true;
  }));
  for (const auto& n : nodes) {
    const auto got = peermsgs::OfType(*n, DPMSG_MENTAL_ANSWER);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].data.size(), 24u);
    for (int q = 0; q < 5; ++q) EXPECT_EQ(I32(got[0].data, 4 + 4 * q), kSent[0][q]);
  }

  // Six arrive; the last door stays shut until the seventh has come too.
  for (int s = 1; s < 7; ++s) Arrive(*nodes[s - 1], s);
  Frames(1500);
  EXPECT_EQ(t.m_GameMode, 2);
  Arrive(*nodes[6], 7);
  Frames(5000);
  ASSERT_EQ(t.m_GameMode, 3);

  for (int s = 1; s < 7; ++s)
    EXPECT_EQ(std::vector<int>(PI->MentalAnswer[s], PI->MentalAnswer[s] + 5), std::vector<int>(kSent[s], kSent[s] + 5))
        << "slot " << s;
  EXPECT_EQ(std::vector<int>(PI->MentalAnswer[7], PI->MentalAnswer[7] + 5), (std::vector<int>{2, 2, 1, 0, 0}));
  EXPECT_EQ(std::vector<int>(PI->MentalCouple, PI->MentalCouple + 8), (std::vector<int>{2, 0, 3, 1, 1, 3, 0, 2}));
  EXPECT_EQ(std::vector<int>(t.m_iShownValue, t.m_iShownValue + 4), (std::vector<int>{54, 64, 100, 44}));
}

}  // namespace
