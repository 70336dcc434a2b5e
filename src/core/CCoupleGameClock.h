// The couple games' clock face and progress bar, drawn every frame by the running game.
#pragma once

#include "platform/Win32.h"

class CBitmap;
class CWavePrimary;

class CCoupleGameClock {
 public:
  CCoupleGameClock();
  virtual ~CCoupleGameClock();

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of the clock; active 0 stops the tick and resets the clock, 1 runs it.
  void Draw(int x, int y, DWORD elapsed, DWORD limit, int active);
  // keep 0 stops the tick loop; any other value does nothing.
  void Stop(int keep);

  CBitmap* m_pFace = nullptr;         // "Images\CoupleSelect\CoupleGameClock\AllWatch.pic": 67x64 faces side by side
  CBitmap* m_pBar = nullptr;          // "Images\CoupleSelect\CoupleGameClock\Bar.pic", not keyed
  CWavePrimary* m_pTick = nullptr;    // "Sounds\Clock\Clock2.wav"
  CWavePrimary* m_pRing = nullptr;    // "Sounds\Clock\Ttarurung.wav"
};
