// A real client process against the local server: from the lobby into the shopping mall, a
// purchase, its sale, the purchase again, one beyond the money, back to the lobby, and the
// dressing room offering what was bought.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../program/ClientProcess.h"
#include "../program/RoomDriver.h"
#include "MallTestSupport.h"
#include "common/LocalGameServer.h"

namespace {

using roomdriver::Pause;
using roomdriver::Utf8;

void Click(ClientProcess& c, int x, int y) {
  const std::string at = std::to_string(x) + " " + std::to_string(y);
  c.Command("move " + at);
  c.Command("click " + at);
  Pause(300);
}

constexpr int kMallButton = 1008;
constexpr int kBuyX = 340, kSellX = 420, kExitX = 560, kButtonY = 560, kYesX = 520, kYesY = 380;
// The first line of the owned items, and category lines (14 pixels each): shirts 0, shoes 5.
constexpr int kOwnedX = 60, kOwnedY = 173, kCategoryX = 60, kCategoryY = 362;

// Waits for the item `shown` ("LIST INDEX" of the shop probe) while browsing, presses buy or
// sell and, once the panel holds the server's price, YES.
::testing::AssertionResult Trade(ClientProcess& c, int buttonX, const std::string& shown, const std::string& panel) {
  if (!c.WaitProbe("shop", "2 " + shown + " 0", 15000))
    return ::testing::AssertionFailure() << "shown: " << c.Command("probe shop");
  Click(c, buttonX, kButtonY);
  if (!c.WaitProbe("shop", "3 " + shown + " " + panel, 15000))
    return ::testing::AssertionFailure() << "panel: " << c.Command("probe shop");
  Click(c, kYesX, kYesY);
  return ::testing::AssertionSuccess();
}

TEST(MallProgram, AMemberBuysSellsIsRefusedBeyondHisMoneyAndTheDressingRoomOffersWhatHeBought) {
  tools::LocalGameServer server;
  ASSERT_TRUE(server.Start(0));
  ASSERT_EQ(server.RunCommand("user buyer 1 pw12"), "ok");
  ASSERT_EQ(server.RunCommand("money buyer 10000"), "ok");
  ASSERT_EQ(server.RunCommand("catalogue " TELLURIVAN_DATA_DIR "/TextFile/listbox_item2.skr").rfind("ok ", 0), 0u);
  ClientProcess client({"TELLURIVAN_SERVER_PORT=" + std::to_string(server.Port())});
  ASSERT_EQ(roomdriver::EnterLobby(client, "buyer"), "");
  EXPECT_EQ(client.Command("probe money"), "10000");

  ASSERT_EQ(client.Command("click-control " + std::to_string(kMallButton)), "ok");
  ASSERT_TRUE(client.WaitProbe("screenmode", "90", 10000)) << client.Command("probe screenmode");
  // The lists exist from the mall's first frame on; nothing owned is shown yet.
  ASSERT_TRUE(client.WaitProbe("shop", "2 1 -1 0", 15000)) << client.Command("probe shop");
  // The black shoes (catalogue index 10, 6,000): bought at their price.
  Click(client, kCategoryX, kCategoryY + 14 * 5);
  ASSERT_TRUE(Trade(client, kBuyX, "4 10", "6000"));
  EXPECT_TRUE(client.WaitProbe("money", "4000", 15000)) << client.Command("probe money");
  EXPECT_TRUE(client.WaitProbe("items", "1 MshoSHOE0001", 15000)) << client.Command("probe items");
  // Sold back from the owned list at half the price.
  Click(client, kOwnedX, kOwnedY);
  ASSERT_TRUE(Trade(client, kSellX, "1 10", "3000"));
  EXPECT_TRUE(client.WaitProbe("money", "7000", 15000)) << client.Command("probe money");
  EXPECT_TRUE(client.WaitProbe("items", "0", 15000)) << client.Command("probe items");
  // Bought again, which leaves 1,000.
  Click(client, kCategoryX, kCategoryY + 14 * 5);
  ASSERT_TRUE(Trade(client, kBuyX, "4 10", "6000"));
  ASSERT_TRUE(client.WaitProbe("money", "1000", 15000)) << client.Command("probe money");
  // A shirt of 4,000 is more than the money: the clerk says so, and nothing changes.
  Click(client, kCategoryX, kCategoryY);
  ASSERT_TRUE(Trade(client, kBuyX, "4 0", "4000"));
  const std::string tail = Utf8(u8" (3000원 부족)");
  std::string balloon;
  for (int waited = 0; waited < 5000; waited += 50) {
    balloon = client.Command("probe balloon");
    if (balloon.size() > tail.size() && balloon.compare(balloon.size() - tail.size(), tail.size(), tail) == 0) break;
    Pause(50);
  }
  ASSERT_GT(balloon.size(), tail.size()) << balloon;
  const std::vector<std::string> lack = malltest::SourceLines("lack");
  EXPECT_NE(std::find(lack.begin(), lack.end(), balloon.substr(0, balloon.size() - tail.size())), lack.end()) << balloon;
  EXPECT_EQ(client.Command("probe money"), "1000");
  EXPECT_EQ(client.Command("probe items"), "1 MshoSHOE0001");

  // Back to the lobby, then into the dressing room, where the shoes are the sixth pair.
  Click(client, kExitX, kButtonY);
  ASSERT_TRUE(client.WaitProbe("screenmode", "25", 10000)) << client.Command("probe screenmode");
  // The lobby opens its channel dialog again: the wardrobe button lies under it.
  ASSERT_TRUE(roomdriver::WaitControl(client, roomdriver::kChannelCancel, [](const roomdriver::Control&) { return true; }, 10000));
  ASSERT_TRUE(roomdriver::CloseChannelDialog(client));
  ASSERT_EQ(client.Command("click-control " + std::to_string(roomdriver::kWardrobe)), "ok");
  ASSERT_TRUE(client.WaitProbe("screenmode", "24", 10000)) << client.Command("probe screenmode");
  Pause(2000);  // the door opens
  // Shoes compartment (the card's pair 2 is preselected), next four times, select, finish.
  for (const char* at : {"600 470", "600 300", "600 300", "600 300", "600 300", "500 420"}) {
    client.Command(std::string("move ") + at);
    client.Command(std::string("click ") + at);
    Pause(700);
  }
  Click(client, 740, 570);
  ASSERT_TRUE(client.WaitProbe("screenmode", "43", 10000)) << client.Command("probe screenmode");
  // Top, bottom, suit, shoes: the bought pair is picture 6.
  EXPECT_EQ(client.Command("probe outfit"), "0 0 1 6");
  Pause(1500);
  Click(client, 485, 520);
  EXPECT_TRUE(client.WaitProbe("screenmode", "25", 10000)) << client.Command("probe screenmode");

  EXPECT_EQ(client.Command("quit"), "ok");
  EXPECT_EQ(client.Wait(10000), 0);
  const std::string log = client.LogText();
  EXPECT_NE(log.find("** sever buy item code = MshoSHOE0001"), std::string::npos);
  EXPECT_NE(log.find("쇼핑몰 메인 이미지 삭제 완료후 로비로 가장"), std::string::npos);
  server.Stop();
}

}  // namespace
