/*
 * Tests how Script loads a scrambled record file and looks up its fields by record and field
 * number. The fixture writes text through the tools encoder into a temporary directory, Script
 * reads it back, and notices raised on the way are collected in a global list. That list is
 * cleared before each test, so a test can demand silence or one exact message. Later tests cover
 * the scrambling itself, unreadable files, the lifetime of returned text, path lookup and the log.
 */
#include "core/Script.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "TempDir.h"
#include "common/SkrWriter.h"
#include "core/CLog.h"
#include "platform/Files.h"

namespace {

std::vector<std::string> g_notices;
// Copies the text, so the recorded notice does not depend on how long the caller's buffer lives.
void RecordNotice(const char* text) { g_notices.emplace_back(text); }

class ScriptTest : public ::testing::Test {
 protected:
  // The list is global because the handler is a plain function that receives nothing but the text.
  // Clearing it here keeps notices of an earlier test from leaking in.
  void SetUp() override {
    g_notices.clear();
    Script::SetNoticeHandler(RecordNotice);
  }
  // Unhooks the recorder so that it does not stay installed beyond the fixture.
  void TearDown() override { Script::SetNoticeHandler(nullptr); }

  // Returns the path for Script to open. Calls without a name reuse "s.skr", so a second call
  // replaces the first file; pass a name when several files must exist side by side.
  std::string WriteScript(std::string_view text, const char* name = "s.skr") {
    const std::string path = m_dir / name;
    EXPECT_TRUE(tools::WriteSkr(path, text));
    return path;
  }

  TempDir m_dir;
};

struct FieldCase {
  const char* name;
  // A std::string and not a char pointer, because some rows hold a NUL byte and need an explicit
  // length.
  std::string text;
  int record;
  int field;
  std::string expected;
};

// The rows pin down a simple scan. A record starts after its "<", and a record number out of range
// falls back to record 1. Further fields are found by counting "#" without stopping at ">": in
// "<a#b#c><d#e>", field 4 of record 1 lies after the third "#", which gives "e". A field ends at
// "#", ">" or the end of the data. Numbering starts at 1, and field 0 or below is empty.
const FieldCase kFieldCases[] = {
    {"first field", "<a#b#c><d#e>", 1, 1, "a"},
    {"middle field", "<a#b#c><d#e>", 1, 2, "b"},
    {"last field", "<a#b#c><d#e>", 1, 3, "c"},
    {"second record", "<a#b#c><d#e>", 2, 1, "d"},
    {"second record last", "<a#b#c><d#e>", 2, 2, "e"},
    {"record above count reads record 1", "<a#b#c><d#e>", 3, 1, "a"},
    {"record 0 reads record 1", "<a#b#c><d#e>", 0, 2, "b"},
    {"negative record reads record 1", "<a#b#c><d#e>", -7, 1, "a"},
    {"field past record runs into next", "<a#b#c><d#e>", 1, 4, "e"},
    {"field past the last # is empty", "<a#b#c><d#e>", 1, 9, ""},
    {"field past last # of last record", "<a#b#c><d#e>", 2, 3, ""},
    {"field 0 is empty", "<a#b>", 1, 0, ""},
    {"negative field is empty", "<a#b>", 1, -3, ""},
    {"empty field stays empty", "<a##c>", 1, 2, ""},
    {"field after empty field", "<a##c>", 1, 3, "c"},
    {"empty record", "<><x>", 1, 1, ""},
    {"field 1 ends at >", "<only><x>", 1, 1, "only"},
    {"field open at end of data", "<abc", 1, 1, "abc"},
    {"second field open at end", "<a#bc", 1, 2, "bc"},
    {"lone <", "<", 1, 1, ""},
    {"< outside records counts", "note < here\n<x#y>", 2, 2, "y"},
    {"text after stray < is a record", "note < here\n<x#y>", 1, 1, " here\n<x"},
    {"notes between records ignored", "<a>\r\n-- writers' note --\r\n<b#c>\r\n", 2, 2, "c"},
    {"Korean text", "<남자#여자>", 1, 2, "여자"},
    {"NUL inside a field ends the text", std::string("<a\0b#c>", 7), 1, 1, "a"},
    {"field after a NUL", std::string("<a\0b#c>", 7), 1, 2, "c"},
    {"malformed brackets", "<<#>>#", 1, 1, "<"},
    {"malformed brackets field 2", "<<#>>#", 2, 2, ""},
};

TEST_F(ScriptTest, FieldLookups) {
  for (const auto& c : kFieldCases) {
    SCOPED_TRACE(c.name);
    Script s(WriteScript(c.text).c_str());
    EXPECT_EQ(std::string(s.GetString(c.record, c.field)), c.expected);
  }
  // Out-of-range records and fields are answered silently; they must not raise a notice.
  EXPECT_TRUE(g_notices.empty());
}

TEST_F(ScriptTest, CountRecordsCountsEveryOpeningBracket) {
  const struct {
    std::string text;
    int count;
  } cases[] = {{"", 0}, {"no records", 0}, {"<a><b#c><d>", 3}, {"x < y\n<a>", 2}, {"<<<", 3}, {">#>", 0}};
  // The count follows "<" alone, whether or not a ">" comes after it, so "x < y" adds one and
  // ">#>" adds none.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Script s(WriteScript(c.text).c_str());
    EXPECT_EQ(s.CountRecords(), c.count);
    EXPECT_EQ(s.m_iRecordCount, c.count);
  }
}

TEST_F(ScriptTest, GetIntParsesLikeAtoiAndClamps) {
  const struct {
    const char* field;
    int expected;
  } cases[] = {
      {"  42ab", 42},          {"x", 0},
      {"", 0},                 {"-17", -17},
      {"+5", 5},               {"\t\n 7", 7},
      {"007", 7},              {"- 3", 0},
      {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
      {"2147483648", INT_MAX}, {"-2147483649", INT_MIN},
      {"99999999999999999999999", INT_MAX}, {"-99999999999999999999999", INT_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // The extra field "9" shows that parsing stops at the "#": the empty field must give 0 and not
    // 9.
    Script s(WriteScript(std::string("<") + c.field + "#9>").c_str());
    EXPECT_EQ(s.GetInt(1, 1), c.expected);
  }
}

TEST_F(ScriptTest, ScrambleRoundTripOverAllByteValues) {
  // Every byte value at every position of several cycles.
  std::string text;
  // Since 7 is odd, i * 7 runs through all 256 byte values in each block of 256. Adding i / 256
  // shifts the sequence by one from block to block, so the values meet different positions.
  for (int i = 0; i < 256 * 13; ++i) text.push_back(static_cast<char>((i * 7 + i / 256) & 0xFF));
  const std::string stored = tools::EncodeSkr(text);
  ASSERT_EQ(stored.size(), text.size());
  EXPECT_NE(stored, text);
  const std::string path = m_dir.Write("all.skr", stored);

  Script s(path.c_str());
  ASSERT_NE(s.pData, nullptr);
  ASSERT_EQ(s.m_iSize, static_cast<int>(text.size()));
  // The length is passed explicitly because the data contains NUL bytes.
  EXPECT_EQ(std::string(s.pData, s.m_iSize), text);

  // The TRUE argument makes Script keep the bytes as they are stored, without unscrambling them.
  Script raw(path.c_str(), TRUE);
  EXPECT_EQ(std::string(raw.pData, raw.m_iSize), stored);
}

TEST_F(ScriptTest, ScrambleDependsOnlyOnPosition) {
  // The same byte at different positions is stored differently, and the amounts repeat.
  const std::string stored = tools::EncodeSkr(std::string(64, 'A'));
  std::size_t period = 1;
  // Finds the smallest shift at which the stored text matches its own beginning. Reaching 64 would
  // mean that no repeat was found, and 1 would mean that all bytes were changed by the same
  // amount.
  while (period < stored.size() && stored.compare(period, std::string::npos, stored, 0, stored.size() - period) != 0)
    ++period;
  EXPECT_GT(period, 1u);
  EXPECT_LT(period, 64u);
  // What follows a byte must not influence how it is stored.
  EXPECT_EQ(tools::EncodeSkr("AB").substr(0, 1), tools::EncodeSkr("AC").substr(0, 1));
}

// A file that cannot be read gives one notice naming it, whatever is asked of it afterwards, and
// every count and lookup gives nothing.
TEST_F(ScriptTest, UnreadableFilesGiveOneNoticeNamingThemAndEmptyResults) {
  const std::string missing = m_dir / "nothing.skr";
  const struct {
    const char* name;
    std::string path;
    std::string notice;
    // Tells a file that could not be opened, where pData stays null, from one that opened but
    // holds no record. Even an empty file gives a non-null pData.
    bool hasData;
  } cases[] = {
      {"missing", missing, missing + " 파일을 열지 못했다", false},
      {"a folder", m_dir.Path(), m_dir.Path() + " 파일을 열지 못했다", false},
      {"empty", m_dir.Write("empty.skr", ""), m_dir / "empty.skr" + "에 데이타가 아무것도 없다", true},
      {"no record", WriteScript("ab#c>>>", "norecord.skr"), m_dir / "norecord.skr" + "에 데이타가 아무것도 없다", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the previous row's notice, so the exact comparison below sees this row's alone.
    g_notices.clear();
    Script s(c.path.c_str());
    EXPECT_EQ(s.pData != nullptr, c.hasData);
    EXPECT_EQ(s.CountRecords(), 0);
    EXPECT_STREQ(s.GetString(2, 3), "");
    EXPECT_STREQ(s.GetString(1, 1), "");
    EXPECT_EQ(s.GetInt(1, 1), 0);
    // Compared after the count and all lookups, which proves that none of them added a second
    // notice.
    EXPECT_EQ(g_notices, std::vector<std::string>{c.notice});
    EXPECT_TRUE(s.HasNoticed());
    s.NoticeNoData();  // a reader's own complaint adds nothing to the one notice
    EXPECT_EQ(g_notices.size(), 1u);
  }
}

TEST_F(ScriptTest, FieldRunningToTheEndStaysInsideTheData) {
  // The loaded buffer is exactly the file's size with no terminator; under ASan any scan past
  // it is caught.
  const std::string longField(100000, 'z');
  for (const std::string& text : {"<" + longField, "<a#" + longField, std::string("<a#"), std::string("#"),
                                  std::string("<a#b#")}) {
    Script s(WriteScript(text).c_str());
    // Runs past both ends of the valid numbers on purpose, so the fallback to record 1 and the
    // search for missing fields are also tried on unterminated data.
    for (int r = 0; r <= 3; ++r)
      for (int f = 0; f <= 4; ++f) {
        const std::string got = s.GetString(r, f);
        EXPECT_LE(got.size(), text.size());
      }
  }
  Script s(WriteScript("<a#" + longField).c_str());
  // Shows that a field of 100000 characters comes back whole and is not cut to a fixed buffer
  // size.
  EXPECT_EQ(std::string(s.GetString(1, 2)), longField);
}

TEST_F(ScriptTest, TextIsOwnedUntilTheNextLookup) {
  Script s(WriteScript("<first#second>").c_str());
  // Copied into a string because the returned pointer is good only until the next lookup, which
  // follows at once.
  const std::string kept = s.GetString(1, 1);
  const char* second = s.GetString(1, 2);
  EXPECT_EQ(kept, "first");
  EXPECT_STREQ(second, "second");
  EXPECT_EQ(s.GetInt(1, 2), 0);
}

TEST_F(ScriptTest, PathsResolveInsideTheDataDirectory) {
  m_dir.Write("TextFile/Some.skr", tools::EncodeSkr("<ok>"));
  platform::SetDataDirectory(m_dir.Path());
  {
    // The file was written as "TextFile/Some.skr", so finding it takes both the backslash
    // conversion and a match that ignores case.
    Script s("textfile\\some.skr");
    EXPECT_STREQ(s.GetString(1, 1), "ok");
  }
  // The data directory is global, so it is reset for the tests that follow. The check above is
  // non-fatal, which means this line is reached even when it fails.
  platform::SetDataDirectory("");
  EXPECT_TRUE(g_notices.empty());
}

TEST_F(ScriptTest, LogsOpeningAndClosing) {
  const std::string log = m_dir / "TV.log";
  g_Log.Open(log.c_str());
  const std::string path = WriteScript("<a>");
  { Script s(path.c_str()); }
  // The Script has left its scope by now, so its closing lines are in the log before the log is
  // closed and read.
  g_Log.Close();
  // The whole log is compared, so the order of the lines, their CRLF endings and the absence of
  // other lines all matter.
  const std::string expected = "Script : " + path + " 열기 - start\r\nScript : " + path +
                               " 열기 - end\r\nScript : 닫기 - start1\r\npData가 NULL이 아니다\r\n"
                               "Script : 닫기 - start2\r\nScript 닫기 - end\r\n";
  EXPECT_EQ(ReadAll(log), expected);
}

}  // namespace
