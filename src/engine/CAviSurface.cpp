#include "engine/CAviSurface.h"

#include <algorithm>
#include <cstring>

#include "core/CLog.h"
#include "platform/Debug.h"
#include "platform/Files.h"

void AviTimerProc(UINT, UINT, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR) {
  reinterpret_cast<CAviSurface*>(dwUser)->OnTimer();
}

CAviSurface::CAviSurface() = default;

CAviSurface::~CAviSurface() {
  // The timer goes first: no tick may run once anything below is released.
  if (m_uTimerId) Stop();
  g_Log.Write("DeleteCriticalSection..");
  g_Log.Write("Close");
  Close();
  g_Log.Write("AVIFileExit");
}

void CAviSurface::Open(const char* file, IDirectDraw4* dd, BOOL loop) {
  // A second open replaces the first movie; its timer must not tick into freed buffers.
  if (m_uTimerId) Stop();
  if (m_pStream || m_pSurface || m_hIC) Close();
  m_bFinished = 0;
  m_bLoop = loop;
  m_iFrame = 0;
  m_lFrames = 0;
  m_uPeriod = 0;
  m_rcFrame = RECT{0, 0, 0, 0};
  m_StreamInfo = platform::VideoStreamInfo();

  if (!file) return;
  auto* stream = new platform::VideoFile();
  if (!stream->Open(platform::ResolveDataPath(file))) {
    delete stream;
    return;
  }
  m_pStream = stream;
  m_StreamInfo = stream->Info();
  if (!Init(dd)) Close();
}

namespace {

// The frame must fit the display and a frame's buffer the file: a header may name any size, and
// the buffers would be allocated at whatever size it names.
constexpr long kMaxFrameWidth = 800, kMaxFrameHeight = 600;

bool Plausible(const platform::VideoStreamInfo& info) {
  if (info.width <= 0 || info.height <= 0 || info.width > kMaxFrameWidth || info.height > kMaxFrameHeight) return false;
  return info.fileBytes > 0 && static_cast<std::int64_t>(info.dwSuggestedBufferSize) <= info.fileBytes;
}

}  // namespace

BOOL CAviSurface::Init(IDirectDraw4* dd) {
  if (!m_pStream || !dd) return 0;
  if (!Plausible(m_StreamInfo)) {
    g_Log.Write("CAviSurface - 동영상의 크기가 맞지 않는다 : %d x %d", m_StreamInfo.width, m_StreamInfo.height);
    return 0;
  }
  m_pbiSrc = new AVIFRAMEFORMAT{};
  m_pbiDst = new AVIFRAMEFORMAT{};
  m_pbiSrc->biWidth = m_StreamInfo.width;
  m_pbiSrc->biHeight = m_StreamInfo.height;
  m_pbiSrc->biBitCount = static_cast<WORD>(m_StreamInfo.bitCount);
  m_pbiSrc->biCompression = m_StreamInfo.fccHandler;

  m_lFrames = static_cast<long>(m_StreamInfo.dwLength);

  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  desc.dwWidth = static_cast<DWORD>(m_pbiSrc->biWidth);
  desc.dwHeight = static_cast<DWORD>(m_pbiSrc->biHeight);
  if (dd->CreateSurface(&desc, &m_pSurface, nullptr) != DD_OK) {
    m_pSurface = nullptr;
    return 0;
  }
  m_pSurface->GetSurfaceDesc(&desc);

  *m_pbiDst = *m_pbiSrc;
  m_pbiDst->biBitCount = static_cast<WORD>(desc.ddpfPixelFormat.dwRGBBitCount);
  m_pbiDst->biCompression = m_pbiDst->biBitCount == 24 ? BI_RGB : BI_BITFIELDS;
  m_pbiDst->biClrUsed = 0;
  m_pbiDst->bV4RedMask = desc.ddpfPixelFormat.dwRBitMask;
  m_pbiDst->bV4GreenMask = desc.ddpfPixelFormat.dwGBitMask;
  m_pbiDst->bV4BlueMask = desc.ddpfPixelFormat.dwBBitMask;
  m_pbiDst->bV4AlphaMask = desc.ddpfPixelFormat.dwRGBAlphaBitMask;
  const long width = m_pbiDst->biWidth, height = m_pbiDst->biHeight;
  const long bytesPerPixel = m_pbiDst->biBitCount / 8;
  m_pbiDst->biSizeImage = static_cast<DWORD>(((width + 3) & ~3L) * height * bytesPerPixel);

  const long srcBits = m_pbiSrc->biBitCount > 0 && m_pbiSrc->biBitCount <= 32 ? m_pbiSrc->biBitCount : 32;
  m_cbSrcBuffer = m_StreamInfo.dwSuggestedBufferSize ? static_cast<long>(m_StreamInfo.dwSuggestedBufferSize)
                                                     : width * height * (srcBits / 8);
  // A stored frame is part of the file, so it is never larger than the file.
  m_cbSrcBuffer = static_cast<long>(std::min<std::int64_t>(m_cbSrcBuffer, m_StreamInfo.fileBytes));

  // The decoder writes the display's own layout, so the copy converts nothing.
  if (m_pbiDst->biBitCount == 16 && m_pbiDst->bV4GreenMask == 0x07E0)
    m_hIC = platform::VideoDecoder::Locate(*m_pStream, platform::PixelLayout::k565).release();
  else if (m_pbiDst->biBitCount == 16 && m_pbiDst->bV4GreenMask == 0x03E0)
    m_hIC = platform::VideoDecoder::Locate(*m_pStream, platform::PixelLayout::k555).release();

  m_pSrcBuffer = new BYTE[static_cast<std::size_t>(std::max(m_cbSrcBuffer, 1L))]();
  m_pDstBuffer = new BYTE[static_cast<std::size_t>(std::max<DWORD>(m_pbiDst->biSizeImage, 1))]();

  if (!m_hIC) {
    OutputDebugStringA("Faile to Init....!!!");
    return 0;
  }
  m_cbDstRow = (width * bytesPerPixel + 3) & ~3L;

  if (m_StreamInfo.dwRate == 0) return 0;
  // Rounded to the nearest millisecond, in 32 bits as the timer takes it: 15 fps gives 67 ms.
  m_uPeriod = (m_StreamInfo.dwScale * 1000u + m_StreamInfo.dwRate / 2) / m_StreamInfo.dwRate;

  m_rcFrame = RECT{0, 0, m_pbiDst->biWidth, m_pbiDst->biHeight};
  return 1;
}

void CAviSurface::Close() {
  // Buffers are freed only after the timer has ended.
  if (m_uTimerId) Stop();
  g_Log.Write("Close1");
  g_Log.Write("Close11");
  delete m_hIC;
  m_hIC = nullptr;
  g_Log.Write("Close12");
  if (m_pSurface) {
    m_pSurface->Release();
    m_pSurface = nullptr;
  }
  g_Log.Write("Close2");
  delete m_pbiSrc;
  m_pbiSrc = nullptr;
  g_Log.Write("Close3");
  delete m_pbiDst;
  m_pbiDst = nullptr;
  g_Log.Write("Close4");
  delete[] m_pSrcBuffer;
  m_pSrcBuffer = nullptr;
  m_cbSrcBuffer = 0;
  g_Log.Write("Close5");
  delete[] m_pDstBuffer;
  m_pDstBuffer = nullptr;
  m_cbDstRow = 0;
  g_Log.Write("Close6");
  delete m_pStream;
  m_pStream = nullptr;
  g_Log.Write("Close7");
  g_Log.Write("Close8");
}

BOOL CAviSurface::Start() {
  // Restarting a running player replaces its timer rather than leaving one ticking unowned.
  if (m_uTimerId) Stop();
  m_uTimerId = timeSetEvent(m_uPeriod, 5, AviTimerProc, reinterpret_cast<DWORD_PTR>(this),
                            TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
  m_bPlaying = m_uTimerId != 0;
  DecodeFrame(0);
  return m_bPlaying;
}

BOOL CAviSurface::Stop() {
  // The flag first: a tick already running sees it and does nothing.
  m_bPlaying = 0;
  if (m_uTimerId) timeKillEvent(m_uTimerId);
  m_uTimerId = 0;
  return 1;
}

int CAviSurface::OnTimer() {
  if (!m_bPlaying) return -1;
  int frame = m_iFrame + 1;
  if (frame == m_lFrames) {
    if (m_bLoop)
      frame = 0;
    else
      m_bFinished = 1;  // the number runs on past the end, so the last picture stays
  }
  m_iFrame = frame;
  DecodeFrame(frame);
  return 0;
}

int CAviSurface::DecodeFrame(int frame) {
  std::lock_guard<std::mutex> decode(m_decode);
  if (!m_bPlaying || frame < 0 || frame >= m_lFrames || !m_pStream || !m_hIC || !m_pSrcBuffer) return 0;
  // A frame that cannot be read or decoded leaves the previous picture.
  const long size = m_pStream->Read(frame, m_pSrcBuffer, m_cbSrcBuffer);
  if (size <= 0) return 0;
  std::lock_guard<std::mutex> picture(m_cs);
  m_hIC->Decompress(m_pSrcBuffer, size, m_pDstBuffer, m_cbDstRow, static_cast<long>(m_pbiDst->biSizeImage));
  return 0;
}

HRESULT CAviSurface::CopyToSurface() {
  if (!m_pSurface || !m_pDstBuffer) return DDERR_GENERIC;
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  const HRESULT locked = m_pSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
  if (locked == DD_OK) {
    std::lock_guard<std::mutex> picture(m_cs);
    // The decoder writes rows top first. Only a row's real width is copied: the stored row is
    // rounded up to 4 bytes and would run past the surface's row of an odd-width picture.
    const long rowBytes = std::min<long>({m_cbDstRow, static_cast<long>(m_rcFrame.right) * 2, desc.lPitch});
    const long rows = std::min<long>(m_rcFrame.bottom, static_cast<long>(desc.dwHeight));
    auto* out = static_cast<BYTE*>(desc.lpSurface);
    const BYTE* in = m_pDstBuffer;
    for (long y = 0; y < rows; ++y, out += desc.lPitch, in += m_cbDstRow)
      std::memcpy(out, in, static_cast<std::size_t>(rowBytes));
  } else {
    g_Log.Write("CAviSurface - Lock에 실패");
  }
  const HRESULT unlocked = locked == DD_OK ? m_pSurface->Unlock(nullptr) : locked;
  if (unlocked != DD_OK) g_Log.Write("CAviSurface - UnLock에 실패");
  return locked == DD_OK ? unlocked : locked;
}

HRESULT CAviSurface::Draw(int x, int y, IDirectDrawSurface4* dest) {
  const HRESULT hr = CopyToSurface();
  if (FAILED(hr)) {
    g_Log.Write("Faile to blit....!!!");
    return hr;
  }
  if (!dest) return DDERR_INVALIDPARAMS;
  return dest->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), m_pSurface, &m_rcFrame,
                       DDBLTFAST_WAIT | DDBLTFAST_NOCOLORKEY);
}
