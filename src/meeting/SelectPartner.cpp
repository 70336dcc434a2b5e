#include "meeting/SelectPartner.h"

void SelectPartner::InitializeValue() {}

void SelectPartner::Main() {}
