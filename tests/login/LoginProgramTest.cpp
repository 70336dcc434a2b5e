// A real client process against the local server: from the start screen to the login screen,
// an ID typed in Hangul through the automation socket, face selection, and on to the dressing
// room with the third face.
#include <gtest/gtest.h>
#include <poll.h>

#include <cstdio>
#include <string>

#include "../program/ClientProcess.h"
#include "common/LocalGameServer.h"
#include "net/ServerPackets.h"

namespace {

TEST(LoginProgram, AHeadlessClientLogsInWithAHangulIdAndChoosesTheThirdFace) {
  tools::LocalGameServer server;
  ASSERT_TRUE(server.Start(0));
  ClientProcess client({"TELLURIVAN_SERVER_PORT=" + std::to_string(server.Port())});
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(client.WaitProbe("connected", "1", 10000));
  // A click ends the opening movie; it lands where the start screen has no button.
  ASSERT_EQ(client.Command("click 20 20"), "ok");
  // The start screen's login button, then the terms of use, then the login screen.
  ASSERT_TRUE(client.WaitProbe("screenmode", "19", 5000));
  ASSERT_EQ(client.Command("move 440 550"), "ok");
  ASSERT_EQ(client.Command("click 440 550"), "ok");
  ASSERT_TRUE(client.AcceptTerms(10000)) << client.Command("windows");
  ASSERT_TRUE(client.WaitProbe("screenmode", "21", 10000)) << client.Command("probe screenmode");

  // The ID box starts in Hangul: r k s k composes "가나".
  auto pause = [] { poll(nullptr, 0, 300); };
  pause();
  for (const char* key : {"r", "k", "s", "k"}) ASSERT_EQ(client.Command(std::string("key ") + key), "ok");
  pause();
  ASSERT_EQ(client.Command("key Tab"), "ok");
  pause();
  ASSERT_EQ(client.Command("text pw12"), "ok");
  pause();
  ASSERT_EQ(client.Command("key Return"), "ok");
  ASSERT_TRUE(client.WaitProbe("screenmode", "23", 10000)) << client.Command("probe screenmode");

  tools::LocalGameServer::Packet p;
  ASSERT_TRUE(server.TakeReceived(PKT_ID_PASSWORD::ID, &p));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p.bytes[4])), "가나");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p.bytes[17])), "pw12");
  EXPECT_EQ(server.CountReceived(PKT_ID_PASSWORD::ID), 0);

  // Face selection: two steps forward on the remote, then select; captures show the faces change.
  poll(nullptr, 0, 2000);  // the opening turn
  ASSERT_EQ(client.Command("capture " + client.Home() + "/face1.png"), "ok");
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(client.Command("click 624 506"), "ok");
    poll(nullptr, 0, 1000);  // slower than a double click, and the turn ends
  }
  ASSERT_EQ(client.Command("capture " + client.Home() + "/face3.png"), "ok");
  ASSERT_EQ(client.Command("click 690 450"), "ok");
  EXPECT_TRUE(client.WaitProbe("face", "3", 10000)) << client.Command("probe face");
  EXPECT_TRUE(client.WaitProbe("screenmode", "24", 10000)) << client.Command("probe screenmode");
  auto bytes = [](const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    std::string b;
    if (!f) return b;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) b.append(buf, n);
    std::fclose(f);
    return b;
  };
  EXPECT_NE(bytes(client.Home() + "/face1.png"), bytes(client.Home() + "/face3.png"));

  EXPECT_EQ(client.Command("quit"), "ok");
  EXPECT_EQ(client.Wait(10000), 0);
  const std::string log = client.LogText();
  EXPECT_NE(log.find("IDInput : InitializeResource - end"), std::string::npos);
  EXPECT_EQ(log.find("pw12"), std::string::npos);
  server.Stop();
}

}  // namespace
