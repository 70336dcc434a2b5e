// The "button" control: push buttons and owner-drawn buttons. Pressed while the mouse is held on
// it (the button captures the mouse), clicked on a release inside it, and by Space when focused.
#include <map>
#include <string>

#include "platform/Controls.h"
#include "platform/GdiText.h"
#include "platform/Window.h"

namespace platform {
namespace {

// One entry per live button, from WM_CREATE to WM_NCDESTROY. The mouse and the space bar are
// tracked apart because each can hold the button down by itself.
struct ButtonState {
  bool pushed = false;   // drawn pressed
  bool tracking = false; // the mouse went down on it and is still held
  bool spaceDown = false;
  HFONT font = nullptr;
};

std::map<HWND, ButtonState> g_buttons;

bool OwnerDrawn(HWND hwnd) {
  // The type is a number in the low bits, not a set of flags: BS_OWNERDRAW (11) shares a bit with
  // BS_DEFPUSHBUTTON (1), so the whole masked value is compared.
  return (static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)) & BS_TYPEMASK) == BS_OWNERDRAW;
}

// The parent handles WM_COMMAND before this returns and may destroy the button in it, so callers
// touch no button state afterwards.
void Clicked(HWND hwnd) {
  const HWND parent = GetParent(hwnd);
  if (parent)
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
}

void SetPushed(HWND hwnd, ButtonState& b, bool pushed) {
  // Mouse moves call this repeatedly; only a real change costs a repaint.
  if (b.pushed == pushed) return;
  b.pushed = pushed;
  InvalidateRect(hwnd, nullptr, FALSE);
}

void Paint(HWND hwnd, ButtonState& b) {
  PAINTSTRUCT ps{};
  const HDC dc = BeginPaint(hwnd, &ps);
  RECT r{};
  GetClientRect(hwnd, &r);
  // An owner-drawn button paints nothing itself: the parent gets the DC, rectangle and state bits
  // in WM_DRAWITEM and draws the whole item each time.
  if (OwnerDrawn(hwnd)) {
    DRAWITEMSTRUCT di{};
    di.CtlType = ODT_BUTTON;
    di.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    di.itemID = 0;
    di.itemAction = ODA_DRAWENTIRE;
    if (b.pushed) di.itemState |= ODS_SELECTED;
    if (GetFocus() == hwnd) di.itemState |= ODS_FOCUS;
    if (!IsWindowEnabled(hwnd)) di.itemState |= ODS_DISABLED;
    di.hwndItem = hwnd;
    di.hDC = dc;
    di.rcItem = r;
    if (HWND parent = GetParent(hwnd))
      SendMessage(parent, WM_DRAWITEM, static_cast<WPARAM>(di.CtlID), reinterpret_cast<LPARAM>(&di));
  } else {
    const HBRUSH brush = ControlBrush(hwnd, dc, WM_CTLCOLORBTN, RGB(212, 208, 200));
    FillRect(dc, &r, brush);
    // Light comes from the top left. Swapping the two colours while pressed makes the face look
    // sunken.
    const HBRUSH edge = CreateSolidBrush(b.pushed ? RGB(64, 64, 64) : RGB(255, 255, 255));
    const HBRUSH shade = CreateSolidBrush(b.pushed ? RGB(255, 255, 255) : RGB(64, 64, 64));
    RECT e{r.left, r.top, r.right, r.top + 1};
    FillRect(dc, &e, edge);
    e = RECT{r.left, r.top, r.left + 1, r.bottom};
    FillRect(dc, &e, edge);
    e = RECT{r.left, r.bottom - 1, r.right, r.bottom};
    // Drawn after the light edges, so the bottom-left and top-right corner pixels take the shade
    // colour.
    FillRect(dc, &e, shade);
    e = RECT{r.right - 1, r.top, r.right, r.bottom};
    FillRect(dc, &e, shade);
    DeleteObject(edge);
    DeleteObject(shade);
    char text[256];
    GetWindowText(hwnd, text, sizeof text);
    const HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
    SetBkMode(dc, TRANSPARENT);
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, RGB(128, 128, 128));
    RECT t = r;
    // The label moves one pixel right and down with the pressed face.
    if (b.pushed) t = RECT{t.left + 1, t.top + 1, t.right + 1, t.bottom + 1};
    DrawTextA(dc, text, -1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // Puts the DC's former font back before EndPaint gives the DC up.
    if (old) SelectObject(dc, old);
  }
  EndPaint(hwnd, &ps);
}

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) {
    g_buttons[hwnd] = ButtonState{};
    return 0;
  }
  // Messages that arrive before WM_CREATE or after WM_NCDESTROY find no entry and get the default
  // handling. Map references stay valid while other buttons come and go, so b holds as long as
  // this button lives.
  auto it = g_buttons.find(hwnd);
  if (it == g_buttons.end()) return DefWindowProc(hwnd, msg, wParam, lParam);
  ButtonState& b = it->second;
  switch (msg) {
    case WM_NCDESTROY:
      g_buttons.erase(it);
      return 0;
    case WM_PAINT:
      Paint(hwnd, b);
      return 0;
    case WM_SETFONT:
      b.font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(b.font);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!IsWindowEnabled(hwnd)) return 0;
      SetFocus(hwnd);
      // The focus change can run handlers that destroy this button, which would leave b dangling.
      if (!IsWindow(hwnd)) return 0;
      b.tracking = true;
      // With the capture, moves and the release arrive here even when the mouse is outside the
      // button.
      SetCapture(hwnd);
      SetPushed(hwnd, b, true);
      return 0;
    case WM_MOUSEMOVE:
      if (b.tracking) {
        RECT r{};
        GetClientRect(hwnd, &r);
        const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        // The right and bottom edges are outside: on a button 80 wide, x = 79 is on it and x = 80
        // is not. Dragging off lifts the button, dragging back presses it again. Coordinates can
        // be negative under capture.
        SetPushed(hwnd, b, x >= r.left && y >= r.top && x < r.right && y < r.bottom);
      }
      return 0;
    case WM_LBUTTONUP: {
      if (!b.tracking) return 0;
      // Cleared before the capture is released, so the press is already over for whatever that
      // sets off.
      b.tracking = false;
      if (GetCapture() == hwnd) ReleaseCapture();
      RECT r{};
      GetClientRect(hwnd, &r);
      const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      const bool inside = x >= r.left && y >= r.top && x < r.right && y < r.bottom;
      SetPushed(hwnd, b, false);
      // Comes last because the click may destroy the button.
      if (inside && IsWindowEnabled(hwnd)) Clicked(hwnd);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && IsWindowEnabled(hwnd)) {
        b.spaceDown = true;
        SetPushed(hwnd, b, true);
        return 0;
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_KEYUP:
      if (wParam == VK_SPACE && b.spaceDown) {
        // State and look are reset before the click, whose handler may destroy the button.
        b.spaceDown = false;
        SetPushed(hwnd, b, false);
        Clicked(hwnd);
        return 0;
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_KILLFOCUS:
      // A space bar let go after the focus has left must not click. A press held by the mouse
      // keeps its look.
      b.spaceDown = false;
      if (!b.tracking) SetPushed(hwnd, b, false);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_SETFOCUS:
      // Owner-drawn buttons show the focus through ODS_FOCUS, so a focus change needs a repaint.
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE: {
      const DWORD type = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)) & BS_TYPEMASK;
      return DLGC_BUTTON | (type == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    }
    case BM_CLICK:
      // Sends the click straight away, without showing a press.
      if (IsWindowEnabled(hwnd)) Clicked(hwnd);
      return 0;
    case BM_GETSTATE:
      return static_cast<LRESULT>((b.pushed ? static_cast<UINT>(BST_PUSHED) : 0u) | (GetFocus() == hwnd ? static_cast<UINT>(BST_FOCUS) : 0u));
    case BM_SETSTATE:
      SetPushed(hwnd, b, wParam != 0);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

WNDPROC ButtonClassProc() { return ButtonProc; }

}  // namespace platform
