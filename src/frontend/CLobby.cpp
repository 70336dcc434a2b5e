#include "frontend/CLobby.h"

#include <cstdio>
#include <cstring>

#include "core/CLog.h"
#include "core/CMainGameMode.h"
#include "core/Globals.h"
#include "engine/CDirectDraw4.h"
#include "net/CDirectPlay4.h"
#include "net/CMySocket2.h"
#include "platform/Dialog.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "resources/LobbyTemplates.h"

namespace {

constexpr int kChannelLines = 36;

struct ChannelLine {
  const char* text;  // null for a blank line
  int channel;       // 0 for a heading or a blank line
};

constexpr ChannelLine kChannelList[kChannelLines] = {
    {"      ◈◈◈ 기본채널 ◈◈◈", 0},
    {"『  텔루리반방  』", 1},
    {"『 미   팅   방 』", 2},
    {"『 케   스   타   방 』", 3},
    {"『 사 이 버 방  』", 4},
    {"『  P   C  방   』", 5},
    {nullptr, 0},
    {"      ◈◈◈  일반채널 ◈◈◈", 0},
    {"『   셀위댄스   』", 6},
    {nullptr, 0},
    {"      ◈◈◈  직딩채널 ◈◈◈", 0},
    {"『   단체회식   』", 7},
    {"『   여름휴가   』", 8},
    {nullptr, 0},
    {"      ◈◈◈  대딩채널 ◈◈◈", 0},
    {"『   자체휴강   』", 9},
    {"『   festival   』", 10},
    {"『   대리출석   』", 11},
    {nullptr, 0},
    {"      ◈◈◈  고딩채널 ◈◈◈", 0},
    {"『   무한겜방   』", 12},
    {"『   야자타임   』", 13},
    {"『   힙합세상   』", 14},
    {"『   테크노바   』", 15},
    {nullptr, 0},
    {"      ◈◈◈  중딩채널 ◈◈◈", 0},
    {"『   D   D   R  』", 16},
    {"『 겜방가자!! ~ 』", 17},
    {"『  자이로드롭  』", 18},
    {nullptr, 0},
    {"      ◈◈◈  초딩채널 ◈◈◈", 0},
    {"『 바 른 생 활  』", 19},
    {"『 슬기로운생활 』", 20},
    {nullptr, 0},
    {"   ◈◈◈  텔루리반 패밀리 ◈◈◈", 0},
    {"『 High Class Family 』", 21},
};

}  // namespace

CLobby::CLobby() { m_iMakeRoomType = 0; }

void CLobby::InitializeValue() {
  m_bClickInLobby = 0;
  m_bMakingRoom = 0;
  m_bGameStarting = 0;
  m_bChannelMoving = 0;
  m_bToWardrobe = 0;
  m_iStartCount = 5;
  for (std::int32_t& count : m_iChannelUserCount) count = 0;
}

void CLobby::InitializeResource() {}

void CLobby::DeleteResource() {}


namespace {

constexpr int kLineMax = 256;

// The text of list line `line` (-1: the selected one); false when there is none or it does not fit.
bool ReadLine(HWND dialog, int listId, int line, char (&out)[kLineMax]) {
  out[0] = 0;
  if (!dialog) return false;
  if (line < 0) line = static_cast<int>(SendDlgItemMessage(dialog, listId, LB_GETCURSEL, 0, 0));
  const int count = static_cast<int>(SendDlgItemMessage(dialog, listId, LB_GETCOUNT, 0, 0));
  if (line < 0 || line >= count) return false;
  const LRESULT len = SendDlgItemMessage(dialog, listId, LB_GETTEXTLEN, line, 0);
  if (len < 0 || len >= kLineMax) return false;
  SendDlgItemMessage(dialog, listId, LB_GETTEXT, line, reinterpret_cast<LPARAM>(out));
  out[len] = 0;
  return true;
}

// `count` bytes from `from` of the line, trailing blanks dropped; false when the line ends first.
bool Field(const char* line, std::size_t from, std::size_t count, char* out, int outSize) {
  const std::size_t len = std::strlen(line);
  if (outSize <= 0 || len <= from) return false;
  std::size_t n = len - from < count ? len - from : count;
  while (n > 0 && line[from + n - 1] == ' ') --n;
  platform::CopyText(out, static_cast<std::size_t>(outSize), line + from, n);
  return true;
}

HWND LobbyDialog() { return CS ? CS->m_hLobbyDlg : nullptr; }

}  // namespace

void CLobby::Main() {
  ShowCursor(TRUE);
  RunLobbyDialog();
  ShowCursor(FALSE);
}

namespace {

constexpr UINT_PTR kLobbyTimer = 7;
constexpr COLORREF kSkinBack = RGB(167, 205, 251);
constexpr COLORREF kSkinText = RGB(0, 0, 100);

const char* const kWelcome[] = {
    "       ============================================================================",
    "             텔루리반미팅 만남의 광장에 오신 여러분을 진심으로 환영합니다.",
    "",
    "             텔루리반미팅 회원이라면 누구든지 무료로 이용하실 수 있습니다.",
    "       ----------------------------------------------------------------------------",
    "           [공지사항]",
    "             1. 건전한 게임을 위해서 욕설 및 음란한 대화는 자제해 주세요.",
    "                욕설방지를 위해 욕필터 기능을 추가하였습니다.",
    "                특정 사용자에 대한 귀막기 기능을 추가하였습니다.",
    "             2. 화상채팅기능은 화상카메라가 장착된 PC에 한해 지원됩니다.",
    "             3. 다국어(한.영.일.중) 동시 채팅 서비스는 9월부터 지원됩니다.",
    "             4. 로비에서 채널버튼을 누르면 다른 채널로 이동할 수 있습니다.",
    "       ============================================================================",
};

void FocusChat(HWND dialog) { SetFocus(GetDlgItem(dialog, IDC_CHAT_EDIT)); }

// The join button and the room list's double click: `askWhenPlaying` shows the box for a room
// that is not waiting.
void JoinSelectedRoom(CLobby* lobby, HWND dialog, bool askWhenPlaying) {
  lobby->m_bClickInLobby = 1;
  char state[32], title[32];
  if (DP || SendDlgItemMessage(dialog, IDC_ROOM_LIST, LB_GETCURSEL, 0, 0) < 0) {
    lobby->m_bClickInLobby = 0;
  } else if (!lobby->GetRoomListField(3, state, sizeof state, -1) || std::strcmp(state, "대기중") != 0) {
    if (askWhenPlaying)
      MessageBox(dialog, "게임중인 방에는 접속할 수 없습니다. 다른 방을 선택해 주시기 바랍니다.", "로비 메시지", MB_OK);
    lobby->m_bClickInLobby = 0;
  } else if (!lobby->GetRoomListField(2, title, sizeof title, -1) || !title[0]) {
    lobby->m_bClickInLobby = 0;
  } else {
    if (CS) CS->SendJoinRoomMessage(title);
  }
  FocusChat(dialog);
}

}  // namespace

void CLobby::RunLobbyDialog() {
  DialogBox(nullptr, MAKEINTRESOURCE(IDD_LOBBY), g_hWnd, &CLobby::ServerMainProc);
  g_bSkipFlip = 1;
}

void CLobby::DrawListItem(HWND dialog, int listId, const DRAWITEMSTRUCT* item) {
  if (!item || static_cast<int>(item->itemID) < 0) return;
  char text[kLineMax];
  if (!ReadLine(dialog, listId, static_cast<int>(item->itemID), text)) return;
  const COLORREF colour = static_cast<COLORREF>(SendDlgItemMessage(dialog, listId, LB_GETITEMDATA, item->itemID, 0));
  // Drawn as text, never as a format: the server's lines may hold any character.
  if (g_pDD)
    g_pDD->PrintText2DCLiteral(item->hDC, item->rcItem.left, item->rcItem.top, item->rcItem.right,
                               item->rcItem.bottom, 12, colour, text);
}

LRESULT CLobby::ServerMainProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  CLobby* self = g_pLobby;
  if (!self) return FALSE;
  switch (msg) {
    case WM_INITDIALOG:
      self->InitializeResource();
      if (!self->m_hSolidBrush) self->m_hSolidBrush = CreateSolidBrush(kSkinBack);
      MoveWindow(dialog, 0, 0, 800, 600, TRUE);
      MoveWindow(GetDlgItem(dialog, IDC_USER_COUNT), 750, 125, 30, 13, FALSE);
      MoveWindow(GetDlgItem(dialog, IDC_CHAT_LIST), 38, 309, 557, 235, FALSE);
      MoveWindow(GetDlgItem(dialog, IDC_CHAT_EDIT), 12, 567, 448, 18, FALSE);
      MoveWindow(GetDlgItem(dialog, IDC_USER_LIST), 611, 155, 176, 214, FALSE);
      MoveWindow(GetDlgItem(dialog, IDC_ROOM_LIST), 206, 156, 232, 136, FALSE);
      MoveWindow(GetDlgItem(dialog, IDC_PROFILE_LIST), 611, 410, 176, 169, FALSE);
      MoveWindow(GetDlgItem(dialog, IDC_ROOM_INFO_LIST), 450, 156, 145, 136, FALSE);
      self->m_bClickInLobby = 0;
      if (CS) {
        CS->m_hLobbyDlg = dialog;
        CS->SendEnterLobbyMessage();
      }
      SetTimer(dialog, kLobbyTimer, 200, nullptr);
      self->m_iAdvertTick = 0;
      for (const char* line : kWelcome) self->AddListLine(dialog, IDC_CHAT_LIST, line, RGB(0, 100, 0));
      PostMessage(dialog, WM_COMMAND, IDC_CHANNEL, 0);
      return TRUE;
    case WM_TIMER:
      if (++self->m_iAdvertTick >= 13) self->m_iAdvertTick = 0;
      return TRUE;
    case WM_MEASUREITEM: {
      auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (mi && mi->CtlID == IDC_CHAT_LIST) mi->itemHeight = 15;
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (di && di->CtlID == IDC_CHAT_LIST) self->DrawListItem(dialog, IDC_CHAT_LIST, di);
      return TRUE;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORDLG: {
      const HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkColor(dc, kSkinBack);
      SetTextColor(dc, kSkinText);
      if (msg == WM_CTLCOLORDLG) SetBkMode(dc, TRANSPARENT);
      return reinterpret_cast<LRESULT>(self->m_hSolidBrush);
    }
    case WM_DESTROY:
      g_Log.Write("ServerMainProc - Wm_destroy - start");
      if (self->m_hSolidBrush) DeleteObject(self->m_hSolidBrush);
      self->m_hSolidBrush = nullptr;
      self->DeleteResource();
      KillTimer(dialog, kLobbyTimer);
      // The server client's handlers find no lists once the lobby has gone.
      if (CS && CS->m_hLobbyDlg == dialog) CS->m_hLobbyDlg = nullptr;
      g_Log.Write("ServerMainProc - Wm_destroy - end");
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      switch (id) {
        case IDC_USER_COUNT:
        case IDC_CHAT_LIST:
        case IDC_PROFILE_LIST:
        case IDC_ROOM_INFO_LIST:
          FocusChat(dialog);
          return TRUE;
        case IDC_CHANNEL:
          if (self->m_bClickInLobby) return TRUE;
          self->m_bClickInLobby = 1;
          self->RunChannelDialog(dialog);
          return TRUE;
        case IDC_ALL:
          self->m_iLobbyChatMode = 0;
          return TRUE;
        case IDC_WHISPER:
          self->m_iLobbyChatMode = 1;
          return TRUE;
        case IDC_QUIT:
          if (self->m_bClickInLobby) return TRUE;
          self->m_bClickInLobby = 1;
          if (CS) CS->SendLeaveLobbyMessage();
          g_Log.Write("*** 로비 방종료 명령 ***");
          EndDialog(dialog, IDOK);
          if (g_pMainGameMode) g_pMainGameMode->UnloadClassResource12();
          g_bQuit = 1;
          return TRUE;
        case IDC_USER_LIST:
          if (code == LBN_SELCHANGE) {
            char userID[32];
            if (self->GetUserListField(2, userID, sizeof userID, -1) && CS) CS->SendUserProfileRequestMessage(userID);
            FocusChat(dialog);
          }
          return TRUE;
        case IDC_ROOM_LIST:
          if (code == LBN_SELCHANGE) {
            char title[32];
            if (self->GetRoomListField(2, title, sizeof title, -1) && title[0] && CS) CS->SendRoomInfoRequestMessage(title);
            FocusChat(dialog);
          } else if (code == LBN_DBLCLK && !self->m_bClickInLobby) {
            JoinSelectedRoom(self, dialog, false);
          }
          return TRUE;
        case IDC_JOIN_ROOM:
          if (!self->m_bClickInLobby) JoinSelectedRoom(self, dialog, true);
          return TRUE;
        case IDC_MAKE_ROOM:
          if (self->m_bClickInLobby) return TRUE;
          if (DP) g_Log.Write("DP가 NULL이 아니라서 방을 만들수 없다.");
          self->m_bClickInLobby = 0;
          FocusChat(dialog);
          return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}

void CLobby::AddListLine(HWND dialog, int listId, const char* text, COLORREF colour) {
  if (!dialog || !GetDlgItem(dialog, listId)) return;
  // A long session would grow the chat without end: the oldest lines go.
  while (SendDlgItemMessage(dialog, listId, LB_GETCOUNT, 0, 0) >= kMaxChatLines)
    SendDlgItemMessage(dialog, listId, LB_DELETESTRING, 0, 0);
  SendDlgItemMessage(dialog, listId, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  const LRESULT at = SendDlgItemMessage(dialog, listId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""));
  if (at < 0) return;
  SendDlgItemMessage(dialog, listId, LB_SETITEMDATA, at, static_cast<LPARAM>(colour));
  SendDlgItemMessage(dialog, listId, LB_SETTOPINDEX, at, 0);
}

void CLobby::AddChatLine(const char* text, COLORREF colour) {
  if (!CS) return;
  if (CS->m_hRoomDlg)
    AddListLine(CS->m_hRoomDlg, IDC_ROOM_CHAT_LIST, text, colour);
  else
    AddListLine(CS->m_hLobbyDlg, IDC_CHAT_LIST, text, colour);
}

void CLobby::ShowUserCount() {
  const HWND dialog = LobbyDialog();
  if (!dialog) return;
  const int count = static_cast<int>(SendDlgItemMessage(dialog, IDC_USER_LIST, LB_GETCOUNT, 0, 0));
  char text[16];
  std::snprintf(text, sizeof text, "%d", count);
  SetDlgItemText(dialog, IDC_USER_COUNT, text);
}

int CLobby::GetUserListField(int field, char* out, int outSize, int line) {
  char text[kLineMax];
  if (!out || outSize <= 0 || !ReadLine(LobbyDialog(), IDC_USER_LIST, line, text)) return 0;
  out[0] = 0;
  switch (field) {
    case 1: return Field(text, 1, 2, out, outSize);
    case 2: return Field(text, 5, 12, out, outSize);
    case 3: {
      if (!Field(text, 19, kLineMax, out, outSize)) return 0;
      const std::size_t n = std::strlen(out);
      if (n > 0 && out[n - 1] == ']') out[n - 1] = 0;
      return 1;
    }
    default: return 0;
  }
}

int CLobby::GetRoomListField(int field, char* out, int outSize, int line) {
  char text[kLineMax];
  if (!out || outSize <= 0 || !ReadLine(LobbyDialog(), IDC_ROOM_LIST, line, text)) return 0;
  out[0] = 0;
  switch (field) {
    case 1: return Field(text, 1, 3, out, outSize);
    case 2: return Field(text, 6, 20, out, outSize);
    case 3: return Field(text, 28, 6, out, outSize);
    default: return 0;
  }
}

void CLobby::MarkRoomInGame(int roomNumber) {
  const HWND dialog = LobbyDialog();
  if (!dialog) return;
  char mark[24];
  std::snprintf(mark, sizeof mark, "%d번방", roomNumber);
  const int count = static_cast<int>(SendDlgItemMessage(dialog, IDC_USER_LIST, LB_GETCOUNT, 0, 0));
  char state[kLineMax];
  for (int line = 0; line < count; ++line)
    if (GetUserListField(3, state, sizeof state, line) && std::strcmp(state, mark) == 0) SetUserState(line, "게임중");
}

void CLobby::SetUserState(int line, const char* state) {
  const HWND dialog = LobbyDialog();
  char text[kLineMax];
  if (!ReadLine(dialog, IDC_USER_LIST, line, text) || std::strlen(text) < 19) return;
  platform::CopyText(text + 19, sizeof text - 19, state ? state : "");
  const std::size_t n = std::strlen(text);
  if (n + 1 < sizeof text) {
    text[n] = ']';
    text[n + 1] = 0;
  }
  SendDlgItemMessage(dialog, IDC_USER_LIST, LB_DELETESTRING, line, 0);
  SendDlgItemMessage(dialog, IDC_USER_LIST, LB_INSERTSTRING, line, reinterpret_cast<LPARAM>(text));
}

int CLobby::ChannelToLine(int channel) {
  if (channel < 1 || channel > 21) return 0;
  for (int line = 0; line < kChannelLines; ++line)
    if (kChannelList[line].channel == channel) return line;
  return 0;
}

const char* CLobby::GetChannelLineText(int line) {
  if (line < 0 || line >= kChannelLines) return "채널1";
  return kChannelList[line].text ? kChannelList[line].text : "";
}

