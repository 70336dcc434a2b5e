#include "platform/Shell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <mutex>
#include <thread>

#include "platform/Text.h"

extern char** environ;

namespace platform {
namespace {
std::mutex g_mutex;
bool g_record = false;
std::vector<std::string> g_opens;
std::string g_last;
}  // namespace

std::string LastShellOpen() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_last;
}

void RecordShellOpens(bool on) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_record = on;
  g_opens.clear();
}

std::vector<std::string> RecordedShellOpens() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_opens;
}

}  // namespace platform

std::intptr_t ShellExecute(HWND, const char* verb, const char* file, const char*, const char*, int) {
  if (!file || !*file) return 2;  // file not found
  if (verb && std::strcmp(verb, "open") != 0) return 31;  // no association
  const std::string target = platform::Cp949ToUtf8(file);
  {
    std::lock_guard<std::mutex> lock(platform::g_mutex);
    platform::g_last = target;
    if (platform::g_record) {
      platform::g_opens.push_back(target);
      return 42;
    }
  }
  // Only web addresses are opened: a text from elsewhere never starts a local program.
  if (target.rfind("http://", 0) != 0 && target.rfind("https://", 0) != 0) return 2;
  std::string prog = "xdg-open";
  std::string arg = target;
  char* argv[] = {prog.data(), arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return 2;
  // xdg-open hands the page to the browser and ends; reap it without holding up the game.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return 42;
}
