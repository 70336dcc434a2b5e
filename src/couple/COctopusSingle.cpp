#include "couple/COctopusSingle.h"

int COctopusSingle::Main(DWORD timeLimit) { return 1; }
