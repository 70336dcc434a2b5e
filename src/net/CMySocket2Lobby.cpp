// The server client's packets of the lobby: chat and whispers, the users and rooms lists, profiles,
// room details, and the road into a room (create or join, then the peer session and the room dialog).
#include <cstdio>
#include <cstring>

#include "core/CLog.h"
#include "core/Globals.h"
#include "frontend/CLobby.h"
#include "frontend/RoomDialog.h"
#include "net/CDirectPlay4.h"
#include "net/CMySocket2.h"
#include "platform/Debug.h"
#include "platform/Dialog.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace {

// Views the packet's bytes in place as its struct, without copying or checking the length. The
// reference is good only as long as the buffer behind it, so whatever must outlive the handler is
// copied out with Take.
template <typename T>
const T& As(const BYTE* packet) {
  return *reinterpret_cast<const T*>(packet);
}

// A text field of a packet, bounded: the server need not end it.
template <std::size_t N>
void Take(char (&out)[N], const char* field, std::size_t fieldSize) {
  platform::CopyText(out, field, fieldSize);
}

// A text longer than the buffer is cut by snprintf, and then the line end is lost with it.
void DebugLine(const char* text) {
  char line[256];
  std::snprintf(line, sizeof line, "%s\r\n", text);
  OutputDebugStringA(line);
}

constexpr int kLineMax = CLobby::kListLineMax;
const char kServerInfo[] = "Server Info";
const char kLobbyCaption[] = "로비 메시지";

// The user-list line of a user, or an empty line for state -1.
void UserLine(char (&out)[kLineMax], const char* id, DWORD sex, std::int32_t state) {
  // Any sex but 1 gets the women's mark. The layout here is what FindUserListNumber takes apart: a
  // mark of 4 bytes, its Korean syllable counting two, then a blank, then the id padded to 12. A
  // change to the widths must be made in both places.
  const char* mark = sex == 1 ? "[남]" : "[여]";
  switch (state) {
    case USER_STATE_WARDROBE: std::snprintf(out, sizeof out, "%s %-12s [옷장]", mark, id); break;
    case USER_STATE_SHOPPING: std::snprintf(out, sizeof out, "%s %-12s [쇼핑중]", mark, id); break;
    case USER_STATE_PLAYING: std::snprintf(out, sizeof out, "%s %-12s [게임중]", mark, id); break;
    case -1: out[0] = 0; break;
    case USER_STATE_WAITING: std::snprintf(out, sizeof out, "%s %-12s [대기중]", mark, id); break;
    // A state that is none of the named ones is taken as the number of the room the user is in, so
    // state 7 ends the line with "[7번방]".
    default: std::snprintf(out, sizeof out, "%s %-12s [%d번방]", mark, id, state); break;
  }
}

// The room-list line of a room; false for a type or state that gives none.
bool RoomLine(char (&out)[kLineMax], const char* title, DWORD type, std::int32_t state) {
  static const char* const kTags[] = {"[4:4]", "[3:3]", "[1:4]"};
  // The type is checked before it indexes kTags by type - 1: type 2 gives "[3:3]", while 0 or 4
  // would read outside the table.
  if (type < 1 || type > 3) return false;
  const char* stateText;
  switch (state) {
    case -2: stateText = "게임중"; break;
    case 0:
    case 1:
    case 2: stateText = "대기중"; break;
    // State 3 is the only one whose text depends on the type: type 1 is shown as getting ready,
    // types 2 and 3 as waiting for the game to start.
    case 3: stateText = type == 1 ? "준비중" : "게임시작대기"; break;
    default: return false;
  }
  // Each tag is 5 bytes, so after the blank the title starts at byte 6 and is padded to 20.
  // FindRoomListNumberRoom cuts the title out by these numbers.
  std::snprintf(out, sizeof out, "%s %-20s [%s]", kTags[type - 1], title, stateText);
  return true;
}

// A missing dialog counts as an empty list, so the search loops below do not run and report -1.
int ListCount(HWND dialog, int listId) {
  return dialog ? static_cast<int>(SendDlgItemMessage(dialog, listId, LB_GETCOUNT, 0, 0)) : 0;
}

// `count` bytes from `from`, trailing blanks dropped; empty when the line ends first.
void LineField(const char* line, std::size_t from, std::size_t count, char (&out)[kLineMax]) {
  out[0] = 0;
  const std::size_t len = std::strlen(line);
  if (len <= from) return;
  // The field is the smaller of what is left of the line and `count`. For a line of 10 bytes, from
  // 6 with a count of 20, n starts at 4; the blanks that padded the name are then taken off its
  // end.
  std::size_t n = len - from < count ? len - from : count;
  while (n > 0 && line[from + n - 1] == ' ') --n;
  // The copied bytes carry no terminator of their own, hence the zero written at n.
  std::memcpy(out, line + from, n);
  out[n] = 0;
}

void AddLine(HWND dialog, int listId, const char* text) {
  SendDlgItemMessage(dialog, listId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

void AddChat(const char* text, COLORREF colour) {
  if (g_pLobby) g_pLobby->AddChatLine(text, colour);
}

}  // namespace

// The list box itself is the record of who is in the lobby: an id is found by reading the lines
// back and cutting the id out. Returns the line's index, or -1 for none.
std::int32_t CMySocket2::FindUserListNumber(const char* userID) {
  const int count = ListCount(m_hLobbyDlg, IDC_USER_LIST);
  char line[kLineMax], id[kLineMax];
  for (int i = 0; i < count; ++i) {
    if (!CLobby::ReadListLine(m_hLobbyDlg, IDC_USER_LIST, i, line)) continue;
    // Byte 5 and length 12 match UserLine's "%s %-12s": 4 bytes of mark and one blank come before
    // the id.
    LineField(line, 5, 12, id);
    // An empty line, as UserLine makes for state -1, yields an empty id. Without the test of
    // line[0] it would match an empty or null userID.
    if (line[0] && std::strcmp(id, userID ? userID : "") == 0) return i;
  }
  return -1;
}

// Finds a room by its title alone, so of two rooms with the same title the upper line is returned.
// The index holds only until the list changes.
std::int32_t CMySocket2::FindRoomListNumberRoom(const char* title) {
  const int count = ListCount(m_hLobbyDlg, IDC_ROOM_LIST);
  g_Log.Write("FindRoomListNumberRoom : Find Room List total_list : %d", count);
  char line[kLineMax], name[kLineMax];
  for (int i = 0; i < count; ++i) {
    if (!CLobby::ReadListLine(m_hLobbyDlg, IDC_ROOM_LIST, i, line)) continue;
    g_Log.Write("** FineRoom = %d 방이름은 %s **", i, line);
    // Byte 1 is the first digit of RoomLine's tags "[4:4]", "[3:3]" and "[1:4]". A line with
    // anything else there is not a room line and is passed over.
    if (line[0] == 0 || (line[1] != '4' && line[1] != '3' && line[1] != '1')) continue;
    LineField(line, 6, 20, name);
    g_Log.Write("FindRoomListNumberRoom : FindRoomList의 %s와 %d의 %s를 비교", title ? title : "", i, name);
    // LineField has dropped the trailing blanks of the listed name but the title is compared as
    // given, so a title that itself ends in blanks does not match.
    if (std::strcmp(name, title ? title : "") == 0) return i;
  }
  return -1;
}

// Leaves the room on both sides: the server is told, then the peer session is deleted. The create
// and join handlers also call it to undo a room whose session could not be opened.
void CMySocket2::SendExitRoomMessage() {
  m_bRoomMaster = 0;
  PKT_EXIT_ROOM p{};
  p.dwID = PKT_EXIT_ROOM::ID;
  SendPacket(&p, sizeof p);
  delete DP;
  // DP must be null again, since the create and join handlers take any non-null DP as being in a
  // room and would turn down the next one.
  DP = nullptr;
  if (g_pLobby) g_pLobby->m_bClickInLobby = 0;
  // The lobby window may be gone by now; if it is there, its chat list is marked for a full
  // repaint.
  if (m_hLobbyDlg) {
    const HWND chat = GetDlgItem(m_hLobbyDlg, IDC_CHAT_LIST);
    if (chat) InvalidateRect(chat, nullptr, TRUE);
  }
}

void CMySocket2::SendNewRoomMasterMessage() {
  PKT_NEW_ROOM_MASTER p{};
  p.dwID = PKT_NEW_ROOM_MASTER::ID;
  SendPacket(&p, sizeof p);
  // The server is told first; the player list is then read again from the session, if there is
  // one.
  if (DP) DP->EnumPlayersForLobby();
}

// ---- Chat and whispers ----

void CMySocket2::ReceiveLobbyChatMessage(const BYTE* packet) {
  const PKT_LOBBY_CHAT& p = As<PKT_LOBBY_CHAT>(packet);
  // One byte more than the field, so a field filled to its last byte still fits with its
  // terminator.
  char sender[sizeof p.szID + 1], text[sizeof p.szText + 1];
  Take(sender, p.szID, sizeof p.szID);
  Take(text, p.szText, sizeof p.szText);
  // Lobby chat under the server's own name is dropped here; ReceiveWhisperMessage is where texts
  // of that sender are shown. Senders on the member's ignore list are dropped too.
  if (std::strcmp(sender, kServerInfo) == 0 || !g_pLobby || g_pLobby->IsIgnored(sender)) return;
  char line[kLineMax];
  std::snprintf(line, sizeof line, "< %s > %s", sender, text);
  g_pLobby->AddListLine(m_hLobbyDlg, IDC_CHAT_LIST, line, RGB(0, 0, 100));
}

void CMySocket2::ReceiveWhisperMessage(const BYTE* packet) {
  const PKT_WHISPER& p = As<PKT_WHISPER>(packet);
  char sender[sizeof p.szID + 1], text[sizeof p.szText + 1];
  Take(sender, p.szID, sizeof p.szID);
  Take(text, p.szText, sizeof p.szText);
  // The ignore list is asked before the server's name is looked at, so it applies to every sender.
  if (g_pLobby && g_pLobby->IsIgnored(sender)) return;
  char line[kLineMax];
  // A text from the server is shown bare, without the words that mark a whisper from a member.
  if (std::strcmp(sender, kServerInfo) == 0)
    platform::CopyText(line, text);
  else
    std::snprintf(line, sizeof line, "< %s님으로부터 귀속말 > %s", sender, text);
  AddChat(line, RGB(150, 0, 150));
}

// Shows the member's own whisper, naming its target, in the same colour as a received one. The
// line is drawn from the server's echo and not at the time of sending.
void CMySocket2::ReceiveWhisperEchoMessage(const BYTE* packet) {
  const PKT_WHISPER_ECHO& p = As<PKT_WHISPER_ECHO>(packet);
  char target[sizeof p.szTarget + 1], text[sizeof p.szText + 1];
  Take(target, p.szTarget, sizeof p.szTarget);
  Take(text, p.szText, sizeof p.szText);
  char line[kLineMax];
  std::snprintf(line, sizeof line, "< %s님께 귀속말 > %s", target, text);
  AddChat(line, RGB(150, 0, 150));
}

void CMySocket2::ReceiveWhisperFailMessage(const BYTE* packet) {
  const PKT_WHISPER_FAIL& p = As<PKT_WHISPER_FAIL>(packet);
  char target[sizeof p.szTarget + 1];
  Take(target, p.szTarget, sizeof p.szTarget);
  char line[kLineMax];
  // Reason 1 is a target who has whispers blocked, reason 2 one who is not connected. Any other
  // reason shows nothing.
  if (p.dwReason == 1)
    std::snprintf(line, sizeof line, "* %s님은 귀막기 설정이 되어 있습니다.", target);
  else if (p.dwReason == 2)
    std::snprintf(line, sizeof line, "* %s님은 현재 접속상태가 아닙니다.", target);
  else
    return;
  AddChat(line, RGB(100, 0, 0));
}

// ---- Users ----

void CMySocket2::ReceiveUserStateMessage(const BYTE* packet) {
  const PKT_USER_STATE& p = As<PKT_USER_STATE>(packet);
  char id[sizeof p.szID + 1];
  Take(id, p.szID, sizeof p.szID);
  char line[kLineMax];
  UserLine(line, id, p.dwSex, p.iState);
  // The search works on the id, not the whole line, because the state at the end of the line is
  // just what may have changed.
  const std::int32_t at = FindUserListNumber(id);
  g_Log.Write("result = %d", at);
  if (!m_hLobbyDlg) return;
  // A known user's line is deleted and inserted again at the same index, so he keeps his place in
  // the list. A new user goes in at the top, index 0.
  if (at >= 0) {
    SendDlgItemMessage(m_hLobbyDlg, IDC_USER_LIST, LB_DELETESTRING, at, 0);
    SendDlgItemMessage(m_hLobbyDlg, IDC_USER_LIST, LB_INSERTSTRING, at, reinterpret_cast<LPARAM>(line));
  } else {
    SendDlgItemMessage(m_hLobbyDlg, IDC_USER_LIST, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(line));
  }
  if (g_pLobby) g_pLobby->ShowUserCount();
}

void CMySocket2::ReceiveUserOutMessage(const BYTE* packet) {
  const PKT_USER_OUT& p = As<PKT_USER_OUT>(packet);
  char id[sizeof p.szID + 1];
  Take(id, p.szID, sizeof p.szID);
  const std::int32_t at = FindUserListNumber(id);
  g_Log.Write("result = %d", at);
  // An id not in the list gives -1 and must not reach LB_DELETESTRING as an index. The user count
  // is refreshed either way.
  if (at >= 0 && m_hLobbyDlg) SendDlgItemMessage(m_hLobbyDlg, IDC_USER_LIST, LB_DELETESTRING, at, 0);
  if (g_pLobby) g_pLobby->ShowUserCount();
}

void CMySocket2::ReceiveUserProfileMessage(const BYTE* packet) {
  const PKT_USER_PROFILE& p = As<PKT_USER_PROFILE>(packet);
  // The profile goes to the room dialog while one is open, otherwise to the lobby; both use the
  // same control id.
  const HWND dialog = m_hRoomDlg ? m_hRoomDlg : m_hLobbyDlg;
  if (!dialog) return;
  char name[sizeof p.szName + 1], id[sizeof p.szID + 1], age[sizeof p.szAge + 1], blood[sizeof p.szBloodType + 1],
      workplace[sizeof p.szWorkplace + 1], job[sizeof p.szJob + 1];
  Take(name, p.szName, sizeof p.szName);
  Take(id, p.szID, sizeof p.szID);
  Take(age, p.szAge, sizeof p.szAge);
  Take(blood, p.szBloodType, sizeof p.szBloodType);
  Take(workplace, p.szWorkplace, sizeof p.szWorkplace);
  Take(job, p.szJob, sizeof p.szJob);
  // Cleared first, as the lines below are only appended and would otherwise follow the previous
  // profile.
  SendDlgItemMessage(dialog, IDC_PROFILE_LIST, LB_RESETCONTENT, 0, 0);
  char line[kLineMax];
  std::snprintf(line, sizeof line, "아이디 : %s", id);
  AddLine(dialog, IDC_PROFILE_LIST, line);
  std::snprintf(line, sizeof line, "이  름 : %s", name);
  AddLine(dialog, IDC_PROFILE_LIST, line);
  // A sex other than 1 or 2 leaves this line out altogether.
  if (p.dwSex == 1) AddLine(dialog, IDC_PROFILE_LIST, "성  별 : 남자");
  if (p.dwSex == 2) AddLine(dialog, IDC_PROFILE_LIST, "성  별 : 여자");
  std::snprintf(line, sizeof line, "나  이 : %s", age);
  AddLine(dialog, IDC_PROFILE_LIST, line);
  std::snprintf(line, sizeof line, "직  업 : %s", job);
  AddLine(dialog, IDC_PROFILE_LIST, line);
  std::snprintf(line, sizeof line, "직장명 : %s", workplace);
  AddLine(dialog, IDC_PROFILE_LIST, line);
  std::snprintf(line, sizeof line, "혈액형 : %s", blood);
  AddLine(dialog, IDC_PROFILE_LIST, line);
  // Only the value 1 counts as blocked or refused; every other value is shown as open or allowed.
  AddLine(dialog, IDC_PROFILE_LIST, p.dwWhisperBlocked == 1 ? "귀막기여부 : 귀막기" : "귀막기여부 : 귀열기");
  AddLine(dialog, IDC_PROFILE_LIST, p.dwInviteRefused == 1 ? "초대허용여부 : 거부" : "초대허용여부 : 허용");
  std::snprintf(line, sizeof line, "아이템 : %d", static_cast<int>(p.dwItemCount));
  AddLine(dialog, IDC_PROFILE_LIST, line);
  std::snprintf(line, sizeof line, "케스타화 : %d", static_cast<int>(p.dwMoney));
  AddLine(dialog, IDC_PROFILE_LIST, line);
  std::snprintf(line, sizeof line, "레  벨 : %d", static_cast<int>(p.dwLevel));
  AddLine(dialog, IDC_PROFILE_LIST, line);
}

// ---- Rooms ----

void CMySocket2::ReceiveRoomStateMessage(const BYTE* packet) {
  const PKT_ROOM_STATE& p = As<PKT_ROOM_STATE>(packet);
  char title[sizeof p.szTitle + 1];
  Take(title, p.szTitle, sizeof p.szTitle);
  g_Log.Write("** recv-> 방이름은 %s **", title);
  const std::int32_t at = FindRoomListNumberRoom(title);
  if (!m_hLobbyDlg) return;
  // The old line goes before the new one is made. When RoomLine then gives none, for example for
  // state 4, the room simply stays off the list.
  if (at >= 0) SendDlgItemMessage(m_hLobbyDlg, IDC_ROOM_LIST, LB_DELETESTRING, at, 0);
  char line[kLineMax];
  if (!RoomLine(line, title, p.dwType, p.iState)) return;
  // Unlike a user, an updated room does not keep its place: it moves to the top.
  SendDlgItemMessage(m_hLobbyDlg, IDC_ROOM_LIST, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(line));
  if (p.iState == -2 && g_pLobby) g_pLobby->MarkRoomInGame(static_cast<int>(p.dwRoomNo));
}

void CMySocket2::ReceiveRoomOutMessage(const BYTE* packet) {
  const PKT_ROOM_OUT& p = As<PKT_ROOM_OUT>(packet);
  char title[sizeof p.szTitle + 1];
  Take(title, p.szTitle, sizeof p.szTitle);
  // The room is looked up by title, since the list lines do not carry its number.
  const std::int32_t at = FindRoomListNumberRoom(title);
  g_Log.Write("result = %d", at);
  if (at >= 0 && m_hLobbyDlg) SendDlgItemMessage(m_hLobbyDlg, IDC_ROOM_LIST, LB_DELETESTRING, at, 0);
}

void CMySocket2::ReceiveRoomInfoMessage(const BYTE* packet) {
  const PKT_ROOM_INFO& p = As<PKT_ROOM_INFO>(packet);
  if (!m_hLobbyDlg) return;
  char title[sizeof p.szTitle + 1];
  Take(title, p.szTitle, sizeof p.szTitle);
  SendDlgItemMessage(m_hLobbyDlg, IDC_ROOM_INFO_LIST, LB_RESETCONTENT, 0, 0);
  char line[kLineMax];
  std::snprintf(line, sizeof line, "방번호 : %d", static_cast<int>(p.dwRoomNo));
  AddLine(m_hLobbyDlg, IDC_ROOM_INFO_LIST, line);
  std::snprintf(line, sizeof line, "방이름 : %s", title);
  AddLine(m_hLobbyDlg, IDC_ROOM_INFO_LIST, line);
  std::snprintf(line, sizeof line, "남자수 : %d", static_cast<int>(p.dwMen));
  AddLine(m_hLobbyDlg, IDC_ROOM_INFO_LIST, line);
  std::snprintf(line, sizeof line, "여자수 : %d", static_cast<int>(p.dwWomen));
  AddLine(m_hLobbyDlg, IDC_ROOM_INFO_LIST, line);
  // Types 1 and 2 have a line for the kind of room; type 3 gets none.
  if (p.dwType == 1) AddLine(m_hLobbyDlg, IDC_ROOM_INFO_LIST, "방종류 : 4:4 미팅방");
  if (p.dwType == 2) AddLine(m_hLobbyDlg, IDC_ROOM_INFO_LIST, "방종류 : 3:3 미팅방");
  // Slots 0 to 3 are the men and 4 to 7 the women, so an id in slot 5 is listed with "[여]". Slots
  // with an empty id are skipped.
  for (int slot = 0; slot < 8; ++slot) {
    char id[sizeof p.szUserID[0] + 1];
    Take(id, p.szUserID[slot], sizeof p.szUserID[slot]);
    if (!id[0]) continue;
    std::snprintf(line, sizeof line, slot < 4 ? "[남] %s" : "[여] %s", id);
    AddLine(m_hLobbyDlg, IDC_ROOM_INFO_LIST, line);
  }
}

// ---- Into a room ----

void CMySocket2::ReceiveCreateRoomOKMessage(const BYTE* packet) {
  const PKT_CREATE_ROOM_OK& p = As<PKT_CREATE_ROOM_OK>(packet);
  if (DP) {
    // Already in a session: a second would replace the one the room dialog is running on.
    g_Log.Write("CreateRoomOKMessage - already in a room");
    // Only the packet is sent. SendExitRoomMessage would also delete DP and clear m_bRoomMaster,
    // and so end the session that is still in use.
    PKT_EXIT_ROOM exit{};
    exit.dwID = PKT_EXIT_ROOM::ID;
    SendPacket(&exit, sizeof exit);
    return;
  }
  Take(m_szRoomName, p.szTitle, sizeof p.szTitle);
  DebugLine("CreateRoomOKMessage");
  // Set before the session is opened; if hosting fails, SendExitRoomMessage below clears it again.
  m_bRoomMaster = 1;
  DP = new CDirectPlay4;
  const bool hosted = DP->HostConnection("", m_szMyID, static_cast<int>(p.dwType));
  g_Log.Write("DP->HostConnection (%s, %d)", m_szMyID, static_cast<int>(p.dwType));
  if (!hosted) {
    // Undone as a failed join: no room without its session.
    MessageBox(m_hLobbyDlg, "현재 그방에 접속할 수 없습니다. 다른 방을 선택해 주시기 바랍니다.", kLobbyCaption, MB_OK);
    SendExitRoomMessage();
    // Back to 1, the value CPlayer_info::InitializeValue gives it.
    nMyIndex = 1;
    return;
  }
  RunRoomDialog();
  // The lobby's click flag is cleared only after RunRoomDialog has returned. On the failure path
  // SendExitRoomMessage has already done it.
  if (g_pLobby) g_pLobby->m_bClickInLobby = 0;
}

// Nothing was opened yet, so only the lobby's click flag has to be released.
void CMySocket2::ReceiveCreateRoomErrorMessage(const BYTE*) {
  if (g_pLobby) g_pLobby->m_bClickInLobby = 0;
}

// Takes the same road as ReceiveCreateRoomOKMessage, but connects to the host address in the
// packet and leaves m_bRoomMaster alone.
void CMySocket2::ReceiveJoinRoomOkMessage(const BYTE* packet) {
  const PKT_JOIN_ROOM_OK& p = As<PKT_JOIN_ROOM_OK>(packet);
  g_Log.Write("CMySocket2 ::ReceiveJoinRoomOkMessage 를 받음");
  if (DP) {
    g_Log.Write("CMySocket2 ::ReceiveJoinRoomOkMessage - already in a room");
    // As in the create handler, the bare packet refuses the second room without touching the
    // running session.
    PKT_EXIT_ROOM exit{};
    exit.dwID = PKT_EXIT_ROOM::ID;
    SendPacket(&exit, sizeof exit);
    return;
  }
  Take(m_szRoomName, p.szTitle, sizeof p.szTitle);
  char host[sizeof p.szHostIP + 1];
  Take(host, p.szHostIP, sizeof p.szHostIP);
  DP = new CDirectPlay4;
  if (!DP->JoinConnection(host, m_szMyID, static_cast<int>(p.dwType))) {
    MessageBox(m_hLobbyDlg, "현재 그방에 접속할 수 없습니다. 다른 방을 선택해 주시기 바랍니다.", kLobbyCaption, MB_OK);
    g_Log.Write("CMySocket2 ::ReceiveJoinRoomOkMessage - 실패후 SendExitRoomMessage");
    // The server already counts the member as in the room, so a failed connection must be reported
    // as an exit as well as deleting DP.
    SendExitRoomMessage();
    nMyIndex = 1;
    return;
  }
  g_Log.Write("CMySocket2 ::ReceiveJoinRoomOkMessage - 성공");
  RunRoomDialog();
  if (g_pLobby) g_pLobby->m_bClickInLobby = 0;
}

void CMySocket2::ReceiveJoinRoomErrorMessage(const BYTE* packet) {
  const PKT_JOIN_ROOM_ERROR& p = As<PKT_JOIN_ROOM_ERROR>(packet);
  g_Log.Write("CMySocket2 ::ReceiveJoinRoomErrorMessage - error code : %d", static_cast<int>(p.iCode));
  // MessageBox returns only when the member closes it, so the click flag is released after that.
  MessageBox(m_hLobbyDlg, "현재 그 방에 접속할 수 없습니다. 다른 방을 선택해 주시기 바랍니다.", kLobbyCaption, MB_OK);
  if (g_pLobby) g_pLobby->m_bClickInLobby = 0;
}
