/*
 * Checks what reaches the visible screen. A copy to the primary surface shows in a capture at
 * once, drawing on the back buffer shows after a flip, and a message box paints over the screen
 * surface while it is open. Captures go through a PNG in the fixture folder and are decoded to RGB
 * bytes for comparison.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "DisplayTestSupport.h"
#include "core/Globals.h"
#include "engine/CDirectDraw4.h"
#include "platform/Gdi.h"
#include "platform/Video.h"
#include "platform/Window.h"

namespace {

class PresentTest : public DisplayTest {
 protected:
  // The presented picture, as RGB bytes.
  std::vector<std::uint8_t> Capture() {
    const std::string path = m_dir + "/shot.png";
    EXPECT_TRUE(platform::CaptureScreenPng(path));
    png_image image{};
    // libpng's simplified reader wants the version set first, then the header read, then the
    // output format chosen, because PNG_IMAGE_SIZE depends on that format. If the header cannot be
    // read, the result is empty.
    image.version = PNG_IMAGE_VERSION;
    std::vector<std::uint8_t> rgb;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return rgb;
    EXPECT_EQ(image.width, 800u);
    EXPECT_EQ(image.height, 600u);
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr);
    return rgb;
  }
  static std::vector<int> At(const std::vector<std::uint8_t>& rgb, int x, int y) {
    // Rows are 800 pixels of three bytes: (100, 200) starts at (200 * 800 + 100) * 3 = 480300.
    // Nothing is bounds-checked, so the caller asserts the capture's size first.
    const std::size_t i = (static_cast<std::size_t>(y) * 800 + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

TEST_P(PresentTest, CaptureShowsWhatWasDrawnOnTheScreenSurface) {
  EXPECT_EQ(platform::ScreenSurface(), &Primary()->surface());
  IDirectDrawSurface4* tile = MakeSurface(10, 10, 0x001F);
  RECT r{0, 0, 10, 10};
  ASSERT_EQ(g_pDD->BlitPrimary(100, 200, tile, &r, 0), DD_OK);
  std::vector<std::uint8_t> shot = Capture();
  ASSERT_EQ(shot.size(), 800u * 600u * 3u);
  // Full five-bit blue comes out as 255, not 248, so the capture stretches channels to the full
  // byte range.
  EXPECT_EQ(At(shot, 100, 200), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(At(shot, 109, 209), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(At(shot, 110, 209), (std::vector<int>{0, 0, 0}));

  // The back buffer reaches the screen with the flip.
  g_pDD->FillSurfaceRect(Back(), White(), 0, 0, 800, 300);
  shot = Capture();
  EXPECT_EQ(At(shot, 5, 5), (std::vector<int>{0, 0, 0}));
  g_pDD->Flip();
  shot = Capture();
  EXPECT_EQ(At(shot, 5, 5), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(At(shot, 799, 299), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(At(shot, 105, 305), (std::vector<int>{0, 0, 0}));
  tile->Release();
}

// Seen from inside the box's own loop: what the screen surface holds while the box is open.
std::uint16_t g_seenInBox = 0;
int g_ticks = 0;
// Runs from the box's message loop. The first two ticks pass, giving the box time to paint; the
// third samples the middle of the screen, stops the timer and presses Return to answer the box.
void CloseBoxSoon(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  if (++g_ticks < 3) return;
  g_seenInBox = platform::ScreenSurface()->PixelAt(400, 300);
  KillTimer(hwnd, id);
  platform::InjectKey(VK_RETURN, true);
  platform::InjectKey(VK_RETURN, false);
}

TEST_P(PresentTest, MessageBoxIsPaintedOnTheScreenSurface) {
  // Recorded boxes answer at once, but this test needs one that stays open and runs its loop, so
  // recording is off until the end.
  platform::RecordMessageBoxes(false);
  WNDCLASSEX wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "DisplayTestOwner";
  RegisterClassEx(&wc);
  HWND owner = CreateWindowEx(0, "DisplayTestOwner", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, 0,
                              nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  g_ticks = 0;
  g_seenInBox = 0;
  // Must be started before MessageBox, which blocks until the timer's callback answers it.
  SetTimer(owner, 7, 5, CloseBoxSoon);
  EXPECT_EQ(MessageBox(owner, "첫 줄\r\n둘째 줄", "공지", MB_OK | MB_ICONWARNING), IDOK);
  // The box's face colour, in the display's layout, covered the middle of the black screen.
  EXPECT_EQ(g_seenInBox, Pack(212, 208, 200));
  DestroyWindow(owner);
  platform::ResetWindowing();
  platform::RecordMessageBoxes(true);
}

TEST_P(PresentTest, NoPictureOnceTheDisplayIsGone) {
  delete g_pDD;
  // Cleared so that TearDown does not delete the display a second time.
  g_pDD = nullptr;
  EXPECT_EQ(platform::ScreenSurface(), nullptr);
  EXPECT_FALSE(platform::CaptureScreenPng(m_dir + "/none.png"));
}

INSTANTIATE_BOTH_LAYOUTS(PresentTest);

}  // namespace
