/*
 * Formats a message into a fixed buffer, ends it with a line break and sends it to the debugger,
 * one caller at a time.
 */
#include "engine/DebugPrint.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>

#include "platform/Debug.h"
#include "platform/Text.h"

namespace {
std::mutex g_debugMutex;
}  // namespace

void DebugPrint(const char* format, ...) {
  std::lock_guard<std::mutex> lock(g_debugMutex);
  // Holds at most 253 bytes of text plus "\r\n" and its NUL, exactly 256.
  char text[256];
  char formatted[254];
  formatted[0] = '\0';
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(formatted, sizeof formatted, format, args);
  va_end(args);
  std::size_t len = n < 0 ? 0 : std::strlen(formatted);
  if (n >= static_cast<int>(sizeof formatted)) len = platform::BoundaryPrefix(std::string_view(formatted, len), len);
  std::memcpy(text, formatted, len);
  std::memcpy(text + len, "\r\n", 3);
  OutputDebugStringA(text);
}
