// Stands in for the AVI file library (AVIStreamOpenFromFile, AVIStreamInfo, AVIStreamRead): the
// first video stream of a movie file, read one compressed frame at a time, over libavformat.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct AVCodecParameters;

namespace platform {

// What the stream's header says about it.
struct VideoStreamInfo {
  std::uint32_t fccHandler = 0;           // codec four-character code, first letter in the low byte
  std::uint32_t dwScale = 0;              // a frame lasts dwScale / dwRate seconds
  std::uint32_t dwRate = 0;
  std::uint32_t dwLength = 0;             // frames in the stream
  std::uint32_t dwSuggestedBufferSize = 0;  // 0 when the file does not say
  int width = 0;
  int height = 0;
  int bitCount = 0;                       // bits per pixel of the stored frames (0 when unknown)
  std::int64_t fileBytes = 0;             // the whole file's size: no frame can be larger
};

class VideoFile {
 public:
  VideoFile();
  ~VideoFile();
  VideoFile(const VideoFile&) = delete;
  VideoFile& operator=(const VideoFile&) = delete;

  // Opens `path` (a real path) and its first video stream; false leaves the file closed.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const;

  const VideoStreamInfo& Info() const { return m_info; }

  // Reads frame `frame` (from 0) into `buffer` of `capacity` bytes and answers its size, or -1
  // when the frame is out of range, cannot be read or does not fit. Reading the frames in
  // order costs no seeking.
  long Read(int frame, std::uint8_t* buffer, long capacity);

  // The codec's parameters, for the decoder of this stream.
  const AVCodecParameters* CodecParameters() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  VideoStreamInfo m_info;
};

}  // namespace platform
