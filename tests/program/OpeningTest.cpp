#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ClientProcess.h"
#include "common/LocalGameServer.h"
#include "platform/Clock.h"

namespace {

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The movie plays, a click leads to the start screen, and the login button leads through the
// terms of use to the login screen once the server connection is up.
TEST(Opening, MovieThenStartScreenThenLogin) {
  tools::LocalGameServer server;
  ASSERT_TRUE(server.Start(0));
  ClientProcess client({"TELLURIVAN_SERVER_PORT=" + std::to_string(server.Port())});
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(client.WaitProbe("screenmode", "18", 10000));
  Sleep(700);
  ASSERT_EQ(client.Command("capture " + client.Home() + "/a.png"), "ok");
  Sleep(700);
  ASSERT_EQ(client.Command("capture " + client.Home() + "/b.png"), "ok");
  EXPECT_NE(FileBytes(client.Home() + "/a.png"), FileBytes(client.Home() + "/b.png"));

  ASSERT_EQ(client.Command("click 20 300"), "ok");  // outside every button
  ASSERT_TRUE(client.WaitProbe("screenmode", "19", 10000));
  Sleep(300);
  // The start screen's background picture, away from buttons, logo and text.
  EXPECT_EQ(client.Command("pixel 700 200"), "41 68 139");  // RGB(40, 70, 140) in 565

  ASSERT_TRUE(client.WaitProbe("connected", "1", 10000));
  ASSERT_EQ(client.Command("click 450 550"), "ok");  // login
  EXPECT_TRUE(client.AcceptTerms(10000)) << client.Command("windows");
  EXPECT_TRUE(client.WaitProbe("screenmode", "21", 15000)) << client.Command("windows");
  EXPECT_EQ(client.Command("quit"), "ok");
  EXPECT_EQ(client.Wait(10000), 0);
}

}  // namespace
