// The octopus game played alone on the whole board, without a partner and without messages: the
// game of a player who has nobody to play with, made by the frame dispatcher for the time its
// caller sets. It loads its pictures and sounds when made and frees them when deleted.
#pragma once

#include "couple/COctopus.h"
#include "platform/Win32.h"

class COctopusSingle : public COctopus {
 public:
  COctopusSingle();
  ~COctopusSingle() override;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame; the play lasts `limitMs` - 18000 ms, so that the whole game takes about
  // `limitMs`. 1 on the frame the game ends (the caller then deletes it), else 0.
  int Main(DWORD limitMs);

  // Intro, start and end board together.
  static constexpr DWORD FRAME_PHASES = 18000;
};
