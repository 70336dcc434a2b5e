/*
 * Drives the make-room dialog against a local lobby and socket, and reads the outcome from its
 * visibility, the room title and the lobby's fields. The dialog is created modeless, so a button
 * press sent as a command has run its handler by the time the call returns. A dialog that is still
 * visible means that the press was refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../dialogs/DialogFixture.h"
#include "core/Globals.h"
#include "frontend/CLobby.h"
#include "frontend/RoomDialog.h"
#include "net/CDirectPlay4.h"
#include "net/CMySocket2.h"
#include "resources/DialogTemplates.h"
#include "resources/RoomTemplates.h"

namespace {

class MakeRoom : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    InstallDialogTemplates();
    g_hWnd = m_main;
    g_pLobby = &lobby_;
    CS = &socket_;
    dialog_ = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_MAKEROOM), m_main, MakeRoomProc, 0);
    ASSERT_NE(dialog_, nullptr);
    ShowWindow(dialog_, SW_SHOW);  // a modal run shows it itself
  }
  void TearDown() override {
    // Destroyed while the lobby and socket globals are still set, for any handler that runs on the
    // way out.
    if (IsWindow(dialog_)) DestroyWindow(dialog_);
    DP = nullptr;
    g_pLobby = nullptr;
    CS = nullptr;
    g_hWnd = nullptr;
    DialogTest::TearDown();
  }
  // An id alone leaves the high word of wParam 0, which is BN_CLICKED.
  void Press(int id) { SendMessage(dialog_, WM_COMMAND, static_cast<WPARAM>(id), 0); }

  CLobby lobby_;
  CMySocket2 socket_;
  HWND dialog_ = nullptr;
};

TEST_F(MakeRoom, TypesAreListedAndTheFirstIsChosen) {
  EXPECT_EQ(SendDlgItemMessage(dialog_, IDC_ROOM_TYPE, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendDlgItemMessage(dialog_, IDC_ROOM_TYPE, CB_GETCURSEL, 0, 0), 0);
  // The list counts from 0 and the lobby's type from 1: index 0 is type 1, index 2 is type 3.
  EXPECT_EQ(lobby_.m_iMakeRoomType, 1);
}

TEST_F(MakeRoom, AnEmptyTitleKeepsTheDialogAndCanBePressedAgain) {
  Press(IDC_MAKE_ROOM);
  EXPECT_TRUE(IsWindowVisible(dialog_));
  // The refused press leaves this flag at 0, and the second press on the same dialog goes through.
  EXPECT_EQ(lobby_.m_bMakingRoom, 0);
  SetDlgItemText(dialog_, IDC_ROOM_NAME_EDIT, "우리방");
  SendDlgItemMessage(dialog_, IDC_ROOM_TYPE, CB_SETCURSEL, 2, 0);
  Press(IDC_MAKE_ROOM);
  EXPECT_FALSE(IsWindowVisible(dialog_));
  EXPECT_STREQ(room_name, "우리방");
  EXPECT_EQ(lobby_.m_iMakeRoomType, 3);  // the survival type
}

TEST_F(MakeRoom, APressWhileASessionExistsKeepsTheDialogUsable) {
  CDirectPlay4* session = reinterpret_cast<CDirectPlay4*>(&socket_);  // only compared with null
  DP = session;
  SetDlgItemText(dialog_, IDC_ROOM_NAME_EDIT, "둘째방");
  Press(IDC_MAKE_ROOM);
  EXPECT_TRUE(IsWindowVisible(dialog_));
  EXPECT_EQ(lobby_.m_bMakingRoom, 0);
  DP = nullptr;
  Press(IDC_MAKEROOM_BACK);
  EXPECT_FALSE(IsWindowVisible(dialog_));
  // Going back closes the dialog with the flag at 1, unlike a refused press, which leaves it 0.
  EXPECT_EQ(lobby_.m_bMakingRoom, 1);
}

// The room type is chosen with the keys as in any drop-down list.
TEST_F(MakeRoom, TheRoomTypeIsChosenWithTheKeyboard) {
  const HWND types = GetDlgItem(dialog_, IDC_ROOM_TYPE);
  SetFocus(types);
  auto keys = [&](std::vector<int> vks) {
    TypeKeys(dialog_, vks);
    return SendMessage(types, CB_GETCURSEL, 0, 0);
  };
  // Each call goes on from the selection the last one left: 0 to 2, back to 0, then F4 opens the
  // list, Down moves to 1 and Return takes it and closes the list.
  EXPECT_EQ(keys({VK_DOWN, VK_DOWN}), 2);
  EXPECT_EQ(keys({VK_HOME}), 0);
  EXPECT_EQ(keys({VK_F4, VK_DOWN, VK_RETURN}), 1);
  EXPECT_FALSE(SendMessage(types, CB_GETDROPPEDSTATE, 0, 0));
  SetDlgItemText(dialog_, IDC_ROOM_NAME_EDIT, "키보드방");
  Press(IDC_MAKE_ROOM);
  EXPECT_EQ(lobby_.m_iMakeRoomType, 2);
}

TEST_F(MakeRoom, TheTitleIsLimitedToTwentyCharacters) {
  SetDlgItemText(dialog_, IDC_ROOM_NAME_EDIT, "abcdefghijklmnopqrstuvwxyz");
  Press(IDC_MAKE_ROOM);
  // Twenty-six letters go in; strlen counts bytes, and the check is an upper bound.
  EXPECT_LE(std::strlen(room_name), 20u);
}

}  // namespace
