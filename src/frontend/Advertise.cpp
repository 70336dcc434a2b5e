#include "frontend/Advertise.h"

void Advertise::InitializeResource() {}
void Advertise::DeleteResource() {}
void Advertise::Draw(int x, int y) {}

void Advertise::InitializeResource2() {}
void Advertise::DeleteResource2() {}
void Advertise::Draw2(int x, int y) {}

void Advertise::InitializeResource3() {}
void Advertise::DeleteResource3() {}
void Advertise::Draw3(int x, int y) {}
