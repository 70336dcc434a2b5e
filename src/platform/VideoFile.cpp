#include "platform/VideoFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <cstring>

namespace platform {

struct VideoFile::Impl {
  AVFormatContext* format = nullptr;
  AVPacket* packet = nullptr;
  int stream = -1;
  int next = 0;  // the frame the next sequential read gives

  ~Impl() {
    av_packet_free(&packet);
    avformat_close_input(&format);
  }
};

VideoFile::VideoFile() = default;
VideoFile::~VideoFile() = default;

namespace {

// A frame of at most 32767 pixels a side and 4096x4096 in all (64 MB at 32 bits a pixel).
bool SizeWithinBounds(int width, int height) {
  return width <= 32767 && height <= 32767 && static_cast<std::int64_t>(width) * height <= 4096 * 4096;
}

}  // namespace

bool VideoFile::IsOpen() const { return m_impl != nullptr; }

void VideoFile::Close() {
  m_impl.reset();
  m_info = VideoStreamInfo();
}

bool VideoFile::Open(const std::string& path) {
  Close();
  // A damaged file is the caller's to report; the library's own complaints only add noise.
  av_log_set_level(AV_LOG_QUIET);
  auto impl = std::make_unique<Impl>();
  if (avformat_open_input(&impl->format, path.c_str(), nullptr, nullptr) < 0) return false;
  // The stream probe opens a decoder at the size the header names, and a decoder allocates its
  // frames at once: a header of a few bytes could cost gigabytes and seconds before any check.
  for (unsigned i = 0; i < impl->format->nb_streams; ++i) {
    const AVCodecParameters* par = impl->format->streams[i]->codecpar;
    if (par->codec_type == AVMEDIA_TYPE_VIDEO && !SizeWithinBounds(par->width, par->height)) return false;
  }
  if (avformat_find_stream_info(impl->format, nullptr) < 0) return false;
  // The first video stream, as the file lists them.
  for (unsigned i = 0; i < impl->format->nb_streams; ++i) {
    if (impl->format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
      impl->stream = static_cast<int>(i);
      break;
    }
  }
  if (impl->stream < 0) return false;
  impl->packet = av_packet_alloc();
  if (!impl->packet) return false;

  const AVStream* st = impl->format->streams[impl->stream];
  VideoStreamInfo info;
  info.fccHandler = st->codecpar->codec_tag;
  info.dwScale = st->time_base.num > 0 ? static_cast<std::uint32_t>(st->time_base.num) : 0;
  info.dwRate = st->time_base.den > 0 ? static_cast<std::uint32_t>(st->time_base.den) : 0;
  std::int64_t frames = st->nb_frames;
  if (frames <= 0) frames = avformat_index_get_entries_count(st);
  if (frames <= 0 && st->duration > 0) frames = st->duration;
  info.dwLength = frames > 0 && frames < 0x7FFFFFFF ? static_cast<std::uint32_t>(frames) : 0;
  info.width = st->codecpar->width;
  info.height = st->codecpar->height;
  info.bitCount = st->codecpar->bits_per_coded_sample;
  info.fileBytes = impl->format->pb ? avio_size(impl->format->pb) : 0;
  if (info.width <= 0 || info.height <= 0 || !SizeWithinBounds(info.width, info.height)) return false;
  m_impl = std::move(impl);
  m_info = info;
  return true;
}

const AVCodecParameters* VideoFile::CodecParameters() const {
  return m_impl ? m_impl->format->streams[m_impl->stream]->codecpar : nullptr;
}

long VideoFile::Read(int frame, std::uint8_t* buffer, long capacity) {
  if (!m_impl || frame < 0 || static_cast<std::uint32_t>(frame) >= m_info.dwLength || !buffer) return -1;
  Impl& f = *m_impl;
  if (frame != f.next) {
    // Every index entry may be a target: the frame asked for, not its key frame.
    if (av_seek_frame(f.format, f.stream, frame, AVSEEK_FLAG_ANY | AVSEEK_FLAG_BACKWARD) < 0) return -1;
    f.next = -1;
  }
  for (;;) {
    av_packet_unref(f.packet);
    if (av_read_frame(f.format, f.packet) < 0) {
      f.next = -1;
      return -1;
    }
    if (f.packet->stream_index != f.stream) continue;
    const std::int64_t ts = f.packet->dts != AV_NOPTS_VALUE ? f.packet->dts : f.packet->pts;
    if (ts != AV_NOPTS_VALUE && ts < frame) continue;  // after a seek that landed early
    f.next = (ts != AV_NOPTS_VALUE ? static_cast<int>(ts) : frame) + 1;
    break;
  }
  const long size = f.packet->size;
  if (size > capacity) {
    av_packet_unref(f.packet);
    return -1;
  }
  if (size > 0) std::memcpy(buffer, f.packet->data, static_cast<std::size_t>(size));
  av_packet_unref(f.packet);
  return size;
}

}  // namespace platform
