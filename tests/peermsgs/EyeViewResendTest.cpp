// The eye view sends my gaze and emotion again now and then, so that one lost unguaranteed
// message does not leave another player's view wrong for the rest of the meeting.
#include "PeerMsgsTestUtil.h"

namespace {

using peermsgs::ClientTest;
using peermsgs::I32;
using peermsgs::OfType;
using peertest::Node;
using peertest::PumpUntil;

TEST_F(ClientTest, TheShownEyeViewResendsMyGazeAndEmotion) {
  DP = new CDirectPlay4();
  ASSERT_TRUE(DP->HostConnection("", "host", ROOM_TYPE_4_4));
  Node a("127.0.0.3", port_);
  ASSERT_TRUE(peertest::JoinAs(a, "127.0.0.2", APP_GUID, "w1", "여자 1번"));
  ASSERT_TRUE(PumpUntil([&] { return PI->dpipPlayer[4] == a.id; }));
  // My own values, as if their first messages had been lost.
  PI->View[0] = 2;
  PI->Emotion[0] = 1;
  g_pEyeView->SetMode(1);
  SCREENMODE = ID_SCREENMODE_JOINERINTRODISPLAY;
  const bool resent = PumpUntil(
      [&] {
        g_pEyeView->Main();
        return !OfType(a, DPMSG_VIEW).empty() && !OfType(a, DPMSG_EMOTION).empty();
      },
      8000);
  ASSERT_TRUE(resent);
  EXPECT_EQ(I32(OfType(a, DPMSG_VIEW).back().data, 8), 2);
  EXPECT_EQ(I32(OfType(a, DPMSG_EMOTION).back().data, 8), 1);
}

}  // namespace
