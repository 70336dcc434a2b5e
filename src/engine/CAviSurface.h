// The movie player: plays the video stream of an AVI file into an off-screen surface that the
// game draws like a sprite. Frames are decoded on a periodic timer thread at the movie's own
// rate; the game thread copies the latest picture into the surface when it draws.
#pragma once

#include <atomic>
#include <mutex>

#include "platform/DirectDraw.h"
#include "platform/PeriodicTimer.h"
#include "platform/VideoDecoder.h"
#include "platform/VideoFile.h"
#include "platform/Win32.h"

// A frame format as the decoder reads or writes it: size, depth, codec (or the pixel layout's
// bit fields) and the masks of a 16-bit layout.
struct AVIFRAMEFORMAT {
  LONG biWidth;
  LONG biHeight;
  WORD biBitCount;
  DWORD biCompression;  // the codec's four-character code, or BI_RGB / BI_BITFIELDS
  DWORD biSizeImage;
  DWORD biClrUsed;
  DWORD bV4RedMask;
  DWORD bV4GreenMask;
  DWORD bV4BlueMask;
  DWORD bV4AlphaMask;
};

class CAviSurface {
 public:
  CAviSurface();
  virtual ~CAviSurface();
  virtual BOOL Start();
  virtual BOOL Stop();
  virtual int DecodeFrame(int frame);
  virtual int OnTimer();

  // Opens the movie (a game path) and prepares surface, decoder and buffers; a failed open
  // leaves an empty player, which never draws and never finishes by itself.
  void Open(const char* file, IDirectDraw4* dd, BOOL loop);
  // Copies the latest picture into the frame surface and blits the whole frame at (x, y).
  HRESULT Draw(int x, int y, IDirectDrawSurface4* dest);
  BOOL Init(IDirectDraw4* dd);
  void Close();
  HRESULT CopyToSurface();

  // Shared with the timer thread, hence atomic.
  std::atomic<BOOL> m_bFinished{0};
  std::atomic<BOOL> m_bPlaying{0};
  std::atomic<int> m_iFrame{0};
  long m_lFrames = 0;
  BOOL m_bLoop = 0;
  UINT m_uTimerId = 0;
  UINT m_uPeriod = 0;
  RECT m_rcFrame{};
  // Guards the decoded picture: the decoder's write into it and the copy out of it.
  std::mutex m_cs;
  IDirectDrawSurface4* m_pSurface = nullptr;
  platform::VideoFile* m_pStream = nullptr;
  platform::VideoStreamInfo m_StreamInfo{};
  BYTE* m_pSrcBuffer = nullptr;
  BYTE* m_pDstBuffer = nullptr;
  platform::VideoDecoder* m_hIC = nullptr;
  long m_cbSrcBuffer = 0;
  long m_cbDstRow = 0;
  AVIFRAMEFORMAT* m_pbiSrc = nullptr;
  AVIFRAMEFORMAT* m_pbiDst = nullptr;

 private:
  // Start decodes the first frame on the game thread while the timer may already tick: the
  // stream and the compressed-frame buffer are used by one decode at a time.
  std::mutex m_decode;
};

// The timer's callback; `user` is the player.
void AviTimerProc(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1, DWORD_PTR dw2);
