// Stands in for the C runtime's rand and srand: one process-wide sequence of numbers from 0 to
// 32767, the same for the same seed on every system.
#pragma once

namespace platform {

void SeedRandom(unsigned seed);
int Random();

}  // namespace platform
