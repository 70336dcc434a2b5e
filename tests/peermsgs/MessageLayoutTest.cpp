// What each sender puts on the wire: type, size, destination and every field's offset.
#include <functional>
#include <memory>

#include "PeerMsgsTestUtil.h"

namespace {

using peermsgs::ClientTest;
using peermsgs::I32;
using peertest::Node;
using peertest::PumpFor;
using peertest::PumpUntil;

// Adds nothing to ClientTest; it gives these tests their own suite name. In both tests the client
// hosts a room over loopback and raw nodes record what arrives, so the bytes checked have gone
// through a real session.
class MessageLayoutTest : public ClientTest {};

// One 32-bit value expected in a message. The offset counts from the first byte of the message,
// type included, so the first value after the type is at 4.
struct Field {
  std::size_t offset;
  std::int32_t value;
};

// One sender call and the message it must produce. The table gives the types as numbers rather
// than through the DPMSG_ names, so a changed constant shows as a message that does not arrive.
// Offsets not listed in fields go unchecked.
struct Row {
  const char* name;
  std::function<void()> send;
  DWORD type;
  std::size_t size;
  bool toPartner;  // to the one partner (node A) rather than to all
  std::vector<Field> fields;
  // Offset 0 is free to mean this because the type takes up the first four bytes.
  std::size_t textAt = 0;  // 0: no text
  // The full width of the text field. Bytes from the end of the text up to this width must be
  // zero, so stale buffer contents would show.
  std::size_t textWidth = 0;
  const char* text = "";
};

TEST_F(MessageLayoutTest, EverySenderWritesItsRecordByteExact) {
  DP = new CDirectPlay4();
  ASSERT_TRUE(DP->HostConnection("", "host", ROOM_TYPE_4_4));
  Node a("127.0.0.3", port_), b("127.0.0.4", port_);
  ASSERT_TRUE(peertest::JoinAs(a, "127.0.0.2", APP_GUID, "w1", "여자 1번"));
  ASSERT_TRUE(peertest::JoinAs(b, "127.0.0.2", APP_GUID, "m2", "남자 2번"));
  // Slot 4 is woman 1 and slot 1 is man 2. Both ids must be known first, since a.id becomes the
  // partner below and the eye chat and whisper rows are meant for woman 1.
  ASSERT_TRUE(PumpUntil([&] { return PI->dpipPlayer[4] == a.id && PI->dpipPlayer[1] == b.id; }));
  SCREENMODE = ID_SCREENMODE_COUPLEGAMESELECT;
  g_pAdamEve->m_dpidPartner = g_pEatFood->m_dpidPartner = g_pOctopus->m_dpidPartner = a.id;
  g_pSubwayGame->m_dpidPartner = g_pBoundlessChat->m_dpidPartner = g_pSpeedQuiz->m_dpidPartner = a.id;

  // Static, so that the captureless lambdas in the table can name these arrays.
  static int marks[8] = {1, 2, 3, 4, 4, 3, 2, 1};
  static int answers[5] = {1, 2, 2, 1, 2};
  static int history[1000];
  // Sample k lies at offset 4 + 4 * k: offset 16 is sample 3, and offset 4000 is the last one,
  // 999, with 999 % 4 = 3.
  for (int i = 0; i < 1000; ++i) history[i] = i % 4;
  static WORD frame[80 * 60];
  // The pixels all differ, so a shift by one shows. Offset 4 holds 0x8000 and 0x8001, read
  // little-endian as 0x80018000; the last pair, pixels 4798 and 4799, is 0x92BE and 0x92BF, read
  // as 0x92BF92BE.
  for (int i = 0; i < 80 * 60; ++i) frame[i] = static_cast<WORD>(0x8000 + i);
  // Wraps a send so that it runs with the host flag cleared. The flag is set again straight after,
  // because the rows that follow run as the host.
  auto asClient = [](auto f) {
    return [f] {
      DP->m_bHost = 0;
      f();
      DP->m_bHost = 1;
    };
  };

  // The eye chat row first turns my gaze to index 0, woman 1, who is node A; the whisper names her
  // by seat 1. The timer row starts from 77.9 and expects 77, as the fraction is cut off and not
  // rounded.
  const Row rows[] = {
      {"emotion", [] { DP->SendEmotion(2); }, 0x400, 12, false, {{4, 0}, {8, 2}}},
      {"view", [] { DP->SendView(3); }, 0x410, 12, false, {{4, 0}, {8, 3}}},
      {"eye chat", [] { PI->View[0] = 0; DP->SendEyeViewChat("눈인사"); }, 0x420, 64, true, {{4, 1}, {8, 1}}, 12, 52,
       "눈인사"},
      {"intro result", [] { DP->SendIntroResult(marks); }, 0x510, 36, false,
       {{4, 1}, {8, 2}, {12, 3}, {16, 4}, {20, 4}, {24, 3}, {28, 2}, {32, 1}}},
      {"chat to all", [] { DP->SendChat(1, 1, 0, "모두"); }, 0x520, 716, false, {{4, 1}, {8, 1}, {12, 0}}, 16, 700,
       "모두"},
      {"whisper", [] { DP->SendChat(1, 1, 1, "귓속말"); }, 0x520, 716, true, {{4, 1}, {8, 1}, {12, 1}}, 16, 700,
       "귓속말"},
      {"couple select", asClient([] { DP->SendCoupleSelect(3); }), 0x530, 12, false, {{4, 0}, {8, 3}}},
      {"couple select result", [] { DP->SendCoupleSelectResult(5, -1); }, 0x533, 12, false, {{4, 5}, {8, -1}}},
      {"couple select random", asClient([] { DP->SendCoupleSelectRandom(); }), 0x536, 12, false, {{4, 0}, {8, 0}}},
      {"couple game result", [] { DP->SendCoupleGameResult(30, 70); }, 0x538, 16, false, {{4, 0}, {8, 30}, {12, 70}}},
      {"mental answer", [] { DP->SendMentalAnswer(answers); }, 0x540, 24, false,
       {{4, 1}, {8, 2}, {12, 2}, {16, 1}, {20, 2}}},
      {"last words", [] { DP->SendLastMent("안녕히"); }, 0x550, 716, false, {{4, 0}, {8, 0}, {12, 0}}, 16, 700,
       "안녕히"},
      {"last select", [] { DP->SendLastSelect(5); }, 0x560, 12, false, {{4, 0}, {8, 5}}},
      {"view history", [] { DP->SendViewHistory(history); }, 0x570, 4004, false, {{4, 0}, {8, 1}, {16, 3}, {4000, 3}}},
      {"quiz hint", [] { DP->SendSQHint("힌트", true); }, 0x1010, 104, true, {}, 4, 100, "힌트"},
      {"quiz answer", [] { DP->SendSQAnswer("정답"); }, 0x1020, 104, true, {}, 4, 100, "정답"},
      {"quiz state", [] { DP->SendSQState(1); }, 0x1030, 8, true, {{4, 1}}},
      {"quiz score", [] { DP->SendSQScore(1, 2, 3, 4); }, 0x1040, 20, false, {{4, 1}, {8, 2}, {12, 3}, {16, 4}}},
      {"quiz question", [] { DP->SendSQQuestion(17, 3); }, 0x1050, 12, true, {{4, 17}, {8, 3}}},
      {"drop number", [] { DP->SendDropNumber(3); }, 0x1610, 12, false, {{4, 0}, {8, 3}}},
      {"cd score", [] { DP->SendAEScore(7); }, 0x1110, 8, true, {{4, 7}}},
      {"cd direction", [] { DP->SendAEDirection(2); }, 0x1120, 8, true, {{4, 2}}},
      {"cd item", [] { DP->SendAEItem(2, 0, 300, 0); }, 0x1130, 20, true, {{4, 2}, {8, 0}, {12, 300}, {16, 0}}},
      {"cd position", [] { DP->SendAEPosition(123); }, 0x1140, 8, true, {{4, 123}}},
      {"cd state", [] { DP->SendAEState(7); }, 0x1150, 8, true, {{4, 7}}},
      {"cd position timer", [] { g_pAdamEve->m_dAdamX = 77.9; CDirectPlay4::AEPositionTimerProc(nullptr, 0, 1, 0); },
       0x1140, 8, true, {{4, 77}}},
      {"ramen state", [] { DP->SendEatState(1, 3); }, 0x1210, 12, true, {{4, 1}, {8, 3}}},
      {"ramen score", [] { DP->SendEatScore(9); }, 0x1220, 8, true, {{4, 9}}},
      {"octopus score", [] { DP->SendOctScore(5); }, 0x1310, 8, true, {{4, 5}}},
      {"octopus hole", [] { DP->SendOctHole(16); }, 0x1320, 8, true, {{4, 16}}},
      {"octopus frame", [] { DP->SendOctFrame(4); }, 0x1330, 8, true, {{4, 4}}},
      {"octopus hammer", [] { DP->SendOctHammer(1); }, 0x1340, 8, true, {{4, 1}}},
      {"octopus hammer pos", [] { DP->SendOctHammerPos(100, 200); }, 0x1350, 12, true, {{4, 100}, {8, 200}}},
      {"subway", [] { DP->SWSendDynamicStateSync(1, 2, 3, 4, 5, 6, 7, 1); }, 0x1450, 36, true,
       {{4, 1}, {8, 2}, {12, 3}, {16, 4}, {20, 5}, {24, 6}, {28, 7}, {32, 1}}},
      {"video chat line", [] { DP->SendBlChat(2, "반가워요"); }, 0x1510, 708, true, {{4, 2}}, 8, 700, "반가워요"},
      {"camera frame", [] { DP->SendCameraFrame(frame); }, 0x1520, 9604, true,
       {{4, static_cast<std::int32_t>(0x80018000)}, {9600, static_cast<std::int32_t>(0x92BF92BE)}}},
      {"expression", [] { DP->SendBlExpression(2); }, 0x1530, 8, true, {{4, 2}}},
      {"camera yes", [] { DP->SendCameraYes(1, 0); }, 0x1540, 12, true, {{4, 1}, {8, 0}}},
      {"camera on/off", [] { DP->SendCameraOnOff(1, 1); }, 0x1550, 12, true, {{4, 1}, {8, 1}}},
  };

  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Chat and cd position each have two rows, so the wait below is for one more message of the
    // type, not for a first one.
    const std::size_t before = peermsgs::OfType(a, r.type).size();
    r.send();
    ASSERT_TRUE(PumpUntil([&] { return peermsgs::OfType(a, r.type).size() > before; }, 3000));
    // Taken as a copy, because the vector OfType returns is gone at the end of this statement.
    const platform::PeerEvent e = peermsgs::OfType(a, r.type).back();
    EXPECT_EQ(e.data.size(), r.size);
    // The size table must agree with what is sent, since Message() builds its buffers from it.
    EXPECT_EQ(PeerMessageSize(r.type), r.size);
    EXPECT_EQ(e.from, DP->dpidPlayer);
    // Destination 0 stands for the whole room.
    EXPECT_EQ(e.to, r.toPartner ? a.id : 0u);
    for (const Field& f : r.fields) EXPECT_EQ(I32(e.data, f.offset), f.value) << "offset " << f.offset;
    if (r.textAt) {
      const std::size_t n = std::strlen(r.text);
      // An assertion, so that a message that is too short ends the test before the reads below run
      // past its data.
      ASSERT_LE(r.textAt + r.textWidth, e.data.size());
      EXPECT_EQ(std::memcmp(e.data.data() + r.textAt, r.text, n), 0);
      for (std::size_t i = r.textAt + n; i < r.textAt + r.textWidth; ++i) ASSERT_EQ(e.data[i], 0) << "byte " << i;
    }
  }
  // What went to the partner alone never reached the other player.
  PumpFor(200);
  for (const Row& r : rows) {
    // Chat is left out because the table sends it twice, once to all and once to A; B's count is
    // checked on its own below.
    if (r.toPartner && r.type != DPMSG_CHAT) {
      EXPECT_TRUE(peermsgs::OfType(b, r.type).empty()) << r.name;
    }
  }
  EXPECT_EQ(peermsgs::OfType(b, DPMSG_CHAT).size(), 1u);
  // The senders keep their own values, as nobody sends them back.
  EXPECT_EQ(PI->Emotion[0], 2);
  EXPECT_EQ(PI->CoupleSelect[5], -1);
  EXPECT_EQ(PI->CoupleGameScore[0], 30);
  EXPECT_EQ(PI->CoupleGameTotal[0], 70);
  EXPECT_EQ(PI->MentalAnswer[0][1], 2);
  EXPECT_STREQ(PI->LastMentText[0], "안녕히");
  EXPECT_EQ(PI->FinalSelect[0], 5);
  EXPECT_STREQ(PI->BlChatText[16], "반가워요");
  EXPECT_EQ(PI->BlChatKind[16], 2);
}

// A partner not yet known (0) would make a partner's message reach every player: nothing is sent.
TEST_F(MessageLayoutTest, NoPartnerNoMessage) {
  // No m_dpidPartner is set in this test, so the three partner messages sent below have nobody to
  // go to.
  DP = new CDirectPlay4();
  ASSERT_TRUE(DP->HostConnection("", "host", ROOM_TYPE_4_4));
  Node a("127.0.0.3", port_);
  ASSERT_TRUE(peertest::JoinAs(a, "127.0.0.2", APP_GUID, "w1", "여자 1번"));
  ASSERT_TRUE(PumpUntil([&] { return PI->dpipPlayer[4] == a.id; }));
  DP->SendAEScore(1);
  DP->SendOctHole(1);
  DP->SendBlChat(1, "x");
  // This one goes to the whole room and is sent last. Its arrival proves that the path to A works,
  // so the absence of the others means something.
  DP->SendEmotion(1);
  ASSERT_TRUE(PumpUntil([&] { return !peermsgs::OfType(a, DPMSG_EMOTION).empty(); }));
  // Leaves time for a message that was overtaken by the emotion to turn up.
  PumpFor(100);
  EXPECT_TRUE(peermsgs::OfType(a, DPMSG_AE_SCORE).empty());
  EXPECT_TRUE(peermsgs::OfType(a, DPMSG_OCT_HOLE).empty());
  EXPECT_TRUE(peermsgs::OfType(a, DPMSG_BL_CHAT).empty());
}

}  // namespace
