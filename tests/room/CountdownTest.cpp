/*
 * Drives the game-start countdown on the manual clock and reads its effects from a room's list
 * box, the screen mode and the players' slots. Two plain dialogs stand in for the lobby and the
 * room, tied to a local lobby, socket and player record through the globals, which must be set
 * before the countdown is installed. The test starts the timer itself with the installed callback,
 * then moves the clock and drains the messages after each move so that the timer can fire.
 */
#include <gtest/gtest.h>

#include <string>

#include "../dialogs/DialogFixture.h"
#include "core/CLog.h"
#include "core/Globals.h"
#include "core/ScreenModes.h"
#include "frontend/CLobby.h"
#include "frontend/GameStartCountdown.h"
#include "net/CDirectPlay4.h"
#include "net/CMySocket2.h"
#include "net/CPlayer_info.h"

namespace {

const platform::DialogTemplate* ListTemplate() {
  static const platform::DialogItem items[] = {
      {"listbox", "", 1000, static_cast<DWORD>(WS_VISIBLE) | LBS_NOTIFY, 10, 10, 300, 200},
  };
  static const platform::DialogTemplate t{1, WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, "", "굴림체", 9, items, 1};
  return &t;
}

INT_PTR PlainProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

class Countdown : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    g_hWnd = m_main;
    g_pLobby = &lobby_;
    CS = &socket_;
    PI = &pi_;
    lobbyDlg_ = CreateDialogIndirectParam(nullptr, ListTemplate(), m_main, PlainProc, 0);
    roomDlg_ = CreateDialogIndirectParam(nullptr, ListTemplate(), lobbyDlg_, PlainProc, 0);
    socket_.m_hLobbyDlg = lobbyDlg_;
    socket_.m_hRoomDlg = roomDlg_;
    SCREENMODE = 0;
    InstallGameStartCountdown();
  }
  void TearDown() override {
    // The timer belongs to g_hWnd, so it is killed before that handle is cleared; a test that
    // stops early may leave it running.
    KillTimer(g_hWnd, ID_GAME_START_TIMER);
    CDirectPlay4::s_link.gameStartReadyProc = nullptr;
    socket_.m_hLobbyDlg = nullptr;
    socket_.m_hRoomDlg = nullptr;
    g_pLobby = nullptr;
    CS = nullptr;
    PI = nullptr;
    g_hWnd = nullptr;
    DialogTest::TearDown();
  }
  int Lines() { return static_cast<int>(SendDlgItemMessage(roomDlg_, 1000, LB_GETCOUNT, 0, 0)); }
  std::string LastLine() {
    char text[128] = {};
    SendDlgItemMessage(roomDlg_, 1000, LB_GETTEXT, Lines() - 1, reinterpret_cast<LPARAM>(text));
    return text;
  }
  void Second() {
    platform::AdvanceManualClock(1000);
    Drain();
  }

  CLobby lobby_;
  CMySocket2 socket_;
  CPlayer_info pi_;
  HWND lobbyDlg_ = nullptr;
  HWND roomDlg_ = nullptr;
};

// A 3:3 room: the lines 5..0 a second apart, then mode 26, both dialogs ended and the missing
// fourth man and fourth woman marked absent.
TEST_F(Countdown, SixLinesThenTheShowWithEmptySlotsAbsent) {
  const int faces[8] = {1, 2, 3, 0, 4, 5, 6, 0};
  for (int i = 0; i < 8; ++i) pi_.Face[i] = faces[i];
  lobby_.m_bGameStarting = 1;
  lobby_.m_iStartCount = 5;
  SetTimer(g_hWnd, ID_GAME_START_TIMER, 1000, CDirectPlay4::s_link.gameStartReadyProc);

  // 999 ms is one short of the timer's period, so no line may show yet; the next millisecond
  // completes it.
  platform::AdvanceManualClock(999);
  Drain();
  EXPECT_EQ(Lines(), 0);
  platform::AdvanceManualClock(1);
  Drain();
  for (int shown = 5; shown >= 0; --shown) {
    // With 5 shown there is 6 - 5 = 1 line, with 0 shown there are six.
    ASSERT_EQ(Lines(), 6 - shown);
    EXPECT_EQ(LastLine(), "--- 게임을 시작하기 " + std::to_string(shown) + "초전입니다 ---");
    // After the 0 line the clock is not moved again: the mode change and the closing of both
    // dialogs belong to the same tick.
    if (shown > 0) {
      EXPECT_EQ(SCREENMODE, 0);
      EXPECT_TRUE(IsWindowVisible(roomDlg_));
      Second();
    }
  }
  EXPECT_EQ(SCREENMODE, ID_SCREENMODE_MCINTRODUCE);
  EXPECT_FALSE(IsWindowVisible(roomDlg_));
  EXPECT_FALSE(IsWindowVisible(lobbyDlg_));
  EXPECT_EQ(lobby_.m_bGameStarting, 0);
  EXPECT_EQ(lobby_.m_iStartCount, 5);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(pi_.GameSync[i], faces[i] == 0 ? -1 : 0) << i;

  // The timer is gone: no seventh line.
  Second();
  Second();
  EXPECT_EQ(Lines(), 6);
}

}  // namespace
