#include "meeting/IntroDisplayResult.h"

void IntroDisplayResult::InitializeValue() {}

void IntroDisplayResult::InitializeResource() {}

void IntroDisplayResult::DeleteResource() {}

void IntroDisplayResult::Main() {}
