// The "listbox" control: plain, sorted (on add only), no-selection and owner-drawn (fixed and
// variable) lists with item data, a scroll bar and the wheel. Notifications go out only for
// what the user does; messages that change the list or its selection notify nothing. Clearing
// the selection keeps the focus line, drawn in the focus state while the list has the focus.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/GdiText.h"
#include "platform/Window.h"

namespace platform {
namespace {

// Width of the bar and also the height of its two arrow boxes; painting and mouse handling both
// rely on it.
constexpr int kScrollWidth = 16;

// In a list without strings, `data` is the value passed when the item was added. `height` is used
// only by variable-height lists.
struct Item {
  std::string text;
  ULONG_PTR data = 0;
  int height = 0;
};

// State of one list window. `cur` and `caret` are -1 or a valid index, so code that inserts or
// removes items must shift both.
struct ListState {
  DWORD style = 0;
  std::vector<Item> items;
  int cur = -1;
  // The focus line: the last line chosen, kept when the selection is cleared.
  int caret = -1;
  int top = 0;
  int itemHeight = 16;
  HFONT font = nullptr;
  // A list that is not owner-drawn holds strings whatever its style says; an owner-drawn one needs
  // LBS_HASSTRINGS.
  bool HasStrings() const {
    return !(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (style & LBS_HASSTRINGS);
  }
  bool Variable() const { return (style & LBS_OWNERDRAWVARIABLE) != 0; }
  bool OwnerDrawn() const { return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
  int HeightOf(int i) const { return Variable() ? items[static_cast<std::size_t>(i)].height : itemHeight; }
};

// An entry lives from WM_CREATE to WM_NCDESTROY. A map keeps references to one entry valid while
// other lists come and go, which matters because handlers hold a ListState& across messages to the
// parent.
std::map<HWND, ListState> g_lists;

int Count(const ListState& l) { return static_cast<int>(l.items.size()); }

int ClientHeight(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return r.bottom - r.top;
}

// How many items fit from `top` on.
int VisibleFrom(HWND hwnd, const ListState& l, int top) {
  const int h = ClientHeight(hwnd);
  int y = 0, n = 0;
  for (int i = top; i < Count(l); ++i) {
    y += std::max(1, l.HeightOf(i));
    // A line cut off at the bottom does not count, unless it is the first. With a height of 40 and
    // lines of 16, y runs 16, 32, 48 and the answer is 2.
    if (y > h && n > 0) break;
    ++n;
    if (y >= h) break;
  }
  return std::max(n, 1);
}

int MaxTop(HWND hwnd, const ListState& l) {
  // The last top at which the list's end is still in view.
  const int h = ClientHeight(hwnd);
  // Adds up heights from the end backwards. Ten lines of 16 in a height of 40 give 16, 32, then
  // 48, which is too much, so the result is 8.
  int y = 0, top = Count(l);
  while (top > 0) {
    y += std::max(1, l.HeightOf(top - 1));
    if (y > h) break;
    --top;
  }
  // When even the last line is taller than the window, the loop stops at Count; this brings it
  // back to the last line, or to 0 for an empty list.
  return std::min(top, std::max(Count(l) - 1, 0));
}

bool ShowsScrollBar(HWND hwnd, const ListState& l) {
  return (l.style & WS_VSCROLL) && (l.top > 0 || MaxTop(hwnd, l) > 0);
}

// Clamps for its callers, which can therefore pass values such as top - 1 or top + page without
// checking the ends.
void SetTop(HWND hwnd, ListState& l, int top) {
  top = std::clamp(top, 0, MaxTop(hwnd, l));
  if (top == l.top) return;
  l.top = top;
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Scrolls as little as needed. Going up, the line becomes the top one; going down, the top moves
// one line at a time because heights may differ, so no single division gives the answer.
void EnsureVisible(HWND hwnd, ListState& l, int index) {
  if (index < 0) return;
  if (index < l.top) {
    SetTop(hwnd, l, index);
  } else {
    while (l.top < index && index >= l.top + VisibleFrom(hwnd, l, l.top)) SetTop(hwnd, l, l.top + 1);
  }
}

// Sent synchronously: the parent's handler runs before this returns and may change or destroy the
// list.
void Notify(HWND hwnd, WORD code) {
  if (!(static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)) & LBS_NOTIFY)) return;
  if (HWND parent = GetParent(hwnd))
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

// Asks the parent for an item's height. The request starts out with the list's current itemHeight,
// so a parent that leaves it alone gets that value; the result is at least 1.
int Measure(HWND hwnd, const ListState& l, int index, ULONG_PTR data) {
  MEASUREITEMSTRUCT mi{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(hwnd)), static_cast<UINT>(index), 0,
                       static_cast<UINT>(l.itemHeight), data};
  RECT r{};
  GetClientRect(hwnd, &r);
  mi.itemWidth = static_cast<UINT>(r.right);
  if (HWND parent = GetParent(hwnd))
    SendMessage(parent, WM_MEASUREITEM, static_cast<WPARAM>(mi.CtlID), reinterpret_cast<LPARAM>(&mi));
  return std::max(1, static_cast<int>(mi.itemHeight));
}

LRESULT InsertAt(HWND hwnd, ListState& l, int index, LPARAM lParam) {
  Item item;
  if (l.HasStrings()) {
    item.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
  } else {
    item.data = static_cast<ULONG_PTR>(lParam);
  }
  // An index of -1, or one past the end, means append.
  if (index < 0 || index > Count(l)) index = Count(l);
  l.items.insert(l.items.begin() + index, item);
  // The item is already in the list when the parent is asked, so the index it receives is valid.
  // Until the answer arrives the height is 0, which the layout code counts as 1.
  if (l.Variable()) l.items[static_cast<std::size_t>(index)].height = Measure(hwnd, l, index, item.data);
  if (l.cur >= index) ++l.cur;
  if (l.caret >= index) ++l.caret;
  InvalidateRect(hwnd, nullptr, FALSE);
  return index;
}

int IndexAt(HWND hwnd, const ListState& l, int y) {
  if (y < 0) return -1;
  int at = 0;
  for (int i = l.top; i < Count(l); ++i) {
    const int h = std::max(1, l.HeightOf(i));
    if (y < at + h) return i;
    at += h;
    if (at > ClientHeight(hwnd)) break;
  }
  return -1;
}

void PaintScrollBar(HDC dc, const RECT& client, HWND hwnd, const ListState& l) {
  const RECT bar{client.right - kScrollWidth, client.top, client.right, client.bottom};
  const HBRUSH track = CreateSolidBrush(RGB(230, 230, 230));
  const HBRUSH face = CreateSolidBrush(RGB(190, 190, 190));
  FillRect(dc, &bar, track);
  const RECT up{bar.left, bar.top, bar.right, bar.top + kScrollWidth};
  const RECT down{bar.left, bar.bottom - kScrollWidth, bar.right, bar.bottom};
  FillRect(dc, &up, face);
  FillRect(dc, &down, face);
  // Thumb size and place are proportions of the track between the arrows. For a height of 200, 40
  // items, 12 shown and top 14, span is 168, the thumb 168 * 12 / 40 = 50, maxTop 28, and the
  // thumb starts at 16 + 118 * 14 / 28 = 75.
  const int span = std::max(1, static_cast<int>(bar.bottom - bar.top) - 2 * kScrollWidth);
  const int total = std::max(1, Count(l));
  const int shown = VisibleFrom(hwnd, l, l.top);
  const int thumbH = std::max(8, span * std::min(shown, total) / total);
  const int maxTop = std::max(1, MaxTop(hwnd, l));
  const int thumbY = bar.top + kScrollWidth + (span - thumbH) * std::min(l.top, maxTop) / maxTop;
  const RECT thumb{bar.left + 1, thumbY, bar.right - 1, thumbY + thumbH};
  FillRect(dc, &thumb, face);
  DeleteObject(track);
  DeleteObject(face);
}

void Paint(HWND hwnd, ListState& l) {
  PAINTSTRUCT ps{};
  const HDC dc = BeginPaint(hwnd, &ps);
  RECT client{};
  GetClientRect(hwnd, &client);
  const HGDIOBJ oldFont = SelectObject(dc, l.font ? static_cast<HGDIOBJ>(l.font) : ControlFont(hwnd));
  const HBRUSH brush = ControlBrush(hwnd, dc, WM_CTLCOLORLISTBOX, RGB(255, 255, 255));
  FillRect(dc, &client, brush);
  const bool bar = ShowsScrollBar(hwnd, l);
  // Lines stop short of the bar, so neither the highlight nor an owner's drawing rectangle reaches
  // under it.
  const int width = client.right - (bar ? kScrollWidth : 0);
  // Both values are put back after each line, so that a selected line's white text does not carry
  // over to the next.
  const COLORREF textColour = GetTextColor(dc);
  const int mode = GetBkMode(dc);
  int y = 0;
  // Unlike VisibleFrom, this includes the last line even when only part of it shows.
  for (int i = l.top; i < Count(l) && y < client.bottom; ++i) {
    const int h = std::max(1, l.HeightOf(i));
    const RECT r{0, y, width, y + h};
    const Item& item = l.items[static_cast<std::size_t>(i)];
    const bool selected = i == l.cur;
    if (l.OwnerDrawn()) {
      DRAWITEMSTRUCT di{};
      di.CtlType = ODT_LISTBOX;
      di.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
      di.itemID = static_cast<UINT>(i);
      di.itemAction = ODA_DRAWENTIRE;
      di.itemState = (selected ? ODS_SELECTED : 0u) | (i == l.caret && GetFocus() == hwnd ? ODS_FOCUS : 0u) |
                     (IsWindowEnabled(hwnd) ? 0u : ODS_DISABLED);
      di.hwndItem = hwnd;
      di.hDC = dc;
      di.rcItem = r;
      di.itemData = item.data;
      if (HWND parent = GetParent(hwnd))
        SendMessage(parent, WM_DRAWITEM, static_cast<WPARAM>(di.CtlID), reinterpret_cast<LPARAM>(&di));
      if (!IsWindow(hwnd)) return;
      // The owner may have changed the context's colours for its item only.
      SetTextColor(dc, textColour);
      SetBkMode(dc, mode);
    } else {
      if (selected) {
        const HBRUSH hi = CreateSolidBrush(RGB(10, 36, 106));
        FillRect(dc, &r, hi);
        DeleteObject(hi);
        SetTextColor(dc, RGB(255, 255, 255));
      }
      SetBkMode(dc, TRANSPARENT);
      TEXTMETRICA tm{};
      GetTextMetricsA(dc, &tm);
      // Centres the text in its line: a 12-pixel font in a 16-pixel line starts 2 down. A font
      // taller than the line starts at the line's top.
      TextOutA(dc, 2, y + std::max(0, (h - static_cast<int>(tm.tmHeight)) / 2), item.text.c_str(),
               static_cast<int>(item.text.size()));
      SetTextColor(dc, textColour);
      SetBkMode(dc, mode);
    }
    y += h;
  }
  if (bar) PaintScrollBar(dc, client, hwnd, l);
  if (oldFont) SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

// The path for the user's own choices, by mouse or key. It notifies even when the line was already
// selected. The notification comes last because the parent may destroy the window in answer, after
// which `l` must not be used.
void UserSelect(HWND hwnd, ListState& l, int index) {
  if (l.style & LBS_NOSEL) return;
  if (index < 0 || index >= Count(l)) return;
  if (l.cur != index || l.caret != index) {
    l.cur = l.caret = index;
    InvalidateRect(hwnd, nullptr, FALSE);
  }
  EnsureVisible(hwnd, l, index);
  Notify(hwnd, LBN_SELCHANGE);
}

LRESULT ListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) {
    ListState l;
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    l.style = cs ? static_cast<DWORD>(cs->style) : 0;
    // Stored before measuring, since the parent may send messages to the list while it answers.
    g_lists[hwnd] = l;
    // A fixed owner-drawn list asks its item height once, while it is being made.
    if (l.style & LBS_OWNERDRAWFIXED) {
      const int h = Measure(hwnd, g_lists[hwnd], 0, 0);
      // The parent may have destroyed the window meanwhile; without the check, operator[] would
      // create an entry for a dead handle.
      if (g_lists.count(hwnd)) g_lists[hwnd].itemHeight = h;
    }
    return 0;
  }
  // Messages that arrive before WM_CREATE or after WM_NCDESTROY have no state and get the default
  // handling.
  auto it = g_lists.find(hwnd);
  if (it == g_lists.end()) return DefWindowProc(hwnd, msg, wParam, lParam);
  ListState& l = it->second;
  // Made signed so that a wParam of -1 arrives as -1. For messages whose wParam is not an index,
  // this value and inRange mean nothing.
  const auto index = static_cast<int>(static_cast<std::intptr_t>(wParam));
  const bool inRange = index >= 0 && index < Count(l);
  switch (msg) {
    case WM_NCDESTROY:
      g_lists.erase(it);
      return 0;
    case WM_PAINT:
      Paint(hwnd, l);
      return 0;
    case WM_SETFONT:
      l.font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(l.font);
    case WM_GETDLGCODE:
      // Tells a dialog to leave the arrow keys to the list instead of using them to move between
      // controls.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING: {
      int at = Count(l);
      if ((l.style & LBS_SORT) && l.HasStrings()) {
        const char* s = lParam ? reinterpret_cast<const char*>(lParam) : "";
        // Finds the place after any equal text, ignoring case: adding "pear" to "apple", "Pear"
        // gives 2. The search expects the existing lines to be in that order already.
        at = static_cast<int>(std::upper_bound(l.items.begin(), l.items.end(), std::string(s),
                                               [](const std::string& a, const Item& b) {
                                                 return strcasecmp(a.c_str(), b.text.c_str()) < 0;
                                               }) -
                              l.items.begin());
      }
      return InsertAt(hwnd, l, at, lParam);
    }
    case LB_INSERTSTRING:
      // An index equal to the count is allowed and appends, as -1 does.
      if (index != -1 && (index < 0 || index > Count(l))) return LB_ERR;
      return InsertAt(hwnd, l, index, lParam);
    case LB_DELETESTRING:
      if (!inRange) return LB_ERR;
      l.items.erase(l.items.begin() + index);
      if (l.cur == index)
        l.cur = -1;
      else if (l.cur > index)
        --l.cur;
      if (l.caret == index)
        l.caret = -1;
      else if (l.caret > index)
        --l.caret;
      // A shorter list may no longer reach as far down as the old top.
      l.top = std::clamp(l.top, 0, MaxTop(hwnd, l));
      InvalidateRect(hwnd, nullptr, FALSE);
      return Count(l);
    case LB_RESETCONTENT:
      l.items.clear();
      l.cur = l.caret = -1;
      l.top = 0;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case LB_GETCOUNT:
      return Count(l);
    case LB_SETCURSEL:
      if (l.style & LBS_NOSEL) return LB_ERR;
      // An index out of range, normally -1, is how a caller clears the selection. LB_ERR is
      // returned even then, and the caret is left where it was.
      if (!inRange) {
        if (l.cur != -1) InvalidateRect(hwnd, nullptr, FALSE);
        l.cur = -1;
        return LB_ERR;
      }
      l.cur = l.caret = index;
      EnsureVisible(hwnd, l, index);
      InvalidateRect(hwnd, nullptr, FALSE);
      return index;
    case LB_GETCURSEL:
      return l.cur < 0 ? LB_ERR : l.cur;
    case LB_GETTEXT: {
      if (!inRange || !lParam) return LB_ERR;
      const Item& item = l.items[static_cast<std::size_t>(index)];
      if (!l.HasStrings()) {
        // Without strings the caller gets the raw value, so its buffer must have room for a
        // ULONG_PTR.
        std::memcpy(reinterpret_cast<void*>(lParam), &item.data, sizeof item.data);
        return sizeof item.data;
      }
      // The buffer must hold the terminating zero as well, which neither the returned length nor
      // LB_GETTEXTLEN counts.
      std::memcpy(reinterpret_cast<char*>(lParam), item.text.c_str(), item.text.size() + 1);
      return static_cast<LRESULT>(item.text.size());
    }
    case LB_GETTEXTLEN:
      if (!inRange) return LB_ERR;
      return l.HasStrings() ? static_cast<LRESULT>(l.items[static_cast<std::size_t>(index)].text.size())
                            : static_cast<LRESULT>(sizeof(ULONG_PTR));
    case LB_SETITEMDATA:
      if (!inRange) return LB_ERR;
      l.items[static_cast<std::size_t>(index)].data = static_cast<ULONG_PTR>(lParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    case LB_GETITEMDATA:
      if (!inRange) return LB_ERR;
      return static_cast<LRESULT>(l.items[static_cast<std::size_t>(index)].data);
    case LB_SETTOPINDEX:
      // Index 0 is accepted on an empty list, so going to the top works whatever the list holds.
      if (!inRange && !(index == 0 && Count(l) == 0)) return LB_ERR;
      SetTop(hwnd, l, index);
      return 0;
    case LB_GETTOPINDEX:
      return l.top;
    case LB_SETITEMHEIGHT:
      if (l.Variable()) {
        if (!inRange) return LB_ERR;
        l.items[static_cast<std::size_t>(index)].height = std::max(1, static_cast<int>(LOWORD(lParam)));
      } else {
        l.itemHeight = std::max(1, static_cast<int>(LOWORD(lParam)));
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case LB_GETITEMHEIGHT:
      if (l.Variable()) return inRange ? l.items[static_cast<std::size_t>(index)].height : LB_ERR;
      return l.itemHeight;
    case LB_FINDSTRINGEXACT: {
      if (!l.HasStrings() || !lParam) return LB_ERR;
      const int n = Count(l);
      for (int k = 1; k <= n; ++k) {
        // Starts after `index` and wraps, testing the starting line last: index 2 of 4 gives 3, 0,
        // 1, 2. An index out of range counts as -1, so the search begins at 0.
        const int i = ((index < 0 || index >= n ? -1 : index) + k) % n;
        if (strcasecmp(l.items[static_cast<std::size_t>(i)].text.c_str(), reinterpret_cast<const char*>(lParam)) == 0)
          return i;
      }
      return LB_ERR;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!IsWindowEnabled(hwnd)) return 0;
      SetFocus(hwnd);
      // Moving the focus sends messages whose handlers may destroy this window, and `l` with it.
      if (!IsWindow(hwnd)) return 0;
      RECT client{};
      GetClientRect(hwnd, &client);
      const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      if (ShowsScrollBar(hwnd, l) && x >= client.right - kScrollWidth) {
        // A page keeps one line in common with the last view: 12 visible lines move by 11. Clicks
        // between the arrows page up in the upper half of the window and down in the lower,
        // wherever the thumb is.
        const int page = std::max(1, VisibleFrom(hwnd, l, l.top) - 1);
        if (y < kScrollWidth)
          SetTop(hwnd, l, l.top - 1);
        else if (y >= client.bottom - kScrollWidth)
          SetTop(hwnd, l, l.top + 1);
        else
          SetTop(hwnd, l, y < client.bottom / 2 ? l.top - page : l.top + page);
        return 0;
      }
      const int hit = IndexAt(hwnd, l, y);
      if (hit < 0) return 0;
      UserSelect(hwnd, l, hit);
      // A double click reports the selection first, then LBN_DBLCLK, provided the parent did not
      // destroy the list on the first message.
      if (msg == WM_LBUTTONDBLCLK && IsWindow(hwnd)) Notify(hwnd, LBN_DBLCLK);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // The high word is signed. One notch up, 120, moves the top 3 lines back; -240 moves it 6
      // forward.
      const int delta = static_cast<short>(HIWORD(wParam));
      SetTop(hwnd, l, l.top - (delta / 120) * 3);
      return 0;
    }
    case WM_KEYDOWN: {
      // The keys move from the focus line, which stays when the selection was cleared.
      const int from = l.caret >= 0 ? l.caret : l.cur;
      switch (wParam) {
        case VK_UP: UserSelect(hwnd, l, std::max(0, from - 1)); return 0;
        case VK_DOWN: UserSelect(hwnd, l, std::min(Count(l) - 1, from + 1)); return 0;
        case VK_HOME: UserSelect(hwnd, l, 0); return 0;
        case VK_END: UserSelect(hwnd, l, Count(l) - 1); return 0;
        case VK_PRIOR: UserSelect(hwnd, l, std::max(0, from - VisibleFrom(hwnd, l, l.top))); return 0;
        case VK_NEXT: UserSelect(hwnd, l, std::min(Count(l) - 1, from + VisibleFrom(hwnd, l, l.top))); return 0;
        default: return DefWindowProc(hwnd, msg, wParam, lParam);
      }
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Focus shows in the drawing of owner-drawn lines, so gaining or losing it needs a repaint.
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

// One procedure serves all list windows, since it looks up each one's state by handle.
WNDPROC ListBoxClassProc() { return ListProc; }

}  // namespace platform
