/*
 * Drives the two modal dialogs a member passes through: one takes a title and type and asks the
 * server for a room, the other is the waiting room with chat, player lists and the start and leave
 * buttons. Both procedures reach the rest of the game through the globals g_pLobby, CS and DP and
 * the hooks in g_roomLink, and test them for null before use. Two lobby flags, m_bMakingRoom and
 * m_bGameStarting, work as latches: an accepted click sets one, further clicks are then ignored,
 * and WM_INITDIALOG clears it for the next opening. Buttons are painted by skin cell number.
 */
#include "frontend/RoomDialog.h"

#include <cstdio>
#include <cstring>

#include "core/CLog.h"
#include "core/Globals.h"
#include "frontend/CLobby.h"
#include "net/CDirectPlay4.h"
#include "net/CMySocket2.h"
#include "platform/Controls.h"
#include "platform/Debug.h"
#include "platform/Dialog.h"
#include "platform/Edit.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "resources/RoomTemplates.h"

// chatEditProc, oldEditProc and showHelp are read only while the room dialog initialises, so
// setting them later has no effect on a dialog already open. The other hooks are read at each use.
RoomDialogLink g_roomLink;

// Callers both read and assign through the returned reference. A value kept in the private
// variable is not carried over when the hook is set later.
std::int32_t& RoomChatMode() {
  static std::int32_t own = 0;
  return g_roomLink.roomChatMode != nullptr ? *g_roomLink.roomChatMode : own;
}
// Holds 20 bytes and a terminator; MakeRoomProc fills it from the title field just before the
// create request.
char room_name[21] = {};

namespace {

constexpr COLORREF kBack = RGB(167, 205, 251);
constexpr COLORREF kText = RGB(0, 0, 100);
// Each brush lives as long as its dialog: made in WM_INITDIALOG, deleted and set to null in
// WM_DESTROY.
HBRUSH s_makeBrush = nullptr;
HBRUSH s_roomBrush = nullptr;

// The order matters: the combo box index plus one is the room type sent to the server, so the
// third entry, index 2, goes out as type 3.
const char* const kRoomTypes[] = {" 4 : 4 미팅방", " 3 : 3 미팅방", " 서바이벌 미팅방"};

struct BannerLine {
  const char* text;
  COLORREF colour;
};
const BannerLine kBanner[] = {
    {"  --------------------------------------------------------------------", RGB(0, 100, 0)},
    {"     도움말을 보시려면 '/도움말'을 입력하십시오", RGB(0, 100, 0)},
    {"     건전한 대화방 분위기를 위해 욕설이나 음란한 대화는 삼가해 주시고", RGB(0, 100, 0)},
    {"     그러한 경우가 발생할 경우 강제퇴장을 당할 수도 있습니다.", RGB(0, 100, 0)},
    {"     특정인에 대한 귀막기 기능이 추가되었습니다.", RGB(180, 0, 180)},
    {"       [사용방법] /무시 아이디", RGB(180, 0, 180)},
    {"  --------------------------------------------------------------------", RGB(0, 100, 0)},
};

void Play(void (*sound)()) {
  if (sound != nullptr) sound();
}

// For the push buttons the pressed picture is the cell after the raised one, such as 13 and 14.
// The start button has a third cell, 19, for members who are not the room master.
void DrawCell(int cell) {
  if (g_roomLink.drawCell != nullptr) g_roomLink.drawCell(cell);
}

// The dialog's own background: the skin's pattern when loaded, else the plain control brush.
HBRUSH Skin(int which, HBRUSH plain) {
  // A hook that answers null falls back just like a missing hook. A skin brush is not deleted by
  // these dialogs, so its provider must keep it alive while they are open.
  HBRUSH skin = g_roomLink.skinBrush != nullptr ? g_roomLink.skinBrush(which) : nullptr;
  return skin != nullptr ? skin : plain;
}

bool Pressed(LPARAM lParam) {
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  return item != nullptr && (item->itemState & ODS_SELECTED) != 0;
}

UINT ItemId(LPARAM lParam) {
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  return item != nullptr ? item->CtlID : 0;
}

// The WM_CTLCOLOR messages are among the few whose result a dialog procedure returns directly,
// here the brush handle. Transparent mode lets the skin pattern show behind the text.
LRESULT ColourControl(HDC dc, HBRUSH brush, bool transparent) {
  SetBkColor(dc, kBack);
  SetTextColor(dc, kText);
  if (transparent) SetBkMode(dc, TRANSPARENT);
  return reinterpret_cast<LRESULT>(brush);
}

// The modal dialog receives WM_ACTIVATEAPP too, so it makes the main window follow: maximised when
// the application is activated, minimised when it loses activation.
void ActivateApp(WPARAM active) {
  if (g_hWnd != nullptr) ShowWindow(g_hWnd, active ? SW_MAXIMIZE : SW_MINIMIZE);
}

// The user ID of a man or woman list line: 12 characters from byte 9, the line's length checked.
bool ListLineID(HWND dialog, int listId, int line, char* out, std::size_t size) {
  // Emptied first, so that every failure below leaves the caller an empty string.
  out[0] = '\0';
  char text[CLobby::kListLineMax];
  // A line must be longer than 9 bytes for text + 9 to point at a character. A 15-byte line gives
  // an ID of bytes 9 to 14, six characters.
  if (!CLobby::ReadListLine(dialog, listId, line, text) || std::strlen(text) <= 9) return false;
  platform::CopyText(out, size < 13 ? size : 13, text + 9, 12);
  return out[0] != '\0';
}

// Handles a click in either player list: asks the server for that player's profile, clears the
// other list so that one player at most is selected across both, and gives the focus back to the
// chat edit.
void SelectPlayer(HWND dialog, int listId, int otherId) {
  char id[13];
  if (!ListLineID(dialog, listId, -1, id, sizeof id)) return;
  if (CS != nullptr) CS->SendUserProfileRequestMessage(id);
  Play(g_roomLink.selectSound);
  // LB_SETCURSEL sent by code raises no LBN_SELCHANGE, so clearing the other list does not call
  // this function again.
  SendDlgItemMessage(dialog, otherId, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  HWND edit = GetDlgItem(dialog, IDC_ROOM_CHAT_EDIT);
  SetFocus(edit);
  char typed[128] = {};
  GetWindowText(edit, typed, sizeof typed);
  // Only a bare kick command, with or without one trailing space, is completed with the clicked
  // ID. Any other typed text is left as it is, and the completed command still has to be entered
  // by the member.
  if (std::strcmp(typed, "/강퇴") == 0 || std::strcmp(typed, "/강퇴 ") == 0) {
    char kick[64];
    std::snprintf(kick, sizeof kick, "/강퇴 %s", id);
    SetWindowText(edit, kick);
  }
}

// Without a lobby the line goes straight into the list box and its colour is dropped.
void AddRoomLine(HWND dialog, const char* text, COLORREF colour) {
  if (g_pLobby != nullptr) {
    g_pLobby->AddListLine(dialog, IDC_ROOM_CHAT_LIST, text, colour);
    return;
  }
  SendDlgItemMessage(dialog, IDC_ROOM_CHAT_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

}  // namespace

LRESULT MakeRoomProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      // Needed on every opening, because both ways out of this dialog leave the flag set.
      if (g_pLobby != nullptr) g_pLobby->m_bMakingRoom = 0;
      s_makeBrush = CreateSolidBrush(kBack);
      for (const char* type : kRoomTypes)
        SendDlgItemMessage(dialog, IDC_ROOM_TYPE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type));
      SendDlgItemMessage(dialog, IDC_ROOM_TYPE, CB_SETCURSEL, 0, 0);
      if (g_pLobby != nullptr) g_pLobby->m_iMakeRoomType = 1;
      // The origin 200, 245 is passed again to PlaceSkinButton below; change them together.
      MoveWindow(dialog, 200, 245, 403, 114, FALSE);
      MoveWindow(GetDlgItem(dialog, IDC_ROOM_NAME_EDIT), 133, 37, 157, 12, FALSE);
      CLobby::PlaceSkinButton(dialog, IDC_MAKE_ROOM, 13, 200, 245);
      CLobby::PlaceSkinButton(dialog, IDC_MAKEROOM_BACK, 15, 200, 245);
      // The limit matches the 20 bytes of text room_name can hold.
      SendDlgItemMessage(dialog, IDC_ROOM_NAME_EDIT, EM_LIMITTEXT, 20, 0);
      return TRUE;
    }
    case WM_COMMAND: {
      if (g_pLobby == nullptr) return FALSE;
      CLobby& lobby = *g_pLobby;
      const int id = LOWORD(wParam);
      if (id == IDC_MAKE_ROOM) {
        g_Log.Write("방만들기 버튼을 클릭 했음");
        if (lobby.m_bMakingRoom) return TRUE;
        lobby.m_bMakingRoom = 1;
        g_Log.Write("방만들기 버튼후 사운드 출력 직전");
        Play(g_roomLink.clickSound);
        g_Log.Write("방만들기 버튼후 사운드 출력 후 CB_GETCURSEL");
        const LRESULT sel = SendDlgItemMessage(dialog, IDC_ROOM_TYPE, CB_GETCURSEL, 0, 0);
        // CB_GETCURSEL gives -1 when nothing is selected, and that becomes type 1. Indexes 0 to 2
        // become types 1 to 3.
        lobby.m_iMakeRoomType = sel >= 0 && sel < 3 ? static_cast<int>(sel) + 1 : 1;
        g_Log.Write("방만들기후 if DP!=NULL 체크");
        if (DP != nullptr) {
          // A room from an earlier request is already open: keep this dialog usable.
          OutputDebugStringA("IDC_MAKE_ROOM - 에서 방만들기가 두번 눌렸다");
          lobby.m_bMakingRoom = 0;
          return TRUE;
        }
        g_Log.Write("방만들기 버튼후 사운드 출력 후 CB_GETCURSEL");
        char title[64] = {};
        GetDlgItemText(dialog, IDC_ROOM_NAME_EDIT, title, sizeof title);
        platform::CopyText(room_name, title);
        g_Log.Write("방만들기후 if (strcmp(room_name), )..");
        if (room_name[0] == '\0') {
          // Releases the latch, so the member can type a title and press the button again.
          lobby.m_bMakingRoom = 0;
          return TRUE;
        }
        g_Log.Write("방만들기후 CS->SendCreateRoomMessage..");
        if (CS != nullptr) CS->SendCreateRoomMessage(room_name, static_cast<DWORD>(lobby.m_iMakeRoomType));
        g_Log.Write("SendCreateRoomMessage (%s, %d)", room_name, lobby.m_iMakeRoomType);
        // Closes without waiting for the server's reply. The latch stays set, so a click still in
        // the queue cannot send a second request.
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (id == IDC_MAKEROOM_BACK) {
        if (lobby.m_bMakingRoom) return TRUE;
        Play(g_roomLink.clickSound);
        // Shares the latch with the make button, so neither acts once the dialog is closing.
        lobby.m_bMakingRoom = 1;
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    }
    case WM_DRAWITEM:
      if (ItemId(lParam) == IDC_MAKE_ROOM) DrawCell(Pressed(lParam) ? 14 : 13);
      if (ItemId(lParam) == IDC_MAKEROOM_BACK) DrawCell(Pressed(lParam) ? 16 : 15);
      return TRUE;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      return ColourControl(reinterpret_cast<HDC>(wParam), s_makeBrush, false);
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      return ColourControl(reinterpret_cast<HDC>(wParam), Skin(0, s_makeBrush), true);
    case WM_ACTIVATEAPP:
      ActivateApp(wParam);
      return FALSE;
    case WM_DESTROY:
      if (s_makeBrush != nullptr) DeleteObject(s_makeBrush);
      s_makeBrush = nullptr;
      return FALSE;
  }
  return FALSE;
}

LRESULT InRoomProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      if (g_pLobby != nullptr) {
        g_pLobby->m_bGameStarting = 0;
        // Together with the cleared flag this drops what an earlier room left behind; leaving a
        // room sets m_bGameStarting, which would otherwise block both start and leave here.
        g_pLobby->m_iStartCount = 5;
      }
      HWND edit = GetDlgItem(dialog, IDC_ROOM_CHAT_EDIT);
      if (g_roomLink.chatEditProc != nullptr) {
        // Subclasses the chat edit. The previous procedure is handed out through oldEditProc,
        // which lets the new one pass on messages it does not handle.
        const LONG_PTR old = SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_roomLink.chatEditProc));
        if (g_roomLink.oldEditProc != nullptr) *g_roomLink.oldEditProc = reinterpret_cast<WNDPROC>(old);
      }
      // From here until WM_DESTROY, GetManListId and GetWomanListId can read the lists.
      if (CS != nullptr) CS->m_hRoomDlg = dialog;
      EnableWindow(GetDlgItem(dialog, IDC_GAME_START), FALSE);
      s_roomBrush = CreateSolidBrush(kBack);
      if (DP != nullptr) DP->EnumPlayersForLobby();
      for (const BannerLine& line : kBanner) AddRoomLine(dialog, line.text, line.colour);
      if (g_roomLink.showHelp != nullptr) g_roomLink.showHelp();
      if (CS != nullptr) {
        // One byte longer than the source and zeroed, so a room name filling its whole array still
        // ends in a terminator.
        char title[sizeof CS->m_szRoomName + 1] = {};
        platform::CopyText(title, CS->m_szRoomName, sizeof CS->m_szRoomName);
        SetDlgItemText(dialog, IDC_ROOM_TITLE, title);
      }
      MoveWindow(dialog, 0, 100, 800, 500, FALSE);
      struct Place {
        int id, x, y, w, h;
      };
      // Positions are relative to the dialog, not the screen. The buttons below instead get the
      // dialog's own origin, 0 and 100, passed along.
      const Place places[] = {
          {IDC_ROOM_CHAT_LIST, 29, 67, 580, 374}, {IDC_MAN_LIST, 630, 57, 156, 62},
          {IDC_ROOM_TITLE, 69, 34, 184, 17},      {IDC_WOMAN_LIST, 630, 165, 156, 62},
          {IDC_ROOM_CHAT_EDIT, 12, 467, 448, 18}, {IDC_PROFILE_LIST, 630, 264, 156, 144},
      };
      for (const Place& p : places) MoveWindow(GetDlgItem(dialog, p.id), p.x, p.y, p.w, p.h, FALSE);
      const int buttons[][2] = {{IDC_GAME_START, 17}, {IDC_ROOM_LEAVE, 20}, {IDC_ALL, 23}, {IDC_WHISPER, 25}};
      for (const auto& b : buttons) CLobby::PlaceSkinButton(dialog, b[0], b[1], 0, 100);
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      HWND edit = GetDlgItem(dialog, IDC_ROOM_CHAT_EDIT);
      switch (id) {
        case IDC_ROOM_CHAT_LIST:
        case IDC_ROOM_TITLE:
        case IDC_PROFILE_LIST:
          // A click on these passive controls returns the focus to the chat edit, so typing can go
          // on.
          SetFocus(edit);
          return TRUE;
        case IDC_GAME_START:
          if (g_pLobby != nullptr && !g_pLobby->m_bGameStarting) {
            g_Log.Write("InRoomProc에서 게임 시작 버튼을 눌렀다");
            Play(g_roomLink.clickSound);
            // Set before the two start messages go out, so they are sent once; from then on the
            // leave button is ignored as well.
            g_pLobby->m_bGameStarting = 1;
            if (DP != nullptr) DP->SendGameStart();
            if (CS != nullptr) CS->SendGameStartMessage();
          }
          SetFocus(edit);
          return TRUE;
        case IDC_MAN_LIST:
          if (code == LBN_SELCHANGE) SelectPlayer(dialog, IDC_MAN_LIST, IDC_WOMAN_LIST);
          return TRUE;
        case IDC_WOMAN_LIST:
          if (code == LBN_SELCHANGE) SelectPlayer(dialog, IDC_WOMAN_LIST, IDC_MAN_LIST);
          return TRUE;
        case IDC_ALL:
          RoomChatMode() = 0;
          // Paints both buttons at once, the chosen one down and the other up, using the same
          // cells WM_DRAWITEM picks from the mode.
          DrawCell(24);
          DrawCell(25);
          return TRUE;
        case IDC_WHISPER:
          RoomChatMode() = 1;
          DrawCell(23);
          DrawCell(26);
          return TRUE;
        case IDC_ROOM_LEAVE:
          // Leaving is refused once a start is under way, and it takes the same latch, so a start
          // cannot follow it.
          if (g_pLobby == nullptr || g_pLobby->m_bGameStarting) return TRUE;
          g_Log.Write("InRoomProc에서 메인 화면으로 버튼을 눌렀다");
          Play(g_roomLink.clickSound);
          g_pLobby->m_bGameStarting = 1;
          if (g_roomLink.exitRoom != nullptr) g_roomLink.exitRoom();
          nMyIndex = 1;
          EndDialog(dialog, IDCANCEL);
          return TRUE;
      }
      return FALSE;
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // For fixed-height owner-drawn lists this message arrives before WM_INITDIALOG, so the
      // answer must not depend on anything set up there.
      if (item != nullptr) item->itemHeight = 15;
      return TRUE;
    }
    case WM_DRAWITEM:
      switch (ItemId(lParam)) {
        case IDC_ROOM_CHAT_LIST:
          if (g_pLobby != nullptr)
            g_pLobby->DrawListItem(dialog, IDC_ROOM_CHAT_LIST, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
          break;
        case IDC_GAME_START:
          // Anyone but the room master sees cell 19, pressed or not; the master sees 18 while
          // pressing and 17 otherwise.
          DrawCell(CS == nullptr || CS->m_bRoomMaster == 0 ? 19 : Pressed(lParam) ? 18 : 17);
          break;
        case IDC_ALL:
          DrawCell(RoomChatMode() == 0 ? 24 : 23);
          break;
        case IDC_WHISPER:
          DrawCell(RoomChatMode() == 1 ? 26 : 25);
          break;
        case IDC_ROOM_LEAVE:
          DrawCell(Pressed(lParam) ? 21 : 20);
          break;
      }
      return TRUE;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
      return ColourControl(reinterpret_cast<HDC>(wParam), s_roomBrush, false);
    case WM_CTLCOLORDLG:
      return ColourControl(reinterpret_cast<HDC>(wParam), Skin(1, s_roomBrush), true);
    case WM_ACTIVATEAPP:
      ActivateApp(wParam);
      return FALSE;
    case WM_DESTROY:
      g_Log.Write("CLobby - InRoomProc WM_DESTROY - 방 창에서 종료 - start");
      // Makes the two list readers below fail instead of addressing a destroyed window.
      if (CS != nullptr) CS->m_hRoomDlg = nullptr;
      if (s_roomBrush != nullptr) DeleteObject(s_roomBrush);
      s_roomBrush = nullptr;
      g_Log.Write("CLobby - InRoomProc WM_DESTROY - 방 창에서 종료 - end");
      return FALSE;
  }
  return FALSE;
}

// `out` needs room for 13 bytes. It is left untouched when no room dialog is open, but emptied
// when the line cannot be read.
bool GetManListId(char* out, int line) {
  if (CS == nullptr || CS->m_hRoomDlg == nullptr) return false;
  return ListLineID(CS->m_hRoomDlg, IDC_MAN_LIST, line, out, 13);
}

bool GetWomanListId(char* out, int line) {
  if (CS == nullptr || CS->m_hRoomDlg == nullptr) return false;
  return ListLineID(CS->m_hRoomDlg, IDC_WOMAN_LIST, line, out, 13);
}

void RunRoomDialog() {
  HWND owner = CS != nullptr ? CS->m_hLobbyDlg : nullptr;
  DialogBox(nullptr, MAKEINTRESOURCE(IDD_ROOM), owner, InRoomProc);
}

// The dialog's result is dropped, so the caller does not learn whether a request was sent or the
// member went back.
void RunMakeRoomDialog(HWND owner) { DialogBox(nullptr, MAKEINTRESOURCE(IDD_MAKEROOM), owner, MakeRoomProc); }
