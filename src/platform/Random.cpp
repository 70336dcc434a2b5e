#include "platform/Random.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<unsigned> g_state{1};

}  // namespace

void SeedRandom(unsigned seed) { g_state.store(seed); }

int Random() {
  unsigned next = 0;
  unsigned current = g_state.load();
  do next = current * 214013u + 2531011u;
  while (!g_state.compare_exchange_weak(current, next));
  return static_cast<int>((next >> 16) & 0x7FFF);
}

}  // namespace platform
