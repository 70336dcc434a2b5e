// The login screen in the whole client in this process, against the local server, typed into
// through automation commands as a whole-program test would.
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
#include "frontend/IDInput.h"
#include "net/CMySocket2.h"
#include "net/CPlayer_info.h"
#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/Files.h"
#include "platform/Gdi.h"
#include "platform/Mixer.h"
#include "platform/GdiText.h"
#include "platform/Settings.h"
#include "platform/Shell.h"
#include "platform/Window.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// One step of a run: once `ready` holds (and a few pumps after the last step, so that the
// client has taken the last keys), `act` runs.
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

constexpr DWORD kClockStart = 0x7FFF0000u;  // near the sign change, as a long-running machine

class LoginScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ScreenText();
    Records();
    dir_ = ::testing::TempDir() + "login" + std::to_string(::getpid());
    ASSERT_EQ(std::system(("rm -rf '" + dir_ + "' && cp -r '" TELLURIVAN_DATA_DIR "' '" + dir_ + "'").c_str()), 0);
    platform::SetDataDirectory(dir_);
    setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (dir_ + "/state").c_str(), 1);
    ASSERT_TRUE(server_.Start(0));
    setenv("TELLURIVAN_SERVER_PORT", std::to_string(server_.Port()).c_str(), 1);
    setenv("TELLURIVAN_SITE", "http://site.test", 1);
    platform::ReloadSettings();
    platform::RecordMessageBoxes(true);
    platform::RecordShellOpens(true);
    platform::StartTextRecording();
    platform::UseManualClock(kClockStart);
  }
  void TearDown() override {
    platform::UseRealClock();
    platform::StopTextRecording();
    platform::RecordShellOpens(false);
    platform::RecordMessageBoxes(false);
    platform::ClearRecordedMessageBoxes();
    server_.Stop();
    unsetenv("TELLURIVAN_SERVER_PORT");
    unsetenv("TELLURIVAN_SITE");
    platform::ReloadSettings();
    platform::SetDataDirectory("");
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }

  // Runs the client through `steps`; closes it when they are done or after `limit` pumps.
  // Returns true when every step ran.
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
          // Sorted while the screen surface is alive: what went onto the visible surface.
          if (platform::ScreenSurface()) s_screen = platform::ScreenSurface();
          Drain();
          if (!g_pMainGameMode || closing) return;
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

  // From start-up to a login request sent with ID `idTyping` (automation lines) and "pw12".
  std::vector<Step> TypeAndSend(const std::vector<std::string>& idTyping) {
    std::vector<Step> steps;
    steps.push_back({[] { return CS && CS->m_bConnected == 1; }, [] { SCREENMODE = ID_SCREENMODE_ID_INPUT; }});
    for (const std::string& line : idTyping) steps.push_back(Command(line));
    steps.push_back(Command("key Tab"));
    steps.push_back(Command("text pw12"));
    steps.push_back(Command("key Return"));
    return steps;
  }
  Step WaitForLogin() {
    return {[this] { return server_.CountReceived(PKT_ID_PASSWORD::ID) >= 1; }, [] {}};
  }

  // Texts drawn during the last runs (taken by Records and ScreenText).
  static inline std::vector<platform::TextRecord> s_records;
  static inline std::string s_screenText;
  // The screen surface last seen alive: the last frame's texts are taken after the run ended.
  static inline const platform::Surface* s_screen = nullptr;
  static void Drain() {
    for (platform::TextRecord& r : platform::TakeTextRecords()) {
      if (s_screen && r.surface == s_screen) s_screenText += r.text;
      s_records.push_back(std::move(r));
    }
  }
  static std::vector<platform::TextRecord> Records() {
    Drain();
    return std::move(s_records);
  }
  static std::string ScreenText() {
    Drain();
    return std::move(s_screenText);
  }

  std::string dir_;
  tools::LocalGameServer server_;
};

TEST_F(LoginScreen, AnAcceptedLoginLeadsToFaceSelectionWithTheMembersSex) {
  server_.AddUser("abc", 2);
  static std::int16_t modeAfter;
  static std::int32_t sexAfter, moneyAfter;
  static std::string cardId, myId;
  std::vector<Step> steps = TypeAndSend({"text abc"});
  steps.push_back({[] { return SCREENMODE == ID_SCREENMODE_SELECTCHAR && PI->MyProfile.ID[0] != 0; }, [] {
                     modeAfter = SCREENMODE;
                     sexAfter = g_iMySex;
                     cardId = PI->MyProfile.ID;
                     moneyAfter = PI->MyMoney;
                     myId = CS->m_szMyID;
                   }});
  ASSERT_TRUE(Run(steps));
  EXPECT_EQ(modeAfter, ID_SCREENMODE_SELECTCHAR);
  EXPECT_EQ(sexAfter, 2);
  EXPECT_EQ(myId, "abc");
  // The server's card followed the acceptance.
  EXPECT_EQ(cardId, "abc");
  EXPECT_EQ(moneyAfter, 10000);

  // Exactly one login packet, with the typed texts and the client version.
  ASSERT_EQ(server_.CountReceived(PKT_ID_PASSWORD::ID), 1);
  tools::LocalGameServer::Packet p;
  ASSERT_TRUE(server_.TakeReceived(PKT_ID_PASSWORD::ID, &p));
  Bytes expected(44, 0);
  expected[0] = 200;
  std::memcpy(&expected[4], "abc", 3);
  std::memcpy(&expected[17], "pw12", 4);
  expected[28] = 33;
  EXPECT_EQ(p.bytes, expected);

  // The password was drawn as stars only, at its field, in the screen's face.
  const std::string screen = ScreenText();
  const auto records = Records();
  bool stars = false;
  for (const platform::TextRecord& r : records) {
    EXPECT_EQ(r.text.find("pw12"), std::string::npos);
    // With or without the caret after them.
    if (r.text.rfind("****", 0) == 0 && r.text.size() <= 5 && r.x == 392 && r.y == 330 && r.face == "굴림 & 굴림체 & 돋움 & 돋움체" && r.height == 14)
      stars = true;
  }
  EXPECT_TRUE(stars);
  EXPECT_NE(screen.find("서버에 연결중입니다.."), std::string::npos);
  EXPECT_TRUE(platform::RecordedShellOpens().empty());
  std::ifstream in(dir_ + "/state/tellurivan/TV.log", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("IDInput : InitializeResource - end"), std::string::npos);
  EXPECT_EQ(log.find("pw12"), std::string::npos);
}

TEST_F(LoginScreen, WhilePendingAnotherEnterSendsNothingAndTheReplyIsAwaited) {
  server_.SetDefaultReplies(false);
  static std::int32_t statePending;
  static std::int16_t modeAfter;
  std::vector<Step> steps = TypeAndSend({"text abc"});
  steps.push_back(WaitForLogin());
  steps.push_back(Command("key Return"));
  steps.push_back(Command("click 400 380"));  // on the OK button: not handled while pending
  // No reply for a while: still pending, nothing more sent.
  for (int i = 0; i < 5; ++i) steps.push_back({Always(), [] {}});
  steps.push_back({Always(), [this] {
                     statePending = g_pIDInput->m_iState;
                     PKT_ID_PASSWORD_OK ok{};
                     ok.dwID = PKT_ID_PASSWORD_OK::ID;
                     ok.dwSex = 1;
                     const auto* b = reinterpret_cast<const std::uint8_t*>(&ok);
                     server_.Send("*", Bytes(b, b + sizeof ok));
                   }});
  steps.push_back({[] { return SCREENMODE == ID_SCREENMODE_SELECTCHAR; }, [] { modeAfter = SCREENMODE; }});
  ASSERT_TRUE(Run(steps));
  EXPECT_EQ(statePending, 2);
  EXPECT_EQ(modeAfter, ID_SCREENMODE_SELECTCHAR);
  EXPECT_EQ(server_.CountReceived(PKT_ID_PASSWORD::ID), 1);
}

// Each refusal shows its message on the visible surface for two seconds, then the screen takes
// input again with the box of the fault emptied and focused. A refused version opens the
// maker's page and ends the program; an unknown code leaves the screen waiting.
TEST_F(LoginScreen, RefusalsShowTheirMessageThenReturnToInput) {
  struct Row {
    LONG code;
    const char* message;  // a part that the panel's word wrap keeps on one line; nullptr: none
    bool pendingAfter;
    std::int32_t focus;
    const char* id;
    const char* password;
    bool quits;
  };
  static const Row rows[] = {
      {LOGIN_WRONG_ID, "아이디가 틀립니다.", false, 1, "", "pw12", false},
      {LOGIN_WRONG_PASSWORD, "비밀번호가 틀립니다.", false, 2, "abc", "", false},
      {LOGIN_ID_IN_USE, "사용중입니다.", false, 1, "abc", "pw12", false},
      {LOGIN_OLD_VERSION, "텔루리반 미팅 버전이", false, 1, "abc", "pw12", true},
      {9, nullptr, true, 2, "abc", "pw12", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    server_.SetDefaultReplies(false);
    server_.ClearReceived();
    ScreenText();
    Records();
    platform::RecordShellOpens(false);
    platform::RecordShellOpens(true);
    static DWORD sentAt, pause;
    static std::int32_t state, result, focus;
    static std::string id, password, idBox, passwordBox;
    sentAt = pause = 0;
    state = result = focus = -1;
    std::vector<Step> steps = TypeAndSend({"text abc"});
    steps.push_back(WaitForLogin());
    steps.push_back({Always(), [this, &row] {
                       PKT_ID_PASSWORD_ERROR e{};
                       e.dwID = PKT_ID_PASSWORD_ERROR::ID;
                       e.iCode = row.code;
                       const auto* b = reinterpret_cast<const std::uint8_t*>(&e);
                       server_.Send("*", Bytes(b, b + sizeof e));
                       sentAt = timeGetTime();
                     }});
    // The reply has been read (the socket saw it) and acted on, or ignored.
    steps.push_back({[&row] { return row.pendingAfter || g_pIDInput->m_iState == 1; }, [] {
                       pause = timeGetTime() - sentAt;
                     }});
    for (int i = 0; i < 3; ++i) steps.push_back({Always(), [] {}});
    steps.push_back({Always(), [] {
                       state = g_pIDInput->m_iState;
                       result = CS->m_iLoginResult;
                       focus = g_pIDInput->m_iFocus;
                       id = g_pIDInput->m_szId;
                       password = g_pIDInput->m_szPassword;
                       idBox = g_pIDInput->m_pIdBox->m_szText;
                       passwordBox = g_pIDInput->m_pPasswordBox->m_szText;
                     }});
    const bool finished = Run(steps);
    const std::string screen = ScreenText();
    const auto opens = platform::RecordedShellOpens();
    if (row.quits) {
      // The program ended by itself right after the page was opened.
      EXPECT_FALSE(finished);
      EXPECT_GE(timeGetTime() - sentAt, 2000u);
      ASSERT_EQ(opens.size(), 1u);
      EXPECT_NE(opens[0].find("http://site.test/game/frame1.htm"), std::string::npos) << opens[0];
      EXPECT_NE(screen.find(row.message), std::string::npos);
      continue;
    }
    ASSERT_TRUE(finished);
    EXPECT_TRUE(opens.empty());
    if (row.pendingAfter) {
      EXPECT_EQ(state, 2);
      EXPECT_EQ(screen.find("다시 입력해 주세요"), std::string::npos);
      EXPECT_LT(pause, 2000u);
    } else {
      EXPECT_GE(pause, 2000u);
      EXPECT_LT(pause, 2100u);
      EXPECT_EQ(state, 1);
      EXPECT_EQ(result, 0);
      EXPECT_NE(screen.find(row.message), std::string::npos) << screen;
      EXPECT_EQ(focus, row.focus);
    }
    EXPECT_EQ(id, row.id);
    EXPECT_EQ(password, row.password);
    EXPECT_EQ(idBox, row.id);
    EXPECT_EQ(passwordBox, row.password);
  }
}

// Clicks on the fields move the focus (a click elsewhere leaves it); the pointer entering the
// OK button plays the move sound once per entry.
// An ID typed and followed by a click on the password field before the next frame: the ID still
// goes out with the login.
TEST_F(LoginScreen, AnIdTypedJustBeforeAClickOnThePasswordFieldIsKept) {
  std::vector<Step> steps = {
      {[] { return CS && CS->m_bConnected == 1; }, [] { SCREENMODE = ID_SCREENMODE_ID_INPUT; }},
      // Both in one act: the client reads them before its next frame.
      {Always(), [] {
         platform::RunAutomationCommand("text abc");
         platform::RunAutomationCommand("click 400 340");
       }},
      {[] { return g_pIDInput->m_iLastFocus == 2; }, [] { platform::RunAutomationCommand("text pw12"); }},
      Command("key Return"),
      WaitForLogin(),
  };
  ASSERT_TRUE(Run(steps));
  tools::LocalGameServer::Packet p;
  ASSERT_TRUE(server_.TakeReceived(PKT_ID_PASSWORD::ID, &p));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p.bytes[4])), "abc");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p.bytes[17])), "pw12");
}

TEST_F(LoginScreen, ClicksMoveTheFocusAndTheOkButtonChimesOncePerEntry) {
  platform::UseRecordingAudio(true);
  static std::vector<std::int32_t> focus;
  focus.clear();
  auto note = [] { focus.push_back(g_pIDInput->m_iFocus); };
  std::vector<Step> steps;
  steps.push_back({[] { return CS && CS->m_bConnected == 1; }, [] { SCREENMODE = ID_SCREENMODE_ID_INPUT; }});
  steps.push_back({Always(), [] { platform::ClearRecordedAudio(); }});
  for (const char* line : {"click 450 340", "click 600 100", "click 400 260", "click 395 335", "key Tab",
                           "key Tab"}) {
    steps.push_back(Command(line));
    steps.push_back({Always(), note});
  }
  for (const char* line : {"move 400 380", "move 420 400", "move 100 100", "move 498 430", "move 499 430"})
    steps.push_back(Command(line));
  steps.push_back({Always(), [] {}});
  ASSERT_TRUE(Run(steps));
  platform::UseRecordingAudio(false);
  EXPECT_EQ(focus, (std::vector<std::int32_t>{2, 2, 1, 2, 1, 2}));
  int moves = 0;
  for (const platform::AudioEvent& e : platform::RecordedAudioEvents())
    if (e.kind == platform::AudioEvent::kPlay && e.name.find("move.wav") != std::string::npos) ++moves;
  EXPECT_EQ(moves, 2);
}

// The ID box starts in Hangul: keys compose syllables, and the ID goes out in CP949.
TEST_F(LoginScreen, AHangulIdTypedThroughTheComposerLogsIn) {
  static std::int16_t modeAfter;
  static std::string myId;
  std::vector<Step> steps = TypeAndSend({"key r", "key k", "key s", "key k"});
  steps.push_back({[] { return SCREENMODE == ID_SCREENMODE_SELECTCHAR; }, [] {
                     modeAfter = SCREENMODE;
                     myId = CS->m_szMyID;
                   }});
  ASSERT_TRUE(Run(steps));
  EXPECT_EQ(modeAfter, ID_SCREENMODE_SELECTCHAR);
  EXPECT_EQ(myId, "가나");
  tools::LocalGameServer::Packet p;
  ASSERT_TRUE(server_.TakeReceived(PKT_ID_PASSWORD::ID, &p));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p.bytes[4])), "가나");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p.bytes[17])), "pw12");
}

}  // namespace
