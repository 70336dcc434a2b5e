// A display per test in the layout under test, with a fixture data folder, a log to read back
// and message boxes that answer at once.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DirectDraw.h"
#include "platform/Surface.h"

std::string LayoutName(const ::testing::TestParamInfo<platform::PixelLayout>& info);

class DisplayTest : public ::testing::TestWithParam<platform::PixelLayout> {
 protected:
  void SetUp() override;
  void TearDown() override;

  bool Is565() const { return GetParam() == platform::PixelLayout::k565; }
  std::uint16_t White() const { return Is565() ? 0xFFFF : 0x7FFF; }
  std::uint16_t Pack(int r, int g, int b) const { return platform::PackPixel(GetParam(), r, g, b); }

  // The log so far (and a fresh one from here on).
  std::string TakeLog();
  std::vector<std::string> BoxTexts();

  IDirectDrawSurface4* MakeSurface(int width, int height, std::uint16_t fill = 0);
  std::uint16_t Px(IDirectDrawSurface4* s, int x, int y) { return s->surface().PixelAt(x, y); }
  IDirectDrawSurface4* Back();
  IDirectDrawSurface4* Primary();
  // Writes a picture under the fixture folder (folders made as needed).
  void WriteFixture(const std::string& relPath, const std::vector<std::uint8_t>& bytes);

  std::string m_dir;
};

#define INSTANTIATE_BOTH_LAYOUTS(Suite)                                                                         \
  INSTANTIATE_TEST_SUITE_P(Layouts, Suite,                                                                     \
                           ::testing::Values(platform::PixelLayout::k565, platform::PixelLayout::k555), LayoutName)
