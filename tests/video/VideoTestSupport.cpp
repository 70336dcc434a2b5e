/*
 * Builds movies whose pixels can be worked out again from position and frame number, and gives a
 * test a temporary data folder with an open log. One colour formula feeds both the frames handed
 * to the AVI writer and the packed values that tests compare with, so the two sides cannot drift
 * apart. The folder object also switches process-wide state, namely the data directory and the
 * global log, so two of them must not be alive at once.
 */
#include "VideoTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/CLog.h"
#include "platform/AviWriter.h"
#include "platform/Debug.h"
#include "platform/Files.h"

namespace videotest {

void FixtureColour(int x, int y, int frame, int* r, int* g, int* b) {
  // No other pixel can be white: red and green end at 30 * 8 = 240, and blue runs from 32 to 200
  // and repeats after eight frames.
  if (x == 0 && y == 0) {
    *r = *g = *b = 248;
    return;
  }
  *r = (x % 31) * 8;
  *g = (y % 31) * 8;
  *b = 32 + (frame % 8) * 24;
}

std::vector<std::uint8_t> FixtureFrame(int width, int height, int frame) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int r, g, b;
      FixtureColour(x, y, frame, &r, &g, &b);
      std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      p[0] = static_cast<std::uint8_t>(r);
      p[1] = static_cast<std::uint8_t>(g);
      p[2] = static_cast<std::uint8_t>(b);
    }
  return rgb;
}

std::uint16_t FixturePixel(platform::PixelLayout layout, int x, int y, int frame) {
  int r, g, b;
  FixtureColour(x, y, frame, &r, &g, &b);
  return platform::PackPixel(layout, r, g, b);
}

bool WriteFixtureMovie(const std::string& path, int width, int height, int frames, std::uint32_t scale,
                       std::uint32_t rate) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  platform::AviWriter writer;
  if (!writer.Open(path, width, height, scale, rate)) return false;
  for (int f = 0; f < frames; ++f)
    if (!writer.WriteFrame(FixtureFrame(width, height, f).data())) return false;
  return writer.Close();
}

bool WaitFor(const std::function<bool()>& done, int ms) {
  for (int waited = 0; waited < ms; ++waited) {
    if (done()) return true;
    // The wall clock on purpose: the platform clock may be the manual one.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // One last look, for a condition met during the final sleep.
  return done();
}

ScratchData::ScratchData() {
  char tmpl[] = "/tmp/tv-video-XXXXXX";
  if (!mkdtemp(tmpl)) std::abort();
  m_dir = tmpl;
  // The log opens inside this folder, so the folder and the data directory must be set up first.
  std::filesystem::create_directories(m_dir + "/textfile");
  platform::SetDataDirectory(m_dir);
  platform::SetDebugOutputEnabled(false);
  g_Log.Open("textfile\\TV.log");
}

ScratchData::~ScratchData() {
  g_Log.Close();
  platform::SetDataDirectory("");
  // With an error code the removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(m_dir, ec);
}

std::string ScratchData::TakeLog() {
  g_Log.Close();
  std::ifstream in(m_dir + "/textfile/TV.log", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  g_Log.Open("textfile\\TV.log");
  return ss.str();
}

std::string LayoutName(const ::testing::TestParamInfo<platform::PixelLayout>& info) {
  return info.param == platform::PixelLayout::k565 ? "RGB565" : "RGB555";
}

}  // namespace videotest
