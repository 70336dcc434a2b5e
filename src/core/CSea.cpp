#include "core/CSea.h"

void CSea::InitializeResource() {}

void CSea::DeleteResource() {}

void CSea::Draw() {}
