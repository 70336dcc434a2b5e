// Stands in for the C library's srand and rand: one generator that the game seeds and draws from,
// with the sequence of the Microsoft C library (15-bit draws), so a seed always gives the same draws.
#pragma once

namespace platform {

void SeedRandom(unsigned int seed);
// 0 to 32767.
int Random();

}  // namespace platform
