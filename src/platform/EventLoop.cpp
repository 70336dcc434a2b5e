#include "platform/EventLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <pthread.h>
#include <vector>

#include "platform/Clock.h"

namespace platform {
namespace {

struct FdWatch {
  int fd;
  short events;
  std::function<void(short)> onReady;
};

struct PumpHook {
  std::function<void()> fn;
  int pollIntervalMs;
};

int g_wakeFd = -1;
std::mutex g_wakeMutex;
std::map<int, FdWatch> g_watches;
std::map<int, PumpHook> g_hooks;
int g_nextId = 1;
int g_depth = 0;
std::atomic<bool> g_haveMain{false};
pthread_t g_mainThread;
// The main thread's last wait watched every descriptor to its end, none became ready, and nothing
// was watched anew or woken since: the pump after it has nothing to poll for.
std::atomic<bool> g_quiet{false};

int WakeFd() {
  std::lock_guard<std::mutex> lock(g_wakeMutex);
  if (g_wakeFd < 0) g_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  return g_wakeFd;
}

// What one pump polls; one set per nesting depth, kept for its capacity (the pump runs every frame).
struct PollSet {
  std::vector<pollfd> fds;
  std::vector<int> ids;
  std::vector<int> hookIds;
};
thread_local std::deque<PollSet> g_pollSets;

void RunHooks(PollSet& set) {
  // By id: a hook may add or remove hooks, itself included.
  set.hookIds.clear();
  for (auto& [id, h] : g_hooks) set.hookIds.push_back(id);
  for (int id : set.hookIds) {
    auto it = g_hooks.find(id);
    if (it == g_hooks.end()) continue;
    const std::function<void()> fn = it->second.fn;
    fn();
  }
}

// The wake descriptor and every watched one with events, and the watches' ids (0 the wake's).
void Watched(std::vector<pollfd>& fds, std::vector<int>& ids) {
  fds.clear();
  ids.clear();
  fds.push_back(pollfd{WakeFd(), POLLIN, 0});
  ids.push_back(0);
  for (auto& [id, w] : g_watches) {
    if (w.events == 0) continue;
    fds.push_back(pollfd{w.fd, w.events, 0});
    ids.push_back(id);
  }
}

// The shortest poll interval of the hooks; -1 when none polls.
int PollInterval() {
  int ms = -1;
  for (auto& [id, h] : g_hooks)
    if (h.pollIntervalMs > 0 && (ms < 0 || h.pollIntervalMs < ms)) ms = h.pollIntervalMs;
  return ms;
}

}  // namespace

bool IsMainThread() {
  if (!g_haveMain.load()) return true;
  return pthread_equal(pthread_self(), g_mainThread) != 0;
}

void NoteMainThread() {
  if (!g_haveMain.exchange(true)) g_mainThread = pthread_self();
}

int AddFdWatch(int fd, short events, std::function<void(short)> onReady) {
  g_quiet = false;
  const int id = g_nextId++;
  g_watches[id] = FdWatch{fd, events, std::move(onReady)};
  return id;
}

void SetFdWatchEvents(int id, short events) {
  auto it = g_watches.find(id);
  if (it == g_watches.end() || it->second.events == events) return;
  it->second.events = events;
  g_quiet = false;
}

void RemoveFdWatch(int id) { g_watches.erase(id); }

int AddPumpHook(std::function<void()> hook, int pollIntervalMs) {
  const int id = g_nextId++;
  g_hooks[id] = PumpHook{std::move(hook), pollIntervalMs};
  return id;
}

void RemovePumpHook(int id) { g_hooks.erase(id); }

void WakeMainThread() {
  g_quiet = false;
  const int fd = WakeFd();
  if (fd < 0) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] ssize_t n = write(fd, &one, sizeof one);
}

void PumpEvents(int timeoutMs) {
  NoteMainThread();
  // A hook or a descriptor callback that itself pumps must not run the hooks again.
  const bool nested = g_depth > 0;
  ++g_depth;
  if (g_pollSets.size() < static_cast<std::size_t>(g_depth)) g_pollSets.resize(static_cast<std::size_t>(g_depth));
  PollSet& set = g_pollSets[static_cast<std::size_t>(g_depth - 1)];
  if (!nested) RunHooks(set);

  // After a quiet wait nothing can be ready: a paced frame polls nothing of its own.
  if (timeoutMs == 0 && !nested && g_quiet.exchange(false)) {
    --g_depth;
    return;
  }
  g_quiet = false;
  std::vector<pollfd>& fds = set.fds;
  std::vector<int>& ids = set.ids;
  Watched(fds, ids);
  int timeout = timeoutMs;
  const int interval = nested ? -1 : PollInterval();
  if (interval > 0 && (timeout < 0 || timeout > interval)) timeout = interval;
  int n = poll(fds.data(), fds.size(), timeout);
  if (n > 0) {
    if (fds[0].revents & POLLIN) {
      std::uint64_t v;
      while (read(fds[0].fd, &v, sizeof v) > 0) {
      }
    }
    for (std::size_t i = 1; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      auto it = g_watches.find(ids[i]);
      if (it == g_watches.end()) continue;  // removed by an earlier callback
      auto cb = it->second.onReady;
      cb(fds[i].revents);
    }
  }
  if (!nested && timeout != 0) RunHooks(set);
  --g_depth;
}

void SleepWatching(double ms) {
  if (ms <= 0) return;
  const double end = WallMs() + ms;
  if (IsMainThread()) {  // the watches are the main thread's
    thread_local std::vector<pollfd> fds;
    thread_local std::vector<int> ids;
    Watched(fds, ids);
    // Quiet from before the wait: a wake or a new watch at any moment after this clears it.
    g_quiet = true;
    const timespec ts = WallSpan(ms);
    if (ppoll(fds.data(), fds.size(), &ts, nullptr) == 0) return;
    // Something is ready (or a signal came): the pump serves it, after the rest of the wait.
    g_quiet = false;
  }
  SleepWall(end - WallMs());
}

void ResetEventLoop() {
  g_quiet = false;
  g_watches.clear();
  g_hooks.clear();
  g_depth = 0;
}

}  // namespace platform
