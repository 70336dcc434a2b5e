/*
 * Encodes RGB pictures with the ZMBV encoder and stores the packets in an AVI file. Open builds
 * the muxer, encoder, frame and packet in one Impl and keeps it only when every step succeeded.
 * WriteFrame then converts one picture, sends it to the encoder and drains the packets to the
 * file; Close flushes the encoder, writes the trailer and closes the file. A failed write is
 * remembered, so Close answers false for it too.
 */
#include "platform/AviWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

namespace platform {

struct AviWriter::Impl {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  std::int64_t frames = 0;
  bool headerWritten = false;
  bool failed = false;

  // Also runs after a failed Open, so each pointer may still be null. The stream is not freed here
  // because it belongs to the format context.
  ~Impl() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (format) {
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  // Hands every packet the encoder has to the file.
  bool Drain() {
    for (;;) {
      const int r = avcodec_receive_packet(codec, packet);
      // EAGAIN means the encoder wants another frame, EOF that a flush has ended; neither is a
      // failure.
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      // Writing the header may change the stream's time base, so packet times are converted from
      // the encoder's.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      const int w = av_interleaved_write_frame(format, packet);
      av_packet_unref(packet);
      if (w < 0) return false;
    }
  }
};

AviWriter::AviWriter() = default;
// Defined here because unique_ptr needs the complete Impl to delete it.
AviWriter::~AviWriter() = default;

bool AviWriter::Open(const std::string& path, int width, int height, std::uint32_t scale, std::uint32_t rate) {
  m_impl.reset();
  if (width < 1 || height < 1 || width > 4096 || height > 4096 || scale == 0 || rate == 0 || scale > 0x7FFFFFFF ||
      rate > 0x7FFFFFFF)
    return false;
  const AVCodec* enc = avcodec_find_encoder(AV_CODEC_ID_ZMBV);
  if (!enc) return false;
  // Built in a local, so an early return frees the partial work and leaves the writer closed.
  auto m = std::make_unique<Impl>();
  // The container is named, not guessed from the file's name (builders write to temporary names).
  if (avformat_alloc_output_context2(&m->format, nullptr, "avi", path.c_str()) < 0 || !m->format) return false;
  // No library version in the file, so the bytes depend on the frames alone.
  m->format->flags |= AVFMT_FLAG_BITEXACT;
  m->stream = avformat_new_stream(m->format, nullptr);
  m->codec = avcodec_alloc_context3(enc);
  m->frame = av_frame_alloc();
  m->packet = av_packet_alloc();
  if (!m->stream || !m->codec || !m->frame || !m->packet) return false;
  m->codec->width = width;
  m->codec->height = height;
  m->codec->pix_fmt = AV_PIX_FMT_BGR0;
  // One tick is one frame: scale 1 and rate 15 give a tick of 1/15 s and 15 frames a second.
  m->codec->time_base = AVRational{static_cast<int>(scale), static_cast<int>(rate)};
  m->codec->framerate = AVRational{static_cast<int>(rate), static_cast<int>(scale)};
  // Every frame stands alone, so any frame can be shown first.
  m->codec->gop_size = 1;
  m->codec->keyint_min = 1;  // the ZMBV encoder takes its key-frame interval from here
  m->codec->flags |= AV_CODEC_FLAG_BITEXACT;
  m->codec->thread_count = 1;
  if (avcodec_open2(m->codec, enc, nullptr) < 0) return false;
  if (avcodec_parameters_from_context(m->stream->codecpar, m->codec) < 0) return false;
  m->stream->time_base = m->codec->time_base;
  m->stream->avg_frame_rate = m->codec->framerate;
  if (avio_open(&m->format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  if (avformat_write_header(m->format, nullptr) < 0) return false;
  m->headerWritten = true;
  m->frame->format = AV_PIX_FMT_BGR0;
  m->frame->width = width;
  m->frame->height = height;
  if (av_frame_get_buffer(m->frame, 0) < 0) return false;
  m_impl = std::move(m);
  return true;
}

bool AviWriter::WriteFrame(const std::uint8_t* rgb) {
  if (!m_impl || !rgb) return false;
  Impl& m = *m_impl;
  // The encoder may still hold a reference to the previous picture's buffer, which must not be
  // overwritten.
  if (av_frame_make_writable(m.frame) < 0) {
    m.failed = true;
    return false;
  }
  const int w = m.codec->width, h = m.codec->height;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* in = rgb + static_cast<std::size_t>(y) * w * 3;
    // Rows may be padded, so the step is linesize, not w * 4.
    std::uint8_t* out = m.frame->data[0] + static_cast<std::ptrdiff_t>(y) * m.frame->linesize[0];
    for (int x = 0; x < w; ++x, in += 3, out += 4) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      out[3] = 0;
    }
  }
  m.frame->pts = m.frames++;
  if (avcodec_send_frame(m.codec, m.frame) < 0 || !m.Drain()) {
    m.failed = true;
    return false;
  }
  return true;
}

bool AviWriter::Close() {
  if (!m_impl) return false;
  Impl& m = *m_impl;
  bool ok = !m.failed;
  // A null frame starts the flush, and Drain then runs to EOF. The last packets must be in the
  // file before the trailer.
  if (avcodec_send_frame(m.codec, nullptr) < 0 || !m.Drain()) ok = false;
  if (m.headerWritten && av_write_trailer(m.format) < 0) ok = false;
  if (avio_closep(&m.format->pb) < 0) ok = false;
  m_impl.reset();
  return ok;
}

}  // namespace platform
