#include "net/CMySocket2.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/CLog.h"
#include "core/Globals.h"
#include "engine/NoticeBox.h"
#include "frontend/CLobby.h"
#include "platform/Automation.h"
#include "platform/Debug.h"
#include "platform/Settings.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace {

// The chat lists the notices go to (lobby and room dialogs).
constexpr int kIdcRoomChatList = 1000;
constexpr int kIdcChatList = 1013;

const char kServerClosed[] = "서버와 연결이 끊어졌습니다.";

void ShowNoticeBox(const char* text) { NoticeBox("%s", text); }

void DebugLine(const char* text) {
  char line[256];
  std::snprintf(line, sizeof line, "%s\r\n", text);
  OutputDebugStringA(line);
}

template <typename T>
T ZeroPacket() {
  T p;
  std::memset(&p, 0, sizeof p);
  p.dwID = T::ID;
  return p;
}

template <typename T>
const T& As(const BYTE* packet) {
  return *reinterpret_cast<const T*>(packet);
}

}  // namespace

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

CMySocket2::~CMySocket2() { Close(); }

void CMySocket2::Connect(HWND hWnd) {
  m_iLoginResult = 0;
  m_iProfileResult = 0;
  m_iIDCheckResult = 0;
  m_iChannel = 0;
  m_bRoomMaster = 0;
  m_hWnd = hWnd;
  // A second call starts over rather than leaking the first connection.
  Close();

  if (platform::SocketStartup() != 0) {
    MessageBox(m_hWnd, "윈속 초기화 에러", "확인", MB_OK);
    return;
  }
  m_bSessionStarted = true;
  g_Log.Write("윈속 WSAStartup초기화 성공");

  m_Socket = platform::SocketCreate();
  if (m_Socket == INVALID_SOCKET) {
    MessageBox(m_hWnd, "소켓생성 에러 ", "확인", MB_OK);
    return;
  }
  if (platform::SocketSetKeepAlive(m_Socket, true) == SOCKET_ERROR) ShowNoticeBox("소켓 옵션 SO_KEEPALIVE Error");

  // The port is a setting so that tests can run several servers side by side.
  const int port = platform::SettingInt("server-port", GAME_SERVER_PORT);
  std::memset(&m_SockAddr, 0, sizeof m_SockAddr);
  m_SockAddr.sin_family = AF_INET_FAMILY;
  m_SockAddr.sin_port = platform::HostToNet16(static_cast<WORD>(port));
  DWORD address = 0;
  // An address that does not parse connects nowhere (as inet_addr's INADDR_NONE).
  m_SockAddr.sin_addr = platform::ParseIPv4(g_szServerIP, &address) ? address : 0xFFFFFFFFu;

  if (platform::SocketAsyncSelect(m_Socket, m_hWnd, WM_SOCKET, FD_CONNECT) == SOCKET_ERROR) {
    MessageBox(m_hWnd, "연결 에러", "확인", MB_OK);
    return;
  }
  g_Log.Write("윈속 WSAAsyncSelect 완료");

  if (platform::SocketConnect(m_Socket, m_SockAddr) == SOCKET_ERROR) {
    if (platform::SocketLastError() == WSAEWOULDBLOCK) return;
    CheckSocketError();
    MessageBox(m_hWnd, "연결 에러", "확인", MB_OK);
  }
}

void CMySocket2::SocketProc(WPARAM wParam, LPARAM lParam) {
  switch (WSAGETSELECTEVENT(lParam)) {
    case FD_CONNECT:
      // The error half is not examined: after a refused connect no FD_WRITE follows.
      if (platform::SocketAsyncSelect(m_Socket, m_hWnd, WM_SOCKET, FD_READ | FD_WRITE | FD_CLOSE) == SOCKET_ERROR)
        MessageBox(m_hWnd, "AsyncSelect를 할수 없음", "Socket 에러", MB_OK);
      break;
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

DWORD CMySocket2::GetPacketSize(DWORD id) {
  const DWORD size = ServerPacketSize(id);
  if (size == 0) {
    g_Log.Write("GetPacketSize - 알수 없는 패킷이 들어왔다.");
    return UNKNOWN_PACKET_SIZE;
  }
  return size;
}

void CMySocket2::ReadPacket() {
  // Each call has its own buffer: a handler may run a modal loop that reads the next packet.
  BYTE buffer[PACKET_BUFFER_SIZE];
  std::memset(buffer, 0, sizeof buffer);
  m_iRecvResult = platform::SocketRecv(m_Socket, buffer, PACKET_BUFFER_SIZE, true);
  if (m_iRecvResult == 0 || m_iRecvResult == SOCKET_ERROR) return;
  if (m_iRecvResult < 4) return;

  DWORD id;
  std::memcpy(&id, buffer, 4);
  const DWORD size = GetPacketSize(id);
  if (size == UNKNOWN_PACKET_SIZE) {
    m_iRecvResult = platform::SocketRecv(m_Socket, buffer, static_cast<int>(UNKNOWN_PACKET_SIZE), false);
    if (m_iRecvResult == SOCKET_ERROR) g_Log.Write("CMySocket Receive Exception Error 0x%X", id);
    return;
  }
  if (static_cast<DWORD>(m_iRecvResult) < size) return;  // the rest arrives with a later FD_READ
  m_iRecvResult = platform::SocketRecv(m_Socket, buffer, static_cast<int>(size), false);
  if (m_iRecvResult != static_cast<int>(size)) {
    g_Log.Write("CMySocket Receive Exception Error 0x%X", id);
    return;
  }
  Dispatch(id, buffer, size);
}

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

void CMySocket2::OnClose() {
  if (m_Socket != INVALID_SOCKET) platform::SocketClose(m_Socket);
  m_Socket = INVALID_SOCKET;
  if (m_bSessionStarted) platform::SocketCleanup();
  m_bSessionStarted = false;
  // Cleared so that later sends are not attempted on a dead connection.
  m_bConnected = 0;
  if (SCREENMODE != ID_SCREENMODE_LOBBY) {
    ShowNoticeBox(kServerClosed);
  } else if (m_hRoomDlg) {
    MessageBox(m_hRoomDlg, kServerClosed, "공지", MB_OK);
  } else if (m_hLobbyDlg) {
    MessageBox(m_hLobbyDlg, kServerClosed, "공지", MB_OK);
  } else {
    ShowNoticeBox(kServerClosed);
  }
}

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

void CMySocket2::Close() {
  if (m_Socket != INVALID_SOCKET) platform::SocketClose(m_Socket);
  m_Socket = INVALID_SOCKET;
  if (m_bSessionStarted) platform::SocketCleanup();
  m_bSessionStarted = false;
}

void CMySocket2::SendPacket(const void* packet, int size) {
  DWORD id = 0;
  if (size >= 4) std::memcpy(&id, packet, 4);
  if (!m_bConnected || m_Socket == INVALID_SOCKET) {
    g_Log.Write("CMySocket2 - not connected, packet %u not sent", id);
    return;
  }
  m_iSendResult = platform::SocketSend(m_Socket, packet, size);
  if (m_iSendResult != size) CheckSocketError();
}

// ---- Routing of notices and lines ----

void CMySocket2::ShowNotice(const char* text) {
  static const char kPrefix[] = "*공지 - ";
  char line[sizeof kPrefix + sizeof(PKT_NOTICE::szText)];
  std::memcpy(line, kPrefix, sizeof kPrefix - 1);
  platform::CopyText(line + sizeof kPrefix - 1, sizeof line - (sizeof kPrefix - 1), text ? text : "");
  ShowLine(line, RGB(100, 0, 0));
}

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

void CMySocket2::SendIDRequestMessage(const char* id) {
  DebugLine("Send..");
  PKT_ID_REQUEST p = ZeroPacket<PKT_ID_REQUEST>();
  platform::CopyText(p.szID, 13, id ? id : "");
  p.dwVersion = CLIENT_VERSION;
  char line[64];
  std::snprintf(line, sizeof line, "Send ID Request Message : %s", p.szID);
  DebugLine(line);
  SendPacket(&p, sizeof p);
}

void CMySocket2::SendProfileRequestMessage() {
  DebugLine("Send..");
  PKT_PROFILE_REQUEST p = ZeroPacket<PKT_PROFILE_REQUEST>();
  SendPacket(&p, sizeof p);
}

void CMySocket2::SendIDPasswordMessage(const char* id, const char* password) {
  DebugLine("Send..");
  PKT_ID_PASSWORD p = ZeroPacket<PKT_ID_PASSWORD>();
  platform::CopyText(p.szID, id ? id : "");
  platform::CopyText(p.szPassword, password ? password : "");
  p.dwVersion = CLIENT_VERSION;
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

void CMySocket2::SendSellItemMessage(const char* code) {
  PKT_SELL_ITEM p = ZeroPacket<PKT_SELL_ITEM>();
  platform::CopyText(p.szCode, code ? code : "");
  g_Log.Write("** 아이템 팔기의 코드 = %s", p.szCode);
  SendPacket(&p, sizeof p);
}

void CMySocket2::SendPresentMessage(const char* partnerID, const char* code) {
  PKT_PRESENT p = ZeroPacket<PKT_PRESENT>();
  platform::CopyText(p.szID, partnerID ? partnerID : "");
  platform::CopyText(p.szCode, code ? code : "");
  SendPacket(&p, sizeof p);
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

void CMySocket2::LogPacket(DWORD id, DWORD size) {
  const char* name = ServerPacketName(id);
  g_Log.Write("CMySocket2 - %s (%u bytes) received", name ? name : "?", size);
}

void CMySocket2::ReceiveAliveCheckMessage(const BYTE*) { SendAliveCheckMessage(); }

void CMySocket2::ReceiveNoticeMessage(const BYTE* packet) {
  const PKT_NOTICE& p = As<PKT_NOTICE>(packet);
  char text[sizeof p.szText];
  platform::CopyText(text, p.szText, sizeof p.szText);  // bounded: the server need not end it
  ShowNotice(text);
}

// The handlers below are filled in with the screens that read their results.
#define TV_LOGGED_HANDLER(method, packetType) \
  void CMySocket2::method(const BYTE*) { LogPacket(packetType::ID, sizeof(packetType)); }

TV_LOGGED_HANDLER(ReceiveIDOkMessage, PKT_ID_OK)
TV_LOGGED_HANDLER(ReceiveIDErrorMessage, PKT_ID_ERROR)
TV_LOGGED_HANDLER(ReceiveProfileRegisterOkMessage, PKT_PROFILE_REGISTER_OK)
TV_LOGGED_HANDLER(ReceiveProfileRegisterErrorMessage, PKT_PROFILE_REGISTER_ERROR)
TV_LOGGED_HANDLER(ReceiveProfileMessage, PKT_PROFILE)
TV_LOGGED_HANDLER(ReceiveProfileModifyOkMessage, PKT_PROFILE_MODIFY_OK)
TV_LOGGED_HANDLER(ReceiveProfileModifyErrorMessage, PKT_PROFILE_MODIFY_ERROR)
TV_LOGGED_HANDLER(ReceiveIDPasswordOkMessage, PKT_ID_PASSWORD_OK)
TV_LOGGED_HANDLER(ReceiveIDPasswordErrorMessage, PKT_ID_PASSWORD_ERROR)
TV_LOGGED_HANDLER(ReceiveMyInfoMessage, PKT_MY_INFO)
TV_LOGGED_HANDLER(ReceiveLobbyChatMessage, PKT_LOBBY_CHAT)
TV_LOGGED_HANDLER(ReceiveWhisperMessage, PKT_WHISPER)
TV_LOGGED_HANDLER(ReceiveWhisperEchoMessage, PKT_WHISPER_ECHO)
TV_LOGGED_HANDLER(ReceiveWhisperFailMessage, PKT_WHISPER_FAIL)
TV_LOGGED_HANDLER(ReceiveUserStateMessage, PKT_USER_STATE)
TV_LOGGED_HANDLER(ReceiveUserOutMessage, PKT_USER_OUT)
TV_LOGGED_HANDLER(ReceiveUserProfileMessage, PKT_USER_PROFILE)
TV_LOGGED_HANDLER(ReceiveRoomStateMessage, PKT_ROOM_STATE)
TV_LOGGED_HANDLER(ReceiveRoomOutMessage, PKT_ROOM_OUT)
TV_LOGGED_HANDLER(ReceiveRoomInfoMessage, PKT_ROOM_INFO)
TV_LOGGED_HANDLER(ReceiveCreateRoomOKMessage, PKT_CREATE_ROOM_OK)
TV_LOGGED_HANDLER(ReceiveCreateRoomErrorMessage, PKT_CREATE_ROOM_ERROR)
TV_LOGGED_HANDLER(ReceiveJoinRoomOkMessage, PKT_JOIN_ROOM_OK)
TV_LOGGED_HANDLER(ReceiveJoinRoomErrorMessage, PKT_JOIN_ROOM_ERROR)

#undef TV_LOGGED_HANDLER
