#include "frontend/CLobby.h"

#include <cstdio>
#include <cstring>

#include "core/Globals.h"
#include "net/CDirectPlay4.h"
#include "net/CMySocket2.h"
#include "platform/Dialog.h"
#include "platform/Text.h"
#include "platform/Window.h"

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

void CLobby::Main() {}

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

