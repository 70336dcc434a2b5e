// The client in this process, driven by automation commands as a test would through the socket.
#include <gtest/gtest.h>

#include "../LiveClient.h"

#include <cstdlib>
#include <string>

#include "core/CCursor.h"
#include "core/Globals.h"
#include "core/InputBox.h"
#include "core/WinMain.h"
#include "platform/Automation.h"
#include "platform/EventLoop.h"
#include "platform/Files.h"
#include "platform/Gdi.h"
#include "platform/Surface.h"
#include "platform/Window.h"

namespace {

// Red, green and blue of a screen pixel, whatever the layout.
void Rgb(int x, int y, int* r, int* g, int* b) {
  const platform::Surface* s = platform::ScreenSurface();
  ASSERT_NE(s, nullptr);
  const std::uint16_t p = s->PixelAt(x, y);
  if (s->Is565()) {
    *r = (p >> 11) << 3;
    *g = ((p >> 5) & 0x3F) << 2;
  } else {
    *r = ((p >> 10) & 0x1F) << 3;
    *g = ((p >> 5) & 0x1F) << 3;
  }
  *b = (p & 0x1F) << 3;
}

TEST_F(LiveClient, TypedHangulKeysComposeInTheFocusedBox) {
  static std::string read;
  static InputBox* box;
  Run([](int n) {
    if (n == 0) {
      box = new InputBox(100, 40, 1, false);
      box->GetText();
      for (const char* key : {"r", "k", "s", "k", "Tab"}) platform::RunAutomationCommand(std::string("key ") + key);
      return true;
    }
    if (n < 60) return true;  // every key handled by now
    read = box->GetText();
    EXPECT_TRUE(box->IsTabPressed());
    return false;
  });
  EXPECT_EQ(read, "가나");
  EXPECT_EQ(std::string(box->m_szText), "가나");
  delete box;  // its window went with the client; the box itself is still ours
}

TEST_F(LiveClient, SoftwareCursorFollowsTheMouse) {
  static int r0, g0, b0, r1, g1, b1;
  Run([](int n) {
    if (n == 0) {
      SCREENMODE = 99;  // a mode with no screen: only the overlays draw
      platform::RunAutomationCommand("move 400 300");
      return true;
    }
    if (n == 90) {
      // Below and right of the pointer's tip: inside the arrow of any frame.
      Rgb(400 - 9 + 2, 300 - 21 + 14, &r0, &g0, &b0);
      // The trail has glided from the corner to the pointer by now.
      EXPECT_EQ(g_pCursor->m_iTrailX, 400 - 9);
      EXPECT_EQ(g_pCursor->m_iTrailY, 300 - 21 - 15);
      platform::RunAutomationCommand("move 200 500");
    }
    if (n == 95) Rgb(200 - 9 + 2, 500 - 21 + 14, &r1, &g1, &b1);
    return n < 95;
  });
  for (int* c : {&r0, &g0, &r1, &g1}) EXPECT_GE(*c, 140);
  EXPECT_GT(r0, b0 - 1);
}

TEST_F(LiveClient, ClickShowsThePressedPointerAndChimesOnce) {
  static int chimes;
  static std::uint8_t pressedAfterClick, pressedLater;
  Run([](int n) {
    if (n == 0) {
      SCREENMODE = 99;
      platform::RunAutomationCommand("dblclick 300 300");
      return true;
    }
    if (n == 30) {
      pressedAfterClick = g_pCursor->m_bPressed;
      chimes = g_pCursor->m_bChimePending;  // the chime went with the first drawn frame
    }
    if (n == 31) {
      // Straight onto the visible surface, for a screen about to block.
      g_pCursor->OnClick();
      g_pCursor->DrawPressed(500, 100);
      EXPECT_EQ(g_pCursor->m_bChimePending, 0);
    }
    if (n > 31 && !g_pCursor->m_bPressed) pressedLater = 1;
    // The pressed look lasts 200 ms of the clock.
    return n < 31 || !pressedLater;
  });
  EXPECT_EQ(pressedAfterClick, 1);
  EXPECT_EQ(chimes, 0);
  EXPECT_EQ(pressedLater, 1);
  // The second press of the double click is not a click: the stored click is the first.
  EXPECT_EQ(g_iClickX, 300);
  EXPECT_EQ(g_iClickY, 300);
}

}  // namespace
