/*
 * Keeps the client's connection to the game server and carries its packets both ways. Connect
 * starts an asynchronous connect, and the window's socket messages come back through SocketProc,
 * where the first FD_WRITE opens the way for SendPacket. Incoming data is a stream of fixed-size
 * packets that begin with a 32-bit id: ReadPacket waits until one is complete, then Dispatch hands
 * it to its handler. The senders fill a zeroed packet and do not wait for a reply; handlers leave
 * the outcome in result fields, in globals such as g_iMySex and PI, or in the open form.
 */
#include "net/CMySocket2.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/CLog.h"
#include "core/Globals.h"
#include "engine/NoticeBox.h"
#include "frontend/CLobby.h"
#include "frontend/CProfile.h"
#include "net/CPlayer_info.h"
#include "platform/Automation.h"
#include "platform/Debug.h"
#include "platform/Settings.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace {

// The chat lists the notices go to (lobby and room dialogs).
constexpr int kIdcRoomChatList = 1000;
// Each list id belongs to one dialog, so ShowLine chooses the dialog and the id together.
constexpr int kIdcChatList = 1013;

const char kServerClosed[] = "서버와 연결이 끊어졌습니다.";

// The text goes in as an argument, not as the format, so a percent sign in it is shown as it is.
void ShowNoticeBox(const char* text) { NoticeBox("%s", text); }

// A text too long for the buffer is cut: one of 300 bytes leaves its first 255 and loses the line
// end.
void DebugLine(const char* text) {
  char line[256];
  std::snprintf(line, sizeof line, "%s\r\n", text);
  OutputDebugStringA(line);
}

// The id comes from the packet type, so the two cannot disagree. Clearing the whole struct also
// clears padding and the tails of short texts, which would otherwise send stack contents. It suits
// plain data structs only, as memset overwrites the object.
template <typename T>
T ZeroPacket() {
  T p;
  std::memset(&p, 0, sizeof p);
  p.dwID = T::ID;
  return p;
}

// Neither copies nor checks: the caller must know that the packet is a T and that all of it is
// there. ReadPacket ensures the length for the id before it dispatches. The reference points into
// ReadPacket's buffer, so a handler must not keep it after returning.
template <typename T>
const T& As(const BYTE* packet) {
  return *reinterpret_cast<const T*>(packet);
}

// Turns a null text into an empty one, so a form field that was not supplied is sent empty.
const char* Or(const char* text) { return text ? text : ""; }

// The profile texts in the order of the packets; each copy bounded to its field.
void FillProfile(PROFILE_DATA* d, const char* id, const char* name, const char* password, DWORD sex,
                 const char* const* texts) {
  platform::CopyText(d->szName, Or(name));
  platform::CopyText(d->szID, Or(id));
  platform::CopyText(d->szPassword, Or(password));
  d->dwSex = sex;
  // The index walks the texts in step with the copies below, 30 in all. The texts have no names
  // here, so moving one copy without moving its entry in both callers' arrays would put texts into
  // the wrong fields.
  int i = 0;
  platform::CopyText(d->szRrnFront, Or(texts[i++]));
  platform::CopyText(d->szRrnBack, Or(texts[i++]));
  platform::CopyText(d->szZipCode, Or(texts[i++]));
  platform::CopyText(d->szAddress, Or(texts[i++]));
  // The loops take as many texts as the field has parts. With two, three and then one plus two
  // parts, the telephone texts are entries 4-5, 6-8, 9 and 10-11, and the e-mail is entry 12.
  for (auto& part : d->szTel1) platform::CopyText(part, Or(texts[i++]));
  for (auto& part : d->szTel2) platform::CopyText(part, Or(texts[i++]));
  platform::CopyText(d->szTel3First, Or(texts[i++]));
  for (auto& part : d->szTel3) platform::CopyText(part, Or(texts[i++]));
  platform::CopyText(d->szEmail, Or(texts[i++]));
  platform::CopyText(d->szHeight, Or(texts[i++]));
  platform::CopyText(d->szWeight, Or(texts[i++]));
  platform::CopyText(d->szBloodType, Or(texts[i++]));
  platform::CopyText(d->szHobby, Or(texts[i++]));
  platform::CopyText(d->szSpecialty, Or(texts[i++]));
  platform::CopyText(d->szWorkplace, Or(texts[i++]));
  platform::CopyText(d->szJob, Or(texts[i++]));
  platform::CopyText(d->szDrink, Or(texts[i++]));
  platform::CopyText(d->szSmoke, Or(texts[i++]));
  platform::CopyText(d->szEducation, Or(texts[i++]));
  platform::CopyText(d->szBuild, Or(texts[i++]));
  platform::CopyText(d->szReligion, Or(texts[i++]));
  platform::CopyText(d->szTimes, Or(texts[i++]));
  platform::CopyText(d->szYesNo, Or(texts[i++]));
  platform::CopyText(d->szLikeStyle, Or(texts[i++]));
  platform::CopyText(d->szDislikeStyle, Or(texts[i++]));
  platform::CopyText(d->szAttitude, Or(texts[i++]));
}

// A received text into a form or card field: bounded by both widths, cut on a character boundary.
template <std::size_t N, std::size_t M>
void Take(char (&dst)[N], const char (&src)[M]) {
  // Taking both arrays by reference lets the compiler supply their true widths. M stops the read
  // when a packet field is filled to its end without a terminator.
  platform::CopyText(dst, src, M);
}

}  // namespace

// Nothing is opened here. With no socket and no started session, destroying an object that was
// never connected closes nothing.
CMySocket2::CMySocket2()
    : m_bConnected(0),
      m_hWnd(nullptr),
      m_hLobbyDlg(nullptr),
      m_hRoomDlg(nullptr),
      m_hChannelDlg(nullptr),
      m_bRoomMaster(0),
      m_iChannel(0),
      m_Socket(INVALID_SOCKET),
      m_SockAddr{},
      m_iSendResult(0),
      m_iRecvResult(0),
      m_szNotice{},
      m_szMyID{},
      m_szRoomName{},
      m_iLoginResult(0),
      m_iProfileResult(0),
      m_iIDCheckResult(0),
      m_bSessionStarted(false) {
  // Reads the global, so the probe never reaches a deleted object.
  platform::RegisterProbe("connected", [] { return std::to_string(CS ? CS->m_bConnected : 0); });
  RegisterItemProbes();
}

// Close rather than OnClose, because a deliberate end shows no notice of a lost connection.
CMySocket2::~CMySocket2() { Close(); }

// Success here means that the attempt is under way, not that the server has answered. The
// connection counts as up when SocketProc sees FD_WRITE.
void CMySocket2::Connect(HWND hWnd) {
  // Answers from an earlier connection are cleared, so that code waiting for a login or profile
  // result does not take an old one for the new.
  m_iLoginResult = 0;
  m_iProfileResult = 0;
  m_iIDCheckResult = 0;
  m_bProfileRequested = false;
  m_iChannel = 0;
  m_bRoomMaster = 0;
  m_hWnd = hWnd;
  // A second call starts over rather than leaking the first connection.
  Close();

  if (platform::SocketStartup() != 0) {
    MessageBox(m_hWnd, "윈속 초기화 에러", "확인", MB_OK);
    return;
  }
  // Set as soon as startup succeeds, so that after any of the failures below Close still has a
  // session to clean up. Each successful startup is matched by one cleanup.
  m_bSessionStarted = true;
  g_Log.Write("윈속 WSAStartup초기화 성공");

  m_Socket = platform::SocketCreate();
  if (m_Socket == INVALID_SOCKET) {
    MessageBox(m_hWnd, "소켓생성 에러 ", "확인", MB_OK);
    return;
  }
  // A failure here is reported but does not stop the connection, which works without the option.
  if (platform::SocketSetKeepAlive(m_Socket, true) == SOCKET_ERROR) ShowNoticeBox("소켓 옵션 SO_KEEPALIVE Error");

  // The port is a setting so that tests can run several servers side by side.
  const int port = platform::SettingInt("server-port", GAME_SERVER_PORT, 1, 65535);
  std::memset(&m_SockAddr, 0, sizeof m_SockAddr);
  m_SockAddr.sin_family = AF_INET_FAMILY;
  // The port goes out high byte first: 5000, which is 0x1388, must lie in memory as 13 88.
  m_SockAddr.sin_port = platform::HostToNet16(static_cast<WORD>(port));
  DWORD address = 0;
  // An address that does not parse connects nowhere (as inet_addr's INADDR_NONE).
  m_SockAddr.sin_addr = platform::ParseIPv4(g_szServerIP, &address) ? address : 0xFFFFFFFFu;

  // Asked for before the connect, so that its outcome arrives as a window message. The request
  // also makes the socket non-blocking, which is why the connect below returns at once.
  if (platform::SocketAsyncSelect(m_Socket, m_hWnd, WM_SOCKET, FD_CONNECT) == SOCKET_ERROR) {
    MessageBox(m_hWnd, "연결 에러", "확인", MB_OK);
    return;
  }
  g_Log.Write("윈속 WSAAsyncSelect 완료");

  if (platform::SocketConnect(m_Socket, m_SockAddr) == SOCKET_ERROR) {
    // For a non-blocking socket this is the normal answer: the connect goes on and FD_CONNECT
    // follows. Other errors are real failures.
    if (platform::SocketLastError() == WSAEWOULDBLOCK) return;
    CheckSocketError();
    MessageBox(m_hWnd, "연결 에러", "확인", MB_OK);
  }
}

void CMySocket2::SocketProc(WPARAM wParam, LPARAM lParam) {
  switch (WSAGETSELECTEVENT(lParam)) {
    // A new request replaces the former set of events. From here on the window is told of reading,
    // writing and closing, and no longer of connecting.
    case FD_CONNECT:
      // The error half is not examined: after a refused connect no FD_WRITE follows.
      if (platform::SocketAsyncSelect(m_Socket, m_hWnd, WM_SOCKET, FD_READ | FD_WRITE | FD_CLOSE) == SOCKET_ERROR)
        MessageBox(m_hWnd, "AsyncSelect를 할수 없음", "Socket 에러", MB_OK);
      break;
    // Winsock posts this once a connected socket can take data, and may post it again after a send
    // that could not go out. Setting the flag again does no harm.
    case FD_WRITE:
      m_bConnected = 1;
      break;
    case FD_READ:
      ReadPacket();
      break;
    case FD_CLOSE:
      OnClose();
      break;
    default:
      g_Log.Write("CMySocket Proc Exception.. ");
      break;
  }
}

// Turns the 0 of an unlisted id into a marker that ReadPacket can tell from a length. Taken as a
// length, 0 would pass the completeness test and read nothing.
DWORD CMySocket2::GetPacketSize(DWORD id) {
  const DWORD size = ServerPacketSize(id);
  if (size == 0) {
    g_Log.Write("GetPacketSize - 알수 없는 패킷이 들어왔다.");
    return UNKNOWN_PACKET_SIZE;
  }
  return size;
}

// Looks at the data first and removes it later. An incomplete packet stays in the socket, so no
// partial data has to be kept between calls.
void CMySocket2::ReadPacket() {
  // Each call has its own buffer: a handler may run a modal loop that reads the next packet.
  BYTE buffer[PACKET_BUFFER_SIZE];
  std::memset(buffer, 0, sizeof buffer);
  // The last argument leaves the bytes in the socket. If 60 bytes of a 100-byte packet are there,
  // this call sees 60 and returns, and a later one sees the packet from its start.
  m_iRecvResult = platform::SocketRecv(m_Socket, buffer, PACKET_BUFFER_SIZE, true);
  // Nothing is closed here when the peer has ended the connection or the read fails; the tidying
  // up is left to FD_CLOSE.
  if (m_iRecvResult == 0 || m_iRecvResult == SOCKET_ERROR) return;
  // Less than a whole id is not enough to look up a length, so these bytes wait in the socket as
  // well.
  if (m_iRecvResult < 4) return;

  DWORD id;
  std::memcpy(&id, buffer, 4);
  const DWORD size = GetPacketSize(id);
  if (size == UNKNOWN_PACKET_SIZE) {
    // An unknown id gives no length to skip by, so a fixed amount is read and dropped. Left in
    // place, the same id would head the data at each later read and no other packet could get
    // through.
    m_iRecvResult = platform::SocketRecv(m_Socket, buffer, static_cast<int>(UNKNOWN_PACKET_SIZE), false);
    if (m_iRecvResult == SOCKET_ERROR) g_Log.Write("CMySocket Receive Exception Error 0x%X", id);
    return;
  }
  // A packet type also has to fit into PACKET_BUFFER_SIZE: the look above reports no more than
  // that, so a larger one would never count as complete.
  if (static_cast<DWORD>(m_iRecvResult) < size) return;  // the rest arrives with a later FD_READ
  // Takes exactly one packet even if more have arrived. What remains makes Winsock post another
  // FD_READ, which brings the next one.
  m_iRecvResult = platform::SocketRecv(m_Socket, buffer, static_cast<int>(size), false);
  if (m_iRecvResult != static_cast<int>(size)) {
    g_Log.Write("CMySocket Receive Exception Error 0x%X", id);
    return;
  }
  // Dispatched only after the packet has left the socket, so that a handler whose modal loop reads
  // again finds the next packet, not this one.
  Dispatch(id, buffer, size);
}

// A new packet from the server needs its length in ServerPacketSize as well as a case here;
// without the length ReadPacket drops it before this point.
void CMySocket2::Dispatch(DWORD id, const BYTE* p, DWORD size) {
  switch (id) {
    case PKT_ID_OK::ID: ReceiveIDOkMessage(p); break;
    case PKT_ID_ERROR::ID: ReceiveIDErrorMessage(p); break;
    case PKT_PROFILE_REGISTER_OK::ID: ReceiveProfileRegisterOkMessage(p); break;
    case PKT_PROFILE_REGISTER_ERROR::ID: ReceiveProfileRegisterErrorMessage(p); break;
    case PKT_PROFILE::ID: ReceiveProfileMessage(p); break;
    case PKT_PROFILE_MODIFY_OK::ID: ReceiveProfileModifyOkMessage(p); break;
    case PKT_PROFILE_MODIFY_ERROR::ID: ReceiveProfileModifyErrorMessage(p); break;
    case PKT_ID_PASSWORD_OK::ID: ReceiveIDPasswordOkMessage(p); break;
    case PKT_ID_PASSWORD_ERROR::ID: ReceiveIDPasswordErrorMessage(p); break;
    case PKT_MY_INFO::ID: ReceiveMyInfoMessage(p); break;
    case PKT_LOBBY_CHAT::ID: ReceiveLobbyChatMessage(p); break;
    case PKT_WHISPER::ID: ReceiveWhisperMessage(p); break;
    case PKT_WHISPER_ECHO::ID: ReceiveWhisperEchoMessage(p); break;
    case PKT_WHISPER_FAIL::ID: ReceiveWhisperFailMessage(p); break;
    case PKT_USER_STATE::ID: ReceiveUserStateMessage(p); break;
    case PKT_USER_OUT::ID: ReceiveUserOutMessage(p); break;
    case PKT_ALIVE_CHECK::ID: ReceiveAliveCheckMessage(p); break;
    case PKT_USER_PROFILE::ID: ReceiveUserProfileMessage(p); break;
    case PKT_ROOM_STATE::ID: ReceiveRoomStateMessage(p); break;
    case PKT_ROOM_OUT::ID: ReceiveRoomOutMessage(p); break;
    case PKT_ROOM_INFO::ID: ReceiveRoomInfoMessage(p); break;
    case PKT_CREATE_ROOM_OK::ID: ReceiveCreateRoomOKMessage(p); break;
    case PKT_CREATE_ROOM_ERROR::ID: ReceiveCreateRoomErrorMessage(p); break;
    case PKT_JOIN_ROOM_OK::ID: ReceiveJoinRoomOkMessage(p); break;
    case PKT_JOIN_ROOM_ERROR::ID: ReceiveJoinRoomErrorMessage(p); break;
    case PKT_NOTICE::ID: ReceiveNoticeMessage(p); break;
    case PKT_INVITE::ID: ReceiveInviteMessage(p); break;
    case PKT_INVITE_OK::ID: ReceiveInviteOkMessage(p); break;
    case PKT_INVITE_FAIL::ID: ReceiveInviteFailMessage(p); break;
    case PKT_MY_ITEM::ID: ReceiveMyItemMessage(p); break;
    case PKT_PRESENT_ARRIVED::ID: ReceivePresentArrivedMessage(p); break;
    case PKT_GOODS_REQUEST_RESULT::ID: ReceiveGoodsRequestResultMessage(p); break;
    case PKT_ITEM_PRICE::ID: ReceiveItemPriceMessage(p); break;
    case PKT_BUY_ITEM_RESULT::ID: ReceiveBuyItemResultMessage(p); break;
    case PKT_SELL_ITEM_RESULT::ID: ReceiveSellItemResultMessage(p); break;
    case PKT_MONEY::ID: ReceiveMoneyMessage(p); break;
    case PKT_JOIN_CHANNEL_RESULT::ID: ReceiveJoinChannelResultMessage(p); break;
    case PKT_CHANNEL_USER_COUNT::ID: ReceiveChannelUserCountMessage(p); break;
    default: break;  // a known id without handler is dropped
  }
  (void)size;
}

// The answer to a connection ended from the other side: it releases what Close releases and tells
// the player.
void CMySocket2::OnClose() {
  // Everything is released before a message is shown. The boxes below run a message loop, and a
  // send attempted meanwhile has to find the connection marked as gone.
  if (m_Socket != INVALID_SOCKET) platform::SocketClose(m_Socket);
  m_Socket = INVALID_SOCKET;
  if (m_bSessionStarted) platform::SocketCleanup();
  m_bSessionStarted = false;
  // Cleared so that later sends are not attempted on a dead connection.
  m_bConnected = 0;
  if (SCREENMODE != ID_SCREENMODE_LOBBY) {
    ShowNoticeBox(kServerClosed);
  } else if (m_hRoomDlg) {
    // The room dialog is preferred to the lobby dialog as owner, as ShowLine prefers the room's
    // list; with neither open the notice box serves.
    MessageBox(m_hRoomDlg, kServerClosed, "공지", MB_OK);
  } else if (m_hLobbyDlg) {
    MessageBox(m_hLobbyDlg, kServerClosed, "공지", MB_OK);
  } else {
    ShowNoticeBox(kServerClosed);
  }
}

// Has to follow the failed call directly, since another socket call may replace the last error. It
// writes to the log and changes no state; a code not listed leaves no line.
void CMySocket2::CheckSocketError() {
  const char* name = nullptr;
  switch (platform::SocketLastError()) {
    case WSAEFAULT: name = "WSAEFAULT"; break;
    case WSAEWOULDBLOCK: name = "WSAEWOULDBLOCK"; break;
    case WSAEINPROGRESS: name = "WSAINPROGRESS"; break;
    case WSAENOTSOCK: name = "WSAENOTSOCK"; break;
    case WSAEMSGSIZE: name = "WSAEMSGSIZE"; break;
    case WSAEAFNOSUPPORT: name = "WSAEEAFNOSUPPORT"; break;
    case WSAEADDRNOTAVAIL: name = "WSAEADDRNOTAVAIL"; break;
    case WSAENETDOWN: name = "WSAENETDOWN"; break;
    case WSAENOBUFS: name = "WSAENONBUFS"; break;
    case WSAEISCONN: name = "WSAEISCONN"; break;
    case WSAETIMEDOUT: name = "WSAETIMEDOUT"; break;
    case WSAECONNREFUSED: name = "WSAECONNREFUSED"; break;
    case WSANOTINITIALISED: name = "WSANOTINITIALISED"; break;
    default: return;
  }
  g_Log.Write("*** Winsock - CheckSocketError:%s", name);
}

// May be called repeatedly: the socket and the session are each released once and then marked as
// gone. The socket is closed first, because it needs the session that the cleanup ends.
void CMySocket2::Close() {
  if (m_Socket != INVALID_SOCKET) platform::SocketClose(m_Socket);
  m_Socket = INVALID_SOCKET;
  if (m_bSessionStarted) platform::SocketCleanup();
  m_bSessionStarted = false;
}

// The size covers the whole packet with its id. Before the first FD_WRITE and after the connection
// is lost the packet is logged and dropped; it is not queued for later.
bool CMySocket2::SendPacket(const void* packet, int size) {
  DWORD id = 0;
  // The id is read for the log line alone; a packet too short to hold one is logged as 0.
  if (size >= 4) std::memcpy(&id, packet, 4);
  if (!m_bConnected || m_Socket == INVALID_SOCKET) {
    g_Log.Write("CMySocket2 - not connected, packet %u not sent", id);
    return false;
  }
  m_iSendResult = platform::SocketSend(m_Socket, packet, size);
  // A partly sent packet counts as a failure too. True means that the socket took all bytes, not
  // that the server has received or accepted them.
  if (m_iSendResult != size) CheckSocketError();
  return m_iSendResult == size;
}

// ---- Routing of notices and lines ----

void CMySocket2::ShowNotice(const char* text) {
  static const char kPrefix[] = "*공지 - ";
  char line[sizeof kPrefix + sizeof(PKT_NOTICE::szText)];
  // Copied without its terminator, so that the text continues right behind the prefix. The next
  // copy is given the room that is left and ends the line.
  std::memcpy(line, kPrefix, sizeof kPrefix - 1);
  platform::CopyText(line + sizeof kPrefix - 1, sizeof line - (sizeof kPrefix - 1), text ? text : "");
  ShowLine(line, RGB(100, 0, 0));
}

// A line goes to the list of the dialog in use, the room's before the lobby's. The notice line
// that serves otherwise holds one text and no colour, so a newer line replaces the older.
void CMySocket2::ShowLine(const char* text, COLORREF colour) {
  if (SCREENMODE == ID_SCREENMODE_LOBBY && (m_hRoomDlg || m_hLobbyDlg)) {
    if (g_pLobby) {
      if (m_hRoomDlg)
        g_pLobby->AddListLine(m_hRoomDlg, kIdcRoomChatList, text, colour);
      else
        g_pLobby->AddListLine(m_hLobbyDlg, kIdcChatList, text, colour);
    }
    return;
  }
  // No lobby list to take it: the frame's notice line shows it, so it is not lost.
  platform::CopyText(m_szNotice, text);
}

// ---- Senders ----

void CMySocket2::SendAliveCheckMessage() {
  PKT_ALIVE_CHECK p = ZeroPacket<PKT_ALIVE_CHECK>();
  SendPacket(&p, sizeof p);
}

// Asks whether an id can be used. The answer comes later in m_iIDCheckResult, which keeps its
// former value until a reply replaces it or Connect clears it.
void CMySocket2::SendIDRequestMessage(const char* id) {
  DebugLine("Send..");
  PKT_ID_REQUEST p = ZeroPacket<PKT_ID_REQUEST>();
  // The id is cut to 12 bytes; the thirteenth is for the terminator.
  platform::CopyText(p.szID, 13, id ? id : "");
  p.dwVersion = CLIENT_VERSION;
  char line[64];
  std::snprintf(line, sizeof line, "Send ID Request Message : %s", p.szID);
  DebugLine(line);
  SendPacket(&p, sizeof p);
}

void CMySocket2::SendProfileRegisterMessage(
    const char* id, const char* name, const char* password, DWORD sex, const char* rrnFront, const char* rrnBack,
    const char* zipCode, const char* address, const char* tel1a, const char* tel1b, const char* tel2a,
    const char* tel2b, const char* tel2c, const char* tel3a, const char* tel3b, const char* tel3c, const char* email,
    const char* height, const char* weight, const char* bloodType, const char* hobby, const char* specialty,
    const char* workplace, const char* job, const char* drink, const char* smoke, const char* education,
    const char* build, const char* religion, const char* times, const char* yesNo, const char* likeStyle,
    const char* dislikeStyle, const char* attitude) {
  DebugLine("Send..");
  const char* const texts[] = {rrnFront, rrnBack,   zipCode,   address, tel1a,     tel1b,    tel2a,   tel2b,
                               tel2c,    tel3a,     tel3b,     tel3c,   email,     height,   weight,  bloodType,
                               hobby,    specialty, workplace, job,     drink,     smoke,    education, build,
                               religion, times,     yesNo,     likeStyle, dislikeStyle, attitude};
  // Catches a text left out or added, since FillProfile reads exactly 30. It cannot catch two
  // texts in the wrong order.
  static_assert(sizeof texts / sizeof texts[0] == 30);
  PKT_PROFILE_REGISTER p = ZeroPacket<PKT_PROFILE_REGISTER>();
  p.dwVersion = CLIENT_VERSION;
  FillProfile(&p.data, id, name, password, sex, texts);
  // Taken from the packet, so it is cut to the same width as the id the server gets. Later chat
  // and whisper messages name this player by it.
  platform::CopyText(m_szMyID, p.data.szID);
  SendPacket(&p, sizeof p);
  DebugLine("프로필 등록 정보를 보냈다");
}

void CMySocket2::SendProfileRequestMessage() {
  DebugLine("Send..");
  PKT_PROFILE_REQUEST p = ZeroPacket<PKT_PROFILE_REQUEST>();
  // Without this flag ReceiveProfileMessage drops the profile. The first reply it accepts turns
  // the flag off again, so one request fills the form once.
  m_bProfileRequested = true;
  SendPacket(&p, sizeof p);
}

void CMySocket2::SendProfileModifyMessage(
    const char* id, const char* name, const char* password, const char* rrnFront, const char* rrnBack,
    const char* zipCode, const char* address, const char* tel1a, const char* tel1b, const char* tel2a,
    const char* tel2b, const char* tel2c, const char* tel3a, const char* tel3b, const char* tel3c, const char* email,
    const char* height, const char* weight, const char* bloodType, const char* hobby, const char* specialty,
    const char* workplace, const char* job, const char* drink, const char* smoke, const char* education,
    const char* build, const char* religion, const char* times, const char* yesNo, const char* likeStyle,
    const char* dislikeStyle, const char* attitude) {
  DebugLine("Send..");
  const char* const texts[] = {rrnFront, rrnBack,   zipCode,   address, tel1a,     tel1b,    tel2a,   tel2b,
                               tel2c,    tel3a,     tel3b,     tel3c,   email,     height,   weight,  bloodType,
                               hobby,    specialty, workplace, job,     drink,     smoke,    education, build,
                               religion, times,     yesNo,     likeStyle, dislikeStyle, attitude};
  static_assert(sizeof texts / sizeof texts[0] == 30);
  PKT_PROFILE_MODIFY p = ZeroPacket<PKT_PROFILE_MODIFY>();
  // The sex is no part of the modification: it goes back as the server gave it at login or
  // registration.
  FillProfile(&p.data, id, name, password, static_cast<DWORD>(g_iMySex), texts);
  SendPacket(&p, sizeof p);
}

void CMySocket2::SendIDPasswordMessage(const char* id, const char* password) {
  DebugLine("Send..");
  PKT_ID_PASSWORD p = ZeroPacket<PKT_ID_PASSWORD>();
  platform::CopyText(p.szID, id ? id : "");
  platform::CopyText(p.szPassword, password ? password : "");
  p.dwVersion = CLIENT_VERSION;
  // Stored before the server has judged the login, because the accepting reply is read for the sex
  // alone. A later attempt with another id overwrites it.
  platform::CopyText(m_szMyID, p.szID);
  SendPacket(&p, sizeof p);
}

void CMySocket2::SendMyInfoRequestMessage() {
  DebugLine("Send..");
  PKT_MY_INFO_REQUEST p = ZeroPacket<PKT_MY_INFO_REQUEST>();
  SendPacket(&p, sizeof p);
}

void CMySocket2::SendLobbyChatMessage(const char* text) {
  DebugLine("Send..");
  PKT_LOBBY_CHAT p = ZeroPacket<PKT_LOBBY_CHAT>();
  // The sender's name is the id kept from the login or registration; no caller passes it in.
  platform::CopyText(p.szID, m_szMyID);
  platform::CopyText(p.szText, text ? text : "");
  SendPacket(&p, sizeof p);
}

void CMySocket2::SendWhisperMessage(const char* text, const char* targetID) {
  PKT_WHISPER p = ZeroPacket<PKT_WHISPER>();
  platform::CopyText(p.szID, m_szMyID);
  platform::CopyText(p.szText, text ? text : "");
  platform::CopyText(p.szTarget, targetID ? targetID : "");
  SendPacket(&p, sizeof p);
}

void CMySocket2::SendUserStateMessage(std::int32_t state) {
  PKT_USER_STATE p = ZeroPacket<PKT_USER_STATE>();
  p.iState = state;
  SendPacket(&p, sizeof p);
}

void CMySocket2::SendUserProfileRequestMessage(const char* userID) {
  DebugLine("Send..");
  PKT_USER_PROFILE_REQUEST p = ZeroPacket<PKT_USER_PROFILE_REQUEST>();
  platform::CopyText(p.szID, userID ? userID : "");
  SendPacket(&p, sizeof p);
}

// Rooms are named to the server by their titles, here as when creating and joining one; no room
// number is sent.
void CMySocket2::SendRoomInfoRequestMessage(const char* title) {
  PKT_ROOM_INFO_REQUEST p = ZeroPacket<PKT_ROOM_INFO_REQUEST>();
  platform::CopyText(p.szTitle, title ? title : "");
  SendPacket(&p, sizeof p);
}

void CMySocket2::SendEnterLobbyMessage() {
  g_Log.Write("로비 들어감 Send - start");
  PKT_ENTER_LOBBY p = ZeroPacket<PKT_ENTER_LOBBY>();
  SendPacket(&p, sizeof p);
  g_Log.Write("로비 들어감 Send - end");
}

void CMySocket2::SendLeaveLobbyMessage() {
  PKT_LEAVE_LOBBY p = ZeroPacket<PKT_LEAVE_LOBBY>();
  SendPacket(&p, sizeof p);
}

void CMySocket2::SendCreateRoomMessage(const char* title, DWORD roomType) {
  DebugLine("Send..");
  PKT_CREATE_ROOM p = ZeroPacket<PKT_CREATE_ROOM>();
  platform::CopyText(p.szTitle, title ? title : "");
  p.dwType = roomType;
  SendPacket(&p, sizeof p);
}

void CMySocket2::SendJoinRoomMessage(const char* title) {
  g_Log.Write("CMySocket2 ::SendJoinRoomMessage 를 보냄");
  DebugLine("Send..");
  PKT_JOIN_ROOM p = ZeroPacket<PKT_JOIN_ROOM>();
  platform::CopyText(p.szTitle, title ? title : "");
  SendPacket(&p, sizeof p);
}

void CMySocket2::SendGameStartMessage() {
  PKT_GAME_START p = ZeroPacket<PKT_GAME_START>();
  SendPacket(&p, sizeof p);
}

void CMySocket2::SendInviteRefuseMessage(DWORD flag) {
  PKT_INVITE_REFUSE p = ZeroPacket<PKT_INVITE_REFUSE>();
  p.dwFlag = flag;
  SendPacket(&p, sizeof p);
}

void CMySocket2::SendWhisperBlockMessage(DWORD flag) {
  PKT_WHISPER_BLOCK p = ZeroPacket<PKT_WHISPER_BLOCK>();
  p.dwFlag = flag;
  SendPacket(&p, sizeof p);
}

// The same packet type also arrives from the server as an invitation. On the way out just the
// target is filled, and the other bytes stay zero.
void CMySocket2::SendInviteMessage(const char* userID) {
  PKT_INVITE p = ZeroPacket<PKT_INVITE>();
  platform::CopyText(p.szTarget, userID ? userID : "");
  SendPacket(&p, sizeof p);
}

void CMySocket2::SendLevelUpMessage(DWORD level) {
  PKT_LEVEL_UP p = ZeroPacket<PKT_LEVEL_UP>();
  p.dwLevel = level;
  SendPacket(&p, sizeof p);
}

// Unlike the other senders this one passes on whether the packet was sent, so the caller can tell
// a present that never left. True is not yet the server's consent.
bool CMySocket2::SendPresentMessage(const char* partnerID, const char* code) {
  PKT_PRESENT p = ZeroPacket<PKT_PRESENT>();
  platform::CopyText(p.szID, partnerID ? partnerID : "");
  platform::CopyText(p.szCode, code ? code : "");
  return SendPacket(&p, sizeof p);
}

void CMySocket2::SendIncreaseMoneyMessage(DWORD type1, DWORD type2, DWORD type3, DWORD type4) {
  PKT_INCREASE_MONEY p = ZeroPacket<PKT_INCREASE_MONEY>();
  p.dwType[0] = type1;
  p.dwType[1] = type2;
  p.dwType[2] = type3;
  p.dwType[3] = type4;
  SendPacket(&p, sizeof p);
}

void CMySocket2::SendGoodsRequestMessage(const char* code, const char* name) {
  PKT_GOODS_REQUEST p = ZeroPacket<PKT_GOODS_REQUEST>();
  platform::CopyText(p.szCode, code ? code : "");
  platform::CopyText(p.szName, name ? name : "");
  SendPacket(&p, sizeof p);
}

void CMySocket2::SendItemPriceRequestMessage(DWORD index, const char* code) {
  PKT_ITEM_PRICE_REQUEST p = ZeroPacket<PKT_ITEM_PRICE_REQUEST>();
  p.dwIndex = index;
  platform::CopyText(p.szCode, code ? code : "");
  // The log takes the packet's copy, which is cut and terminated and cannot be null, while the
  // argument may be.
  g_Log.Write("** Socket index = %d, code = %s", static_cast<int>(index), p.szCode);
  SendPacket(&p, sizeof p);
}

void CMySocket2::SendJoinChannelMessage(DWORD channel) {
  PKT_JOIN_CHANNEL p = ZeroPacket<PKT_JOIN_CHANNEL>();
  p.dwChannel = channel;
  SendPacket(&p, sizeof p);
}

void CMySocket2::SendChannelUserCountRequestMessage() {
  PKT_CHANNEL_USER_COUNT_REQUEST p = ZeroPacket<PKT_CHANNEL_USER_COUNT_REQUEST>();
  SendPacket(&p, sizeof p);
}

// ---- Handlers ----

void CMySocket2::ReceiveAliveCheckMessage(const BYTE*) { SendAliveCheckMessage(); }

void CMySocket2::ReceiveNoticeMessage(const BYTE* packet) {
  const PKT_NOTICE& p = As<PKT_NOTICE>(packet);
  char text[sizeof p.szText];
  platform::CopyText(text, p.szText, sizeof p.szText);  // bounded: the server need not end it
  ShowNotice(text);
}

void CMySocket2::ReceiveIDOkMessage(const BYTE*) {
  DebugLine("IDOK");
  // The id check shares its success code with the profile results, but has a field of its own, so
  // the two answers do not overwrite each other.
  m_iIDCheckResult = PROFILE_OK;
}

void CMySocket2::ReceiveIDErrorMessage(const BYTE* packet) {
  DebugLine("IDERROR");
  m_iIDCheckResult = As<PKT_ID_ERROR>(packet).iCode;
}

void CMySocket2::ReceiveProfileRegisterOkMessage(const BYTE* packet) {
  // Set before the result, so that code which sees PROFILE_OK finds the sex in place.
  g_iMySex = static_cast<std::int32_t>(As<PKT_PROFILE_REGISTER_OK>(packet).dwSex);
  m_iProfileResult = PROFILE_OK;
  DebugLine("프로필 등록 정상 메시지를 받았다");
}

void CMySocket2::ReceiveProfileRegisterErrorMessage(const BYTE* packet) {
  m_iProfileResult = As<PKT_PROFILE_REGISTER_ERROR>(packet).iCode;
  DebugLine("프로필 등록 비정상 메시지를 받았다");
}

// Fills the modification form in two rounds: texts go into the form's fields first and then into
// its boxes, while the choices are set by comparing their texts.
void CMySocket2::ReceiveProfileMessage(const BYTE* packet) {
  // Only the modification form's own request is answered into it: a stray or repeated reply
  // would overwrite what the member is typing.
  if (!m_bProfileRequested || !g_pProfile) return;
  m_bProfileRequested = false;
  const PROFILE_DATA& d = As<PKT_PROFILE>(packet).data;
  CProfile& f = *g_pProfile;
  Take(f.m_szName, d.szName);
  Take(f.m_szId, d.szID);
  Take(f.m_szPassword, d.szPassword);
  // The confirmation field gets the same password, so a form left untouched holds two that agree.
  Take(f.m_szPasswordCheck, d.szPassword);
  Take(f.m_szRrnFront, d.szRrnFront);
  Take(f.m_szRrnBack, d.szRrnBack);
  Take(f.m_szZipCode, d.szZipCode);
  Take(f.m_szAddress, d.szAddress);
  for (int i = 0; i < 2; ++i) Take(f.m_szTel1[i], d.szTel1[i]);
  for (int i = 0; i < 3; ++i) Take(f.m_szTel2[i], d.szTel2[i]);
  // The packet keeps the first part of the third number apart from the other two, while the form
  // has all three in one array: parts 0 and 1 of the packet become 1 and 2 here.
  Take(f.m_szTel3[0], d.szTel3First);
  for (int i = 0; i < 2; ++i) Take(f.m_szTel3[i + 1], d.szTel3[i]);
  Take(f.m_szEmail, d.szEmail);
  Take(f.m_szHeight, d.szHeight);
  Take(f.m_szWeight, d.szWeight);
  Take(f.m_szBloodType, d.szBloodType);
  Take(f.m_szHobby, d.szHobby);
  Take(f.m_szSpecialty, d.szSpecialty);
  Take(f.m_szWorkplace, d.szWorkplace);
  // Called after the fields above are filled, since the boxes take their texts from them. The
  // preference texts are filled later and get a call of their own.
  f.PutTextsIntoBoxes(CProfile::kBoxesBasicAndDetail);

  // The converters compare whole texts, so each gets a terminated copy of its field.
  char text[sizeof d.szJob];
  // One buffer, as wide as the job field, serves all the choices. Each copy is bounded by it too,
  // so a choice field made wider than the job would be cut and might then match no entry.
  platform::CopyText(text, d.szJob, sizeof d.szJob);
  f.SetJobByText(text);
  platform::CopyText(text, d.szDrink, sizeof d.szDrink);
  f.SetDrinkByText(text);
  platform::CopyText(text, d.szSmoke, sizeof d.szSmoke);
  f.SetSmokeByText(text);
  platform::CopyText(text, d.szEducation, sizeof d.szEducation);
  f.SetEducationByText(text);
  platform::CopyText(text, d.szBuild, sizeof d.szBuild);
  f.SetBuildByText(text);
  platform::CopyText(text, d.szReligion, sizeof d.szReligion);
  f.SetReligionByText(text);
  platform::CopyText(text, d.szTimes, sizeof d.szTimes);
  f.SetTimesByText(text);
  platform::CopyText(text, d.szYesNo, sizeof d.szYesNo);
  f.SetYesNoByText(text);

  Take(f.m_szLikeStyle, d.szLikeStyle);
  Take(f.m_szDislikeStyle, d.szDislikeStyle);
  Take(f.m_szAttitude, d.szAttitude);
  f.PutTextsIntoBoxes(CProfile::kBoxesPreference);
  char line[64];
  std::snprintf(line, sizeof line, "아이디 : %s", f.m_szId);
  DebugLine(line);
}

// Registering and modifying report into the same field, so whoever waits on it has to know which
// of the two was asked for.
void CMySocket2::ReceiveProfileModifyOkMessage(const BYTE*) { m_iProfileResult = PROFILE_OK; }

void CMySocket2::ReceiveProfileModifyErrorMessage(const BYTE* packet) {
  m_iProfileResult = As<PKT_PROFILE_MODIFY_ERROR>(packet).iCode;
}

void CMySocket2::ReceiveIDPasswordOkMessage(const BYTE* packet) {
  g_iMySex = static_cast<std::int32_t>(As<PKT_ID_PASSWORD_OK>(packet).dwSex);
  m_iLoginResult = LOGIN_OK;
}

void CMySocket2::ReceiveIDPasswordErrorMessage(const BYTE* packet) {
  const LONG code = As<PKT_ID_PASSWORD_ERROR>(packet).iCode;
  // A code outside this range is ignored and the login result stays as it was, so waiting code
  // does not meet a value it has no message for. The test relies on the login error codes being
  // consecutive.
  if (code >= LOGIN_WRONG_ID && code <= LOGIN_OLD_VERSION) m_iLoginResult = code;
}

// Copies the player's own data into the card that PI holds. Without PI there is nowhere to keep it
// and the packet is dropped.
void CMySocket2::ReceiveMyInfoMessage(const BYTE* packet) {
  if (!PI) return;
  const PKT_MY_INFO& p = As<PKT_MY_INFO>(packet);
  CPlayer_info::Profile& m = PI->MyProfile;
  Take(m.Name, p.szName);
  Take(m.ID, p.szID);
  Take(m.Age, p.szAge);
  // The card has room for the first 18 bytes of the address only.
  std::memset(m.Address, 0, sizeof m.Address);
  // The 19 is 18 bytes and the terminator. The cut falls on a character boundary, so a character
  // that would cross byte 18 is left out whole and the text ends a little sooner.
  platform::CopyText(m.Address, 19, p.szAddress, sizeof p.szAddress);
  Take(m.Height, p.szHeight);
  Take(m.Weight, p.szWeight);
  Take(m.Blood, p.szBloodType);
  Take(m.Hobby, p.szHobby);
  Take(m.Special, p.szSpecialty);
  Take(m.Workplace, p.szWorkplace);
  Take(m.Job, p.szJob);
  Take(m.Drink, p.szDrink);
  Take(m.Smoke, p.szSmoke);
  Take(m.LikeStyle, p.szLikeStyle);
  Take(m.DislikeStyle, p.szDislikeStyle);
  Take(m.Attitude, p.szAttitude);
  PI->MyLevel = static_cast<std::int32_t>(p.dwLevel);
  // The server's total replaces the local one and is not added to it, so receiving the same packet
  // twice changes nothing.
  PI->MyMoney = static_cast<std::int32_t>(p.dwMoney);
}
