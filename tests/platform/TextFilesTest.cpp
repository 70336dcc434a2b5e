/*
 * Checks the platform layer's text copying and conversion, its lookup of game files, the place of
 * the log and the reading of settings. The Korean literals have to be CP949 bytes in the built
 * program, two to a character, or the sizes and conversions below do not hold. The file and
 * settings tests build a small folder tree under the test temp directory, point the platform code
 * at it and remove it afterwards. The data directory, environment variables, loaded settings and
 * report sink belong to the whole process, so what one test leaves set is seen by the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/Text.h"

namespace {

// The size counts the terminator: "abcdef" into 4 leaves room for three characters and the NUL.
TEST(Text, CopyTextCutsOnCharacterBoundary) {
  struct Case {
    std::string src;
    std::size_t size;
    std::string expected;
  };
  const Case cases[] = {
      {"abc", 10, "abc"},
      {"abcdef", 4, "abc"},
      {"가나다", 5, "가나"},  // 4 bytes fit, the third character would need 6
      {"a가", 3, "a"},        // the lead byte alone is not copied
      {"가", 2, ""},
      {"", 1, ""},
  };
  for (const Case& c : cases) {
    char buf[16];
    // The filler makes a missing terminator visible, since the string read back would then run on
    // into the Z's. The buffer must stay larger than the biggest size in the table, which is 10.
    std::memset(buf, 'Z', sizeof buf);
    platform::CopyText(buf, c.size, c.src.c_str());
    EXPECT_EQ(std::string(buf), c.expected) << c.src << " into " << c.size;
  }
}

TEST(Text, CopyTextReadsUnterminatedFieldsOnlyToTheirWidth) {
  const char field[4] = {'a', 'b', 'c', 'd'};  // no NUL
  char out[16];
  // The number here is the width of the source, not of the destination as in the test above. A
  // copy that searched for a NUL would read past the four bytes of the field.
  platform::CopyText(out, field, sizeof field);
  EXPECT_STREQ(out, "abcd");
}

TEST(Text, Conversions) {
  // The UTF-8 side is spelled in hex so that it does not depend on the encoding of the literals:
  // two characters, four bytes in CP949, become six.
  EXPECT_EQ(platform::Cp949ToUtf8("공지"), "\xEA\xB3\xB5\xEC\xA7\x80");
  EXPECT_EQ(platform::Utf8ToCp949("\xEA\xB3\xB5\xEC\xA7\x80"), "공지");
  EXPECT_EQ(platform::Cp949ToUtf32("A가"), (std::u32string{U'A', U'\uAC00'}));
  // A lone lead byte does not stop the conversion.
  EXPECT_EQ(platform::Cp949ToUtf8("a\xB0"), "a?");
}

TEST(Files, GamePathsMatchCaseInsensitively) {
  const std::string dir = ::testing::TempDir() + "files" + std::to_string(::getpid());
  ASSERT_EQ(std::system(("mkdir -p '" + dir + "/TextFile/Sub' && touch '" + dir + "/TextFile/Sub/ConfigFile.skr'").c_str()), 0);
  platform::SetDataDirectory(dir);
  // Backslashes separate folders here, and each part is matched without regard to case; the result
  // carries the spelling found on disk.
  EXPECT_EQ(platform::ResolveDataPath("textfile\\sub\\configfile.SKR"), dir + "/TextFile/Sub/ConfigFile.skr");
  EXPECT_TRUE(platform::DataFileExists("TEXTFILE/Sub/configfile.skr"));
  // A missing file keeps its written name inside the matched folders.
  EXPECT_EQ(platform::ResolveDataPath("textfile\\TV.log"), dir + "/TextFile/TV.log");
  EXPECT_FALSE(platform::DataFileExists("textfile\\nothing.skr"));
  platform::SetDataDirectory("");
  std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(Settings, EnvironmentOverridesTheFile) {
  const std::string dir = ::testing::TempDir() + "cfg" + std::to_string(::getpid());
  ASSERT_EQ(std::system(("mkdir -p '" + dir + "/tellurivan' && printf 'site = http://example.test\\nserver-port=1234\\n' > '" +
                         dir + "/tellurivan/settings.conf'").c_str()),
            0);
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  // The settings file is found through XDG_CONFIG_HOME, so it has to be loaded again once the
  // variable points to the new folder. One of its lines has blanks around the equals sign and the
  // other has none.
  platform::ReloadSettings();
  EXPECT_EQ(platform::Setting("site"), "http://example.test");
  EXPECT_EQ(platform::SettingInt("server-port", 7774), 1234);
  setenv("TELLURIVAN_SERVER_PORT", "4321", 1);
  // No reload comes between setenv and this read, so the environment is consulted at the time of
  // the call. The key maps to the variable by upper case, underscores and a prefix: server-port
  // becomes TELLURIVAN_SERVER_PORT.
  EXPECT_EQ(platform::SettingInt("server-port", 7774), 4321);
  unsetenv("TELLURIVAN_SERVER_PORT");
  EXPECT_EQ(platform::Setting("missing", "fallback"), "fallback");
  platform::ReloadSettings();
  std::system(("rm -rf '" + dir + "'").c_str());
}

// The log's place: the setting, else the state folder (made when missing), else the home's.
TEST(Files, TheLogLivesInTheUsersStateFolder) {
  const std::string home = ::testing::TempDir() + "home" + std::to_string(::getpid());
  const char* oldState = std::getenv("XDG_STATE_HOME");
  // Copied because setenv may invalidate what getenv returned. The old pointer is later tested for
  // null alone, to tell a variable that was unset from one that was empty.
  const std::string savedState = oldState ? oldState : "";
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_STATE_HOME");
  platform::ReloadSettings();
  EXPECT_EQ(platform::LogFilePath(), home + "/.local/state/tellurivan/TV.log");
  struct stat st{};
  // The test makes no folder itself, so this one exists because LogFilePath created it.
  EXPECT_EQ(stat((home + "/.local/state/tellurivan").c_str(), &st), 0);
  setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
  EXPECT_EQ(platform::LogFilePath(), home + "/state/tellurivan/TV.log");
  setenv("TELLURIVAN_LOG", "/tmp/other.log", 1);
  // The setting wins although XDG_STATE_HOME is still set, and its path is used as written, with
  // no folder added.
  EXPECT_EQ(platform::LogFilePath(), "/tmp/other.log");
  unsetenv("TELLURIVAN_LOG");
  setenv("HOME", savedHome.c_str(), 1);
  if (oldState)
    setenv("XDG_STATE_HOME", savedState.c_str(), 1);
  else
    unsetenv("XDG_STATE_HOME");
  std::system(("rm -rf '" + home + "'").c_str());
}

std::vector<std::string> g_reports;

// A value the program cannot take is replaced by the default and reported once, naming the key,
// the value and what is used; a port that cannot be used is a problem of its own.
TEST(Settings, UnusableValuesAreReportedOnceAndReplaced) {
  struct Row {
    const char* value;
    int got;             // what SettingInt("server-port", 7774, 1, 65535) gives
    const char* report;  // nullptr: none
  };
  // Blanks around a number are accepted. "80x" is refused whole instead of being read as 80, and
  // the twenty-digit value has to fail the range check rather than overflow into some usable port.
  static const Row rows[] = {
      {"8000", 8000, nullptr},
      {" 8000 ", 8000, nullptr},
      {"", 7774, nullptr},
      {"abc", 7774, "setting server-port = \"abc\" is not a whole number from 1 to 65535; using 7774"},
      {"99999", 7774, "setting server-port = \"99999\" is not a whole number from 1 to 65535; using 7774"},
      {"-1", 7774, "setting server-port = \"-1\" is not a whole number from 1 to 65535; using 7774"},
      {"80x", 7774, "setting server-port = \"80x\" is not a whole number from 1 to 65535; using 7774"},
      {"99999999999999999999", 7774, "setting server-port = \"99999999999999999999\" is not a whole number from 1 to 65535; using 7774"},
  };
  platform::SetSettingsReportSink([](const char* line) { g_reports.emplace_back(line); });
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    g_reports.clear();
    setenv("TELLURIVAN_SERVER_PORT", r.value, 1);
    platform::ReloadSettings();
    EXPECT_EQ(platform::SettingInt("server-port", 7774, 1, 65535), r.got);
    // The second read must give the same number without adding another line to g_reports.
    EXPECT_EQ(platform::SettingInt("server-port", 7774, 1, 65535), r.got);
    EXPECT_EQ(g_reports, r.report ? std::vector<std::string>{r.report} : std::vector<std::string>{});
    const std::string problem = platform::PortSettingProblem();
    // The rows that expect a report are the same ones that make the port unusable, so the report
    // field decides this case too.
    if (r.report)
      EXPECT_EQ(problem, std::string("setting server-port = \"") + r.value +
                             "\" is not a port from 1 to 65535; stopping rather than connecting elsewhere");
    else
      EXPECT_EQ(problem, "");
  }
  unsetenv("TELLURIVAN_SERVER_PORT");

  // The other kinds, and reports made before a sink is set reach the next one.
  platform::SetSettingsReportSink(nullptr);
  g_reports.clear();
  platform::ReloadSettings();
  setenv("TELLURIVAN_WINDOWED", "maybe", 1);
  setenv("TELLURIVAN_TIME_SCALE", "0", 1);
  setenv("TELLURIVAN_PIXEL_LAYOUT", "444", 1);
  EXPECT_FALSE(platform::SettingBool("windowed", false));
  EXPECT_EQ(platform::SettingNumber("time-scale", 1.0, 0.001, 1000.0), 1.0);
  EXPECT_EQ(platform::SettingOneOf("pixel-layout", {"555", "565"}, "565"), "565");
  EXPECT_TRUE(g_reports.empty());
  // Setting the sink delivers the three waiting lines at once, in the order in which the settings
  // were read.
  platform::SetSettingsReportSink([](const char* line) { g_reports.emplace_back(line); });
  EXPECT_EQ(g_reports, (std::vector<std::string>{
                           "setting windowed = \"maybe\" is not 1 or 0; using 0",
                           "setting time-scale = \"0\" is not a number from 0.001 to 1000; using 1",
                           "setting pixel-layout = \"444\" is not one of 555, 565; using 565",
                       }));
  setenv("TELLURIVAN_WINDOWED", "yes", 1);
  setenv("TELLURIVAN_TIME_SCALE", "2.5", 1);
  setenv("TELLURIVAN_PIXEL_LAYOUT", "555", 1);
  EXPECT_TRUE(platform::SettingBool("windowed", false));
  EXPECT_EQ(platform::SettingNumber("time-scale", 1.0, 0.001, 1000.0), 2.5);
  EXPECT_EQ(platform::SettingOneOf("pixel-layout", {"555", "565"}, "565"), "555");
  // Still the three earlier lines: the usable values read just above added none.
  EXPECT_EQ(g_reports.size(), 3u);
  setenv("TELLURIVAN_PEER_PORT", "0", 1);
  EXPECT_EQ(platform::PortSettingProblem(),
            "setting peer-port = \"0\" is not a port from 1 to 65535; stopping rather than connecting elsewhere");
  for (const char* name : {"TELLURIVAN_WINDOWED", "TELLURIVAN_TIME_SCALE", "TELLURIVAN_PIXEL_LAYOUT", "TELLURIVAN_PEER_PORT"})
    unsetenv(name);
  platform::SetSettingsReportSink(nullptr);
  platform::ReloadSettings();
}

}  // namespace
