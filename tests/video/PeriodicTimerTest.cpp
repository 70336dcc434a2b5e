// The periodic timer: ticks paced by the platform clock (driven by hand here), late ticks caught
// up, and a kill that waits for a running tick and leaves none after it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "VideoTestSupport.h"
#include "platform/Clock.h"
#include "platform/PeriodicTimer.h"

namespace {

// Shared by the test thread and the timer's callback, hence the atomics. A test sets `sleepMs` and
// `killSelf` before it starts the timer; the callback writes `count`, `lastAt` and `inside`.
struct Ticks {
  std::atomic<int> count{0};
  std::atomic<DWORD> lastAt{0};
  std::atomic<bool> inside{false};
  std::atomic<int> sleepMs{0};
  std::atomic<bool> killSelf{false};
  std::atomic<UINT> id{0};
};

// `user` carries the address of a `Ticks`, which must therefore outlive the timer. `inside` is
// raised first and lowered last, and `count` goes up before the self-kill, so a raised count alone
// does not mean that the tick has returned.
void Count(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* t = reinterpret_cast<Ticks*>(user);
  t->inside = true;
  t->lastAt = timeGetTime();
  if (t->sleepMs) std::this_thread::sleep_for(std::chrono::milliseconds(t->sleepMs.load()));
  t->count++;
  if (t->killSelf) {
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  }
  t->inside = false;
}

class ManualClockTest : public ::testing::Test {
 protected:
  // The start lies 256 ms below the 32-bit wrap. The steps of the first test reach 201 and then
  // 402 ms, so its three-period jump crosses zero.
  void SetUp() override { platform::UseManualClock(0xFFFFFF00u); }  // wraps during the test
  void TearDown() override { platform::UseRealClock(); }
  // No tick arrives within a short wall-clock wait.
  static void ExpectStill(const Ticks& t, int count) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(t.count.load(), count);
  }
};

TEST_F(ManualClockTest, OneTickPerPeriodOfTheClock) {
  Ticks t;
  const UINT id = timeSetEvent(67, 5, Count, reinterpret_cast<DWORD_PTR>(&t), TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
  ASSERT_NE(id, 0u);
  ExpectStill(t, 0);
  struct Step {
    DWORD advance;
    int ticks;  // total after the step
  } steps[] = {{66, 0}, {1, 1}, {60, 1}, {7, 2}, {67, 3}, {67 * 3, 6}, {1, 6}};
  // Ticks fall due at multiples of 67 ms. The steps reach 66, 67, 127, 134, 201, 402 and 403 ms,
  // which makes 0, 1, 1, 2, 3, 6 and 6 ticks. The wait finds missing ticks, the pause after it
  // finds surplus ones.
  for (const auto& s : steps) {
    platform::AdvanceManualClock(s.advance);
    EXPECT_TRUE(videotest::WaitFor([&] { return t.count.load() >= s.ticks; })) << "after +" << s.advance;
    ExpectStill(t, s.ticks);
  }
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  platform::AdvanceManualClock(1000);
  ExpectStill(t, 6);
}

TEST_F(ManualClockTest, OneShotTicksOnce) {
  Ticks t;
  const UINT id = timeSetEvent(10, 5, Count, reinterpret_cast<DWORD_PTR>(&t), TIME_ONESHOT);
  ASSERT_NE(id, 0u);
  // Ten times the delay, so a timer that repeated would tick again and be caught below.
  platform::AdvanceManualClock(100);
  EXPECT_TRUE(videotest::WaitFor([&] { return t.count.load() == 1; }));
  ExpectStill(t, 1);
  // The id of a one-shot stays valid after its tick, until it is killed.
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
}

TEST(PeriodicTimerTest, RefusesWhatTheSystemRefuses) {
  Ticks t;
  EXPECT_EQ(timeSetEvent(0, 5, Count, reinterpret_cast<DWORD_PTR>(&t), TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(1000001, 5, Count, reinterpret_cast<DWORD_PTR>(&t), TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(10, 5, nullptr, 0, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeKillEvent(0), MMSYSERR_INVALPARAM);
  const UINT a = timeSetEvent(1000, 5, Count, reinterpret_cast<DWORD_PTR>(&t), TIME_PERIODIC);
  const UINT b = timeSetEvent(1000, 5, Count, reinterpret_cast<DWORD_PTR>(&t), TIME_PERIODIC);
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(timeKillEvent(a), TIMERR_NOERROR);
  EXPECT_EQ(timeKillEvent(a), MMSYSERR_INVALPARAM);
  EXPECT_EQ(timeKillEvent(b), TIMERR_NOERROR);
}

TEST(PeriodicTimerTest, RealClockPacesTicks) {
  Ticks t;
  const DWORD start = timeGetTime();
  const UINT id = timeSetEvent(20, 5, Count, reinterpret_cast<DWORD_PTR>(&t), TIME_PERIODIC);
  ASSERT_TRUE(videotest::WaitFor([&] { return t.count.load() >= 5; }));
  // The count is read before `lastAt`, and the callback stores `lastAt` before it counts. The time
  // therefore belongs to tick `count` or a later one, and the lower bound holds even if another
  // tick slips in: 5 ticks need at least 100 ms.
  const int count = t.count.load();
  const DWORD elapsed = t.lastAt.load() - start;
  timeKillEvent(id);
  // Never early: the n-th tick comes no sooner than n periods after the start.
  EXPECT_GE(elapsed, static_cast<DWORD>(20 * count));
}

TEST(PeriodicTimerTest, KillWaitsForTheRunningTick) {
  Ticks t;
  t.sleepMs = 30;
  const UINT id = timeSetEvent(1, 1, Count, reinterpret_cast<DWORD_PTR>(&t), TIME_PERIODIC);
  // The tick sleeps 30 ms with `inside` raised, so the kill below lands in the middle of it.
  ASSERT_TRUE(videotest::WaitFor([&] { return t.inside.load(); }));
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  EXPECT_FALSE(t.inside.load());
  const int after = t.count.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(t.count.load(), after);
}

TEST(PeriodicTimerTest, ATickMayKillItsOwnTimer) {
  Ticks t;
  t.killSelf = true;
  const UINT id = timeSetEvent(1, 1, Count, reinterpret_cast<DWORD_PTR>(&t), TIME_PERIODIC);
  // `inside` is awaited too, because the kill runs after the count goes up. A kill that waited for
  // its own tick would never return, and this wait would time out.
  ASSERT_TRUE(videotest::WaitFor([&] { return t.count.load() == 1 && !t.inside.load(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(t.count.load(), 1);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}

TEST(PeriodicTimerTest, ManyTimersStartedAndKilledFromSeveralThreads) {
  std::vector<std::thread> threads;
  std::atomic<int> bad{0};
  for (int n = 0; n < 4; ++n)
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        Ticks t;
        const UINT id = timeSetEvent(1, 1, Count, reinterpret_cast<DWORD_PTR>(&t), TIME_PERIODIC);
        if (!id) bad++;
        // Pauses of 0, 300, 600 and 900 microseconds against a 1 ms period place the kills at
        // different points before and around the first tick.
        std::this_thread::sleep_for(std::chrono::microseconds(300 * (i % 4)));
        if (timeKillEvent(id) != TIMERR_NOERROR) bad++;
        // `t` goes now: a tick after the kill would touch a dead object (seen by ASan).
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(bad.load(), 0);
}

}  // namespace
