#include "couple/COctopus.h"

COctopus::COctopus() { InitializeValue(); }

void COctopus::InitializeValue() {}

void COctopus::InitializeResource() {}

void COctopus::DeleteResource() {}

void COctopus::Main() {}

void COctopus::SetPartnerScore(int score) {}

void COctopus::SetPartnerHole(int hole) {}

void COctopus::SetPartnerFrame(int frame) {}

void COctopus::SetPartnerHammer(int down) {}

void COctopus::SetPartnerHammerPos(int x, int y) {}

void COctopus::PlaySound(int kind) {}
