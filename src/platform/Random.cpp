#include "platform/Random.h"

#include <cstdint>

namespace platform {
namespace {
// The classic linear congruential generator: cheap, and the same sequence for the same seed.
std::uint32_t g_state = 1;
}  // namespace

void SeedRandom(unsigned seed) { g_state = seed; }

int Random() {
  g_state = g_state * 214013u + 2531011u;
  return static_cast<int>((g_state >> 16) & 0x7FFF);
}

}  // namespace platform
