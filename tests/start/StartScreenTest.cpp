/*
 * Drives the client's start screen through injected clicks and mouse positions, then checks the
 * screen mode, hover flags, drawn pixels and recorded text. Run calls the given function with a
 * rising frame number until it returns false or the client quits. Some callbacks call Main
 * themselves to step a frame, while those passed with a second argument of true leave that to the
 * client's loop. The callbacks capture nothing, so results travel through static variables, which
 * the tests reset or overwrite on each run.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "../LiveClient.h"
#include "core/CLog.h"
#include "core/CMainGameMode.h"
#include "engine/CDirectDraw4.h"
#include "net/CMySocket2.h"
#include "platform/Clock.h"
#include "common/SkrWriter.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/Window.h"
#include "platform/Shell.h"
#include "platform/Surface.h"

namespace {

class StartScreen : public LiveClient {
 protected:
  // Pauses of a second pass at once on the manual clock.
  StartScreen() { clockStart_ = 100000; }
  void SetUp() override {
    LiveClient::SetUp();
    platform::RecordShellOpens(true);
  }
  // Undoes SetUp in reverse order, so shell recording does not stay on for later tests.
  void TearDown() override {
    platform::RecordShellOpens(false);
    LiveClient::TearDown();
  }
};

// Non-black pixels of one screen row from x0 on.
int LitPixels(int x0, int y, int count) {
  const platform::Surface* s = platform::ScreenSurface();
  int lit = 0;
  for (int x = x0; x < x0 + count; ++x) lit += s->PixelAt(x, y) != 0;
  return lit;
}

TEST_F(StartScreen, ProgressBarFillsStepTimes213OverTotal) {
  struct Row {
    int step, total, lit;
  };
  // The fill is cut to whole pixels and kept within 0 to 213: 2 of 4 gives 106, not 106.5, while 5
  // of 3 stays at 213 and -1 of 3 at 0.
  static const Row rows[] = {{1, 3, 71}, {3, 3, 213}, {2, 4, 106}, {0, 4, 0}, {5, 3, 213}, {-1, 3, 0}};
  static std::vector<int> lit;
  lit.clear();
  Run([](int) {
    for (const Row& r : rows) {
      g_pDD->FillSurface(g_pDD->m_pPrimarySurface, 0);
      g_pMainGameMode->DrawProgressBar(g_pDD->m_pPrimarySurface, r.step, r.total, 272, 290);
      // Samples one row inside the frame, where the fill begins 21 pixels in. Counting 240 pixels,
      // more than the full 213, would expose a bar that runs too far.
      lit.push_back(LitPixels(272 + 21, 290 + 7 + 5, 240));
    }
    // The frame: the 255x24 picture at the position.
    g_pDD->FillSurface(g_pDD->m_pPrimarySurface, 0);
    // A total of 0 must still draw the frame, without a division by it. The count covers 300
    // pixels, so 255 confirms the width.
    g_pMainGameMode->DrawProgressBar(g_pDD->m_pPrimarySurface, 0, 0, 272, 290);
    lit.push_back(LitPixels(272, 290, 300));
    return false;
  });
  ASSERT_EQ(lit.size(), std::size(rows) + 1);
  for (std::size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(lit[i], rows[i].lit) << rows[i].step << "/" << rows[i].total;
  EXPECT_EQ(lit.back(), 255);
}

TEST_F(StartScreen, ABatchAskedForTwiceIsNotLoadedOverItself) {
  static int firstLit, secondLit;
  Run([](int) {
    g_pDD->FillSurface(g_pDD->m_pPrimarySurface, 0);
    g_pMainGameMode->LoadClassResource2();
    firstLit = LitPixels(272, 290, 255);
    // Wipes the first bar, so anything lit afterwards was drawn by the second call.
    g_pDD->FillSurface(g_pDD->m_pPrimarySurface, 0);
    g_pMainGameMode->LoadClassResource2();  // face selection's first frame after a meeting
    secondLit = LitPixels(272, 290, 255);
    g_pMainGameMode->UnloadClassResource12();
    return false;
  });
  EXPECT_EQ(firstLit, 255);  // its progress bar showed
  EXPECT_EQ(secondLit, 0);   // nothing was loaded again
}

// A configuration the client cannot use is noticed once, naming the file, with no further box
// (face counts are then the data set's); without a server address the start screen says why it
// cannot connect instead of connecting for ever.
TEST_F(StartScreen, AnUnusableConfigurationIsNoticedOnceAndTheStartScreenSaysWhy) {
  const std::string config = dir_ + "/TextFile/ConfigFile.skr";
  const std::string noAddress = "TextFile\\ConfigFile.skr에 서버 주소가 없어 서버에 연결할 수 없습니다";
  struct Row {
    const char* name;
    std::string file;  // empty: none
    std::string notice;
    bool hasAddress;
  };
  const Row rows[] = {
      {"missing", "", "TextFile\\ConfigFile.skr 파일을 열지 못했다\r\n", false},
      {"damaged", "<1>\r\n<127.0.0.1>", "TextFile\\ConfigFile.skr에 데이타가 아무것도 없다\r\n", false},
      {"5000 faces", tools::EncodeSkr("<1><127.0.0.1><5000><10>"),
       "TextFile\\ConfigFile.skr : 얼굴 수 (남자 5000, 여자 10)를 보여 줄 수 없어 데이터에 있는 얼굴 (남자 10, 여자 "
       "10)을 보여 줍니다.\r\n",
       true},
  };
  static std::vector<std::string> lines, boxes;
  static int faces;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Removes the previous row's file, as the "missing" row needs none to exist.
    std::remove(config.c_str());
    if (!r.file.empty()) std::ofstream(config, std::ios::binary) << r.file;
    lines.clear();
    platform::StartTextRecording();
    Run([](int n) {
      // Frame 0 looks at what start-up left behind, before the start screen has run: the face
      // count and the boxes shown. Text drawn so far is thrown away so that only start screen
      // lines are collected.
      if (n == 0) {
        SCREENMODE = ID_SCREENMODE_START;
        faces = g_iManFaceCount;
        boxes = Boxes();
        platform::TakeTextRecords();
        return true;
      }
      g_pMainGameMode->Main();
      // Only text in the top ten pixel rows counts; other start screen text is ignored.
      for (const platform::TextRecord& t : platform::TakeTextRecords())
        if (t.y <= 10) lines.push_back(t.text);
      // After three frames the list must equal the one from start-up, so a repeated notice would
      // fail here.
      if (n == 3) {
        EXPECT_EQ(Boxes(), boxes) << "no further box";
      }
      return n < 3;
    });
    platform::StopTextRecording();
    EXPECT_EQ(boxes, std::vector<std::string>{r.notice});
    EXPECT_EQ(faces, 10);
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines)
      if (r.hasAddress)
        EXPECT_NE(line, noAddress);
      else
        EXPECT_EQ(line, noAddress);
  }
}

TEST_F(StartScreen, HoverAreasGoToTheFirstButtonTested) {
  struct Row {
    int x, y, button;  // -1: none
  };
  static const Row rows[] = {
      {266, 517, 0}, {395, 604, 0},  // sign-up's area reaches beyond its picture
      {390, 520, 0},                 // inside login's too: sign-up is tested first
      {396, 520, 1}, {505, 520, 1},  // login before the web page
      {600, 560, 4}, {700, 465, 2},  // staff pages before quit
      {700, 440, 3}, {10, 10, -1},
  };
  static std::vector<int> got;
  got.clear();
  Run([](int n) {
    if (n == 0) {
      SCREENMODE = ID_SCREENMODE_START;
      return true;
    }
    // Frame n places the mouse for row n - 1 and runs Main; the next frame reads the flags. Nine
    // rows thus take callbacks 0 to 10, the last one only reading.
    const std::size_t i = static_cast<std::size_t>(n - 1);
    if (i > 0 && i <= std::size(rows)) {
      // If several flags were set, the highest index would win, so at (390, 520) a login flag set
      // beside sign-up's would show up as 1.
      int hovered = -1;
      for (int b = 0; b < 5; ++b)
        if (g_pMainGameMode->m_bButtonHover[b]) hovered = b;
      got.push_back(hovered);
    }
    if (i >= std::size(rows)) return false;
    g_iMouseX = rows[i].x;
    g_iMouseY = rows[i].y;
    g_pMainGameMode->Main();
    return true;
  });
  ASSERT_EQ(got.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(got[i], rows[i].button) << rows[i].x << "," << rows[i].y;
}

TEST_F(StartScreen, SignUpWaitsForTheConnectionThenOpensTheForm) {
  static std::int16_t whileOffline;
  static int pendingX;
  static std::int16_t reached;
  whileOffline = 0;
  reached = 0;
  Run(
      [](int n) {
        if (n == 0) {
          SCREENMODE = ID_SCREENMODE_START;
          CS->m_bConnected = 0;
          g_iClickX = 300;
          g_iClickY = 550;
          return true;
        }
        // The click was made at frame 0; if it were dropped while offline, connecting now would
        // never open the form.
        if (n == 20) {  // many frames later, still offline
          whileOffline = SCREENMODE;
          pendingX = g_iClickX;
          CS->m_bConnected = 1;
        }
        if (n > 20 && SCREENMODE != ID_SCREENMODE_START) reached = SCREENMODE;
        // The frame limit ends the run if the form never appears, so the test fails instead of
        // hanging.
        return reached == 0 && n < 20000;
      },
      true);
  EXPECT_EQ(whileOffline, ID_SCREENMODE_START);
  EXPECT_EQ(pendingX, 300);  // the click stayed pending
  EXPECT_EQ(reached, ID_SCREENMODE_PROFILE);
}

TEST_F(StartScreen, ButtonsLoginStaffWebAndQuit) {
  static std::int16_t afterLogin;
  static int staffState, stage;
  static bool minimised;
  afterLogin = 0;
  staffState = 0;
  minimised = false;
  stage = 0;
  Run(
      [](int n) {
        auto click = [](int x, int y) {
          g_iClickX = x;
          g_iClickY = y;
        };
        // Each stage waits for the effect of the click before it and only then makes the next,
        // since the number of frames an effect takes is not fixed. A click without effect leaves
        // stage where it is until the frame limit.
        switch (stage) {
          case 0:
            SCREENMODE = ID_SCREENMODE_START;
            CS->m_bConnected = 1;
            click(450, 550);
            stage = 1;
            break;
          case 1:
            if (SCREENMODE == ID_SCREENMODE_START) break;
            afterLogin = SCREENMODE;
            SCREENMODE = ID_SCREENMODE_START;
            click(650, 500);
            stage = 2;
            break;
          case 2:
            if (g_pMainGameMode->m_iStartState != 2) break;
            staffState = 2;
            click(10, 300);  // a click ends the staff pages
            stage = 3;
            break;
          case 3:
            if (g_pMainGameMode->m_iStartState != 1) break;
            click(550, 530);
            stage = 4;
            break;
          case 4:
            // Opening the web page minimises the window, which is the sign waited for; it is
            // restored before the quit click.
            if (!IsIconic(g_hWnd)) break;
            minimised = true;
            ShowWindow(g_hWnd, SW_RESTORE);
            click(700, 420);  // quit: the main loop closes the window itself
            stage = 5;
            break;
          default:
            break;
        }
        return n < 20000;
      },
      true);
  EXPECT_EQ(afterLogin, ID_SCREENMODE_ID_INPUT);
  EXPECT_EQ(staffState, 2);
  EXPECT_TRUE(minimised);
  EXPECT_EQ(stage, 5);
  EXPECT_EQ(g_pMainGameMode, nullptr);  // quit ended the run
  const auto opens = platform::RecordedShellOpens();
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_NE(opens[0].find("/game/shot.htm"), std::string::npos);
}

TEST_F(StartScreen, StaffPagesRunThroughAndHoldOnlyOnce) {
  static int frames;
  static DWORD firstRun, secondRun;
  Run([](int n) {
    // Both rounds run inside this one callback, which steps Main itself.
    if (n != 0) return false;
    SCREENMODE = ID_SCREENMODE_START;
    g_pMainGameMode->m_iStartState = 2;
    for (int round = 0; round < 2; ++round) {
      const DWORD start = timeGetTime();
      // Enters the staff pages again, as the first round left this state when its pages ended.
      g_pMainGameMode->m_iStartState = 2;
      frames = 0;
      while (g_pMainGameMode->m_iStartState == 2 && frames < 1000) {
        g_pMainGameMode->Main();
        ++frames;
      }
      (round == 0 ? firstRun : secondRun) = timeGetTime() - start;
    }
    return false;
  });
  EXPECT_LT(frames, 1000);
  // Ten pages hold 1.5 s each the first time only.
  EXPECT_GE(firstRun, 15000u);
  // Less than a single page's hold, so no page may pause in the second round.
  EXPECT_LT(secondRun, 1500u);
}

}  // namespace
