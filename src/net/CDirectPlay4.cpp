/*
 * Puts this client into a room's peer session as host or guest, and turns what the session reports
 * into updates of the player record PI, the lobby's lists and the game's stage barrier. A player's
 * sex and seat travel in his long name and give his slot: men take 0-3, women 4-7. Session events
 * enter through ReceiveMessage, which hands peer messages to EvaluateGameMessage and session
 * changes to EvaulateSystemMessage. The receivers shown here accept a message only if its sender
 * is the host, owns the slot it names or bears the name it carries. The slot table must therefore
 * be filled by EnumPlayersForDPID before profiles and stages can be accepted.
 */
#include "net/CDirectPlay4.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/CLog.h"
#include "core/Globals.h"
#include "core/ScreenModes.h"
#include "frontend/CLobby.h"
#include "net/CMySocket2.h"
#include "net/CPlayer_info.h"
#include "platform/Automation.h"
#include "platform/Debug.h"
#include "platform/PeerSession.h"
#include "platform/Text.h"
#include "platform/Window.h"

std::int32_t g_iMaxPlayers = 0;
CDirectPlay4* g_pDirectPlayThis = nullptr;
// Optional hooks: the room master, dialog and chat line helpers below use an entry that is set and
// otherwise fall back on CS or g_pLobby.
CDirectPlay4::ServerLink CDirectPlay4::s_link;

// The same in every client: hosts create with it, joiners look for it.
const std::uint8_t APP_GUID[16] = {0x7B, 0x3E, 0x51, 0xA2, 0x0C, 0x94, 0x4D, 0x1F,
                                   0x9A, 0x66, 0x2E, 0xD8, 0x41, 0xB7, 0x05, 0xC3};

namespace {

constexpr UINT kLbAddString = 0x0180;
constexpr UINT kLbInsertString = 0x0181;
constexpr UINT kLbResetContent = 0x0184;
// Joining stops searching as soon as an attempt has found a session; otherwise it gives up after
// four, each called with a timeout of one second.
constexpr int kEnumAttempts = 4;
constexpr DWORD kEnumTimeoutMs = 1000;
constexpr UINT kSyncPeriodMs = 10000;

const char kMan[] = "남자";
const char kWoman[] = "여자";
// ParseLongName compares four bytes and looks for the digit at byte 5. If the literals were
// compiled as UTF-8, with three bytes a syllable, no name would match, so the build stops here
// instead.
static_assert(sizeof(kMan) == 5 && sizeof(kWoman) == 5, "the sex word is four bytes");

// Sex (1 man, 2 woman) and seat digit of a long name. A name too short for the seat digit at
// byte 5, or without a digit there, carries neither.
bool ParseLongName(const std::string& name, int* sex, int* seat) {
  // Byte 4, between the word and the digit, is not examined. The seat can come back as anything
  // from 0 to 9, so callers must check its range before using it as an index.
  if (name.size() < 6) return false;
  if (std::memcmp(name.data(), kMan, 4) == 0) {
    *sex = 1;
  } else if (std::memcmp(name.data(), kWoman, 4) == 0) {
    *sex = 2;
  } else {
    return false;
  }
  const char c = name[5];
  if (c < '0' || c > '9') return false;
  *seat = c - '0';
  return true;
}

// Seats of the room type; a seat outside 1-4 has no slot in any room.
bool SeatInRange(int sex, int seat) {
  // The limits agree with MaxPlayersOf: a survival room seats four men and one woman, five players
  // in all.
  if (seat < 1 || seat > 4) return false;
  switch (g_iRoomType) {
    case ROOM_TYPE_3_3:
      return seat <= 3;
    case ROOM_TYPE_SURVIVAL:
      return sex == 1 || seat == 1;
    default:
      return true;
  }
}

// 0 means an unknown room type. TakeRoomType then leaves the globals alone, and HostConnection
// creates the session for 8.
int MaxPlayersOf(int roomType) {
  switch (roomType) {
    case ROOM_TYPE_4_4:
      return 8;
    case ROOM_TYPE_3_3:
      return 6;
    case ROOM_TYPE_SURVIVAL:
      return 5;
    default:
      return 0;
  }
}

// The room type and player count, as hosting and joining set them.
void TakeRoomType(int roomType) {
  const int max = MaxPlayersOf(roomType);
  if (max == 0) return;
  g_iMaxPlayers = max;
  g_iRoomType = roomType;
}

void DebugLine(const char* format, int value) {
  char line[256];
  std::snprintf(line, sizeof line, format, value);
  OutputDebugStringA(line);
}

// Step 0 is the bar's empty frame (0 of 0), then steps 1 to 5 of 5.
void Progress(int step) {
  if (CDirectPlay4::s_link.drawProgressBar) CDirectPlay4::s_link.drawProgressBar(step, step == 0 ? 0 : 5);
}

bool RoomMaster() {
  if (CDirectPlay4::s_link.roomMaster) return *CDirectPlay4::s_link.roomMaster == 1;
  return CS && CS->m_bRoomMaster == 1;
}

void SetRoomMaster(std::int32_t v) {
  if (CDirectPlay4::s_link.roomMaster)
    *CDirectPlay4::s_link.roomMaster = v;
  else if (CS)
    CS->m_bRoomMaster = static_cast<std::uint8_t>(v);
}

HWND RoomDialog() {
  const CDirectPlay4::ServerLink& l = CDirectPlay4::s_link;
  HWND dlg = l.roomDialog ? *l.roomDialog : CS ? CS->m_hRoomDlg : nullptr;
  // A handle may outlive its window, so a closed dialog is reported as null, which the callers
  // take as nothing to update.
  return dlg && IsWindow(dlg) ? dlg : nullptr;
}

HWND LobbyDialog() {
  const CDirectPlay4::ServerLink& l = CDirectPlay4::s_link;
  HWND dlg = l.lobbyDialog ? *l.lobbyDialog : CS ? CS->m_hLobbyDlg : nullptr;
  return dlg && IsWindow(dlg) ? dlg : nullptr;
}

void AddListLine(HWND dialog, int listId, const char* text, COLORREF colour) {
  if (!dialog) return;
  if (CDirectPlay4::s_link.addListLine)
    CDirectPlay4::s_link.addListLine(dialog, listId, text, colour);
  else if (g_pLobby)
    g_pLobby->AddListLine(dialog, listId, text, colour);
}

void AddChatLine(const char* text, COLORREF colour) {
  if (CDirectPlay4::s_link.addChatLine)
    CDirectPlay4::s_link.addChatLine(text, colour);
  else if (g_pLobby)
    g_pLobby->AddChatLine(text, colour);
}

bool IsIgnored(const char* userID) {
  return CDirectPlay4::s_link.isIgnored && CDirectPlay4::s_link.isIgnored(userID);
}

bool MySlotValid() { return g_iMyPlayerNo >= 0 && g_iMyPlayerNo < 8; }

// A text field of a peer's message as a terminated string; the field need not be terminated.
template <std::size_t N>
struct FieldText {
  // One byte longer than the field, so a field filled to its last byte still fits with its
  // terminator.
  char text[N + 1];
  explicit FieldText(const char (&field)[N]) { platform::CopyText(text, field, N); }
};

}  // namespace

CDirectPlay4::CDirectPlay4() {
  // SyncTimerProc is a plain callback without an object and finds this one through the global.
  g_pDirectPlayThis = this;
  RegisterProbes();
}

CDirectPlay4::~CDirectPlay4() {
  g_Log.Write("CDirectPlay4 Delete 삭제중 - Kill Timer(Sync Timer)");
  // SetTimer uses the given ID only with a window. Without one it makes up its own and returns it,
  // so that returned value is needed to stop the timer.
  if (m_uSyncTimer) KillTimer(g_hWnd, g_hWnd ? ID_SYNC_TIMER : m_uSyncTimer);
  m_uSyncTimer = 0;
  g_Log.Write("CDirectPlay4 Delete 삭제중 - Close(hPlayerEvent)");
  g_Log.Write("CDirectPlay4 Delete 삭제중 - Close(hKillEvent)");
  g_Log.Write("CDirectPlay4 Delete 삭제중 - DP->Close()");
  // Leaves the session and ends its network thread; what it had queued for us is dropped.
  m_pDP.reset();
  m_bThreadRunning = false;
  g_Log.Write("CDirectPlay4 Delete 삭제중 - end");
  // Cleared only if it still points here; an object created later has put itself in this place and
  // must stay reachable for the timer.
  if (g_pDirectPlayThis == this) g_pDirectPlayThis = nullptr;
}

void CDirectPlay4::RegisterProbes() {
  // The probes capture nothing and read the globals at each call, so they can still be called
  // after this object is gone.
  platform::RegisterProbe("host", [] { return std::string(DP && DP->m_bHost == 1 ? "1" : "0"); });
  platform::RegisterProbe("players", [] { return std::to_string(DP ? DP->PlayerCount() : 0); });
  platform::RegisterProbe("slot", [] { return std::to_string(g_iMyPlayerNo); });
}

bool CDirectPlay4::InitTCPIPConnection(const char* address) {
  platform::CopyText(m_szAddress, address ? address : "");
  m_pDP = std::make_unique<platform::PeerSession>();
  // The handler holds a bare this pointer. That works because m_pDP is owned by this object, and
  // the destructor resets it before the other members go.
  m_pDP->SetHandler([this](const platform::PeerEvent& e) { ReceiveMessage(e); });
  const bool ok = m_pDP->Initialize();
  m_hResult = ok ? 0 : -1;
  // A null m_pDP is how the other methods know that there is no session.
  if (!ok) m_pDP.reset();
  return ok;
}

bool CDirectPlay4::HostConnection(const char* address, const char* userID, int roomType) {
  g_Log.Write("HostConnection 시작: %s", userID);
  if (!InitTCPIPConnection(address)) {
    g_Log.Write("HostConnection 실패 (TCP / IP 프로바이더로 연결 못함): %s", userID);
    return false;
  }
  TakeRoomType(roomType);
  const int max = MaxPlayersOf(roomType);
  // A session that cannot be created is undone, and the caller hears of it as of a failed join.
  if (!m_pDP->Create(APP_GUID, SESSION_NAME, max ? max : 8)) {
    g_Log.Write("HostConnection 실패 (세션 생성 실패) : %s", userID);
    m_pDP.reset();
    m_hResult = -1;
    return false;
  }
  CreatePlayer(userID);
  // CreatePlayer returns nothing; a failure shows in dpidPlayer being 0.
  if (dpidPlayer == 0) {
    g_Log.Write("HostConnection 실패 (세션 생성 실패) : %s", userID);
    m_pDP.reset();
    return false;
  }
  // Set before the enumeration, because EnumPlayersForDPID sends rejections only when this client
  // is the host.
  m_bHost = 1;
  EnumPlayersForDPID();
  // Sending also fills this client's own slot in PI, which the host needs even while nobody else
  // is in the room.
  SendJoinProfile();
  g_Log.Write("HostConnection 성공 : %s", userID);
  return true;
}

bool CDirectPlay4::JoinConnection(const char* hostAddress, const char* userID, int roomType) {
  Progress(0);
  g_Log.Write("JoinConnection 시작 : %s", userID);
  // The room type and its player count hold before the first enumeration, as when hosting.
  TakeRoomType(roomType);
  if (MaxPlayersOf(roomType) && g_pLobby) g_pLobby->m_iMakeRoomType = roomType;
  if (!InitTCPIPConnection(hostAddress)) {
    g_Log.Write("JoinConnection 실패 (TCP/IP 연결 실패) : %s", userID);
    return false;
  }
  g_Log.Write("*** Host IP : %s", m_szAddress);
  Progress(1);

  std::vector<platform::PeerSessionInfo> found;
  for (int attempt = 1; attempt <= kEnumAttempts; ++attempt) {
    found.clear();
    m_pDP->Enumerate(m_szAddress, APP_GUID, kEnumTimeoutMs, &found);
    // Each session found is counted and overwrites the GUID.
    for (const platform::PeerSessionInfo& info : found) {
      ++m_iSessionCount;
      std::memcpy(m_guidSession, info.instance, 16);  // several: the last one listed is joined
    }
    g_Log.Write("DirectPlay - EnumSession-%d", attempt);
    if (m_iSessionCount != 0) break;
  }
  g_Log.Write("DirectPlay - EnumSession 완료");
  if (m_iSessionCount == 0) {
    g_Log.Write("JoinConnection 실패 (Enum Session 실패2) : %s", userID);
    return false;
  }
  // The count is back at 0 for the next join; a leftover would end its search after the first
  // attempt even with nothing found.
  m_iSessionCount = 0;
  Progress(2);

  g_Log.Write("DirectPlay - Session Open - start");
  if (!m_pDP->Join(m_guidSession)) {
    OutputDebugStringA("세션참가에 실패했다");
    g_Log.Write("JoinConnection 실패 (세션 참가 실패) : %s", userID);
    return false;
  }
  g_Log.Write("DirectPlay - Session Open - end");
  Progress(3);

  // The order matters: the taken seats can be read only inside the session, and the seat must be
  // known before CreatePlayer writes it into the long name.
  EnumPlayerForMyIndex();
  g_Log.Write("DirectPlay - EnumPlayerForMyIndex 완료");
  if (nMyIndex < 1 || nMyIndex > 4) {
    g_Log.Write("JoinConnection - nMyIndex에 범위가 넘는 값이 배정되었다.");
    g_Log.Write("JoinConnection 실패 (Enum PlayersForMyIndex 실패) : %s", userID);
    return false;
  }

  g_Log.Write("DirectPlay - CreatePlayer - start");
  CreatePlayer(userID);
  g_Log.Write("DirectPlay - CreatePlayer - end");
  // Without its player the session is of no use: undone, and the caller refuses the room as for
  // any failed join.
  if (dpidPlayer == 0) {
    g_Log.Write("JoinConnection 실패 (플레이어 생성 실패) : %s", userID);
    m_pDP.reset();
    return false;
  }
  Progress(4);

  m_bHost = 0;
  SetRoomMaster(0);
  g_Log.Write("DirectPlay - EnumPlayersForDPID");
  // With its own player created, this client finds itself in the list too. The table is filled
  // before the profile goes out, so that answers can be matched to their slots.
  EnumPlayersForDPID();
  g_Log.Write("DirectPlay - SendJoinProfile");
  SendJoinProfile();
  g_Log.Write("JoinConnection 성공 : %s", userID);
  Progress(5);
  return true;
}

void CDirectPlay4::CreatePlayer(const char* userID) {
  if (!m_pDP) return;
  platform::CopyText(m_szShortName, userID ? userID : "");
  // The same mapping as in EnumPlayersForDPID: seat 3 is slot 2 for a man and slot 6 for a woman.
  // The two must stay in step, or this client would write to a slot the others give to someone
  // else.
  if (g_iMySex == 1) {
    std::snprintf(m_szLongName, sizeof m_szLongName, LONGNAME_MAN, nMyIndex);
    g_iMyPlayerNo = nMyIndex - 1;
  } else {
    std::snprintf(m_szLongName, sizeof m_szLongName, LONGNAME_WOMAN, nMyIndex);
    g_iMyPlayerNo = nMyIndex + 3;
  }
  platform::PeerId id = 0;
  // On failure dpidPlayer is not set and no timer is started.
  if (!m_pDP->CreatePlayer(m_szShortName, m_szLongName, &id)) return;
  dpidPlayer = id;
  if (PI && g_iMyPlayerNo >= 0 && g_iMyPlayerNo < 8) PI->dpipPlayer[g_iMyPlayerNo] = dpidPlayer;
  DebugLine("성공적으로 플레이어를 만들었고 dpipPlayer[%d]에 dpidPlayer을 넣었다", g_iMyPlayerNo);
  m_bThreadRunning = m_pDP->IsRunning();
  m_uSyncTimer = SetTimer(g_hWnd, ID_SYNC_TIMER, kSyncPeriodMs, SyncTimerProc);
}

// Takes the lowest free seat of the player's own sex: with men on seats 1 and 3, a new man gets 2.
// Two clients joining together can pick the same one, which the host settles in
// EnumPlayersForDPID.
void CDirectPlay4::EnumPlayerForMyIndex() {
  nMyIndex = 1;
  std::memset(m_bNumberTaken, 0, sizeof m_bNumberTaken);
  if (!m_pDP) return;
  for (const platform::PeerPlayer& p : m_pDP->Players()) {
    int sex = 0, seat = 0;
    // Names that carry no seat are passed over, and the range check keeps the index into
    // m_bNumberTaken within its four seats.
    if (!ParseLongName(p.longName, &sex, &seat) || seat < 1 || seat > 4) continue;
    m_bNumberTaken[sex - 1][seat - 1] = 1;
  }
  const int mine = g_iMySex == 1 ? 0 : 1;
  for (int seat = 1; seat <= 4; ++seat) {
    if (!m_bNumberTaken[mine][seat - 1]) {
      nMyIndex = seat;
      return;
    }
  }
  // All four taken: seat 1 again; the host rejects the duplicate.
  nMyIndex = 1;
}

// Rebuilds the slot table from the session's player list. Every client runs it, but only the host
// answers a bad or duplicate seat with a rejection, as ReceiveErrorSamePlayer obeys nobody else.
void CDirectPlay4::EnumPlayersForDPID() {
  std::memset(m_bSlotSeen, 0, sizeof m_bSlotSeen);
  if (!m_pDP) return;
  for (const platform::PeerPlayer& p : m_pDP->Players()) {
    int sex = 0, seat = 0;
    if (!ParseLongName(p.longName, &sex, &seat)) continue;
    const char* shortName = p.shortName.c_str();
    if (!SeatInRange(sex, seat)) {
      g_Log.Write(sex == 1 ? "EnumPlayersForDPID - his_index에 범위를 넘는 값이 들어왔습니다 : 남%d번 %s"
                           : "EnumPlayersForDPID - his_index에 범위를 넘는 값이 들어왔습니다 : 여%d번 %s",
                  seat, shortName);
      if (m_bHost == 1) SendErrorSamePlayer(p.id);
      continue;
    }
    const int slot = sex == 1 ? seat - 1 : seat + 3;
    // The first player listed keeps the slot; a later one with the same sex and seat is refused
    // and his id is not stored.
    if (m_bSlotSeen[slot]) {
      g_Log.Write(sex == 1 ? "EnumPlayersForDPID - 같은 번호가 중복된 플레이어가 참가했습니다. 호스트 이면 "
                             "SendErrorSamePlayer을 호출합니다.: 남%d번 %s "
                           : "EnumPlayersForDPID - 같은 번호가 중복된 플레이어가 참가했습니다. 호스트 이면 "
                             "SendErrorSamePlayer을 호출합니다.: 여%d번 %s ",
                  seat, shortName);
      if (m_bHost == 1) SendErrorSamePlayer(p.id);
      continue;
    }
    m_bSlotSeen[slot] = 1;
    if (PI) PI->dpipPlayer[slot] = p.id;
  }
  if (!PI) return;
  // Slots without a player get stage -1 and no face, so a departure shows here even if its own
  // event has not been handled.
  for (int slot = 0; slot < 8; ++slot) {
    if (m_bSlotSeen[slot]) continue;
    PI->GameSync[slot] = -1;
    PI->Face[slot] = 0;
  }
}

void CDirectPlay4::EnumPlayersForLobby() {
  m_iPlayerCount = 0;
  HWND dlg = RoomDialog();
  if (dlg) {
    SendMessage(GetDlgItem(dlg, IDC_MAN_LIST), kLbResetContent, 0, 0);
    SendMessage(GetDlgItem(dlg, IDC_WOMAN_LIST), kLbResetContent, 0, 0);
  }
  if (m_pDP) {
    for (const platform::PeerPlayer& p : m_pDP->Players()) {
      // Everyone in the session counts, also a player whose long name cannot be read and who
      // therefore gets no line in the lists.
      ++m_iPlayerCount;
      int sex = 0, seat = 0;
      const bool known = ParseLongName(p.longName, &sex, &seat);
      if (!dlg || !known) continue;
      char line[256];
      std::snprintf(line, sizeof line, "%s %s", p.longName.c_str(), p.shortName.c_str());
      // Men are added in the list box's own order. Women are inserted at index 0, so the last one
      // enumerated stands on top.
      if (sex == 1)
        SendMessage(GetDlgItem(dlg, IDC_MAN_LIST), kLbAddString, 0, reinterpret_cast<LPARAM>(line));
      else
        SendMessage(GetDlgItem(dlg, IDC_WOMAN_LIST), kLbInsertString, 0, reinterpret_cast<LPARAM>(line));
    }
  }
  if (RoomMaster())
    g_Log.Write("호스트 enum lobby_활성화 준비 : %d/%d", m_iPlayerCount, g_iMaxPlayers);
  else
    g_Log.Write("조인 enum lobby_활성화 준비 : %d/%d", m_iPlayerCount, g_iMaxPlayers);
  // Starting needs both a full room and the room master: in a 4:4 room the button stays disabled
  // until the eighth player is in.
  if (dlg) EnableWindow(GetDlgItem(dlg, IDC_GAME_START), m_iPlayerCount >= g_iMaxPlayers && RoomMaster());
}

bool CDirectPlay4::IsPlayerInSession(const char* userID) {
  // A longer ID is cut to the 12 characters a user ID has.
  platform::CopyText(m_szFindID, userID ? userID : "");
  m_bFound = 0;
  if (m_pDP)
    for (const platform::PeerPlayer& p : m_pDP->Players())
      if (p.shortName == m_szFindID) m_bFound = 1;
  return m_bFound != 0;
}

// An id of 0 is refused first, so a message without a sender cannot match a session that reports 0
// as its host.
bool CDirectPlay4::IsFromHost(DPID id) const { return m_pDP && id != 0 && m_pDP->HostPlayer() == id; }

int CDirectPlay4::PlayerCount() const { return m_pDP ? static_cast<int>(m_pDP->Players().size()) : 0; }

void CDirectPlay4::ReceiveMessage(const platform::PeerEvent& event) {
  // Set once this player has been thrown out; events still arriving after that must not change the
  // game any more.
  if (m_bReceiveStopped) return;
  switch (event.type) {
    case platform::PeerEventType::Message:
      EvaluateGameMessage(event.data.data(), event.data.size(), event.from);
      break;
    case platform::PeerEventType::PlayerCreated: {
      // Session events are repacked as DirectPlay system messages, so that EvaulateSystemMessage
      // can tell them all apart by their leading type.
      const DPMSG_CREATEPLAYERORGROUP m{DPSYS_CREATEPLAYERORGROUP, DPPLAYERTYPE_PLAYER, event.player};
      EvaulateSystemMessage(reinterpret_cast<const DPMSG_GENERIC*>(&m));
      break;
    }
    case platform::PeerEventType::PlayerDestroyed: {
      const DPMSG_DESTROYPLAYERORGROUP m{DPSYS_DESTROYPLAYERORGROUP, DPPLAYERTYPE_PLAYER, event.player};
      EvaulateSystemMessage(reinterpret_cast<const DPMSG_GENERIC*>(&m));
      break;
    }
    case platform::PeerEventType::Host: {
      const DPMSG_GENERIC m{DPSYS_HOST};
      EvaulateSystemMessage(&m);
      break;
    }
    case platform::PeerEventType::SessionLost: {
      m_bThreadRunning = false;
      const DPMSG_GENERIC m{DPSYS_SESSIONLOST};
      EvaulateSystemMessage(&m);
      break;
    }
  }
}

void CDirectPlay4::EvaluateGameMessage(const BYTE* message, std::size_t size, DPID from) {
  if (!message || size < sizeof(DWORD)) return;
  DWORD type = 0;
  // Copied rather than read through a cast, since the buffer need not be aligned for a DWORD.
  std::memcpy(&type, message, sizeof type);
  // The smallest size allowed for the type, or 0 for a type that is not known. A longer message is
  // accepted, and the bytes beyond the size are not counted on.
  const std::uint32_t want = PeerMessageSize(type);
  if (want == 0) {
    g_Log.Write("Directplay - Evaluate Game Message - Exception Error");
    return;
  }
  // Shorter than its type: dropped before any receiver reads it.
  if (size < want) {
    g_Log.Write("Directplay - Evaluate Game Message - size error : 0x%X, %u", type, static_cast<unsigned>(size));
    return;
  }
  switch (type) {
    case DPMSG_ROOM_CHAT:
      ReceiveRoomChat(ReadPeerMessage<MSG_ROOM_CHAT>(message), from);
      break;
    case DPMSG_GAME_START:
      ReceiveGameStart(ReadPeerMessage<MSG_GENERIC>(message), from);
      break;
    case DPMSG_ERROR_SAME_PLAYER:
      ReceiveErrorSamePlayer(ReadPeerMessage<MSG_GENERIC>(message), from);
      break;
    case DPMSG_OPP_LEAVE:
      ReceiveOppLeaveMessage(ReadPeerMessage<MSG_OPP_LEAVE>(message), from);
      break;
    case DPMSG_JOIN_PROFILE:
      ReceiveJoinProfile(ReadPeerMessage<MSG_JOIN_PROFILE>(message), from);
      break;
    case DPMSG_GAME_SYNC:
      ReceiveSyncMessage(ReadPeerMessage<MSG_GAME_SYNC>(message), from);
      break;
    case DPMSG_DELAY_SYNC:
      ReceiveDelaySyncMessage(ReadPeerMessage<MSG_DELAY_SYNC>(message), from);
      break;
    default:
      // The show's messages are tried first and the couples' only if that call did not take the
      // type; what neither takes is logged and dropped.
      if (!EvaluateShowMessage(type, message, from) && !EvaluateCoupleMessage(type, message, want, from))
        g_Log.Write("Directplay - Evaluate Game Message - 0x%X", type);
      break;
  }
}

void CDirectPlay4::EvaulateSystemMessage(const DPMSG_GENERIC* message) {
  if (!message) return;
  switch (message->dwType) {
    case DPSYS_CREATEPLAYERORGROUP:
      g_Log.Write("지금 세션에 플레이어가 한명 추가 되었습니다.");
      // Everyone sends his profile again, because the newcomer was not there to receive the
      // earlier ones. The table is renewed first so that the newcomer's own profile can be matched
      // to a slot.
      if (SCREENMODE == ID_SCREENMODE_LOBBY) {
        EnumPlayersForDPID();
        EnumPlayersForLobby();
        SendJoinProfile();
      }
      break;
    case DPSYS_DESTROYPLAYERORGROUP: {
      // The cast relies on ReceiveMessage having built the larger structure for this type.
      const auto* m = reinterpret_cast<const DPMSG_DESTROYPLAYERORGROUP*>(message);
      g_Log.Write(" ** 컴퓨터 하나가 연결이 끊어졌습니다.  **");
      // In the lobby the new enumeration empties the slot by itself. During the show the slot is
      // looked up by id and only its stage becomes -1; the name and ID stay readable, as the log
      // line below needs.
      if (SCREENMODE == ID_SCREENMODE_LOBBY) {
        EnumPlayersForDPID();
        EnumPlayersForLobby();
        break;
      }
      if (!PI) break;
      const int slot = PI->GetPlayerIDNumber(m->dpId);
      if (slot < 0 || slot > 7) break;  // a player who held no slot
      g_Log.Write(" ** 컴퓨터 하나가 연결이 끊어졌습니다. 지금의 상태모드 = %d **", PI->GameSync[slot]);
      PI->GameSync[slot] = -1;
      g_Log.Write(" ** 컴퓨터 하나가 연결이 끊어졌습니다. name = %s, ID = %s **", PI->Name[slot], PI->ID[slot]);
      break;
    }
    // Arrives when this client takes over the session, for instance after the old host has left.
    // In the lobby the new master is also announced, through the hook or else through CS.
    case DPSYS_HOST:
      m_bHost = 1;
      SetRoomMaster(1);
      if (SCREENMODE == ID_SCREENMODE_LOBBY) {
        if (s_link.sendNewRoomMaster)
          s_link.sendNewRoomMaster();
        else if (CS)
          CS->SendNewRoomMasterMessage();
        if (s_link.drawStartButton) s_link.drawStartButton();
        g_Log.Write("EvaulateSystemMessage DPSYS_HOST메시지를 받았다");
      }
      g_Log.Write("지금 이 컴퓨터가 세션의 호스트가 됩니다.");
      break;
    case DPSYS_SESSIONLOST:
      g_Log.Write("세션과의 연결이 끊어졌습니다.");
      break;
    default:
      break;
  }
}

// Runs every ten seconds: it brings the slot table up to date and repeats this player's current
// stage, without changing it, for the others.
void CDirectPlay4::SyncTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  CDirectPlay4* self = g_pDirectPlayThis;
  if (!self) return;
  self->EnumPlayersForDPID();
  if (PI && g_iMyPlayerNo >= 0 && g_iMyPlayerNo < 8) self->ResendSyncMessage(PI->GameSync[g_iMyPlayerNo]);
}

// Does nothing without a session, so the senders need no check of their own.
void CDirectPlay4::SendToPlayer(DPID to, const void* message, std::size_t size, bool guaranteed) {
  if (m_pDP) m_pDP->Send(to, message, size, guaranteed);
}

std::string CDirectPlay4::PlayerShortName(DPID id) const {
  if (m_pDP && id != 0)
    for (const platform::PeerPlayer& p : m_pDP->Players())
      if (p.id == id) return p.shortName;
  return {};
}

void CDirectPlay4::AddRoomChatLine(int sex, int seat, const char* userID, const char* text) {
  if (sex != 1 && sex != 2) return;
  HWND dlg = RoomDialog();
  if (!dlg) return;
  char line[256];
  // The peer's text is an argument, never the format.
  std::snprintf(line, sizeof line, sex == 1 ? "< 남자 %d번 %s > %s" : "< 여자 %d번 %s > %s", seat, userID, text);
  // Cuts the line to 127 bytes at most, at a character boundary, because half of a double-byte
  // character would spoil the end of the line.
  line[platform::BoundaryPrefix(line, 127)] = 0;
  AddListLine(dlg, IDC_ROOM_CHAT_LIST, line, sex == 1 ? RGB(0, 0, 100) : RGB(0, 100, 0));
}

void CDirectPlay4::SendRoomChat(const char* text) {
  MSG_ROOM_CHAT m{};
  m.dwType = DPMSG_ROOM_CHAT;
  // This must equal the short name the player was created with; ReceiveRoomChat compares the two
  // and drops the line if they differ.
  const char* myID = s_link.myID ? s_link.myID : CS ? CS->m_szMyID : m_szShortName;
  platform::CopyText(m.szUserID, myID);
  m.iSex = g_iMySex;
  m.iIndex = nMyIndex;
  platform::CopyText(m.szText, text ? text : "");
  // Chat is sent without guarantee, unlike the profile and the start signal: a lost line does no
  // harm to the game's state.
  SendToPlayer(DPID_ALLPLAYERS, &m, sizeof m, false);
  AddRoomChatLine(m.iSex, m.iIndex, m.szUserID, m.szText);
}

void CDirectPlay4::ReceiveRoomChat(const MSG_ROOM_CHAT& m, DPID from) {
  const FieldText<sizeof m.szUserID> id(m.szUserID);
  // A line must carry its own sender's name, or one peer could speak as another.
  if (PlayerShortName(from) != id.text) {
    g_Log.Write("ReceiveRoomChat - 보낸 사람과 다른 ID : %s", id.text);
    return;
  }
  // The sex and seat are shown in the line as the peer sent them, so values that no room has are
  // dropped.
  if ((m.iSex != 1 && m.iSex != 2) || m.iIndex < 1 || m.iIndex > 4) return;
  if (IsIgnored(id.text)) return;
  const FieldText<sizeof m.szText> text(m.szText);
  AddRoomChatLine(m.iSex, m.iIndex, id.text, text.text);
}

void CDirectPlay4::SendGameStart() {
  const MSG_GENERIC m{DPMSG_GAME_START};
  SendToPlayer(DPID_ALLPLAYERS, &m, sizeof m, true);
  // The host does not receive his own message and starts the countdown timer here; the others
  // start theirs in ReceiveGameStart.
  SetTimer(g_hWnd, ID_GAME_START_TIMER, 1000, s_link.gameStartReadyProc);
}

void CDirectPlay4::ReceiveGameStart(const MSG_GENERIC&, DPID from) {
  if (!IsFromHost(from)) {
    g_Log.Write("ReceiveGameStart - 호스트가 아닌 플레이어의 메시지 : %u", from);
    return;
  }
  // ReceiveOppLeaveMessage reads this flag to decide whether a player thrown out may still drop
  // the session.
  if (g_pLobby) g_pLobby->m_bGameStarting = 1;
  SetTimer(g_hWnd, ID_GAME_START_TIMER, 1000, s_link.gameStartReadyProc);
}

void CDirectPlay4::SendErrorSamePlayer(DPID to) {
  const MSG_GENERIC m{DPMSG_ERROR_SAME_PLAYER};
  SendToPlayer(to, &m, sizeof m, true);
}

void CDirectPlay4::ReceiveErrorSamePlayer(const MSG_GENERIC&, DPID from) {
  // Only the host rejects seats; anyone else naming us is not obeyed.
  if (!IsFromHost(from)) return;
  g_Log.Write("ReceiveErrorSamePlayer - nMyIndex에 범위가 넘는 값이 배정되었다.");
  OutputDebugStringA("JoinConnection - nMyIndex에 범위가 넘는 값이 배정되었다.");
  // Posted rather than sent: the dialog handles the leave command later from its message queue,
  // not inside this receiver.
  if (HWND dlg = RoomDialog()) PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDC_ROOM_LEAVE, 0), 0);
}

void CDirectPlay4::SendOppLeaveMessage(const char* userID) {
  MSG_OPP_LEAVE m{};
  m.dwType = DPMSG_OPP_LEAVE;
  platform::CopyText(m.szUserID, userID ? userID : "");
  SendToPlayer(DPID_ALLPLAYERS, &m, sizeof m, true);
}

// Every client that gets the message shows the notice in the lobby and the chat; only the one
// whose short name matches goes on to leave the room.
void CDirectPlay4::ReceiveOppLeaveMessage(const MSG_OPP_LEAVE& m, DPID from) {
  if (!IsFromHost(from)) {
    g_Log.Write("ReceiveOppLeaveMessage - 호스트가 아닌 플레이어의 메시지 : %u", from);
    return;
  }
  g_Log.Write("ReceiveOppLeaveMessage - start");
  const FieldText<sizeof m.szUserID> id(m.szUserID);
  char line[256];
  std::snprintf(line, sizeof line, "* %s님은 방장으로부터 강제퇴장 당하였습니다.", id.text);
  AddListLine(LobbyDialog(), IDC_CHAT_LIST, line, RGB(255, 100, 100));
  AddChatLine(line, RGB(255, 100, 100));
  if (std::strcmp(id.text, m_szShortName) == 0) {
    if (HWND dlg = RoomDialog()) PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDC_ROOM_LEAVE, 0), 0);
    // The room dialog ignores a leave during the countdown and this client goes on into the
    // show, so the session must keep being applied then, or every stage barrier would hang.
    if (g_pLobby == nullptr || !g_pLobby->m_bGameStarting) {
      g_Log.Write("CDirectPlay4 SetEvent");
      // What the receive thread's end meant: nothing more of this session is applied.
      m_bReceiveStopped = 1;
      m_bThreadRunning = false;
      g_Log.Write("스레드 종료");
    }
  }
  g_Log.Write("ReceiveOppLeaveMessage - end");
}

namespace {

// A player's profile, as a join profile gives it, into the room record's slot `s`.
void StoreJoinProfile(int s, const MSG_JOIN_PROFILE& m) {
  // Shared by the sender for his own slot and by the receiver for a peer's, so both keep the same
  // fields.
  if (!PI || s < 0 || s > 7) return;
  PI->Face[s] = m.iFace;
  PI->One[s] = m.iOne;
  PI->Up[s] = m.iUp;
  PI->Down[s] = m.iDown;
  PI->Accessary[s] = m.iAccessary;
  PI->Shoes[s] = m.iShoes;
  // Marks the slot as occupied, where an empty one has -1. Any stage reached before is lost, so a
  // profile must not be stored again once the show has moved on.
  PI->GameSync[s] = 1;
  // Bounded: a peer's field need not be terminated.
  platform::CopyText(PI->Name[s], m.Name, sizeof m.Name);
  platform::CopyText(PI->ID[s], m.ID, sizeof m.ID);
  platform::CopyText(PI->Age[s], m.Age, sizeof m.Age);
  platform::CopyText(PI->Address[s], m.Address, sizeof m.Address);
  platform::CopyText(PI->Height[s], m.Height, sizeof m.Height);
  platform::CopyText(PI->Weight[s], m.Weight, sizeof m.Weight);
  platform::CopyText(PI->Blood[s], m.Blood, sizeof m.Blood);
  platform::CopyText(PI->Hobby[s], m.Hobby, sizeof m.Hobby);
  platform::CopyText(PI->Special[s], m.Special, sizeof m.Special);
  platform::CopyText(PI->Workplace[s], m.Workplace, sizeof m.Workplace);
  platform::CopyText(PI->Job[s], m.Job, sizeof m.Job);
  platform::CopyText(PI->Drink[s], m.Drink, sizeof m.Drink);
  platform::CopyText(PI->Smoke[s], m.Smoke, sizeof m.Smoke);
  platform::CopyText(PI->LikeStyle[s], m.LikeStyle, sizeof m.LikeStyle);
  platform::CopyText(PI->DislikeStyle[s], m.DislikeStyle, sizeof m.DislikeStyle);
  platform::CopyText(PI->Attitude[s], m.Attitude, sizeof m.Attitude);
  PI->Level[s] = m.iLevel;
}

}  // namespace

void CDirectPlay4::SendJoinProfile() {
  if (!PI || g_iMyPlayerNo < 0 || g_iMyPlayerNo > 7) return;
  // Zeroed first, so the unused ends of the text fields go out as zeros and not as leftover
  // memory.
  MSG_JOIN_PROFILE m{};
  m.dwType = DPMSG_JOIN_PROFILE;
  m.iPlayerNo = g_iMyPlayerNo;
  m.iFace = PI->MyFace;
  m.iOne = PI->MyOne;
  m.iUp = PI->MyUp;
  m.iDown = PI->MyDown;
  m.iAccessary = PI->MyAccessary;
  m.iShoes = PI->MyShoes;
  const CPlayer_info::Profile& my = PI->MyProfile;
  // The length given for each copy is that of the profile field it reads from.
  platform::CopyText(m.Name, my.Name, sizeof my.Name);
  platform::CopyText(m.ID, my.ID, sizeof my.ID);
  platform::CopyText(m.Age, my.Age, sizeof my.Age);
  platform::CopyText(m.Address, my.Address, sizeof my.Address);
  platform::CopyText(m.Height, my.Height, sizeof my.Height);
  platform::CopyText(m.Weight, my.Weight, sizeof my.Weight);
  platform::CopyText(m.Blood, my.Blood, sizeof my.Blood);
  platform::CopyText(m.Hobby, my.Hobby, sizeof my.Hobby);
  platform::CopyText(m.Special, my.Special, sizeof my.Special);
  platform::CopyText(m.Workplace, my.Workplace, sizeof my.Workplace);
  platform::CopyText(m.Job, my.Job, sizeof my.Job);
  platform::CopyText(m.Drink, my.Drink, sizeof my.Drink);
  platform::CopyText(m.Smoke, my.Smoke, sizeof my.Smoke);
  platform::CopyText(m.LikeStyle, my.LikeStyle, sizeof my.LikeStyle);
  platform::CopyText(m.DislikeStyle, my.DislikeStyle, sizeof my.DislikeStyle);
  platform::CopyText(m.Attitude, my.Attitude, sizeof my.Attitude);
  m.iLevel = PI->MyLevel;
  // Guaranteed, because a profile is not repeated by the timer as a stage is.
  SendToPlayer(DPID_ALLPLAYERS, &m, sizeof m, true);

  // A message never comes back to its sender: the sender's own slot is filled here.
  StoreJoinProfile(g_iMyPlayerNo, m);
}

void CDirectPlay4::BroadcastStage(int stage, bool guaranteed) {
  // The own slot is written directly, since the message reaches only the others; without this the
  // sender would wait for himself at a stage barrier.
  if (PI && g_iMyPlayerNo >= 0 && g_iMyPlayerNo < 8) PI->GameSync[g_iMyPlayerNo] = stage;
  const MSG_GAME_SYNC m{DPMSG_GAME_SYNC, g_iMyPlayerNo, stage};
  SendToPlayer(DPID_ALLPLAYERS, &m, sizeof m, guaranteed);
}

void CDirectPlay4::SendSyncMessage(int stage) { BroadcastStage(stage, true); }

// The timer's repeat goes unguaranteed: a lost one is followed by the next.
void CDirectPlay4::ResendSyncMessage(int stage) { BroadcastStage(stage, false); }

void CDirectPlay4::ReceiveJoinProfile(const MSG_JOIN_PROFILE& m, DPID from) {
  if (!PI) return;
  const int s = m.iPlayerNo;
  // The slot comes from the network and must be checked before it serves as an index.
  if (s < 0 || s > 7) {
    g_Log.Write("ReceiveJoinProfile - 범위를 넘는 자리 : %d", s);
    return;
  }
  // A profile is its sender's own: one naming another slot would overwrite that player's.
  const int sender = PI->GetPlayerIDNumber(from);
  // A woman on seat 2 holds slot 5: her profile is taken with 5 and refused with 4. One from a
  // player not yet in the slot table is refused as well, so the enumeration has to come first.
  if (sender != s) {
    g_Log.Write("ReceiveJoinProfile - 보낸 플레이어의 자리와 다름 : %d, %d", s, sender);
    return;
  }
  StoreJoinProfile(s, m);
}

void CDirectPlay4::ReceiveSyncMessage(const MSG_GAME_SYNC& m, DPID from) {
  if (!PI) return;
  const int s = m.iPlayerNo;
  if (s < 0 || s > 7) {
    g_Log.Write("ReceiveSyncMessage - 범위를 넘는 자리 : %d", s);
    return;
  }
  // Only a player's own stage counts, or one peer could open or hold the barrier for another.
  const int sender = PI->GetPlayerIDNumber(from);
  // The same ownership test as for a profile, so the timer's repeated stages also count only from
  // a player already in the table.
  if (sender != s) {
    g_Log.Write("ReceiveSyncMessage - 보낸 플레이어의 자리와 다름 : %d, %d", s, sender);
    return;
  }
  PI->GameSync[s] = m.iStage;  // as it comes, also when lower
}

void CDirectPlay4::SendDelaySyncMessage(int stage) {
  const MSG_DELAY_SYNC m{DPMSG_DELAY_SYNC, stage};
  SendToPlayer(DPID_ALLPLAYERS, &m, sizeof m, true);
}

void CDirectPlay4::ReceiveDelaySyncMessage(const MSG_DELAY_SYNC& m, DPID from) {
  if (!IsFromHost(from)) {
    g_Log.Write("ReceiveDelaySyncMessage - 호스트가 아닌 플레이어의 메시지 : %u", from);
    return;
  }
  g_Log.Write("ReceiveDelaySyncMessage");
  if (!PI || !MySlotValid()) return;
  // The host names a stage this player has not reached, so he has fallen behind the others and is
  // marked as cut off. At stage 3 a message for 4 sets the flag, while one for 3 or lower changes
  // nothing.
  if (m.iStage > PI->GameSync[g_iMyPlayerNo]) {
    g_Log.Write("** 지연 메시지를 받아서 다른 사용자들과 연결이 끊어졌습니다");
    g_bPeerLost = 1;
  }
}
