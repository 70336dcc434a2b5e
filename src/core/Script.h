// Reader of the program's text scripts (.skr): records in angle brackets, fields separated by
// "#", both numbered from 1. The files are stored scrambled and unscrambled on load.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Win32.h"

class Script {
 public:
  // `raw` set: the file is not scrambled.
  explicit Script(const char* path, BOOL raw = FALSE);
  virtual ~Script();

  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;

  void Load(const char* path, BOOL raw);

  // A file that cannot be opened, or holds no record, gives the notice once (naming the file) and
  // then counts 0 and reads empty texts.
  // The number of "<" in the whole data.
  int CountRecords();
  // Field `field` of record `record`. The text belongs to the Script and stays valid only until
  // the next GetString or GetInt on it: copy it at once.
  const char* GetString(int record, int field);
  // The same field converted as by atoi, clamped to the 32-bit range.
  int GetInt(int record, int field);

  // The scramble shared with the writer of .skr files: byte i of a file is stored increased by
  // ScrambleAmount(i) (mod 256).
  static unsigned char ScrambleAmount(std::size_t position);
  static void Scramble(unsigned char* data, std::size_t size);
  static void Unscramble(unsigned char* data, std::size_t size);

  // A reader that found records but nothing it can use says so with the no-data notice.
  void NoticeNoData();
  // Whether this script has shown its notice: one per file and read, naming the file.
  bool HasNoticed() const { return m_bNoticed; }

  // Where notices go (the notice box in the running program; tests record them).
  using NoticeFn = void (*)(const char* text);
  static void SetNoticeHandler(NoticeFn fn);

  std::int32_t m_iRecordCount = 0;
  std::int32_t m_iSize = 0;
  std::int32_t m_iPos = 0;
  char* pData = nullptr;
  char* m_pString = nullptr;

 private:
  int RecordStart(int record);
  int FieldStart(int recordStart, int field);
  int FieldEnd(int fieldStart);
  const char* CopyField(int start, int end);
  void Clear();
  // False (after the notice) when there is nothing to search: no file, or no record in it.
  bool HasData();
  void Notice(const char* format);

  char m_szPath[260] = {};
  bool m_bNoticed = false;
};
