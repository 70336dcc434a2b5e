// Face selection: the member picks one of the configured faces of his sex.
#pragma once

#include <cstdint>

class CSelectChar {
 public:
  CSelectChar() = default;
  virtual ~CSelectChar() = default;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_SELECTCHAR.
  void Main();

  // 1 once a valid face is chosen; the dressing room's way back clears it.
  std::int32_t m_bFaceChosen = 0;
};
