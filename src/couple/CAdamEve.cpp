#include "couple/CAdamEve.h"

CAdamEve::CAdamEve() { InitializeValue(); }

void CAdamEve::InitializeValue() {}

void CAdamEve::InitializeResource() {}

void CAdamEve::DeleteResource() {}

void CAdamEve::Main() {}

int CAdamEve::GetMyPosition() { return 0; }

void CAdamEve::SetPartnerPosition(int x) {}

void CAdamEve::SetPartnerDirection(int direction) {}

void CAdamEve::SetPartnerScore(int score) {}

void CAdamEve::SetPartnerState(int state) {}

void CAdamEve::AddItem(int kind, int reserved, int x, int y) {}
