// Writer of AVI movies (a single video stream, lossless ZMBV frames, every frame a key frame) over
// libavcodec and libavformat, for the data set and the tests' fixtures. Output is the same bytes
// for the same frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class AviWriter {
 public:
  AviWriter();
  ~AviWriter();
  AviWriter(const AviWriter&) = delete;
  AviWriter& operator=(const AviWriter&) = delete;

  // Starts `path` (a real path) for frames of `width` x `height` that last `scale` / `rate`
  // seconds each (at most 1000 frames a second: the container keeps no finer rate).
  bool Open(const std::string& path, int width, int height, std::uint32_t scale, std::uint32_t rate);
  // One frame: width*height*3 bytes of R, G, B, top row first.
  bool WriteFrame(const std::uint8_t* rgb);
  // Finishes the file (index and frame count); false when any step failed.
  bool Close();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
