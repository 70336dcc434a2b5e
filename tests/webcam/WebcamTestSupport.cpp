/*
 * Builds a separate environment for each webcam test and takes it down again: a temporary data
 * directory, a log, a display, a main window and a manual clock. Pixel layout and camera are
 * chosen through environment variables, while the display and window are handed on through g_pDD
 * and g_hWnd. The surface helpers go through g_pDD, so they work only between SetUp and TearDown.
 */
#include "WebcamTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/CLog.h"
#include "core/Globals.h"
#include "engine/CDirectDraw4.h"
#include "engine/LoadPIC.h"
#include "platform/Capture.h"
#include "platform/Clock.h"
#include "platform/Debug.h"
#include "platform/Files.h"
#include "platform/Window.h"

namespace {
LRESULT MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Validating the window ends the paint request; otherwise WM_PAINT would keep coming.
  if (msg == WM_PAINT) ValidateRect(hwnd, nullptr);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}
}  // namespace

std::string WebcamLayoutName(const ::testing::TestParamInfo<platform::PixelLayout>& info) {
  return info.param == platform::PixelLayout::k565 ? "RGB565" : "RGB555";
}

void WebcamTest::SetUp() {
  // Has to precede the creation of the display below, which is meant to come up in this layout.
  setenv("TELLURIVAN_PIXEL_LAYOUT", Is565() ? "565" : "555", 1);
  UseCamera("synthetic");
  // A writable array, because mkdtemp replaces the X characters in place.
  char tmpl[] = "/tmp/tv-webcam-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  m_dir = tmpl;
  // The log is opened in this folder, so it must exist first.
  std::filesystem::create_directories(m_dir + "/textfile");
  platform::SetDataDirectory(m_dir);
  platform::SetDebugOutputEnabled(false);
  platform::ResetWindowing();
  platform::UseManualClock(0x10000000u);
  g_Log.Open("textfile\\TV.log");
  g_pDD = new CDirectDraw4(nullptr, 800, 600);
  ASSERT_TRUE(g_pDD->IsReady());
  Check565555();
  WNDCLASSEX wc{};
  wc.lpfnWndProc = MainProc;
  wc.lpszClassName = "WebcamTestMain";
  RegisterClassEx(&wc);
  m_hMain = CreateWindowEx(0, "WebcamTestMain", "main", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, 0, nullptr,
                           nullptr);
  ASSERT_NE(m_hMain, nullptr);
  g_hWnd = m_hMain;
  g_bCameraValue = 1;
  // Drops what the setup logged, so a test reads only its own lines.
  TakeLogLines();
}

void WebcamTest::TearDown() {
  platform::RecordCaptureConnects(false);
  platform::ResetWindowing();
  g_hWnd = nullptr;
  delete g_pDD;
  g_pDD = nullptr;
  g_Log.Close();
  platform::UseRealClock();
  platform::SetDataDirectory("");
  unsetenv("TELLURIVAN_PIXEL_LAYOUT");
  unsetenv("TELLURIVAN_CAMERA");
  std::error_code ec;
  // TearDown also runs after a failed SetUp, when m_dir may still be empty. Removal errors are
  // ignored.
  if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
}

void WebcamTest::UseCamera(const char* setting) { setenv("TELLURIVAN_CAMERA", setting, 1); }

std::vector<std::string> WebcamTest::TakeLogLines() {
  g_Log.Close();
  std::ifstream in(m_dir + "/textfile/TV.log", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  g_Log.Open("textfile\\TV.log");
  std::vector<std::string> lines;
  std::string all = ss.str();
  std::size_t start = 0;
  // Only lines ended by CR LF count: "a\r\nb" gives "a" alone.
  for (std::size_t end; (end = all.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(all.substr(start, end - start));
  return lines;
}

IDirectDrawSurface4* WebcamTest::Primary() { return g_pDD->m_pPrimarySurface; }

// The caller owns the surface returned. A failed creation is recorded as a test failure and gives
// null.
IDirectDrawSurface4* WebcamTest::MakeSurface(int width, int height, std::uint16_t fill) {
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

std::vector<HWND> WebcamTest::CaptureWindows() {
  // Looks at no more than 256 windows.
  std::vector<platform::WindowInfo> infos(256);
  const int n = platform::EnumerateWindows(infos.data(), static_cast<int>(infos.size()));
  std::vector<HWND> out;
  for (int i = 0; i < n; ++i)
    if (std::strcmp(infos[i].className, "ClsCapWin") == 0) out.push_back(infos[i].hwnd);
  return out;
}
