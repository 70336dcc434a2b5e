// Stands in for the C library's rand and srand: the program's one pseudo-random generator.
#pragma once

namespace platform {

// 0 to 32767, as rand answers.
int Rand();
// Restarts the sequence; tests seed it to draw known numbers. Unseeded, it starts from the clock.
void SeedRand(unsigned seed);

}  // namespace platform
