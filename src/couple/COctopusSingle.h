// The single-player octopus game, made by the frame dispatcher for a player without a partner;
// it loads its pictures and sounds when made and frees them when deleted.
#pragma once

#include "platform/Win32.h"

class COctopusSingle {
 public:
  COctopusSingle() = default;
  virtual ~COctopusSingle() = default;

  // One frame with the given time limit in milliseconds; 1 once the game is over, else 0.
  int Main(DWORD timeLimit);
};
