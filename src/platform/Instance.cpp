/*
 * Keeps one running process per name and display, using an exclusive flock for ownership and a
 * Unix socket as a doorbell. ClaimInstance takes the lock, then listens and hooks the socket into
 * the event loop. A second start that fails to claim calls AskOtherInstanceToShow, whose bare
 * connection makes the first raise its windows. ReleaseInstance undoes both, and the descriptors
 * are shared through file-level variables.
 */
#include "platform/Instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>

#include "platform/EventLoop.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/Video.h"
#include "platform/Window.h"

namespace platform {
namespace {

int g_lockFd = -1;
int g_listenFd = -1;
int g_watch = 0;
std::string g_socketPath;

// One program of a name per user and display: the lock lives beside the settings file.
std::string BasePath(const char* name) {
  std::string dir = SettingsFilePath();
  dir = dir.substr(0, dir.rfind('/'));
  std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  for (char& c : display)
    if (c == '/' || c == ':') c = '_';
  return dir + "/" + name + display;
}

bool FillAddress(sockaddr_un* addr, const std::string& path) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  // The terminating zero must fit too, so a path as long as sun_path is already refused.
  if (path.size() >= sizeof addr->sun_path) return false;
  std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  return true;
}

void OnRaiseRequest() {
  // The connection itself is the whole message; no bytes are read from it.
  const int fd = accept4(g_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  close(fd);
  if (HWND main = MainWindow()) {
    ShowWindow(main, SW_SHOW);
    SetForegroundWindow(main);
  }
  RaiseVideoWindow();
}

}  // namespace

bool ClaimInstance(const char* name) {
  if (g_lockFd >= 0) return true;
  const std::string base = BasePath(name);
  MakeFolders(base.substr(0, base.rfind('/')));
  const int fd = open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;  // no place for a lock: do not stop the program for it
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  g_lockFd = fd;
  g_socketPath = base + ".sock";
  sockaddr_un addr;
  if (FillAddress(&addr, g_socketPath)) {
    // A socket file left by a dead process would make bind fail. Holding the lock means no live
    // owner is using it.
    unlink(g_socketPath.c_str());
    g_listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (g_listenFd >= 0 && bind(g_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        listen(g_listenFd, 4) == 0) {
      g_watch = AddFdWatch(g_listenFd, POLLIN, [](short) { OnRaiseRequest(); });
    } else if (g_listenFd >= 0) {
      close(g_listenFd);
      g_listenFd = -1;
    }
  }
  return true;
}

void AskOtherInstanceToShow(const char* name) {
  sockaddr_un addr;
  if (!FillAddress(&addr, BasePath(name) + ".sock")) return;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  close(fd);
}

void ReleaseInstance() {
  if (g_listenFd >= 0) {
    RemoveFdWatch(g_watch);
    close(g_listenFd);
    // Removed while the lock is still held, so this cannot delete the socket of a process that
    // claims the name next.
    unlink(g_socketPath.c_str());
    g_listenFd = -1;
  }
  if (g_lockFd >= 0) {
    close(g_lockFd);
    g_lockFd = -1;
  }
}

}  // namespace platform
