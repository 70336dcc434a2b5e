// Webcam pictures between two members of a session: built as the camera builds them, taken
// from the chat partner only, and drawn doubled in the partner's area.
#include <cstdlib>

#include "PeerMsgsTestUtil.h"
#include "engine/CDirectDraw4.h"
#include "engine/LoadPIC.h"

namespace {

using peermsgs::ClientTest;
using peertest::Node;
using peertest::PumpFor;
using peertest::PumpUntil;

class CameraFrameTest : public ClientTest {
 protected:
  void SetUp() override {
    setenv("TELLURIVAN_PIXEL_LAYOUT", "565", 1);
    ClientTest::SetUp();
    g_pDD = new CDirectDraw4(nullptr, 800, 600);
    ASSERT_TRUE(g_pDD->IsReady());
    Check565555();
  }
  void TearDown() override {
    ClientTest::TearDown();
    delete g_pDD;
    g_pDD = nullptr;
    unsetenv("TELLURIVAN_PIXEL_LAYOUT");
  }
  static std::vector<BYTE> FrameMessage(const WORD* frame) {
    std::vector<BYTE> m(CCamera::FRAME_MESSAGE_SIZE);
    CCamera::MakeFrameMessage(frame, m.data());
    return m;
  }
};

TEST_F(CameraFrameTest, PartnersPictureTravelsAndIsDrawnDoubled) {
  g_iMySex = 2;  // woman 1, slot 4
  DP = new CDirectPlay4();
  ASSERT_TRUE(DP->HostConnection("", "w1", ROOM_TYPE_4_4));
  Node partner("127.0.0.3", port_), other("127.0.0.4", port_);
  ASSERT_TRUE(peertest::JoinAs(partner, "127.0.0.2", APP_GUID, "m1", "남자 1번"));
  ASSERT_TRUE(peertest::JoinAs(other, "127.0.0.2", APP_GUID, "m2", "남자 2번"));
  ASSERT_TRUE(PumpUntil([&] { return PI->dpipPlayer[0] == partner.id && PI->dpipPlayer[1] == other.id; }));
  SCREENMODE = ID_SCREENMODE_BOUNDLESSCHAT;
  g_pBoundlessChat->m_dpidPartner = partner.id;

  static WORD pattern[80 * 60], foreign[80 * 60];
  for (int c = 0; c < 80; ++c)
    for (int r = 0; r < 60; ++r) {
      pattern[c * 60 + r] = static_cast<WORD>(((c * 3) << 11) | ((r + 2) << 5) | ((c + r) & 31));
      foreign[c * 60 + r] = 0x1111;
    }

  // Another player's picture is not the partner's. The guaranteed line after it arrives later.
  const std::vector<BYTE> spoof = FrameMessage(foreign);
  ASSERT_TRUE(other.session->Send(DP->dpidPlayer, spoof.data(), spoof.size(), true));
  const std::vector<BYTE> marker = peermsgs::Message(DPMSG_EMOTION, {0, 2});
  ASSERT_TRUE(other.session->Send(0, marker.data(), marker.size(), true));
  ASSERT_TRUE(PumpUntil([&] { return PI->Emotion[1] == 2; }));
  for (WORD w : g_pCC->m_wPartnerFrame) ASSERT_EQ(w, 0);

  // The partner's picture replaces the whole partner frame.
  const std::vector<BYTE> message = FrameMessage(pattern);
  ASSERT_TRUE(PumpUntil([&] {
    partner.session->Send(DP->dpidPlayer, message.data(), message.size(), false);
    PumpFor(20);
    return std::memcmp(g_pCC->m_wPartnerFrame, pattern, sizeof pattern) == 0;
  }));

  g_pCC->m_iX = 243;
  g_pCC->m_iY = 169;
  g_pCC->m_iInterval = 18;
  g_pCC->m_bPartner565 = 1;
  g_pCC->ShowPartnerCamera(1);
  const platform::Surface& screen = g_pDD->m_pPrimarySurface->surface();
  for (int c = 0; c < 80; ++c)
    for (int r = 0; r < 60; ++r)
      for (int d = 0; d < 4; ++d)
        ASSERT_EQ(screen.PixelAt(421 + 2 * c + d % 2, 169 + 2 * r + d / 2), pattern[c * 60 + r]) << c << "," << r;

  // The own picture goes to the partner alone, as the camera builds it.
  std::memcpy(g_pCC->m_wMyFrame, pattern, sizeof pattern);
  DP->SendCameraFrame(g_pCC->m_wMyFrame);
  ASSERT_TRUE(PumpUntil([&] { return !peermsgs::OfType(partner, DPMSG_CAMERA_FRAME).empty(); }));
  const platform::PeerEvent got = peermsgs::OfType(partner, DPMSG_CAMERA_FRAME).back();
  EXPECT_EQ(got.data, message);
  EXPECT_EQ(got.to, partner.id);
  PumpFor(100);
  EXPECT_TRUE(peermsgs::OfType(other, DPMSG_CAMERA_FRAME).empty());
}

}  // namespace
