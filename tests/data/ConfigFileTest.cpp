#include "core/ConfigFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TempDir.h"
#include "common/SkrWriter.h"
#include "core/Globals.h"
#include "core/Script.h"
#include "platform/Files.h"

namespace {

std::vector<std::string> g_notices;
void RecordNotice(const char* text) { g_notices.emplace_back(text); }

class ConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_notices.clear();
    Script::SetNoticeHandler(RecordNotice);
    platform::SetDataDirectory(m_dir.Path());
    std::memset(g_szServerIP, 'x', sizeof g_szServerIP);
    g_iManFaceCount = g_iWomanFaceCount = -1;
  }
  void TearDown() override {
    platform::SetDataDirectory("");
    Script::SetNoticeHandler(nullptr);
  }
  void WriteConfig(std::string_view text) {
    m_dir.Write("TextFile/ConfigFile.skr", tools::EncodeSkr(text));
  }
  TempDir m_dir;
};

TEST_F(ConfigFileTest, ReadsAddressAndFaceCounts) {
  WriteConfig("<1>\r\n<10.1.2.3>\r\n<7>\r\n<9>\r\n");
  ReadConfigFile();
  EXPECT_STREQ(g_szServerIP, "10.1.2.3");
  EXPECT_EQ(g_iManFaceCount, 7);
  EXPECT_EQ(g_iWomanFaceCount, 9);
  EXPECT_TRUE(g_notices.empty());
}

TEST_F(ConfigFileTest, LongAddressIsCutTo15Characters) {
  const struct {
    const char* address;
    const char* expected;
  } cases[] = {
      {"255.255.255.255", "255.255.255.255"},
      {"255.255.255.2551", "255.255.255.255"},
      {"123456789012345678901234567890", "123456789012345"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    WriteConfig(std::string("<0><") + c.address + "><1><2>");
    ReadConfigFile();
    EXPECT_STREQ(g_szServerIP, c.expected);
    EXPECT_EQ(g_szServerIP[15], '\0');
    EXPECT_EQ(g_iWomanFaceCount, 2);
  }
}

TEST_F(ConfigFileTest, ShortScriptGivesWhatTheReaderGives) {
  // Records 3 and 4 missing: they read record 1.
  WriteConfig("<5><127.0.0.1>");
  ReadConfigFile();
  EXPECT_STREQ(g_szServerIP, "127.0.0.1");
  EXPECT_EQ(g_iManFaceCount, 5);
  EXPECT_EQ(g_iWomanFaceCount, 5);
}

TEST_F(ConfigFileTest, MissingScriptLeavesEmptyValues) {
  ReadConfigFile();
  EXPECT_STREQ(g_szServerIP, "");
  EXPECT_EQ(g_iManFaceCount, 0);
  EXPECT_EQ(g_iWomanFaceCount, 0);
  ASSERT_FALSE(g_notices.empty());
  EXPECT_EQ(g_notices.front(), "파일을 열지 못했다");
}

}  // namespace
