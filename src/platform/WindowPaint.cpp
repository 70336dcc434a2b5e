// Painting of windows on the screen surface, and the colour and font conversations of controls.
#include <algorithm>
#include <map>
#include <memory>

#include "platform/Controls.h"
#include "platform/GdiText.h"
#include "platform/Video.h"
#include "platform/Window.h"

namespace platform {
namespace {

// Contexts drawn while there is no screen land here.
Surface* Scratch() {
  static Surface* s = new Surface(1, 1, PixelLayout::k565);
  return s;
}

// Touching edges do not count as overlap: {0,0,10,10} and {10,0,20,10} give left 10 and right 10,
// so the answer is false. `out` is written even then and may hold an inverted rectangle.
bool Intersect(const RECT& a, const RECT& b, RECT* out) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (out) *out = r;
  return r.left < r.right && r.top < r.bottom;
}

HDC WindowDC(HWND hwnd) {
  Surface* s = ScreenSurface();
  RECT clip{};
  // Without a screen, or for a hidden or vanished window, the caller still gets a context to draw
  // in; ReleaseDC sees that its surface is not the screen and skips the repainting.
  if (!s || !IsWindowVisible(hwnd) || !GetWindowRect(hwnd, &clip)) return CreateSurfaceDC(Scratch(), {0, 0}, nullptr);
  // A child is clipped to each of its ancestors.
  for (HWND cur = hwnd; GetWindowLongPtr(cur, GWL_STYLE) & WS_CHILD;) {
    const HWND p = GetParent(cur);
    RECT pr{};
    if (!p || !GetWindowRect(p, &pr)) break;
    // Intersect has already stored its result in `clip`, possibly inverted, so an empty rectangle
    // replaces it.
    if (!Intersect(clip, pr, &clip)) clip = RECT{0, 0, 0, 0};
    cur = p;
  }
  // Drawing coordinates start at the client origin, while the clip is in screen coordinates and
  // covers the whole window rectangle.
  return CreateSurfaceDC(s, ClientOrigin(hwnd), &clip);
}

HWND TopLevelAncestor(HWND hwnd) {
  while (hwnd && (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD)) {
    HWND p = GetParent(hwnd);
    if (!p) break;
    hwnd = p;
  }
  return hwnd;
}

// What a window just painted may have covered of windows above it: they paint again after it.
void RepaintAbove(HWND hwnd) {
  RECT painted{};
  if (!GetWindowRect(hwnd, &painted)) return;
  // The list runs from bottom to top, so windows after this ancestor lie above it. With A, B, C
  // and a child of B painted, only C is tested. Repainting C can in turn mark only windows above
  // C, so the chain ends.
  const HWND top = TopLevelAncestor(hwnd);
  HWND tops[256];
  const int n = TopLevelWindows(tops, 256);
  bool above = false;
  for (int i = 0; i < n; ++i) {
    if (tops[i] == top) {
      above = true;
      continue;
    }
    RECT r{};
    if (above && IsWindowVisible(tops[i]) && GetWindowRect(tops[i], &r) && Intersect(r, painted, nullptr))
      InvalidateTree(tops[i]);
  }
}

}  // namespace

void InvalidateTree(HWND hwnd) {
  if (!IsWindow(hwnd)) return;
  InvalidateRect(hwnd, nullptr, TRUE);
  HWND children[256];
  const int n = ChildWindows(hwnd, children, 256);
  for (int i = 0; i < n; ++i) InvalidateTree(children[i]);
}

// Marks the windows below `hwnd` that meet the rectangle, stopping at `hwnd` itself. If it is not
// in the list, all listed windows are tested.
void RepaintUncovered(HWND hwnd, const RECT& screenRect) {
  HWND tops[256];
  const int n = TopLevelWindows(tops, 256);
  for (int i = 0; i < n; ++i) {
    if (tops[i] == hwnd) break;
    RECT r{};
    if (IsWindowVisible(tops[i]) && GetWindowRect(tops[i], &r) && Intersect(r, screenRect, nullptr))
      InvalidateTree(tops[i]);
  }
  MarkScreenDirty();
}

// The parent gets the context with the message, so it can set colours in it before answering with
// a brush. The fallback brush is shared between controls, so callers must not delete it.
HBRUSH ControlBrush(HWND control, HDC dc, UINT ctlColorMsg, COLORREF fallback) {
  HWND parent = GetParent(control);
  HBRUSH brush = nullptr;
  if (parent)
    brush = reinterpret_cast<HBRUSH>(
        SendMessage(parent, ctlColorMsg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  if (brush && FindGdiObject(brush)) return brush;
  // One system brush per colour, kept for the run.
  static std::map<COLORREF, HBRUSH>* system = new std::map<COLORREF, HBRUSH>;
  HBRUSH& b = (*system)[fallback];
  // A new map entry starts as null, and a brush deleted elsewhere no longer resolves; both cases
  // create it anew.
  if (!b || !FindGdiObject(b)) b = CreateSolidBrush(fallback);
  return b;
}

void FillWithBrush(HWND, HDC dc, const RECT& rect, HBRUSH brush) { FillRect(dc, &rect, brush); }

// Asks the control, then its parent, and takes an answer only if it is a live GDI object;
// otherwise one shared font serves.
HFONT ControlFont(HWND control) {
  auto font = reinterpret_cast<HFONT>(SendMessage(control, WM_GETFONT, 0, 0));
  if (font && FindGdiObject(font)) return font;
  if (HWND parent = GetParent(control)) {
    font = reinterpret_cast<HFONT>(SendMessage(parent, WM_GETFONT, 0, 0));
    if (font && FindGdiObject(font)) return font;
  }
  static HFONT fallback = nullptr;
  if (!fallback || !FindGdiObject(fallback))
    fallback = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, HANGUL_CHARSET, 0, 0, 0, 0, "굴림");
  return fallback;
}

}  // namespace platform

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  const HDC dc = platform::WindowDC(hwnd);
  // Validated before the caller draws, so an invalidation made during painting stays pending
  // instead of being wiped out at the end.
  ValidateRect(hwnd, nullptr);
  if (ps) {
    ps->hdc = dc;
    ps->fErase = TRUE;
    GetClientRect(hwnd, &ps->rcPaint);
  }
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (ps) ReleaseDC(hwnd, ps->hdc);
  return TRUE;
}

HDC GetDC(HWND hwnd) { return platform::WindowDC(hwnd); }

int ReleaseDC(HWND hwnd, HDC dc) {
  platform::DeviceContext* c = platform::GetDeviceContext(dc);
  if (!c) return 0;
  // Read before the context is deleted, since `c` must not be used afterwards.
  const bool onScreen = c->surface == platform::ScreenSurface() && c->surface;
  platform::DeleteSurfaceDC(dc);
  if (onScreen) {
    platform::ScreenSurface()->NotifyChanged();
    platform::MarkScreenDirty();
    // The window may have been destroyed while its context was still held.
    if (IsWindow(hwnd)) platform::RepaintAbove(hwnd);
  }
  return 1;
}
