/*
 * Runs the platform layer's Winsock-style asynchronous sockets over real loopback connections and
 * checks which window messages arrive, in what order and with which error codes. The fixture turns
 * each socket message into a record and then passes it to the handler the current test has
 * installed, so a test can receive, peek or run a nested loop from inside a notification. Nothing
 * is delivered unless the message loop runs, so expectations follow a pump that waits for a count,
 * often with a second timed pump to catch surplus messages. The peer side uses plain system
 * sockets, which keeps the behaviour under test on one end only.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "NetTestSupport.h"

namespace {

using nettest::PumpFor;
using nettest::PumpUntil;

// One socket message unpacked: the socket comes from wParam, the FD_ code and the error from the
// two halves of lParam.
struct Event {
  SOCKET s;
  int event;
  int error;
};

class AsyncSocket : public nettest::NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    // Needed before any SocketCreate, which otherwise fails with WSANOTINITIALISED.
    ASSERT_EQ(platform::SocketStartup(), 0);
    nettest::g_onSocket = [this](WPARAM w, LPARAM l) {
      // Recorded before the handler runs, so Count() inside a handler already includes the current
      // event. The handler gets a reference into events_; one that pumps messages may make the
      // vector grow, so it must read what it needs from the event first.
      events_.push_back(Event{static_cast<SOCKET>(w), WSAGETSELECTEVENT(l), WSAGETSELECTERROR(l)});
      if (onEvent_) onEvent_(events_.back());
    };
  }
  void TearDown() override {
    // Handlers capture locals of the test body by reference, and those are gone by now; a message
    // arriving during the base teardown must not reach them.
    onEvent_ = nullptr;
    NetFixture::TearDown();
  }
  int Count(int event) const {
    int n = 0;
    for (const Event& e : events_) n += e.event == event;
    return n;
  }
  // A socket connected to `listener`, with FD_READ | FD_WRITE | FD_CLOSE selected; the peer's fd.
  SOCKET Connected(nettest::RawListener& listener, int* peer) {
    // events_ must hold no FD_CONNECT or FD_WRITE on entry, since the waits below look for a count
    // of exactly one.
    const SOCKET s = platform::SocketCreate();
    EXPECT_NE(s, INVALID_SOCKET);
    EXPECT_EQ(platform::SocketAsyncSelect(s, hwnd_, WM_SOCKET, FD_CONNECT), 0);
    platform::SocketConnect(s, nettest::Loopback(listener.Port()));
    *peer = listener.AcceptPumping();
    EXPECT_TRUE(PumpUntil([&] { return Count(FD_CONNECT) == 1; }));
    // A new selection replaces the old one, so FD_CONNECT is no longer reported. The first
    // FD_WRITE is consumed here and the record cleared, so that tests count from zero.
    EXPECT_EQ(platform::SocketAsyncSelect(s, hwnd_, WM_SOCKET, FD_READ | FD_WRITE | FD_CLOSE), 0);
    EXPECT_TRUE(PumpUntil([&] { return Count(FD_WRITE) == 1; }));
    events_.clear();
    return s;
  }
  void PeerSend(int peer, const std::vector<std::uint8_t>& bytes) {
    ASSERT_EQ(::send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }

  std::vector<Event> events_;
  std::function<void(const Event&)> onEvent_;
};

TEST_F(AsyncSocket, ConnectIsReportedOnceThenOneWrite) {
  nettest::RawListener listener;
  const SOCKET s = platform::SocketCreate();
  ASSERT_EQ(platform::SocketAsyncSelect(s, hwnd_, WM_SOCKET, FD_CONNECT), 0);
  const int rc = platform::SocketConnect(s, nettest::Loopback(listener.Port()));
  // A loopback connect may finish at once or still be under way; both are valid, and the result
  // comes as FD_CONNECT either way.
  EXPECT_TRUE(rc == 0 || platform::SocketLastError() == WSAEWOULDBLOCK);
  ASSERT_GE(listener.AcceptPumping(), 0);
  ASSERT_TRUE(PumpUntil([&] { return Count(FD_CONNECT) == 1; }));
  EXPECT_EQ(events_[0].s, s);
  EXPECT_EQ(events_[0].error, 0);
  EXPECT_EQ(Count(FD_WRITE), 0);  // not selected yet
  ASSERT_EQ(platform::SocketAsyncSelect(s, hwnd_, WM_SOCKET, FD_READ | FD_WRITE | FD_CLOSE), 0);
  ASSERT_TRUE(PumpUntil([&] { return Count(FD_WRITE) == 1; }));
  // Time for a duplicate to show up; the waits above stop at the first match.
  PumpFor(100);
  EXPECT_EQ(Count(FD_WRITE), 1);
  EXPECT_EQ(Count(FD_CONNECT), 1);
  EXPECT_EQ(Count(FD_READ) + Count(FD_CLOSE), 0);
}

TEST_F(AsyncSocket, RefusedConnectArrivesLaterWithItsErrorAndNoWrite) {
  int port;
  {
    // Listening briefly and closing again yields a port where nobody answers, so the connect is
    // refused.
    nettest::RawListener closed;
    port = closed.Port();
  }
  const SOCKET s = platform::SocketCreate();
  ASSERT_EQ(platform::SocketAsyncSelect(s, hwnd_, WM_SOCKET, FD_CONNECT), 0);
  EXPECT_EQ(platform::SocketConnect(s, nettest::Loopback(port)), SOCKET_ERROR);
  EXPECT_EQ(platform::SocketLastError(), WSAEWOULDBLOCK);
  EXPECT_TRUE(events_.empty());  // nothing before the loop runs
  ASSERT_TRUE(PumpUntil([&] { return Count(FD_CONNECT) == 1; }));
  EXPECT_EQ(events_[0].error, WSAECONNREFUSED);
  ASSERT_EQ(platform::SocketAsyncSelect(s, hwnd_, WM_SOCKET, FD_READ | FD_WRITE | FD_CLOSE), 0);
  PumpFor(100);
  EXPECT_EQ(events_.size(), 1u);
  const char byte = 1;
  EXPECT_EQ(platform::SocketSend(s, &byte, 1), SOCKET_ERROR);
  EXPECT_EQ(platform::SocketLastError(), WSAENOTCONN);
}

TEST_F(AsyncSocket, EachReceiveThatLeavesDataQueuesTheNextReadFirst) {
  nettest::RawListener listener;
  int peer;
  const SOCKET s = Connected(listener, &peer);
  std::vector<DWORD> got;
  bool queuedBeforeHandler = true;
  onEvent_ = [&](const Event& e) {
    if (e.event != FD_READ) return;
    DWORD v;
    ASSERT_EQ(platform::SocketRecv(s, &v, 4, false), 4);
    got.push_back(v);
    // Before the handler goes on, the next notification is already waiting when data is left.
    if (got.size() < 3) {
      MSG m;
      // PM_NOREMOVE leaves the notification queued, so the main loop still delivers it as the next
      // read.
      queuedBeforeHandler = queuedBeforeHandler && PeekMessage(&m, hwnd_, WM_SOCKET, WM_SOCKET, PM_NOREMOVE);
    }
  };
  // Three 4-byte values in one send: after the first receive 8 bytes are left, after the second 4,
  // after the third none, hence three FD_READs and no fourth.
  std::vector<std::uint8_t> three(12);
  for (DWORD i = 0; i < 3; ++i) std::memcpy(three.data() + 4 * i, &i, 4);
  PeerSend(peer, three);
  ASSERT_TRUE(PumpUntil([&] { return got.size() == 3; }));
  PumpFor(50);
  EXPECT_EQ(got, (std::vector<DWORD>{0, 1, 2}));
  EXPECT_TRUE(queuedBeforeHandler);
  EXPECT_EQ(Count(FD_READ), 3);
}

TEST_F(AsyncSocket, ANestedLoopInsideTheHandlerReceivesTheNextPacket) {
  nettest::RawListener listener;
  int peer;
  const SOCKET s = Connected(listener, &peer);
  std::vector<std::pair<int, DWORD>> got;  // depth, value
  int depth = 0;
  // The outer call takes 7 and pumps; the 4 bytes left must bring an FD_READ into that inner loop,
  // giving (1, 7) and (2, 8). Were the next read held back until the handler returned, the inner
  // loop would time out and 8 would be recorded at depth 1.
  onEvent_ = [&](const Event& e) {
    if (e.event != FD_READ) return;
    DWORD v;
    if (platform::SocketRecv(s, &v, 4, false) != 4) return;
    ++depth;
    got.emplace_back(depth, v);
    // As a room dialog run from a handler: its loop must see the next packet.
    if (v == 7) PumpUntil([&] { return got.size() >= 2; }, 2000);
    --depth;
  };
  std::vector<std::uint8_t> two(8);
  const DWORD a = 7, b = 8;
  std::memcpy(two.data(), &a, 4);
  std::memcpy(two.data() + 4, &b, 4);
  PeerSend(peer, two);
  ASSERT_TRUE(PumpUntil([&] { return got.size() == 2; }));
  EXPECT_EQ(got[0], (std::pair<int, DWORD>{1, 7}));
  EXPECT_EQ(got[1], (std::pair<int, DWORD>{2, 8}));
}

TEST_F(AsyncSocket, APeekRearmsOnlyForNewData) {
  nettest::RawListener listener;
  int peer;
  const SOCKET s = Connected(listener, &peer);
  std::vector<int> peeked;
  onEvent_ = [&](const Event& e) {
    if (e.event != FD_READ) return;
    char buffer[16];
    peeked.push_back(platform::SocketRecv(s, buffer, sizeof buffer, true));
  };
  PeerSend(peer, {1, 2});
  ASSERT_TRUE(PumpUntil([&] { return peeked.size() == 1; }));
  PumpFor(150);
  EXPECT_EQ(peeked, (std::vector<int>{2}));  // no storm of notifications for the same bytes
  PeerSend(peer, {3, 4, 5});
  ASSERT_TRUE(PumpUntil([&] { return peeked.size() == 2; }));
  // The peek took nothing away, so the 2 old bytes are counted with the 3 new ones.
  EXPECT_EQ(peeked[1], 5);
  char all[8];
  EXPECT_EQ(platform::SocketRecv(s, all, sizeof all, false), 5);
  EXPECT_EQ(std::vector<char>(all, all + 5), (std::vector<char>{1, 2, 3, 4, 5}));
}

TEST_F(AsyncSocket, CloseComesAfterTheDataOrAfterAnIncompleteRest) {
  struct Case {
    std::size_t bytes;
    int wholeReads;
  };
  // 8 bytes make two whole reads; 6 make one and leave 2 that never complete a packet, yet must
  // not hold back FD_CLOSE; with 0 the close comes alone.
  for (const Case c : {Case{8, 2}, Case{6, 1}, Case{0, 0}}) {
    SCOPED_TRACE(c.bytes);
    events_.clear();
    nettest::RawListener listener;
    int peer;
    const SOCKET s = Connected(listener, &peer);
    int taken = 0;
    onEvent_ = [&](const Event& e) {
      if (e.event != FD_READ) return;
      char buffer[8];
      // Peeks first and takes 4 bytes only when that many are there, so a short rest stays unread.
      if (platform::SocketRecv(s, buffer, 8, true) >= 4 && platform::SocketRecv(s, buffer, 4, false) == 4) ++taken;
    };
    if (c.bytes) PeerSend(peer, std::vector<std::uint8_t>(c.bytes, 9));
    ::shutdown(peer, SHUT_RDWR);
    ASSERT_TRUE(PumpUntil([&] { return Count(FD_CLOSE) == 1; }));
    PumpFor(50);
    EXPECT_EQ(taken, c.wholeReads);
    EXPECT_EQ(events_.back().event, FD_CLOSE);
    EXPECT_EQ(Count(FD_CLOSE), 1);
    // The handler refers to this round's socket and counter, which end with the iteration.
    onEvent_ = nullptr;
    platform::SocketClose(s);
  }
}

TEST_F(AsyncSocket, PartialWritesCompleteInOrder) {
  nettest::RawListener listener;
  int peer;
  const SOCKET s = Connected(listener, &peer);
  // A small kernel buffer against 880,000 bytes in total forces the socket to keep a backlog of
  // its own, while each send still reports the full 880.
  ASSERT_EQ(platform::SocketSetSendBuffer(s, 4096), 0);
  constexpr int kPackets = 1000;
  constexpr int kSize = 880;
  std::vector<std::uint8_t> packet(kSize);
  for (int i = 0; i < kPackets; ++i) {
    // The pattern shifts by 7 from one packet to the next, so a lost, repeated or swapped
    // neighbour shows up as a mismatch.
    for (int j = 0; j < kSize; ++j) packet[j] = static_cast<std::uint8_t>(i * 7 + j);
    ASSERT_EQ(platform::SocketSend(s, packet.data(), kSize), kSize) << i;
  }
  // The peer has not read anything: the kernel cannot have taken it all.
  EXPECT_GT(platform::SocketPendingSendBytes(s), 0);
  const auto got = nettest::ReadPumping(peer, kPackets * kSize);
  ASSERT_EQ(got.size(), static_cast<std::size_t>(kPackets * kSize)) << platform::SocketPendingSendBytes(s);
  for (int i = 0; i < kPackets; ++i)
    for (int j = 0; j < kSize; ++j) ASSERT_EQ(got[i * kSize + j], static_cast<std::uint8_t>(i * 7 + j)) << i << " " << j;
  EXPECT_EQ(platform::SocketPendingSendBytes(s), 0);
}

TEST_F(AsyncSocket, SendingToAClosedPeerFailsWithoutASignal) {
  nettest::RawListener listener;
  int peer;
  const SOCKET s = Connected(listener, &peer);
  ::close(peer);
  ASSERT_TRUE(PumpUntil([&] { return Count(FD_CLOSE) == 1; }));
  std::vector<std::uint8_t> packet(880, 1);
  int failures = 0;
  // The first sends after the peer's close may still be accepted by the kernel, so it tries up to
  // 200 times, pumping between tries, until one fails.
  for (int i = 0; i < 200 && failures == 0; ++i) {
    if (platform::SocketSend(s, packet.data(), 880) == SOCKET_ERROR) ++failures;
    PumpFor(2);
  }
  EXPECT_GT(failures, 0);  // and the process is still here: no SIGPIPE
}

TEST_F(AsyncSocket, MisuseGivesWinsockErrors) {
  EXPECT_EQ(platform::SocketRecv(12345, nullptr, 0, false), SOCKET_ERROR);
  EXPECT_EQ(platform::SocketLastError(), WSAENOTSOCK);
  const SOCKET s = platform::SocketCreate();
  char b[4];
  EXPECT_EQ(platform::SocketSend(s, b, 4), SOCKET_ERROR);
  EXPECT_EQ(platform::SocketLastError(), WSAENOTCONN);
  EXPECT_EQ(platform::SocketClose(s), 0);
  EXPECT_EQ(platform::SocketClose(s), SOCKET_ERROR);
  // Undoes the startup, so creating a socket is refused again.
  platform::ResetSockets();
  EXPECT_EQ(platform::SocketCreate(), INVALID_SOCKET);
  EXPECT_EQ(platform::SocketLastError(), WSANOTINITIALISED);
  DWORD a = 0;
  EXPECT_TRUE(platform::ParseIPv4("127.0.0.1", &a));
  // The address is in network order: bytes 7F 00 00 01 in memory, read as a little-endian DWORD.
  EXPECT_EQ(a, 0x0100007Fu);
  EXPECT_FALSE(platform::ParseIPv4("300.1.1.1", &a));
  EXPECT_FALSE(platform::ParseIPv4("", &a));
}

}  // namespace
