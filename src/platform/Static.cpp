// The "static" control: text in the colours its parent gives with WM_CTLCOLORSTATIC.
#include <map>

#include "platform/Controls.h"
#include "platform/GdiText.h"
#include "platform/Window.h"

namespace platform {
namespace {

// Fonts set with WM_SETFONT, by window. The handles are only borrowed: replacing or erasing an
// entry deletes no font.
std::map<HWND, HFONT> g_staticFonts;

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCDESTROY:
      g_staticFonts.erase(hwnd);
      return 0;
    case WM_SETFONT:
      g_staticFonts[hwnd] = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT: {
      // A lookup with find adds no entry, so a control never given a font answers 0.
      auto it = g_staticFonts.find(hwnd);
      return it == g_staticFonts.end() ? 0 : reinterpret_cast<LRESULT>(it->second);
    }
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      const HDC dc = BeginPaint(hwnd, &ps);
      RECT r{};
      GetClientRect(hwnd, &r);
      const HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
      // Filled before the text, whose transparent background would leave old letters showing
      // through.
      FillRect(dc, &r, ControlBrush(hwnd, dc, WM_CTLCOLORSTATIC, RGB(212, 208, 200)));
      char text[512];
      // Text beyond 511 bytes is cut, leaving room for the terminator that DrawTextA's -1 length
      // relies on.
      GetWindowText(hwnd, text, sizeof text);
      SetBkMode(dc, TRANSPARENT);
      const DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
      // The style's low two bits choose the alignment: 1 centres, 2 goes right, 0 and 3 go left.
      const UINT align = (style & 3) == SS_CENTER ? DT_CENTER : (style & 3) == SS_RIGHT ? DT_RIGHT : DT_LEFT;
      DrawTextA(dc, text, -1, &r, align | DT_WORDBREAK);
      if (old) SelectObject(dc, old);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

WNDPROC StaticClassProc() { return StaticProc; }

}  // namespace platform
