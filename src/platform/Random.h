// Stands in for the C library's pseudo-random generator (srand/rand): one process-wide sequence
// with the same 15-bit range, seeded by the game where it seeds.
#pragma once

namespace platform {

constexpr int kRandomMax = 32767;

void SeedRandom(unsigned seed);
// The next number of the sequence, 0 to kRandomMax.
int Random();

}  // namespace platform
