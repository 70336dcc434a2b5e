/*
 * Runs the real client against a local server and checks a notice by its pixels. The server has to
 * listen before the client is built, because its port is passed in there, and the connection has
 * to be open before the notice is sent. Captures then repeat until red shows up, since the notice
 * arrives in its own time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../program/ClientProcess.h"
#include "../program/ScreenPixels.h"
#include "common/LocalGameServer.h"
#include "platform/Clock.h"

namespace {

using roomdriver::ReadPng;

// A server notice reaches the frame's notice line, drawn in red GDI text near the bottom left.
TEST(ClientText, AServerNoticeIsDrawnOnTheScreen) {
  tools::LocalGameServer server;
  ASSERT_TRUE(server.Start(0));
  ClientProcess client({"TELLURIVAN_SERVER_PORT=" + std::to_string(server.Port())});
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(client.WaitProbe("screenmode", "18", 10000));
  for (int i = 0; i < 200 && server.OpenClientCount() == 0; ++i) Sleep(50);
  ASSERT_EQ(server.OpenClientCount(), 1);
  ASSERT_TRUE(server.SendNotice("*", "점검 안내: 100% 보상 %s"));
  const std::string shot = client.Home() + "/notice.png";
  int reds = 0, outside = 0;
  for (int attempt = 0; attempt < 40 && reds == 0; ++attempt) {
    Sleep(100);
    ASSERT_EQ(client.Command("capture " + shot), "ok");
    int w = 0, h = 0;
    const std::vector<std::uint8_t> rgb = ReadPng(shot, &w, &h);
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
    reds = outside = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
        // Pure bright red counts towards reds only from x 30 on and in rows 550 to 561; red
        // anywhere else counts as outside and fails the test.
        if (p[0] >= 0xF0 && p[1] == 0 && p[2] == 0) (x >= 30 && y >= 550 && y < 562 ? reds : outside)++;
      }
  }
  EXPECT_GT(reds, 100);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(client.Command("quit"), "ok");
  EXPECT_EQ(client.Wait(10000), 0);
  server.Stop();
}

}  // namespace
