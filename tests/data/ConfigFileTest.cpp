/*
 * Runs ReadConfigFile on scripts and face pictures written to a temporary directory, then checks
 * the server address and face counts it leaves in globals and the message boxes it raises. SetUp
 * has to point the data directory there and start recording boxes before a read. Tests that
 * compare notices over several rows clear the recorded boxes before each one, so that Notices()
 * covers a single read.
 */
#include "core/ConfigFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "common/SkrWriter.h"
#include "core/Globals.h"
#include "core/Script.h"
#include "platform/Files.h"
#include "platform/Window.h"

namespace {

// The notice boxes shown so far (without the notice box's line end).
std::vector<std::string> Notices() {
  std::vector<std::string> out;
  for (int i = 0; i < platform::RecordedMessageBoxCount(); ++i) {
    std::string text = platform::RecordedMessageBox(i).text;
    // The size check comes first because size() - 2 would wrap round on a shorter text and compare
    // would throw.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
    out.push_back(text);
  }
  return out;
}

class ConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::RecordMessageBoxes(true);
    platform::ClearRecordedMessageBoxes();
    platform::SetDataDirectory(m_dir.Path());
    // Filling the whole array leaves no terminator, so the text and the '\0' the tests find must
    // come from the read. The -1 counts serve the same end: no test expects them.
    std::memset(g_szServerIP, 'x', sizeof g_szServerIP);
    g_iManFaceCount = g_iWomanFaceCount = -1;
    // The data set holds three men's and two women's faces.
    for (int n = 1; n <= 3; ++n) AddFace("Man", n);
    // Fewer women than men, so that swapped counts show up.
    for (int n = 1; n <= 2; ++n) AddFace("Woman", n);
  }
  // The data directory and the box recorder outlive the fixture, so they are put back for
  // whichever test runs next.
  void TearDown() override {
    platform::SetDataDirectory("");
    platform::RecordMessageBoxes(false);
    platform::ClearRecordedMessageBoxes();
  }
  void AddFace(const std::string& sex, int n) {
    const std::string f = std::to_string(n);
    m_dir.Write("Images/Face/" + sex + "/Face" + f + "/SChar" + f + ".pic", "pic");
  }
  void WriteConfig(std::string_view text) { m_dir.Write("TextFile/ConfigFile.skr", tools::EncodeSkr(text)); }
  TempDir m_dir;
};

TEST_F(ConfigFileTest, ReadsAddressAndFaceCounts) {
  // One woman's face is fewer than the two on disk: the script's own count wins while it is within
  // the data set.
  WriteConfig("<1>\r\n<10.1.2.3>\r\n<3>\r\n<1>\r\n");
  ReadConfigFile();
  EXPECT_STREQ(g_szServerIP, "10.1.2.3");
  EXPECT_TRUE(HasServerAddress());
  EXPECT_EQ(g_iManFaceCount, 3);
  EXPECT_EQ(g_iWomanFaceCount, 1);
  EXPECT_TRUE(Notices().empty());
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
    // A 16-character address loses its last character, and one of exactly 15 stays whole with its
    // terminator at index 15. The final count of 2 shows that the cut does not disturb the values
    // after it.
    WriteConfig(std::string("<0><") + c.address + "><1><2>");
    ReadConfigFile();
    EXPECT_STREQ(g_szServerIP, c.expected);
    EXPECT_EQ(g_szServerIP[15], '\0');
    EXPECT_EQ(g_iWomanFaceCount, 2);
  }
}

// Face counts the face selection cannot show are refused once, naming the file and the values;
// the faces the data set holds are offered instead.
TEST_F(ConfigFileTest, FaceCountsOutsideTheDataSetAreRefusedOnce) {
  struct Row {
    int man, woman;
    int gotMan, gotWoman;
    bool refused;
  };
  // Each count is judged alone: 2/3 keeps the 2 men and replaces only the women's 3 with 2.
  static const Row rows[] = {
      {3, 2, 3, 2, false}, {1, 1, 1, 1, false}, {-3, 2, 3, 2, true}, {5000, 2, 3, 2, true},
      {0, 1, 3, 1, true},  {2, 3, 2, 2, true},  {-3, 5000, 3, 2, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.man) + "/" + std::to_string(r.woman));
    platform::ClearRecordedMessageBoxes();
    WriteConfig("<1><127.0.0.1><" + std::to_string(r.man) + "><" + std::to_string(r.woman) + ">");
    ReadConfigFile();
    EXPECT_EQ(g_iManFaceCount, r.gotMan);
    EXPECT_EQ(g_iWomanFaceCount, r.gotWoman);
    // The notice quotes both counts as written, even when just one is refused.
    const std::string text = "TextFile\\ConfigFile.skr : 얼굴 수 (남자 " + std::to_string(r.man) + ", 여자 " +
                             std::to_string(r.woman) +
                             ")를 보여 줄 수 없어 데이터에 있는 얼굴 (남자 3, 여자 2)을 보여 줍니다.";
    // Comparing the whole list also proves that two bad counts, as in -3/5000, share one box.
    EXPECT_EQ(Notices(), r.refused ? std::vector<std::string>{text} : std::vector<std::string>{});
  }
}

// A configuration that cannot be read says so once, naming the file, and nothing more.
TEST_F(ConfigFileTest, MissingOrDamagedScriptGivesOneNotice) {
  const std::string noData = "TextFile\\ConfigFile.skr에 데이타가 아무것도 없다";
  struct Row {
    const char* name;
    std::string file;  // empty: no file at all
    const char* address;  // nullptr: whatever the damage left
    std::string notice;
    bool usable = false;  // the address
  };
  // The short script still yields a usable address although its counts are missing; the third
  // row's text is stored but does not count as an address.
  const Row rows[] = {
      {"missing", "", "", "TextFile\\ConfigFile.skr 파일을 열지 못했다"},
      {"short", tools::EncodeSkr("<5><127.0.0.1>"), "127.0.0.1", noData, true},
      {"not an address", tools::EncodeSkr("<1><서버><3><2>"), "서버", noData},
      {"stored unscrambled", "설정 1 127.0.0.1 3 2", nullptr, noData},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    platform::ClearRecordedMessageBoxes();
    // Drops the previous row's script; remove just returns false when there is none, as on the
    // first row.
    std::filesystem::remove(m_dir / "TextFile/ConfigFile.skr");
    if (!r.file.empty()) m_dir.Write("TextFile/ConfigFile.skr", r.file);
    ReadConfigFile();
    if (r.address) {
      EXPECT_STREQ(g_szServerIP, r.address);
    }
    EXPECT_EQ(HasServerAddress(), r.usable);
    EXPECT_EQ(Notices(), std::vector<std::string>{r.notice});
    // The faces of the data set are offered, without a further box.
    EXPECT_EQ(g_iManFaceCount, 3);
    EXPECT_EQ(g_iWomanFaceCount, 2);
  }
}

}  // namespace
