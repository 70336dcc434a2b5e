#include "couple/CEatFood.h"

CEatFood::CEatFood() { InitializeValue(); }

void CEatFood::InitializeValue() {}

void CEatFood::InitializeResource() {}

void CEatFood::DeleteResource() {}

void CEatFood::Main() {}

void CEatFood::SetPartnerState(int state) {}

void CEatFood::SetPartnerFood(int food) {}

void CEatFood::SetPartnerButton(int button) {}

void CEatFood::SetPartnerScore(int score) {}

void CEatFood::ResetPartnerFood() {}
