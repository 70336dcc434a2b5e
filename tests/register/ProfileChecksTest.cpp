// The member form's own rules, without a running client: the registration-number rule, the
// field check and the texts turned back into choices.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/CProfile.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace {

TEST(ProfileRrn, TheRegistrationNumberRule) {
  struct Row {
    const char* front;
    const char* back;
    bool valid;
  };
  static const Row rows[] = {
      // s = 124, s mod 11 = 3: check digit 8.
      {"900101", "1234568", true},
      {"900101", "1234567", false},
      // s mod 11 = 1 gives the check digit 0 ...
      {"900101", "1000080", true},
      {"900101", "1000081", false},
      // ... and s mod 11 = 0 gives 1 (11 mod 10).
      {"900101", "1234511", true},
      {"900101", "1234510", false},
      // Women: first back digit 2.
      {"900101", "2234561", true},
      // Back digits 3 and 4 fail, even with their right check digit.
      {"900101", "3234563", false},
      {"900101", "4234566", false},
      // Years 30..95 only.
      {"290101", "1234566", false},
      {"300101", "1234569", true},
      {"950101", "1234564", true},
      {"960101", "1234561", false},
      // Month 13 and day 00 fail; day 31 of month 2 passes (the day is not checked against the month).
      {"901301", "1234565", false},
      {"900100", "1234564", false},
      {"900231", "1234567", true},
      // Non-digits and short parts.
      {"9001a1", "1234568", false},
      {"900101", "12345a8", false},
      {"90010", "1234568", false},
      {"900101", "123456", false},
      {"", "", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.front) + "-" + r.back);
    EXPECT_EQ(CProfile::CheckRrn(r.front, r.back), r.valid);
  }
  EXPECT_EQ(CProfile::GetSexPeopleNum("1234568"), 1);
  EXPECT_EQ(CProfile::GetSexPeopleNum("2234561"), 2);
}

TEST(ProfileChoices, TextsComeBackAsTheirRows) {
  CProfile f;
  struct Row {
    void (CProfile::*set)(const char*);
    std::int32_t CProfile::*choice;
    const char* text;
    std::int32_t expected;
  };
  const Row rows[] = {
      {&CProfile::SetJobByText, &CProfile::m_iJob, "교사 / 강사 / 교수", 4},
      {&CProfile::SetJobByText, &CProfile::m_iJob, "기타", 10},
      {&CProfile::SetJobByText, &CProfile::m_iJob, "농부", 0},
      {&CProfile::SetDrinkByText, &CProfile::m_iDrink, "맥주 1000cc 이상", 3},
      {&CProfile::SetDrinkByText, &CProfile::m_iDrink, "전혀 안함", 1},  // the smoking spelling: no row
      {&CProfile::SetSmokeByText, &CProfile::m_iSmoke, "하루 두갑이상", 4},
      {&CProfile::SetSmokeByText, &CProfile::m_iSmoke, "", 1},
      {&CProfile::SetEducationByText, &CProfile::m_iEducation, "대학원 졸업", 8},
      {&CProfile::SetEducationByText, &CProfile::m_iEducation, "유치원", 1},
      {&CProfile::SetBuildByText, &CProfile::m_iBuild, "보통", 2},
      {&CProfile::SetBuildByText, &CProfile::m_iBuild, "보통 ", 0},
      {&CProfile::SetReligionByText, &CProfile::m_iReligion, "무교", 4},
      {&CProfile::SetTimesByText, &CProfile::m_iTimes, "3 ~ 5회", 3},
      {&CProfile::SetTimesByText, &CProfile::m_iTimes, "3~5회", 0},
      {&CProfile::SetYesNoByText, &CProfile::m_iYesNo, "없음", 2},
      {&CProfile::SetYesNoByText, &CProfile::m_iYesNo, "", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    f.*r.choice = 77;
    (f.*r.set)(r.text);
    EXPECT_EQ(f.*r.choice, r.expected);
  }
}

// A form with every required field filled and a well-formed number.
void Fill(CProfile& f) {
  platform::CopyText(f.m_szName, "홍길동");
  platform::CopyText(f.m_szId, "newbie");
  platform::CopyText(f.m_szPassword, "pw12");
  platform::CopyText(f.m_szPasswordCheck, "pw12");
  platform::CopyText(f.m_szRrnFront, "900101");
  platform::CopyText(f.m_szRrnBack, "1234568");
  platform::CopyText(f.m_szZipCode, "123456");
  platform::CopyText(f.m_szAddress, "서울");
  platform::CopyText(f.m_szHeight, "175");
  platform::CopyText(f.m_szWeight, "70");
  platform::CopyText(f.m_szBloodType, "A");
  platform::CopyText(f.m_szHobby, "독서");
  platform::CopyText(f.m_szSpecialty, "요리");
  platform::CopyText(f.m_szWorkplace, "회사");
  f.m_iJob = 2;
  f.m_iDrink = 1;
  f.m_iSmoke = 1;
  platform::CopyText(f.m_szLikeStyle, "밝은 사람");
  platform::CopyText(f.m_szDislikeStyle, "거짓말");
  platform::CopyText(f.m_szAttitude, "진지하게");
}

class ProfileCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::UseManualClock(1000);
    platform::RecordMessageBoxes(true);
    platform::ClearRecordedMessageBoxes();
  }
  void TearDown() override {
    platform::RecordMessageBoxes(false);
    platform::ClearRecordedMessageBoxes();
    platform::UseRealClock();
  }
};

// The first failing group decides the page shown; a gap costs one second of pause, the
// malformed number a notice and both of its parts.
TEST_F(ProfileCheck, TheFirstGapDecidesThePage) {
  struct Row {
    const char* what;
    void (*spoil)(CProfile&);
    bool passes;
    std::int32_t page;
    DWORD pause;
    const char* notice;  // nullptr: none
  };
  static const Row rows[] = {
      {"all filled", [](CProfile&) {}, true, 3, 0, nullptr},
      {"no address", [](CProfile& f) { f.m_szAddress[0] = '\0'; }, false, 1, 1000, nullptr},
      {"no job", [](CProfile& f) { f.m_iJob = 0; }, false, 2, 1000, nullptr},
      {"no attitude", [](CProfile& f) { f.m_szAttitude[0] = '\0'; }, false, 3, 1000, nullptr},
      {"no contacts, e-mail or other choices", [](CProfile& f) { f.m_szTel1[0][0] = f.m_szEmail[0] = '\0'; }, true,
       3, 0, nullptr},
      {"gaps on pages 2 and 3", [](CProfile& f) { f.m_szAttitude[0] = f.m_szHobby[0] = '\0'; }, false, 2, 1000,
       nullptr},
      {"month 13", [](CProfile& f) { platform::CopyText(f.m_szRrnFront, "901301"); }, false, 1, 0,
       "주민등록 번호가 잘못 입력되었습니다."},
      {"password typed again differently", [](CProfile& f) { platform::CopyText(f.m_szPasswordCheck, "pw13"); },
       false, 1, 0, "비밀번호가 서로 다릅니다. 다시 입력해 주세요"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    platform::ClearRecordedMessageBoxes();
    CProfile f;
    Fill(f);
    f.m_iPage = 3;
    r.spoil(f);
    const DWORD before = timeGetTime();
    EXPECT_EQ(f.CheckFields(), r.passes);
    EXPECT_EQ(f.m_iPage, r.page);
    EXPECT_EQ(timeGetTime() - before, r.pause);
    if (r.notice) {
      ASSERT_EQ(platform::RecordedMessageBoxCount(), 1);
      EXPECT_EQ(std::string(platform::RecordedMessageBox(0).text), std::string(r.notice) + "\r\n");
    } else {
      EXPECT_EQ(platform::RecordedMessageBoxCount(), 0);
    }
    if (std::string(r.what) == "month 13") {
      EXPECT_STREQ(f.m_szRrnFront, "");
      EXPECT_STREQ(f.m_szRrnBack, "");
    }
  }
}

}  // namespace
