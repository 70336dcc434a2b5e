// Shared set-up of the widget tests: the built data set, a display in the layout under test, the
// manual clock, the recording sound back end, a log in a scratch folder, and the pictures the
// data set's recipes describe, to compare the screen with.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DirectDraw.h"
#include "platform/Mixer.h"
#include "platform/Surface.h"
#include "platform/Win32.h"

class CWavePrimary;

// A picture as the display holds it: 16-bit pixels in the layout under test, and which of them
// are the colour key (pure blue).
struct ExpectedPicture {
  int width = 0, height = 0;
  std::vector<std::uint16_t> pixels;
  std::vector<bool> keyed;
  std::uint16_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  bool KeyAt(int x, int y) const { return keyed[static_cast<std::size_t>(y) * width + x]; }
};

class WidgetTest : public ::testing::TestWithParam<platform::PixelLayout> {
 protected:
  void SetUp() override;
  void TearDown() override;

  bool Is565() const { return GetParam() == platform::PixelLayout::k565; }
  std::uint16_t Pack(int r, int g, int b) const { return platform::PackPixel(GetParam(), r, g, b); }

  IDirectDrawSurface4* Back();
  IDirectDrawSurface4* Primary();
  std::uint16_t Px(IDirectDrawSurface4* s, int x, int y);
  void Fill(IDirectDrawSurface4* s, std::uint16_t value);

  // The picture `output` ("Images/Watch/AllWatch.pic") of the recipe file `recipe` under data/.
  ExpectedPicture Recipe(const std::string& recipe, const std::string& output);

  // "" when the rectangle (sx, sy, w, h) of `pic` lies at (dx, dy) on `s`, keyed pixels showing
  // `under` when `key` is set; otherwise where the first difference is.
  std::string Compare(IDirectDrawSurface4* s, int dx, int dy, const ExpectedPicture& pic, int sx, int sy, int w, int h,
                      bool key, std::uint16_t under);
  // "" when every pixel of the rectangle (left, top, right, bottom) on `s` is `value`.
  std::string Uniform(IDirectDrawSurface4* s, int left, int top, int right, int bottom, std::uint16_t value);

  // Log lines since the fixture started.
  std::vector<std::string> LogLines();
  // Sounds started since the last call, as "play NAME" and "loop NAME" (stops are read from the
  // buffers instead: Looping, Playing).
  std::vector<std::string> TakeSounds();
  // How many copies of the sound play a loop, and how many play at all.
  static int Looping(const CWavePrimary* sound);
  static int Playing(const CWavePrimary* sound);

  // The clock far from zero, as on a running system.
  static constexpr DWORD kClockStart = 5000000;

  std::string m_dir;
};

#define INSTANTIATE_BOTH_LAYOUTS(Suite)                                                                         \
  INSTANTIATE_TEST_SUITE_P(Layouts, Suite,                                                                     \
                           ::testing::Values(platform::PixelLayout::k565, platform::PixelLayout::k555),       \
                           [](const ::testing::TestParamInfo<platform::PixelLayout>& info) {                   \
                             return std::string(info.param == platform::PixelLayout::k565 ? "RGB565" : "RGB555"); \
                           })
