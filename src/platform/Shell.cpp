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

// posix_spawn reports a program that cannot be started; a started one is reaped when it ends
// without holding up the caller.
bool SpawnDetached(const char* file, const std::string& arg, bool searchPath) {
  std::string prog = file;
  std::string a = arg;
  char* argvWithArg[] = {prog.data(), a.data(), nullptr};
  char* argvAlone[] = {prog.data(), nullptr};
  char** argv = arg.empty() ? argvAlone : argvWithArg;
  pid_t pid = 0;
  const int r = searchPath ? posix_spawnp(&pid, file, nullptr, nullptr, argv, environ)
                           : posix_spawn(&pid, file, nullptr, nullptr, argv, environ);
  if (r != 0) return false;
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}
}  // namespace

bool StartProgram(const std::string& path) { return !path.empty() && SpawnDetached(path.c_str(), "", false); }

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
  // xdg-open hands the page to the browser and ends.
  return platform::SpawnDetached("xdg-open", target, true) ? 42 : 2;
}
