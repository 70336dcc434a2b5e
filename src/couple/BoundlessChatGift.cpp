// The present panel of the video chat: the member's own items in a list box over the chat, the
// selected item shown, and one item given to the partner per confirmation.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/CLog.h"
#include "core/Globals.h"
#include "core/InputBox.h"
#include "couple/BoundlessChat.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/CWavePrimary.h"
#include "frontend/CItemList.h"
#include "net/CDirectPlay4.h"
#include "net/CMySocket2.h"
#include "net/CPlayer_info.h"
#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace {

constexpr int kListId = 100;
constexpr COLORREF kItemColour = RGB(60, 81, 134);

// A click position of (0, 0) means no click is pending. The right and bottom edges are exclusive,
// so a click at x 748 misses a 648 to 748 button.
bool Clicked(int left, int top, int right, int bottom) {
  return (g_iClickX != 0 || g_iClickY != 0) && g_iClickX >= left && g_iClickX < right && g_iClickY >= top &&
         g_iClickY < bottom;
}
void ConsumeClick() { g_iClickX = g_iClickY = 0; }
void Play(CWavePrimary* s) {
  if (s) s->Play();
}
// Clamps the count to 0..100, so a stored 130 yields 100 and -3 yields 0. A missing PI also yields
// 0, so code that has seen a count above zero may use PI without testing it.
int OwnedCount() {
  if (!PI) return 0;
  return PI->MyItemCount < 0 ? 0 : (PI->MyItemCount > 100 ? 100 : PI->MyItemCount);
}

// The video chat's log as shown, oldest first: lines with text only.
std::string VideoChatProbe() {
  CPlayer_info::DrawnLine lines[17];
  const int n = PI ? PI->BlChatLinesToDraw(lines) : 0;
  std::string out;
  bool first = true;
  for (int i = 0; i < n; ++i) {
    // Separators depend on the first line kept, not on i, because blank lines are skipped: "",
    // "a", "b" gives "a|b" with no leading bar.
    if (lines[i].text[0] == '\0') continue;
    out += (first ? "" : "|") + std::string(lines[i].text);
    first = false;
  }
  return out;
}

}  // namespace

void BoundlessChat::RegisterProbes() { platform::RegisterProbe("videochat", VideoChatProbe); }

// While the panel is open the hover test is skipped and the button keeps its pressed picture.
// Drawing that picture also draws the panel through OpenGiftPanel, so a click opens the panel
// within the same call.
void BoundlessChat::GiftButton() {
  if (!m_bGiftPanel) {
    m_bGiftHover = Hover(kGift, 648, 315, 748, 376);
    if (Clicked(648, 315, 748, 376)) {
      m_bGiftPanel = 1;
      Play(m_pClickSound);
      ConsumeClick();
    }
  }
  if (m_bGiftPanel || m_bGiftHover) DrawGiftButton();
}

void BoundlessChat::DrawGiftButton() {
  if (m_bGiftPanel) {
    Cell(m_pChatButton, 100, 234, 100, 61, 645, 312, true);
    OpenGiftPanel();
  } else {
    Cell(m_pChatButton, 0, 234, 100, 61, 645, 312, true);
  }
}

void BoundlessChat::OpenGiftPanel() {
  Cell(m_pPresentBox, 0, 0, 208, 600, 592, 0, false);
  // The background is painted on each call, but the list window is made once per opening. The flag
  // is kept apart from m_hItemList because a confirmation destroys the window while the panel is
  // still shown; testing the handle here would recreate it.
  if (!m_bListCreated) {
    CreateItemList();
    m_bListCreated = 1;
  }
}

void BoundlessChat::CreateItemList() {
  DestroyItemList();
  // Without LBS_HASSTRINGS an owner-drawn list box stores the pointer it is given, not a copy of
  // the text. Without LBS_SORT its lines keep the order in which they were added.
  m_hItemList = CreateWindowEx(0, "listbox", nullptr,
                               WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWVARIABLE, 622, 43, 169,
                               121, g_hWnd, kListId, g_hInstance, nullptr);
  m_hListFont = CreateFontA(12, 6, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "굴림체");
  RefreshItemList();
}

// Clearing both handles makes repeated calls harmless, which GiftPanelButtons relies on while a
// confirmation runs.
void BoundlessChat::DestroyItemList() {
  if (m_hItemList) DestroyWindow(m_hItemList);
  m_hItemList = nullptr;
  if (m_hListFont) DeleteObject(m_hListFont);
  m_hListFont = nullptr;
}

void BoundlessChat::RefreshItemList() {
  if (!m_hItemList || !PI || !g_pItemList) return;
  SendMessage(m_hItemList, LB_RESETCONTENT, 0, 0);
  for (int i = 0; i < OwnedCount(); ++i) {
    const int index = g_pItemList->FindItem(PI->MyItemCode[i]);
    // Line i stands for MyItemCode[i], and m_iSelectedLine depends on that match. The name's
    // address becomes the line's item data, which OnDrawItem reads back, so the catalogue's names
    // must stay in place while the list exists.
    SendMessage(m_hItemList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(g_pItemList->m_szName[index]));
  }
}

int BoundlessChat::OnDrawItem(WPARAM, LPARAM lParam) {
  auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
  // Windows sends item -1 for an empty list box, where there is no text to draw.
  if (!item || static_cast<int>(item->itemID) < 0) return 0;
  m_hOldFont = static_cast<HFONT>(SelectObject(item->hDC, m_hListFont));
  if (item->CtlID == kListId) {
    const bool highlighted = item->itemState == ODS_SELECTED || item->itemState == ODS_FOCUS;
    SetTextColor(item->hDC, highlighted ? RGB(255, 0, 0) : RGB(14, 29, 110));
  }
  SetBkMode(item->hDC, TRANSPARENT);
  const char* text = reinterpret_cast<const char*>(item->itemData);
  if (text) TextOutA(item->hDC, item->rcItem.left, item->rcItem.top, text, static_cast<int>(std::strlen(text)));
  // The earlier font goes back into the device context so that m_hListFont is not still selected
  // when DestroyItemList deletes it.
  SelectObject(item->hDC, m_hOldFont);
  return 1;
}

HBRUSH BoundlessChat::OnCtlColor(WPARAM, LPARAM lParam) {
  static HBRUSH brush = nullptr;
  if (reinterpret_cast<HWND>(lParam) != m_hItemList || !m_hItemList) return nullptr;
  // The brush is created at the first request and reused for later ones, so repainting does not
  // create a new GDI object each time.
  if (!brush) brush = CreateSolidBrush(RGB(206, 198, 231));
  return brush;
}

int BoundlessChat::OnItemListCommand(WPARAM wParam, LPARAM) {
  if (LOWORD(wParam) != kListId || HIWORD(wParam) != LBN_SELCHANGE || !m_hItemList) return 0;
  m_iSelectedLine = static_cast<int>(SendMessage(m_hItemList, LB_GETCURSEL, 0, 0));
  // The choice lives on in m_iSelectedLine, so the list's own selection can be dropped.
  // LB_SETCURSEL sends no LBN_SELCHANGE, so this does not call the handler again.
  SendMessage(m_hItemList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  return 0;
}

void BoundlessChat::DrawGiftPanel() {
  // This rectangle is the list box's own: 622 + 169 = 791 and 43 + 121 = 164. Move or resize the
  // two together.
  if (g_pDD && pBackSurface2) g_pDD->FillSurfaceRect(pBackSurface2, 0x1F, 622, 43, 791, 164);
  DrawSelectedItem();
  // The order matters: the buttons set the confirmation, GiveGift acts on it in the same call, and
  // the button pictures are drawn last from the resulting state.
  GiftPanelButtons();
  GiveGift();
  DrawGiftPanelButtons();
}

void BoundlessChat::DrawSelectedItem() {
  // A list that answers "no line" (-1) is no index.
  if (OwnedCount() == 0 || m_iSelectedLine < 0 || m_iSelectedLine >= OwnedCount() || !g_pItemList) return;
  const int item = g_pItemList->FindItem(PI->MyItemCode[m_iSelectedLine]);
  // The picture is loaded from disk only when the item changes or m_bItemPictureLoaded has been
  // cleared, not on each draw.
  if (item != m_iSelectedItem || !m_bItemPictureLoaded) {
    m_iSelectedItem = item;
    delete m_pItemPicture;
    char path[96];
    std::snprintf(path, sizeof path, "Images\\Clothes\\%s", g_pItemList->m_szImage[item]);
    m_pItemPicture = new CBitmap(g_pDD ? g_pDD->m_pDD4 : nullptr, path);
    m_pItemPicture->SetColorKey(RGB(0, 0, 255));
    m_bItemPictureLoaded = 1;
  }
  Cell(m_pItemPicture, 0, 0, 153, 199, 628, 187, true);
  Text(660, 427, g_pItemList->m_szGroupName[item], kItemColour);
  char price[24];
  std::snprintf(price, sizeof price, "%d원", g_pItemList->m_iPrice[item]);
  Text(660, 450, price, kItemColour);
  if (g_pDD && pBackSurface2)
    g_pDD->DrawText2(pBackSurface2, 626, 476, 793, 536, g_pItemList->m_szText[item], 12, 6, TRANSPARENT, kItemColour,
                     0, "굴림체");
}

void BoundlessChat::GiftPanelButtons() {
  m_bGiveHover = Hover(kGive, 643, 562, 718, 600);
  if (Clicked(643, 562, 718, 600)) {
    // The range test must come before the worn test below, which uses the line as an index into
    // MyItemCode. A departed partner or a worn item leaves the confirmation unset, so the panel
    // stays open.
    const bool selected = OwnedCount() > 0 && m_iSelectedLine >= 0 && m_iSelectedLine < OwnedCount();
    if (PartnerGone()) {
      const char* notice = "    ***   당신의 파트너는 접속이 끊어졌습니다   ***";
      if (DP) DP->SendBlChat(0, notice);
      else if (PI) PI->AddBlChat(0, notice);
      ClearLine();
    } else if (selected && g_pItemList && g_pItemList->m_bWorn[g_pItemList->FindItem(PI->MyItemCode[m_iSelectedLine])] == 1) {
      if (g_pDD && pBackSurface2)
        g_pDD->DrawText2(pBackSurface2, 615, 280, 760, 320, "착용하신 아이템은 선물로 줄 수가 없습니다.", 12, 6,
                         TRANSPARENT, RGB(255, 0, 0), 0, "굴림 & 굴림체 & 돋움 & 돋움체");
    } else {
      m_bGiftConfirmed = 1;
    }
    Play(m_pClickSound);
    ConsumeClick();
  }
  m_bCloseHover = Hover(kClose, 722, 562, 797, 600);
  m_bCloseClicked = false;
  if (Clicked(722, 562, 797, 600)) {
    Play(m_pClickSound);
    ConsumeClick();
    // A confirmation keeps the panel open until its time has passed.
    if (!m_bGiftConfirmed) {
      m_bGiftPanel = 0;
      DestroyItemList();
      m_bListCreated = 0;
      m_bCloseClicked = true;
    }
  }
  // From here on a confirmation is running. It holds the panel open for just over half a second,
  // then resets the state so that the next opening builds a new list.
  if (!m_bGiftConfirmed) return;
  m_dwConfirmNow = timeGetTime();
  m_bCloseHover = 0;
  m_bGiftPanel = 1;
  // Zero means the timer has not started, so only the first pass records the start time.
  if (m_dwConfirmStart == 0) m_dwConfirmStart = m_dwConfirmNow;
  // The list window goes at once while m_bListCreated stays 1, which keeps OpenGiftPanel from
  // making another during the wait.
  DestroyItemList();
  // With a start of 1000 the panel is still open at 1500 and closes at 1501. The unsigned
  // difference stays right when timeGetTime wraps round to zero.
  if (m_dwConfirmNow - m_dwConfirmStart > 500) {
    m_bGiftPanel = m_bGiftConfirmed = 0;
    m_dwConfirmNow = m_dwConfirmStart = 0;
    m_bListCreated = 0;
    m_bGiftMade = 0;
  }
}

void BoundlessChat::GiveGift() {
  const int count = OwnedCount();
  if (!m_bGiftConfirmed || m_bGiftMade || count == 0 || m_iSelectedLine < 0 || m_iSelectedLine >= count) return;
  // Set before the checks below, so a refusal or a failed send is not repeated on each pass while
  // the confirmation lasts. GiftPanelButtons clears it when the time is up.
  m_bGiftMade = 1;
  if (PI->MyLevel < 10) {
    const char* notice = "  * 10레벨 이상이 되어야만 선물할 수 있습니다!! *";
    if (DP) DP->SendBlChat(0, notice);
    else PI->AddBlChat(0, notice);
    ClearLine();
    return;
  }
  // This points into the array that is shifted further down, so each use of it must come before
  // the shift.
  const char* code = PI->MyItemCode[m_iSelectedLine];
  // Only an item the catalogue knows can be given: the partner's client shows it by its record.
  const int item = g_pItemList ? g_pItemList->FindItemIndex(code) : -1;
  if (item < 0) return;
  const int p = PartnerSlot();
  if (p < 0 || p > 7 || !CS) return;
  // The item leaves the member's items only when its packet went out whole.
  if (!CS->SendPresentMessage(PI->ID[p], code)) return;
  const int mySlot = g_iMyPlayerNo >= 0 && g_iMyPlayerNo < 8 ? g_iMyPlayerNo : 0;
  std::snprintf(m_szGiftNotice, sizeof m_szGiftNotice, "  * %s님이 %s제품을 선물하셨습니다!! *", PI->Name[mySlot],
                g_pItemList->m_szName[item]);
  // snprintf may have cut a long notice in the middle of a multi-byte character, so the text is
  // ended again at the length BoundaryPrefix returns.
  m_szGiftNotice[platform::BoundaryPrefix(m_szGiftNotice, std::strlen(m_szGiftNotice))] = '\0';
  if (DP) DP->SendBlChat(0, m_szGiftNotice);
  else PI->AddBlChat(0, m_szGiftNotice);
  ClearLine();
  for (int i = m_iSelectedLine; i < count - 1; ++i) std::memcpy(PI->MyItemCode[i], PI->MyItemCode[i + 1], sizeof PI->MyItemCode[i]);
  std::memset(PI->MyItemCode[count - 1], 0, sizeof PI->MyItemCode[count - 1]);
  PI->MyItemCount = count - 1;
  m_iSelectedLine = 0;
  m_iSelectedItem = g_pItemList->FindItem(PI->MyItemCode[0]);
  // m_iSelectedItem already names the new first item, so DrawSelectedItem would see no change and
  // go on showing the given item's picture without this.
  m_bItemPictureLoaded = 0;
  RefreshItemList();
  g_Log.Write("나의 아이템 갯수 = %d", PI->MyItemCount);
}

void BoundlessChat::DrawGiftPanelButtons() {
  if (m_bGiveHover) Cell(m_pChatButton, 0, 295, 75, 38, 643, 562, false);
  // Drawn after the hover picture at the same place, so the confirmed look covers it.
  if (m_bGiftConfirmed) Cell(m_pChatButton, 0, 333, 75, 38, 643, 562, false);
  if (m_bCloseHover) Cell(m_pChatButton, 75, 295, 75, 38, 722, 562, false);
  if (m_bCloseClicked) Cell(m_pChatButton, 75, 333, 75, 38, 722, 562, false);
}
