/*
 * Tests CPlayer_info without any network: the reset between meetings, lookups between player ids
 * and slots, the partner checks, and the two chat logs with the lines to draw from them. Each test
 * works on its own object in pi_, already initialised, and sets slots directly where a session
 * would. Some results also depend on the globals nMyIndex, g_iMySex and g_iMyPlayerNo, so the
 * tests that need them set them first. Log lines are checked at the end, since Log() closes the
 * file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/CLog.h"
#include "core/Globals.h"
#include "net/CPlayer_info.h"
#include "platform/Files.h"
#include "platform/Window.h"

namespace {

class PlayerInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "playerinfo" + std::to_string(::getpid());
    ASSERT_EQ(std::system(("mkdir -p '" + dir_ + "/TextFile'").c_str()), 0);
    platform::SetDataDirectory(dir_);
    g_Log.Open("textfile\\TV.log");
    pi_ = std::make_unique<CPlayer_info>();
    pi_->InitializeValue();
  }
  void TearDown() override {
    g_Log.Close();
    platform::SetDataDirectory("");
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  std::string Log() {
    g_Log.Close();
    std::ifstream in(dir_ + "/TextFile/TV.log", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Counts occurrences anywhere in the text, not whole lines. The search resumes one character
  // after each hit, so overlapping matches count too.
  static int Count(const std::string& all, const std::string& line) {
    int n = 0;
    for (std::size_t at = all.find(line); at != std::string::npos; at = all.find(line, at + 1)) ++n;
    return n;
  }
  std::string dir_;
  std::unique_ptr<CPlayer_info> pi_;
};

TEST_F(PlayerInfoTest, ResetClearsTheMeetingButKeepsIdsAndTheMember) {
  pi_->dpipPlayer[3] = 77;
  pi_->ViewHistory[5][999] = 3;
  pi_->GameSync[2] = 6;
  pi_->MyLevel = 9;
  pi_->MyMoney = 1200;
  pi_->BlPartner = 4;
  pi_->AddChat(1, 1, 0, "x");
  nMyIndex = 3;
  pi_->InitializeValue();
  EXPECT_EQ(pi_->dpipPlayer[3], 77u);
  EXPECT_EQ(pi_->MyLevel, 9);
  EXPECT_EQ(pi_->MyMoney, 1200);
  EXPECT_EQ(pi_->ViewHistory[5][999], 0);
  EXPECT_EQ(pi_->BlPartner, 0);
  // The chat line added above went into index 9, the newest place, so a cleared sex there shows
  // that the chat was emptied.
  EXPECT_EQ(pi_->ChatLine[9].sex, 0);
  EXPECT_EQ(nMyIndex, 1);
  for (int s = 0; s < 8; ++s) {
    EXPECT_EQ(pi_->GameSync[s], -1);
    // The view is numbered within each sex: slots 0 to 3 and 4 to 7 both start with 0 to 3, so
    // slot 6 gets 2.
    EXPECT_EQ(pi_->View[s], s % 4);
  }
}

TEST_F(PlayerInfoTest, UnknownSenderHasNoSlot) {
  pi_->dpipPlayer[6] = 42;
  EXPECT_EQ(pi_->GetPlayerIDNumber(42), 6);
  EXPECT_EQ(pi_->GetPlayerIDNumber(43), -1);  // not the first man's slot
  EXPECT_EQ(pi_->GetPlayerIDNumber(0), -1);
  // The two failed lookups leave four of these lines in total; the successful one must add none.
  EXPECT_EQ(Count(Log(), "Error GetPlayer ID Number\r\n"), 4);
}

TEST_F(PlayerInfoTest, WhisperTargetBySexAndSeat) {
  // Distinct ids make the chosen slot visible: 104 can only come from slot 4.
  for (int s = 0; s < 8; ++s) pi_->dpipPlayer[s] = 100 + s;
  struct Row {
    int sex, number;
    // The sex is the whisperer's own and the number a seat of the opposite sex: a man asking for 1
    // gets slot 4, a woman asking for 1 gets slot 0. Seats outside 1 to 4, and a sex other than 1
    // or 2, give 0xFFFFFFFF.
    DPID id;
  } rows[] = {{1, 1, 104}, {1, 4, 107}, {2, 1, 100}, {2, 4, 103}, {1, 5, 0xFFFFFFFF}, {2, 0, 0xFFFFFFFF}, {3, 1, 0xFFFFFFFF}};
  platform::RecordMessageBoxes(true);
  platform::ClearRecordedMessageBoxes();
  for (const Row& r : rows) EXPECT_EQ(pi_->GetOppositeDPID(r.sex, r.number), r.id) << r.sex << "," << r.number;
  // Each target outside the table shows the notice box.
  ASSERT_EQ(platform::RecordedMessageBoxCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(platform::RecordedMessageBox(i).text,
                 "채팅 알고리즘중 성별 번호로 ID를 리턴하는 과정에서 배열번호가 아닌값이 도출되었습니다\r\n");
    EXPECT_STREQ(platform::RecordedMessageBox(i).caption, "공지");
  }
  platform::RecordMessageBoxes(false);
  platform::ClearRecordedMessageBoxes();
}

TEST_F(PlayerInfoTest, TestPartnerGoneAndAloneInTheCoupleGame) {
  g_iMySex = 1;
  g_iMyPlayerNo = 0;
  pi_->MentalCouple[0] = 2;
  for (int s = 0; s < 8; ++s) pi_->GameSync[s] = 4;
  EXPECT_FALSE(pi_->IsMentalCoupleGone());
  // Partner 2 of a man is looked up in slot 4 + 2 = 6.
  pi_->GameSync[6] = -1;
  EXPECT_TRUE(pi_->IsMentalCoupleGone());
  pi_->MentalCouple[0] = 9;  // from the network: no such partner
  EXPECT_FALSE(pi_->IsMentalCoupleGone());

  g_iMySex = 2;
  g_iMyPlayerNo = 4;
  // Slots with the same number belong together. Slot 4 shares 3 with slot 1, which is absent, so
  // it is alone until slot 2, which is present, picks 3 as well.
  pi_->CoupleSelect[4] = 3;
  pi_->CoupleSelect[1] = 3;
  pi_->GameSync[1] = -1;
  EXPECT_TRUE(pi_->IsAloneCoupleGame());
  pi_->CoupleSelect[2] = 3;
  EXPECT_FALSE(pi_->IsAloneCoupleGame());
  const std::string log = Log();
  EXPECT_EQ(Count(log, "IsAloneCoupleGame에서 true 세팅\r\n"), 1);
  EXPECT_EQ(Count(log, "IsAloneCoupleGame에서 false 세팅\r\n"), 1);
}

TEST_F(PlayerInfoTest, ChatLogLinesAsDrawn) {
  CPlayer_info::DrawnLine lines[9];
  pi_->AddChat(1, 1, 0, "hi");
  ASSERT_EQ(pi_->ChatLinesToDraw(lines), 1);
  EXPECT_EQ(lines[0].x, 81);
  // The only line is in the last of ten places, yet it is drawn at the top: empty places before it
  // take up no height.
  EXPECT_EQ(lines[0].y, 401);
  EXPECT_STREQ(lines[0].text, "[남1] hi");
  EXPECT_EQ(lines[0].colour, RGB(150, 150, 255));

  // A target of 0 is open chat, any other a whisper. Number 0 with target 0 is a notice; number 0
  // with a target has no form to be drawn in.
  struct Row {
    int sex, number, target;
    const char* text;
    const char* drawn;  // null: takes its place, draws nothing
    COLORREF colour;
  } rows[] = {
      {2, 2, 0, "%s%n", "[여2] %s%n", RGB(100, 255, 100)},  // shown as it is
      {1, 3, 2, "psst", "<남3 귓속말> psst", RGB(0, 255, 100)},
      {2, 4, 1, "yo", "<여4 귓속말> yo", RGB(255, 100, 0)},
      {1, 0, 0, "notice", "*** notice", RGB(255, 0, 0)},
      {2, 0, 3, "lost", nullptr, 0},
      {1, 4, 0, "four", "[남4] four", RGB(0, 250, 255)},
      {2, 1, 0, "one", "[여1] one", RGB(255, 100, 100)},
      {1, 2, 0, "two", "[남2] two", RGB(255, 100, 255)},
      {2, 3, 0, "three", "[여3] three", RGB(100, 255, 0)},
      {1, 1, 0, "last", "[남1] last", RGB(150, 150, 255)},
  };
  pi_->InitializeValue();
  pi_->AddChat(1, 1, 0, "the first, gone after eleven");
  // Eleven lines go into ten places, so the first is pushed out and rows[i] ends up at index i.
  for (const Row& r : rows) pi_->AddChat(r.sex, r.number, r.target, r.text);
  // Line 0 holds the second line added and is not drawn; the third is drawn first.
  EXPECT_STREQ(pi_->ChatText[0], "%s%n");
  const int n = pi_->ChatLinesToDraw(lines);
  // Indexes 1 to 9 are candidates, and one of them cannot be drawn, which leaves 8.
  ASSERT_EQ(n, 8);
  int at = 0, y = 401;
  // y advances for the undrawn row as well: row 4 leaves a gap at 440 and row 5 is expected at
  // 453.
  for (int i = 1; i < 10; ++i, y += 13) {
    if (!rows[i].drawn) continue;
    EXPECT_STREQ(lines[at].text, rows[i].drawn);
    EXPECT_EQ(lines[at].y, y);
    EXPECT_EQ(lines[at].colour, rows[i].colour);
    ++at;
  }
}

TEST_F(PlayerInfoTest, LongTextsAreCutOnACharacterBoundary) {
  std::string korean;
  for (int i = 0; i < 150; ++i) korean += "가";  // 300 bytes
  pi_->AddChat(1, 1, 0, korean.c_str());
  // The characters take two bytes each, so 99 of them make 198, and a 199th byte would be half a
  // character. With the single-byte letter in front below, 1 + 198 = 199 fits exactly.
  EXPECT_EQ(std::strlen(pi_->ChatText[9]), 198u);
  pi_->AddBlChat(2, ("a" + korean).c_str());
  EXPECT_EQ(std::strlen(pi_->BlChatText[16]), 199u);
}

TEST_F(PlayerInfoTest, VideoChatLogOfSeventeenLines) {
  // Eighteen lines into seventeen places push out line0. The kind cycles through 0, 1 and 2, which
  // are drawn as a plain line, a man's and a woman's.
  for (int i = 0; i < 18; ++i) pi_->AddBlChat(i % 3, ("line" + std::to_string(i)).c_str());
  EXPECT_STREQ(pi_->BlChatText[0], "line1");
  CPlayer_info::DrawnLine lines[17];
  ASSERT_EQ(pi_->BlChatLinesToDraw(lines), 17);
  EXPECT_EQ(lines[0].y, 306);
  // Sixteen steps of 13 below the first line: 306 + 208 = 514.
  EXPECT_EQ(lines[16].y, 514);
  EXPECT_EQ(lines[0].x, 242);
  EXPECT_STREQ(lines[0].text, "[남] line1");
  EXPECT_EQ(lines[0].colour, RGB(100, 255, 100));
  EXPECT_STREQ(lines[1].text, "[여] line2");
  EXPECT_EQ(lines[1].colour, RGB(255, 255, 0));
  EXPECT_STREQ(lines[2].text, "line3");
  EXPECT_EQ(lines[2].colour, RGB(255, 0, 0));
  pi_->AddBlChat(7, "unknown kind");
  // The unknown kind still takes the newest place and pushes out the oldest line, but is not drawn
  // itself, so 16 remain.
  EXPECT_EQ(pi_->BlChatLinesToDraw(lines), 16);
}

}  // namespace
