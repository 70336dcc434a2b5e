// The member form in the whole client in this process, against the local server: typed into and
// clicked through automation commands as a whole-program test would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/LocalGameServer.h"
#include "core/Globals.h"
#include "core/InputBox.h"
#include "core/WinMain.h"
#include "frontend/CProfile.h"
#include "net/CMySocket2.h"
#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/Files.h"
#include "platform/GdiText.h"
#include "platform/Settings.h"
#include "platform/Shell.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Step {
  std::function<bool()> ready;
  std::function<void()> act;
};
std::function<bool()> Always() {
  return [] { return true; };
}
Step Command(const std::string& line) {
  return {Always(), [line] { platform::RunAutomationCommand(line); }};
}
Step Do(std::function<void()> act) { return {Always(), std::move(act)}; }
// A press of the send button; the clock moves on first, so that a second press on the same spot
// is not taken as a double click.
Step PressSend() {
  return Do([] {
    platform::AdvanceManualClock(1000);
    platform::RunAutomationCommand("click 60 495");
  });
}

constexpr DWORD kClockStart = 0x7FFF0000u;

// Every required field filled, into the fields and their boxes, as if typed.
void FillForm(CProfile& f, const char* rrnBack) {
  platform::CopyText(f.m_szName, "홍길동");
  platform::CopyText(f.m_szId, "newbie");
  platform::CopyText(f.m_szPassword, "pw12");
  platform::CopyText(f.m_szPasswordCheck, "pw12");
  platform::CopyText(f.m_szRrnFront, "900101");
  platform::CopyText(f.m_szRrnBack, rrnBack);
  platform::CopyText(f.m_szZipCode, "135790");
  platform::CopyText(f.m_szAddress, "서울시 강남구");
  platform::CopyText(f.m_szTel1[0], "02");
  platform::CopyText(f.m_szTel3[2], "5678");
  platform::CopyText(f.m_szEmail, "a@b.kr");
  platform::CopyText(f.m_szHeight, "175");
  platform::CopyText(f.m_szWeight, "70");
  platform::CopyText(f.m_szBloodType, "AB");
  platform::CopyText(f.m_szHobby, "독서");
  platform::CopyText(f.m_szSpecialty, "요리");
  platform::CopyText(f.m_szWorkplace, "회사");
  f.m_iJob = 4;
  f.m_iDrink = 2;
  f.m_iSmoke = 1;
  f.m_iReligion = 3;
  platform::CopyText(f.m_szLikeStyle, "밝은 사람");
  platform::CopyText(f.m_szDislikeStyle, "거짓말");
  platform::CopyText(f.m_szAttitude, "진지하게");
  f.PutTextsIntoBoxes(CProfile::kBoxesBasicAndDetail);
  f.PutTextsIntoBoxes(CProfile::kBoxesPreference);
}

class ProfileScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "register" + std::to_string(::getpid());
    ASSERT_EQ(std::system(("rm -rf '" + dir_ + "' && cp -r '" TELLURIVAN_DATA_DIR "' '" + dir_ + "'").c_str()), 0);
    platform::SetDataDirectory(dir_);
    setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (dir_ + "/state").c_str(), 1);
    ASSERT_TRUE(server_.Start(0));
    setenv("TELLURIVAN_SERVER_PORT", std::to_string(server_.Port()).c_str(), 1);
    platform::ReloadSettings();
    platform::RecordMessageBoxes(true);
    platform::ClearRecordedMessageBoxes();
    platform::StartTextRecording();
    platform::UseManualClock(kClockStart);
    s_extra = nullptr;
    s_notices.clear();
  }
  void TearDown() override {
    s_extra = nullptr;
    platform::UseRealClock();
    platform::StopTextRecording();
    platform::RecordMessageBoxes(false);
    platform::ClearRecordedMessageBoxes();
    server_.Stop();
    unsetenv("TELLURIVAN_SERVER_PORT");
    platform::ReloadSettings();
    platform::SetDataDirectory("");
    [[maybe_unused]] int r = std::system(("rm -rf '" + dir_ + "'").c_str());
  }

  // Runs the client through `steps`; true when every step ran. `s_extra`, when set, runs on
  // every pump once the screens exist (the profile card's frame, for the overlay).
  static bool Run(std::vector<Step> steps, int limit = 3000) {
    static std::vector<Step>* s;
    static std::size_t next;
    static int pumps, idle;
    static bool closing;
    s = &steps;
    next = 0;
    pumps = idle = 0;
    closing = false;
    const int hook = platform::AddPumpHook(
        [limit] {
          for (platform::TextRecord& r : platform::TakeTextRecords()) s_records.push_back(std::move(r));
          // Taken as they come: the platform forgets its boxes when the client ends.
          for (int i = 0; i < platform::RecordedMessageBoxCount(); ++i) {
            std::string t = platform::RecordedMessageBox(i).text;
            if (t.size() >= 2 && t.compare(t.size() - 2, 2, "\r\n") == 0) t.resize(t.size() - 2);
            s_notices.push_back(t);
          }
          platform::ClearRecordedMessageBoxes();
          if (!g_pMainGameMode || closing) return;
          if (s_extra) s_extra();
          ++pumps;
          if (next < s->size() && ++idle > 8 && (*s)[next].ready()) {
            (*s)[next].act();
            ++next;
            idle = 0;
          }
          if (next == s->size() || pumps > limit) {
            closing = true;
            platform::InjectClose();
          }
        },
        false);
    EXPECT_EQ(WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, "", 1), 0);
    platform::RemovePumpHook(hook);
    return next == steps.size();
  }
  static Step OpenForm() {
    return {[] { return CS && CS->m_bConnected == 1; }, [] { SCREENMODE = ID_SCREENMODE_PROFILE; }};
  }
  static std::vector<std::string> Notices() { return s_notices; }
  std::string Log() const {
    std::ifstream in(dir_ + "/state/tellurivan/TV.log", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  static inline std::vector<platform::TextRecord> s_records;
  static inline std::vector<std::string> s_notices;
  static inline void (*s_extra)() = nullptr;
  std::string dir_;
  tools::LocalGameServer server_;
};

void Put(Bytes& b, std::size_t at, const char* text) { std::memcpy(&b[at], text, std::strlen(text)); }

// The packet carries every field at its place, the job's row text, the empty text for the
// unchosen build, and the sex from the registration number; the member then reaches face
// selection as a woman.
TEST_F(ProfileScreen, ARegistrationSendsTheWholeFormAndLeadsToFaceSelection) {
  s_records.clear();
  static std::int32_t sexAfter;
  static std::string myId;
  std::vector<Step> steps{OpenForm(), Do([] { FillForm(*g_pProfile, "2234561"); }), PressSend(),
                          {[] { return SCREENMODE == ID_SCREENMODE_SELECTCHAR; }, [] {
                             sexAfter = g_iMySex;
                             myId = CS->m_szMyID;
                           }}};
  ASSERT_TRUE(Run(steps));
  EXPECT_EQ(sexAfter, 2);
  EXPECT_EQ(myId, "newbie");
  EXPECT_TRUE(Notices().empty());

  ASSERT_EQ(server_.CountReceived(PKT_PROFILE_REGISTER::ID), 1);
  tools::LocalGameServer::Packet p;
  ASSERT_TRUE(server_.TakeReceived(PKT_PROFILE_REGISTER::ID, &p));
  Bytes e(880, 0);
  e[0] = 130;
  e[4] = 33;
  Put(e, 8, "홍길동");
  Put(e, 17, "newbie");
  Put(e, 30, "pw12");
  e[40] = 2;
  Put(e, 44, "900101");
  Put(e, 51, "2234561");
  Put(e, 59, "135790");
  Put(e, 66, "서울시 강남구");
  Put(e, 123, "02");
  Put(e, 175 + 9, "5678");
  Put(e, 193, "a@b.kr");
  Put(e, 254, "175");
  Put(e, 261, "70");
  Put(e, 268, "AB");
  Put(e, 273, "독서");
  Put(e, 294, "요리");
  Put(e, 315, "회사");
  Put(e, 352, "교사 / 강사 / 교수");
  Put(e, 389, "맥주 500cc 미만");
  Put(e, 426, "전혀 안함");
  // Education (463) and build (500) unchosen: empty.
  Put(e, 515, "불교");
  Put(e, 555, "밝은 사람");
  Put(e, 592, "거짓말");
  Put(e, 629, "진지하게");
  ASSERT_EQ(p.bytes.size(), e.size());
  for (std::size_t i = 0; i < e.size(); ++i) EXPECT_EQ(p.bytes[i], e[i]) << "at " << i;

  // Neither password nor registration number reached the log.
  const std::string log = Log();
  EXPECT_NE(log.find("CProfile : Initialize Resource - end"), std::string::npos);
  EXPECT_EQ(log.find("pw12"), std::string::npos);
  EXPECT_EQ(log.find("2234561"), std::string::npos);
  EXPECT_EQ(log.find("900101"), std::string::npos);
}

// A silent server: after more than 10 s the time-out notice and the form again; a second press
// sends nothing more and a late reply is taken as the answer.
TEST_F(ProfileScreen, ASilentServerTimesOutAndASecondPressWaitsForTheSameReply) {
  server_.SetDefaultReplies(false);
  static std::int32_t stateBefore, stateAfter;
  static std::size_t noticesBefore;
  std::vector<Step> steps{OpenForm(), Do([] { FillForm(*g_pProfile, "1234568"); }), PressSend(),
                          {[this] { return server_.CountReceived(PKT_PROFILE_REGISTER::ID) == 1; }, [] {
                             platform::AdvanceManualClock(9990);
                           }},
                          Do([] {
                            stateBefore = g_pProfile->m_iState;
                            noticesBefore = Notices().size();
                            platform::AdvanceManualClock(20);
                          }),
                          {[] { return g_pProfile->m_iState == 1; }, [] { stateAfter = g_pProfile->m_iState; }},
                          PressSend(),
                          Do([] {}),
                          Do([this] {
                            PKT_PROFILE_REGISTER_OK ok{};
                            ok.dwID = PKT_PROFILE_REGISTER_OK::ID;
                            ok.dwSex = 1;
                            const auto* b = reinterpret_cast<const std::uint8_t*>(&ok);
                            server_.Send("*", Bytes(b, b + sizeof ok));
                          }),
                          {[] { return SCREENMODE == ID_SCREENMODE_SELECTCHAR; }, [] {}}};
  ASSERT_TRUE(Run(steps));
  EXPECT_EQ(stateBefore, 2);
  EXPECT_EQ(noticesBefore, 0u);
  EXPECT_EQ(stateAfter, 1);
  const auto notices = Notices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "서버가 이상합니다. 잠시후 다시 실행해 주시기 바랍니다.");
  EXPECT_EQ(server_.CountReceived(PKT_PROFILE_REGISTER::ID), 1);
}

// A refusal shows its notice and lets the member send again; a password typed again
// differently is refused before anything is sent.
TEST_F(ProfileScreen, RefusalsAndAMismatchedPasswordLeaveTheFormForCorrection) {
  server_.SetRegisterRefusal(PROFILE_BAD_NAME);
  static std::int32_t stateRefused, stateMismatch, pageMismatch;
  static int sentAfterMismatch;
  std::vector<Step> steps{
      OpenForm(), Do([] { FillForm(*g_pProfile, "1234568"); }), PressSend(),
      {[this] { return server_.CountReceived(PKT_PROFILE_REGISTER::ID) == 1 && g_pProfile->m_iState == 1; },
       [] { stateRefused = g_pProfile->m_iState; }},
      Do([this] {
        server_.SetRegisterRefusal(0);
        g_pProfile->m_iPage = 3;
        platform::CopyText(g_pProfile->m_szPasswordCheck, "pw13");
        g_pProfile->PutTextsIntoBoxes(CProfile::kBoxesBasicAndDetail);
      }),
      PressSend(),
      {[] { return s_notices.size() == 2; }, [this] {
         stateMismatch = g_pProfile->m_iState;
         pageMismatch = g_pProfile->m_iPage;
         sentAfterMismatch = server_.CountReceived(PKT_PROFILE_REGISTER::ID);
         platform::CopyText(g_pProfile->m_szPasswordCheck, "pw12");
         g_pProfile->PutTextsIntoBoxes(CProfile::kBoxesBasicAndDetail);
       }},
      PressSend(),
      {[] { return SCREENMODE == ID_SCREENMODE_SELECTCHAR; }, [] {}}};
  ASSERT_TRUE(Run(steps));
  EXPECT_EQ(stateRefused, 1);
  EXPECT_EQ(stateMismatch, 1);
  EXPECT_EQ(pageMismatch, 1);
  EXPECT_EQ(sentAfterMismatch, 1);
  EXPECT_EQ(server_.CountReceived(PKT_PROFILE_REGISTER::ID), 2);
  const auto notices = Notices();
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0], "이름에 문제가 있습니다. 이름을 정확히 입력해 주세요");
  EXPECT_EQ(notices[1], "비밀번호가 서로 다릅니다. 다시 입력해 주세요");
}

// Registration opens with the name focused; Tab walks the 17 fields of page 1 and from the
// e-mail back to the name, the 6 of page 2 and the 3 of page 3, each wrapping to the first.
TEST_F(ProfileScreen, TabWalksEveryPageAndWrapsToTheFirstField) {
  static std::vector<std::int32_t> walk;
  walk.clear();
  std::vector<Step> steps{OpenForm(), Do([] { walk.push_back(g_pProfile->m_iBasicFocus); })};
  for (int i = 0; i < 17; ++i) {
    steps.push_back(Command("key Tab"));
    steps.push_back(Do([] { walk.push_back(g_pProfile->m_iBasicFocus); }));
  }
  steps.push_back(Command("click 450 118"));  // the top row's second tab
  for (int i = 0; i < 6; ++i) {
    steps.push_back(Command("key Tab"));
    steps.push_back(Do([] { walk.push_back(g_pProfile->m_iDetailFocus); }));
  }
  steps.push_back(Command("click 60 400"));  // the left column's third tab
  for (int i = 0; i < 3; ++i) {
    steps.push_back(Command("key Tab"));
    steps.push_back(Do([] { walk.push_back(g_pProfile->m_iPreferenceFocus); }));
  }
  ASSERT_TRUE(Run(steps));
  const std::vector<std::int32_t> expected{1, 2,  3,  4,  5,  6, 7, 8, 9, 10, 11, 12, 13, 14,
                                           15, 16, 17, 1, 2, 3, 4, 5, 6, 1, 2, 3, 1};
  EXPECT_EQ(walk, expected);
}

// The modification overlay starts from empty boxes (not from an earlier registration's text),
// asks for the stored profile, focuses nothing until clicked, never focuses the ID, and walks
// its 16 fields.
TEST_F(ProfileScreen, TheModificationOverlayStartsEmptyAndWalksSixteenFields) {
  server_.AddUser("member", 1, "pw99");
  static std::string nameBoxAtStart, rrnBoxAtStart;
  static std::int32_t focusAtStart, focusAfterIdClick, modifyAnswered;
  static std::vector<std::int32_t> walk;
  static std::string nameAfterReply, passwordCheckAfterReply;
  walk.clear();
  modifyAnswered = 0;
  std::vector<Step> steps{
      // An earlier, unfinished registration left text in the boxes.
      OpenForm(), Do([] { FillForm(*g_pProfile, "1234568"); }),
      Do([] {
        SCREENMODE = ID_SCREENMODE_PROFILEPRINT;
        s_extra = [] {
          if (g_pProfile->ModifyMain()) ++modifyAnswered;
        };
      }),
      Do([] {
        nameBoxAtStart = g_pProfile->m_pBasicBoxes[0]->m_szText;
        rrnBoxAtStart = g_pProfile->m_pBasicBoxes[5]->m_szText;
        focusAtStart = g_pProfile->m_iBasicFocus;
      }),
      Command("click 500 224"),  // the ID's area
      Do([] { focusAfterIdClick = g_pProfile->m_iBasicFocus; }),
      Command("click 480 192"),  // the name's area
      Do([] { walk.push_back(g_pProfile->m_iBasicFocus); })};
  for (int i = 0; i < 16; ++i) {
    steps.push_back(Command("key Tab"));
    steps.push_back(Do([] { walk.push_back(g_pProfile->m_iBasicFocus); }));
  }
  ASSERT_TRUE(Run(steps));
  s_extra = nullptr;
  EXPECT_EQ(nameBoxAtStart, "");
  EXPECT_EQ(rrnBoxAtStart, "");
  EXPECT_EQ(focusAtStart, 0);
  EXPECT_EQ(focusAfterIdClick, 0);
  const std::vector<std::int32_t> expected{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1};
  EXPECT_EQ(walk, expected);
  EXPECT_EQ(server_.CountReceived(PKT_PROFILE_REQUEST::ID), 1);
  EXPECT_EQ(modifyAnswered, 0);
}

// Page 2's lists: an opener opens its list, only a click on a row chooses and closes it (a
// click elsewhere neither), and a list stays open across a visit to another page.
TEST_F(ProfileScreen, PopupListsChooseTheClickedRow) {
  struct Row {
    const char* opener;
    const char* row;
    std::int32_t CProfile::*choice;
    std::int32_t expected;
  };
  static const Row rows[] = {
      {"click 400 290", "click 380 306", &CProfile::m_iJob, 1},
      {"click 400 290", "click 380 467", &CProfile::m_iJob, 10},
      {"click 400 320", "click 380 393", &CProfile::m_iDrink, 4},
      {"click 600 320", "click 650 357", &CProfile::m_iSmoke, 2},
      {"click 450 385", "click 450 520", &CProfile::m_iEducation, 7},
  };
  static std::vector<std::int32_t> chosen, openWhileAway, openAfterMiss, openAfter;
  chosen.clear();
  openWhileAway.clear();
  openAfterMiss.clear();
  openAfter.clear();
  std::vector<Step> steps{OpenForm(), Command("click 450 118")};
  for (const Row& r : rows) {
    steps.push_back(Command(r.opener));
    steps.push_back(Command("click 250 150"));  // outside every row: the list stays open
    steps.push_back(Do([] { openAfterMiss.push_back(g_pProfile->m_iPopup); }));
    steps.push_back(Command("click 250 118"));  // tab 1 and back to tab 2
    steps.push_back(Do([] { openWhileAway.push_back(g_pProfile->m_iPopup); }));
    steps.push_back(Command("click 450 118"));
    steps.push_back(Command(r.row));
    steps.push_back(Do([&r] {
      chosen.push_back(g_pProfile->*r.choice);
      openAfter.push_back(g_pProfile->m_iPopup);
    }));
  }
  // Radio squares: build row 3, then row 1 (changed, never cleared).
  steps.push_back(Command("click 595 350"));
  steps.push_back(Command("click 375 350"));
  steps.push_back(Do([] { chosen.push_back(g_pProfile->m_iBuild); }));
  ASSERT_TRUE(Run(steps));
  ASSERT_EQ(chosen.size(), std::size(rows) + 1);
  const std::vector<std::int32_t> opens{1, 1, 2, 3, 4};
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].row);
    EXPECT_EQ(chosen[i], rows[i].expected);
    EXPECT_EQ(openAfterMiss[i], opens[i]);
    EXPECT_EQ(openWhileAway[i], opens[i]);
    EXPECT_EQ(openAfter[i], 0);
  }
  EXPECT_EQ(chosen.back(), 1);
}

// Only the two password fields are drawn as stars; the registration number and the postal
// code are drawn in clear, in the form's font.
TEST_F(ProfileScreen, OnlyThePasswordFieldsAreDrawnAsStars) {
  s_records.clear();
  std::vector<Step> steps{OpenForm(), Do([] { FillForm(*g_pProfile, "1234568"); }), Do([] { s_records.clear(); }),
                          Do([] {})};
  ASSERT_TRUE(Run(steps));
  bool password = false, passwordCheck = false, rrnBack = false, zip = false;
  for (const platform::TextRecord& r : s_records) {
    EXPECT_EQ(r.text.find("pw12"), std::string::npos);
    if (r.face != "굴림 & 굴림체 & 돋움 & 돋움체" || r.height != 12) continue;
    if (r.x == 457 && r.y == 251 && r.text == "****") password = true;
    if (r.x == 457 && r.y == 283 && r.text == "****") passwordCheck = true;
    if (r.x == 550 && r.y == 315 && r.text == "1234568") rrnBack = true;
    if (r.x == 447 && r.y == 347 && r.text == "135790") zip = true;
  }
  EXPECT_TRUE(password);
  EXPECT_TRUE(passwordCheck);
  EXPECT_TRUE(rrnBack);
  EXPECT_TRUE(zip);
}

// The ID-check button: an empty ID sends nothing and shows no panel; otherwise the request goes
// out, the panel shows for a second and the reply's notice follows. A refused version opens the
// maker's page and ends the program.
TEST_F(ProfileScreen, TheIdCheckAsksTheServerAndShowsItsAnswer) {
  struct Row {
    const char* id;
    LONG reply;  // 0: the server's own answer
    int requests;
    const char* notice;  // nullptr: none
    bool quits;
  };
  static const Row rows[] = {
      {"", 0, 0, nullptr, false},
      {"free", 0, 1, "사용해도 되는 ID입니다.", false},
      {"free", PROFILE_ID_EXISTS, 1, "같은 ID가 등록되어 있습니다. 다른 ID로 등록해 주시기 바랍니다", false},
      {"free", PROFILE_OLD_VERSION, 1, "텔루리반 미팅 버전이 틀립니다. 상위 버전으로 업그레이드 하세요", true},
  };
  setenv("TELLURIVAN_SITE", "http://site.test", 1);
  platform::ReloadSettings();
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.id) + " " + std::to_string(row.reply));
    server_.ClearReceived();
    server_.SetDefaultReplies(row.reply == 0);
    s_notices.clear();
    s_records.clear();
    platform::RecordShellOpens(false);
    platform::RecordShellOpens(true);
    static DWORD pressedAt, pause;
    pause = 0;
    std::vector<Step> steps{OpenForm(), Do([&row] {
                              platform::CopyText(g_pProfile->m_szId, row.id);
                              g_pProfile->m_pBasicBoxes[1]->SetText(row.id);
                              g_pProfile->m_iBasicFocus = 2;
                            }),
                            Do([] {
                              pressedAt = timeGetTime();
                              platform::RunAutomationCommand("click 620 225");
                            }),
                            Do([] { pause = timeGetTime() - pressedAt; })};
    if (row.reply != 0) {
      steps.push_back({[this] { return server_.CountReceived(PKT_ID_REQUEST::ID) == 1; }, [this, &row] {
                         PKT_ID_ERROR e{};
                         e.dwID = PKT_ID_ERROR::ID;
                         e.iCode = row.reply;
                         const auto* b = reinterpret_cast<const std::uint8_t*>(&e);
                         server_.Send("*", Bytes(b, b + sizeof e));
                       }});
    }
    steps.push_back({[&row] { return row.notice == nullptr || !s_notices.empty(); }, [] {}});
    const bool finished = Run(steps);
    EXPECT_EQ(server_.CountReceived(PKT_ID_REQUEST::ID), row.requests);
    bool panel = false;
    for (const platform::TextRecord& r : s_records) panel = panel || r.text.find("서버에 연결중입니다..") != std::string::npos;
    EXPECT_EQ(panel, row.requests == 1);
    EXPECT_GE(pause, row.requests == 1 ? 1000u : 0u);
    if (row.notice) {
      ASSERT_FALSE(s_notices.empty());
      EXPECT_EQ(s_notices[0], row.notice);
    } else {
      EXPECT_TRUE(s_notices.empty());
    }
    const auto opens = platform::RecordedShellOpens();
    if (row.quits) {
      EXPECT_FALSE(finished);
      ASSERT_EQ(opens.size(), 1u);
      EXPECT_NE(opens[0].find("http://site.test/game/frame1.htm"), std::string::npos) << opens[0];
    } else {
      EXPECT_TRUE(finished);
      EXPECT_TRUE(opens.empty());
    }
  }
  platform::RecordShellOpens(false);
  unsetenv("TELLURIVAN_SITE");
}

// A registered member modifies the profile: the overlay fills from the stored profile (choices
// from their texts), a change is sent with the member's sex and the overlay answers true once
// the server accepts it.
TEST_F(ProfileScreen, TheModificationOverlayFillsFromTheStoredProfileAndSendsTheChange) {
  static int answered;
  static std::string nameAfterReply, idAfterReply, hobbyBox;
  static std::int32_t jobAfterReply, buildAfterReply;
  answered = 0;
  std::vector<Step> steps{
      OpenForm(), Do([] { FillForm(*g_pProfile, "1234568"); }), PressSend(),
      {[] { return SCREENMODE == ID_SCREENMODE_SELECTCHAR; }, [] {
         g_pProfile->m_iBuild = 0;
         SCREENMODE = ID_SCREENMODE_PROFILEPRINT;
         // The card runs the overlay until it answers true, then shows the card again.
         s_extra = [] {
           if (!answered && g_pProfile->ModifyMain()) ++answered;
         };
       }},
      {[] { return g_pProfile->m_szName[0] != '\0'; }, [] {
         nameAfterReply = g_pProfile->m_szName;
         idAfterReply = g_pProfile->m_szId;
         jobAfterReply = g_pProfile->m_iJob;
         buildAfterReply = g_pProfile->m_iBuild;
         hobbyBox = g_pProfile->m_pDetailBoxes[3]->m_szText;
         g_pProfile->m_iPage = 2;
       }},
      Command("click 380 259"),  // the hobby
      Command("key BackSpace"), Command("key BackSpace"), Command(reinterpret_cast<const char*>(u8"text 등산")),
      Command("click 60 548"),  // button B sends in the modification form
      {[] { return answered > 0; }, [] {}}};
  ASSERT_TRUE(Run(steps));
  s_extra = nullptr;
  EXPECT_EQ(nameAfterReply, "홍길동");
  EXPECT_EQ(idAfterReply, "newbie");
  EXPECT_EQ(jobAfterReply, 4);
  EXPECT_EQ(buildAfterReply, 0);
  EXPECT_EQ(hobbyBox, "독서");
  EXPECT_EQ(answered, 1);
  tools::LocalGameServer::Packet p;
  ASSERT_TRUE(server_.TakeReceived(PKT_PROFILE_MODIFY::ID, &p));
  ASSERT_EQ(p.bytes.size(), sizeof(PKT_PROFILE_MODIFY));
  const std::size_t data = sizeof(PKT_PROFILE_MODIFY) - sizeof(PROFILE_DATA);
  auto at = [&](std::size_t offset) { return std::string(reinterpret_cast<const char*>(&p.bytes[data + offset])); };
  EXPECT_EQ(at(offsetof(PROFILE_DATA, szHobby)), "등산");
  EXPECT_EQ(at(offsetof(PROFILE_DATA, szName)), "홍길동");
  EXPECT_EQ(at(offsetof(PROFILE_DATA, szJob)), "교사 / 강사 / 교수");
  EXPECT_EQ(p.bytes[data + offsetof(PROFILE_DATA, dwSex)], 1);
  EXPECT_EQ(server_.CountReceived(PKT_PROFILE_REQUEST::ID), 1);
}

}  // namespace
