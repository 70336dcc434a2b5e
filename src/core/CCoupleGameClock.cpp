#include "core/CCoupleGameClock.h"

CCoupleGameClock::CCoupleGameClock() {
  InitializeValue();
  InitializeResource();
}

CCoupleGameClock::~CCoupleGameClock() { DeleteResource(); }

void CCoupleGameClock::InitializeValue() {}

void CCoupleGameClock::InitializeResource() {}

void CCoupleGameClock::DeleteResource() {}

void CCoupleGameClock::Draw(int x, int y, DWORD elapsed, DWORD limit, int active) {}

void CCoupleGameClock::Stop(int keep) {}
