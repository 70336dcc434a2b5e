// A real client process against the local server: login, face selection, then the dressing room,
// where the avatar puts on a suit and shoes and the member goes on to the profile card; then the
// lobby (which frees the front end's pictures) and through its wardrobe back to the room and card.
#include <gtest/gtest.h>
#include <poll.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "../program/ClientProcess.h"
#include "../program/RoomDriver.h"
#include "../program/ScreenPixels.h"
#include "common/LocalGameServer.h"
#include "net/ServerPackets.h"

namespace {

struct Box {
  int left, top, right, bottom;
};

// Pixels that differ between two captures outside the boxes (the rotating advert, the cursor);
// -1 when either cannot be read.
int DifferingPixels(const std::string& a, const std::string& b, std::initializer_list<Box> skip) {
  int wa = 0, ha = 0, wb = 0, hb = 0;
  const std::vector<std::uint8_t> pa = roomdriver::ReadPng(a, &wa, &ha), pb = roomdriver::ReadPng(b, &wb, &hb);
  if (pa.empty() || wa != wb || ha != hb || pa.size() != pb.size()) return -1;
  int differing = 0;
  for (int y = 0; y < ha; ++y)
    for (int x = 0; x < wa; ++x) {
      bool skipped = false;
      for (const Box& k : skip) skipped = skipped || (x >= k.left && x < k.right && y >= k.top && y < k.bottom);
      const std::size_t at = (static_cast<std::size_t>(y) * wa + x) * 3;
      if (!skipped && std::memcmp(&pa[at], &pb[at], 3) != 0) ++differing;
    }
  return differing;
}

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

  // The lobby frees the room's and the card's pictures; its wardrobe loads them again, and the
  // room and the card show the same outfit with the same pixels as before.
  poll(nullptr, 0, 1500);
  ASSERT_EQ(client.Command("capture " + client.Home() + "/card.png"), "ok");
  ASSERT_EQ(client.Command("move 485 520"), "ok");
  ASSERT_EQ(client.Command("click 485 520"), "ok");
  ASSERT_TRUE(client.WaitProbe("screenmode", "25", 10000)) << client.Command("probe screenmode");
  auto shown = [](const roomdriver::Control&) { return true; };
  ASSERT_TRUE(roomdriver::WaitControl(client, roomdriver::kChannelCancel, shown, 10000));
  ASSERT_TRUE(roomdriver::CloseChannelDialog(client));
  ASSERT_EQ(client.Command("click-control " + std::to_string(roomdriver::kWardrobe)), "ok");
  ASSERT_TRUE(client.WaitProbe("screenmode", "24", 10000)) << client.Command("probe screenmode");
  poll(nullptr, 0, 2000);  // the door opens
  ASSERT_EQ(client.Command("move 500 420"), "ok");
  poll(nullptr, 0, 300);
  ASSERT_EQ(client.Command("capture " + client.Home() + "/again.png"), "ok");
  ASSERT_EQ(client.Command("move 740 570"), "ok");
  ASSERT_EQ(client.Command("click 740 570"), "ok");
  EXPECT_TRUE(client.WaitProbe("screenmode", "43", 10000)) << client.Command("probe screenmode");
  poll(nullptr, 0, 1500);
  ASSERT_EQ(client.Command("capture " + client.Home() + "/card2.png"), "ok");
  const Box advert{0, 0, 257, 102};
  EXPECT_EQ(DifferingPixels(client.Home() + "/again.png", client.Home() + "/dressed.png", {advert, {460, 400, 560, 560}}), 0);
  EXPECT_EQ(DifferingPixels(client.Home() + "/card2.png", client.Home() + "/card.png", {advert, {720, 550, 800, 600}}), 0);

  EXPECT_EQ(client.Command("quit"), "ok");
  EXPECT_EQ(client.Wait(10000), 0);
  const std::string log = client.LogText();
  EXPECT_NE(log.find("내가 지금 입고 있는 옷은 정장 1이고 신발 2이다, 상의 0 하의 0"), std::string::npos);
  server.Stop();
}

}  // namespace
