#include "platform/Debug.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    const char* v = std::getenv("TELLURIVAN_DEBUG_OUTPUT");
    on = (v && std::strcmp(v, "0") == 0) ? 0 : 1;
    platform::g_enabled.store(on);
  }
  if (!on) return;
  // The terminal speaks UTF-8; the program's text is CP949.
  const std::string utf8 = platform::Cp949ToUtf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
}
