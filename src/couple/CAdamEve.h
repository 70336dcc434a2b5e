// The CD-catching couple game: Adam and Eve catch falling CDs; the man's client spawns them.
#pragma once

#include <cstdint>

#include "core/CTimer.h"
#include "net/DPlayTypes.h"

class CAdamEve {
 public:
  CAdamEve();
  virtual ~CAdamEve() = default;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_BANANA.
  void Main();

  // The local character's x, truncated.
  int GetMyPosition();
  void SetPartnerPosition(int x);
  void SetPartnerDirection(int direction);
  void SetPartnerScore(int score);
  void SetPartnerState(int state);
  // A falling item in the first free of the 50 places; ignored when all are taken.
  void AddItem(int kind, int reserved, int x, int y);

  DPID m_dpidPartner = 0;
  // 0 the local player plays Adam, 1 Eve.
  std::int32_t m_iMySide = 0;
  CTimer m_FrameTimer;
};
