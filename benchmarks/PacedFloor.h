// What the benchmarks measure against: the wall clock, the run time of another process's threads,
// and the floor, a trivial SDL loop paced to 60 Hz in a process of its own.
#pragma once

#include <SDL.h>
#include <dirent.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>

namespace benchfloor {

inline double WallSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Run time in nanoseconds of each thread of `pid` (scheduler statistics, not ticks), by thread id,
// with the thread's name.
inline std::map<int, std::pair<std::string, unsigned long long>> ThreadTimes(int pid) {
  std::map<int, std::pair<std::string, unsigned long long>> out;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  if (DIR* d = opendir(tasks.c_str())) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      std::ifstream sched(tasks + "/" + e->d_name + "/schedstat"), comm(tasks + "/" + e->d_name + "/comm");
      unsigned long long ns = 0;
      std::string name;
      if (sched >> ns && std::getline(comm, name)) out[std::atoi(e->d_name)] = {name, ns};
    }
    closedir(d);
  }
  return out;
}

// Run time of every thread of `pid` in seconds.
inline double CpuSeconds(int pid) {
  double sum = 0;
  for (const auto& [tid, thread] : ThreadTimes(pid)) sum += static_cast<double>(thread.second) / 1e9;
  return sum;
}

// The floor: an SDL window on the dummy driver, its events polled once a frame, paced to 60 Hz.
[[noreturn]] inline void FloorLoop() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_Init(SDL_INIT_VIDEO);
  SDL_Window* w = SDL_CreateWindow("floor", 0, 0, 800, 600, 0);
  (void)w;
  const double period = 1.0 / 60.0;
  double next = WallSeconds() + period;
  for (;;) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    const double left = next - WallSeconds();
    if (left > 0) {
      timespec ts{0, static_cast<long>(left * 1e9)};
      nanosleep(&ts, nullptr);
    }
    next += period;
  }
}

// Forks the floor; its pid.
inline int StartFloor() {
  const int pid = fork();
  if (pid == 0) FloorLoop();
  return pid;
}

}  // namespace benchfloor
