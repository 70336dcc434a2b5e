#include "meeting/MCMent.h"

MCMent::MCMent() { InitializeValue(); }

void MCMent::InitializeValue() { m_bSpeaking = 0; }

void MCMent::InitializeResource() {}

void MCMent::DeleteResource() {}

void MCMent::Main() {}

bool MCMent::ShowMent(int mentMode) { return true; }
