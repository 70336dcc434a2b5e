#include "frontend/Treaty.h"

int Treaty::Main() { return 1; }
