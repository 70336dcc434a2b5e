#include "common/DataSetBuilder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "TempDir.h"
#include "common/SkrWriter.h"
#include "core/ConfigFile.h"
#include "core/Globals.h"
#include "core/Script.h"
#include "platform/Files.h"

namespace fs = std::filesystem;

namespace {

struct Written {
  int width, height;
  std::vector<std::uint8_t> rgb;
};
// Keyed by bare file name, so pictures of the same name in different folders overwrite each other.
std::map<std::string, Written> g_written;

// Leaves a real file at the path as well as the record: the build passes a temporary name, and the
// finished picture is expected on disk afterwards.
bool RecordPicture(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgb) {
  g_written[fs::path(path).filename().string()] = {w, h, rgb};
  std::ofstream(path, std::ios::binary) << "pic " << w << "x" << h;
  return true;
}
bool FailPicture(const std::string&, int, int, const std::vector<std::uint8_t>&) { return false; }

// Replaces only the .pic writer; .bmp output keeps the default one.
tools::DataSetWriters RecordingWriters() {
  tools::DataSetWriters w;
  w.pic = RecordPicture;
  return w;
}

TEST(DataSet, BuiltDataSetHoldsTheConfiguration) {
  const std::string path = std::string(TELLURIVAN_DATA_DIR) + "/TextFile/ConfigFile.skr";
  ASSERT_TRUE(fs::exists(path));
  {
    Script s(path.c_str());
    EXPECT_EQ(s.CountRecords(), 4);
    EXPECT_STREQ(s.GetString(2, 1), "127.0.0.1");
    EXPECT_EQ(s.GetInt(3, 1), 10);
    EXPECT_EQ(s.GetInt(4, 1), 10);
  }
  // The directory is process-wide state, so it is set just for this read and changed again before
  // the checks.
  platform::SetDataDirectory(TELLURIVAN_DATA_DIR);
  ReadConfigFile();
  platform::SetDataDirectory("");
  EXPECT_STREQ(g_szServerIP, "127.0.0.1");
  EXPECT_EQ(g_iManFaceCount, 10);
  EXPECT_EQ(g_iWomanFaceCount, 10);
}

TEST(DataSet, ScriptsBecomeScrambledCp949WithCrlf) {
  TempDir src, out;
  // The input mixes a byte order mark, bare LF and CRLF. The mark must go, LF must become CRLF,
  // and the existing CRLF must not be doubled.
  src.Write("TextFile/Hello.skr.txt", U8(u8"\xEF\xBB\xBFnote\n<안녕#하세요>\n<2>\r\n"));
  std::vector<std::string> errors;
  ASSERT_TRUE(tools::BuildDataSet(src.Path(), out.Path(), errors)) << (errors.empty() ? "" : errors[0]);
  const std::string stored = ReadAll(out / "TextFile/Hello.skr");
  EXPECT_EQ(stored, tools::EncodeSkr("note\r\n<안녕#하세요>\r\n<2>\r\n"));
  Script s((out / "TextFile/Hello.skr").c_str());
  // Records and fields count from 1 and # parts the fields, so field 2 of record 1 is the text
  // after it. The line outside the brackets is no record.
  EXPECT_STREQ(s.GetString(1, 2), "하세요");
}

TEST(DataSet, RefusesWhatItCannotBuild) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"Images/stray.png", "x"},
      {"TextFile/bad.skr.txt", "<\xFF\xFE>"},           // not UTF-8
      {"TextFile/emoji.skr.txt", "<\xF0\x9F\x98\x80>"},  // no CP949 form
      {"Images/bad.pics", "[x.pic]\nsize 0 10\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh directories for each case, so an error can come only from that case's source.
    TempDir src, out;
    src.Write(c.name, c.bytes);
    std::vector<std::string> errors;
    EXPECT_FALSE(tools::BuildDataSet(src.Path(), out.Path(), errors, RecordingWriters()));
    EXPECT_FALSE(errors.empty());
  }
}

TEST(DataSet, OneSourcePerFileIgnoringCase) {
  TempDir src, out;
  // The two outputs differ only in case. This needs a file system that tells case apart, or the
  // second write would replace the first and leave no clash.
  src.Write("TextFile/a.skr.txt", "<1>");
  src.Write("textfile/A.skr.txt", "<2>");
  std::vector<std::string> errors;
  EXPECT_FALSE(tools::BuildDataSet(src.Path(), out.Path(), errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("made twice"), std::string::npos);
}

TEST(DataSet, PicturesGoThroughTheirWriters) {
  TempDir src, out;
  // Output paths come from the recipe, not from where it lies: brush.bmp goes to Images, one level
  // above its .pics file. Backslashes in a name work as folder separators.
  src.Write("Images/start/start.pics",
            "[Images\\start\\button.pic]\nsize 40 20\ngrid 2 1\nfill 10 20 30\n"
            "[Images/brush.bmp]\nsize 3 2\ninset 0\nfill #FF8000\n");
  src.Write("README.md", "notes");
  // An entry left by an earlier test would otherwise satisfy the count below.
  g_written.clear();
  std::vector<std::string> errors;
  ASSERT_TRUE(tools::BuildDataSet(src.Path(), out.Path(), errors, RecordingWriters()))
      << (errors.empty() ? "" : errors[0]);
  // The writer sees the temporary name; the finished name appears only after it has succeeded.
  ASSERT_EQ(g_written.count("button.pic.makedata-tmp"), 1u);
  EXPECT_EQ(g_written["button.pic.makedata-tmp"].width, 40);
  EXPECT_TRUE(fs::exists(out / "Images/start/button.pic"));
  EXPECT_FALSE(fs::exists(out / "Images/start/button.pic.makedata-tmp"));
  EXPECT_FALSE(fs::exists(out / "README.md"));
  // The .bmp goes through the real bitmap writer.
  const std::string bmp = ReadAll(out / "Images/brush.bmp");
  // A 54-byte header, then two rows of 3 pixels: 9 bytes each, padded to a multiple of four, so
  // 12, and 78 in all.
  ASSERT_EQ(bmp.size(), 54u + 2 * 12);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(static_cast<unsigned char>(bmp[54]), 0x00);  // blue
  EXPECT_EQ(static_cast<unsigned char>(bmp[55]), 0x80);  // green
  EXPECT_EQ(static_cast<unsigned char>(bmp[56]), 0xFF);  // red
}

TEST(DataSet, AFailingWriterFailsTheBuild) {
  TempDir src, out;
  src.Write("Images/a.pics", "[Images/a.pic]\nsize 4 4\n");
  tools::DataSetWriters w;
  w.pic = FailPicture;
  std::vector<std::string> errors;
  EXPECT_FALSE(tools::BuildDataSet(src.Path(), out.Path(), errors, w));
  // One failure gives one error, and it names the finished path rather than the temporary one.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("cannot write Images/a.pic"), std::string::npos);
  EXPECT_FALSE(fs::exists(out / "Images/a.pic"));
}

TEST(DataSet, BuildsAreDeterministicAndIncremental) {
  TempDir src, out1, out2;
  src.Write("TextFile/x.skr.txt", "<x>");
  src.Write("TextFile/y.skr.txt", "<y>");
  // The label brings text drawing into the byte-for-byte comparison.
  src.Write("Images/p.pics", U8(u8"[Images/p.bmp]\nsize 30 30\nlabel 가\n"));
  std::vector<std::string> errors;
  ASSERT_TRUE(tools::BuildDataSet(src.Path(), out1.Path(), errors));
  ASSERT_TRUE(tools::BuildDataSet(src.Path(), out2.Path(), errors));
  for (const char* f : {"TextFile/x.skr", "TextFile/y.skr", "Images/p.bmp", ".makedata-files"})
    EXPECT_EQ(ReadAll(out1 / f), ReadAll(out2 / f)) << f;

  // An unchanged file is left alone; a file no source makes any more goes; the client's own
  // files stay.
  out1.Write("TextFile/TV.log", "log");
  // The clock's epoch, a time no fresh write would give, so any rewrite of x.skr shows up as a
  // changed time.
  const fs::file_time_type old{};
  fs::last_write_time(out1 / "TextFile/x.skr", old);
  fs::remove(src / "TextFile/y.skr.txt");
  ASSERT_TRUE(tools::BuildDataSet(src.Path(), out1.Path(), errors));
  EXPECT_EQ(fs::last_write_time(out1 / "TextFile/x.skr"), old);
  EXPECT_FALSE(fs::exists(out1 / "TextFile/y.skr"));
  EXPECT_TRUE(fs::exists(out1 / "TextFile/TV.log"));
  // The list holds only what the current sources make, sorted, one path a line. TV.log was never
  // on it, which is why it survives while y.skr is removed.
  EXPECT_EQ(ReadAll(out1 / ".makedata-files"), "Images/p.bmp\nTextFile/x.skr\n");
}

}  // namespace

namespace {

TEST(DataSet, RenamingOnlyTheCaseLeavesOneFile) {
  TempDir src, out;
  src.Write("TextFile/Quiz.skr.txt", "<q>");
  std::vector<std::string> errors;
  ASSERT_TRUE(tools::BuildDataSet(src.Path(), out.Path(), errors));
  // The old output's name now differs from the new one only in case; clearing it away must not
  // take the new file too.
  fs::rename(src / "TextFile/Quiz.skr.txt", src / "TextFile/quiz.skr.txt");
  ASSERT_TRUE(tools::BuildDataSet(src.Path(), out.Path(), errors));
  EXPECT_TRUE(fs::exists(out / "TextFile/quiz.skr"));
  EXPECT_FALSE(fs::exists(out / "TextFile/Quiz.skr"));
}

// Returns the program's exit code, or -1 if it did not exit normally, which matches neither
// expected code. Paths go to the shell in single quotes, so they must not contain one. Each run
// overwrites errFile.
int RunMakedata(const std::string& src, const std::string& out, const std::string& errFile) {
  const std::string cmd = std::string("'") + TELLURIVAN_BINARY_DIR + "/tools/makedata' '" + src + "' '" + out +
                          "' 2>'" + errFile + "'";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DataSet, MakedataProgramReportsAndFails) {
  TempDir src, out, tmp;
  src.Write("TextFile/ConfigFile.skr.txt", "<1><127.0.0.1><10><10>");
  EXPECT_EQ(RunMakedata(src.Path(), out.Path(), tmp / "err"), 0);
  EXPECT_EQ(ReadAll(out / "TextFile/ConfigFile.skr"), tools::EncodeSkr("<1><127.0.0.1><10><10>"));

  // The good script is still there, so one source without a rule is enough to fail the whole run.
  src.Write("Images/what.xyz", "?");
  EXPECT_EQ(RunMakedata(src.Path(), out.Path(), tmp / "err"), 1);
  EXPECT_NE(ReadAll(tmp / "err").find("makedata: Images/what.xyz: no rule"), std::string::npos);
}

}  // namespace
