/*
 * Gives each display test its own temporary data folder, an open log, recorded message boxes and
 * an 800 by 600 display in g_pDD, and takes them down afterwards. The layout is passed through an
 * environment variable, so that is set before the display is built. The helpers work on the same
 * globals and folder, and so are meant for use between SetUp and TearDown.
 */
#include "DisplayTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/CLog.h"
#include "core/Globals.h"
#include "engine/CDirectDraw4.h"
#include "engine/LoadPIC.h"
#include "platform/Debug.h"
#include "platform/Files.h"
#include "platform/Window.h"

std::string LayoutName(const ::testing::TestParamInfo<platform::PixelLayout>& info) {
  return info.param == platform::PixelLayout::k565 ? "RGB565" : "RGB555";
}

void DisplayTest::SetUp() {
  setenv("TELLURIVAN_PIXEL_LAYOUT", Is565() ? "565" : "555", 1);
  char tmpl[] = "/tmp/tv-display-XXXXXX";
  // mkdtemp fills in the X's in place, hence the writable array. On failure m_dir stays empty, and
  // TearDown then removes nothing.
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  m_dir = tmpl;
  std::filesystem::create_directories(m_dir + "/textfile");
  platform::SetDataDirectory(m_dir);
  platform::SetDebugOutputEnabled(false);
  // Opened before the display is built, so that its set-up steps land in this test's log.
  g_Log.Open("textfile\\TV.log");
  platform::RecordMessageBoxes(true);
  platform::ClearRecordedMessageBoxes();
  g_bSkipFlip = 0;
  g_pDD = new CDirectDraw4(nullptr, 800, 600);
  ASSERT_TRUE(g_pDD->IsReady());
  Check565555();
}

void DisplayTest::TearDown() {
  // A test may already have deleted the display and set the pointer to null, which makes this a
  // no-op.
  delete g_pDD;
  g_pDD = nullptr;
  g_Log.Close();
  platform::ClearRecordedMessageBoxes();
  platform::SetDataDirectory("");
  unsetenv("TELLURIVAN_PIXEL_LAYOUT");
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the teardown.
  if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
}

std::string DisplayTest::TakeLog() {
  // Closing first gets buffered lines into the file before it is read.
  g_Log.Close();
  std::ifstream in(m_dir + "/textfile/TV.log", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  g_Log.Open("textfile\\TV.log");
  return ss.str();
}

std::vector<std::string> DisplayTest::BoxTexts() {
  std::vector<std::string> out;
  for (int i = 0; i < platform::RecordedMessageBoxCount(); ++i) out.push_back(platform::RecordedMessageBox(i).text);
  return out;
}

// The caller owns the surface and must Release it. A failed creation is reported and gives null;
// ASSERT cannot be used here because the function returns a value.
IDirectDrawSurface4* DisplayTest::MakeSurface(int width, int height, std::uint16_t fill) {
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

IDirectDrawSurface4* DisplayTest::Back() { return g_pDD->m_pBackSurface; }
IDirectDrawSurface4* DisplayTest::Primary() { return g_pDD->m_pPrimarySurface; }

void DisplayTest::WriteFixture(const std::string& relPath, const std::vector<std::uint8_t>& bytes) {
  const std::filesystem::path p = std::filesystem::path(m_dir) / relPath;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
