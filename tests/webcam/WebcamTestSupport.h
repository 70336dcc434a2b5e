// A display in the layout under test, a main window, a log to read back, the manual clock and
// the camera setting of the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DirectDraw.h"
#include "platform/Surface.h"

class WebcamTest : public ::testing::TestWithParam<platform::PixelLayout> {
 protected:
  void SetUp() override;
  void TearDown() override;

  bool Is565() const { return GetParam() == platform::PixelLayout::k565; }
  std::uint16_t Pack(const std::uint8_t rgb[3]) const { return platform::PackPixel(GetParam(), rgb[0], rgb[1], rgb[2]); }
  void UseCamera(const char* setting);

  // The log lines so far (a fresh log from here on).
  std::vector<std::string> TakeLogLines();
  platform::Surface& Screen() { return Primary()->surface(); }
  IDirectDrawSurface4* Primary();
  IDirectDrawSurface4* MakeSurface(int width, int height, std::uint16_t fill);
  // Capture windows that exist now.
  std::vector<HWND> CaptureWindows();

  HWND m_hMain = nullptr;
  std::string m_dir;
};

std::string WebcamLayoutName(const ::testing::TestParamInfo<platform::PixelLayout>& info);

#define INSTANTIATE_WEBCAM_LAYOUTS(Suite)                                                                       \
  INSTANTIATE_TEST_SUITE_P(Layouts, Suite,                                                                     \
                           ::testing::Values(platform::PixelLayout::k565, platform::PixelLayout::k555),        \
                           WebcamLayoutName)
