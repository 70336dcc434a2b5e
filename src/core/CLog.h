// The program's one text log ("TV.log" in the user's state folder), written from the main thread
// and the peer session's thread alike; each call writes its whole line under one lock.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

class CLog {
 public:
  CLog() = default;
  virtual ~CLog();

  // Opens (and truncates) the log at a real path; false, said on standard error, when it cannot
  // be written (the program then runs without a log).
  bool OpenAt(const std::string& path);
  // The same at a game path inside the data directory.
  bool Open(const char* path);
  void Close();

  // One printf-style line (at most 255 bytes, cut on a character boundary), ended by "\r\n",
  // also sent to the debug output.
  void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // As Write, but drops a line equal to the previous WriteIfChanged line.
  void WriteIfChanged(const char* format, ...) __attribute__((format(printf, 2, 3)));

  bool IsOpen() const { return m_pFile != nullptr; }

 private:
  void Emit(const char* text);

  std::FILE* m_pFile = nullptr;
  std::mutex m_mutex;
  char m_szLine[256] = {};
  char m_szChangedLine[256] = {};
  char m_szPrevious[256] = {};
};

extern CLog g_Log;
