#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/Text.h"

namespace {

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
    std::memset(buf, 'Z', sizeof buf);
    platform::CopyText(buf, c.size, c.src.c_str());
    EXPECT_EQ(std::string(buf), c.expected) << c.src << " into " << c.size;
  }
}

TEST(Text, CopyTextReadsUnterminatedFieldsOnlyToTheirWidth) {
  const char field[4] = {'a', 'b', 'c', 'd'};  // no NUL
  char out[16];
  platform::CopyText(out, field, sizeof field);
  EXPECT_STREQ(out, "abcd");
}

TEST(Text, Conversions) {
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
  platform::ReloadSettings();
  EXPECT_EQ(platform::Setting("site"), "http://example.test");
  EXPECT_EQ(platform::SettingInt("server-port", 7774), 1234);
  setenv("TELLURIVAN_SERVER_PORT", "4321", 1);
  EXPECT_EQ(platform::SettingInt("server-port", 7774), 4321);
  unsetenv("TELLURIVAN_SERVER_PORT");
  EXPECT_EQ(platform::Setting("missing", "fallback"), "fallback");
  platform::ReloadSettings();
  std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
