#include "frontend/CSelectChar.h"

#include "core/Globals.h"

void CSelectChar::InitializeValue() {
  g_iFaceNo = 0;
  m_bFaceChosen = 0;
}

void CSelectChar::InitializeResource() {}

void CSelectChar::DeleteResource() {}

void CSelectChar::Main() {}
