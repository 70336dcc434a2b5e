/*
 * Captures 24-bit RGB frames from a /dev/video node by the V4L2 streaming protocol, with libv4l2
 * in between. Open checks the device, negotiates a format and then starts streaming; the order
 * matters, because the driver sizes its buffers from the format in force. GrabLatest empties the
 * queue without blocking and keeps the newest usable frame in m_last, from which the caller gets a
 * copy. SetFrameSize stops streaming and releases the buffers before it changes the format, then
 * starts again.
 */
#include "platform/V4l2Camera.h"

#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

constexpr unsigned kBufferCount = 4;

// Repeats a call that a signal interrupted. Other failures come back as -1 with errno set, among
// them EAGAIN for an empty frame queue.
int Ioctl(int fd, unsigned long request, void* arg) {
  int r;
  do {
    r = v4l2_ioctl(fd, request, arg);
  } while (r == -1 && errno == EINTR);
  return r;
}

int OpenDevice(int index) {
  if (index < 0 || index > 9) return -1;
  char path[32];
  std::snprintf(path, sizeof path, "/dev/video%d", index);
  // O_NONBLOCK makes VIDIOC_DQBUF fail at once when no frame is ready, which is what ends the loop
  // in GrabLatest.
  return v4l2_open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
}

bool CapturesVideo(int fd) {
  v4l2_capability cap{};
  if (Ioctl(fd, VIDIOC_QUERYCAP, &cap) != 0) return false;
  // With V4L2_CAP_DEVICE_CAPS set, `capabilities` covers the whole physical device and
  // `device_caps` just this node, so a camera's metadata node does not pass for its picture node.
  const std::uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
  return (caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING);
}

}  // namespace

bool V4l2Camera::Probe(int index) {
  const int fd = OpenDevice(index);
  if (fd < 0) return false;
  const bool ok = CapturesVideo(fd);
  v4l2_close(fd);
  return ok;
}

std::unique_ptr<V4l2Camera> V4l2Camera::Open(int index) {
  const int fd = OpenDevice(index);
  if (fd < 0) return nullptr;
  if (!CapturesVideo(fd)) {
    v4l2_close(fd);
    return nullptr;
  }
  // The camera owns the descriptor from here on: its destructor closes it when a later step fails.
  std::unique_ptr<V4l2Camera> camera(new V4l2Camera(fd));
  if (!camera->Configure(0, 0) || !camera->StartStreaming()) return nullptr;
  return camera;
}

V4l2Camera::~V4l2Camera() {
  StopStreaming();
  if (m_fd >= 0) v4l2_close(m_fd);
}

bool V4l2Camera::Configure(int width, int height) {
  v4l2_format fmt{};
  fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  if (Ioctl(m_fd, VIDIOC_G_FMT, &fmt) != 0) return false;
  if (width > 0 && height > 0) {
    fmt.fmt.pix.width = static_cast<std::uint32_t>(width);
    fmt.fmt.pix.height = static_cast<std::uint32_t>(height);
  }
  fmt.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
  fmt.fmt.pix.field = V4L2_FIELD_ANY;
  // Zero leaves the row stride to the driver; the value read by VIDIOC_G_FMT belongs to the old
  // format.
  fmt.fmt.pix.bytesperline = 0;
  if (Ioctl(m_fd, VIDIOC_S_FMT, &fmt) != 0) return false;
  // The driver may succeed with a format other than the one asked for, so its answer is what
  // counts.
  if (fmt.fmt.pix.pixelformat != V4L2_PIX_FMT_RGB24 || fmt.fmt.pix.width == 0 || fmt.fmt.pix.height == 0 ||
      fmt.fmt.pix.width > 8192 || fmt.fmt.pix.height > 8192)
    return false;
  m_width = static_cast<int>(fmt.fmt.pix.width);
  m_height = static_cast<int>(fmt.fmt.pix.height);
  // Rows may be padded: a width of 638 needs 1914 bytes, yet the driver may report 1920.
  m_bytesPerLine = std::max(static_cast<int>(fmt.fmt.pix.bytesperline), m_width * 3);
  m_haveFrame = false;
  return true;
}

bool V4l2Camera::StartStreaming() {
  v4l2_requestbuffers req{};
  req.count = kBufferCount;
  req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  req.memory = V4L2_MEMORY_MMAP;
  if (Ioctl(m_fd, VIDIOC_REQBUFS, &req) != 0 || req.count == 0) return false;
  for (unsigned i = 0; i < req.count; ++i) {
    v4l2_buffer buf{};
    buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buf.memory = V4L2_MEMORY_MMAP;
    buf.index = i;
    if (Ioctl(m_fd, VIDIOC_QUERYBUF, &buf) != 0) {
      StopStreaming();
      return false;
    }
    void* start = v4l2_mmap(nullptr, buf.length, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, buf.m.offset);
    if (start == MAP_FAILED) {
      StopStreaming();
      return false;
    }
    // Recorded before it is queued, so that StopStreaming also unmaps this buffer when VIDIOC_QBUF
    // fails.
    m_buffers.push_back(Buffer{start, buf.length});
    if (Ioctl(m_fd, VIDIOC_QBUF, &buf) != 0) {
      StopStreaming();
      return false;
    }
  }
  v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  if (Ioctl(m_fd, VIDIOC_STREAMON, &type) != 0) {
    StopStreaming();
    return false;
  }
  m_streaming = true;
  return true;
}

void V4l2Camera::StopStreaming() {
  if (m_streaming) {
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    Ioctl(m_fd, VIDIOC_STREAMOFF, &type);
    m_streaming = false;
  }
  // Unmapped first, since a driver may refuse to free buffers that are still mapped.
  for (const Buffer& b : m_buffers) v4l2_munmap(b.start, b.length);
  if (!m_buffers.empty()) {
    v4l2_requestbuffers req{};
    req.count = 0;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    Ioctl(m_fd, VIDIOC_REQBUFS, &req);
  }
  m_buffers.clear();
}

bool V4l2Camera::SetFrameSize(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  StopStreaming();
  const bool configured = Configure(width, height);
  // A refused size leaves the device as it was; streaming goes on either way.
  if (!configured) Configure(0, 0);
  StartStreaming();
  return configured && m_width == width && m_height == height;
}

bool V4l2Camera::GrabLatest(CaptureFrame* out) {
  if (m_streaming) {
    // Drain whatever has queued up and keep only the newest frame.
    for (;;) {
      v4l2_buffer buf{};
      buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      buf.memory = V4L2_MEMORY_MMAP;
      if (Ioctl(m_fd, VIDIOC_DQBUF, &buf) != 0) break;
      if (buf.index < m_buffers.size() && !(buf.flags & V4L2_BUF_FLAG_ERROR)) {
        const auto* src = static_cast<const std::uint8_t*>(m_buffers[buf.index].start);
        const std::size_t used = std::min<std::size_t>(buf.bytesused ? buf.bytesused : m_buffers[buf.index].length,
                                                       m_buffers[buf.index].length);
        // The last row may lack its padding: 638x480 with a stride of 1920 needs 1920 * 479 + 1914
        // = 921594 bytes.
        const std::size_t need = static_cast<std::size_t>(m_bytesPerLine) * (m_height - 1) + m_width * 3;
        if (used >= need) {
          m_last.width = m_width;
          m_last.height = m_height;
          m_last.rgb.resize(static_cast<std::size_t>(m_width) * m_height * 3);
          for (int y = 0; y < m_height; ++y)
            std::memcpy(m_last.rgb.data() + static_cast<std::size_t>(y) * m_width * 3,
                        src + static_cast<std::size_t>(y) * m_bytesPerLine, static_cast<std::size_t>(m_width) * 3);
          m_haveFrame = true;
        }
      }
      // Damaged and short frames go back too; otherwise the driver would run out of buffers to
      // fill.
      Ioctl(m_fd, VIDIOC_QBUF, &buf);
    }
  }
  if (!m_haveFrame) return false;
  *out = m_last;
  return true;
}

}  // namespace platform
