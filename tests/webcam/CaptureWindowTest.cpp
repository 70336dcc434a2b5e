// The capture window and the synthetic camera behind it: drivers, formats, grabs scaled onto the
// screen surface.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "WebcamTestSupport.h"
#include "platform/Capture.h"
#include "platform/Clock.h"
#include "platform/SyntheticCamera.h"
#include "platform/Window.h"

namespace {

// A clock at which the pattern is not shifted, for 80, 160 and 320 wide frames alike.
constexpr DWORD kUnshifted = 320000000u;
// The pattern colours checked here have channels of only 0 or 255, so none of them packs to this
// value in either layout. A pixel that still holds it was not drawn on.
constexpr std::uint16_t kSentinel = 0x1234;

constexpr std::uint8_t kWhite[3] = {255, 255, 255}, kYellow[3] = {255, 255, 0}, kGreen[3] = {0, 255, 0},
                       kBlue[3] = {0, 0, 255}, kBlack[3] = {0, 0, 0}, kMagenta[3] = {255, 0, 255};

// Runs without the webcam fixture, so it has to switch to the manual clock itself and return to
// the real one at the end.
TEST(SyntheticCamera, PatternScrollsLeftOnePixelPer10MsOfThePlatformClock) {
  platform::UseManualClock(kUnshifted);
  platform::SyntheticCamera camera;
  platform::CaptureFrame before, after, wrapped;
  ASSERT_TRUE(camera.GrabLatest(&before));
  ASSERT_EQ(before.width, platform::SyntheticCamera::kDefaultWidth);
  ASSERT_EQ(before.height, platform::SyntheticCamera::kDefaultHeight);
  ASSERT_EQ(before.rgb.size(), static_cast<std::size_t>(before.width) * before.height * 3);
  platform::AdvanceManualClock(100);
  ASSERT_TRUE(camera.GrabLatest(&after));
  const int w = before.width, h = before.height;
  // Moving left by 10 means column x now shows what column x + 10 showed, and the modulo brings
  // the left edge back in at the right. At width 320, column 315 must equal the old column 5.
  for (int y = 0; y < h; y += 7)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k)
        ASSERT_EQ(after.rgb[(y * w + x) * 3 + k], before.rgb[(y * w + (x + 10) % w) * 3 + k]) << x << "," << y;
  // A picture that repeats every 10 columns would pass the shift check without moving; this rules
  // that out.
  EXPECT_NE(after.rgb, before.rgb);
  // One whole turn later the picture is back.
  platform::SetManualClock(kUnshifted + 10 * static_cast<DWORD>(w));
  ASSERT_TRUE(camera.GrabLatest(&wrapped));
  EXPECT_EQ(wrapped.rgb, before.rgb);
  platform::UseRealClock();
}

TEST(SyntheticCamera, FrameSizeWithinLimits) {
  platform::UseManualClock(kUnshifted);
  platform::SyntheticCamera camera;
  const struct {
    int w, h;
    bool ok;
  } cases[] = {{160, 120, true}, {1, 1, true}, {0, 120, false}, {160, -1, false}, {5000, 10, false}};
  for (const auto& c : cases) EXPECT_EQ(camera.SetFrameSize(c.w, c.h), c.ok) << c.w << "x" << c.h;
  // The last size accepted in the loop was 1x1, so the wanted size is set again before a frame is
  // measured.
  ASSERT_TRUE(camera.SetFrameSize(160, 120));
  platform::CaptureFrame f;
  ASSERT_TRUE(camera.GrabLatest(&f));
  EXPECT_EQ(f.width, 160);
  EXPECT_EQ(f.height, 120);
  platform::UseRealClock();
}

class CaptureWindowTest : public WebcamTest {
 protected:
  // The parent is a popup at (0, 0), so x and y are screen coordinates too. WS_VISIBLE matters
  // because a grab into a hidden window draws nothing.
  HWND MakeCapture(int x, int y, int w = 160, int h = 120) {
    HWND cap = capCreateCaptureWindow("VereduZado", WS_CHILD | WS_VISIBLE, x, y, w, h, m_hMain, 100);
    EXPECT_NE(cap, nullptr);
    return cap;
  }
  // Sends a header whose fields agree with each other, so a refusal comes from the values passed
  // in. A negative h asks for a top-down picture.
  static LRESULT SetFormat(HWND cap, int w, int h, int bits = 24, DWORD compression = BI_RGB) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = static_cast<WORD>(bits);
    bi.bmiHeader.biCompression = compression;
    // Three bytes a pixel whatever bits says, without row padding; that is exact for widths
    // divisible by four, such as 160x120 giving 57600. The sign of h is dropped because a size
    // cannot be negative.
    bi.bmiHeader.biSizeImage = static_cast<DWORD>(w * (h < 0 ? -h : h) * 3);
    return SendMessage(cap, WM_CAP_SET_VIDEOFORMAT, sizeof bi, reinterpret_cast<LPARAM>(&bi));
  }
  // The picture of the unshifted pattern in a 160x120 area, at spots of the bars and the strip's first square.
  void ExpectPatternAt(int x0, int y0) {
    // Eight bars share 160 columns, 20 each: column 19 is still white and column 20 already
    // yellow, so a scaling error of one pixel shows. The bars end at row 89 and the strip begins
    // at row 90.
    const struct {
      int dx, dy;
      const std::uint8_t* rgb;
    } spots[] = {
        {0, 0, kWhite},     {19, 0, kWhite},    {20, 0, kYellow},  {60, 10, kGreen},  {85, 40, kMagenta},
        {120, 30, kBlue},   {159, 89, kBlack},  {0, 90, kWhite},   {0, 119, kBlack},
    };
    for (const auto& s : spots)
      EXPECT_EQ(Screen().PixelAt(x0 + s.dx, y0 + s.dy), Pack(s.rgb)) << "at +" << s.dx << ",+" << s.dy;
  }
  // Checks a frame one pixel wide, corners included. For (100, 50, 160, 120) that is columns 99
  // and 260 and rows 49 and 170. The screen must have been filled with kSentinel before the grab,
  // and the frame must lie on the screen.
  void ExpectUntouchedAround(int x0, int y0, int w, int h) {
    for (int x = x0 - 1; x <= x0 + w; ++x) {
      EXPECT_EQ(Screen().PixelAt(x, y0 - 1), kSentinel);
      EXPECT_EQ(Screen().PixelAt(x, y0 + h), kSentinel);
    }
    for (int y = y0; y < y0 + h; ++y) {
      EXPECT_EQ(Screen().PixelAt(x0 - 1, y), kSentinel);
      EXPECT_EQ(Screen().PixelAt(x0 + w, y), kSentinel);
    }
  }
};

TEST_P(CaptureWindowTest, DriversConnectAsTheCameraSettingSays) {
  const struct {
    const char* setting;
    bool connects;
  } cases[] = {{"synthetic", true}, {"none", false}};
  for (const auto& c : cases) {
    UseCamera(c.setting);
    HWND cap = MakeCapture(0, 0);
    // There is no disconnect between the rounds, so connecting a window that already has a driver
    // must succeed as well. Indices 0 to 9 are valid; 10 and -1 are refused under either setting.
    for (int driver = 0; driver < 10; ++driver) {
      EXPECT_EQ(SendMessage(cap, WM_CAP_DRIVER_CONNECT, driver, 0), c.connects ? TRUE : FALSE) << c.setting << driver;
      EXPECT_EQ(platform::CaptureDriverAvailable(driver), c.connects) << c.setting << driver;
    }
    EXPECT_EQ(SendMessage(cap, WM_CAP_DRIVER_CONNECT, 10, 0), FALSE);
    EXPECT_FALSE(platform::CaptureDriverAvailable(-1));
    DestroyWindow(cap);
  }
}

// Follows the count of open drivers through each way of closing one: an explicit disconnect,
// destroying the window and resetting the windowing. With no driver left, a second disconnect and
// a grab both report FALSE.
TEST_P(CaptureWindowTest, DisconnectAndDestroyCloseTheDriver) {
  HWND cap = MakeCapture(0, 0);
  EXPECT_EQ(platform::OpenCaptureDrivers(), 0);
  ASSERT_EQ(SendMessage(cap, WM_CAP_DRIVER_CONNECT, 0, 0), TRUE);
  EXPECT_EQ(platform::OpenCaptureDrivers(), 1);
  EXPECT_EQ(SendMessage(cap, WM_CAP_DRIVER_DISCONNECT, 0, 0), TRUE);
  EXPECT_EQ(platform::OpenCaptureDrivers(), 0);
  EXPECT_EQ(SendMessage(cap, WM_CAP_DRIVER_DISCONNECT, 0, 0), FALSE);
  EXPECT_EQ(SendMessage(cap, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0), FALSE);
  ASSERT_EQ(SendMessage(cap, WM_CAP_DRIVER_CONNECT, 3, 0), TRUE);
  DestroyWindow(cap);
  EXPECT_EQ(platform::OpenCaptureDrivers(), 0);
  // A reset of the windowing sends no messages; the driver still goes.
  cap = MakeCapture(0, 0);
  ASSERT_EQ(SendMessage(cap, WM_CAP_DRIVER_CONNECT, 0, 0), TRUE);
  platform::ResetWindowing();
  EXPECT_EQ(platform::OpenCaptureDrivers(), 0);
}

TEST_P(CaptureWindowTest, VideoFormatOnlyTheRgbBlockOfASaneSize) {
  HWND cap = MakeCapture(0, 0);
  EXPECT_EQ(SetFormat(cap, 160, 120), FALSE) << "no driver yet";
  ASSERT_EQ(SendMessage(cap, WM_CAP_DRIVER_CONNECT, 0, 0), TRUE);
  const struct {
    const char* name;
    int w, h, bits;
    DWORD compression;
    LRESULT want;
  } cases[] = {
      {"160x120 rgb24", 160, 120, 24, BI_RGB, TRUE}, {"top-down", 80, -60, 24, BI_RGB, TRUE},
      {"16 bits", 160, 120, 16, BI_RGB, FALSE},      {"compressed", 160, 120, 24, 1, FALSE},
      {"no width", 0, 120, 24, BI_RGB, FALSE},       {"too wide", 100000, 120, 24, BI_RGB, FALSE},
  };
  for (const auto& c : cases) EXPECT_EQ(SetFormat(cap, c.w, c.h, c.bits, c.compression), c.want) << c.name;

  BITMAPINFO bi{};
  // A valid block to start from, with 57600 = 160 * 120 * 3. Each refusal below spoils one thing,
  // and biSizeImage is put back before biSize is changed so that the causes stay apart.
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 160, 120, 1, 24, BI_RGB, 57600, 0, 0, 0, 0};
  EXPECT_EQ(SendMessage(cap, WM_CAP_SET_VIDEOFORMAT, sizeof bi, reinterpret_cast<LPARAM>(&bi)), TRUE);
  // The length passed is 20 bytes, less than the 40 of a BITMAPINFOHEADER, although the block
  // itself is good.
  EXPECT_EQ(SendMessage(cap, WM_CAP_SET_VIDEOFORMAT, 20, reinterpret_cast<LPARAM>(&bi)), FALSE) << "short block";
  EXPECT_EQ(SendMessage(cap, WM_CAP_SET_VIDEOFORMAT, sizeof bi, 0), FALSE) << "no block";
  bi.bmiHeader.biSizeImage = 1000;
  EXPECT_EQ(SendMessage(cap, WM_CAP_SET_VIDEOFORMAT, sizeof bi, reinterpret_cast<LPARAM>(&bi)), FALSE)
      << "wrong image size";
  bi.bmiHeader.biSizeImage = 57600;
  bi.bmiHeader.biSize = 12;
  EXPECT_EQ(SendMessage(cap, WM_CAP_SET_VIDEOFORMAT, sizeof bi, reinterpret_cast<LPARAM>(&bi)), FALSE)
      << "old header";
  // Switching preview off is accepted, switching it on is refused.
  EXPECT_EQ(SendMessage(cap, WM_CAP_SET_PREVIEW, FALSE, 0), TRUE);
  EXPECT_EQ(SendMessage(cap, WM_CAP_SET_PREVIEW, TRUE, 0), FALSE);
}

// Frames of three sizes land in the same 160x120 window, so one table of spots serves them all. In
// the 80x60 frame a bar is 10 columns wide and doubles to 20; in the 320x240 frame it is 40 and
// halves to 20.
TEST_P(CaptureWindowTest, GrabScalesTheNewestFrameOntoTheWindowRectangle) {
  const struct {
    const char* name;
    int formatW, formatH;  // 0: the camera's own 320x240
  } cases[] = {{"own 160x120", 160, 120}, {"80x60 doubled", 80, 60}, {"320x240 halved", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::SetManualClock(kUnshifted);
    // Wipes the picture of the previous round, which would otherwise satisfy the checks.
    Screen().Fill(nullptr, kSentinel);
    HWND cap = MakeCapture(100, 50);
    ASSERT_EQ(SendMessage(cap, WM_CAP_DRIVER_CONNECT, 0, 0), TRUE);
    if (c.formatW) {
      ASSERT_EQ(SetFormat(cap, c.formatW, c.formatH), TRUE);
    }
    ASSERT_EQ(SendMessage(cap, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0), TRUE);
    ExpectPatternAt(100, 50);
    ExpectUntouchedAround(100, 50, 160, 120);
    DestroyWindow(cap);
  }
}

TEST_P(CaptureWindowTest, EachGrabShowsThePatternWhereTheClockHasMovedIt) {
  platform::SetManualClock(kUnshifted);
  HWND cap = MakeCapture(100, 50);
  ASSERT_EQ(SendMessage(cap, WM_CAP_DRIVER_CONNECT, 0, 0), TRUE);
  ASSERT_EQ(SetFormat(cap, 160, 120), TRUE);
  ASSERT_EQ(SendMessage(cap, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0), TRUE);
  // Copies columns 100 to 259 of the screen, since the next grab overwrites them. Row 60 is row 10
  // of the window, inside the bars.
  std::vector<std::uint16_t> before(Screen().Row(60) + 100, Screen().Row(60) + 260);
  platform::AdvanceManualClock(250);
  ASSERT_EQ(SendMessage(cap, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0), TRUE);
  // 250 ms move the pattern 25 pixels, so column 0 now shows the old column 25. The loop ends at
  // column 134, whose source is 159; the last 25 columns have wrapped round and are left out.
  for (int dx = 0; dx + 25 < 160; ++dx) ASSERT_EQ(Screen().PixelAt(100 + dx, 60), before[dx + 25]) << dx;
}

TEST_P(CaptureWindowTest, GrabIsClippedToTheScreenAndSkippedWhenHiddenOrLocked) {
  Screen().Fill(nullptr, kSentinel);
  platform::SetManualClock(kUnshifted);
  // Only 100x50 pixels of the window fit on the 800x600 screen. The last visible one is (99, 49)
  // in the window, and 99 / 20 gives bar 4.
  HWND cap = MakeCapture(700, 550);
  ASSERT_EQ(SendMessage(cap, WM_CAP_DRIVER_CONNECT, 0, 0), TRUE);
  ASSERT_EQ(SetFormat(cap, 160, 120), TRUE);
  ASSERT_EQ(SendMessage(cap, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0), TRUE);
  EXPECT_EQ(Screen().PixelAt(700, 550), Pack(kWhite));
  EXPECT_EQ(Screen().PixelAt(799, 599), Pack(kMagenta));  // bar 4 of the area
  EXPECT_EQ(Screen().PixelAt(699, 550), kSentinel);
  EXPECT_EQ(Screen().PixelAt(700, 549), kSentinel);

  Screen().Fill(nullptr, kSentinel);
  ShowWindow(cap, SW_HIDE);
  SendMessage(cap, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0);
  EXPECT_EQ(Screen().PixelAt(700, 550), kSentinel);
  // The window must be visible again, or the next grab would be skipped for being hidden and the
  // lock would go untested.
  ShowWindow(cap, SW_SHOW);

  std::uint16_t* bits = nullptr;
  int pitch = 0;
  // The pointer and pitch are not used; what counts is that the surface stays locked during the
  // grab.
  ASSERT_EQ(Screen().Lock(&bits, &pitch), platform::SurfaceResult::kOk);
  SendMessage(cap, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0);
  Screen().Unlock();
  EXPECT_EQ(Screen().PixelAt(700, 550), kSentinel);
}

TEST_P(CaptureWindowTest, RepaintShowsTheLastGrabbedFrame) {
  platform::SetManualClock(kUnshifted);
  HWND cap = MakeCapture(100, 50);
  ASSERT_EQ(SendMessage(cap, WM_CAP_DRIVER_CONNECT, 0, 0), TRUE);
  ASSERT_EQ(SetFormat(cap, 160, 120), TRUE);
  Screen().Fill(nullptr, kSentinel);
  InvalidateRect(cap, nullptr, FALSE);
  // UpdateWindow paints at once, but only if part of the window is invalid, hence the
  // InvalidateRect before it.
  UpdateWindow(cap);
  EXPECT_EQ(Screen().PixelAt(100, 50), kSentinel) << "nothing grabbed yet";
  ASSERT_EQ(SendMessage(cap, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0), TRUE);
  // With the screen wiped, the pattern can only come back through the repaint. Had the repaint
  // taken a new frame, 1000 ms would have shifted it by 100 pixels and the top left corner would
  // show bar 5 instead of white.
  Screen().Fill(nullptr, kSentinel);
  platform::AdvanceManualClock(1000);  // a repaint does not grab
  InvalidateRect(cap, nullptr, FALSE);
  UpdateWindow(cap);
  ExpectPatternAt(100, 50);
}

// Runs each TEST_P above once in RGB565 and once in RGB555.
INSTANTIATE_WEBCAM_LAYOUTS(CaptureWindowTest);

}  // namespace
