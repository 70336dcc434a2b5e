#include "engine/NoticeBox.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>

#include "core/Globals.h"
#include "engine/CDirectDraw4.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace {
// Recursive: a handler that runs inside the box's own message loop may raise another notice.
std::recursive_mutex g_noticeMutex;
}  // namespace

void NoticeBox(const char* format, ...) {
  std::lock_guard<std::recursive_mutex> lock(g_noticeMutex);
  // 253 characters of text, "\r\n" and the terminating zero.
  char text[256];
  char formatted[254];
  formatted[0] = '\0';
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(formatted, sizeof formatted, format, args);
  va_end(args);
  std::size_t len = n < 0 ? 0 : std::strlen(formatted);
  // vsnprintf cuts anywhere; a long path must not end in half a double-byte character.
  if (n >= static_cast<int>(sizeof formatted)) len = platform::BoundaryPrefix(std::string_view(formatted, len), len);
  std::memcpy(text, formatted, len);
  std::memcpy(text + len, "\r\n", 3);

  if (g_pDD && g_pDD->m_pDD4) g_pDD->FlipToGdi();
  ShowCursor(TRUE);
  MessageBox(g_hWnd, text, "공지", MB_OK | MB_ICONWARNING);
  ShowCursor(FALSE);
}
