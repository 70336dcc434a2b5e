// Stands in for the video decompressor (ICLocate, ICDecompress): decodes the compressed frames of
// one VideoFile straight into the display's 16-bit 555 or 565 layout, over libavcodec and
// libswscale.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Surface.h"

namespace platform {

class VideoFile;

class VideoDecoder {
 public:
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // A decoder for `file`'s stream that outputs `layout`; null when there is no decoder for the
  // stream's codec.
  static std::unique_ptr<VideoDecoder> Locate(const VideoFile& file, PixelLayout layout);

  // Decodes one compressed frame into `dst`: `width` x `height` pixels (the stream's size; a
  // frame of another size is scaled to it), rows `dstRowBytes` apart, top row first, in
  // `dstBytes` bytes at most. False when the frame cannot be decoded (`dst` is then untouched)
  // or `dst` is too small.
  bool Decompress(const std::uint8_t* data, long size, std::uint8_t* dst, long dstRowBytes, long dstBytes);

 private:
  VideoDecoder();
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
