#include "platform/PeriodicTimer.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Clock.h"

namespace {

struct Timer {
  UINT id = 0;
  UINT delay = 0;
  DWORD firstDue = 0;  // read when the timer is made, not when its thread first runs
  bool periodic = false;
  LPTIMECALLBACK proc = nullptr;
  DWORD_PTR user = 0;
  std::mutex mutex;
  std::condition_variable wake;
  bool killed = false;
  bool finished = false;
  std::thread::id thread;
};

std::mutex g_timersMutex;
std::map<UINT, std::shared_ptr<Timer>> g_timers;
UINT g_nextId = 1;

// Thread of one timer: waits on the platform clock and calls back until killed.
void Run(std::shared_ptr<Timer> t) {
  DWORD due = t->firstDue;
  std::unique_lock<std::mutex> lock(t->mutex);
  while (!t->killed) {
    const DWORD now = timeGetTime();
    const std::int32_t left = static_cast<std::int32_t>(due - now);
    if (left > 0) {
      // The manual clock moves without telling anyone, so it is looked at every millisecond.
      const DWORD wall = platform::IsManualClock() ? 1 : std::max<DWORD>(1, platform::GameToWallMs(static_cast<DWORD>(left)));
      t->wake.wait_for(lock, std::chrono::milliseconds(wall));
      continue;
    }
    lock.unlock();
    t->proc(t->id, 0, t->user, 0, 0);
    lock.lock();
    if (!t->periodic) break;
    due += t->delay;
  }
  t->finished = true;
  t->wake.notify_all();
}

}  // namespace

MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK proc, DWORD_PTR user, UINT flags) {
  if (delay == 0 || delay > 1000000 || !proc) return 0;
  auto t = std::make_shared<Timer>();
  t->delay = delay;
  t->firstDue = timeGetTime() + delay;
  t->periodic = (flags & TIME_PERIODIC) != 0;
  t->proc = proc;
  t->user = user;
  {
    std::lock_guard<std::mutex> g(g_timersMutex);
    t->id = g_nextId++;
    if (g_nextId == 0) g_nextId = 1;
    g_timers[t->id] = t;
  }
  // The timer is listed before its thread runs, so a callback may kill its own timer at once.
  // The thread is detached and waited for through `finished`, so a timer still running when the
  // program exits does not end it abnormally.
  std::lock_guard<std::mutex> g(t->mutex);
  try {
    std::thread th(Run, t);
    t->thread = th.get_id();
    th.detach();
  } catch (const std::system_error&) {
    std::lock_guard<std::mutex> gt(g_timersMutex);
    g_timers.erase(t->id);
    return 0;
  }
  return t->id;
}

MMRESULT timeKillEvent(UINT id) {
  std::shared_ptr<Timer> t;
  {
    std::lock_guard<std::mutex> g(g_timersMutex);
    auto it = g_timers.find(id);
    if (it == g_timers.end()) return MMSYSERR_INVALPARAM;
    t = it->second;
    g_timers.erase(it);
  }
  std::unique_lock<std::mutex> lock(t->mutex);
  t->killed = true;
  t->wake.notify_all();
  // A callback killing its own timer cannot wait for itself; its thread ends after the call.
  if (t->thread != std::this_thread::get_id()) t->wake.wait(lock, [&] { return t->finished; });
  return TIMERR_NOERROR;
}
