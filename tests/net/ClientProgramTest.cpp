#include <gtest/gtest.h>
#include <poll.h>

#include <string>

#include "../program/ClientProcess.h"
#include "common/LocalGameServer.h"
#include "net/ServerPackets.h"

namespace {

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 10) {
    if (done()) return true;
    poll(nullptr, 0, 10);
  }
  return done();
}

// A headless client against the local server: it connects at start-up, answers every keep-alive
// and lives through the server going away, telling the user.
TEST(ClientAgainstLocalServer, ConnectsEchoesKeepAliveAndSurvivesTheServerClosing) {
  tools::LocalGameServer server;
  ASSERT_TRUE(server.Start(0));
  ClientProcess client({"TELLURIVAN_SERVER_PORT=" + std::to_string(server.Port())});
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(client.WaitProbe("connected", "1", 10000));
  EXPECT_EQ(server.OpenClientCount(), 1);

  for (int i = 1; i <= 5; ++i) {
    server.SendAliveCheck("#0");
    EXPECT_TRUE(WaitFor([&] { return server.CountReceived(PKT_ALIVE_CHECK::ID) == i; }, 5000)) << i;
  }
  EXPECT_EQ(server.CountReceived(PKT_ALIVE_CHECK::ID), 5);

  server.CloseClient("#0");
  ASSERT_TRUE(client.WaitProbe("connected", "0", 10000));
  // The notice box over the game, and the client still answers.
  std::string windows;
  EXPECT_TRUE(WaitFor(
      [&] {
        windows = client.Command("windows");
        // The automation socket answers in UTF-8.
        return windows.find(reinterpret_cast<const char*>(u8"class=#32770 title=공지")) != std::string::npos;
      },
      5000))
      << windows;
  EXPECT_EQ(client.Command("probe screenmode"), "18");
  EXPECT_EQ(client.Command("quit"), "ok");
  EXPECT_EQ(client.Wait(10000), 0);
  const std::string log = client.LogText();
  EXPECT_NE(log.find("윈속 WSAStartup초기화 성공"), std::string::npos);
}

}  // namespace
