// The ramen-eating couple game: each side presses the button that matches its falling food.
#pragma once

#include <cstdint>

#include "core/CTimer.h"
#include "net/DPlayTypes.h"

class CEatFood {
 public:
  CEatFood();
  virtual ~CEatFood() = default;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_EATFOOD.
  void Main();

  void SetPartnerState(int state);
  void SetPartnerFood(int food);
  void SetPartnerButton(int button);
  void SetPartnerScore(int score);
  // The partner side's button 0 and its food back to the top.
  void ResetPartnerFood();

  DPID m_dpidPartner = 0;
  // Each side's state, food, pressed button, score and the food's height.
  std::int32_t m_iManState = 0;
  std::int32_t m_iWomanState = 0;
  std::int32_t m_iManFood = 0;
  std::int32_t m_iWomanFood = 0;
  std::int32_t m_iManButton = 0;
  std::int32_t m_iWomanButton = 0;
  std::int32_t m_iManScore = 0;
  std::int32_t m_iWomanScore = 0;
  std::int32_t m_iManFoodY = 120;
  std::int32_t m_iWomanFoodY = 120;
  // 0 the local player plays the man's side, 1 the woman's.
  std::int32_t m_iMySide = 0;
  CTimer m_ManTimer;
  CTimer m_WomanTimer;
};
