// A real client process against the local server: login, face selection, then the dressing room,
// where the avatar puts on a suit and shoes and the member goes on to the profile card.
#include <gtest/gtest.h>
#include <poll.h>

#include <cstdio>
#include <string>

#include "../program/ClientProcess.h"
#include "common/LocalGameServer.h"
#include "net/ServerPackets.h"

namespace {

TEST(DressingProgram, AHeadlessClientDressesInASuitAndShoesAndGoesOnToTheCard) {
  tools::LocalGameServer server;
  ASSERT_TRUE(server.Start(0));
  ClientProcess client({"TELLURIVAN_SERVER_PORT=" + std::to_string(server.Port())});
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(client.LogInFromTheStart()) << client.Command("probe screenmode");

  poll(nullptr, 0, 2000);  // the opening turn
  ASSERT_EQ(client.Command("click 690 450"), "ok");
  ASSERT_TRUE(client.WaitProbe("screenmode", "24", 10000)) << client.Command("probe screenmode");
  poll(nullptr, 0, 2000);  // the door opens
  ASSERT_EQ(client.Command("capture " + client.Home() + "/undressed.png"), "ok");
  // Suits compartment, select; shoes compartment, next, select; finish. Slower than double clicks.
  for (const char* at : {"600 100", "550 470", "600 470", "600 300", "500 420"}) {
    ASSERT_EQ(client.Command(std::string("move ") + at), "ok");
    ASSERT_EQ(client.Command(std::string("click ") + at), "ok");
    poll(nullptr, 0, 700);
  }
  ASSERT_EQ(client.Command("capture " + client.Home() + "/dressed.png"), "ok");
  ASSERT_EQ(client.Command("move 740 570"), "ok");
  ASSERT_EQ(client.Command("click 740 570"), "ok");
  EXPECT_TRUE(client.WaitProbe("screenmode", "43", 10000)) << client.Command("probe screenmode");
  // Top, bottom, suit, shoes.
  EXPECT_EQ(client.Command("probe outfit"), "0 0 1 2");
  auto bytes = [](const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    std::string b;
    if (!f) return b;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) b.append(buf, n);
    std::fclose(f);
    return b;
  };
  EXPECT_NE(bytes(client.Home() + "/undressed.png"), bytes(client.Home() + "/dressed.png"));

  EXPECT_EQ(client.Command("quit"), "ok");
  EXPECT_EQ(client.Wait(10000), 0);
  const std::string log = client.LogText();
  EXPECT_NE(log.find("내가 지금 입고 있는 옷은 정장 1이고 신발 2이다, 상의 0 하의 0"), std::string::npos);
  server.Stop();
}

}  // namespace
