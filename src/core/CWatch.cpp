#include "core/CWatch.h"

CWatch::CWatch() {
  InitializeValue();
  InitializeResource();
}

CWatch::~CWatch() { DeleteResource(); }

void CWatch::InitializeValue() {}

void CWatch::InitializeResource() {}

void CWatch::DeleteResource() {}

void CWatch::Draw(int x, int y, DWORD elapsed, DWORD limit, int active) {}

void CWatch::Stop(int keep) {}
