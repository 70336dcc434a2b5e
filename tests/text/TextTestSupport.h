// A display per test in the layout under test, a fixture data folder, a log to read back and a
// manual clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DirectDraw.h"
#include "platform/GdiText.h"
#include "platform/Surface.h"

class TextTest : public ::testing::TestWithParam<platform::PixelLayout> {
 protected:
  void SetUp() override;
  void TearDown() override;

  bool Is565() const { return GetParam() == platform::PixelLayout::k565; }
  std::uint16_t Pack(int r, int g, int b) const { return platform::PackPixel(GetParam(), r, g, b); }
  std::string TakeLog();
  IDirectDrawSurface4* MakeSurface(int width, int height, std::uint16_t fill = 0);
  IDirectDrawSurface4* Back();
  void WriteFixture(const std::string& relPath, const std::vector<std::uint8_t>& bytes);

  // Pixels equal to `value` inside and outside the rectangle [l, r) x [t, b).
  struct Count {
    int inside = 0;
    int outside = 0;
  };
  static Count CountPixels(const platform::Surface& s, std::uint16_t value, int l, int t, int r, int b);

  std::string m_dir;
};

std::string LayoutName(const ::testing::TestParamInfo<platform::PixelLayout>& info);

#define INSTANTIATE_BOTH_LAYOUTS(Suite)                                                                         \
  INSTANTIATE_TEST_SUITE_P(Layouts, Suite,                                                                     \
                           ::testing::Values(platform::PixelLayout::k565, platform::PixelLayout::k555), LayoutName)
