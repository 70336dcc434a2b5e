/*
 * Sets up and takes down what a text test runs in: pixel layout, temporary data folder, log,
 * manual clock, an 800 by 600 display and text recording. The layout is handed over through an
 * environment variable, read when the settings are reloaded and before the display is made. Much
 * of this is process-wide state, so TearDown puts it back for the next test.
 */
#include "TextTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/CLog.h"
#include "core/Globals.h"
#include "engine/CDirectDraw4.h"
#include "engine/LoadPIC.h"
#include "platform/Clock.h"
#include "platform/Debug.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/Window.h"

std::string LayoutName(const ::testing::TestParamInfo<platform::PixelLayout>& info) {
  return info.param == platform::PixelLayout::k565 ? "RGB565" : "RGB555";
}

void TextTest::SetUp() {
  setenv("TELLURIVAN_PIXEL_LAYOUT", Is565() ? "565" : "555", 1);
  platform::ReloadSettings();
  char tmpl[] = "/tmp/tv-text-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  m_dir = tmpl;
  std::filesystem::create_directories(m_dir + "/textfile");
  platform::SetDataDirectory(m_dir);
  platform::SetDebugOutputEnabled(false);
  // The relative name resolves under the data directory set above, so the log lands in the
  // textfile folder where TakeLog reads it.
  g_Log.Open("textfile\\TV.log");
  platform::RecordMessageBoxes(true);
  platform::ClearRecordedMessageBoxes();
  platform::UseManualClock(1000000);
  g_pDD = new CDirectDraw4(nullptr, 800, 600);
  ASSERT_TRUE(g_pDD->IsReady());
  Check565555();
  platform::StartTextRecording();
}

void TextTest::TearDown() {
  platform::StopTextRecording();
  // Drops the records a test left untaken, which would otherwise turn up in the next test's first
  // take.
  platform::TakeTextRecords();
  delete g_pDD;
  g_pDD = nullptr;
  g_Log.Close();
  platform::UseRealClock();
  platform::ClearRecordedMessageBoxes();
  platform::SetDataDirectory("");
  unsetenv("TELLURIVAN_PIXEL_LAYOUT");
  platform::ReloadSettings();
  std::error_code ec;
  // m_dir is still empty if mkdtemp failed. The error code keeps a failed removal from throwing.
  if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
}

std::string TextTest::TakeLog() {
  // Closed so that the file is complete before it is read, and reopened below so that later
  // logging still has a file.
  g_Log.Close();
  std::ifstream in(m_dir + "/textfile/TV.log", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  g_Log.Open("textfile\\TV.log");
  return ss.str();
}

// The caller owns the surface and must Release it. A failed creation is recorded as a test failure
// without ending the test, and null may come back.
IDirectDrawSurface4* TextTest::MakeSurface(int width, int height, std::uint16_t fill) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  IDirectDrawSurface4* s = nullptr;
  EXPECT_EQ(g_pDD->m_pDD4->CreateSurface(&desc, &s, nullptr), DD_OK);
  if (s) s->surface().Fill(nullptr, fill);
  return s;
}

IDirectDrawSurface4* TextTest::Back() { return g_pDD->m_pBackSurface; }

void TextTest::WriteFixture(const std::string& relPath, const std::vector<std::uint8_t>& bytes) {
  const std::filesystem::path p = std::filesystem::path(m_dir) / relPath;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TextTest::Count TextTest::CountPixels(const platform::Surface& s, std::uint16_t value, int l, int t, int r, int b) {
  Count c;
  // Scans the whole surface, so stray pixels are found anywhere. With l 30 and r 800, x 30 and x
  // 799 both count as inside.
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      if (s.PixelAt(x, y) == value) (x >= l && x < r && y >= t && y < b ? c.inside : c.outside)++;
  return c;
}
