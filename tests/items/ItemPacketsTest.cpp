// The item, shop, invitation and channel packets against the local server on loopback: the bytes
// each sender puts on the wire, and what each reply does to the member, the catalogue and the shop.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "../net/NetTestSupport.h"
#include "ItemTestSupport.h"
#include "common/LocalGameServer.h"
#include "common/PacketFramer.h"
#include "core/Globals.h"
#include "couple/BoundlessChat.h"
#include "frontend/CItemList.h"
#include "frontend/CLobby.h"
#include "frontend/Shoppingmall.h"
#include "net/CMySocket2.h"
#include "net/CPlayer_info.h"
#include "platform/Automation.h"
#include "platform/Settings.h"

namespace {

using nettest::PumpFor;
using nettest::PumpUntil;
using Bytes = std::vector<std::uint8_t>;

// Writes the value lowest byte first, so 1730 (0x6C2) becomes C2 06 00 00. Nothing checks the
// offset: at + 4 must not pass the end of the buffer.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Copies the characters without a terminator. The zero filling from Wire ends the text as long as
// it is shorter than its field; the caller has to make sure it fits in the buffer.
void PutText(Bytes& b, std::size_t at, const std::string& text) { std::memcpy(b.data() + at, text.data(), text.size()); }

// A packet of `size` bytes built by hand: the id, then values and texts at their offsets.
Bytes Wire(std::uint32_t id, std::size_t size) {
  // The zero filling matters in both directions: texts put in later are ended by it, and in the
  // expected packets of the senders every byte that is not set must arrive as zero.
  Bytes b(size, 0);
  Put32(b, 0, id);
  return b;
}

// Besides testing money itself, this packet is the marker that Deliver appends.
Bytes Money(std::uint32_t money) {
  Bytes b = Wire(1730, 8);
  Put32(b, 4, money);
  return b;
}
// The code field runs from offset 4 to the end, 16 bytes.
Bytes MyItem(const std::string& code) {
  Bytes b = Wire(1610, 20);
  PutText(b, 4, code);
  return b;
}
// One layout serves three replies: goods orders (1680), purchases (1710) and sales (1720). A
// negative result travels as two's complement, so -1 is FF FF FF FF.
Bytes Result(std::uint32_t id, std::int32_t result, std::uint32_t money) {
  Bytes b = Wire(id, 12);
  Put32(b, 4, static_cast<std::uint32_t>(result));
  Put32(b, 8, money);
  return b;
}
// The index comes back from the request, which is how a reply finds its catalogue entry whatever
// the shop is showing by then.
Bytes Price(std::uint32_t index, std::uint32_t value, std::uint32_t buy, std::uint32_t sell, std::uint32_t count) {
  Bytes b = Wire(1700, 24);
  Put32(b, 4, index);
  Put32(b, 8, value);
  Put32(b, 12, buy);
  Put32(b, 16, sell);
  Put32(b, 20, count);
  return b;
}
Bytes ChannelResult(std::int32_t channel) {
  Bytes b = Wire(1810, 8);
  Put32(b, 4, static_cast<std::uint32_t>(channel));
  return b;
}

// Each test gets its own server, its own client socket and fresh global game objects. The handlers
// under test write their results into those globals, so the tests read them from there and not
// from any return value.
class ItemPackets : public nettest::NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    ASSERT_TRUE(server_.Start(0));
    // The server is started on port 0 and asked for the port it really has, so this must follow
    // Start. The settings are reloaded afterwards so that they are read with the variable in
    // place.
    setenv("TELLURIVAN_SERVER_PORT", std::to_string(server_.Port()).c_str(), 1);
    platform::ReloadSettings();
    std::strcpy(g_szServerIP, "127.0.0.1");
    SCREENMODE = ID_SCREENMODE_START;
    g_hWnd = hwnd_;
    PI = new CPlayer_info;
    g_pItemList = new CItemList;
    g_pShoppingmall = new Shoppingmall;
    g_pBoundlessChat = new BoundlessChat;
    g_pLobby = new CLobby;
    // The scratch folder holds no insult list: its notice is not what these tests look at.
    platform::ClearRecordedMessageBoxes();
    // The socket comes last, after the member, catalogue, shop and lobby that its replies change.
    CS = new CMySocket2;
    // The hook captures nothing and looks up the global CS at each call, so CS must exist for as
    // long as the hook is set.
    nettest::g_onSocket = [](WPARAM w, LPARAM l) { CS->SocketProc(w, l); };
  }
  void TearDown() override {
    // The hook goes before the socket: a message arriving after the delete would otherwise call
    // through a dead pointer. The objects below are then deleted in the reverse of the order they
    // were made in.
    nettest::g_onSocket = nullptr;
    delete CS;
    CS = nullptr;
    delete g_pLobby;
    g_pLobby = nullptr;
    delete g_pBoundlessChat;
    g_pBoundlessChat = nullptr;
    delete g_pShoppingmall;
    g_pShoppingmall = nullptr;
    delete g_pItemList;
    g_pItemList = nullptr;
    delete PI;
    PI = nullptr;
    server_.Stop();
    // The port belongs to this test's server alone. Removing the variable and reloading keeps it
    // from leaking into whatever runs next in the same process.
    unsetenv("TELLURIVAN_SERVER_PORT");
    platform::ReloadSettings();
    g_hWnd = nullptr;
    SCREENMODE = 0;
    NetFixture::TearDown();
  }
  // A failed ASSERT in this helper or in Deliver returns from the helper only; the test marks
  // itself failed but goes on with its next line.
  void ConnectUp() {
    CS->Connect(hwnd_);
    ASSERT_TRUE(PumpUntil([] { return CS->m_bConnected == 1; })) << "no connection";
    // The client can see its connection before the server has taken it in. Both ends are awaited
    // because the tests send to "#0", which needs the client to be on the server's list.
    ASSERT_TRUE(PumpUntil([this] { return server_.OpenClientCount() == 1; }));
  }
  // A catalogue of `n` items in memory, as read from a file.
  void FillCatalogue(int n) {
    for (int i = 0; i < n; ++i) {
      // Three neighbouring items share the first nine characters and differ in the last three
      // digits: item 7 becomes Mshr00002001 (7 / 3 = 2, 7 % 3 = 1).
      std::snprintf(g_pItemList->m_szCode[i], ITEM_CODE_SIZE, "Mshr%05d%03d", i / 3, i % 3);
      std::snprintf(g_pItemList->m_szName[i], sizeof g_pItemList->m_szName[i], "item %d", i);
      g_pItemList->m_bValid[i] = 1;
    }
    // The count is set before the groups are built, and it is also the limit up to which price
    // replies are accepted.
    g_pItemList->m_iItemCount = n;
    g_pItemList->BuildGroups();
  }
  // Sends `packets`, then a money packet with a marker, and waits until the marker arrived: every
  // packet before it has been handled by then.
  void Deliver(const std::vector<Bytes>& packets) {
    // Everything goes out in one send, so the receiving side has to split the stream into packets
    // itself. The stream keeps their order, which is what makes the marker at the end a proof for
    // those before it.
    Bytes all;
    for (const Bytes& p : packets) all.insert(all.end(), p.begin(), p.end());
    // The number differs from call to call; with a fixed marker a second call would find the value
    // already in MyMoney and return before its packets were handled. The values stay below
    // INT_MAX, so they are stored unchanged.
    const std::uint32_t marker = 0x5A5A0000u + static_cast<std::uint32_t>(++markers_);
    const Bytes m = Money(marker);
    all.insert(all.end(), m.begin(), m.end());
    ASSERT_TRUE(server_.Send("#0", all));
    // The marker replaces the member's money. A test that wants to see the money a reply carries
    // must send that reply directly and wait for the amount.
    ASSERT_TRUE(PumpUntil([marker] { return PI->MyMoney == static_cast<std::int32_t>(marker); })) << "not handled";
  }
  // Waits for the server to have the packet `id` and gives its bytes.
  Bytes ServerGot(std::uint32_t id) {
    tools::LocalGameServer::Packet p;
    // An empty result means the packet did not come within the waiting time.
    if (!PumpUntil([&] { return server_.TakeReceived(id, &p); })) return {};
    return p.bytes;
  }
  std::string Probe(const std::string& name) { return platform::RunAutomationCommand("probe " + name); }

  tools::LocalGameServer server_;
  // GoogleTest builds a new fixture object for each test, so the first marker of a test is
  // 0x5A5A0001.
  int markers_ = 0;
};

TEST_F(ItemPackets, SendersPutTheirFieldsAtTheirOffsets) {
  ConnectUp();
  server_.SetDefaultReplies(false);
  // Each expected packet is written at its full length, unused bytes included. The long goods name
  // shows the text encoding the literals need: 10 syllables fill 20 bytes, two bytes each. With
  // three bytes a syllable, the expected name would run past the 40-byte packet.
  const struct {
    const char* name;
    std::function<void()> send;
    Bytes expected;
  } cases[] = {
      {"invite refuse", [] { CS->SendInviteRefuseMessage(1); }, [] { Bytes b = Wire(1300, 8); Put32(b, 4, 1); return b; }()},
      {"whisper block", [] { CS->SendWhisperBlockMessage(0); }, Wire(1310, 8)},
      {"invite", [] { CS->SendInviteMessage("friend01"); }, [] { Bytes b = Wire(1400, 36); PutText(b, 17, "friend01"); return b; }()},
      // The invited ID is cut to its 19-byte field.
      {"invite long", [] { CS->SendInviteMessage("abcdefghijklmnopqrstuvwxyz"); },
       [] { Bytes b = Wire(1400, 36); PutText(b, 17, "abcdefghijklmnopqr"); return b; }()},
      {"level up", [] { CS->SendLevelUpMessage(7); }, [] { Bytes b = Wire(1500, 8); Put32(b, 4, 7); return b; }()},
      {"buy", [] { CS->SendBuyItemMessage("MshrCASU0001"); }, [] { Bytes b = Wire(1620, 20); PutText(b, 4, "MshrCASU0001"); return b; }()},
      {"sell", [] { CS->SendSellItemMessage("XjewRING0002"); }, [] { Bytes b = Wire(1630, 20); PutText(b, 4, "XjewRING0002"); return b; }()},
      {"present", [] { CS->SendPresentMessage("partner", "XdolBEAR0001"); },
       [] { Bytes b = Wire(1640, 32); PutText(b, 4, "partner"); PutText(b, 17, "XdolBEAR0001"); return b; }()},
      {"increase money", [] { CS->SendIncreaseMoneyMessage(11, 12, 13, 100); },
       [] { Bytes b = Wire(1660, 20); Put32(b, 4, 11); Put32(b, 8, 12); Put32(b, 12, 13); Put32(b, 16, 100); return b; }()},
      {"goods", [] { CS->SendGoodsRequestMessage("XeleCAME0001", "디지털 카메라"); },
       [] { Bytes b = Wire(1670, 40); PutText(b, 4, "XeleCAME0001"); PutText(b, 19, "디지털 카메라"); return b; }()},
      // A name past 20 bytes is cut on a character boundary (11 syllables: 10 kept).
      {"goods long name", [] { CS->SendGoodsRequestMessage("XeleCAME0001", "가나다라마바사아자차카"); },
       [] { Bytes b = Wire(1670, 40); PutText(b, 4, "XeleCAME0001"); PutText(b, 19, "가나다라마바사아자차"); return b; }()},
      {"price request", [] { CS->SendItemPriceRequestMessage(42, "WshoHEEL0002"); },
       [] { Bytes b = Wire(1690, 24); Put32(b, 4, 42); PutText(b, 8, "WshoHEEL0002"); return b; }()},
      {"join channel", [] { CS->SendJoinChannelMessage(6); }, [] { Bytes b = Wire(1800, 8); Put32(b, 4, 6); return b; }()},
      {"channel counts", [] { CS->SendChannelUserCountRequestMessage(); }, Wire(1820, 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Sending and taking alternate because ids 1400 and 1670 each occur in two rows; every row has
    // to meet its own packet.
    c.send();
    std::uint32_t id = 0;
    // The id to wait for is read back from the first four expected bytes, so the table does not
    // repeat it.
    std::memcpy(&id, c.expected.data(), 4);
    EXPECT_EQ(tools::ToHex(ServerGot(id).data(), c.expected.size()), tools::ToHex(c.expected.data(), c.expected.size()));
  }
  const auto log = LogLines();
  EXPECT_EQ(Count(log, "** sever buy item code = MshrCASU0001"), 1);
  EXPECT_EQ(Count(log, "** 아이템 팔기의 코드 = XjewRING0002"), 1);
  EXPECT_EQ(Count(log, "** Socket index = 42, code = WshoHEEL0002"), 1);
}

TEST_F(ItemPackets, OwnedItemsGrowByOnePerPacketAndStopAtAHundred) {
  ConnectUp();
  Deliver({MyItem("MshrCASU0001"), MyItem("WshrBLOU0002"), MyItem("Xund00001001")});
  EXPECT_EQ(PI->MyItemCount, 3);
  EXPECT_STREQ(PI->MyItemCode[2], "Xund00001001");
  EXPECT_EQ(Probe("items"), "3 MshrCASU0001 WshrBLOU0002 Xund00001001");
  // A present's code is the one at offset 17; the sender's ID before it is not read.
  Bytes gift = Wire(1650, 32);
  PutText(gift, 4, "sender");
  PutText(gift, 17, "XdolBEAR0002");
  Deliver({gift});
  EXPECT_EQ(Probe("items"), "4 MshrCASU0001 WshrBLOU0002 Xund00001001 XdolBEAR0002");

  std::vector<Bytes> more;
  // Four items are owned already, so 96 more, ending in Xjew10099, fill the list to exactly 100.
  for (int i = 4; i < 100; ++i) more.push_back(MyItem("Xjew" + std::to_string(10000 + i)));
  more.push_back(MyItem("Xjew_the_101st"));
  // A present beyond the hundredth is dropped the same way.
  Bytes present = Wire(1650, 32);
  PutText(present, 17, "XdolBEAR0001");
  more.push_back(present);
  Deliver(more);
  EXPECT_EQ(PI->MyItemCount, 100);
  // The last slot still holds the hundredth code, so neither surplus packet overwrote it.
  EXPECT_STREQ(PI->MyItemCode[99], "Xjew10099");
  EXPECT_EQ(Count(LogLines(), "** 아이템이 100개를 넘어서 Xjew_the_101st는 넣지 않았다"), 1);
}

TEST_F(ItemPackets, CodesAreCutToFourteenCharactersEvenWhenUnterminated) {
  ConnectUp();
  Bytes item = Wire(1610, 20);
  std::memset(item.data() + 4, 'A', 16);  // no NUL in the field
  Bytes present = Wire(1650, 32);
  std::memset(present.data() + 4, 'Z', 28);  // neither field ended
  Deliver({item, present});
  EXPECT_EQ(PI->MyItemCount, 2);
  EXPECT_STREQ(PI->MyItemCode[0], "AAAAAAAAAAAAAA");
  EXPECT_STREQ(PI->MyItemCode[1], "ZZZZZZZZZZZZZZ");
  // The slot after the two filled ones is still empty: the second copy did not run on into its
  // neighbour.
  EXPECT_EQ(PI->MyItemCode[2][0], 0);
}

TEST_F(ItemPackets, MoneyIsStoredAndHeldAtTheTopOfItsRange) {
  ConnectUp();
  Deliver({Money(12345)});
  // The probe shows the marker and not 12345, because Deliver's own money packet came last. The
  // amounts below are therefore sent without Deliver.
  EXPECT_EQ(Probe("money"), std::to_string(0x5A5A0001));
  ASSERT_TRUE(server_.Send("#0", Money(700)));
  ASSERT_TRUE(PumpUntil([] { return PI->MyMoney == 700; }));
  EXPECT_EQ(Probe("money"), "700");
  // Read as a signed number this would be -16. The client has to treat the field as unsigned and
  // hold it at INT_MAX, not show a debt.
  ASSERT_TRUE(server_.Send("#0", Money(0xFFFFFFF0u)));
  ASSERT_TRUE(PumpUntil([] { return PI->MyMoney == INT_MAX; }));
}

TEST_F(ItemPackets, APriceReplyIsUsedOnlyForACatalogueIndex) {
  ConnectUp();
  FillCatalogue(10);
  // The shop shows item 3 by the time the reply for item 7 comes: its selection stays.
  g_pShoppingmall->m_iSelectIndex = 3;
  Deliver({Price(7, 1999, 50, 30, 4)});
  EXPECT_EQ(g_pShoppingmall->m_iSelectIndex, 3);
  EXPECT_EQ(g_pItemList->m_iValue[7], 1999);
  EXPECT_EQ(g_pItemList->m_iBuyRate[7], 50);
  EXPECT_EQ(g_pItemList->m_iSellRate[7], 30);
  EXPECT_EQ(g_pItemList->m_iCount[7], 4);

  // Past the records read, past the table, and a huge index: nothing changes.
  Deliver({Price(10, 1, 1, 1, 1), Price(499, 1, 1, 1, 1), Price(500, 1, 1, 1, 1), Price(0xFFFFFFFFu, 1, 1, 1, 1)});
  EXPECT_EQ(g_pShoppingmall->m_iSelectIndex, 3);
  // With ten items loaded, 9 is the last valid index. Entries 10 and 499 exist in the table but
  // lie past the count, so replies for them must be ignored too. The index 0xFFFFFFFF would be -1
  // if taken as signed, which a check of the upper limit alone would let through.
  for (int i : {0, 9, 10, 499}) EXPECT_EQ(g_pItemList->m_iValue[i], 0) << i;
  const auto log = LogLines();
  EXPECT_EQ(Count(log, "** Socket receive ---> index = 7, value = 1999, buy = 50, sell = 30, count = 4"), 1);
  EXPECT_EQ(Count(log, "** 가격 정보의 index = 500 는 상품 목록에 없다"), 1);
}

TEST_F(ItemPackets, ARefusedPurchaseShowsTheShortfall) {
  ConnectUp();
  // The answers come from the test, not from the server's own rules.
  server_.SetDefaultReplies(false);
  FillCatalogue(5);
  PI->MyMoney = 5000;
  // No shop screen runs here to set the price of the deal, so the test does.
  g_pShoppingmall->m_iDealPrice = 1000;
  CS->SendBuyItemMessage(g_pItemList->m_szCode[2]);
  ASSERT_TRUE(server_.Send("#0", Result(1710, -1, 700)));
  ASSERT_TRUE(PumpUntil([] { return PI->MyMoney == 700; }));
  EXPECT_EQ(g_pShoppingmall->m_iEvent, SHOP_EVENT_LACK);
  // The shortfall is the deal price less the money in the refusal: 1000 - 700 = 300. The 5000 the
  // member had before does not enter into it.
  EXPECT_EQ(g_pShoppingmall->m_iShortfall, 300);
  EXPECT_EQ(PI->MyItemCount, 0);
  // A refusal also uses up its pending purchase; left in the queue, it would be taken for the item
  // of the next answer.
  EXPECT_EQ(CS->m_PendingBuys.iCount, 0);
}

TEST_F(ItemPackets, APurchaseAddsTheItemThatWasBought) {
  ConnectUp();
  // The answers come from the test, not from the server's own rules.
  server_.SetDefaultReplies(false);
  FillCatalogue(5);
  PI->MyMoney = 5000;
  g_pShoppingmall->m_iSelectIndex = 1;
  // A leftover shortage notice is planted so that the successful answer can be seen to clear it to
  // 0.
  g_pShoppingmall->m_iEvent = SHOP_EVENT_LACK;
  // Two purchases are under way before any answer comes. The reply carries no item code, so
  // answers are matched to pending purchases in the order they were sent: first item 1, then item
  // 3.
  CS->SendBuyItemMessage(g_pItemList->m_szCode[1]);
  CS->SendBuyItemMessage(g_pItemList->m_szCode[3]);
  // The shop shows another item by the time the answers come.
  g_pShoppingmall->m_iSelectIndex = 4;
  ASSERT_TRUE(server_.Send("#0", Result(1710, 1, 4000)));
  ASSERT_TRUE(PumpUntil([] { return PI->MyMoney == 4000; }));
  EXPECT_EQ(PI->MyItemCount, 1);
  EXPECT_STREQ(PI->MyItemCode[0], g_pItemList->m_szCode[1]);
  EXPECT_EQ(g_pShoppingmall->m_iEvent, 0);
  ASSERT_TRUE(server_.Send("#0", Result(1710, 1, 3000)));
  ASSERT_TRUE(PumpUntil([] { return PI->MyMoney == 3000; }));
  EXPECT_EQ(PI->MyItemCount, 2);
  EXPECT_STREQ(PI->MyItemCode[1], g_pItemList->m_szCode[3]);

  // An answer no purchase asked for adds nothing; an unknown result changes nothing.
  g_pShoppingmall->m_iEvent = 9;
  Deliver({Result(1710, 1, 2000)});
  EXPECT_EQ(PI->MyItemCount, 2);
  // This puts one purchase in the queue for the unknown result 0 to consume, and 77 is an amount
  // that no reply carries.
  CS->SendBuyItemMessage(g_pItemList->m_szCode[0]);
  PI->MyMoney = 77;
  Bytes unknown = Result(1710, 0, 1);
  ASSERT_TRUE(server_.Send("#0", unknown));
  // Neither money nor items change here, so the emptied queue is the sign that the reply was
  // handled. Deliver would not do, as its marker would replace the 77.
  ASSERT_TRUE(PumpUntil([] { return CS->m_PendingBuys.iCount == 0; }));
  EXPECT_EQ(PI->MyMoney, 77);
  EXPECT_EQ(PI->MyItemCount, 2);
  const auto log = LogLines();
  EXPECT_EQ(Count(log, "** receive 하기전 kestamoney = 5000"), 1);
  EXPECT_EQ(Count(log, "** receive kestamoney = 4000"), 1);
  EXPECT_EQ(Count(log, "** 사지 않은 아이템의 구입 결과가 왔다"), 1);
}

TEST_F(ItemPackets, ASaleSetsTheMoneyOnlyWhenItWentThrough) {
  ConnectUp();
  PI->MyMoney = 100;
  Deliver({Result(1720, 0, 999)});
  // Sent directly, since Deliver's marker would cover the 600 this reply brings.
  ASSERT_TRUE(server_.Send("#0", Result(1720, 1, 600)));
  ASSERT_TRUE(PumpUntil([] { return PI->MyMoney == 600; }));
  EXPECT_EQ(Count(LogLines(), "** receive Sell : 물건을 팔고 남은 돈은 = 600"), 1);
}

TEST_F(ItemPackets, GoodsOrderResultsPutTheirTextInTheBalloon) {
  ConnectUp();
  // The rows depend on their order: the last two expect the text that the successful row before
  // them left in the balloon.
  const struct {
    std::int32_t result;
    const char* text;
  } cases[] = {
      {-1, "접속 장애가 생겼습니다. 서버에서 ID를 찾을 수 없습니다."},
      {-2, "등록된 이름에 문제가 있습니다. 프로필을 수정해 주시기 바랍니다."},
      {-3, "등록된 나이에 문제가 있습니다. 프로필을 수정해 주시기 바랍니다."},
      {-4, "등록된 주소에 문제가 있습니다. 프로필을 수정해 주시기 바랍니다."},
      {-5, "등록된 전화번호에 문제가 있습니다. 프로필을 수정해 주시기 바랍니다."},
      {-6, "주문하신 상품코드에 문제가 생겼습니다."},
      {-7, "주문하신 상품명에 문제가 생겼습니다."},
      {-8, "케스타화에 문제가 있어 예외 오류가 발생하였습니다."},
      {-9, "주문하신 상품이 품절입니다."},
      {1, "물건 신청이 정상적으로 완료되었습니다"},
      // Any other result leaves the balloon as it was.
      {0, "물건 신청이 정상적으로 완료되었습니다"},
      {-10, "물건 신청이 정상적으로 완료되었습니다"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    PI->MyMoney = 50;
    // The money is the marker: taken over only on success.
    const std::int32_t money = 9000 + c.result;
    ASSERT_TRUE(server_.Send("#0", Result(1680, c.result, static_cast<std::uint32_t>(money))));
    // With no packets of its own this sends the marker alone, which follows the result on the same
    // connection and shows that it has been handled.
    Deliver({});
    EXPECT_STREQ(g_pShoppingmall->m_szMessage, c.text);
    if (c.result == 1) {
      // The marker overwrote it; send the result alone to see the money it carries.
      ASSERT_TRUE(server_.Send("#0", Result(1680, 1, 4321)));
      ASSERT_TRUE(PumpUntil([] { return PI->MyMoney == 4321; }));
    }
  }
}

TEST_F(ItemPackets, InvitationLinesAreBoundedAndShownCharacterForCharacter) {
  ConnectUp();
  Bytes invite = Wire(1400, 36);
  PutText(invite, 4, "inviter");
  PutText(invite, 17, "ignored-text");
  // The room number sits at offset 32 and is the 12 in the line below; the text at 17 does not
  // appear in it.
  Put32(invite, 32, 12);
  Deliver({invite});
  EXPECT_STREQ(CS->m_szNotice, "* inviter 님이 12번 대화방에서 초대하고 있습니다");

  // An inviter field with no end, and format directives in it, are shown as they are.
  Bytes hostile = Wire(1400, 36);
  // Fills offsets 4 to 31 and stops short of the room number, which stays 0.
  std::memset(hostile.data() + 4, 'x', 28);
  PutText(hostile, 4, "%s%n%d");
  Deliver({hostile});
  // The name is cut to 12 characters: the six of "%s%n%d" and six of the x's. The directives come
  // out as plain text, so the name was not used as a format string.
  EXPECT_STREQ(CS->m_szNotice, "* %s%n%dxxxxxx 님이 0번 대화방에서 초대하고 있습니다");

  Bytes ok = Wire(1410, 20);
  PutText(ok, 4, "friend");
  Deliver({ok});
  EXPECT_STREQ(CS->m_szNotice, "* friend 님을 초대하였습니다");

  const struct {
    std::uint32_t reason;
    const char* line;
  } fails[] = {
      {1, "* friend 님은 초대거부 상태입니다."},
      {2, "* friend 님은 현재 접속상태가 아닙니다."},
      {3, nullptr},
      {0, nullptr},
  };
  for (const auto& f : fails) {
    SCOPED_TRACE(f.reason);
    // Emptied before each row, so that a reason without a line of its own is seen as an empty
    // notice and not as the text of the row before.
    CS->m_szNotice[0] = 0;
    Bytes fail = Wire(1420, 24);
    PutText(fail, 4, "friend");
    Put32(fail, 20, f.reason);
    Deliver({fail});
    EXPECT_STREQ(CS->m_szNotice, f.line ? f.line : "");
  }
}

TEST_F(ItemPackets, TheFirstChannelResultIsStoredSilently) {
  ConnectUp();
  server_.SetDefaultReplies(false);
  // Not a channel: no channel is known yet.
  Deliver({ChannelResult(-1)});
  EXPECT_EQ(CS->m_iChannel, 0);
  Deliver({ChannelResult(5)});
  EXPECT_EQ(CS->m_iChannel, 5);
  EXPECT_EQ(Probe("channel"), "5");
  // The refusal raised no message box because no channel was known yet. The next test sends the
  // same -1 with channel 5 set and does get one.
  EXPECT_EQ(platform::RecordedMessageBoxCount(), 0);
}

TEST_F(ItemPackets, AFullChannelIsRefusedAndAMoveChangesTheChannel) {
  ConnectUp();
  Deliver({ChannelResult(5)});
  // The flag is set by hand, as if the member had asked to move, so that the reply can be seen to
  // end the move.
  g_pLobby->m_bChannelMoving = 1;
  Deliver({ChannelResult(-1)});
  EXPECT_EQ(CS->m_iChannel, 5);
  EXPECT_EQ(g_pLobby->m_bChannelMoving, 0);
  ASSERT_EQ(platform::RecordedMessageBoxCount(), 1);
  EXPECT_STREQ(platform::RecordedMessageBox(0).text, "해당채널에 사람이 너무 많아 참가 할수 없습니다.");
  EXPECT_STREQ(platform::RecordedMessageBox(0).caption, "채널메시지");

  Deliver({ChannelResult(6)});
  EXPECT_EQ(CS->m_iChannel, 6);
  // Channels outside 1..21 are no move.
  g_pLobby->m_bChannelMoving = 1;
  Deliver({ChannelResult(22), ChannelResult(0), ChannelResult(INT_MIN)});
  // Channel 6 stays, the flag is down again, and the box count is still 1: the out-of-range
  // results end the move without the notice that -1 brings.
  EXPECT_EQ(CS->m_iChannel, 6);
  EXPECT_EQ(g_pLobby->m_bChannelMoving, 0);
  EXPECT_EQ(platform::RecordedMessageBoxCount(), 1);
}

TEST_F(ItemPackets, ChannelUserCountsSetAllTwentyOne) {
  ConnectUp();
  // With -1 everywhere, a count that was never written can be told from the real 0 sent for the
  // last channel.
  for (int n = 0; n < 21; ++n) g_pLobby->m_iChannelUserCount[n] = -1;
  Bytes counts = Wire(1830, 88);
  // The 88 bytes are the id and 21 counts of four bytes. Channel entry n lies at 4 + 4 * n, so the
  // last one, n = 20, takes bytes 84 to 87.
  for (int n = 0; n < 21; ++n) Put32(counts, 4 + 4 * n, static_cast<std::uint32_t>(n == 20 ? 0 : n + 10));
  Deliver({counts});
  for (int n = 0; n < 20; ++n) EXPECT_EQ(g_pLobby->m_iChannelUserCount[n], n + 10) << n;
  EXPECT_EQ(g_pLobby->m_iChannelUserCount[20], 0);
}

TEST(ChannelLines, TextsAndLinesOfTheChannelList) {
  EXPECT_EQ(CLobby::ChannelToLine(1), 1);
  EXPECT_EQ(CLobby::ChannelToLine(6), 8);
  EXPECT_EQ(CLobby::ChannelToLine(21), 35);
  EXPECT_EQ(CLobby::ChannelToLine(0), 0);
  EXPECT_EQ(CLobby::ChannelToLine(22), 0);
  EXPECT_STREQ(CLobby::GetChannelLineText(8), "『   셀위댄스   』");
  EXPECT_STREQ(CLobby::GetChannelLineText(36), "채널1");
  EXPECT_STREQ(CLobby::GetChannelLineText(-1), "채널1");
}

// The whole exchange with the local server's own answers: login, then a priced purchase and a sale.
TEST_F(ItemPackets, BuyAndSellAgainstTheLocalServer) {
  ASSERT_EQ(server_.RunCommand("user buyer 1 pw"), "ok");
  ASSERT_EQ(server_.RunCommand("item buyer XjewRING0001"), "ok");
  ASSERT_EQ(server_.RunCommand("money buyer 5000"), "ok");
  // The numbers are value, buying rate, selling rate and stock, the same order as in the price
  // reply.
  ASSERT_EQ(server_.RunCommand("price MshrCASU0001 4000 100 50 3"), "ok");
  ConnectUp();
  CS->SendIDPasswordMessage("buyer", "pw");
  // Money and channel arrive in separate packets, so both are awaited before the probes.
  ASSERT_TRUE(PumpUntil([] { return PI->MyMoney == 5000 && CS->m_iChannel == 1; }));
  EXPECT_EQ(Probe("items"), "1 XjewRING0001");
  EXPECT_EQ(Probe("money"), "5000");

  std::snprintf(g_pItemList->m_szCode[0], ITEM_CODE_SIZE, "XjewRING0001");
  std::snprintf(g_pItemList->m_szCode[1], ITEM_CODE_SIZE, "MshrCASU0001");
  // A price reply is accepted only for an index below this count, so it must be 2 for index 1 to
  // be filled.
  g_pItemList->m_iItemCount = 2;
  CS->SendItemPriceRequestMessage(1, "MshrCASU0001");
  ASSERT_TRUE(PumpUntil([] { return g_pItemList->m_iValue[1] == 4000; }));
  EXPECT_EQ(g_pItemList->m_iCount[1], 3);

  // A purchase the money covers, then one it no longer does.
  g_pShoppingmall->m_iDealPrice = 4000;
  CS->SendBuyItemMessage("MshrCASU0001");
  // 5000 - 4000 leaves 1000, which is also what makes the second purchase fail, 3000 short of the
  // price.
  ASSERT_TRUE(PumpUntil([] { return PI->MyMoney == 1000; }));
  EXPECT_EQ(Probe("items"), "2 XjewRING0001 MshrCASU0001");
  CS->SendBuyItemMessage("MshrCASU0001");
  ASSERT_TRUE(PumpUntil([] { return g_pShoppingmall->m_iEvent == SHOP_EVENT_LACK; }));
  EXPECT_EQ(g_pShoppingmall->m_iShortfall, 3000);
  EXPECT_EQ(PI->MyItemCount, 2);

  // The server pays half the value, and only then does the item leave the member's list.
  CS->SendSellItemMessage("MshrCASU0001");
  // No messages are pumped between the send and this check, so the item must still be there; the
  // reply handled below takes it out.
  EXPECT_EQ(PI->MyItemCount, 2);
  // The selling rate of 50 percent pays 2000 for the value of 4000: 1000 + 2000 = 3000.
  ASSERT_TRUE(PumpUntil([] { return PI->MyMoney == 3000; }));
  EXPECT_EQ(Probe("items"), "1 XjewRING0001");
  EXPECT_EQ(server_.RunCommand("users").find("error"), std::string::npos);
}

}  // namespace

namespace {

// The local server prices every item of the data set's catalogue at its list price.
TEST_F(ItemPackets, TheLocalServerPricesTheCatalogueAndAnswersGoodsOrders) {
  const std::string catalogue = std::string(TELLURIVAN_DATA_DIR) + "/TextFile/listbox_item2.skr";
  const std::string answer = server_.RunCommand("catalogue " + catalogue);
  ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
  // The answer is "ok " followed by the number of items, which starts at the fourth character.
  EXPECT_GT(std::stoi(answer.substr(3)), 15);
  // The failed load must leave the earlier prices alone: the 90000 expected further down still
  // comes from the catalogue read first.
  EXPECT_EQ(server_.RunCommand("catalogue /nonexistent/listbox_item2.skr").rfind("error", 0), 0u);
  ASSERT_EQ(server_.RunCommand("user orderer 2 pw"), "ok");
  ASSERT_EQ(server_.RunCommand("money orderer 100000"), "ok");
  // Set after the catalogue is read, this gives the item a stock of 0 for the sold-out case.
  ASSERT_EQ(server_.RunCommand("price XundSETS0001 15000 100 50 0"), "ok");
  ConnectUp();
  CS->SendIDPasswordMessage("orderer", "pw");
  ASSERT_TRUE(PumpUntil([] { return PI->MyMoney == 100000; }));

  // The count alone is enough to make index 2 acceptable, as the request names its code itself.
  g_pItemList->m_iItemCount = 3;
  CS->SendItemPriceRequestMessage(2, "XeleCAME0001");
  ASSERT_TRUE(PumpUntil([] { return g_pItemList->m_iValue[2] != 0; }));
  EXPECT_EQ(g_pItemList->m_iValue[2], 90000);
  EXPECT_EQ(g_pItemList->m_iBuyRate[2], 100);
  EXPECT_EQ(g_pItemList->m_iSellRate[2], 50);

  CS->SendGoodsRequestMessage("XeleCAME0001", "디지털 카메라");
  ASSERT_TRUE(PumpUntil([] { return PI->MyMoney == 10000; }));
  EXPECT_STREQ(g_pShoppingmall->m_szMessage, "물건 신청이 정상적으로 완료되었습니다");
  // The order took one from the stock.
  const int stock = g_pItemList->m_iCount[2];
  // Cleared so that the wait below ends on the new reply and not on the count still held from the
  // first one.
  g_pItemList->m_iCount[2] = 0;
  CS->SendItemPriceRequestMessage(2, "XeleCAME0001");
  ASSERT_TRUE(PumpUntil([] { return g_pItemList->m_iCount[2] != 0; }));
  // The client does not lower its own count when an order succeeds; the difference of one shows up
  // only after the price is asked for again.
  EXPECT_EQ(g_pItemList->m_iCount[2], stock - 1);
  // No stock left: sold out; money short: the exception text; the money stays.
  CS->SendGoodsRequestMessage("XundSETS0001", "커플 속옷");
  // A refused order leaves the money as it is, so the wait watches the balloon text instead.
  ASSERT_TRUE(PumpUntil([] { return std::strcmp(g_pShoppingmall->m_szMessage, "주문하신 상품이 품절입니다.") == 0; }));
  CS->SendGoodsRequestMessage("XtelPHON0002", "슬라이드 휴대폰");
  ASSERT_TRUE(PumpUntil(
      [] { return std::strcmp(g_pShoppingmall->m_szMessage, "케스타화에 문제가 있어 예외 오류가 발생하였습니다.") == 0; }));
  // The one successful order cost 90000 of the 100000; the two refused ones took nothing more.
  EXPECT_EQ(PI->MyMoney, 10000);
}

}  // namespace
