// The survival room's elimination: the woman drops one of the men.
#pragma once

#include <cstdint>

class SelectPartner {
 public:
  SelectPartner() = default;
  virtual ~SelectPartner() = default;

  void InitializeValue();
  // One frame of an elimination; the stage it follows is told by SCREENMODE.
  void Main();

  // Seat 1-4 of the dropped man (0 none yet, 5 nobody picked in time).
  std::int32_t m_iDropNumber = 0;
  // The dropped seat as received from the woman's client (-1 before).
  std::int32_t m_iDropNumberRecv = -1;
};
