/*
 * Measures time by polling timeGetTime. IsElapsed and GetDelta share the start time and running
 * flag, and GetDelta moves the start on each call, so mixing them on one timer disturbs the
 * period.
 */
#include "core/CTimer.h"

#include "platform/Clock.h"

void CTimer::Reset() {
  m_dwElapsed = 0;
  m_dwStart = timeGetTime();
  m_bRunning = false;
}

bool CTimer::IsElapsed(DWORD period) {
  if (!m_bRunning) {
    m_dwElapsed = 0;
    m_dwStart = timeGetTime();
    m_bRunning = true;
    return false;
  }
  m_dwNow = timeGetTime();
  m_dwElapsed = m_dwNow - m_dwStart;  // unsigned: spans the wrap
  // Strictly greater: for a period of 1000, a poll at exactly 1000 ms still answers false.
  if (m_dwElapsed > period) {
    Reset();
    return true;
  }
  return false;
}

DWORD CTimer::GetDelta() {
  if (!m_bRunning) {
    m_dwElapsed = 0;
    m_dwStart = timeGetTime();
    m_bRunning = true;
  }
  m_dwNow = timeGetTime();
  m_dwElapsed = m_dwNow - m_dwStart;
  m_dwStart = m_dwNow;
  return m_dwElapsed;
}
