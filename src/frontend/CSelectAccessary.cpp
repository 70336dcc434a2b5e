#include "frontend/CSelectAccessary.h"

#include "core/CLog.h"

CSelectAccessary::CSelectAccessary() {
  m_bClothesLoaded = 0;
  InitializeValue();
}

void CSelectAccessary::InitializeValue() {
  g_Log.Write("CSelectAccessary - InitializeValue - Start");
  m_bFaceLoaded = 0;
  m_bStarted = 0;
  m_bReturned = 0;
  for (std::int32_t& browse : m_iBrowse) browse = 1;
  m_iState = 501;
  g_Log.Write("CSelectAccessary - InitializeValue - End");
}

void CSelectAccessary::InitializeResource() {}

void CSelectAccessary::DeleteResource() {}

void CSelectAccessary::Main() {}

void CSelectAccessary::InitializeFaceResource() {}

void CSelectAccessary::CountItems() {}

void CSelectAccessary::ReadClothScriptInfo() {}

void CSelectAccessary::DeleteClothesResource() {}
