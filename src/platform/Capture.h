// Stands in for the video-capture window: a child window that connects to a capture driver
// (0 to 9: /dev/video0 to 9, or the synthetic camera chosen by the setting "camera").
#pragma once

#include "platform/Win32.h"

enum : UINT {
  WM_CAP_START = WM_USER,
  WM_CAP_DRIVER_CONNECT = WM_CAP_START + 10,
  WM_CAP_DRIVER_DISCONNECT = WM_CAP_START + 11,
};

HWND capCreateCaptureWindow(const char* name, DWORD style, int x, int y, int width, int height, HWND parent, int id);

namespace platform {
// True when capture driver `index` can be opened.
bool CaptureDriverAvailable(int index);
}  // namespace platform
