#include "platform/Debug.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/Settings.h"
#include "platform/Text.h"

namespace platform {
namespace {
std::atomic<int> g_enabled{-1};
}
void SetDebugOutputEnabled(bool on) { g_enabled.store(on ? 1 : 0); }
}  // namespace platform

void OutputDebugStringA(const char* text) {
  if (!text) return;
  int on = platform::g_enabled.load();
  if (on < 0) {
    // Read plainly, never reported: a report writes the log, whose lines come through here.
    const std::string v = platform::Setting("debug-output");
    on = (v == "1" || v == "true" || v == "yes" || v == "on") ? 1 : 0;
    platform::g_enabled.store(on);
  }
  if (!on) return;
  // The terminal speaks UTF-8; the program's text is CP949.
  const std::string utf8 = platform::Cp949ToUtf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
}
