// The octopus-whacking couple game: each side hammers its octopus when it shows in a hole.
#pragma once

#include <cstdint>

#include "net/DPlayTypes.h"

class COctopus {
 public:
  COctopus();
  virtual ~COctopus() = default;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_OCTOPUS.
  void Main();

  void SetPartnerScore(int score);
  void SetPartnerHole(int hole);
  void SetPartnerFrame(int frame);
  void SetPartnerHammer(int down);
  void SetPartnerHammerPos(int x, int y);
  // Kind 2 plays the partner's hammer sound.
  void PlaySound(int kind);

  DPID m_dpidPartner = 0;
  // Each side's score, octopus hole and frame, hammer and hammer position.
  std::int32_t m_iManScore = 0;
  std::int32_t m_iWomanScore = 0;
  std::int32_t m_iManHole = 0;
  std::int32_t m_iWomanHole = 0;
  std::int32_t m_iManFrame = 0;
  std::int32_t m_iWomanFrame = 0;
  std::int32_t m_iManHammer = 0;
  std::int32_t m_iWomanHammer = 0;
  std::int32_t m_iManHammerX = 0;
  std::int32_t m_iManHammerY = 0;
  std::int32_t m_iWomanHammerX = 0;
  std::int32_t m_iWomanHammerY = 0;
  // 0 the local player plays the man's side, 1 the woman's.
  std::int32_t m_iMySide = 0;
};
