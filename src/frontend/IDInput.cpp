#include "frontend/IDInput.h"

#include "core/CLog.h"

IDInput::IDInput() { InitializeValue(); }

void IDInput::InitializeValue() {
  g_Log.Write("IDInput : InitializeValue - start");
  m_iState = 1;
  m_iPanelStep = 0;
  m_iFocus = 1;
  m_iLastFocus = 1;
  g_Log.Write("IDInput : InitializeValue - end");
}

void IDInput::InitializeResource() {}

void IDInput::DeleteResource() {}

void IDInput::Main() {}
