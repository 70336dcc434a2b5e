#include "frontend/CProfile.h"

#include "core/CLog.h"

CProfile::CProfile() { InitializeValue(); }

void CProfile::InitializeValue() {
  g_Log.Write("CProfile : InitializeValue - start");
  m_iState = 1;
  m_bModifyMode = 0;
  m_iPage = 1;
  g_Log.Write("CProfile : InitializeValue - end");
}

void CProfile::InitializeResource() {}

void CProfile::DeleteResource() {}

void CProfile::Main() {}
