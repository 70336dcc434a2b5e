/*
 * Supplies the game's millisecond clock and its sleeps, either from the monotonic system clock
 * times a scale or from a counter set by hand. Both modes sit behind timeGetTime and Sleep, which
 * check the shared manual flag on each call.
 */
#include "platform/Clock.h"

#include <string>

#include "platform/Settings.h"

#include <atomic>
#include <cstdlib>
#include <thread>

#include <time.h>

namespace platform {
namespace {

std::atomic<bool> g_manual{false};
std::atomic<DWORD> g_manualNow{0};

double ReadTimeScale() { return SettingNumber("time-scale", 1.0, 0.001, 1000.0); }

}  // namespace

double WallMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1.0e6;
}

timespec WallSpan(double ms) {
  // <chrono> cannot be used here: its literals do not convert to the CP949 execution charset.
  timespec ts{};
  if (ms <= 0) return ts;
  ts.tv_sec = static_cast<time_t>(ms / 1000.0);
  // The rest after whole seconds: 1500.25 ms gives 1 s and 500250000 ns.
  ts.tv_nsec = static_cast<long>((ms - static_cast<double>(ts.tv_sec) * 1000.0) * 1.0e6);
  return ts;
}

void SleepWall(double ms) {
  if (ms <= 0) return;
  timespec ts = WallSpan(ms);
  // An interrupted nanosleep writes the time left into ts, and the loop sleeps that.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

double TimeScale() {
  static const double scale = ReadTimeScale();
  return scale;
}

void UseManualClock(DWORD start) {
  // The value goes in before the flag, so a thread that sees the manual clock on also sees its
  // start.
  g_manualNow.store(start);
  g_manual.store(true);
}
void UseRealClock() { g_manual.store(false); }
bool IsManualClock() { return g_manual.load(); }
void SetManualClock(DWORD now) { g_manualNow.store(now); }
void AdvanceManualClock(DWORD ms) { g_manualNow.fetch_add(ms); }

// Rounds down: at scale 10, 25 ms becomes 2.
DWORD GameToWallMs(DWORD ms) { return static_cast<DWORD>(static_cast<double>(ms) / TimeScale()); }

}  // namespace platform

DWORD timeGetTime() {
  if (platform::g_manual.load()) return platform::g_manualNow.load();
  // Scaled time keeps the boot origin so the count stays far above zero, like the real one.
  static const double origin = platform::WallMs();
  const double now = platform::WallMs();
  const double scaled = origin + (now - origin) * platform::TimeScale();
  // Going through 64 bits makes the count wrap at 2^32; converting a larger double straight to
  // DWORD would be undefined.
  return static_cast<DWORD>(static_cast<std::uint64_t>(scaled));
}

void Sleep(DWORD ms) {
  if (platform::g_manual.load()) {
    platform::g_manualNow.fetch_add(ms);
    std::this_thread::yield();
    return;
  }
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  platform::SleepWall(static_cast<double>(ms) / platform::TimeScale());
}
