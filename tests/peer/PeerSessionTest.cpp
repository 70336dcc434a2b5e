/*
 * Runs several peer sessions inside one process, each bound to its own loopback address on a port
 * the test shares, and checks what every member of a room sees. A Node pairs a session with the
 * events its handler has recorded. Tests open a room with Host, enter it with JoinAt, and then
 * pump the main thread's queue until player lists or recorded events reach the expected state.
 * Events arrive through that queue, so a test that does not pump sees none, and two cases at the
 * end depend on this. Checks that something did not happen pump a little longer first, so that a
 * stray event could still show up.
 */
#include <gtest/gtest.h>

#include "../TestPorts.h"
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/PeerSession.h"
#include "platform/Window.h"

namespace {

using platform::PeerEvent;
using platform::PeerEventType;
using platform::PeerId;
using platform::PeerSession;
using platform::PeerSessionOptions;

const std::uint8_t kApp[16] = {0x54, 0x56, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06,
                               0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E};

// Runs the main thread's queue, as any loop of the game would, until `done` or `ms` pass.
template <typename F>
bool PumpUntil(F done, DWORD ms = 5000) {
  // The unsigned difference from this start stays right even if the millisecond counter wraps
  // during the wait.
  const DWORD start = timeGetTime();
  for (;;) {
    // The queue is emptied before the condition is tested, and the condition before the time
    // limit, so a result that arrives in the last pass still counts and `done` runs at least once
    // even when `ms` is 0.
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    if (done()) return true;
    if (timeGetTime() - start > ms) return false;
    Sleep(2);
  }
}

// The condition is never true, so this pumps for the whole time and the false result means
// nothing.
void PumpFor(DWORD ms) {
  PumpUntil([] { return false; }, ms);
}

// One member of a test room: a session and what it has been told.
struct Node {
  std::unique_ptr<PeerSession> session;
  std::vector<PeerEvent> events;
  PeerId id = 0;

  Node(const char* address, int port, DWORD keepAlive = 15000) {
    PeerSessionOptions o;
    o.bindAddress = address;
    o.port = port;
    o.keepAliveTimeoutMs = keepAlive;
    // With the 1500 ms time-out of the silent-member test, seven of these intervals fit into one
    // time-out.
    o.keepAliveIntervalMs = 200;
    session = std::make_unique<PeerSession>(o);
    // The handler keeps this Node's address, so a Node must not be moved once built. Tests that
    // destroy one midway hold it through a unique_ptr instead.
    session->SetHandler([this](const PeerEvent& e) { events.push_back(e); });
  }

  int Count(PeerEventType t) const {
    int n = 0;
    for (const PeerEvent& e : events) n += e.type == t;
    return n;
  }
  // Returns copies, so the result stays valid while further pumping appends to `events`.
  std::vector<PeerEvent> Messages() const {
    std::vector<PeerEvent> out;
    for (const PeerEvent& e : events)
      if (e.type == PeerEventType::Message) out.push_back(e);
    return out;
  }
};

// `name` is the session's name; the host's player always gets the same two names. The id is filled
// in by CreatePlayer, so it is usable only after both steps succeed.
bool Host(Node& n, const char* name, int max) {
  if (!n.session->Create(kApp, name, max)) return false;
  return n.session->CreatePlayer("host", "long host", &n.id);
}

// Makes up to four attempts of 1000 ms each, so with nobody answering it can take about four
// seconds before it fails.
bool Find(Node& n, const char* hostAddress, std::vector<platform::PeerSessionInfo>* found) {
  for (int i = 0; i < 4; ++i)
    if (n.session->Enumerate(hostAddress, kApp, 1000, found)) return true;
  return false;
}

// Joins the last session listed, which relies on a successful Enumerate having put at least one
// entry in the list. A failed step ends the sequence and leaves the Node without a player.
bool JoinAt(Node& n, const char* hostAddress, const char* shortName) {
  std::vector<platform::PeerSessionInfo> found;
  if (!Find(n, hostAddress, &found)) return false;
  if (!n.session->Join(found.back().instance)) return false;
  return n.session->CreatePlayer(shortName, (std::string("long ") + shortName).c_str(), &n.id);
}

// Keeps the order of Players(), so comparing two results checks the join order as well as the
// membership.
std::vector<PeerId> Ids(const PeerSession& s) {
  std::vector<PeerId> ids;
  for (const auto& p : s.Players()) ids.push_back(p.id);
  return ids;
}

class PeerSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::UseRealClock();
    platform::PumpEvents(0);  // this thread is the main thread
  }
  // Distinct per process, since CTest runs the cases side by side.
  static int Port() { return testports::NextPort(); }
};

TEST_F(PeerSessionTest, JoinOrderAndEnumerationAgreeOnEveryMember) {
  const int port = Port();
  Node a("127.0.0.2", port), b("127.0.0.3", port), c("127.0.0.4", port);
  ASSERT_TRUE(Host(a, "Tellurivan Meeting", 8));
  std::vector<platform::PeerSessionInfo> found;
  ASSERT_TRUE(Find(b, "127.0.0.2", &found));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_STREQ(found[0].name, "Tellurivan Meeting");
  EXPECT_EQ(found[0].maxPlayers, 8);
  ASSERT_TRUE(b.session->Join(found[0].instance));
  ASSERT_TRUE(b.session->CreatePlayer("bee", "long bee", &b.id));
  ASSERT_TRUE(JoinAt(c, "127.0.0.2", "cee"));

  // Lists and events are both awaited: a sees two players arrive after itself, b sees one.
  ASSERT_TRUE(PumpUntil([&] {
    return a.session->Players().size() == 3 && b.session->Players().size() == 3 &&
           a.Count(PeerEventType::PlayerCreated) == 2 && b.Count(PeerEventType::PlayerCreated) == 1;
  }));
  // Time for a surplus announcement to arrive, which the exact counts below would then catch.
  PumpFor(100);
  EXPECT_NE(a.id, 0u);
  EXPECT_NE(b.id, a.id);
  EXPECT_NE(c.id, b.id);
  const std::vector<PeerId> order{a.id, b.id, c.id};
  EXPECT_EQ(Ids(*a.session), order);
  EXPECT_EQ(Ids(*b.session), order);
  EXPECT_EQ(Ids(*c.session), order);
  const auto players = c.session->Players();
  EXPECT_EQ(players[1].shortName, "bee");
  EXPECT_EQ(players[1].longName, "long bee");
  // Created players are announced to those already there, not to the newcomer.
  EXPECT_EQ(a.Count(PeerEventType::PlayerCreated), 2);
  EXPECT_EQ(b.Count(PeerEventType::PlayerCreated), 1);
  EXPECT_EQ(c.Count(PeerEventType::PlayerCreated), 0);
  for (Node* n : {&a, &b, &c}) EXPECT_EQ(n->session->HostPlayer(), a.id);
  EXPECT_TRUE(a.session->IsHost());
  EXPECT_FALSE(c.session->IsHost());
}

TEST_F(PeerSessionTest, BroadcastNeverReturnsToItsSenderAndDirectReachesOne) {
  const int port = Port();
  Node a("127.0.0.2", port), b("127.0.0.3", port), c("127.0.0.4", port);
  ASSERT_TRUE(Host(a, "s", 8));
  ASSERT_TRUE(JoinAt(b, "127.0.0.2", "b"));
  ASSERT_TRUE(JoinAt(c, "127.0.0.2", "c"));
  ASSERT_TRUE(PumpUntil([&] { return a.session->Players().size() == 3 && b.session->Players().size() == 3; }));
  // The newest member's links may still be forming: its guaranteed traffic waits for them.
  const char all[] = "to all";
  // The size includes the terminating zero, which lets the receiver's bytes be compared as a C
  // string.
  ASSERT_TRUE(c.session->Send(0, all, sizeof all, true));
  const char one[] = "to b";
  ASSERT_TRUE(a.session->Send(b.id, one, sizeof one, true));
  // a gets the broadcast alone; b gets the broadcast and the direct message, from two senders.
  ASSERT_TRUE(PumpUntil([&] { return a.Messages().size() == 1 && b.Messages().size() == 2; }));
  PumpFor(200);
  EXPECT_EQ(c.Messages().size(), 0u);
  const auto am = a.Messages();
  EXPECT_EQ(am[0].from, c.id);
  EXPECT_EQ(am[0].to, 0u);
  EXPECT_STREQ(reinterpret_cast<const char*>(am[0].data.data()), "to all");
  // The two messages at b come from different members and may arrive in either order, so the
  // direct one is found by its recipient, not by its position.
  int direct = 0;
  for (const auto& e : b.Messages())
    if (e.to == b.id) {
      ++direct;
      EXPECT_EQ(e.from, a.id);
      EXPECT_STREQ(reinterpret_cast<const char*>(e.data.data()), "to b");
    }
  EXPECT_EQ(direct, 1);
  EXPECT_FALSE(a.session->Send(a.id, one, sizeof one, true));  // not to oneself
  EXPECT_FALSE(a.session->Send(999, one, sizeof one, true));    // nobody
}

TEST_F(PeerSessionTest, GuaranteedMessagesKeepTheirOrderAndALargeOneFollows) {
  const int port = Port();
  Node a("127.0.0.2", port), b("127.0.0.3", port);
  ASSERT_TRUE(Host(a, "s", 8));
  ASSERT_TRUE(JoinAt(b, "127.0.0.2", "b"));
  // These go to the whole room and the large one below to a alone, so the test also shows that
  // order holds across both kinds of sending.
  for (std::uint32_t i = 0; i < 300; ++i) ASSERT_TRUE(b.session->Send(0, &i, sizeof i, true));
  std::vector<BYTE> big(9604);
  // The bytes step by 7 modulo 256, for example 3 at index 37, so lost or swapped pieces are
  // likely to show in the comparison.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<BYTE>(i * 7);
  ASSERT_TRUE(b.session->Send(a.id, big.data(), big.size(), true));
  ASSERT_TRUE(PumpUntil([&] { return a.Messages().size() == 301; }));
  const auto m = a.Messages();
  for (std::uint32_t i = 0; i < 300; ++i) {
    ASSERT_EQ(m[i].data.size(), 4u);
    std::uint32_t v;
    std::memcpy(&v, m[i].data.data(), 4);
    ASSERT_EQ(v, i);
  }
  EXPECT_EQ(m[300].data, big);
}

TEST_F(PeerSessionTest, UnguaranteedNeverOvertakesALaterGuaranteedOne) {
  const int port = Port();
  Node a("127.0.0.2", port), b("127.0.0.3", port);
  ASSERT_TRUE(Host(a, "s", 8));
  ASSERT_TRUE(JoinAt(b, "127.0.0.2", "b"));
  // Every third number is guaranteed: 0, 3, 6 and so on up to 198. The others may be lost.
  for (std::uint32_t i = 0; i < 200; ++i) ASSERT_TRUE(b.session->Send(0, &i, sizeof i, (i % 3) == 0));
  // Waits for 198, the last guaranteed number; 199 is not guaranteed and might never come.
  ASSERT_TRUE(PumpUntil([&] {
    for (const auto& e : a.Messages())
      if (e.data.size() == 4 && *reinterpret_cast<const std::uint32_t*>(e.data.data()) == 198) return true;
    return false;
  }));
  PumpFor(100);
  std::uint32_t last = 0;
  bool first = true;
  int guaranteed = 0;
  for (const auto& e : a.Messages()) {
    std::uint32_t v;
    std::memcpy(&v, e.data.data(), 4);
    // Gaps are allowed, but each number must be strictly greater than the one before, which rules
    // out duplicates too. The first is exempt because 0 is not greater than the initial 0.
    if (!first) {
      EXPECT_GT(v, last);
    }
    first = false;
    last = v;
    guaranteed += (v % 3) == 0;
  }
  // 198 / 3 + 1 = 67 guaranteed numbers, none of them missing.
  EXPECT_EQ(guaranteed, 67);
}

TEST_F(PeerSessionTest, HostLeavingMakesTheOldestRemainingPlayerHost) {
  const int port = Port();
  auto a = std::make_unique<Node>("127.0.0.2", port);
  Node b("127.0.0.3", port), c("127.0.0.4", port), d("127.0.0.5", port);
  ASSERT_TRUE(Host(*a, "s", 8));
  ASSERT_TRUE(JoinAt(b, "127.0.0.2", "b"));
  ASSERT_TRUE(JoinAt(c, "127.0.0.2", "c"));
  ASSERT_TRUE(JoinAt(d, "127.0.0.2", "d"));
  ASSERT_TRUE(PumpUntil([&] {
    return b.session->Players().size() == 4 && c.session->Players().size() == 4 && a->session->Players().size() == 4;
  }));
  PumpFor(300);  // the newest links settle
  // Saved now, because the Node that holds it is destroyed on the next line.
  const PeerId hostId = a->id;
  a.reset();
  ASSERT_TRUE(PumpUntil([&] {
    return b.session->Players().size() == 3 && c.session->Players().size() == 3 && d.session->Players().size() == 3;
  }));
  PumpFor(300);
  // Just the new host is told of its role; the others learn of the change through HostPlayer().
  EXPECT_EQ(b.Count(PeerEventType::Host), 1);
  EXPECT_EQ(c.Count(PeerEventType::Host), 0);
  EXPECT_EQ(d.Count(PeerEventType::Host), 0);
  for (Node* n : {&b, &c, &d}) {
    EXPECT_EQ(n->session->HostPlayer(), b.id);
    ASSERT_EQ(n->Count(PeerEventType::PlayerDestroyed), 1);
    for (const auto& e : n->events)
      if (e.type == PeerEventType::PlayerDestroyed) {
        EXPECT_EQ(e.player, hostId);
      }
  }
  EXPECT_TRUE(b.session->IsHost());
  // The session goes on: messages still flow, and a newcomer joins at the new host with a new id.
  const char hi[] = "hi";
  ASSERT_TRUE(d.session->Send(0, hi, sizeof hi, true));
  ASSERT_TRUE(PumpUntil([&] { return b.Messages().size() == 1 && c.Messages().size() == 1; }));
  // The first host's address no longer answers for the room, so the newcomer goes to b.
  Node e("127.0.0.6", port);
  ASSERT_TRUE(JoinAt(e, "127.0.0.3", "e"));
  // Ids keep rising across the change of host, so the departed host's id is not handed out again.
  EXPECT_GT(e.id, d.id);
  ASSERT_TRUE(PumpUntil([&] { return c.session->Players().size() == 4 && d.session->Players().size() == 4; }));
  EXPECT_EQ(Ids(*c.session), Ids(*e.session));
}

TEST_F(PeerSessionTest, SilentMemberIsDestroyedAfterTheKeepAliveTimeOut) {
  const int port = Port();
  Node a("127.0.0.2", port, 1500), b("127.0.0.3", port, 1500), c("127.0.0.4", port, 1500);
  ASSERT_TRUE(Host(a, "s", 8));
  ASSERT_TRUE(JoinAt(b, "127.0.0.2", "b"));
  ASSERT_TRUE(JoinAt(c, "127.0.0.2", "c"));
  ASSERT_TRUE(PumpUntil([&] { return a.session->Players().size() == 3 && b.session->Players().size() == 3; }));
  PumpFor(300);
  const DWORD start = timeGetTime();
  c.session->SimulateNetworkFailure();
  // The default limit of 5000 ms leaves ample room beyond the 1500 ms time-out.
  ASSERT_TRUE(PumpUntil([&] {
    return a.Count(PeerEventType::PlayerDestroyed) == 1 && b.Count(PeerEventType::PlayerDestroyed) == 1;
  }));
  // The last word from the silent member came shortly before it fell silent.
  EXPECT_GE(timeGetTime() - start, 1000u);
  // The silent member itself is told once that its session is lost, and can no longer send.
  EXPECT_EQ(c.Count(PeerEventType::SessionLost), 1);
  EXPECT_FALSE(c.session->IsRunning());
  EXPECT_EQ(Ids(*a.session), (std::vector<PeerId>{a.id, b.id}));
  // The host stayed, so the loss of another member makes nobody host.
  EXPECT_EQ(a.Count(PeerEventType::Host), 0);
  EXPECT_EQ(b.Count(PeerEventType::Host), 0);
  const char x[] = "x";
  EXPECT_FALSE(c.session->Send(0, x, sizeof x, true));
}

// The limit of 2 counts the host's own player, so b takes the last seat. c looks the session up
// while that seat is free, because the full room is no longer listed and the Join needs an
// instance to try.
TEST_F(PeerSessionTest, FullSessionIsNotListedAndRefusesAJoin) {
  const int port = Port();
  Node a("127.0.0.2", port), b("127.0.0.3", port), c("127.0.0.4", port);
  ASSERT_TRUE(Host(a, "s", 2));
  std::vector<platform::PeerSessionInfo> seenByC;
  ASSERT_TRUE(Find(c, "127.0.0.2", &seenByC));  // one seat still free
  ASSERT_TRUE(JoinAt(b, "127.0.0.2", "b"));
  EXPECT_FALSE(c.session->Join(seenByC.back().instance));
  std::vector<platform::PeerSessionInfo> again;
  EXPECT_FALSE(c.session->Enumerate("127.0.0.2", kApp, 500, &again));
  EXPECT_TRUE(again.empty());
  PumpFor(100);
  EXPECT_EQ(a.session->Players().size(), 2u);
  EXPECT_EQ(c.session->Players().size(), 0u);
}

TEST_F(PeerSessionTest, NoSessionAtAnAddressIsNotFound) {
  const int port = Port();
  Node c("127.0.0.4", port);
  std::vector<platform::PeerSessionInfo> found;
  const DWORD start = timeGetTime();
  EXPECT_FALSE(c.session->Enumerate("127.0.0.9", kApp, 300, &found));
  // With no answer, Enumerate waits out its time; the bound allows 20 ms of slack below the 300
  // asked for.
  EXPECT_GE(timeGetTime() - start, 280u);
  EXPECT_TRUE(found.empty());
}

TEST_F(PeerSessionTest, EventsQueuedForADeletedSessionAreDropped) {
  const int port = Port();
  auto a = std::make_unique<Node>("127.0.0.2", port);
  Node b("127.0.0.3", port);
  ASSERT_TRUE(Host(*a, "s", 8));
  ASSERT_TRUE(JoinAt(b, "127.0.0.2", "b"));
  int delivered = 0;
  // Replaces the Node's recording handler, so from here on deliveries are counted instead of
  // stored.
  a->session->SetHandler([&](const PeerEvent&) { ++delivered; });
  for (std::uint32_t i = 0; i < 50; ++i) ASSERT_TRUE(b.session->Send(0, &i, sizeof i, true));
  // Wait without pumping, so the messages stay queued for the main thread.
  Sleep(300);
  a.reset();
  // Pumping after the deletion gives any leftover event its chance to reach the handler, which
  // must not happen.
  PumpFor(200);
  EXPECT_EQ(delivered, 0);
}

TEST_F(PeerSessionTest, AHandlerMayDeleteItsOwnSession) {
  const int port = Port();
  auto a = std::make_unique<Node>("127.0.0.2", port);
  Node b("127.0.0.3", port);
  ASSERT_TRUE(Host(*a, "s", 8));
  ASSERT_TRUE(JoinAt(b, "127.0.0.2", "b"));
  int delivered = 0;
  a->session->SetHandler([&](const PeerEvent& e) {
    // Other events, such as b's arrival, may still be queued and must not trigger the deletion.
    if (e.type != PeerEventType::Message) return;
    // Counted before the reset, since destroying the session may destroy this handler and its
    // captures with it; nothing may follow the reset.
    ++delivered;
    a.reset();  // as a receiver that leaves the room does
  });
  for (std::uint32_t i = 0; i < 20; ++i) ASSERT_TRUE(b.session->Send(0, &i, sizeof i, true));
  ASSERT_TRUE(PumpUntil([&] { return a == nullptr; }));
  PumpFor(200);
  // The first message deletes the session, so the other 19 are dropped, even those already queued.
  EXPECT_EQ(delivered, 1);
  ASSERT_TRUE(PumpUntil([&] { return b.Count(PeerEventType::PlayerDestroyed) == 1; }));
  // a was the host, so its departure leaves b, the sole remaining member, as host.
  EXPECT_EQ(b.Count(PeerEventType::Host), 1);
}

}  // namespace
