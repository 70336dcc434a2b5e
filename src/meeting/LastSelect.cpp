#include "meeting/LastSelect.h"

void LastSelect::InitializeValue() {}

void LastSelect::InitializeResource() {}

void LastSelect::DeleteResource() {}

void LastSelect::Main() {}
