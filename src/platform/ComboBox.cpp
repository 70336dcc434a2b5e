// The "combobox" control, drop-down lists only: a box showing the chosen line and a pop-up list
// that opens on a click; a choice in the list is the user's and notifies CBN_SELCHANGE. The
// keyboard of a drop-down list: arrows, Home and End choose, Alt+Down, Alt+Up or F4 open and
// close the list, Enter or Escape close an open one.
#include <algorithm>
#include <map>
#include <string>

#include "platform/Controls.h"
#include "platform/GdiText.h"
#include "platform/Window.h"

namespace platform {
namespace {

// The list window holds the lines, their data and the selection; the box keeps no copy and asks it
// whenever it needs them.
struct Combo {
  HWND list = nullptr;  // the pop-up list, owned by the box
  HFONT font = nullptr;
  int dropHeight = 100;
};
std::map<HWND, Combo> g_combos;

// Gives the list box message with the same parameters, or 0 for a message that the box must handle
// itself.
UINT ToListMessage(UINT msg) {
  switch (msg) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_RESETCONTENT: return LB_RESETCONTENT;
    case CB_GETCOUNT: return LB_GETCOUNT;
    case CB_GETCURSEL: return LB_GETCURSEL;
    case CB_SETCURSEL: return LB_SETCURSEL;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_GETITEMDATA: return LB_GETITEMDATA;
    case CB_SETITEMDATA: return LB_SETITEMDATA;
    default: return 0;
  }
}

void CloseUp(HWND hwnd, Combo& c) {
  // Returning early for a hidden list means CBN_CLOSEUP is sent once per closing, and callers need
  // not check first.
  if (!IsWindowVisible(c.list)) return;
  RECT r{};
  // Taken before hiding, because the windows under this area must be repainted afterwards.
  GetWindowRect(c.list, &r);
  ShowWindow(c.list, SW_HIDE);
  RepaintUncovered(c.list, r);
  if (GetCapture() == c.list) ReleaseCapture();
  if (HWND parent = GetParent(hwnd))
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), CBN_CLOSEUP), reinterpret_cast<LPARAM>(hwnd));
}

// A choice made with the keyboard, open list or not; false for a key that chooses nothing.
bool KeySelect(HWND hwnd, Combo& c, int vk) {
  const int count = static_cast<int>(SendMessage(c.list, LB_GETCOUNT, 0, 0));
  const int cur = static_cast<int>(SendMessage(c.list, LB_GETCURSEL, 0, 0));
  int next = cur;
  switch (vk) {
    case VK_UP:
    case VK_LEFT: next = cur <= 0 ? 0 : cur - 1; break;
    case VK_DOWN:
    case VK_RIGHT: next = cur < 0 ? 0 : std::min(count - 1, cur + 1); break;
    case VK_HOME: next = 0; break;
    case VK_END: next = count - 1; break;
    default: return false;
  }
  // Catches the empty list, where End gives -1, and moves that lead nowhere. The key still counts
  // as handled, but the parent hears nothing.
  if (count <= 0 || next == cur) return true;
  SendMessage(c.list, LB_SETCURSEL, static_cast<WPARAM>(next), 0);
  InvalidateRect(hwnd, nullptr, FALSE);
  if (HWND parent = GetParent(hwnd))
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), CBN_SELCHANGE), reinterpret_cast<LPARAM>(hwnd));
  return true;
}

void Drop(HWND hwnd, Combo& c) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  // The parent is told before the list appears, so it can still fill or change the lines.
  if (HWND parent = GetParent(hwnd))
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), CBN_DROPDOWN), reinterpret_cast<LPARAM>(hwnd));
  // The list is a pop-up placed in screen coordinates: directly under the box, as wide as the box
  // and dropHeight tall.
  MoveWindow(c.list, r.left, r.bottom, r.right - r.left, c.dropHeight, FALSE);
  ShowWindow(c.list, SW_SHOW);
}

void Toggle(HWND hwnd, Combo& c) {
  if (IsWindowVisible(c.list))
    CloseUp(hwnd, c);
  else
    Drop(hwnd, c);
}

LRESULT ComboProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    Combo c;
    // The template's height is the box with its dropped list; the box itself is one line.
    if (cs && cs->cy > 24) c.dropHeight = cs->cy - 20;
    // LBS_NOTIFY makes the list report the user's choice to this box, which passes it on as
    // CBN_SELCHANGE. Sorting is left to the list as well.
    const DWORD listStyle = WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY |
                            ((cs && (cs->style & CBS_SORT)) ? static_cast<DWORD>(LBS_SORT) : 0u);
    c.list = CreateWindowEx(WS_EX_TOPMOST, "listbox", "", listStyle, 0, 0, cs ? cs->cx : 100, c.dropHeight, hwnd, 0,
                            nullptr, nullptr);
    // Stored before the box is resized, so messages caused by the move already find their entry.
    g_combos[hwnd] = c;
    if (cs && cs->cy > 24) MoveWindow(hwnd, cs->x, cs->y, cs->cx, 20, FALSE);
    return 0;
  }
  auto it = g_combos.find(hwnd);
  if (it == g_combos.end()) return DefWindowProc(hwnd, msg, wParam, lParam);
  Combo& c = it->second;
  // Content messages go to the list, and its answer is returned unchanged.
  if (const UINT lb = ToListMessage(msg)) {
    const LRESULT r = SendMessage(c.list, lb, wParam, lParam);
    // These can change or clear the line shown in the box; the other forwarded messages do not
    // trigger a repaint.
    if (msg == CB_SETCURSEL || msg == CB_RESETCONTENT || msg == CB_DELETESTRING) InvalidateRect(hwnd, nullptr, FALSE);
    return r;
  }
  switch (msg) {
    case WM_DESTROY:
      // The list may already be gone, hence the check. The entry itself stays until WM_NCDESTROY,
      // as messages can still arrive in between.
      if (IsWindow(c.list)) DestroyWindow(c.list);
      return 0;
    case WM_NCDESTROY:
      g_combos.erase(it);
      return 0;
    case WM_SETFONT:
      c.font = reinterpret_cast<HFONT>(wParam);
      SendMessage(c.list, WM_SETFONT, wParam, 0);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(c.font);
    case WM_COMMAND:
      // The pop-up list's choice by the user.
      if (reinterpret_cast<HWND>(lParam) == c.list && HIWORD(wParam) == LBN_SELCHANGE) {
        // Closed before the choice is announced: the parent gets CBN_CLOSEUP first, then
        // CBN_SELCHANGE with the list already hidden.
        CloseUp(hwnd, c);
        InvalidateRect(hwnd, nullptr, FALSE);
        if (HWND parent = GetParent(hwnd))
          SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), CBN_SELCHANGE), reinterpret_cast<LPARAM>(hwnd));
      }
      return 0;
    case WM_CTLCOLORLISTBOX:
      // The list asks its owner for colours; the question goes on to the box's parent, so one
      // handler there can colour both.
      if (HWND parent = GetParent(hwnd)) return SendMessage(parent, msg, wParam, lParam);
      return 0;
    case WM_LBUTTONDOWN:
      if (!IsWindowEnabled(hwnd)) return 0;
      SetFocus(hwnd);
      Toggle(hwnd, c);
      return 0;
    case WM_KEYDOWN: {
      const int vk = static_cast<int>(wParam);
      if (vk == VK_F4) {
        Toggle(hwnd, c);
      } else if (vk == VK_RETURN || vk == VK_ESCAPE) {
        // With the list closed this does nothing, yet the key is still used up here.
        CloseUp(hwnd, c);
      } else if (!KeySelect(hwnd, c, vk)) {
        return DefWindowProc(hwnd, msg, wParam, lParam);
      }
      return 0;
    }
    case WM_SYSKEYDOWN:
      // A key pressed with Alt arrives as WM_SYSKEYDOWN, so these arrows open or close the list
      // while plain ones choose a line.
      if (wParam == VK_DOWN || wParam == VK_UP) {
        Toggle(hwnd, c);
        return 0;
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_KILLFOCUS:
      // wParam is the window that gets the focus. If that is the list itself, it must stay open
      // for the choice.
      if (reinterpret_cast<HWND>(wParam) != c.list) CloseUp(hwnd, c);
      return 0;
    case CB_SHOWDROPDOWN:
      if (wParam)
        Drop(hwnd, c);
      else
        CloseUp(hwnd, c);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return IsWindowVisible(c.list) ? TRUE : FALSE;
    case WM_GETDLGCODE: {
      // Enter and Escape close an open list rather than press the dialog's buttons.
      const auto* m = reinterpret_cast<const MSG*>(lParam);
      // lParam is null when the question is not about a particular message. While the list is
      // hidden, Enter and Escape are left to the dialog.
      const bool closes = m && m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE);
      return DLGC_WANTARROWS | (closes && IsWindowVisible(c.list) ? LRESULT{DLGC_WANTALLKEYS} : LRESULT{0});
    }
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      const HDC dc = BeginPaint(hwnd, &ps);
      RECT r{};
      GetClientRect(hwnd, &r);
      // A font set by WM_SETFONT comes first; ControlFont serves a box that was given none.
      const HGDIOBJ old = SelectObject(dc, c.font ? static_cast<HGDIOBJ>(c.font) : ControlFont(hwnd));
      FillRect(dc, &r, ControlBrush(hwnd, dc, WM_CTLCOLOREDIT, RGB(255, 255, 255)));
      const int cur = static_cast<int>(SendMessage(c.list, LB_GETCURSEL, 0, 0));
      // With no line chosen, the box stays blank.
      if (cur >= 0) {
        const int len = static_cast<int>(SendMessage(c.list, LB_GETTEXTLEN, static_cast<WPARAM>(cur), 0));
        // One byte more for the terminator. An error answer of -1 counts as length 0, so the
        // buffer is never empty.
        std::string text(static_cast<std::size_t>(std::max(len, 0)) + 1, '\0');
        SendMessage(c.list, LB_GETTEXT, static_cast<WPARAM>(cur), reinterpret_cast<LPARAM>(text.data()));
        SetBkMode(dc, TRANSPARENT);
        // The 18 pixels kept free on the right are the 16 of the arrow field and a gap of 2.
        RECT t{r.left + 2, r.top, r.right - 18, r.bottom};
        DrawTextA(dc, text.c_str(), -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      }
      const HBRUSH face = CreateSolidBrush(RGB(190, 190, 190));
      const RECT arrow{r.right - 16, r.top, r.right, r.bottom};
      FillRect(dc, &arrow, face);
      DeleteObject(face);
      // The former font goes back into the DC before EndPaint gives it up.
      if (old) SelectObject(dc, old);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

WNDPROC ComboBoxClassProc() { return ComboProc; }

}  // namespace platform
