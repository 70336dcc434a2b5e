// Ports for tests that bind sessions on loopback. CTest runs test programs side by side, so each
// process claims a block of ports of its own with a lock file (freed when the process ends),
// below the system's range of ephemeral ports.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace testports {

constexpr int kFirst = 20000;
constexpr int kBlock = 32;
constexpr int kBlocks = 380;  // up to 32160

inline int BlockBase() {
  static const int base = [] {
    mkdir("/tmp/tellurivan-test-ports", 0777);
    for (int b = 0; b < kBlocks; ++b) {
      const std::string path = "/tmp/tellurivan-test-ports/" + std::to_string(b) + ".lock";
      const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
      if (fd < 0) continue;
      if (flock(fd, LOCK_EX | LOCK_NB) == 0) return kFirst + b * kBlock;  // kept open: held till exit
      close(fd);
    }
    return kFirst + static_cast<int>(getpid() % kBlocks) * kBlock;
  }();
  return base;
}

// The next port of this process's block (it wraps after 32).
inline int NextPort() {
  static int n = 0;
  return BlockBase() + (n++ % kBlock);
}

}  // namespace testports
