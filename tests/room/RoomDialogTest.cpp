/*
 * Opens the room dialog and drives it with injected keys, list selections and commands. The chat
 * box reaches the shared chat code through g_roomLink: its window procedure is a test function
 * that passes each message on with a host that records room lines instead of sending them. The
 * link and the globals are filled before the dialog is created and reset after it is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../dialogs/DialogFixture.h"
#include "core/Globals.h"
#include "frontend/CLobby.h"
#include "frontend/LobbyChat.h"
#include "frontend/RoomDialog.h"
#include "net/CMySocket2.h"
#include "resources/DialogTemplates.h"
#include "resources/RoomTemplates.h"

namespace {

// A room with the chat box sending to the room.
struct RoomHost : LobbyChatHost {
  std::vector<std::string> sent;
  void AddChatLine(const char*, COLORREF) override {}
  void AddLobbyListLine(const char*, COLORREF) override {}
  void AddRoomListLine(const char*, COLORREF) override {}
  bool IsRoomOpen() override { return true; }
  int LobbyChatMode() override { return 0; }
  int RoomChatMode() override { return 0; }
  WhisperTarget LobbyWhisperTarget(char*, std::size_t) override { return WhisperTarget::None; }
  bool SelectedRoomLine(std::string&) override { return false; }
  bool IsSessionHost() override { return false; }
  bool IsPlayerInSession(const char*) override { return false; }
  void SendLobbyChat(const char*) override {}
  void SendWhisper(const char*, const char*) override {}
  void SendRoomChat(const char* t) override { sent.emplace_back(t); }
  void SendOppLeave(const char*) override {}
  void SendInvite(const char*) override {}
  void SendInviteRefuse(DWORD) override {}
  void SendWhisperBlock(DWORD) override {}
};

// A window procedure has no parameter for the fixture's objects, so TestChatEditProc finds them
// through these globals.
LobbyChat* g_chat = nullptr;
RoomHost* g_host = nullptr;
// The link holds its address, so the chat box's former procedure can be stored where
// TestChatEditProc reads it.
WNDPROC g_oldEdit = nullptr;

LRESULT TestChatEditProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
  return ChatEditProc(*g_chat, *g_host, g_oldEdit, edit, msg, wParam, lParam);
}

class RoomDialog : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    InstallDialogTemplates();
    g_hWnd = m_main;
    g_pLobby = nullptr;  // the room lines go straight into the list
    CS = &socket_;
    g_chat = &chat_;
    g_host = &host_;
    g_roomLink.chatEditProc = TestChatEditProc;
    g_roomLink.oldEditProc = &g_oldEdit;
    dialog_ = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_ROOM), m_main, InRoomProc, 0);
    ASSERT_NE(dialog_, nullptr);
    ShowWindow(dialog_, SW_SHOW);
  }
  void TearDown() override {
    if (IsWindow(dialog_)) DestroyWindow(dialog_);
    // An empty link keeps a later dialog from picking up this test's edit procedure.
    g_roomLink = RoomDialogLink{};
    CS = nullptr;
    g_hWnd = nullptr;
    DialogTest::TearDown();
  }
  void Type(const std::string& keys) {
    for (char c : keys) {
      // Virtual key codes of letters equal their capitals, so 'd' is sent as 'D' and '\r' as
      // VK_RETURN; anything else goes as it is, which suits digits and the space.
      int vk = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : (c == '\r' ? static_cast<int>(VK_RETURN) : c);
      platform::InjectKey(vk, true);
      platform::InjectKey(vk, false);
      Drain();
    }
  }
  void Select(int list, int line) {
    // LB_SETCURSEL does not notify the parent, so the LBN_SELCHANGE of a real click is sent by
    // hand, with the list's id in the low word and the code in the high word.
    SendDlgItemMessage(dialog_, list, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
    SendMessage(dialog_, WM_COMMAND, static_cast<WPARAM>(list | (LBN_SELCHANGE << 16)), 0);
  }
  std::string EditText() {
    char text[128] = {};
    GetDlgItemText(dialog_, IDC_ROOM_CHAT_EDIT, text, sizeof text);
    return text;
  }

  LobbyChat chat_;
  RoomHost host_;
  CMySocket2 socket_;
  HWND dialog_ = nullptr;
};

TEST_F(RoomDialog, OpensWithTheBannerAndRegistersItself) {
  EXPECT_EQ(socket_.m_hRoomDlg, dialog_);
  EXPECT_EQ(SendDlgItemMessage(dialog_, IDC_ROOM_CHAT_LIST, LB_GETCOUNT, 0, 0), 7);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, IDC_GAME_START)));
  DestroyWindow(dialog_);
  // The socket must not keep the handle of a destroyed window.
  EXPECT_EQ(socket_.m_hRoomDlg, nullptr);
}

TEST_F(RoomDialog, AHangulSyllableCommittedByEnterIsPartOfTheLine) {
  HWND edit = GetDlgItem(dialog_, IDC_ROOM_CHAT_EDIT);
  SetFocus(edit);
  HIMC imc = ImmGetContext(edit);
  ImmSetConversionStatus(imc, IME_CMODE_HANGUL, IME_SMODE_NONE);
  ImmReleaseContext(edit, imc);
  // On the Korean layout d-k-s makes the first syllable and s-u-d the second. The second is still
  // being composed when Enter arrives, so it has to be committed before the line is taken, or the
  // room would get one syllable.
  Type("dkssud\r");
  ASSERT_EQ(host_.sent.size(), 1u);
  EXPECT_EQ(host_.sent[0], "안녕");
  EXPECT_EQ(EditText(), "");
}

TEST_F(RoomDialog, SelectingAManThenAWomanKeepsOnlyTheWomanAndFillsTheKick) {
  SendDlgItemMessage(dialog_, IDC_MAN_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("남자 1번 adam"));
  SendDlgItemMessage(dialog_, IDC_WOMAN_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("여자 1번 eve"));
  SendDlgItemMessage(dialog_, IDC_WOMAN_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("short"));
  // The lists are sorted: "short" comes before eve.
  Select(IDC_MAN_LIST, 0);
  Select(IDC_WOMAN_LIST, 1);
  // -1 is LB_ERR, no selection: the two lists act as one choice.
  EXPECT_EQ(SendDlgItemMessage(dialog_, IDC_MAN_LIST, LB_GETCURSEL, 0, 0), -1);
  EXPECT_EQ(SendDlgItemMessage(dialog_, IDC_WOMAN_LIST, LB_GETCURSEL, 0, 0), 1);

  // With the kick command in the box, a selection adds a space and the ID from the line, here
  // "adam" from the end of the man's line. Other text such as "hello" stays as typed.
  SetDlgItemText(dialog_, IDC_ROOM_CHAT_EDIT, "/강퇴");
  Select(IDC_MAN_LIST, 0);
  EXPECT_EQ(EditText(), "/강퇴 adam");
  SetDlgItemText(dialog_, IDC_ROOM_CHAT_EDIT, "hello");
  Select(IDC_WOMAN_LIST, 1);
  EXPECT_EQ(EditText(), "hello");

  // A line too short to hold an ID selects nobody.
  char id[13];
  SetDlgItemText(dialog_, IDC_ROOM_CHAT_EDIT, "/강퇴 ");
  Select(IDC_WOMAN_LIST, 0);
  EXPECT_EQ(EditText(), "/강퇴 ");
  EXPECT_TRUE(GetManListId(id, 0));
  EXPECT_STREQ(id, "adam");
  EXPECT_FALSE(GetWomanListId(id, 0));
}

TEST_F(RoomDialog, LeaveIsIgnoredDuringTheCountdown) {
  CLobby lobby;
  g_pLobby = &lobby;
  lobby.m_bGameStarting = 1;
  SendMessage(dialog_, WM_COMMAND, IDC_ROOM_LEAVE, 0);
  EXPECT_TRUE(IsWindowVisible(dialog_));
  lobby.m_bGameStarting = 0;
  SendMessage(dialog_, WM_COMMAND, IDC_ROOM_LEAVE, 0);
  EXPECT_FALSE(IsWindowVisible(dialog_));
  // An accepted leave raises the same flag that blocks one, so a further press would be ignored as
  // in the countdown.
  EXPECT_EQ(lobby.m_bGameStarting, 1);
  // The lobby is a local that ends here, while TearDown still destroys the dialog, so the global
  // must not keep pointing at it.
  g_pLobby = nullptr;
}

}  // namespace

namespace {

TEST_F(RoomDialog, AltTabInTheChatBoxMinimisesTheProgram) {
  g_bActive = 1;
  HWND edit = GetDlgItem(dialog_, IDC_ROOM_CHAT_EDIT);
  // A Tab released while Alt is held arrives as WM_SYSKEYUP; sending it to the edit takes it
  // through the chat box's procedure.
  SendMessage(edit, WM_SYSKEYUP, VK_TAB, 0);
  EXPECT_EQ(g_bActive, 0);
  EXPECT_TRUE(IsIconic(m_main));
}

}  // namespace
