#include <gtest/gtest.h>

#include "../LiveClient.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/CLog.h"
#include "core/CMainGameMode.h"
#include "core/Globals.h"
#include "core/WinMain.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/Files.h"
#include "platform/Window.h"

namespace {

class ClientRun : public LiveClient {};

// Runs the client for `frames` pumps, then closes it as the window system would.
int RunClient(int frames, std::vector<std::int16_t>* modes = nullptr) {
  static int seen;
  static std::vector<std::int16_t>* record;
  seen = 0;
  record = modes;
  const int hook = platform::AddPumpHook(
      [frames] {
        if (!g_pMainGameMode) return;
        if (record) record->push_back(SCREENMODE);
        if (++seen == frames) platform::InjectClose();
      },
      false);
  const int code = WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, "", 1);
  platform::RemovePumpHook(hook);
  return code;
}

TEST_F(ClientRun, StartsAndTearsDownThreeTimesInOneProcess) {
  for (int run = 0; run < 3; ++run) {
    EXPECT_EQ(RunClient(20), 0) << "run " << run;
    // The teardown left nothing behind.
    EXPECT_EQ(g_pMainGameMode, nullptr);
    EXPECT_EQ(g_pDD, nullptr);
    EXPECT_EQ(PI, nullptr);
    EXPECT_EQ(CS, nullptr);
    EXPECT_EQ(g_pSubwayGame, nullptr);
    EXPECT_FALSE(g_Log.IsOpen());
    EXPECT_EQ(platform::MainWindow(), nullptr);
  }
  // The last run's log holds one start-up and ends with the activation lines of its close.
  const std::string log = Log();
  EXPECT_EQ(log.find("new CMainGamemode"), log.rfind("new CMainGamemode"));
  EXPECT_NE(log.find(" Starting ID_SCREENMODE_OPENINGAVI"), std::string::npos);
}

TEST_F(ClientRun, SecondDestroyDeletesNothingTwice) {
  static bool destroyedTwice;
  destroyedTwice = false;
  const int hook = platform::AddPumpHook(
      [] {
        if (!g_pMainGameMode || destroyedTwice) return;
        destroyedTwice = true;
        const HWND w = g_hWnd;
        WinProc(w, WM_DESTROY, 0, 0);
        // Everything is gone; a second destruction finds only null pointers.
        EXPECT_EQ(g_pMainGameMode, nullptr);
        WinProc(w, WM_DESTROY, 0, 0);
        g_Log.Write("after close");  // dropped: the log is closed
      },
      false);
  EXPECT_EQ(WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, "", 1), 0);
  platform::RemovePumpHook(hook);
  EXPECT_TRUE(destroyedTwice);
  EXPECT_EQ(Log().find("after close"), std::string::npos);
}

TEST_F(ClientRun, QuitFlagEndsTheProgramAfterTheFrame) {
  static int frames;
  frames = 0;
  const int hook = platform::AddPumpHook(
      [] {
        if (g_pMainGameMode && ++frames == 5) g_bQuit = 1;
      },
      false);
  EXPECT_EQ(WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, "", 1), 0);
  platform::RemovePumpHook(hook);
  EXPECT_EQ(g_pMainGameMode, nullptr);
}

// A close that arrives while a modal loop runs inside a handler is carried out by the main
// loop once the modal loop has ended, never under the handler's feet.
TEST_F(ClientRun, CloseInsideAModalLoopTearsDownFromTheOutermostLoop) {
  platform::RecordMessageBoxes(false);
  static int state;
  state = 0;
  const int hook = platform::AddPumpHook(
      [] {
        if (!g_pMainGameMode) return;
        if (state == 0) {
          state = 1;
          PostMessage(g_hWnd, WM_USER + 50, 0, 0);
        } else if (state == 2) {
          state = 3;
          platform::InjectClose();  // arrives inside the message box's loop
        }
      },
      false);
  // Subclass the main window so a posted message opens a box, as a socket handler may.
  static WNDPROC original;
  static bool objectsAliveAfterBox;
  objectsAliveAfterBox = false;
  const int subclass = platform::AddPumpHook(
      [] {
        if (!g_hWnd || original) return;
        original = reinterpret_cast<WNDPROC>(GetWindowLongPtr(g_hWnd, GWLP_WNDPROC));
        SetWindowLongPtr(g_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
          if (m == WM_USER + 50) {
            state = 2;
            MessageBox(h, "modal", "test", MB_OK);
            objectsAliveAfterBox = g_pMainGameMode != nullptr && g_pLobby != nullptr;
            return 0;
          }
          return CallWindowProc(original, h, m, wp, lp);
        }));
      },
      false);
  original = nullptr;
  EXPECT_EQ(WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, "", 1), 0);
  platform::RemovePumpHook(hook);
  platform::RemovePumpHook(subclass);
  EXPECT_EQ(state, 3);
  EXPECT_TRUE(objectsAliveAfterBox);
  EXPECT_EQ(g_pMainGameMode, nullptr);
}

// Each mode of the table writes its "Starting" line once however many frames it lasts; the glue
// modes hand over by themselves; values outside the table run nothing.
TEST_F(ClientRun, DispatcherModeTable) {
  struct Row {
    std::int16_t mode;
    const char* line;  // nullptr: no line
    std::int16_t after;
  };
  static const Row rows[] = {
      {ID_SCREENMODE_START, "Starting ID_SCREENMODE_START", ID_SCREENMODE_START},
      // The lobby's frame holds its modal dialog until the member leaves it (tests/lobby).
      {ID_SCREENMODE_QUIZ, "Starting ID_SCREENMODE_QUIZ beside SpeedQuiz", ID_SCREENMODE_QUIZ},
      {ID_SCREENMODE_COUPLEGAMESELECT_READY, "Starting ID_SCREENMODE_COUPLEGAMESELECT_READY",
       ID_SCREENMODE_COUPLEGAMESELECT},
      {ID_SCREENMODE_DELETE, "Starting ID_SCREENMODE_DELETE", ID_SCREENMODE_LASTMENT},
      // The MC's last lines stand their time before the final result.
      {ID_SCREENMODE_LASTRESULT_MC, "Starting ID_SCREENMODE_LASTRESULT_MC", ID_SCREENMODE_LASTRESULT_MC},
      {ID_SCREENMODE_ALONE_COUPLE_DELETE, "Starting ID_SCREENMODE_ALONE_COUPLE_DELETE", ID_SCREENMODE_LASTMENT},
      {ID_SCREENMODE_Alone_SQ, "Starting ID_SCREENMODE_Alone_SQ", ID_SCREENMODE_CHATTING_TIME},
      {ID_SCREENMODE_Alone_Couple, "Starting ID_SCREENMODE_Alone_Couple", ID_SCREENMODE_ALONE_COUPLE_DELETE},
      {20, nullptr, 20},
      {22, nullptr, 22},
      {33, nullptr, 33},
      {99, nullptr, 99},
  };
  static std::vector<std::int16_t> afters;
  static bool done;
  afters.clear();
  done = false;
  const int hook = platform::AddPumpHook(
      [] {
        if (!g_pMainGameMode || done) return;
        done = true;
        for (const Row& r : rows) {
          SCREENMODE = r.mode;
          g_pMainGameMode->Main();
          afters.push_back(SCREENMODE);
          if (SCREENMODE == r.mode) g_pMainGameMode->Main();  // a second frame of a lasting mode
          g_Log.Write("--");
        }
        platform::InjectClose();
      },
      false);
  EXPECT_EQ(WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, "", 1), 0);
  platform::RemovePumpHook(hook);
  ASSERT_EQ(afters.size(), std::size(rows));
  const std::string log = Log();
  std::size_t at = log.find("LoadClassResource1 - end");  // after start-up
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    EXPECT_EQ(afters[i], r.after) << r.mode;
    const std::size_t sep = log.find("--\r\n", at);
    ASSERT_NE(sep, std::string::npos);
    const std::string chunk = log.substr(at, sep - at);
    at = sep + 4;
    if (r.line) {
      const std::string line = std::string(r.line) + "\r\n";
      EXPECT_NE(chunk.find(line), std::string::npos) << chunk;
      EXPECT_EQ(chunk.find(line), chunk.rfind(line)) << "written twice: " << r.line;
    }
  }
  EXPECT_NE(log.find("11번 동기화 완료"), std::string::npos);
  EXPECT_NE(log.find("SelectGame - New Direct Input -start"), std::string::npos);
}

TEST(DispatcherFlip, UnflippedModes) {
  for (std::int16_t m = 0; m < 100; ++m)
    EXPECT_EQ(IsUnflippedMode(m), m == ID_SCREENMODE_BOUNDLESSCHAT || m == ID_SCREENMODE_SHOPPINGMALL) << m;
}

TEST(DirectXGate, VersionsBelowSixOneAFail) {
  struct Case {
    DWORD version, revision;
    bool tooOld;
  };
  const Case cases[] = {
      {0x00040005, 0x00030000, true},   // 5 fails whatever the revision
      {0x00040006, 0x00020000, true},   // 6.1
      {0x00040006, 0x00030000, false},  // 6.1a
      {0x00040007, 0x00000000, false},
      {0x00040009, 0x00000000, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDirectXTooOld(c.version, c.revision), c.tooOld) << std::hex << c.version;
}

}  // namespace
