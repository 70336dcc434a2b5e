// Stands in for the video-capture window: a child window that connects to a capture driver
// (0 to 9: /dev/video0 to 9, or the synthetic camera chosen by the setting "camera") and, when
// asked to grab, paints the driver's newest frame scaled to its rectangle onto the screen surface.
#pragma once

#include <vector>

#include "platform/Win32.h"

enum : UINT {
  WM_CAP_START = WM_USER,
  // wParam: driver index 0-9. TRUE when the driver could be opened.
  WM_CAP_DRIVER_CONNECT = WM_CAP_START + 10,
  WM_CAP_DRIVER_DISCONNECT = WM_CAP_START + 11,
  // wParam: size of the block at lParam (a BITMAPINFO). TRUE when the driver delivers exactly
  // that size; otherwise frames keep the driver's size and are still scaled to the window.
  WM_CAP_SET_VIDEOFORMAT = WM_CAP_START + 45,
  // Only "off" is accepted: frames reach the screen through grabs alone.
  WM_CAP_SET_PREVIEW = WM_CAP_START + 50,
  // Paints the newest frame; TRUE when there was one to paint.
  WM_CAP_GRAB_FRAME_NOSTOP = WM_CAP_START + 61,
};


HWND capCreateCaptureWindow(const char* name, DWORD style, int x, int y, int width, int height, HWND parent, int id);

namespace platform {

// True when capture driver `index` can be opened.
bool CaptureDriverAvailable(int index);

// Test hook: while on, the driver index of every WM_CAP_DRIVER_CONNECT is kept, in order.
void RecordCaptureConnects(bool on);
std::vector<int> RecordedCaptureConnects();

// Capture windows that exist now and hold an open driver (for tests of their release).
int OpenCaptureDrivers();

}  // namespace platform
