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

  // A falling item; kind 0 marks a free place.
  struct Item {
    std::int32_t kind;
    std::int32_t reserved;
    std::int32_t x;
    std::int32_t y;
  };

  DPID m_dpidPartner = 0;
  float m_fAdamX = 0;
  float m_fEveX = 0;
  std::int32_t m_iAdamDirection = 0;
  std::int32_t m_iEveDirection = 0;
  std::int32_t m_iAdamScore = 0;
  std::int32_t m_iEveScore = 0;
  std::int32_t m_iAdamState = 0;
  std::int32_t m_iEveState = 0;
  Item m_Items[50] = {};
  // 0 the local player plays Adam, 1 Eve.
  std::int32_t m_iMySide = 0;
  CTimer m_FrameTimer;
};
