/*
 * Decodes compressed video packets with libavcodec and converts the pictures to 16-bit RGB with
 * libswscale. Locate sets a decoder up from the stream parameters of an open VideoFile; Decompress
 * then feeds it one packet, takes the newest picture and scales it into the caller's buffer. The
 * codec keeps its reference pictures between calls, so frames that build on earlier ones must be
 * passed in stream order.
 */
#include "platform/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <cstring>

#include "platform/VideoFile.h"

namespace platform {

struct VideoDecoder::Impl {
  AVCodecContext* codec = nullptr;
  SwsContext* scaler = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  AVPixelFormat output = AV_PIX_FMT_RGB565LE;
  int width = 0;
  int height = 0;

  // These functions accept null, so a Locate that gives up halfway releases just what it had
  // allocated.
  ~Impl() {
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
  }
};

VideoDecoder::VideoDecoder() : m_impl(std::make_unique<Impl>()) {}
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::Locate(const VideoFile& file, PixelLayout layout) {
  const AVCodecParameters* par = file.CodecParameters();
  if (!par) return nullptr;
  const AVCodec* codec = avcodec_find_decoder(par->codec_id);
  if (!codec) return nullptr;
  std::unique_ptr<VideoDecoder> d(new VideoDecoder());
  Impl& m = *d->m_impl;
  m.codec = avcodec_alloc_context3(codec);
  m.frame = av_frame_alloc();
  m.packet = av_packet_alloc();
  if (!m.codec || !m.frame || !m.packet) return nullptr;
  if (avcodec_parameters_to_context(m.codec, par) < 0) return nullptr;
  // One frame in, one frame out, on the caller's thread.
  m.codec->thread_count = 1;
  if (avcodec_open2(m.codec, codec, nullptr) < 0) return nullptr;
  m.output = layout == PixelLayout::k565 ? AV_PIX_FMT_RGB565LE : AV_PIX_FMT_RGB555LE;
  m.width = file.Info().width;
  m.height = file.Info().height;
  return d;
}

bool VideoDecoder::Decompress(const std::uint8_t* data, long size, std::uint8_t* dst, long dstRowBytes,
                              long dstBytes) {
  Impl& m = *m_impl;
  // An empty frame repeats the previous picture; an empty packet would end the stream instead.
  if (!data || size <= 0 || !dst) return false;
  // At 320x240 a row needs at least 640 bytes, and 240 such rows need 153600.
  if (dstRowBytes < static_cast<long>(m.width) * 2 || dstRowBytes * m.height > dstBytes) return false;
  // Decoders may read past the end of the data; av_new_packet adds the padding for that, which the
  // caller's buffer need not have.
  if (av_new_packet(m.packet, static_cast<int>(size)) < 0) return false;
  std::memcpy(m.packet->data, data, static_cast<std::size_t>(size));
  int sent = avcodec_send_packet(m.codec, m.packet);
  bool have = false;
  // EAGAIN means the packet was not taken because finished pictures are waiting: one must be
  // received before the same packet is sent again.
  while (sent == AVERROR(EAGAIN)) {
    if (avcodec_receive_frame(m.codec, m.frame) < 0) break;
    have = true;
    sent = avcodec_send_packet(m.codec, m.packet);
  }
  av_packet_unref(m.packet);
  // The newest picture the decoder has.
  AVFrame* next = av_frame_alloc();
  if (!next) return false;
  while (avcodec_receive_frame(m.codec, next) == 0) {
    av_frame_unref(m.frame);
    av_frame_move_ref(m.frame, next);
    have = true;
  }
  av_frame_free(&next);
  if (!have || m.frame->width <= 0 || m.frame->height <= 0) return false;

  // The scaler is kept between calls and rebuilt when the picture's size or format changes.
  m.scaler = sws_getCachedContext(m.scaler, m.frame->width, m.frame->height, static_cast<AVPixelFormat>(m.frame->format),
                                  m.width, m.height, m.output, SWS_POINT, nullptr, nullptr, nullptr);
  if (!m.scaler) return false;
  std::uint8_t* planes[4] = {dst, nullptr, nullptr, nullptr};
  int strides[4] = {static_cast<int>(dstRowBytes), 0, 0, 0};
  const int rows = sws_scale(m.scaler, m.frame->data, m.frame->linesize, 0, m.frame->height, planes, strides);
  av_frame_unref(m.frame);
  return rows > 0;
}

}  // namespace platform
