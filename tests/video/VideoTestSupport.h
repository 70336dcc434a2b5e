// Fixture movies for the video tests, made by the same writer as the data set, with frames whose
// every pixel is known, and a scratch data folder with a log to read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Surface.h"

namespace videotest {

// Frame `frame` of the fixtures: red follows x, green follows y and blue the frame number, all
// in steps of 8 so that both 16-bit layouts hold every value exactly; the top-left pixel is
// white, so a picture turned upside down is seen.
void FixtureColour(int x, int y, int frame, int* r, int* g, int* b);
std::vector<std::uint8_t> FixtureFrame(int width, int height, int frame);
std::uint16_t FixturePixel(platform::PixelLayout layout, int x, int y, int frame);

// Writes a movie of `frames` fixture frames; false when the writer fails.
bool WriteFixtureMovie(const std::string& path, int width, int height, int frames, std::uint32_t scale = 1,
                       std::uint32_t rate = 15);

// Waits (on the wall clock, at most `ms`) until `done` answers true.
bool WaitFor(const std::function<bool()>& done, int ms = 3000);

// A scratch data folder with the log open in it; removed afterwards.
class ScratchData {
 public:
  ScratchData();
  ~ScratchData();
  const std::string& Dir() const { return m_dir; }
  std::string Path(const std::string& rel) const { return m_dir + "/" + rel; }
  // The log so far (and a fresh one from here on).
  std::string TakeLog();

 private:
  std::string m_dir;
};

std::string LayoutName(const ::testing::TestParamInfo<platform::PixelLayout>& info);

}  // namespace videotest
