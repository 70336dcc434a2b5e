#include "meeting/FinalResult.h"

void FinalResult::InitializeValue() {}

void FinalResult::InitializeResource() {}

void FinalResult::DeleteResource() {}

void FinalResult::Main() {}
