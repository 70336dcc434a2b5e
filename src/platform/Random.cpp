#include "platform/Random.h"

namespace platform {

namespace {
// Seeded with 1, as the C runtime is before its first srand.
unsigned g_state = 1;
}  // namespace

void SeedRandom(unsigned seed) { g_state = seed; }

int Random() {
  // The runtime's linear congruential step; the high bits make the number.
  g_state = g_state * 214013u + 2531011u;
  return static_cast<int>((g_state >> 16) & 0x7FFF);
}

}  // namespace platform
