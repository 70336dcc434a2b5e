#include "core/CLog.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <sys/stat.h>

#include "platform/Debug.h"
#include "platform/Files.h"
#include "platform/Text.h"

CLog g_Log;

namespace {

// vsnprintf writes as much as fits; the cut must not leave half a double-byte character.
void FormatLine(char (&line)[256], const char* format, va_list args) {
  line[0] = '\0';
  const int n = std::vsnprintf(line, sizeof line, format, args);
  if (n >= static_cast<int>(sizeof line)) {
    const std::size_t keep = platform::BoundaryPrefix(std::string_view(line, sizeof line - 1), sizeof line - 1);
    line[keep] = '\0';
  }
}

}  // namespace

CLog::~CLog() {
  // The file is closed by Close at window destruction; a process that never got there still
  // leaves its lines on disk.
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_pFile) std::fflush(m_pFile);
}

bool CLog::OpenAt(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_pFile) std::fclose(m_pFile);
  // The file's read-only bit is cleared, as the attribute reset does for a protected log.
  chmod(path.c_str(), 0644);
  m_pFile = std::fopen(path.c_str(), "wb");
  m_szPrevious[0] = '\0';
  if (!m_pFile) std::fprintf(stderr, "tellurivan: cannot write the log %s: %s\n", path.c_str(), std::strerror(errno));
  return m_pFile != nullptr;
}

bool CLog::Open(const char* path) { return OpenAt(platform::ResolveDataPath(path)); }

void CLog::Close() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_pFile) {
    std::fclose(m_pFile);
    m_pFile = nullptr;
  }
}

void CLog::Emit(const char* text) {
  const std::size_t len = std::strlen(text);
  std::fseek(m_pFile, 0, SEEK_END);
  std::fwrite(text, 1, len, m_pFile);
  std::fseek(m_pFile, 0, SEEK_END);
  char echo[260];
  std::memcpy(echo, text, len);
  std::memcpy(echo + len, "\r\n", 3);
  OutputDebugStringA(echo);
  std::fwrite("\r\n", 1, 2, m_pFile);
}

void CLog::Write(const char* format, ...) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_pFile) return;
  va_list args;
  va_start(args, format);
  FormatLine(m_szLine, format, args);
  va_end(args);
  Emit(m_szLine);
}

void CLog::WriteIfChanged(const char* format, ...) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_pFile) return;
  va_list args;
  // A screen logs its one line every frame: a text equal to the previous line needs no formatting.
  if (std::strcmp(format, "%s") == 0) {
    va_start(args, format);
    const char* text = va_arg(args, const char*);
    va_end(args);
    if (text && std::strcmp(text, m_szPrevious) == 0) return;
  }
  va_start(args, format);
  FormatLine(m_szChangedLine, format, args);
  va_end(args);
  if (std::strcmp(m_szChangedLine, m_szPrevious) == 0) return;
  std::memcpy(m_szPrevious, m_szChangedLine, sizeof m_szPrevious);
  Emit(m_szChangedLine);
}
