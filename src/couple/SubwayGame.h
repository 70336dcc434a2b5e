// The subway-ticket couple game (4:4 rooms only): each side stamps its passengers' tickets.
#pragma once

#include <cstdint>

#include "net/DPlayTypes.h"

class SubwayGame {
 public:
  // Not reset with the other screens: the game resets itself in its first state.
  SubwayGame() = default;
  virtual ~SubwayGame() = default;

  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_COUPLEGAME_SUBWAY.
  void Main();

  DPID m_dpidPartner = 0;
  // The partner's ticket: kind, state, animation flag, look, pressed key, sprite variant, score.
  std::int32_t m_iPartnerTicket[7] = {};
  std::int32_t m_iType = 0;
};
