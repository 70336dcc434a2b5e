// A camera behind a capture window: a V4L2 device or the synthetic test pattern, giving its
// newest frame as top-down 24-bit RGB.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

struct CaptureFrame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3 bytes, red first, rows top-down
};

class CaptureSource {
 public:
  virtual ~CaptureSource() = default;
  // Asks for frames of this size; true when the source now delivers exactly that size.
  virtual bool SetFrameSize(int width, int height) = 0;
  // The newest frame; false while none has arrived (`out` unchanged).
  virtual bool GrabLatest(CaptureFrame* out) = 0;
};

// Capture driver `index` (0-9) as the setting "camera" chooses it: "synthetic" the test pattern,
// "none" no driver at all, empty /dev/video<index>. Null when the driver cannot be opened.
std::unique_ptr<CaptureSource> OpenCaptureSource(int index);

}  // namespace platform
