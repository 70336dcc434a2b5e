#include "core/CCursor.h"

CCursor::CCursor() {
  m_FrameTimer.Reset();
  m_TrailTimer.Reset();
}

void CCursor::Draw(int x, int y) {}

void CCursor::OnClick() {
  m_bPressed = 1;
  m_bChimePending = 1;
}

void CCursor::DrawPressed(int x, int y) {}
