#include "couple/CEatFood.h"

CEatFood::CEatFood() { InitializeValue(); }

void CEatFood::InitializeValue() {
  m_iManState = m_iWomanState = 0;
  m_iManFood = m_iWomanFood = 0;
  m_iManButton = m_iWomanButton = 0;
  m_iManScore = m_iWomanScore = 0;
  m_iManFoodY = m_iWomanFoodY = 120;
}

void CEatFood::InitializeResource() {}

void CEatFood::DeleteResource() {}

void CEatFood::Main() {}

void CEatFood::SetPartnerState(int state) { (m_iMySide == 1 ? m_iManState : m_iWomanState) = state; }

void CEatFood::SetPartnerFood(int food) { (m_iMySide == 1 ? m_iManFood : m_iWomanFood) = food; }

void CEatFood::SetPartnerButton(int button) { (m_iMySide == 1 ? m_iManButton : m_iWomanButton) = button; }

void CEatFood::SetPartnerScore(int score) { (m_iMySide == 1 ? m_iManScore : m_iWomanScore) = score; }

void CEatFood::ResetPartnerFood() {
  (m_iMySide == 1 ? m_iManButton : m_iWomanButton) = 0;
  (m_iMySide == 1 ? m_iManFoodY : m_iWomanFoodY) = 120;
}
