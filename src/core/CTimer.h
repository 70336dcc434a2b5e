// A polled millisecond stopwatch: the first poll starts a period, a poll past the period answers
// true once and stops it.
#pragma once

#include "platform/Win32.h"

class CTimer {
 public:
  CTimer() = default;
  virtual ~CTimer() = default;

  void Reset();
  bool IsElapsed(DWORD period);
  DWORD GetDelta();

  bool m_bRunning = false;
  DWORD m_dwNow = 0;
  DWORD m_dwStart = 0;
  DWORD m_dwElapsed = 0;
};
