// The stage clock of the show's timed screens: a countdown face, a ticking loop and a ring near the
// limit, drawn every frame by the screen that owns the time limit.
#pragma once

#include "platform/Win32.h"

class CBitmap;
class CWavePrimary;

class CWatch {
 public:
  CWatch();
  virtual ~CWatch();

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of the clock; active 0 stops the tick and resets the clock, 1 runs it.
  void Draw(int x, int y, DWORD elapsed, DWORD limit, int active);
  // keep 0 stops the tick loop; any other value does nothing.
  void Stop(int keep);

  CBitmap* m_pWatch = nullptr;        // "Images\Watch\AllWatch.pic": 180x180 faces, top to bottom
  CWavePrimary* m_pTick = nullptr;    // "Sounds\Clock\Clock2.wav"
  CWavePrimary* m_pRing = nullptr;    // "Sounds\Clock\Ttarurung.wav"
};
