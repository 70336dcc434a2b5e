// The shopping mall's trades inside the whole client against the local server: prices, purchases
// with enough and too little money, sales the server confirms or refuses, goods orders, and the
// refusals that never reach the server.
#include "MallTestSupport.h"

#include <climits>
#include <cstdio>

#include "common/LocalGameServer.h"
#include "common/PacketFramer.h"
#include "frontend/CProfileprint.h"
#include "frontend/CSelectAccessary.h"

namespace {

using namespace malltest;

// Screen places of the buttons, the panel's keys and the category lines used below.
constexpr int kBuyX = 340, kSellX = 420, kOrderX = 490, kButtonY = 560;
constexpr int kYesX = 520, kYesY = 380, kNoX = 580, kNoY = 450;
constexpr int kShoesLine = 5, kSneakersLine = 6, kRingsLine = 13, kUnderwearLine = 22;

tools::LocalGameServer* g_server = nullptr;

// A 32-bit value as the hex bytes of the server's "packet" command.
std::string Hex32(std::uint32_t v) {
  char text[9];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24);
  return text;
}
// A reply from the server to the member, as the test writes it.
void Reply(std::uint32_t id, const std::vector<std::uint32_t>& values) {
  std::string hex;
  for (std::uint32_t v : values) hex += Hex32(v);
  ASSERT_EQ(g_server->RunCommand("packet buyer " + std::to_string(id) + " " + hex).rfind("ok", 0), 0u);
}
// Waits for the member's packet `id`; its bytes, or none.
std::vector<std::uint8_t> Sent(std::uint32_t id, int ms = 3000) {
  tools::LocalGameServer::Packet p;
  if (!PumpUntil([&] { return g_server->TakeReceived(id, &p); }, ms)) return {};
  return p.bytes;
}
std::string TextAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return at < bytes.size() ? std::string(reinterpret_cast<const char*>(bytes.data() + at)) : "";
}

// A click, the frame that handles it and the next, which draws the balloon it raised (a panel's
// frame draws the balloon before its keys are tested).
void Click(int x, int y) {
  MoveTo(x, y);
  ClickAt(x, y);
  Frames(2);
}
// Shows the first item of a category; lines past the fifteen in view are reached by the keyboard.
void ShowCategory(int line) {
  const int visible = 14;
  ClickLine(g_pShoppingmall->m_hCategoryList, line < visible ? line : visible);
  for (int k = visible; k < line; ++k) {
    platform::InjectKey(VK_DOWN, true);
    platform::InjectKey(VK_DOWN, false);
    Pump();
  }
  Frame();
}
// Frames until the open panel knows its price, and one more for the balloon of its kind.
bool WaitPrice() {
  const bool priced = PumpUntil([] {
    Frame();
    return g_pShoppingmall->m_iDealPrice != 0;
  });
  Frame();
  return priced;
}

class MallTrades : public Mall {
 protected:
  void SetUp() override {
    Mall::SetUp();
    g_server = &server_;
  }
  void TearDown() override {
    g_server = nullptr;
    Mall::TearDown();
  }
};

TEST(MallPrice, ValueTimesPercentTruncatedWithinThirtyTwoBits) {
  const struct {
    std::int32_t value, percent, price;
  } cases[] = {
      {1999, 50, 999}, {4000, 100, 4000}, {0, 100, 0}, {1000, 0, 0}, {-1999, 50, -999},
      // Products past 32 bits neither wrap nor turn negative.
      {INT_MAX, 100, INT_MAX}, {INT_MAX, 150, INT_MAX}, {2000000000, 99, 1980000000}, {INT_MAX, INT_MAX, INT_MAX},
      {INT_MIN, 200, INT_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(Shoppingmall::TradePrice(c.value, c.percent), c.price) << c.value << " " << c.percent;
}

TEST_F(MallTrades, ABuyTheMoneyCoversAddsTheItemAndTakesThePrice) {
  Member({}, 6000);
  RunInMall([] {
    Frames(2);
    Shoppingmall* m = g_pShoppingmall;
    ShowCategory(kShoesLine);
    const int shoes = Index("MshoSHOE0001");
    ASSERT_EQ(m->m_iSelectIndex, shoes);
    // The item was never priced: the button asks the server and opens the panel at once.
    Click(kBuyX, kButtonY);
    EXPECT_EQ(m->m_iState, SHOP_STATE_CONFIRM);
    EXPECT_EQ(m->m_iConfirmKind, SHOP_CONFIRM_BUY);
    const auto query = Sent(1690);
    ASSERT_EQ(query.size(), 24u);
    EXPECT_EQ(query[4], shoes);
    EXPECT_EQ(TextAt(query, 8), "MshoSHOE0001");
    ASSERT_TRUE(WaitPrice());
    EXPECT_EQ(m->m_iDealPrice, 6000);
    EXPECT_GT(CountColour(Visible(), RECT{331, 383, 493, 444}, RGB(14, 29, 110)), 0) << "the question";
    EXPECT_TRUE(Shows(m->m_pBuySell, RECT{0, 130, 298, 140}, 299, 342, &Visible()));
    EXPECT_TRUE(IsLine("buy", Balloon())) << Balloon();
    // The pointer is taken off the lists once a panel is up.
    EXPECT_EQ(g_iMouseX, 416);
    EXPECT_EQ(g_iMouseY, 407);
    // Money exactly the price is enough.
    Click(kYesX, kYesY);
    EXPECT_EQ(m->m_iState, SHOP_STATE_BROWSE);
    EXPECT_EQ(TextAt(Sent(1620), 4), "MshoSHOE0001");
    ASSERT_TRUE(PumpUntil([] { return PI->MyItemCount == 1; }));
    EXPECT_EQ(PI->MyMoney, 0);
    EXPECT_STREQ(PI->MyItemCode[0], "MshoSHOE0001");
    EXPECT_EQ(platform::RunAutomationCommand("probe items"), "1 MshoSHOE0001");
    EXPECT_EQ(Names(m->m_hMyItemList), std::vector<std::string>{"검정 구두"});
    // An accepted purchase ends the balloon.
    EXPECT_EQ(m->m_iEvent, 0);
    Frame();
    EXPECT_EQ(Balloon(), "");
  });
}

TEST_F(MallTrades, ABuyBeyondTheMoneyIsRefusedWithTheShortfallAndChangesNothing) {
  Member({}, 5000);
  RunInMall([] {
    Frames(2);
    Shoppingmall* m = g_pShoppingmall;
    ShowCategory(kShoesLine);
    Click(kBuyX, kButtonY);
    ASSERT_TRUE(WaitPrice());
    Click(kYesX, kYesY);
    Frame();
    EXPECT_TRUE(Sent(1620, 300).empty()) << "nothing goes to the server";
    EXPECT_EQ(m->m_iEvent, SHOP_EVENT_LACK);
    const std::string balloon = Balloon();
    const std::string tail = " (1000원 부족)";
    ASSERT_GT(balloon.size(), tail.size());
    EXPECT_EQ(balloon.substr(balloon.size() - tail.size()), tail);
    EXPECT_TRUE(IsLine("lack", balloon.substr(0, balloon.size() - tail.size()))) << balloon;
    EXPECT_EQ(PI->MyMoney, 5000);
    EXPECT_EQ(PI->MyItemCount, 0);

    // The server refuses on its own money: its money is shown, the shortfall from the price sent.
    ASSERT_EQ(g_server->RunCommand("money buyer 100"), "ok");
    PI->MyMoney = 7000;
    Click(kBuyX, kButtonY);
    Click(kYesX, kYesY);
    ASSERT_TRUE(PumpUntil([] { return PI->MyMoney == 100; }));
    EXPECT_EQ(m->m_iEvent, SHOP_EVENT_LACK);
    EXPECT_EQ(m->m_iShortfall, 5900);
    EXPECT_EQ(PI->MyItemCount, 0);
    EXPECT_EQ(CS->m_PendingBuys.iCount, 0);
  });
}

TEST_F(MallTrades, ASaleLeavesTheOwnedItemsOnlyWhenTheServerConfirmsIt) {
  Member({"MshoSHOE0001", "XjewRING0001"}, 1000);
  RunInMall([] {
    Frames(2);
    Shoppingmall* m = g_pShoppingmall;
    ASSERT_EQ(m->m_iSelectIndex, Index("MshoSHOE0001"));
    Click(kSellX, kButtonY);
    EXPECT_EQ(m->m_iConfirmKind, SHOP_CONFIRM_SELL);
    ASSERT_TRUE(WaitPrice());
    EXPECT_EQ(m->m_iDealPrice, 3000) << "half the value";
    EXPECT_TRUE(IsLine("sell", Balloon())) << Balloon();
    // The answers come from the test from here on.
    g_server->SetDefaultReplies(false);
    Click(kYesX, kYesY);
    EXPECT_EQ(TextAt(Sent(1630), 4), "MshoSHOE0001");
    EXPECT_EQ(m->m_iEvent, 0);
    EXPECT_EQ(PI->MyItemCount, 2) << "nothing leaves before the answer";
    // Refused: the member keeps the item and the money.
    Reply(1720, {0, 9999});
    ASSERT_TRUE(PumpUntil([] { return CS->m_PendingSells.iCount == 0; }));
    EXPECT_EQ(PI->MyItemCount, 2);
    EXPECT_EQ(PI->MyMoney, 1000);
    EXPECT_EQ(Names(m->m_hMyItemList), (std::vector<std::string>{"검정 구두", "커플링"}));

    // Confirmed: the item goes, the money is the server's, the panel shows the first one left.
    Click(kSellX, kButtonY);
    Frame();
    Click(kYesX, kYesY);
    EXPECT_EQ(TextAt(Sent(1630), 4), "MshoSHOE0001");
    Reply(1720, {1, 4000});
    ASSERT_TRUE(PumpUntil([] { return PI->MyMoney == 4000; }));
    EXPECT_EQ(PI->MyItemCount, 1);
    EXPECT_EQ(platform::RunAutomationCommand("probe items"), "1 XjewRING0001");
    EXPECT_EQ(Names(m->m_hMyItemList), std::vector<std::string>{"커플링"});
    EXPECT_EQ(m->m_iMyItemLine, 0);
    Frame();
    EXPECT_EQ(m->m_iSelectIndex, Index("XjewRING0001"));
    EXPECT_TRUE(Shows(m->m_pItemPicture, RECT{0, 0, 153, 199}, 616, 186, &Visible()));
  });
  EXPECT_NE(Log().find("나의 아이템 갯수 = 1"), std::string::npos);
}

// The button presses that end in a balloon without a trade: each row shows an item, presses a
// button (and YES when given) and expects the balloon's text, the state and no packet sent.
TEST_F(MallTrades, RefusedPressesSayWhyAndSendNothing) {
  Member({"MshoSHOE0001"}, 100000);
  RunInMall([] {
    Frames(2);
    Shoppingmall* m = g_pShoppingmall;
    const char* const notOwned[] = {"가지고 있지 않은 아이템을 어떻게 팔아요?",
                                    "가지고 있지도 않으면서 팔 생각을 하다니 너무 하신 것 아닌가요?",
                                    "아이템을 파시려면 먼저 아이템을 사셔야겠죠?"};
    // Selling an item that is not owned, three times: the variant is drawn anew each time.
    ShowCategory(kRingsLine);
    for (int i = 0; i < 3; ++i) {
      platform::AdvanceManualClock(977);
      Click(kSellX, kButtonY);
      EXPECT_EQ(m->m_iState, SHOP_STATE_BROWSE);
      const std::string text = Balloon();
      EXPECT_TRUE(text == notOwned[0] || text == notOwned[1] || text == notOwned[2]) << text;
    }
    // Buying or ordering an owned item: the click sound only.
    ClickLine(m->m_hMyItemList, 0);
    Frame();
    const int clicks = Plays("ClickButton.wav");
    Click(kBuyX, kButtonY);
    Click(kOrderX, kButtonY);
    EXPECT_EQ(Plays("ClickButton.wav"), clicks + 2);
    EXPECT_EQ(m->m_iState, SHOP_STATE_BROWSE);
    // A worn item cannot be sold.
    g_pItemList->m_bWorn[Index("MshoSHOE0001")] = 1;
    Click(kSellX, kButtonY);
    EXPECT_EQ(Balloon(), "착용하신 아이템은 팔 수가 없습니다. ");
    EXPECT_EQ(m->m_iState, SHOP_STATE_BROWSE);
    g_pItemList->m_bWorn[Index("MshoSHOE0001")] = 0;

    // Without the server's price: a buy YES has no item to sell, a sell YES keeps its panel up.
    g_server->SetDefaultReplies(false);
    ShowCategory(kSneakersLine);
    Click(kBuyX, kButtonY);
    Frame();
    EXPECT_EQ(m->m_iDealPrice, 0);
    EXPECT_EQ(CountColour(Frame16(), RECT{331, 383, 493, 444}, RGB(14, 29, 110)), 0) << "no question";
    Click(kYesX, kYesY);
    EXPECT_EQ(Balloon(), "아이템이 없습니다.");
    EXPECT_EQ(m->m_iState, SHOP_STATE_BROWSE);
    // The order panel of an unpriced item says it is sold out.
    Click(kOrderX, kButtonY);
    Frame();
    EXPECT_GT(CountColour(Frame16(), RECT{331, 383, 493, 444}, RGB(14, 29, 110)), 0);
    Click(kNoX, kNoY);
    EXPECT_EQ(m->m_iState, SHOP_STATE_BROWSE);
    EXPECT_EQ(m->m_iEvent, 0);
    // An owned item never priced: the sell panel's YES answers "no item" for a frame and stays.
    ClickLine(m->m_hMyItemList, 0);
    Frame();
    g_pItemList->m_iValue[Index("MshoSHOE0001")] = 0;
    Click(kSellX, kButtonY);
    Frame();
    MoveTo(kYesX, kYesY);
    ClickAt(kYesX, kYesY);
    Frame();
    EXPECT_EQ(m->m_iEvent, SHOP_EVENT_NO_ITEM);
    EXPECT_EQ(m->m_iState, SHOP_STATE_CONFIRM);
    Frame();
    EXPECT_EQ(m->m_iEvent, SHOP_EVENT_SELL);
    Click(kNoX, kNoY);
    for (std::uint32_t id : {1620u, 1630u, 1670u}) EXPECT_TRUE(Sent(id, 100).empty()) << id;
  });
}

TEST_F(MallTrades, NoOwnedItemsLeaveNothingToSell) {
  Member({}, 100);
  RunInMall([] {
    Frames(2);
    Click(kSellX, kButtonY);
    EXPECT_EQ(Balloon(), "더이상 팔 수 있는 아이템이 없습니다. 안녕히 가세요.");
    EXPECT_EQ(g_pShoppingmall->m_iState, SHOP_STATE_BROWSE);
  });
}

TEST_F(MallTrades, GoodsOrdersShowTheServersAnswerInTheBalloon) {
  Member({}, 50000);
  RunInMall([] {
    Frames(2);
    Shoppingmall* m = g_pShoppingmall;
    ShowCategory(kRingsLine);
    Click(kOrderX, kButtonY);
    EXPECT_EQ(m->m_iConfirmKind, SHOP_CONFIRM_ORDER);
    ASSERT_TRUE(WaitPrice());
    EXPECT_TRUE(IsLine("apply", Balloon())) << Balloon();
    Click(kYesX, kYesY);
    const auto order = Sent(1670);
    EXPECT_EQ(TextAt(order, 4), "XjewRING0001");
    EXPECT_EQ(TextAt(order, 19), "커플링");
    ASSERT_TRUE(PumpUntil([] { return PI->MyMoney == 30000; }));
    Frame();
    EXPECT_EQ(Balloon(), "물건 신청이 정상적으로 완료되었습니다");

    // Out of stock: the sold-out answer, the money as it was.
    ASSERT_EQ(g_server->RunCommand("price XundSETS0001 15000 100 50 0"), "ok");
    ShowCategory(kUnderwearLine);
    ASSERT_EQ(m->m_iSelectIndex, Index("XundSETS0001"));
    Click(kOrderX, kButtonY);
    ASSERT_TRUE(WaitPrice());
    Click(kYesX, kYesY);
    ASSERT_TRUE(PumpUntil([] {
      Frame();
      return Balloon() == "주문하신 상품이 품절입니다.";
    }));
    EXPECT_EQ(TextAt(Sent(1670), 4), "XundSETS0001");
    EXPECT_EQ(PI->MyMoney, 30000);
    // Too little money for the next one: refused on the client with the shortfall.
    PI->MyMoney = 10000;
    Click(kOrderX, kButtonY);
    Frame();
    Click(kYesX, kYesY);
    EXPECT_EQ(m->m_iEvent, SHOP_EVENT_LACK);
    EXPECT_EQ(m->m_iShortfall, 5000);
    EXPECT_TRUE(Sent(1670, 200).empty());
  });
}

TEST_F(MallTrades, LateRepliesActOnTheItemTheyWereFor) {
  Member({}, 50000);
  RunInMall([] {
    Frames(2);
    Shoppingmall* m = g_pShoppingmall;
    g_server->SetDefaultReplies(false);
    // The price of the shoes is asked; the member moves on to the sneakers before it comes.
    ShowCategory(kShoesLine);
    const int shoes = Index("MshoSHOE0001"), sneakers = Index("MshoSNEA0001");
    Click(kBuyX, kButtonY);
    Click(kNoX, kNoY);
    ShowCategory(kSneakersLine);
    ASSERT_EQ(m->m_iSelectIndex, sneakers);
    Reply(1700, {static_cast<std::uint32_t>(shoes), 6000, 100, 50, 3});
    ASSERT_TRUE(PumpUntil([&] { return g_pItemList->m_iValue[shoes] == 6000; }));
    EXPECT_EQ(m->m_iSelectIndex, sneakers);
    EXPECT_EQ(g_pItemList->m_iCount[shoes], 3);

    // The shoes are bought; the sneakers are shown when the answer comes: the shoes are added.
    ShowCategory(kShoesLine);
    Click(kBuyX, kButtonY);
    Click(kYesX, kYesY);
    EXPECT_EQ(TextAt(Sent(1620), 4), "MshoSHOE0001");
    ShowCategory(kSneakersLine);
    Reply(1710, {1, 44000});
    ASSERT_TRUE(PumpUntil([] { return PI->MyMoney == 44000; }));
    EXPECT_EQ(platform::RunAutomationCommand("probe items"), "1 MshoSHOE0001");
    EXPECT_EQ(m->m_iSelectIndex, sneakers);
  });
}

// After a sale the card's chosen outfit keeps pointing at the same pictures in the dressing
// room's lists built without the sold item.
TEST_F(MallTrades, RemoveSoldClothMovesTheChosenNumberOfItsKind) {
  Member({"MshrCASU0001", "MshrCASU0002", "MshrCASU0003", "MshoSHOE0001"}, 100);
  RunInMall([] {
    g_pSelectAccessary->DeleteClothesResource();
    g_pSelectAccessary->InitializeValue();
    g_pSelectAccessary->InitializeResource();
    g_pSelectAccessary->InitializeFaceResource();
    ASSERT_EQ(g_pSelectAccessary->ListLength(CSelectAccessary::KIND_TOP), 13);
    const struct {
      const char* code;
      int sex;
      int up, shoes;           // chosen before
      int answer, upAfter, shoesAfter;
    } cases[] = {
        {"MshrCASU0002", 1, 13, 2, 1, 12, 2},  // sold at position 12, chosen 13
        {"MshrCASU0002", 1, 12, 2, 1, 11, 2},  // the chosen one itself
        {"MshrCASU0003", 1, 12, 2, 0, 12, 2},  // sold at 13, after the chosen 12
        {"MshrCASU0001", 1, 3, 2, 0, 3, 2},    // a basic top is chosen
        {"MshoSHOE0001", 1, 3, 6, 1, 3, 5},
        {"MshoSHOE0001", 2, 3, 6, 0, 3, 6},    // a man's shoes for a woman
        {"XjewRING0001", 1, 13, 6, 0, 13, 6},  // not clothes
        {"NoSuchItem01", 1, 13, 6, 0, 13, 6},
    };
    const int sex = g_iMySex;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.code);
      g_iMySex = c.sex;
      g_pProfileprint->m_iUp = c.up;
      g_pProfileprint->m_iShoes = c.shoes;
      EXPECT_EQ(g_pShoppingmall->RemoveSoldCloth(c.code), c.answer);
      EXPECT_EQ(g_pProfileprint->m_iUp, c.upAfter);
      EXPECT_EQ(g_pProfileprint->m_iShoes, c.shoesAfter);
    }
    g_iMySex = sex;
    // Without the dressing room's tables nothing is found.
    g_pSelectAccessary->DeleteClothesResource();
    g_pProfileprint->m_iUp = 13;
    EXPECT_EQ(g_pShoppingmall->RemoveSoldCloth("MshrCASU0002"), 0);
    EXPECT_EQ(g_pProfileprint->m_iUp, 13);
  });
}

}  // namespace
