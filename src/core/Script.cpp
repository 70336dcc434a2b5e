#include "core/Script.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "core/CLog.h"
#include "engine/NoticeBox.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

// A short cycle of amounts, restarting at the first byte of the file.
constexpr unsigned char kCycle[] = {0x3B, 0xA7, 0x15, 0xE2, 0x6C, 0x91, 0x4F};

void DefaultNotice(const char* text) {
  g_Log.Write("%s", text);
  NoticeBox("%s", text);
}

Script::NoticeFn g_notice = DefaultNotice;

// The notices name the file they are about.
constexpr const char* kCannotOpen = "%s 파일을 열지 못했다";
constexpr const char* kNoData = "%s에 데이타가 아무것도 없다";

}  // namespace

unsigned char Script::ScrambleAmount(std::size_t position) { return kCycle[position % sizeof kCycle]; }

void Script::Scramble(unsigned char* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<unsigned char>(data[i] + ScrambleAmount(i));
}

void Script::Unscramble(unsigned char* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<unsigned char>(data[i] - ScrambleAmount(i));
}

void Script::SetNoticeHandler(NoticeFn fn) { g_notice = fn ? fn : DefaultNotice; }

Script::Script(const char* path, BOOL raw) {
  g_Log.Write("Script : %s 열기 - start", path ? path : "");
  Clear();
  Load(path, raw);
  g_Log.Write("Script : %s 열기 - end", path ? path : "");
}

Script::~Script() {
  g_Log.Write("Script : 닫기 - start1");
  if (pData) {
    g_Log.Write("pData가 NULL이 아니다");
    delete[] pData;
    pData = nullptr;
  }
  g_Log.Write("Script : 닫기 - start2");
  delete[] m_pString;
  m_pString = nullptr;
  Clear();
  g_Log.Write("Script 닫기 - end");
}

void Script::Clear() {
  m_iRecordCount = 0;
  m_iSize = 0;
  m_iPos = 0;
  pData = nullptr;
  m_pString = nullptr;
}

void Script::Load(const char* path, BOOL raw) {
  platform::CopyText(m_szPath, path ? path : "");
  std::FILE* f = path ? platform::OpenDataFile(path, "rb") : nullptr;
  long size = -1;
  if (f && std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  // The sizes are 32-bit; a file that cannot be measured or held is treated as not opened.
  if (!f || size < 0 || size >= INT_MAX) {
    if (f) std::fclose(f);
    Notice(kCannotOpen);
    return;
  }
  delete[] pData;
  pData = nullptr;
  m_iSize = 0;
  std::rewind(f);
  // At least one byte, so an empty file still has (empty) data.
  pData = new char[size > 0 ? static_cast<std::size_t>(size) : 1];
  std::memset(pData, 0, size > 0 ? static_cast<std::size_t>(size) : 1);
  m_iSize = static_cast<std::int32_t>(size);
  // A short read leaves the rest zero.
  (void)std::fread(pData, 1, static_cast<std::size_t>(size), f);
  if (!raw) Unscramble(reinterpret_cast<unsigned char*>(pData), static_cast<std::size_t>(m_iSize));
  std::fclose(f);
}

// One notice per file and read, not one per lookup: the member hears once which file failed.
void Script::Notice(const char* format) {
  if (m_bNoticed) return;
  m_bNoticed = true;
  char text[300];
  std::snprintf(text, sizeof text, format, m_szPath);
  g_notice(text);
}

void Script::NoticeNoData() { Notice(kNoData); }

bool Script::HasData() {
  if (!pData) {
    Notice(kNoData);
    return false;
  }
  // A file without a single record holds nothing any reader can use: it is damaged.
  if (std::memchr(pData, '<', static_cast<std::size_t>(m_iSize)) == nullptr) {
    Notice(kNoData);
    return false;
  }
  return true;
}

int Script::CountRecords() {
  if (!HasData()) {
    m_iRecordCount = 0;
    return 0;
  }
  int count = 0;
  for (m_iPos = 0; m_iPos < m_iSize; ++m_iPos)
    if (pData[m_iPos] == '<') ++count;
  m_iRecordCount = count;
  return count;
}

int Script::RecordStart(int record) {
  int count = 0;
  for (m_iPos = 0; m_iPos < m_iSize; ++m_iPos) {
    if (pData[m_iPos] == '<' && ++count == record) return m_iPos + 1;
  }
  // Kept: a record that does not exist reads from the second byte, record 1 of a file that
  // begins with "<".
  return 1;
}

int Script::FieldStart(int recordStart, int field) {
  if (field == 1) return recordStart;
  // Kept: the "#" count runs on past the record's ">", into the records that follow.
  int count = 1;
  for (m_iPos = recordStart; m_iPos < m_iSize; ++m_iPos) {
    if (pData[m_iPos] == '#' && ++count == field) return m_iPos + 1;
  }
  // Past the last "#" of the data (or a field number below 1): an empty text.
  return m_iSize;
}

int Script::FieldEnd(int fieldStart) {
  // The search includes the field's first byte, so an empty field ("##") stays empty; bounded
  // to the data, so a field left open at the end is cut there.
  for (m_iPos = fieldStart; m_iPos < m_iSize; ++m_iPos) {
    if (pData[m_iPos] == '#' || pData[m_iPos] == '>') return m_iPos;
  }
  return m_iSize;
}

const char* Script::CopyField(int start, int end) {
  delete[] m_pString;
  const int len = end > start ? end - start : 0;
  m_pString = new char[static_cast<std::size_t>(len) + 1];
  if (len > 0) std::memcpy(m_pString, pData + start, static_cast<std::size_t>(len));
  m_pString[len] = '\0';
  return m_pString;
}

const char* Script::GetString(int record, int field) {
  // Without a file or a record there is nothing to find: an empty text.
  if (!HasData()) return CopyField(0, 0);
  const int start = FieldStart(RecordStart(record), field);
  const int end = FieldEnd(start);
  return CopyField(start, end);
}

int Script::GetInt(int record, int field) {
  const char* p = GetString(record, field);
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // Clamped instead of overflowing: a long digit string gives the nearest 32-bit value.
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (*p - '0');
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}
