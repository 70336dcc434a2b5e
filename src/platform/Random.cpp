#include "platform/Random.h"

#include <mutex>
#include <random>

#include <time.h>

namespace platform {
namespace {

std::mutex g_lock;

std::minstd_rand& Generator() {
  static std::minstd_rand generator(static_cast<unsigned>(time(nullptr)));
  return generator;
}

}  // namespace

int Rand() {
  std::lock_guard<std::mutex> hold(g_lock);
  return static_cast<int>(Generator()() % 32768u);
}

void SeedRand(unsigned seed) {
  std::lock_guard<std::mutex> hold(g_lock);
  Generator().seed(seed);
}

}  // namespace platform
