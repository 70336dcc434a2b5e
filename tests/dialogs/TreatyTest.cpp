/*
 * Runs the modal treaty dialog and checks that a click on YES makes Main return 1. Main does not
 * return while the dialog is up, so timer callbacks do the user's part: Member takes one step per
 * tick, injects keys or mouse input and notes what it sees in g_seen, which the test examines once
 * Main is back. SetUp gives each test a temporary data directory, a log, a DirectDraw object and a
 * Treaty, and TearDown undoes them.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "core/CLog.h"
#include "core/Globals.h"
#include "core/Script.h"
#include "engine/CDirectDraw4.h"
#include "frontend/Treaty.h"
#include "platform/Automation.h"
#include "platform/Debug.h"
#include "platform/Files.h"
#include "resources/DialogTemplates.h"

namespace {

// What the scripted member saw and did while the dialog was up, step by step.
struct Observed {
  // Index of the step the next tick will run. It is set to 100 when the first tick does not find
  // exactly one modal dialog.
  int step = 0;
  HWND dialog = nullptr;
  // -1 marks a value not yet observed, so a step that did not run cannot match the expected count.
  int lines = -1;
  int typeWhileUp = -1;
  std::string windows;
  bool openAfterEscape = false;
  // listTextPixels is a count, not a colour, although it is declared with them.
  COLORREF buttonUp = 0, buttonDown = 0, listBack = 0, listTextPixels = 0;
  bool openAfterOutsideRelease = false;
};
Observed g_seen;

COLORREF Primary(int x, int y) {
  const platform::Surface* s = platform::ScreenSurface();
  return platform::UnpackPixel(s->Layout(), s->PixelAt(x, y));
}

void Member(HWND, UINT, UINT_PTR, DWORD) {
  Observed& o = g_seen;
  HWND open[4];
  const int n = platform::ModalDialogs(open, 4);
  // The step advances before its case runs, and the effects of input injected in one tick are
  // judged in the next.
  switch (o.step++) {
    case 0:
      if (n != 1) {
        // Later ticks then land in default, and dialog stays null, which stops the test at its
        // first check of the observations.
        o.step = 100;
        return;
      }
      o.dialog = open[0];
      o.lines = static_cast<int>(SendDlgItemMessage(o.dialog, IDC_TREATY_LIST, LB_GETCOUNT, 0, 0));
      o.typeWhileUp = g_pTreaty->m_iType;
      o.windows = platform::RunAutomationCommand("windows");
      o.buttonUp = Primary(450, 460);
      // 203 + 10 and 84 + 57 give the list's corner, 213,141, the same as in the control line the
      // test expects. The sample lies 300 pixels right of it and 8 down; the count below covers
      // the top 16 rows.
      o.listBack = Primary(203 + 10 + 300, 84 + 57 + 8);
      for (int y = 84 + 57; y < 84 + 57 + 16; ++y)
        for (int x = 203 + 10; x < 203 + 200; ++x)
          if (Primary(x, y) == DialogTest::Cut(RGB(37, 63, 137))) ++o.listTextPixels;
      platform::InjectKey(VK_ESCAPE, true);
      platform::InjectKey(VK_ESCAPE, false);
      platform::InjectKey(VK_RETURN, true);
      platform::InjectKey(VK_RETURN, false);
      return;
    case 1:
      o.openAfterEscape = IsWindowVisible(o.dialog) != 0;
      // Pressed on YES, released off it: no agreement.
      platform::InjectMouseMove(490, 475);
      // The button is held until the next tick, so that its pressed picture can be painted and
      // sampled.
      platform::InjectMouseButton(0, true, 490, 475);
      return;
    case 2:
      o.buttonDown = Primary(450, 460);
      platform::InjectMouseMove(100, 100);
      platform::InjectMouseButton(0, false, 100, 100);
      return;
    case 3:
      o.openAfterOutsideRelease = IsWindowVisible(o.dialog) != 0;
      platform::InjectMouseMove(490, 475);
      platform::InjectMouseButton(0, true, 490, 475);
      platform::InjectMouseButton(0, false, 490, 475);
      return;
    default:
      return;
  }
}

class TreatyDialog : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    char tmpl[] = "/tmp/tv-treaty-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
    namespace fs = std::filesystem;
    const fs::path data = TELLURIVAN_DATA_DIR;
    fs::create_directories(fs::path(m_dir) / "TextFile");
    fs::create_directories(fs::path(m_dir) / "Images" / "treaty");
    // Copies just the treaty's files, so the run works on a directory of its own and the log does
    // not land in the source data.
    fs::copy_file(data / "TextFile" / "Treaty.skr", fs::path(m_dir) / "TextFile" / "Treaty.skr");
    fs::copy(data / "Images" / "treaty", fs::path(m_dir) / "Images" / "treaty", fs::copy_options::recursive);
    platform::SetDataDirectory(m_dir);
    platform::SetDebugOutputEnabled(false);
    // The log path is relative to the data directory, so that has to be set first.
    g_Log.Open("textfile\\TV.log");
    g_hWnd = m_main;
    g_pDD = new CDirectDraw4(m_main, 800, 600);
    ASSERT_TRUE(g_pDD->IsReady());
    g_pTreaty = new Treaty;
    g_bSkipFlip = 0;
    g_seen = Observed{};
    // A dialog that never closes fails the test instead of hanging it.
    SetTimer(nullptr, 0, 60000, [](HWND, UINT, UINT_PTR, DWORD) { platform::RequestModalExit(); });
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp: the treaty goes while the DirectDraw object still
    // exists.
    delete g_pTreaty;
    g_pTreaty = nullptr;
    delete g_pDD;
    g_pDD = nullptr;
    g_hWnd = nullptr;
    g_Log.Close();
    platform::SetDataDirectory("");
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
    DialogTest::TearDown();
  }
  std::string Log() {
    // Closes the log so that what was written is in the file before it is read. Call this after
    // the last action that should be logged.
    g_Log.Close();
    std::ifstream in(m_dir + "/TextFile/TV.log", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string m_dir;
};

TEST_F(TreatyDialog, ClosesOnlyWhenYesIsClickedAndThenAnswersOne) {
  const int cursorBefore = platform::CursorShowCount();
  SetTimer(nullptr, 0, 100, Member);
  const int agreed = g_pTreaty->Main();
  EXPECT_EQ(agreed, 1);
  EXPECT_EQ(g_pTreaty->m_iType, 0);
  EXPECT_EQ(g_bSkipFlip, 1);
  EXPECT_EQ(platform::CursorShowCount(), cursorBefore);

  const Observed& o = g_seen;
  ASSERT_NE(o.dialog, nullptr) << "the dialog ran modally";
  Script script("textfile\\Treaty.skr");
  EXPECT_GT(o.lines, 10);
  EXPECT_EQ(o.lines, script.CountRecords());
  EXPECT_EQ(o.typeWhileUp, 1);
  EXPECT_TRUE(o.openAfterEscape) << "Escape and Enter are ignored";
  EXPECT_TRUE(o.openAfterOutsideRelease);
  EXPECT_EQ(o.step, 4) << "the dialog closed right after the click on YES";
  EXPECT_FALSE(IsWindow(o.dialog));

  // The picture button: the up cell, then the pressed one, straight on the visible surface.
  EXPECT_EQ(o.buttonUp, Cut(RGB(60, 100, 200)));
  EXPECT_EQ(o.buttonDown, Cut(RGB(30, 60, 140)));
  EXPECT_EQ(o.listBack, Cut(RGB(213, 226, 252)));
  EXPECT_GT(o.listTextPixels, 20);

  EXPECT_NE(o.windows.find("window class=Dialog"), std::string::npos) << o.windows;
  EXPECT_NE(o.windows.find("control id=1000 class=ListBox rect=213,141,599,452"), std::string::npos) << o.windows;
  EXPECT_NE(o.windows.find("control id=1048 class=Button rect=445,456,542,498"), std::string::npos) << o.windows;
  EXPECT_NE(o.windows.find("lines=" + std::to_string(o.lines) + " selection=-1"), std::string::npos);

  const std::string log = Log();
  const std::vector<std::string> lines = {"Treaty Initialize   - m_iType = 0", "Treaty Main Start",
                                          "MAXLINE : " + std::to_string(o.lines), "Treaty Main End"};
  for (const std::string& line : lines)
    EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(TreatyDialog, ModalExitRequestClosesItWithoutAgreement) {
  SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    platform::RequestModalExit();
  });
  EXPECT_EQ(g_pTreaty->Main(), 0);
  EXPECT_EQ(g_pTreaty->m_iType, 0);
  HWND open[2];
  EXPECT_EQ(platform::ModalDialogs(open, 2), 0);
}

TEST_F(TreatyDialog, SwitchingAwayMinimisesAndBackMaximisesWithTheDialogStillOnTop) {
  static bool s_iconicWhileAway = false, s_yesUnderMouse = false;
  static HWND s_main = nullptr;
  // Statics outlast a run, so a repeated test must not start with old results.
  s_iconicWhileAway = s_yesUnderMouse = false;
  s_main = m_main;
  SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    platform::InjectActivation(false);
    s_iconicWhileAway = IsIconic(s_main) != 0;
    platform::InjectActivation(true);
    HWND open[2];
    // Unless exactly one modal dialog is open, the flag stays false and the test fails.
    if (platform::ModalDialogs(open, 2) == 1)
      s_yesUnderMouse = platform::WindowFromPoint(490, 475) == GetDlgItem(open[0], IDC_TREATY_YES);
    // Without this click Main would wait until the timeout set in SetUp.
    platform::InjectMouseButton(0, true, 490, 475);
    platform::InjectMouseButton(0, false, 490, 475);
  });
  EXPECT_EQ(g_pTreaty->Main(), 1);
  EXPECT_TRUE(s_iconicWhileAway);
  EXPECT_FALSE(IsIconic(m_main));
  EXPECT_TRUE(s_yesUnderMouse) << "the owner's coming back does not cover its dialog";
}

}  // namespace
