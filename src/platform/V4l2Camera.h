// A V4L2 capture device opened through libv4l2, which converts whatever the device sends into
// 24-bit RGB; frames stream into memory-mapped buffers and the newest one is kept.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/CaptureSource.h"

namespace platform {

class V4l2Camera : public CaptureSource {
 public:
  // Null when /dev/video<index> is missing, is no capture device, or cannot stream RGB.
  static std::unique_ptr<V4l2Camera> Open(int index);
  // True when /dev/video<index> opens and says it captures video.
  static bool Probe(int index);
  ~V4l2Camera() override;

  bool SetFrameSize(int width, int height) override;
  bool GrabLatest(CaptureFrame* out) override;

 private:
  explicit V4l2Camera(int fd) : m_fd(fd) {}
  // RGB24 at the given size (0 keeps the device's size); the device may choose another size.
  bool Configure(int width, int height);
  bool StartStreaming();
  void StopStreaming();

  struct Buffer {
    void* start = nullptr;
    std::size_t length = 0;
  };
  int m_fd;
  std::vector<Buffer> m_buffers;
  bool m_streaming = false;
  int m_width = 0;
  int m_height = 0;
  int m_bytesPerLine = 0;
  CaptureFrame m_last;
  bool m_haveFrame = false;
};

}  // namespace platform
