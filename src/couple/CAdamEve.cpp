#include "couple/CAdamEve.h"

CAdamEve::CAdamEve() { InitializeValue(); }

void CAdamEve::InitializeValue() {
  m_fAdamX = m_fEveX = 0;
  m_iAdamDirection = m_iEveDirection = 0;
  m_iAdamScore = m_iEveScore = 0;
  m_iAdamState = m_iEveState = 0;
  for (Item& item : m_Items) item = Item{};
}

void CAdamEve::InitializeResource() {}

void CAdamEve::DeleteResource() {}

void CAdamEve::Main() {}

int CAdamEve::GetMyPosition() { return static_cast<int>(m_iMySide == 1 ? m_fEveX : m_fAdamX); }

void CAdamEve::SetPartnerPosition(int x) { (m_iMySide == 1 ? m_fAdamX : m_fEveX) = static_cast<float>(x); }

void CAdamEve::SetPartnerDirection(int direction) { (m_iMySide == 1 ? m_iAdamDirection : m_iEveDirection) = direction; }

void CAdamEve::SetPartnerScore(int score) { (m_iMySide == 1 ? m_iAdamScore : m_iEveScore) = score; }

void CAdamEve::SetPartnerState(int state) { (m_iMySide == 1 ? m_iAdamState : m_iEveState) = state; }

void CAdamEve::AddItem(int kind, int reserved, int x, int y) {
  for (Item& item : m_Items) {
    if (item.kind != 0) continue;
    item = Item{kind, reserved, x, y};
    return;
  }
}
