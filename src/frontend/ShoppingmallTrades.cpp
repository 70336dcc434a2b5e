// The shopping mall's buttons, the confirm panel, prices and the buy, sell and goods-order trades.
#include <climits>
#include <cstdio>
#include <cstring>

#include "core/CLog.h"
#include "core/Globals.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/CWavePrimary.h"
#include "frontend/CItemList.h"
#include "frontend/CProfileprint.h"
#include "frontend/CSelectAccessary.h"
#include "frontend/Shoppingmall.h"
#include "net/CMySocket2.h"
#include "net/CPlayer_info.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace {

// A piece of a picture sheet, given as origin and size, where a RECT holds edges.
struct Cell {
  int x, y, w, h;
};
struct Button {
  RECT area;  // left <= x < right, top <= y < bottom
  Cell hover, pressed;
};

// These values index kButtons, so both orders must agree. The point (380, 550) lies in both the
// buy and the sell area, and buy wins because it comes first.
enum : int { BUTTON_BUY = 0, BUTTON_SELL = 1, BUTTON_ORDER = 2, BUTTON_EXIT = 3, BUTTON_COUNT = 4 };
// Tested in this order: the first that holds the point wins (the areas overlap).
constexpr Button kButtons[BUTTON_COUNT] = {
    {{298, 521, 385, 600}, {163, 0, 87, 79}, {163, 79, 87, 79}},
    {{377, 524, 463, 600}, {0, 0, 86, 76}, {0, 76, 86, 76}},
    {{447, 522, 524, 600}, {86, 0, 77, 78}, {86, 78, 77, 78}},
    {{519, 522, 602, 600}, {250, 0, 83, 78}, {250, 78, 83, 78}},
};

constexpr int kPanelX = 299, kPanelY = 342;
constexpr Cell kSellPanel = {0, 0, 298, 130}, kBuyPanel = {0, 130, 298, 130}, kOrderPanel = {0, 260, 298, 130};
// The two answers overlap from x 529 to 566 and y 405 to 417. UpdateConfirm tests yes first, so a
// click at (540, 410) counts as yes. Each area is 67 by 58, the size of its hover and pressed
// cells.
constexpr RECT kYes = {500, 360, 567, 418}, kNo = {529, 405, 596, 463};
constexpr Cell kYesHover = {298, 130, 67, 58}, kNoHover = {298, 188, 67, 58};
constexpr Cell kYesPressed = {365, 130, 67, 58}, kNoPressed = {365, 188, 67, 58};
constexpr COLORREF kQuestionInk = RGB(14, 29, 110);
constexpr int kPauseMs = 500;
// The pointer is kept off the lists while a panel is up.
constexpr int kPanelCursorX = 416, kPanelCursorY = 407, kListsRight = 303;

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

int ButtonAt(int x, int y) {
  for (int b = 0; b < BUTTON_COUNT; ++b)
    if (Inside(kButtons[b].area, x, y)) return b;
  return -1;
}

// Moves the click to (0, 0), which no button or answer covers, so one click acts only once.
void ConsumeClick() { g_iClickX = g_iClickY = 0; }

// The source rectangle is state kept on the shared sheet, so it is set again before each draw.
void DrawCellAt(CBitmap* sheet, const Cell& c, int x, int y, IDirectDrawSurface4* dest) {
  if (!sheet || !dest) return;
  sheet->SetRect(c.x, c.y, c.w, c.h);
  sheet->DirectDrawDest(x, y, dest, FALSE);
}

// The surface already on screen. A picture drawn here is seen during a Pause, when no new frame is
// made.
IDirectDrawSurface4* Visible() { return g_pDD ? g_pDD->m_pPrimarySurface : nullptr; }

// Bounded to the code array, so an index below this count is valid in MyItemCode. A result above 0
// also proves that PI is not null.
int OwnedCount() {
  if (!PI) return 0;
  constexpr int kMax = static_cast<int>(sizeof PI->MyItemCode / sizeof PI->MyItemCode[0]);
  return PI->MyItemCount < 0 ? 0 : PI->MyItemCount > kMax ? kMax : PI->MyItemCount;
}

std::int32_t Money() { return PI ? PI->MyMoney : 0; }

std::int32_t Clamp32(long long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<std::int32_t>(v); }

}  // namespace

// Multiplies in 64 bits before dividing: 50,000,000 at 80 percent passes through 4,000,000,000,
// too large for 32 bits, and gives 40,000,000. Fractions are dropped, so 155 at 50 percent is 77.
std::int32_t Shoppingmall::TradePrice(std::int32_t value, std::int32_t percent) {
  return Clamp32(static_cast<long long>(value) * percent / 100);
}

void Shoppingmall::PlaySound(CWavePrimary* sound) {
  if (sound) sound->Play();
}

// Blocks the calling thread, so drawing and input handled on it stand still for half a second.
void Shoppingmall::Pause() { Sleep(kPauseMs); }

// Leaves m_iEvent alone, so an event set just before closing gets a full balloon time.
void Shoppingmall::ClosePanel() {
  m_iState = SHOP_STATE_BROWSE;
  RestartBalloon();
  m_bConfirmOpen = 0;
}

// A value of 0 counts as not yet priced. The request does not wait for its answer; DrawConfirm
// works the price out again on each call and so picks up a value that arrives later.
void Shoppingmall::SendPriceQueryIfUnpriced() {
  if (!ShownItemValid() || g_pItemList->m_iValue[m_iSelectIndex] != 0 || !CS) return;
  CS->SendItemPriceRequestMessage(static_cast<DWORD>(m_iSelectIndex), g_pItemList->m_szCode[m_iSelectIndex]);
}

// Orders use the buy rate, like purchases. A result of 0 means there is no price to trade at, and
// it is also the answer when no valid item is shown.
std::int32_t Shoppingmall::PanelPrice() const {
  if (!ShownItemValid()) return 0;
  const int i = m_iSelectIndex;
  const std::int32_t rate = m_iConfirmKind == SHOP_CONFIRM_SELL ? g_pItemList->m_iSellRate[i] : g_pItemList->m_iBuyRate[i];
  return TradePrice(g_pItemList->m_iValue[i], rate);
}

// A price of 5000 with 3200 in hand gives a shortfall of 1800, which DrawBalloon adds to its text.
void Shoppingmall::RaiseLack(std::int32_t price) {
  m_iEvent = SHOP_EVENT_LACK;
  m_iShortfall = Clamp32(static_cast<long long>(price) - Money());
}

// Handles hover first, then at most one click. The trade buttons only open a confirm panel; the
// trade itself is requested from UpdateConfirm.
void Shoppingmall::UpdateButtons() {
  const int over = ButtonAt(g_iMouseX, g_iMouseY);
  if (over >= 0) DrawCellAt(m_pButton, kButtons[over].hover, kButtons[over].area.left, kButtons[over].area.top, m_pSurface);
  // The sell and order buttons share one hover flag: moving between them plays no sound.
  std::int32_t* armed = nullptr;
  if (over == BUTTON_BUY)
    armed = &m_bOverBuy;
  else if (over == BUTTON_EXIT)
    armed = &m_bOverExit;
  else if (over >= 0)
    armed = &m_bOverSell;
  // A flag of 1 means the pointer was elsewhere, so the sound plays on entry and not on every
  // frame. The loop then clears the flag under the pointer and sets the others; with no button
  // under it, all three become 1.
  if (armed && *armed) PlaySound(m_pOverSound);
  for (std::int32_t* flag : {&m_bOverBuy, &m_bOverSell, &m_bOverExit}) *flag = flag == armed ? 0 : 1;

  const int clicked = ButtonAt(g_iClickX, g_iClickY);
  if (clicked < 0) return;
  // Consumed before the checks below, so a click that is turned down is not tried again on the
  // next frame.
  ConsumeClick();
  PlaySound(m_pClickSound);
  const Button& b = kButtons[clicked];
  switch (clicked) {
    case BUTTON_BUY:
      if (m_iActiveList == SHOP_LIST_MY_ITEMS || !ShownItemValid()) return;
      SendPriceQueryIfUnpriced();
      // Straight onto the screen: it stays there during the pause.
      DrawCellAt(m_pButton, b.pressed, b.area.left, b.area.top, Visible());
      Pause();
      m_iState = SHOP_STATE_CONFIRM;
      m_iConfirmKind = SHOP_CONFIRM_BUY;
      RestartBalloon();
      m_bConfirmOpen = 1;
      return;
    case BUTTON_SELL:
      // Selling works only from the owned list. From another list the click just brings up the
      // balloon, and no panel opens.
      if (m_iActiveList != SHOP_LIST_MY_ITEMS) {
        Pause();
        RestartBalloon();
        m_iEvent = SHOP_EVENT_NOT_OWNED;
        return;
      }
      DrawCellAt(m_pButton, b.pressed, b.area.left, b.area.top, m_pSurface);
      SendPriceQueryIfUnpriced();
      // Checked before the shown item, so a player with nothing left gets this balloon even when
      // no item is on show.
      if (OwnedCount() == 0) {
        Pause();
        RestartBalloon();
        m_iEvent = SHOP_EVENT_NO_MORE_TO_SELL;
        m_iMyItemLine = 0;
        return;
      }
      // An owned item not shown yet (its picture loads on this frame) is not sold blind.
      if (!ShownItemValid()) return;
      // A worn item is refused here, before the panel opens; ConfirmSell does not test for it
      // again.
      if (g_pItemList->m_bWorn[m_iSelectIndex] == 1) {
        Pause();
        g_Log.Write("* Shoppingmall wearitem index = %d", static_cast<int>(m_iSelectIndex));
        RestartBalloon();
        m_iEvent = SHOP_EVENT_WORN;
        return;
      }
      Pause();
      m_iState = SHOP_STATE_CONFIRM;
      m_iConfirmKind = SHOP_CONFIRM_SELL;
      RestartBalloon();
      m_bConfirmOpen = 1;
      return;
    case BUTTON_ORDER:
      g_Log.Write("선물을 신청버튼을 클릭");
      if (m_iActiveList == SHOP_LIST_MY_ITEMS || !ShownItemValid()) return;
      DrawCellAt(m_pButton, b.pressed, b.area.left, b.area.top, m_pSurface);
      SendPriceQueryIfUnpriced();
      Pause();
      m_iState = SHOP_STATE_CONFIRM;
      m_iConfirmKind = SHOP_CONFIRM_ORDER;
      RestartBalloon();
      m_bConfirmOpen = 1;
      return;
    // Only the exit button reaches this case, since ButtonAt returns no other value.
    default:
      DrawCellAt(m_pButton, b.pressed, b.area.left, b.area.top, m_pSurface);
      Pause();
      RestartBalloon();
      m_iEvent = SHOP_EVENT_OUT;
      m_iState = SHOP_STATE_LEAVE;
      return;
  }
}

// Draws the open panel and works out m_iDealPrice, which the Confirm methods then use, so it has
// to run before a yes is handled. It also sets the panel's event on each call, which replaces a
// balloon event set while the panel stays up.
void Shoppingmall::DrawConfirm() {
  // Each panel by its trade: its picture, its balloon, its question and the log line without a price.
  struct Panel {
    Cell cell;
    std::int32_t event;
    const char* question;
    const char* noPrice;
  };
  static constexpr Panel kPanels[] = {
      {kBuyPanel, SHOP_EVENT_BUY, "%s를 %d원에 살 수 있습니다. 사시겠습니까?",
       "*** Shoppintmall item_buy error : no item data value = %d"},
      {kSellPanel, SHOP_EVENT_SELL, "%s를 %d원에 팔 수 있습니다. 파시겠습니까?",
       "*** Shoppintmall item_sell error : no item data value = %d"},
      {kOrderPanel, SHOP_EVENT_APPLY, "%s를 %d원에 상품을 신청할 수 있습니다. 신청하시겠습니까?",
       "*** Shoppintmall item_request error : no item data value = %d"},
  };
  if (m_iConfirmKind < SHOP_CONFIRM_BUY || m_iConfirmKind > SHOP_CONFIRM_ORDER) return;
  // The table's rows must keep the order buy, sell, order, because the trade's number is used as
  // the index.
  const Panel& panel = kPanels[m_iConfirmKind - SHOP_CONFIRM_BUY];
  const bool sell = m_iConfirmKind == SHOP_CONFIRM_SELL;
  // A sale needs an owned item, a purchase or an order a catalogue item.
  if (sell && OwnedCount() == 0) return;
  DrawCellAt(m_pBuySell, panel.cell, kPanelX, kPanelY, m_pSurface);
  m_iEvent = panel.event;
  if (!sell && m_iActiveList != SHOP_LIST_NEW_ITEMS && m_iActiveList != SHOP_LIST_GROUP_ITEMS) return;
  m_iDealPrice = PanelPrice();
  char question[160] = {};
  // A price other than 0 also proves the shown item is valid, since PanelPrice returns 0
  // otherwise. The name can therefore be read without another check.
  if (m_iDealPrice != 0) {
    std::snprintf(question, sizeof question, panel.question, g_pItemList->m_szName[m_iSelectIndex],
                  static_cast<int>(m_iDealPrice));
  } else {
    // Without a price a purchase or sale shows no question, while an order shows a sold-out text.
    g_Log.Write(panel.noPrice, ShownItemValid() ? static_cast<int>(g_pItemList->m_iValue[m_iSelectIndex]) : 0);
    if (m_iConfirmKind == SHOP_CONFIRM_ORDER) platform::CopyText(question, "주문하신 제품이 품절입니다.");
  }
  if (question[0] && g_pDD) g_pDD->PrintText2ToLiteral(m_pSurface, 331, 383, 493, 444, 12, kQuestionInk, question);
}

void Shoppingmall::UpdateConfirm() {
  if (m_bConfirmOpen && !m_bCursorPlaced) {
    m_bCursorPlaced = true;
    SetCursorPos(kPanelCursorX, kPanelCursorY);
  }
  // Runs on every call, so the pointer cannot rest on the lists. The target (416, 407) lies left
  // of both answers, which begin at x 500 and 529, so the jump does not hover over either.
  if (g_iMouseX >= 0 && g_iMouseX <= kListsRight) SetCursorPos(kPanelCursorX, kPanelCursorY);

  // Yes and no have separate flags, so moving from one straight to the other plays the sound
  // again.
  if (Inside(kYes, g_iMouseX, g_iMouseY)) {
    DrawCellAt(m_pBuySell, kYesHover, kYes.left, kYes.top, m_pSurface);
    if (m_bOverYes) PlaySound(m_pOverSound);
    m_bOverYes = 0;
    m_bOverNo = 1;
  } else if (Inside(kNo, g_iMouseX, g_iMouseY)) {
    DrawCellAt(m_pBuySell, kNoHover, kNo.left, kNo.top, m_pSurface);
    if (m_bOverNo) PlaySound(m_pOverSound);
    m_bOverNo = 0;
    m_bOverYes = 1;
  } else {
    m_bOverYes = m_bOverNo = 1;
  }

  if (Inside(kYes, g_iClickX, g_iClickY)) {
    ConsumeClick();
    PlaySound(m_pClickSound);
    // Drawn on the visible surface because the trade methods may pause before another frame
    // appears.
    DrawCellAt(m_pBuySell, kYesPressed, kYes.left, kYes.top, Visible());
    switch (m_iConfirmKind) {
      case SHOP_CONFIRM_BUY: ConfirmBuy(); break;
      case SHOP_CONFIRM_SELL: ConfirmSell(); break;
      case SHOP_CONFIRM_ORDER: ConfirmOrder(); break;
      default: ClosePanel(); break;
    }
  } else if (Inside(kNo, g_iClickX, g_iClickY)) {
    ConsumeClick();
    PlaySound(m_pClickSound);
    DrawCellAt(m_pBuySell, kNoPressed, kNo.left, kNo.top, m_pSurface);
    // Event 0 makes DrawBalloon stop before it draws, so refusing a trade leaves no balloon.
    m_iEvent = 0;
    ClosePanel();
    Pause();
  }
}

// Only sends a request; money and owned items are not changed here. The money test comes first,
// but a price of 0 passes it: with 1000 in hand, 1000 < 0 is false, and the second test then leads
// to SHOP_EVENT_NO_ITEM.
void Shoppingmall::ConfirmBuy() {
  if (m_iActiveList == SHOP_LIST_NEW_ITEMS || m_iActiveList == SHOP_LIST_GROUP_ITEMS) {
    if (Money() < m_iDealPrice)
      RaiseLack(m_iDealPrice);
    else if (m_iDealPrice != 0 && ShownItemValid() && CS)
      CS->SendBuyItemMessage(g_pItemList->m_szCode[m_iSelectIndex]);
    else
      m_iEvent = SHOP_EVENT_NO_ITEM;
  }
  ClosePanel();
  Pause();
  Pause();
}

void Shoppingmall::ConfirmSell() {
  // Without the server's price the panel stays up; the panel's own balloon comes back next frame.
  if (m_iDealPrice == 0) {
    m_iEvent = SHOP_EVENT_NO_ITEM;
    return;
  }
  // The item leaves the owned list when the server confirms the sale (OnItemSold).
  if (m_iMyItemLine >= 0 && m_iMyItemLine < OwnedCount() && CS) {
    CS->SendSellItemMessage(PI->MyItemCode[m_iMyItemLine]);
    m_iEvent = 0;
  } else {
    m_iEvent = SHOP_EVENT_NO_ITEM;
  }
  ClosePanel();
  Pause();
  Pause();
}

// Follows the same checks as ConfirmBuy, but sends the item's name along with its code.
void Shoppingmall::ConfirmOrder() {
  g_Log.Write("선물을 신청 확인 버튼 클릭");
  if (m_iActiveList == SHOP_LIST_NEW_ITEMS || m_iActiveList == SHOP_LIST_GROUP_ITEMS) {
    if (Money() < m_iDealPrice) {
      RaiseLack(m_iDealPrice);
    } else if (m_iDealPrice != 0 && ShownItemValid() && CS) {
      CS->SendGoodsRequestMessage(g_pItemList->m_szCode[m_iSelectIndex], g_pItemList->m_szName[m_iSelectIndex]);
      // The answer's text arrives in m_szMessage.
      m_iEvent = SHOP_EVENT_ORDER_RESULT;
    } else {
      m_iEvent = SHOP_EVENT_NO_ITEM;
    }
  }
  ClosePanel();
  Pause();
}

// Takes nothing out of MyItemCode itself. The sold code must already be gone from it, or the
// refilled list and the new first item would still include it.
void Shoppingmall::OnItemSold(const char* code) {
  RemoveSoldCloth(code);
  m_iMyItemLine = 0;
  // An owned item on show makes way for the first one left, with its own picture.
  if (m_iActiveList == SHOP_LIST_MY_ITEMS) {
    // The index is changed before the old picture is dropped, so the next picture is loaded for
    // the new item.
    if (OwnedCount() > 0 && g_pItemList) m_iSelectIndex = g_pItemList->FindItem(PI->MyItemCode[0]);
    DropItemPicture();
  }
  FillMyItemList(m_hMyItemList);
  g_Log.Write("나의 아이템 갯수 = %d", OwnedCount());
}

// Keeps the chosen clothing number in step when a sold piece leaves its list. Returns 1 if the
// number was moved and 0 if nothing had to change or the piece was not found.
int Shoppingmall::RemoveSoldCloth(const char* code) {
  if (!code || !g_pSelectAccessary || !g_pProfileprint || !g_pItemList) return 0;
  // Ties a clothing kind to its code prefixes, its counts for both sexes and the profile field
  // holding the chosen number, so one loop serves all four kinds.
  struct ClothKind {
    const char* man;
    const char* woman;
    int kind;
    std::int32_t* manCount;
    std::int32_t* womanCount;
    std::int32_t CProfileprint::*chosen;
  };
  const ClothKind kinds[] = {
      {"Mshr", "Wshr", CSelectAccessary::KIND_TOP, &KindCount::mshirt, &KindCount::wshirt, &CProfileprint::m_iUp},
      {"Mpnt", "Wpnt", CSelectAccessary::KIND_BOTTOM, &KindCount::mpant, &KindCount::wpant, &CProfileprint::m_iDown},
      {"Mcom", "Wcom", CSelectAccessary::KIND_SUIT, &KindCount::mcombi, &KindCount::wcombi, &CProfileprint::m_iOne},
      {"Msho", "Wsho", CSelectAccessary::KIND_SHOES, &KindCount::mshoes, &KindCount::wshoes, &CProfileprint::m_iShoes},
  };
  if (g_iMySex != 1 && g_iMySex != 2) return 0;
  const bool man = g_iMySex == 1;
  for (const ClothKind& k : kinds) {
    if (std::strncmp(code, man ? k.man : k.woman, ITEM_KIND_LENGTH) != 0) continue;
    const std::int32_t item = g_pItemList->FindItemIndex(code);
    if (item < 0) return 0;
    const int imageNo = g_pItemList->m_iImageNo[item];
    // Positions past the basic clothes, while the dressing room's tables exist (0 long otherwise).
    int end = *(man ? k.manCount : k.womanCount);
    const int length = g_pSelectAccessary->ListLength(k.kind);
    if (end > length) end = length;
    // The basic clothes at the front are skipped. p counts from 0 while ImageNumber and the chosen
    // number count from 1, hence p + 1.
    for (int p = CSelectAccessary::kBasicCount[k.kind]; p < end; ++p) {
      if (g_pSelectAccessary->ImageNumber(k.kind, p + 1) != imageNo) continue;
      std::int32_t& chosen = g_pProfileprint->*k.chosen;
      // If the sold piece is number 6 and number 8 is chosen, the choice becomes 7 and still means
      // the same piece. With number 4 chosen nothing moves. If the sold piece was itself chosen,
      // the choice falls to the one before it.
      if (p + 1 > chosen) return 0;
      --chosen;
      return 1;
    }
    // The prefix has already settled the kind, so the remaining kinds are not tried.
    return 0;
  }
  return 0;
}
