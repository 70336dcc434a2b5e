// Joining a room's session inside the running client: the joining bar on the visible surface.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../LiveClient.h"
#include "PeerTestUtil.h"
#include "core/CMainGameMode.h"
#include "engine/CDirectDraw4.h"
#include "net/CDirectPlay4.h"

namespace {

class JoinBar : public LiveClient {
 protected:
  void SetUp() override {
    LiveClient::SetUp();
    port_ = peertest::NextPort(1);
    setenv("TELLURIVAN_PEER_PORT", std::to_string(port_).c_str(), 1);
    setenv("TELLURIVAN_BIND_ADDRESS", "127.0.0.2", 1);
    platform::ReloadSettings();
  }
  void TearDown() override {
    unsetenv("TELLURIVAN_PEER_PORT");
    unsetenv("TELLURIVAN_BIND_ADDRESS");
    platform::ReloadSettings();
    LiveClient::TearDown();
  }
  int port_ = 0;
};

// Lit pixels of one row of the visible surface from x0 on.
int Lit(int x0, int y, int count) {
  const platform::Surface& s = g_pDD->m_pPrimarySurface->surface();
  int lit = 0;
  for (int x = x0; x < x0 + count; ++x) lit += s.PixelAt(x, y) != 0;
  return lit;
}

std::vector<std::uint16_t> Row(int y) {
  const platform::Surface& s = g_pDD->m_pPrimarySurface->surface();
  std::vector<std::uint16_t> row;
  for (int x = 0; x < 800; ++x) row.push_back(s.PixelAt(x, y));
  return row;
}

TEST_F(JoinBar, TheJoiningBarFillsAt270330WhileTheSessionIsJoined) {
  static int port;
  static bool joined;
  static int frameRow, fillRow, rightOfBar;
  port = port_;
  joined = false;
  Run([](int) {
    peertest::Node host("127.0.0.3", port);
    if (!peertest::HostAs(host, APP_GUID, 8, "boss", "남자 1번")) return false;
    g_pDD->FillSurface(g_pDD->m_pPrimarySurface, 0);
    g_iMySex = 2;
    DP = new CDirectPlay4;
    joined = DP->JoinConnection("127.0.0.3", "me", ROOM_TYPE_4_4);
    frameRow = Lit(270, 330, 300);              // the bar's 255-pixel frame, from its left edge
    rightOfBar = Lit(270 + 255, 330, 20);
    // The fill: where the bar differs from its empty frame, 213 pixels at 5 of 5.
    const std::vector<std::uint16_t> joinedRow = Row(330 + 7 + 5);
    g_pMainGameMode->DrawProgressBar(g_pDD->m_pPrimarySurface, 0, 0, 270, 330);
    const std::vector<std::uint16_t> frameOnly = Row(330 + 7 + 5);
    fillRow = 0;
    for (std::size_t x = 0; x < joinedRow.size(); ++x) fillRow += joinedRow[x] != frameOnly[x];
    delete DP;
    DP = nullptr;
    return false;
  });
  EXPECT_TRUE(joined);
  EXPECT_EQ(frameRow, 255);
  EXPECT_EQ(fillRow, 213);
  EXPECT_EQ(rightOfBar, 0);
}

}  // namespace
