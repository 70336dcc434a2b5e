#include <gtest/gtest.h>

#include "platform/Random.h"

namespace {

// The C library's sequence: the same seed gives the same draws, 15 bits each.
TEST(Random, SeedsGiveTheCLibrarySequence) {
  const struct {
    unsigned int seed;
    int first[3];
  } cases[] = {
      {1, {41, 18467, 6334}},
      {0, {38, 7719, 21238}},
      {0xFFFFFFFFu, {35, 29739, 3374}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seed);
    platform::SeedRandom(c.seed);
    for (int expected : c.first) EXPECT_EQ(platform::Random(), expected);
  }
  platform::SeedRandom(12345);
  for (int i = 0; i < 1000; ++i) {
    const int r = platform::Random();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 32767);
  }
}

}  // namespace
