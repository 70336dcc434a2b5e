#include "platform/Random.h"

namespace platform {
namespace {

// Main thread only, as the game draws.
unsigned int g_state = 1;

}  // namespace

void SeedRandom(unsigned int seed) { g_state = seed; }

int Random() {
  g_state = g_state * 214013u + 2531011u;
  return static_cast<int>((g_state >> 16) & 0x7FFF);
}

}  // namespace platform
