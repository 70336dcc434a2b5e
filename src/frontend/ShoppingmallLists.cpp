// The shopping mall's four owner-drawn list boxes and the main window's messages that reach them.
#include <cstring>
#include <string>

#include "core/CLog.h"
#include "core/Globals.h"
#include "engine/CWavePrimary.h"
#include "frontend/CItemList.h"
#include "frontend/Shoppingmall.h"
#include "net/CPlayer_info.h"
#include "platform/Controls.h"
#include "platform/GdiText.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace {

constexpr int kLineHeight = 14;
constexpr COLORREF kListColour = RGB(229, 255, 226);
constexpr COLORREF kHighlight = RGB(88, 119, 233);
constexpr COLORREF kOwnedInk = RGB(14, 154, 31);
constexpr COLORREF kShopInk = RGB(254, 101, 0);
constexpr std::size_t kNameSize = sizeof CItemList::m_szName[0];

// The range test needs the four ids to be consecutive, in the order owned, new, category, group.
// OnCommand turns an accepted id into an array index by subtracting ID_MY_ITEMS.
bool IsMallList(int id) { return id >= Shoppingmall::ID_MY_ITEMS && id <= Shoppingmall::ID_GROUP_ITEMS; }

// LBS_NOTIFY makes a list report LBN_SELCHANGE to its parent g_hWnd, which OnCommand depends on.
// LBS_OWNERDRAWVARIABLE makes the parent supply each line's height and drawing, through
// OnMeasureItem and OnDrawItem.
HWND CreateList(int id, int x, int y, int width, int height, DWORD extraStyle) {
  const DWORD style = WS_VISIBLE | WS_CHILD | WS_VSCROLL | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY | extraStyle;
  return CreateWindowEx(0, "listbox", nullptr, style, x, y, width, height, g_hWnd, id, g_hInstance, nullptr);
}

// A line whose item data is the catalogue name of the item with that code.
void AddItemLine(HWND listBox, const char* code) {
  const std::int32_t index = g_pItemList->FindItem(code);
  // Without LBS_HASSTRINGS the list box keeps this pointer itself and no copy of the text, so the
  // catalogue's names must stay in place as long as the line exists.
  SendMessage(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(g_pItemList->m_szName[index]));
}

}  // namespace

// Only the category list has LBS_HASSTRINGS, because OnDrawItem fetches its lines with LB_GETTEXT.
// The group list starts empty and is filled once a category is chosen.
void Shoppingmall::CreateListBoxes() {
  m_hMyItemList = CreateList(ID_MY_ITEMS, 20, 166, 128, 154, 0);
  m_hNewItemList = CreateList(ID_NEW_ITEMS, 164, 166, 128, 154, 0);
  m_hCategoryList = CreateList(ID_CATEGORIES, 20, 355, 128, 219, LBS_HASSTRINGS);
  m_hGroupItemList = CreateList(ID_GROUP_ITEMS, 164, 355, 128, 219, 0);
  m_hListFont = CreateFont(12, 6, 0, 0, FW_DONTCARE, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "굴림체");
  FillMyItemList(m_hMyItemList);
  FillNewItemList(m_hNewItemList);
  FillCategoryList(m_hCategoryList);
}

// The list is unsorted, so line i stands for MyItemCode[i]. ConfirmSell relies on this when it
// uses the chosen line as an index. Clearing comes before the null checks, so a missing player or
// catalogue leaves an empty list and no stale lines.
void Shoppingmall::FillMyItemList(HWND listBox) {
  if (!listBox) return;
  SendMessage(listBox, LB_RESETCONTENT, 0, 0);
  if (!PI || !g_pItemList) return;
  constexpr int kMax = static_cast<int>(sizeof PI->MyItemCode / sizeof PI->MyItemCode[0]);
  for (int i = 0; i < PI->MyItemCount && i < kMax; ++i) AddItemLine(listBox, PI->MyItemCode[i]);
}

// Shows the codes loaded by ReadNewItemScript, which must have run before this for the list to
// have lines.
void Shoppingmall::FillNewItemList(HWND listBox) {
  if (!listBox) return;
  SendMessage(listBox, LB_RESETCONTENT, 0, 0);
  if (!g_pItemList || !m_pszMakerList) return;
  for (int i = 0; i < m_iMakerListCount; ++i) AddItemLine(listBox, m_pszMakerList[i]);
}

void Shoppingmall::FillCategoryList(HWND listBox) {
  if (!listBox) return;
  SendMessage(listBox, LB_RESETCONTENT, 0, 0);
  if (g_pItemList) g_pItemList->FillGroupList(listBox);
}

void Shoppingmall::FillGroupItemList(HWND listBox) {
  if (!listBox) return;
  SendMessage(listBox, LB_RESETCONTENT, 0, 0);
  if (g_pItemList) g_pItemList->FillGroupItems(listBox, m_iCategoryLine);
}

// Returns 1 when a line was drawn and 0 when the message is not for these lists. An item id of -1
// marks an empty list that has no line to draw.
LRESULT Shoppingmall::OnDrawItem(WPARAM wParam, LPARAM lParam) {
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  const int id = static_cast<int>(wParam);
  if (!item || !IsMallList(id) || static_cast<int>(item->itemID) < 0) return 0;
  m_hOldFont = SelectObject(item->hDC, m_hListFont);
  // Bounded: a name is copied no further than its catalogue field, a category line no further
  // than its line buffer.
  char text[50] = {};
  if (id == ID_CATEGORIES) {
    // The length excludes the terminating null, hence the extra character in the buffer. A
    // negative answer is an error and leaves the text empty.
    const LRESULT length = SendMessage(item->hwndItem, LB_GETTEXTLEN, item->itemID, 0);
    if (length >= 0) {
      std::string line(static_cast<std::size_t>(length) + 1, '\0');
      SendMessage(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(line.data()));
      platform::CopyText(text, line.c_str());
    }
  } else if (item->itemData) {
    platform::CopyText(text, reinterpret_cast<const char*>(item->itemData), kNameSize);
  }
  // The whole state is compared: a line both selected and focused is not highlighted.
  const UINT state = item->itemState;
  const bool owned = id == ID_MY_ITEMS;
  // The owned and new lists highlight on selection or focus, the other two on focus alone.
  // ODS_SELECTED is 0x0001 and ODS_FOCUS 0x0010, so a line with both has 0x0011 and equals
  // neither.
  const bool highlight = id == ID_MY_ITEMS || id == ID_NEW_ITEMS ? state == ODS_SELECTED || state == ODS_FOCUS
                                                                 : state == ODS_FOCUS;
  SetTextColor(item->hDC, highlight ? kHighlight : owned ? kOwnedInk : kShopInk);
  SetBkMode(item->hDC, TRANSPARENT);
  TextOut(item->hDC, item->rcItem.left, item->rcItem.top, text, static_cast<int>(std::strlen(text)));
  // The device context belongs to the system, so its former font goes back before returning.
  SelectObject(item->hDC, m_hOldFont);
  return 1;
}

void Shoppingmall::OnMeasureItem(WPARAM wParam, LPARAM lParam) {
  auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  if (measure && IsMallList(static_cast<int>(wParam))) measure->itemHeight = kLineHeight;
}

// Applies a chosen line to the mall's state. While a confirm panel is open the click still sounds
// but changes nothing, so the item being traded stays the same.
void Shoppingmall::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) != LBN_SELCHANGE || !IsMallList(id)) return;
  PlaySound(m_pItemSound);
  if (m_bConfirmOpen) return;
  const HWND lists[4] = {m_hMyItemList, m_hNewItemList, m_hCategoryList, m_hGroupItemList};
  const HWND list = lists[id - ID_MY_ITEMS];
  const LRESULT line = SendMessage(list, LB_GETCURSEL, 0, 0);
  // The line must be read before this clears the selection. Setting the selection by message sends
  // no LBN_SELCHANGE, so OnCommand is not entered again.
  SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  // A list answering no line changes nothing.
  if (line < 0) return;
  const std::int32_t chosen = static_cast<std::int32_t>(line);
  switch (id) {
    case ID_MY_ITEMS:
      m_iMyItemLine = chosen;
      m_iActiveList = SHOP_LIST_MY_ITEMS;
      break;
    case ID_NEW_ITEMS:
      m_iNewItemLine = chosen;
      m_iActiveList = SHOP_LIST_NEW_ITEMS;
      break;
    case ID_CATEGORIES:
      m_iCategoryLine = chosen;
      // FillGroupItemList reads m_iCategoryLine, so the new line has to be stored first.
      FillGroupItemList(m_hGroupItemList);
      m_iActiveList = SHOP_LIST_GROUP_ITEMS;
      // The category's first item shows at once.
      m_iGroupItemLine = 0;
      break;
    default:
      m_iGroupItemLine = chosen;
      m_iActiveList = SHOP_LIST_GROUP_ITEMS;
      break;
  }
  if (m_pItemPicture) g_Log.Write("이전 아이템 이미지 삭제");
  DropItemPicture();
}

// The brush slots follow the same order as the list handles. A null handle is refused first, since
// it would otherwise match a list that was never created.
HBRUSH* Shoppingmall::BrushOf(HWND listBox) {
  const HWND lists[4] = {m_hMyItemList, m_hNewItemList, m_hCategoryList, m_hGroupItemList};
  for (int i = 0; i < 4; ++i)
    if (listBox && listBox == lists[i]) return &m_hListBrush[i];
  return nullptr;
}

// Each list's brush is made on first request and then reused. This message comes with every
// repaint, so a new brush each time would use up GDI objects.
HBRUSH Shoppingmall::OnCtlColorListBox(WPARAM wParam, LPARAM lParam) {
  HBRUSH* brush = BrushOf(reinterpret_cast<HWND>(lParam));
  if (!brush) return nullptr;
  if (!*brush) *brush = CreateSolidBrush(kListColour);
  return *brush;
}
