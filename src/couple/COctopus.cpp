#include "couple/COctopus.h"

COctopus::COctopus() { InitializeValue(); }

void COctopus::InitializeValue() {
  m_iManScore = m_iWomanScore = 0;
  m_iManHole = m_iWomanHole = 0;
  m_iManFrame = m_iWomanFrame = 0;
  m_iManHammer = m_iWomanHammer = 0;
  m_iManHammerX = m_iManHammerY = m_iWomanHammerX = m_iWomanHammerY = 0;
}

void COctopus::InitializeResource() {}

void COctopus::DeleteResource() {}

void COctopus::Main() {}

void COctopus::SetPartnerScore(int score) { (m_iMySide == 1 ? m_iManScore : m_iWomanScore) = score; }

void COctopus::SetPartnerHole(int hole) { (m_iMySide == 1 ? m_iManHole : m_iWomanHole) = hole; }

void COctopus::SetPartnerFrame(int frame) { (m_iMySide == 1 ? m_iManFrame : m_iWomanFrame) = frame; }

void COctopus::SetPartnerHammer(int down) { (m_iMySide == 1 ? m_iManHammer : m_iWomanHammer) = down; }

void COctopus::SetPartnerHammerPos(int x, int y) {
  (m_iMySide == 1 ? m_iManHammerX : m_iWomanHammerX) = x;
  (m_iMySide == 1 ? m_iManHammerY : m_iWomanHammerY) = y;
}

void COctopus::PlaySound(int kind) {}
