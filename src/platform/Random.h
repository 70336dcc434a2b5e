// Stands in for the C runtime's srand and rand: one pseudo-random sequence for the game, the same
// on every system for a given seed.
#pragma once

namespace platform {

void SeedRandom(unsigned seed);
// 0 to 32767.
int Random();

}  // namespace platform
