#include "couple/CoupleGameResult.h"

void CoupleGameResult::Main() {}
