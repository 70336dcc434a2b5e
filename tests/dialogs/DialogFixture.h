// Shared set-up of the dialog tests: a clean windowing state on the manual clock, an 800x600
// screen surface, a main window and a few templates.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/Edit.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/Surface.h"
#include "platform/Window.h"

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetWindowing();
    platform::ClearModalExit();
    platform::UseManualClock(0x10000000u);
    m_screen = std::make_unique<platform::Surface>(800, 600, platform::PixelLayout::k565);
    platform::SetScreenSurface(m_screen.get());
    WNDCLASSEX wc{};
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = "TestMain";
    RegisterClassEx(&wc);
    m_main = CreateWindowEx(0, "TestMain", "main", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, 0, nullptr, nullptr);
    s_mainHandler = nullptr;
  }
  void TearDown() override {
    platform::ResetWindowing();
    platform::ClearModalExit();
    platform::SetScreenSurface(nullptr);
    platform::UseRealClock();
    s_mainHandler = nullptr;
  }

  // Dispatches what is ready, then lets time run until `done` or the step limit.
  void RunUntil(const std::function<bool()>& done, int steps = 2000) {
    for (int i = 0; i < steps && !done(); ++i) {
      MSG m;
      if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
      } else {
        WaitMessage();
      }
    }
  }
  void Drain() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }

  // Presses and releases each key, then dispatches as a modal dialog's loop does: the dialog's
  // own keys (Enter, Escape, Tab) first.
  void TypeKeys(HWND dialog, const std::vector<int>& keys) {
    for (int vk : keys) {
      platform::InjectKey(vk, true);
      platform::InjectKey(vk, false);
    }
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (IsDialogMessage(dialog, &m)) continue;
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }

  COLORREF ScreenAt(int x, int y) const { return platform::UnpackPixel(m_screen->Layout(), m_screen->PixelAt(x, y)); }

 public:
  // A colour as the 565 screen keeps it.
  static COLORREF Cut(COLORREF c) {
    return platform::UnpackPixel(platform::PixelLayout::k565,
                                 platform::PackPixel(platform::PixelLayout::k565, GetRValue(c), GetGValue(c), GetBValue(c)));
  }

 protected:

  static LRESULT MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (s_mainHandler) {
      LRESULT r = 0;
      if (s_mainHandler(hwnd, msg, wParam, lParam, &r)) return r;
    }
    if (msg == WM_PAINT) {
      // The main window paints itself dark red, so what a dialog leaves uncovered shows.
      PAINTSTRUCT ps{};
      const HDC dc = BeginPaint(hwnd, &ps);
      const HBRUSH b = CreateSolidBrush(RGB(128, 0, 0));
      RECT r{0, 0, 800, 600};
      FillRect(dc, &r, b);
      DeleteObject(b);
      EndPaint(hwnd, &ps);
      return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }

  using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
  static inline Handler s_mainHandler;

  std::unique_ptr<platform::Surface> m_screen;
  HWND m_main = nullptr;
};

// A small dialog with an OK button (default), a Cancel button and an edit.
inline const platform::DialogTemplate* SimpleTemplate() {
  static const platform::DialogItem items[] = {
      {"edit", "", 100, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 10, 10, 100, 14},
      {"button", "OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 40, 40, 14},
      {"button", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 60, 40, 40, 14},
  };
  static const platform::DialogTemplate t{1, WS_POPUP, 20, 20, 140, 70, "simple", "굴림", 9, items, 3};
  return &t;
}
