// The webcam of the video chat: the own picture in a capture window over the game window, sampled
// from the screen every 500 ms and sent to the partner, and the partner's latest picture drawn
// doubled beside it, converted between the 555 and 565 layouts when the displays differ.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/Win32.h"

class CTimer;

class CCamera {
 public:
  // A picture: 80 x 60 pixels stored column by column (column c, row r at c * 60 + r).
  static constexpr int FRAME_WIDTH = 80;
  static constexpr int FRAME_HEIGHT = 60;
  static constexpr int FRAME_PIXELS = FRAME_WIDTH * FRAME_HEIGHT;
  static constexpr std::size_t FRAME_BYTES = FRAME_PIXELS * 2;
  // The peer message that carries a picture: the 32-bit type, then the 9600 picture bytes.
  static constexpr DWORD FRAME_MESSAGE_TYPE = 0x1520;
  static constexpr std::size_t FRAME_MESSAGE_SIZE = 4 + FRAME_BYTES;

  CCamera();
  virtual ~CCamera();
  CCamera(const CCamera&) = delete;
  CCamera& operator=(const CCamera&) = delete;

  BOOL initialize(HWND parent, int x, int y, int interval);
  void ShowMyCamera(BOOL show);
  void ShowPartnerCamera(BOOL show);
  void Release();

  BOOL CreateCaptureWindow(HWND parent);
  void SetCameraStatur();
  void SampleFrame(int x, int y, WORD* out);
  void Main1(int x, int y, WORD* frame);
  void Main1To565(int x, int y, WORD* frame);
  void Main1To555(int x, int y, WORD* frame);

  // The little-endian bytes of a picture message for `frame` (FRAME_MESSAGE_SIZE bytes).
  static void MakeFrameMessage(const WORD* frame, BYTE* out);
  // Takes a received picture message as the partner's picture. Only a whole message of the
  // picture type is taken; anything else is refused and the picture stays as it was.
  BOOL ReceiveFrameMessage(const void* message, std::size_t size);

  HWND m_hCapWnd = nullptr;
  WORD m_wMyFrame[FRAME_PIXELS] = {};
  int m_iX = 0;
  int m_iY = 0;
  int m_iInterval = 0;
  BOOL m_bMyShown = 0;
  BOOL m_bPartnerShown = 0;
  int m_iConvert = 0;
  BOOL m_bPartner565 = 0;
  WORD m_wPartnerFrame[FRAME_PIXELS] = {};

 private:
  enum class Conversion { kNone, kTo565, kTo555 };
  void DrawDoubled(int x, int y, const WORD* frame, Conversion conversion);
  void FillChatArea(int left, int top);

  // Guards m_wPartnerFrame between the message that replaces it and the frame that draws it.
  std::mutex m_partnerFrameLock;
  // The 500 ms send cadence, made on the first ShowMyCamera.
  std::unique_ptr<CTimer> m_pSendTimer;
};
