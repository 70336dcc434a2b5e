// The main thread's single event pump: every loop (main loop, modal dialogs, message boxes,
// pauses) waits here, so file-descriptor readiness (sockets), hooks of the back ends and posted
// messages are served re-entrantly by whichever loop runs.
#pragma once

#include <functional>

namespace platform {

// Calls `onReady(revents)` on the main thread, from inside the pump, whenever poll() reports one
// of `events` (POLLIN, POLLOUT, ...) on `fd`. Returns a watch id (> 0).
int AddFdWatch(int fd, short events, std::function<void(short revents)> onReady);
void SetFdWatchEvents(int id, short events);
void RemoveFdWatch(int id);

// A hook run on every pump (event back ends poll their sources here). `pollIntervalMs` above 0
// asks a wait to come back at least that often (a source without a descriptor to wait on).
int AddPumpHook(std::function<void()> hook, int pollIntervalMs);
void RemovePumpHook(int id);

// Wakes a waiting pump; safe from any thread.
void WakeMainThread();

// Runs the hooks and ready fd watches once, then waits at most `timeoutMs` (-1 forever) for
// something to happen: a wake, a descriptor, or the shortest poll interval of the hooks.
void PumpEvents(int timeoutMs);

// Sleeps `ms` on the main thread while watching the pump's descriptors. A sleep that saw none of
// them ready and nothing watched anew or woken lets the next PumpEvents(0) leave its poll out.
void SleepWatching(double ms);

// The main thread's id is recorded by the first pump or window class; true on it.
bool IsMainThread();
void NoteMainThread();

void ResetEventLoop();

}  // namespace platform
