/*
 * Implements a capture window that owns a camera source and copies its frames onto the screen
 * surface. The window procedure keeps one entry per window: connecting opens a source, a grab
 * fetches its newest frame and paints it, and WM_PAINT repaints the frame last grabbed. The
 * setting "camera" decides which source opens, and the availability check follows the same choice.
 * Entries go on WM_DESTROY, or in a sweep for windows that vanished without it.
 */
#include "platform/Capture.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/CaptureSource.h"
#include "platform/Gdi.h"
#include "platform/Settings.h"
#include "platform/Surface.h"
#include "platform/SyntheticCamera.h"
#include "platform/V4l2Camera.h"
#include "platform/Window.h"

namespace platform {

namespace {

bool g_recordConnects = false;
std::vector<int> g_connects;

// A null source means no driver is connected. The frame outlives a disconnect, so repaints go on
// showing the last picture until the next connect clears haveFrame.
struct CaptureWindow {
  std::unique_ptr<CaptureSource> source;
  CaptureFrame frame;
  bool haveFrame = false;
};

// Main thread only, as every window is.
std::map<HWND, CaptureWindow>& Windows() {
  static std::map<HWND, CaptureWindow> windows;
  return windows;
}

// Windows that vanished without WM_DESTROY (a reset of the windowing) give up their drivers.
void ForgetDeadWindows() {
  auto& windows = Windows();
  // erase returns the following entry, so the loop never steps from a removed one. Removing an
  // entry destroys its source.
  for (auto it = windows.begin(); it != windows.end();) it = IsWindow(it->first) ? std::next(it) : windows.erase(it);
}

// Nearest-neighbour scaling of the frame onto the window's rectangle of the screen surface, in
// the surface's layout; the parts off the surface are left out.
bool PaintFrame(HWND hwnd, const CaptureFrame& frame) {
  Surface* screen = ScreenSurface();
  // Pixels are written straight into the surface, so nothing is drawn while someone else has it
  // locked.
  if (!screen || screen->IsLocked() || !IsWindowVisible(hwnd)) return false;
  if (frame.width <= 0 || frame.height <= 0) return false;
  RECT client{};
  GetClientRect(hwnd, &client);
  const int w = client.right - client.left, h = client.bottom - client.top;
  if (w <= 0 || h <= 0) return false;
  const POINT origin = ClientOrigin(hwnd);
  const PixelLayout layout = screen->Layout();
  bool drawn = false;
  for (int dy = 0; dy < h; ++dy) {
    const int sy = origin.y + dy;
    if (sy < 0 || sy >= screen->Height()) continue;
    // Maps window rows to frame rows, rounding down: with a frame 480 high in a window 240 high,
    // row 100 shows frame row 200. As dy < h, the result stays below frame.height.
    const int fy = static_cast<int>(static_cast<long long>(dy) * frame.height / h);
    const std::uint8_t* srcRow = frame.rgb.data() + static_cast<std::size_t>(fy) * frame.width * 3;
    std::uint16_t* dst = screen->Row(sy);
    for (int dx = 0; dx < w; ++dx) {
      const int sx = origin.x + dx;
      if (sx < 0 || sx >= screen->Width()) continue;
      const int fx = static_cast<int>(static_cast<long long>(dx) * frame.width / w);
      const std::uint8_t* p = srcRow + static_cast<std::size_t>(fx) * 3;
      dst[sx] = PackPixel(layout, p[0], p[1], p[2]);
      drawn = true;
    }
  }
  // One notice for the whole picture, and none when it lay entirely off the surface.
  if (drawn) screen->NotifyChanged();
  return drawn;
}

bool SetVideoFormat(CaptureWindow& cw, WPARAM size, LPARAM block) {
  // The block must hold at least the header before its fields are read.
  if (!cw.source || !block || size < sizeof(BITMAPINFOHEADER)) return false;
  const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(block);
  if (h->biSize < sizeof(BITMAPINFOHEADER) || h->biPlanes != 1 || h->biBitCount != 24 || h->biCompression != BI_RGB)
    return false;
  // A negative height marks a top-down bitmap and is accepted by its size. Widening first keeps
  // the absolute value of the smallest 32-bit number in range.
  const long long width = h->biWidth, height = std::llabs(static_cast<long long>(h->biHeight));
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return false;
  // Bitmap rows are padded to 4 bytes: 321 pixels take 963 bytes, rounded up to 964. A biSizeImage
  // of 0 is allowed for uncompressed bitmaps.
  const long long stride = (width * 3 + 3) / 4 * 4;
  if (h->biSizeImage != 0 && h->biSizeImage != stride * height) return false;
  return cw.source->SetFrameSize(static_cast<int>(width), static_cast<int>(height));
}

LRESULT CaptureProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& windows = Windows();
  auto it = windows.find(hwnd);
  // Null until WM_CREATE has made the entry, and again after WM_DESTROY.
  CaptureWindow* cw = it == windows.end() ? nullptr : &it->second;
  switch (msg) {
    case WM_CREATE:
      windows[hwnd];
      return 0;
    case WM_DESTROY:
      windows.erase(hwnd);
      return 0;
    case WM_CAP_DRIVER_CONNECT: {
      // Recorded before the checks, so refused and failed attempts count as well.
      if (g_recordConnects) g_connects.push_back(static_cast<int>(wParam));
      if (!cw || wParam > 9) return FALSE;
      // The old driver is released first, so the same device can be opened again. Its last frame
      // is dropped too, or a grab could show the former camera's picture.
      cw->source.reset();
      cw->haveFrame = false;
      cw->source = OpenCaptureSource(static_cast<int>(wParam));
      return cw->source ? TRUE : FALSE;
    }
    case WM_CAP_DRIVER_DISCONNECT:
      if (!cw || !cw->source) return FALSE;
      cw->source.reset();
      return TRUE;
    case WM_CAP_SET_VIDEOFORMAT:
      return cw && SetVideoFormat(*cw, wParam, lParam) ? TRUE : FALSE;
    case WM_CAP_SET_PREVIEW:
      return cw && cw->source && wParam == 0 ? TRUE : FALSE;
    case WM_CAP_GRAB_FRAME_NOSTOP:
      if (!cw || !cw->source) return FALSE;
      // Without a new frame the call leaves cw->frame as it was, and the previous one is painted
      // again.
      if (cw->source->GrabLatest(&cw->frame)) cw->haveFrame = true;
      if (!cw->haveFrame) return FALSE;
      PaintFrame(hwnd, cw->frame);
      // TRUE says that a frame exists, even if the window was hidden or the surface locked and
      // nothing was drawn.
      return TRUE;
    case WM_PAINT:
      if (cw && cw->haveFrame) PaintFrame(hwnd, cw->frame);
      // Marks the window as painted even without a frame; otherwise WM_PAINT would keep coming.
      ValidateRect(hwnd, nullptr);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

std::unique_ptr<CaptureSource> OpenCaptureSource(int index) {
  if (index < 0 || index > 9) return nullptr;
  const std::string camera = Setting("camera");
  if (camera == "synthetic") return std::make_unique<SyntheticCamera>();
  if (camera == "none") return nullptr;
  std::unique_ptr<CaptureSource> device = V4l2Camera::Open(index);
  // The message appears once per process, however many indexes fail.
  static bool told = false;
  if (!device && !told) {
    told = true;
    std::fprintf(stderr, "tellurivan: no camera at /dev/video%d; running without a camera\n", index);
  }
  return device;
}

bool CaptureDriverAvailable(int index) {
  if (index < 0 || index > 9) return false;
  // Keep these cases in step with OpenCaptureSource, or the answer will not match what a connect
  // does.
  const std::string camera = Setting("camera");
  if (camera == "synthetic") return true;
  if (camera == "none") return false;
  return V4l2Camera::Probe(index);
}

void RecordCaptureConnects(bool on) {
  g_recordConnects = on;
  // Cleared when switching off as well, so read the list before that.
  g_connects.clear();
}

std::vector<int> RecordedCaptureConnects() { return g_connects; }

int OpenCaptureDrivers() {
  // Dead windows would otherwise be counted with the drivers they still hold.
  ForgetDeadWindows();
  int n = 0;
  for (const auto& [hwnd, cw] : Windows()) n += cw.source ? 1 : 0;
  return n;
}

}  // namespace platform

HWND capCreateCaptureWindow(const char* name, DWORD style, int x, int y, int width, int height, HWND parent, int id) {
  platform::ForgetDeadWindows();
  WNDCLASSEX wc{};
  wc.lpfnWndProc = platform::CaptureProc;
  wc.lpszClassName = "ClsCapWin";
  RegisterClassEx(&wc);  // fails harmlessly once registered
  return CreateWindowEx(0, "ClsCapWin", name, style, x, y, width, height, parent, id, nullptr, nullptr);
}
