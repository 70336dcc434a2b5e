/*
 * Handles what a user enters in a chat edit. ChatEditProc catches Enter and passes the text to
 * HandleEnter, which tests it in a fixed order: forbidden words, slash commands, then empty and
 * repeated lines. Commands go to RunCommand and other accepted lines to Route, which picks lobby
 * chat, room chat or a whisper. Output and sending go through LobbyChatHost, while the LobbyChat
 * object keeps the word list, the ignore list and the last two lines.
 */
#include "frontend/LobbyChat.h"

#include <cstdio>
#include <cstring>

#include "core/CLog.h"
#include "core/Globals.h"
#include "core/Script.h"
#include "platform/Controls.h"
#include "platform/Text.h"
#include "platform/Window.h"

// The ignore entry to be written next. It lives outside LobbyChat, so its value outlasts a single
// object, and ToggleIgnore checks its range before use.
std::int32_t g_iIgnoreSlot = 0;

namespace {

constexpr COLORREF kReplyColour = RGB(255, 100, 100);
constexpr COLORREF kHelpColour = RGB(50, 50, 50);

struct CommandName {
  const char* word;
  int code;
};
// The words stand without the slash and are compared whole, so 초대 does not catch 초대허용 and the
// order of the rows has no effect.
constexpr CommandName kCommands[] = {
    {"도움말", CMD_HELP},          {"초대", CMD_INVITE},          {"강퇴", CMD_KICK},
    {"초대허용", CMD_INVITE_ALLOW}, {"초대거부", CMD_INVITE_REFUSE}, {"귀막기", CMD_WHISPER_BLOCK},
    {"귀열기", CMD_WHISPER_OPEN},   {"무시", CMD_IGNORE},
};

const char* const kHelp[] = {
    " [도움말]",
    "  /초대    : [기능설명] 특정 사용자의 ID를 입력하여 자신의 방으로 초대하는 기능입니다.",
    "  /강퇴    : [기능설명] 방장의 고유권한으로 특정 사용자를 강제퇴장시킬 수 있습니다.",
    "  /무시    : [기능설명] 특정인의 말을 모두 무시할때 사용하는 기능입니다.",
    "             [사용예] /명령어 사용자아이디",
    "",
    "  /초대거부: [기능설명] 다른사용자의 초대를 거부하는 기능입니다.",
    "  /초대허용: [기능설명] 다른사용자의 초대를 다시 허용하는 기능입니다.",
    "  /귀막기  : [기능설명] 다른사용자의 귀속말을 거부하는 기능입니다.",
    "  /귀열기  : [기능설명] 다른사용자의 귀속말을 다시 허용하는 기능입니다.",
    "  /도움말  : [기능설명] 스크립트 기능에 대한 도움말을 보실 수 있습니다.",
    "             [사용예] /명령어",
};

}  // namespace

LobbyChat::~LobbyChat() { delete[] m_pInsultList; }

void LobbyChat::LoadInsults(const char* path) {
  Script* script = new Script(path);
  int count = script->CountRecords();
  delete[] m_pInsultList;
  m_pInsultList = nullptr;
  m_iInsultCount = 0;
  if (count > 0) {
    m_pInsultList = new char[count][kWordSize]();
    // Script records count from 1, so entry 0 comes from record 1. An entry has room for 12 bytes
    // and the terminator.
    for (int i = 0; i < count; ++i) platform::CopyText(m_pInsultList[i], script->GetString(i + 1, 1));
    m_iInsultCount = count;
  }
  delete script;
}

void LobbyChat::SetInsults(const char* const* words, int count) {
  delete[] m_pInsultList;
  m_pInsultList = count > 0 ? new char[count][kWordSize]() : nullptr;
  m_iInsultCount = count > 0 ? count : 0;
  for (int i = 0; i < m_iInsultCount; ++i) platform::CopyText(m_pInsultList[i], words[i]);
}

bool LobbyChat::HasInsult(const char* text) const {
  for (int i = 0; i < m_iInsultCount; ++i) {
    // An empty word would match every line.
    if (m_pInsultList[i][0] != '\0' && std::strstr(text, m_pInsultList[i]) != nullptr) return true;
  }
  return false;
}

bool LobbyChat::IsCommand(const char* text) { return text[0] == '/'; }

int LobbyChat::ParseCommand(const char* text) {
  if (!IsCommand(text)) return -1;
  const char* word = text + 1;
  // Without a blank, strcspn gives the whole length. "/초대 kim" yields 초대 and so CMD_INVITE, while
  // a slash followed directly by a blank yields an empty word and -1.
  std::size_t length = std::strcspn(word, " ");
  char buffer[kMaxCommand + 1];
  platform::CopyText(buffer, word, length);
  for (const CommandName& c : kCommands) {
    if (std::strcmp(buffer, c.word) == 0) return c.code;
  }
  return -1;
}

const char* LobbyChat::GetCommandArgument(const char* text) {
  static char buffer[kMaxCommand + 1];
  buffer[0] = '\0';
  // Cuts at the first blank alone: "/초대 kim lee" gives "kim lee", and a command without a blank
  // gives an empty string.
  const char* blank = std::strchr(text, ' ');
  if (blank != nullptr) platform::CopyText(buffer, blank + 1);
  return buffer;
}

void LobbyChat::ShowHelp(LobbyChatHost& host) {
  for (const char* line : kHelp) host.AddChatLine(line, kHelpColour);
}

bool LobbyChat::IsIgnored(const char* userID) const {
  for (const auto& entry : m_szIgnoreList) {
    if (std::strcmp(entry, userID) == 0) return true;
  }
  return false;
}

// A listed ID is cleared from its entry; a new one goes into entry g_iIgnoreSlot, which then moves
// on. Since (9 + 1) % 10 is 0, an eleventh new name lands on the entry of the first, and an entry
// freed earlier stays empty until the index comes round to it.
void LobbyChat::ToggleIgnore(const char* userID) {
  for (auto& entry : m_szIgnoreList) {
    if (std::strcmp(entry, userID) == 0) {
      entry[0] = '\0';
      return;
    }
  }
  if (g_iIgnoreSlot < 0 || g_iIgnoreSlot >= kIgnoreCount) g_iIgnoreSlot = 0;
  platform::CopyText(m_szIgnoreList[g_iIgnoreSlot], userID);
  g_iIgnoreSlot = (g_iIgnoreSlot + 1) % kIgnoreCount;
}

std::string LobbyChat::RoomLineID(const std::string& line) {
  if (line.size() <= 9) return {};
  // substr clips at the end of the line: a line of 15 bytes leaves a field of 6. A field of blanks
  // ends up empty, which Route treats as no selection.
  std::string field = line.substr(9, 12);
  std::size_t end = field.find('\0');
  if (end != std::string::npos) field.resize(end);
  std::size_t keep = platform::BoundaryPrefix(field, field.size());
  field.resize(keep);
  // The list pads the ID to its column.
  while (!field.empty() && field.back() == ' ') field.pop_back();
  return field;
}

// The word filter comes first, so a command holding a forbidden word is not run. Forbidden words
// and commands empty the edit; an empty or repeated line returns false and leaves the text in
// place.
bool LobbyChat::HandleEnter(const char* rawText, LobbyChatHost& host) {
  char text[kMaxLine + 1];
  platform::CopyText(text, rawText);
  if (HasInsult(text)) {
    host.AddChatLine("* 욕설은 금지 되어 있습니다!!", kReplyColour);
    return true;
  }
  if (IsCommand(text)) {
    RunCommand(text, host);
    return true;
  }
  if (text[0] == '\0') return false;
  // A line is refused when it equals both of the last two accepted: after "hi" and "hi" another
  // "hi" fails, but after "hi" and "yo" it passes. The history is updated before Route, so a
  // whisper without a target counts as well.
  if (std::strcmp(text, m_szPrevLine[0]) == 0 && std::strcmp(text, m_szPrevLine[1]) == 0) return false;
  platform::CopyText(m_szPrevLine[0], m_szPrevLine[1]);
  platform::CopyText(m_szPrevLine[1], text);
  Route(text, host);
  return true;
}

// An open room takes precedence, and the lobby's chat mode is then not asked. In both places mode
// 0 sends ordinary chat and other values whisper.
void LobbyChat::Route(const char* text, LobbyChatHost& host) {
  if (!host.IsRoomOpen()) {
    if (host.LobbyChatMode() == 0) {
      host.SendLobbyChat(text);
      return;
    }
    char id[kWordSize] = {};
    switch (host.LobbyWhisperTarget(id, sizeof id)) {
      case WhisperTarget::None:
        host.AddChatLine("* 귀속말을 보낼 상대를 선택하세요", kReplyColour);
        break;
      case WhisperTarget::Busy:
        host.AddChatLine("* 만남의 장소에 있는 상대에게만 귀속말을 보낼수 있습니다.", kReplyColour);
        break;
      case WhisperTarget::Ok:
        id[kWordSize - 1] = '\0';
        host.SendWhisper(text, id);
        break;
    }
    return;
  }
  if (host.RoomChatMode() == 0) {
    host.SendRoomChat(text);
    return;
  }
  std::string line;
  std::string id;
  if (host.SelectedRoomLine(line)) id = RoomLineID(line);
  if (id.empty()) {
    host.AddChatLine("* 귀속말을 보낼 상대를 선택하세요", kReplyColour);
    return;
  }
  host.SendWhisper(text, id.c_str());
}

void LobbyChat::RunCommand(const char* text, LobbyChatHost& host) {
  int code = ParseCommand(text);
  char arg[kMaxCommand + 1];
  platform::CopyText(arg, GetCommandArgument(text));
  char reply[160];
  switch (code) {
    case CMD_HELP:
      ShowHelp(host);
      break;
    case CMD_INVITE:
      if (host.IsRoomOpen()) {
        host.SendInvite(arg);
      } else {
        host.AddLobbyListLine("* 방안에서만 다른 사용자를 초대할 수 있습니다", kReplyColour);
      }
      break;
    case CMD_KICK:
      // The tests go from place to rank to target, each with its own reply, so a kick is sent only
      // by the session host, in an open room, for a player found in the session.
      if (!host.IsRoomOpen()) {
        host.AddLobbyListLine("* 본 명령어는 방안에서만 사용할 수 있습니다.", kReplyColour);
      } else if (!host.IsSessionHost()) {
        host.AddRoomListLine("* 본 명령어는 방장만이 사용할 수 있습니다", kReplyColour);
      } else if (!host.IsPlayerInSession(arg)) {
        host.AddRoomListLine("* 현재 같은 이름의 참가자가 없습니다", kReplyColour);
      } else {
        host.SendOppLeave(arg);
        std::snprintf(reply, sizeof reply, "* %s님은 방장으로부터 강제퇴장 되었습니다.", arg);
        host.AddRoomListLine(reply, kReplyColour);
      }
      break;
    case CMD_INVITE_ALLOW:
      host.SendInviteRefuse(0);
      host.AddChatLine("* 초대허용으로 설정했습니다", kReplyColour);
      break;
    case CMD_INVITE_REFUSE:
      host.SendInviteRefuse(1);
      host.AddChatLine("* 초대거부로 설정했습니다", kReplyColour);
      break;
    case CMD_WHISPER_BLOCK:
      host.SendWhisperBlock(1);
      host.AddChatLine("* 귀막기로 설정했습니다", kReplyColour);
      break;
    case CMD_WHISPER_OPEN:
      host.SendWhisperBlock(0);
      host.AddChatLine("* 귀열기로 설정했습니다", kReplyColour);
      break;
    case CMD_IGNORE:
      if (std::strlen(arg) >= 12) break;
      // Has to be asked before ToggleIgnore, which flips the answer that picks the reply.
      if (IsIgnored(arg)) {
        ToggleIgnore(arg);
        std::snprintf(reply, sizeof reply, "* %s를 무시해제로 설정했습니다.", arg);
      } else {
        ToggleIgnore(arg);
        std::snprintf(reply, sizeof reply, "* %s를 무시하기로 설정했습니다.", arg);
      }
      host.AddChatLine(reply, kReplyColour);
      break;
    default:
      if (host.IsRoomOpen()) {
        host.AddRoomListLine("* 입력하신 명령어의 형식이 적절하지 않습니다.", kReplyColour);
      } else {
        host.AddLobbyListLine("* 입력하신 명령어의 형식이 적절하지 않습니다.", kReplyColour);
      }
      break;
  }
}

LRESULT ChatEditProc(LobbyChat& chat, LobbyChatHost& host, WNDPROC oldProc, HWND edit, UINT msg, WPARAM wParam,
                     LPARAM lParam) {
  if (msg == WM_SYSKEYUP && wParam == VK_TAB) {
    g_Log.Write("InputBoxEditproc에서 Sys 텝킼가 먹었다");
    g_bActive = 0;
    if (g_hWnd != nullptr) ShowWindow(g_hWnd, SW_MINIMIZE);
    return 0;
  }
  if (msg == WM_GETDLGCODE && wParam == VK_RETURN) {
    // Enter is the chat box's own: left to the dialog, it would press the default button and
    // the line would never be sent.
    const LRESULT code = oldProc != nullptr ? CallWindowProc(oldProc, edit, msg, wParam, lParam) : 0;
    // The flag is added to the old procedure's answer, so its other flags stay. With it the dialog
    // leaves Enter to the edit, where it arrives as WM_CHAR 13 and is handled below.
    return code | DLGC_WANTALLKEYS;
  }
  if (msg == WM_CHAR && wParam == 13) {
    char text[256] = {};
    GetWindowText(edit, text, sizeof text);
    if (chat.HandleEnter(text, host)) SetWindowText(edit, "");
  }
  return oldProc != nullptr ? CallWindowProc(oldProc, edit, msg, wParam, lParam) : DefWindowProc(edit, msg, wParam, lParam);
}
