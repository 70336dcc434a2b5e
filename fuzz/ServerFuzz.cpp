// The game-server connection's receive path: the client connects to a listener of this process
// on loopback, which sends the input as the server's byte stream and closes; the client cuts it
// into packets and runs every handler, with the lobby's objects, and by the first input byte a
// screen mode, a lobby-like and a room-like dialog, as the packets find them in play.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/Globals.h"
#include "core/ScreenModes.h"
#include "couple/BoundlessChat.h"
#include "frontend/CItemList.h"
#include "frontend/CLobby.h"
#include "frontend/Shoppingmall.h"
#include "net/CDirectPlay4.h"
#include "net/CMySocket2.h"
#include "net/CPlayer_info.h"
#include "platform/AsyncSocket.h"
#include "platform/Clock.h"
#include "platform/Dialog.h"
#include "platform/EventLoop.h"
#include "platform/Settings.h"
#include "platform/Window.h"

namespace {

// Opened once and kept for the whole process; each input connects to it anew.
int g_listener = -1;
HWND g_window = nullptr;
using fuzz::Drain;

// Socket notifications reach the client only through this window, so it makes progress only while
// messages are dispatched. The null check covers a notification still queued after CS was deleted.
LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SOCKET) {
    if (CS) CS->SocketProc(wParam, lParam);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// FALSE tells the dialog manager that the message was not handled, which leaves it to the default
// processing.
LRESULT QuietProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

const platform::DialogItem kLobbyItems[] = {
    {"edit", "", IDC_USER_COUNT, 0, 0, 0, 20, 10},
    {"listbox", "", IDC_CHAT_LIST, 0, 0, 10, 200, 100},
    {"listbox", "", IDC_USER_LIST, 0, 0, 110, 100, 100},
    {"listbox", "", IDC_ROOM_LIST, 0, 100, 110, 100, 100},
    {"listbox", "", IDC_PROFILE_LIST, 0, 0, 210, 100, 100},
    {"listbox", "", IDC_ROOM_INFO_LIST, 0, 100, 210, 100, 100},
};
const platform::DialogTemplate kLobbyLike = {
    9901, 0, 0, 0, 400, 300, "lobby", "", 9, kLobbyItems, static_cast<int>(std::size(kLobbyItems))};
const platform::DialogItem kRoomItems[] = {
    {"listbox", "", IDC_ROOM_CHAT_LIST, 0, 0, 0, 200, 100},
    {"listbox", "", IDC_MAN_LIST, 0, 0, 100, 100, 100},
    {"listbox", "", IDC_WOMAN_LIST, 0, 100, 100, 100, 100},
};
const platform::DialogTemplate kRoomLike = {
    9902, 0, 0, 0, 400, 300, "room", "", 9, kRoomItems, static_cast<int>(std::size(kRoomItems))};

// Indexed with how & 7 and no further check, so the table must keep at least eight entries.
constexpr int kModes[] = {ID_SCREENMODE_LOBBY, ID_SCREENMODE_START,  ID_SCREENMODE_ID_INPUT,
                          ID_SCREENMODE_PROFILE, ID_SCREENMODE_SHOPPINGMALL, ID_SCREENMODE_SELECTACCESSARY,
                          ID_SCREENMODE_BOUNDLESSCHAT, ID_SCREENMODE_CHATTING_TIME};

// Tests the condition after each drain and before the clock, so it is tried at least once even
// with ms 0. False means that the time ran out.
template <typename F>
bool PumpUntil(F done, DWORD ms) {
  const DWORD start = timeGetTime();
  for (;;) {
    Drain();
    if (done()) return true;
    // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFFF0 to 0x10
    // is 32.
    if (timeGetTime() - start > ms) return false;
    platform::PumpEvents(1);
  }
}

void SendAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a connection the
    // client has already closed into an error return instead of a SIGPIPE that would end the
    // process.
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  g_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port is left at 0, so the system picks a free one and parallel runs do not collide;
  // getsockname then reads back which it was.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (g_listener < 0 || ::bind(g_listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(g_listener, 4) != 0 || ::getsockname(g_listener, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    __builtin_trap();
  // The port is known only after the bind, and settings are reloaded so that the client connects
  // to it.
  setenv("TELLURIVAN_SERVER_PORT", std::to_string(ntohs(a.sin_port)).c_str(), 1);
  platform::ReloadSettings();
  std::strcpy(g_szServerIP, "127.0.0.1");
  g_window = fuzz::CreateMainWindow(WndProc);
  std::atexit([] { ::close(g_listener); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Without a control byte there is nothing to choose by, and size - 1 below would wrap.
  if (size < 1) return 0;
  // Bits 0-2 pick the screen mode, 8 the lobby dialog, 16 the room dialog and 32 the room master
  // flag. For example, 43 is 32 + 8 + 3: the profile screen, a lobby dialog, no room dialog, and
  // master.
  const std::uint8_t how = data[0];
  SCREENMODE = kModes[how & 7];
  PI = new CPlayer_info;
  g_pItemList = new CItemList;
  g_pShoppingmall = new Shoppingmall;
  g_pBoundlessChat = new BoundlessChat;
  g_pLobby = new CLobby;
  CS = new CMySocket2;
  const HWND lobby = (how & 8) ? CreateDialogIndirectParam(nullptr, &kLobbyLike, g_window, QuietProc, 0) : nullptr;
  const HWND room = (how & 16) ? CreateDialogIndirectParam(nullptr, &kRoomLike, g_window, QuietProc, 0) : nullptr;
  CS->m_hLobbyDlg = lobby;
  CS->m_hRoomDlg = room;

  CS->Connect(g_window);
  pollfd p{g_listener, POLLIN, 0};
  const int server = ::poll(&p, 1, 2000) == 1 ? ::accept4(g_listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
  // The system completes the connection on its own, but m_bConnected changes only as the client's
  // messages are pumped. Failing here is a broken set-up and not a finding about the input, yet it
  // traps all the same.
  if (server < 0 || !PumpUntil([] { return CS->m_bConnected == 1; }, 2000)) __builtin_trap();
  // Set while no stream byte has been sent yet, so the first packet already meets the chosen role.
  CS->m_bRoomMaster = (how & 32) ? 1 : 0;
  SendAll(server, data + 1, size - 1);
  ::close(server);
  // Every packet handled and the close seen; a stream that never ends in a close is a hang.
  if (!PumpUntil([] { return CS->m_Socket == INVALID_SOCKET; }, 5000)) __builtin_trap();

  // Not created in this function: this removes one that a packet handler may have left, and is
  // harmless on null.
  delete DP;
  DP = nullptr;
  delete CS;
  CS = nullptr;
  if (room) DestroyWindow(room);
  if (lobby) DestroyWindow(lobby);
  // Clears messages still queued while the lobby objects exist, so that none is dispatched during
  // the next input. The objects then go in the reverse order of their creation.
  Drain();
  delete g_pLobby;
  g_pLobby = nullptr;
  delete g_pBoundlessChat;
  g_pBoundlessChat = nullptr;
  delete g_pShoppingmall;
  g_pShoppingmall = nullptr;
  delete g_pItemList;
  g_pItemList = nullptr;
  delete PI;
  PI = nullptr;
  fuzz::EndInput();
  return 0;
}
