// Stands in for the C library's srand and rand: one seeded pseudo-random sequence for the game.
#pragma once

namespace platform {

void SeedRandom(unsigned seed);
// The next number of the sequence, 0 to 32767.
int Random();

}  // namespace platform
