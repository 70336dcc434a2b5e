// The self-introduction: each player's profile in turn, marked 1-4 by the players of the other sex.
#pragma once

#include <cstdint>

class JoinerIntroDisplayGM {
 public:
  JoinerIntroDisplayGM() = default;
  virtual ~JoinerIntroDisplayGM() = default;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_JOINERINTRODISPLAY.
  void Main();

  // The local player's mark 1-4 for each slot (4 when not marked or absent).
  std::int32_t m_Click[8] = {};
};
