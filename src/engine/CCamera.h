// The webcam of the video chat: the own picture in a capture window over the game window and the
// partner's latest picture drawn beside it.
#pragma once

#include <cstdint>

#include "platform/Win32.h"

class CCamera {
 public:
  CCamera() = default;
  virtual ~CCamera() = default;

  BOOL initialize(HWND parent, int x, int y, int interval);
  void ShowMyCamera(BOOL show);
  void ShowPartnerCamera(BOOL show);
  void Release();

  HWND m_hCapWnd = nullptr;
  WORD m_wMyFrame[80 * 60] = {};
  int m_iX = 0;
  int m_iY = 0;
  int m_iInterval = 0;
  BOOL m_bMyShown = 0;
  BOOL m_bPartnerShown = 0;
  int m_iConvert = 0;
  BOOL m_bPartner565 = 0;
  // Written by the peer session from the partner's frame messages.
  WORD m_wPartnerFrame[80 * 60] = {};
};
