// The MC of the show: the welcome and the lines of each ment mode in a balloon.
#pragma once

#include <cstdint>

class MCMent {
 public:
  MCMent();
  virtual ~MCMent() = default;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_MCINTRODUCE.
  void Main();
  // One frame of the lines of a ment mode (1 to 8); true once the last line has stood its time.
  bool ShowMent(int mentMode);

  // 1 while the MC is speaking; the sea backdrop draws the talking MC then.
  std::int32_t m_bSpeaking = 0;
};
