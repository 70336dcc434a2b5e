#include "platform/Random.h"

#include <atomic>

namespace platform {
namespace {
std::atomic<unsigned> g_state{1};
}

void SeedRandom(unsigned seed) { g_state.store(seed); }

int Random() {
  // A linear congruential step, as the C library's generator is commonly built.
  unsigned next = g_state.load() * 214013u + 2531011u;
  g_state.store(next);
  return static_cast<int>((next >> 16) & 0x7FFF);
}

}  // namespace platform
