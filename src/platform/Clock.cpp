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

// Milliseconds since boot, as the system's own tick count is.
double BootMilliseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1.0e6;
}

}  // namespace

double TimeScale() {
  static const double scale = ReadTimeScale();
  return scale;
}

void UseManualClock(DWORD start) {
  g_manualNow.store(start);
  g_manual.store(true);
}
void UseRealClock() { g_manual.store(false); }
bool IsManualClock() { return g_manual.load(); }
void SetManualClock(DWORD now) { g_manualNow.store(now); }
void AdvanceManualClock(DWORD ms) { g_manualNow.fetch_add(ms); }

DWORD GameToWallMs(DWORD ms) { return static_cast<DWORD>(static_cast<double>(ms) / TimeScale()); }

}  // namespace platform

DWORD timeGetTime() {
  if (platform::g_manual.load()) return platform::g_manualNow.load();
  // Scaled time keeps the boot origin so the count stays far above zero, like the real one.
  static const double origin = platform::BootMilliseconds();
  const double now = platform::BootMilliseconds();
  const double scaled = origin + (now - origin) * platform::TimeScale();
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
  // <chrono> cannot be used here: its literals do not convert to the CP949 execution charset.
  const double ns = static_cast<double>(ms) * 1.0e6 / platform::TimeScale();
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(ns / 1.0e9);
  ts.tv_nsec = static_cast<long>(ns - static_cast<double>(ts.tv_sec) * 1.0e9);
  while (nanosleep(&ts, &ts) != 0) {
  }
}
