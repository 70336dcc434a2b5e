#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "DisplayTestSupport.h"
#include "core/Globals.h"
#include "engine/CDirectDraw4.h"
#include "platform/Gdi.h"
#include "platform/Video.h"

namespace {

class PresentTest : public DisplayTest {
 protected:
  // The presented picture, as RGB bytes.
  std::vector<std::uint8_t> Capture() {
    const std::string path = m_dir + "/shot.png";
    EXPECT_TRUE(platform::CaptureScreenPng(path));
    png_image image{};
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

TEST_P(PresentTest, NoPictureOnceTheDisplayIsGone) {
  delete g_pDD;
  g_pDD = nullptr;
  EXPECT_EQ(platform::ScreenSurface(), nullptr);
  EXPECT_FALSE(platform::CaptureScreenPng(m_dir + "/none.png"));
}

INSTANTIATE_BOTH_LAYOUTS(PresentTest);

}  // namespace
