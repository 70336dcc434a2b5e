#include "frontend/CProfileprint.h"

void CProfileprint::InitializeValue() {
  m_iState = 1;
  m_bExchanged = 0;
}

void CProfileprint::InitializeResource() {}

void CProfileprint::DeleteResource() {}

void CProfileprint::Main() {}
