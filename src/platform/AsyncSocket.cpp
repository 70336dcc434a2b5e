/*
 * Emulates window-notified TCP sockets on top of non-blocking POSIX sockets. A handle maps to a
 * Sock, which holds the descriptor, both byte buffers and flags for the notifications already
 * posted. On the main thread an fd watch calls OnReady and a pump hook calls OnPump; both let
 * Deliver turn the socket's state into messages. Messages are collected under g_mutex and posted
 * after it is released. A session must be started before SocketCreate, and the watch and hook are
 * installed only when SocketAsyncSelect or SocketConnect runs on the main thread.
 */
#include "platform/AsyncSocket.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/Settings.h"
#include "platform/Window.h"

namespace platform {
namespace {

// Received bytes kept in user space; the socket stops reading from the kernel beyond this.
constexpr std::size_t kReceiveCap = 64 * 1024;
// Accepted but unsent bytes; a send that would pass this is refused whole (WSAENOBUFS).
constexpr std::size_t kSendCap = 1024 * 1024;

// A connect leads to Connecting, or straight to Failed on a refusal known at once; OnReady settles
// Connecting. A socket stays Connected even after the stream ends, so buffered bytes can still be
// received.
enum class Phase { Idle, Connecting, Connected, Failed };

// One socket's whole state, changed only with g_mutex held. A nonzero events mask implies a
// window, because SocketAsyncSelect refuses one without the other.
struct Sock {
  int fd = -1;
  HWND hwnd = nullptr;
  UINT msg = 0;
  long events = 0;
  Phase phase = Phase::Idle;
  int watchId = 0;
  int hookId = 0;
  std::vector<BYTE> in;
  std::vector<BYTE> out;
  // Bytes of out before this index have gone to the kernel. Advancing it spares shifting the
  // vector after each partial write.
  std::size_t outPos = 0;
  int connectError = 0;
  // Starts true because no outcome is owed yet; it turns false when a connect ends and true again
  // once FD_CONNECT is queued.
  bool connectNotified = true;
  bool writeNotified = false;
  bool readPending = false;  // FD_READ posted and not yet re-enabled by a receive
  bool newData = false;      // bytes arrived that no receive has seen
  bool peekedStale = false;  // a peek saw everything buffered and took nothing
  bool eof = false;
  int closeError = 0;
  bool closeNotified = false;
  bool watchDirty = false;   // set off the main thread: the pump updates the watch
};

// A message held back until g_mutex is released, so that PostMessage never runs under the lock.
struct Post {
  HWND hwnd;
  UINT msg;
  SOCKET s;
  LPARAM l;
};

// Guards the socket table, the handle counter and the session count. The helpers that take a Sock
// expect the caller to hold it.
std::recursive_mutex g_mutex;
std::map<SOCKET, Sock> g_socks;
// Handles only count up, even across ResetSockets. A late message or callback that carries a
// closed handle therefore finds nothing instead of a newer socket, as could happen with reused
// descriptors.
SOCKET g_next = 0x100;
int g_sessions = 0;
thread_local int t_lastError = 0;

// Several errno values share one result: a broken pipe reads as a reset, and a connect in progress
// as WSAEWOULDBLOCK. Unlisted values become WSAEINVAL, so the result is never 0.
int MapErrno(int e) {
  switch (e) {
    case EINTR: return WSAEINTR;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EAGAIN: return WSAEWOULDBLOCK;
    case EINPROGRESS: return WSAEWOULDBLOCK;
    case EALREADY: return WSAEALREADY;
    case EBADF:
    case ENOTSOCK: return WSAENOTSOCK;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET:
    case EPIPE: return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
  }
}

// Returns SOCKET_ERROR so that callers can record the code and leave in one statement.
// SocketCreate sets the code itself because it must return INVALID_SOCKET.
int Fail(int wsaError) {
  t_lastError = wsaError;
  return SOCKET_ERROR;
}

Sock* Find(SOCKET s) {
  auto it = g_socks.find(s);
  return it == g_socks.end() ? nullptr : &it->second;
}

void Queue(std::vector<Post>& posts, SOCKET s, const Sock& k, int event, int error) {
  // The event goes in the low half and the error in the high half: FD_CONNECT (0x10) with
  // WSAECONNREFUSED (10061, 0x274D) gives 0x274D0010.
  if (k.hwnd) posts.push_back(Post{k.hwnd, k.msg, s, WSAMAKESELECTREPLY(event, error)});
}

void Flush(std::vector<Post>& posts) {
  for (const Post& p : posts) PostMessage(p.hwnd, p.msg, static_cast<WPARAM>(p.s), p.l);
  posts.clear();
}

// Moves what the kernel holds into the receive buffer; notes the end of the stream.
void PullFromKernel(Sock& k) {
  if (k.phase != Phase::Connected || k.eof) return;
  BYTE buffer[8192];
  // The size is checked before each read, so the buffer can pass the cap by almost one block: at
  // 65,535 bytes a full read of 8,192 still fits in, giving 73,727.
  while (k.in.size() < kReceiveCap) {
    const ssize_t n = ::recv(k.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      k.in.insert(k.in.end(), buffer, buffer + n);
      k.newData = true;
      k.peekedStale = false;
      continue;
    }
    if (n == 0) {
      k.eof = true;
    } else if (errno == EINTR) {
      continue;
    } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
      // A hard error ends the stream like an orderly close, but its code is kept for FD_CLOSE and
      // for a receive that finds the buffer empty.
      k.eof = true;
      k.closeError = MapErrno(errno);
    }
    break;
  }
}

// Writes queued bytes in order; a hard error drops them (the stream is gone).
void PushToKernel(Sock& k) {
  while (k.outPos < k.out.size()) {
    const ssize_t n = ::send(k.fd, k.out.data() + k.outPos, k.out.size() - k.outPos, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      k.outPos += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // The kernel's buffer is full. outPos keeps the place, and WatchEvents asks for POLLOUT as
    // long as bytes remain.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    k.out.clear();
    k.outPos = 0;
    return;
  }
  k.out.clear();
  k.outPos = 0;
}

// Events are asked for only while they can lead to progress. A finished stream or a full receive
// buffer would stay readable, so leaving POLLIN set would wake the loop again and again.
short WatchEvents(const Sock& k) {
  short ev = 0;
  if (k.phase == Phase::Connecting) ev |= POLLOUT;
  if (k.phase == Phase::Connected) {
    if (!k.eof && k.in.size() < kReceiveCap) ev |= POLLIN;
    if (k.outPos < k.out.size()) ev |= POLLOUT;
  }
  return ev;
}

void UpdateWatch(Sock& k) {
  // The watch is changed on the main thread only. Another thread leaves a mark and wakes the pump,
  // where OnPump makes the change.
  if (!IsMainThread()) {
    k.watchDirty = true;
    WakeMainThread();
    return;
  }
  k.watchDirty = false;
  if (k.watchId) SetFdWatchEvents(k.watchId, WatchEvents(k));
}

// Posts the notifications the socket's state calls for.
void Deliver(SOCKET s, Sock& k, std::vector<Post>& posts) {
  if (!k.connectNotified && (k.phase == Phase::Connected || k.phase == Phase::Failed)) {
    if (k.events & FD_CONNECT) {
      Queue(posts, s, k, FD_CONNECT, k.connectError);
      k.connectNotified = true;
    }
  }
  if (k.phase != Phase::Connected) return;
  // Waiting for connectNotified keeps FD_WRITE behind FD_CONNECT in the message queue.
  if ((k.events & FD_WRITE) && !k.writeNotified && k.connectNotified) {
    Queue(posts, s, k, FD_WRITE, 0);
    k.writeNotified = true;
  }
  // One FD_READ stands for everything buffered: more arrivals set newData but post nothing until a
  // receive clears readPending.
  if ((k.events & FD_READ) && !k.readPending && k.newData && !k.in.empty()) {
    Queue(posts, s, k, FD_READ, 0);
    k.readPending = true;
    k.newData = false;
  }
  // The close comes after the data: once all of it was taken, or when what is left was looked at
  // and can never be completed.
  if (k.eof && !k.closeNotified && !k.readPending && (k.in.empty() || k.peekedStale) && (k.events & FD_CLOSE)) {
    Queue(posts, s, k, FD_CLOSE, k.closeError);
    k.closeNotified = true;
  }
}

// Takes the handle rather than a pointer, because the socket may have been closed before the
// callback runs; an unknown handle is ignored.
void OnReady(SOCKET s, short revents) {
  std::vector<Post> posts;
  {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    Sock* k = Find(s);
    if (!k) return;
    if (k->phase == Phase::Connecting && (revents & (POLLOUT | POLLERR | POLLHUP))) {
      int err = 0;
      socklen_t len = sizeof err;
      // A connect that failed also makes the descriptor ready, so SO_ERROR has to tell success
      // from failure.
      if (getsockopt(k->fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
      k->phase = err == 0 ? Phase::Connected : Phase::Failed;
      k->connectError = err == 0 ? 0 : MapErrno(err);
      k->connectNotified = false;
    } else if (k->phase == Phase::Connected) {
      // Hang-ups and errors are read too: recv first hands over the remaining bytes, then reveals
      // the end or the error code.
      if (revents & (POLLIN | POLLHUP | POLLERR)) PullFromKernel(*k);
      if (revents & (POLLOUT | POLLERR)) PushToKernel(*k);
    }
    Deliver(s, *k, posts);
    UpdateWatch(*k);
  }
  Flush(posts);
}

// Catches what no descriptor event would bring: a connect refused at once, a close held back until
// the buffer was emptied, and watch changes requested by other threads.
void OnPump(SOCKET s) {
  std::vector<Post> posts;
  {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    Sock* k = Find(s);
    if (!k) return;
    Deliver(s, *k, posts);
    if (k->watchDirty) UpdateWatch(*k);
  }
  Flush(posts);
}

// Safe to call repeatedly, since an id of 0 means not installed yet. The callbacks capture the
// handle by value.
void EnsureWatch(SOCKET s, Sock& k) {
  if (!IsMainThread()) return;
  if (!k.watchId) k.watchId = AddFdWatch(k.fd, WatchEvents(k), [s](short revents) { OnReady(s, revents); });
  if (!k.hookId) k.hookId = AddPumpHook([s] { OnPump(s); }, 0);
}

// The watch goes before the descriptor is closed, because the kernel may give the same number to
// the next file opened. The table entry is left for the caller to erase.
void Release(Sock& k) {
  if (IsMainThread()) {
    if (k.watchId) RemoveFdWatch(k.watchId);
    if (k.hookId) RemovePumpHook(k.hookId);
  }
  if (k.fd >= 0) ::close(k.fd);
  k.fd = -1;
}

}  // namespace

int SocketStartup() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  ++g_sessions;
  return 0;
}

// Extra calls stop at zero. Ending the last session blocks new sockets but leaves open ones alone.
void SocketCleanup() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (g_sessions > 0) --g_sessions;
}

SOCKET SocketCreate() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (g_sessions == 0) {
    t_lastError = WSANOTINITIALISED;
    return INVALID_SOCKET;
  }
  // Non-blocking from the start, so a connect normally returns while still in progress.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    t_lastError = MapErrno(errno);
    return INVALID_SOCKET;
  }
  const SOCKET s = g_next++;
  g_socks[s].fd = fd;
  return s;
}

int SocketSetKeepAlive(SOCKET s, bool on) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Sock* k = Find(s);
  if (!k) return Fail(WSAENOTSOCK);
  const int v = on ? 1 : 0;
  if (setsockopt(k->fd, SOL_SOCKET, SO_KEEPALIVE, &v, sizeof v) != 0) return Fail(MapErrno(errno));
  return 0;
}

int SocketSetSendBuffer(SOCKET s, int bytes) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Sock* k = Find(s);
  if (!k) return Fail(WSAENOTSOCK);
  if (setsockopt(k->fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes) != 0) return Fail(MapErrno(errno));
  return 0;
}

int SocketAsyncSelect(SOCKET s, HWND hwnd, UINT msg, long events) {
  std::vector<Post> posts;
  {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    Sock* k = Find(s);
    if (!k) return Fail(WSAENOTSOCK);
    // Zero events with no window is accepted and turns the notifications off.
    if (events && !hwnd) return Fail(WSAEINVAL);
    k->hwnd = hwnd;
    k->msg = msg;
    k->events = events;
    EnsureWatch(s, *k);
    // As Winsock: a condition already met is posted at once.
    if (k->phase == Phase::Connected) {
      PullFromKernel(*k);
      // Bytes buffered before this call count as new for the window now selected, unless an
      // FD_READ is still unanswered.
      if (!k->in.empty() && !k->readPending) k->newData = true;
    }
    Deliver(s, *k, posts);
    UpdateWatch(*k);
  }
  Flush(posts);
  return 0;
}

namespace {

// A computer with several addresses (or several clients on one computer's loopback addresses)
// speaks to the server from the one its peer session binds, so the server sees that address.
void BindLocalAddress(int fd) {
  const std::string local = Setting("bind-address", "");
  if (local.empty() || local == "0.0.0.0") return;
  sockaddr_in own{};
  // The port stays zero, so the kernel picks a free one.
  own.sin_family = AF_INET;
  if (inet_pton(AF_INET, local.c_str(), &own.sin_addr) != 1) return;
  // Unbound when the address is not this computer's: the connection still goes out.
  [[maybe_unused]] const int rc = ::bind(fd, reinterpret_cast<const sockaddr*>(&own), sizeof own);
}

}  // namespace

int SocketConnect(SOCKET s, const SOCKADDR_IN& address) {
  std::vector<Post> posts;
  int result = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    Sock* k = Find(s);
    if (!k) return Fail(WSAENOTSOCK);
    if (k->phase == Phase::Connecting) return Fail(WSAEALREADY);
    if (k->phase == Phase::Connected) return Fail(WSAEISCONN);
    if (address.sin_family != AF_INET_FAMILY) return Fail(WSAEAFNOSUPPORT);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    // Port and address are already in network byte order and are copied without swapping.
    sa.sin_port = address.sin_port;
    sa.sin_addr.s_addr = address.sin_addr;
    BindLocalAddress(k->fd);
    int rc;
    do {
      rc = ::connect(k->fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    } while (rc != 0 && errno == EINTR);
    const int err = rc == 0 ? 0 : errno;
    if (rc == 0 || err == EINPROGRESS) {
      // Even an immediate success is reported through FD_CONNECT, as Winsock does.
      k->phase = Phase::Connecting;
      if (rc != 0) result = Fail(WSAEWOULDBLOCK);
    } else if (err == ECONNREFUSED || err == ETIMEDOUT || err == ENETUNREACH || err == EHOSTUNREACH) {
      // A refusal the kernel knows at once still arrives later, as from a remote server.
      k->phase = Phase::Failed;
      k->connectError = MapErrno(err);
      k->connectNotified = false;
      result = Fail(WSAEWOULDBLOCK);
    } else {
      return Fail(MapErrno(err));
    }
    EnsureWatch(s, *k);
    UpdateWatch(*k);
    // A failed socket has no event to wait for, so the pump hook must deliver its FD_CONNECT. From
    // another thread, UpdateWatch has already woken the pump.
    if (k->phase == Phase::Failed && IsMainThread()) WakeMainThread();
  }
  Flush(posts);
  return result;
}

int SocketSend(SOCKET s, const void* data, int len) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Sock* k = Find(s);
  if (!k) return Fail(WSAENOTSOCK);
  if (len < 0 || (len > 0 && !data)) return Fail(WSAEFAULT);
  if (k->phase != Phase::Connected) return Fail(WSAENOTCONN);
  // Only an error blocks sending. After an orderly end from the peer, this direction may still be
  // open.
  if (k->eof && k->closeError) return Fail(k->closeError);
  const BYTE* bytes = static_cast<const BYTE*>(data);
  std::size_t sent = 0;
  // Writing directly is allowed only with nothing queued; otherwise these bytes would overtake
  // earlier ones.
  if (k->outPos >= k->out.size()) {
    while (sent < static_cast<std::size_t>(len)) {
      const ssize_t n = ::send(k->fd, bytes + sent, len - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (sent == 0) return Fail(MapErrno(errno));
      // Part of the packet left already; the rest cannot follow on a broken stream.
      return len;
    }
  } else if (k->out.size() - k->outPos + len > kSendCap) {
    return Fail(WSAENOBUFS);
  }
  // If the kernel took 3,000 of 5,000 bytes, the last 2,000 are queued here and the caller is
  // still told 5,000.
  if (sent < static_cast<std::size_t>(len)) {
    if (k->outPos > 0 && k->outPos == k->out.size()) {
      k->out.clear();
      k->outPos = 0;
    }
    k->out.insert(k->out.end(), bytes + sent, bytes + len);
    UpdateWatch(*k);
  }
  return len;
}

int SocketRecv(SOCKET s, void* data, int len, bool peek) {
  std::vector<Post> posts;
  int result;
  {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    Sock* k = Find(s);
    if (!k) return Fail(WSAENOTSOCK);
    if (len < 0 || (len > 0 && !data)) return Fail(WSAEFAULT);
    if (k->phase != Phase::Connected) return Fail(WSAENOTCONN);
    PullFromKernel(*k);
    // Any receive re-arms FD_READ, even one that finds nothing. Both flags are cleared after the
    // pull, so bytes just fetched do not count as unseen.
    k->readPending = false;
    k->newData = false;
    if (k->in.empty()) {
      UpdateWatch(*k);
      if (k->eof) {
        if (k->closeError) return Fail(k->closeError);
        return 0;
      }
      return Fail(WSAEWOULDBLOCK);
    }
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(len), k->in.size());
    if (n) std::memcpy(data, k->in.data(), n);
    if (peek) {
      // Lets FD_CLOSE go out although bytes remain; PullFromKernel takes this back when more
      // arrive.
      k->peekedStale = true;
    } else {
      k->in.erase(k->in.begin(), k->in.begin() + static_cast<std::ptrdiff_t>(n));
      k->peekedStale = false;
      // Queued before the caller handles what it took, so a modal loop opened by that handler
      // receives the next packet.
      if (!k->in.empty() && (k->events & FD_READ)) {
        Queue(posts, s, *k, FD_READ, 0);
        k->readPending = true;
      }
    }
    UpdateWatch(*k);
    // After the end no further descriptor event is watched for, so the pump is woken to let
    // Deliver consider FD_CLOSE.
    if (k->eof) WakeMainThread();
    result = static_cast<int>(n);
  }
  Flush(posts);
  return result;
}

// Messages already posted are not withdrawn; a handler that uses their handle gets WSAENOTSOCK.
int SocketClose(SOCKET s) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Sock* k = Find(s);
  if (!k) return Fail(WSAENOTSOCK);
  Release(*k);
  g_socks.erase(s);
  return 0;
}

int SocketLastError() { return t_lastError; }

int SocketPendingSendBytes(SOCKET s) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Sock* k = Find(s);
  if (!k) return 0;
  return static_cast<int>(k->out.size() - k->outPos);
}

bool ParseIPv4(const char* text, DWORD* networkOrder) {
  if (!text || !networkOrder) return false;
  in_addr a{};
  if (inet_pton(AF_INET, text, &a) != 1) return false;
  *networkOrder = a.s_addr;
  return true;
}

void ResetSockets() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  for (auto& [s, k] : g_socks) Release(k);
  g_socks.clear();
  g_sessions = 0;
}

}  // namespace platform
