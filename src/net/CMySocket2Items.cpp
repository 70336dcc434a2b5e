// The server client's packets of invitations, items, the shop and the channels.
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/CLog.h"
#include "core/Globals.h"
#include "couple/BoundlessChat.h"
#include "frontend/CItemList.h"
#include "frontend/CLobby.h"
#include "frontend/Shoppingmall.h"
#include "net/CMySocket2.h"
#include "net/CPlayer_info.h"
#include "platform/Automation.h"
#include "platform/Controls.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace {

constexpr int kMaxOwnedItems = 100;
constexpr int kChannelCount = 21;

static_assert(sizeof(CPlayer_info::MyItemCode) / sizeof(CPlayer_info::MyItemCode[0]) == kMaxOwnedItems);
static_assert(sizeof(CPlayer_info::MyItemCode[0]) == ITEM_CODE_SIZE);
static_assert(sizeof(CLobby::m_iChannelUserCount) / sizeof(std::int32_t) == kChannelCount);

template <typename T>
const T& As(const BYTE* packet) {
  return *reinterpret_cast<const T*>(packet);
}

// Money and counts travel unsigned; a value past the signed range is held at its top rather than
// turning negative.
std::int32_t ToInt32(DWORD value) { return value > INT_MAX ? INT_MAX : static_cast<std::int32_t>(value); }

std::int32_t Clamp32(long long value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<std::int32_t>(value);
}

// The text a goods order's result puts into the shop's balloon, or null for none.
const char* GoodsResultText(LONG result) {
  switch (result) {
    case 1: return "물건 신청이 정상적으로 완료되었습니다";
    case -1: return "접속 장애가 생겼습니다. 서버에서 ID를 찾을 수 없습니다.";
    case -2: return "등록된 이름에 문제가 있습니다. 프로필을 수정해 주시기 바랍니다.";
    case -3: return "등록된 나이에 문제가 있습니다. 프로필을 수정해 주시기 바랍니다.";
    case -4: return "등록된 주소에 문제가 있습니다. 프로필을 수정해 주시기 바랍니다.";
    case -5: return "등록된 전화번호에 문제가 있습니다. 프로필을 수정해 주시기 바랍니다.";
    case -6: return "주문하신 상품코드에 문제가 생겼습니다.";
    case -7: return "주문하신 상품명에 문제가 생겼습니다.";
    case -8: return "케스타화에 문제가 있어 예외 오류가 발생하였습니다.";
    case -9: return "주문하신 상품이 품절입니다.";
    default: return nullptr;
  }
}

}  // namespace

void CMySocket2::RegisterItemProbes() {
  // Read through the globals, so a probe never reaches a deleted object.
  platform::RegisterProbe("money", [] { return std::to_string(PI ? PI->MyMoney : 0); });
  platform::RegisterProbe("items", [] {
    // The count, then the codes in order.
    std::string out = std::to_string(PI ? PI->MyItemCount : 0);
    if (PI)
      for (int i = 0; i < PI->MyItemCount && i < kMaxOwnedItems; ++i) out += " " + std::string(PI->MyItemCode[i]);
    return out;
  });
  platform::RegisterProbe("channel", [] { return std::to_string(CS ? CS->m_iChannel : 0); });
}

void CMySocket2::AddOwnedItem(const char* code, std::size_t codeField) {
  if (!PI) return;
  // The list holds 100 codes: a further one is dropped, never written past the table.
  if (PI->MyItemCount < 0 || PI->MyItemCount >= kMaxOwnedItems) {
    char shown[ITEM_CODE_SIZE];
    platform::CopyText(shown, code, codeField);
    g_Log.Write("** 아이템이 %d개를 넘어서 %s는 넣지 않았다", kMaxOwnedItems, shown);
    return;
  }
  // Bounded: the code field need not be terminated, and a code is at most 14 characters.
  platform::CopyText(PI->MyItemCode[PI->MyItemCount], code, codeField);
  ++PI->MyItemCount;
}

bool CMySocket2::RemoveOwnedItem(const char* code) {
  if (!PI || !code) return false;
  const int count = PI->MyItemCount < 0 ? 0 : PI->MyItemCount > kMaxOwnedItems ? kMaxOwnedItems : PI->MyItemCount;
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(PI->MyItemCode[i], code) != 0) continue;
    // Every later code moves up one place.
    std::memmove(PI->MyItemCode[i], PI->MyItemCode[i + 1], sizeof PI->MyItemCode[0] * (count - 1 - i));
    std::memset(PI->MyItemCode[count - 1], 0, sizeof PI->MyItemCode[0]);
    PI->MyItemCount = count - 1;
    return true;
  }
  return false;
}

void CMySocket2::PendingTrades::DropOldest() {
  std::memmove(szCode[0], szCode[1], sizeof szCode[0] * (kMax - 1));
  std::memmove(&iPrice[0], &iPrice[1], sizeof iPrice[0] * (kMax - 1));
  std::memset(szCode[kMax - 1], 0, sizeof szCode[0]);
  iPrice[kMax - 1] = 0;
  if (iCount > 0) --iCount;
}

void CMySocket2::PendingTrades::Push(const char* code, std::int32_t price) {
  if (iCount >= kMax) DropOldest();
  platform::CopyText(szCode[iCount], code ? code : "");
  iPrice[iCount] = price;
  ++iCount;
}

bool CMySocket2::PendingTrades::Pop(char (&code)[15], std::int32_t* price) {
  code[0] = '\0';
  if (price) *price = 0;
  if (iCount <= 0) return false;
  platform::CopyText(code, szCode[0]);
  if (price) *price = iPrice[0];
  DropOldest();
  return true;
}

// ---- Senders kept here because their replies depend on them ----

void CMySocket2::SendBuyItemMessage(const char* code) {
  PKT_BUY_ITEM p{};
  p.dwID = PKT_BUY_ITEM::ID;
  platform::CopyText(p.szCode, ITEM_CODE_SIZE, code ? code : "");
  g_Log.Write("** sever buy item code = %s", p.szCode);
  // The price the shop asked, for the shortfall of a refusal.
  m_PendingBuys.Push(p.szCode, g_pShoppingmall ? g_pShoppingmall->m_iDealPrice : 0);
  SendPacket(&p, sizeof p);
}

void CMySocket2::SendSellItemMessage(const char* code) {
  PKT_SELL_ITEM p{};
  p.dwID = PKT_SELL_ITEM::ID;
  platform::CopyText(p.szCode, ITEM_CODE_SIZE, code ? code : "");
  g_Log.Write("** 아이템 팔기의 코드 = %s", p.szCode);
  m_PendingSells.Push(p.szCode, 0);
  SendPacket(&p, sizeof p);
}

// ---- Invitations ----

void CMySocket2::ReceiveInviteMessage(const BYTE* packet) {
  const PKT_INVITE& p = As<PKT_INVITE>(packet);
  char inviter[sizeof p.szID];
  platform::CopyText(inviter, p.szID, sizeof p.szID);
  char line[128];
  std::snprintf(line, sizeof line, "* %s 님이 %d번 대화방에서 초대하고 있습니다", inviter,
                static_cast<int>(p.from.dwRoomNo));
  ShowLine(line, RGB(150, 0, 150));
}

void CMySocket2::ReceiveInviteOkMessage(const BYTE* packet) {
  const PKT_INVITE_OK& p = As<PKT_INVITE_OK>(packet);
  char invited[sizeof p.szID];
  platform::CopyText(invited, p.szID, sizeof p.szID);
  char line[128];
  std::snprintf(line, sizeof line, "* %s 님을 초대하였습니다", invited);
  ShowLine(line, RGB(150, 0, 150));
}

void CMySocket2::ReceiveInviteFailMessage(const BYTE* packet) {
  const PKT_INVITE_FAIL& p = As<PKT_INVITE_FAIL>(packet);
  const char* format = nullptr;
  if (p.dwReason == 1)
    format = "* %s 님은 초대거부 상태입니다.";
  else if (p.dwReason == 2)
    format = "* %s 님은 현재 접속상태가 아닙니다.";
  if (!format) return;
  char invited[sizeof p.szID];
  platform::CopyText(invited, p.szID, sizeof p.szID);
  char line[128];
  std::snprintf(line, sizeof line, format, invited);
  ShowLine(line, RGB(100, 0, 0));
}

// ---- Items and money ----

void CMySocket2::ReceiveMyItemMessage(const BYTE* packet) {
  const PKT_MY_ITEM& p = As<PKT_MY_ITEM>(packet);
  AddOwnedItem(p.szCode, sizeof p.szCode);
}

void CMySocket2::ReceivePresentArrivedMessage(const BYTE* packet) {
  const PKT_PRESENT_ARRIVED& p = As<PKT_PRESENT_ARRIVED>(packet);
  AddOwnedItem(p.szCode, sizeof p.szCode);
  if (g_pBoundlessChat) g_pBoundlessChat->RefreshItemList();
}

void CMySocket2::ReceiveMoneyMessage(const BYTE* packet) {
  if (PI) PI->MyMoney = ToInt32(As<PKT_MONEY>(packet).dwMoney);
}

void CMySocket2::ReceiveItemPriceMessage(const BYTE* packet) {
  const PKT_ITEM_PRICE& p = As<PKT_ITEM_PRICE>(packet);
  g_Log.Write("** Socket receive ---> index = %d, value = %d, buy = %d, sell = %d, count = %d",
              static_cast<int>(p.dwIndex), static_cast<int>(p.dwValue), static_cast<int>(p.dwBuyRate),
              static_cast<int>(p.dwSellRate), static_cast<int>(p.dwCount));
  // Only an index of the catalogue as read is used; any other reply is dropped.
  if (!g_pItemList || !g_pItemList->IsValidIndex(p.dwIndex)) {
    g_Log.Write("** 가격 정보의 index = %u 는 상품 목록에 없다", p.dwIndex);
    return;
  }
  // The shop's selection is left alone: a reply arriving after the member moved on to another
  // item must not make the trade buttons act on the one asked about.
  const int index = static_cast<int>(p.dwIndex);
  g_pItemList->m_iValue[index] = ToInt32(p.dwValue);
  g_pItemList->m_iBuyRate[index] = ToInt32(p.dwBuyRate);
  g_pItemList->m_iSellRate[index] = ToInt32(p.dwSellRate);
  g_pItemList->m_iCount[index] = ToInt32(p.dwCount);
}

void CMySocket2::ReceiveBuyItemResultMessage(const BYTE* packet) {
  const PKT_BUY_ITEM_RESULT& p = As<PKT_BUY_ITEM_RESULT>(packet);
  // Every reply answers the oldest purchase still open.
  char bought[ITEM_CODE_SIZE];
  std::int32_t price = 0;
  const bool pending = m_PendingBuys.Pop(bought, &price);
  const std::int32_t money = ToInt32(p.dwMoney);
  if (p.iResult == -1) {
    if (g_pShoppingmall) {
      g_pShoppingmall->m_iEvent = SHOP_EVENT_LACK;
      g_pShoppingmall->m_iShortfall = Clamp32(static_cast<long long>(price) - money);
    }
    if (PI) PI->MyMoney = money;
    return;
  }
  if (p.iResult != 1) return;
  // The item added is the one this purchase sent, not whatever the shop shows by now.
  if (pending)
    AddOwnedItem(bought, sizeof bought);
  else
    g_Log.Write("** 사지 않은 아이템의 구입 결과가 왔다");
  if (g_pShoppingmall) {
    g_pShoppingmall->FillMyItemList(g_pShoppingmall->m_hMyItemList);
    g_pShoppingmall->m_iEvent = 0;
  }
  if (PI) {
    g_Log.Write("** receive 하기전 kestamoney = %d", PI->MyMoney);
    PI->MyMoney = money;
    g_Log.Write("** receive kestamoney = %d", PI->MyMoney);
  }
}

void CMySocket2::ReceiveSellItemResultMessage(const BYTE* packet) {
  const PKT_SELL_ITEM_RESULT& p = As<PKT_SELL_ITEM_RESULT>(packet);
  char sold[ITEM_CODE_SIZE];
  const bool pending = m_PendingSells.Pop(sold, nullptr);
  // A refused sale leaves the member's items and money as they were.
  if (p.iResult != 1 || !PI) return;
  PI->MyMoney = ToInt32(p.dwMoney);
  g_Log.Write("** receive Sell : 물건을 팔고 남은 돈은 = %d", PI->MyMoney);
  if (!pending || !RemoveOwnedItem(sold)) {
    g_Log.Write("** 팔지 않은 아이템의 판매 결과가 왔다");
    return;
  }
  if (g_pShoppingmall) g_pShoppingmall->OnItemSold(sold);
}

void CMySocket2::ReceiveGoodsRequestResultMessage(const BYTE* packet) {
  const PKT_GOODS_REQUEST_RESULT& p = As<PKT_GOODS_REQUEST_RESULT>(packet);
  const char* text = GoodsResultText(p.iResult);
  if (!text) return;
  if (g_pShoppingmall) platform::CopyText(g_pShoppingmall->m_szMessage, text);
  if (p.iResult == 1 && PI) PI->MyMoney = ToInt32(p.dwMoney);
}

// ---- Channels ----

void CMySocket2::ReceiveJoinChannelResultMessage(const BYTE* packet) {
  const LONG channel = As<PKT_JOIN_CHANNEL_RESULT>(packet).iChannel;
  const bool known = channel >= 1 && channel <= kChannelCount;
  // The first result after connecting only names the channel.
  if (m_iChannel == 0) {
    if (known) m_iChannel = channel;
    return;
  }
  if (channel == -1) {
    MessageBox(m_hChannelDlg, "해당채널에 사람이 너무 많아 참가 할수 없습니다.", "채널메시지", MB_OK);
    if (g_pLobby) g_pLobby->m_bChannelMoving = 0;
    return;
  }
  // A channel outside 1..21 is no move the client asked for.
  if (!known) {
    g_Log.Write("** 알 수 없는 채널 %d", static_cast<int>(channel));
    if (g_pLobby) g_pLobby->m_bChannelMoving = 0;
    return;
  }
  m_iChannel = channel;
  // The server sends the new channel's users next.
  if (m_hLobbyDlg) SendMessage(GetDlgItem(m_hLobbyDlg, IDC_USER_LIST), LB_RESETCONTENT, 0, 0);
  if (g_pLobby) {
    char line[160];
    std::snprintf(line, sizeof line, "       ============ %s 채널에 참가했습니다 ===========",
                  CLobby::GetChannelLineText(CLobby::ChannelToLine(channel)));
    g_pLobby->AddChatLine(line, RGB(0, 100, 0));
    g_pLobby->EndChannelDialog();
  }
}

void CMySocket2::ReceiveChannelUserCountMessage(const BYTE* packet) {
  const PKT_CHANNEL_USER_COUNT& p = As<PKT_CHANNEL_USER_COUNT>(packet);
  if (!g_pLobby) return;
  for (int n = 0; n < kChannelCount; ++n) g_pLobby->m_iChannelUserCount[n] = ToInt32(p.dwCount[n]);
  g_pLobby->FillChannelList();
}
