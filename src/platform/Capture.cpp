#include "platform/Capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/Settings.h"
#include "platform/Window.h"

namespace platform {

bool CaptureDriverAvailable(int index) {
  if (index < 0 || index > 9) return false;
  const std::string camera = Setting("camera");
  if (camera == "synthetic") return true;
  if (camera == "none") return false;
  char path[32];
  std::snprintf(path, sizeof path, "/dev/video%d", index);
  const int fd = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace platform

namespace {

LRESULT CaptureProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CAP_DRIVER_CONNECT:
      if (!platform::CaptureDriverAvailable(static_cast<int>(wParam))) return FALSE;
      SetWindowLongPtr(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(wParam) + 1);
      return TRUE;
    case WM_CAP_DRIVER_DISCONNECT:
      SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
      return TRUE;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

HWND capCreateCaptureWindow(const char* name, DWORD style, int x, int y, int width, int height, HWND parent, int id) {
  WNDCLASSEX wc{};
  wc.lpfnWndProc = CaptureProc;
  wc.lpszClassName = "ClsCapWin";
  RegisterClassEx(&wc);  // fails harmlessly once registered
  return CreateWindowEx(0, "ClsCapWin", name, style, x, y, width, height, parent, id, nullptr, nullptr);
}
