// Stands in for the Winsock TCP client socket with asynchronous notification to a window
// (WSAAsyncSelect): readiness becomes `msg` posted to the window with wParam = the socket and
// lParam = WSAMAKESELECTREPLY(event, error). Everything runs on the main thread's event pump.
//
// Semantics kept from Winsock: FD_CONNECT once when a connect ends (error half set when it failed);
// FD_WRITE once after the connection is up; FD_READ when data arrives and again after each receive
// that leaves data buffered (posted before the receive returns, so a handler that opens a modal
// loop sees the next packet there); a peek re-arms FD_READ for new data only; FD_CLOSE once, after
// the buffered data has been taken or when only a part that can never complete is left.
// Sends never raise SIGPIPE: a send accepts the whole buffer or nothing, and what the kernel does
// not take at once is written later, in order, before anything sent after it.
#pragma once

#include <cstdint>

#include "platform/Win32.h"

using SOCKET = UINT_PTR;
constexpr SOCKET INVALID_SOCKET = ~static_cast<SOCKET>(0);
constexpr int SOCKET_ERROR = -1;

// Network events.
enum : long {
  FD_READ = 0x01,
  FD_WRITE = 0x02,
  FD_OOB = 0x04,
  FD_ACCEPT = 0x08,
  FD_CONNECT = 0x10,
  FD_CLOSE = 0x20,
};

// Winsock error codes.
enum : int {
  WSAEINTR = 10004,
  WSAEFAULT = 10014,
  WSAEINVAL = 10022,
  WSAEWOULDBLOCK = 10035,
  WSAEINPROGRESS = 10036,
  WSAEALREADY = 10037,
  WSAENOTSOCK = 10038,
  WSAEMSGSIZE = 10040,
  WSAEAFNOSUPPORT = 10047,
  WSAEADDRINUSE = 10048,
  WSAEADDRNOTAVAIL = 10049,
  WSAENETDOWN = 10050,
  WSAENETUNREACH = 10051,
  WSAECONNABORTED = 10053,
  WSAECONNRESET = 10054,
  WSAENOBUFS = 10055,
  WSAEISCONN = 10056,
  WSAENOTCONN = 10057,
  WSAESHUTDOWN = 10058,
  WSAETIMEDOUT = 10060,
  WSAECONNREFUSED = 10061,
  WSAEHOSTUNREACH = 10065,
  WSANOTINITIALISED = 10093,
};

constexpr LPARAM WSAMAKESELECTREPLY(int event, int error) { return MAKELPARAM(event, error); }
constexpr WORD WSAGETSELECTEVENT(LPARAM l) { return LOWORD(static_cast<std::uintptr_t>(l)); }
constexpr WORD WSAGETSELECTERROR(LPARAM l) { return HIWORD(static_cast<std::uintptr_t>(l)); }

constexpr WORD AF_INET_FAMILY = 2;

// An IPv4 address and port, both in network byte order (as sockaddr_in).
struct SOCKADDR_IN {
  WORD sin_family;
  WORD sin_port;
  DWORD sin_addr;
  BYTE sin_zero[8];
};

namespace platform {

// The Winsock session (WSAStartup/WSACleanup): counted; sockets need a started session.
int SocketStartup();  // 0 or a WSA error code
void SocketCleanup();

// A TCP stream socket (socket(AF_INET, SOCK_STREAM, 0)); INVALID_SOCKET on failure.
SOCKET SocketCreate();
// SO_KEEPALIVE; 0 or SOCKET_ERROR.
int SocketSetKeepAlive(SOCKET s, bool on);
// WSAAsyncSelect: which events reach `hwnd` as `msg`; also makes the socket non-blocking.
int SocketAsyncSelect(SOCKET s, HWND hwnd, UINT msg, long events);
// connect: on a non-blocking socket SOCKET_ERROR with WSAEWOULDBLOCK, the outcome as FD_CONNECT.
int SocketConnect(SOCKET s, const SOCKADDR_IN& address);
// send: `len` (the whole buffer is taken) or SOCKET_ERROR. Safe from any thread.
int SocketSend(SOCKET s, const void* data, int len);
// recv: bytes copied (0 at the end of the stream) or SOCKET_ERROR (WSAEWOULDBLOCK when nothing
// is buffered yet). A peek leaves the bytes in the socket.
int SocketRecv(SOCKET s, void* data, int len, bool peek);
// closesocket: no notification follows; unsent bytes are dropped.
int SocketClose(SOCKET s);
// WSAGetLastError of the calling thread.
int SocketLastError();

// inet_addr and htons.
bool ParseIPv4(const char* text, DWORD* networkOrder);
constexpr WORD HostToNet16(WORD v) { return static_cast<WORD>((v >> 8) | (v << 8)); }

// Bytes accepted by SocketSend that the kernel has not taken yet (tests).
int SocketPendingSendBytes(SOCKET s);
// Caps the kernel send buffer (tests of partial writes); 0 or SOCKET_ERROR.
int SocketSetSendBuffer(SOCKET s, int bytes);

// Closes every socket without notification and ends every session (tests that restart).
void ResetSockets();

}  // namespace platform
