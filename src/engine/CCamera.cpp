#include "engine/CCamera.h"

BOOL CCamera::initialize(HWND parent, int x, int y, int interval) {
  m_iX = x;
  m_iY = y;
  m_iInterval = interval;
  return 0;
}

void CCamera::ShowMyCamera(BOOL show) {}

void CCamera::ShowPartnerCamera(BOOL show) {}

void CCamera::Release() {}
