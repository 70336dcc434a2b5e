// The couple games' clock face and progress bar, drawn every frame by the running game.
#pragma once

#include "platform/Win32.h"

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
};
