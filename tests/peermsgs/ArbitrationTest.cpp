// The session host's arbitration of the couple-game choice, on a loopback room of three men, and
// again on the player who becomes host when the first host leaves.
#include <memory>

#include "PeerMsgsTestUtil.h"

namespace {

using peermsgs::ClientTest;
using peermsgs::I32;
using peermsgs::Message;
using peertest::Node;
using peertest::PumpFor;
using peertest::PumpUntil;

class ArbitrationTest : public ClientTest {
 protected:
  // The results a member has heard from the client under test or the raw host, as (slot, game)
  // pairs in arrival order.
  std::vector<std::pair<int, int>> Results(const Node& n) {
    std::vector<std::pair<int, int>> out;
    for (const auto& e : peermsgs::OfType(n, DPMSG_COUPLE_SELECT_RESULT))
      if (e.from == DP->dpidPlayer || e.from == rawHost_) out.emplace_back(I32(e.data, 4), I32(e.data, 8));
    return out;
  }
  DPID rawHost_ = 0;
  static void Send(Node& n, const std::vector<BYTE>& m) { ASSERT_TRUE(n.session->Send(0, m.data(), m.size(), true)); }
};

TEST_F(ArbitrationTest, HostDecidesRequestsInArrivalOrder) {
  DP = new CDirectPlay4();
  ASSERT_TRUE(DP->HostConnection("", "m1", ROOM_TYPE_4_4));  // man 1, slot 0
  Node b("127.0.0.3", port_), c("127.0.0.4", port_);
  ASSERT_TRUE(peertest::JoinAs(b, "127.0.0.2", APP_GUID, "m2", "남자 2번"));
  ASSERT_TRUE(peertest::JoinAs(c, "127.0.0.2", APP_GUID, "m3", "남자 3번"));
  ASSERT_TRUE(PumpUntil([&] { return PI->dpipPlayer[1] == b.id && PI->dpipPlayer[2] == c.id; }));
  ASSERT_TRUE(PumpUntil([&] { return c.session->Players().size() == 3; }));
  SCREENMODE = ID_SCREENMODE_COUPLEGAMESELECT;
  using Pairs = std::vector<std::pair<int, int>>;

  // Two requests for game 2: the first to arrive has it, the second is refused.
  Send(b, Message(DPMSG_COUPLE_SELECT, {0, 2}));
  ASSERT_TRUE(PumpUntil([&] { return Results(c).size() == 1; }));
  Send(c, Message(DPMSG_COUPLE_SELECT, {0, 2}));
  ASSERT_TRUE(PumpUntil([&] { return Results(b).size() == 2; }));
  EXPECT_EQ(Results(b), (Pairs{{1, 2}, {2, -1}}));
  EXPECT_EQ(PI->CoupleSelect[1], 2);
  EXPECT_EQ(PI->CoupleSelect[2], -1);

  // The host's own choice of a game its sex holds: refused on the host alone, without a message.
  DP->SendCoupleSelect(2);
  EXPECT_EQ(PI->CoupleSelect[0], -1);
  DP->SendCoupleSelect(1);
  EXPECT_EQ(PI->CoupleSelect[0], 1);
  ASSERT_TRUE(PumpUntil([&] { return Results(c).size() == 3; }));
  EXPECT_EQ(Results(c).back(), (std::pair<int, int>{0, 1}));

  // Time ran out with games 1 and 2 taken: game 3.
  Send(c, Message(DPMSG_COUPLE_SELECT_RANDOM, {2, 0}));
  ASSERT_TRUE(PumpUntil([&] { return Results(b).size() == 4; }));
  EXPECT_EQ(Results(b).back(), (std::pair<int, int>{2, 3}));
  EXPECT_EQ(PI->CoupleSelect[2], 3);

  // The host's own time-out takes the first free game, announced like the others.
  PI->CoupleSelect[0] = 0;
  DP->SendCoupleSelectRandom();
  EXPECT_EQ(PI->CoupleSelect[0], 1);
  ASSERT_TRUE(PumpUntil([&] { return Results(b).size() == 5 && !peermsgs::OfType(b, DPMSG_COUPLE_SELECT_RANDOM).empty(); }));

  // A random request naming another slot and a result from a player who is not the host change
  // nothing.
  PI->CoupleSelect[3] = 4;
  Send(b, Message(DPMSG_COUPLE_SELECT_RANDOM, {2, 0}));
  Send(b, Message(DPMSG_COUPLE_SELECT_RESULT, {3, 2}));
  PumpFor(400);
  EXPECT_EQ(Results(c).size(), 5u);
  EXPECT_EQ(PI->CoupleSelect[3], 4);
  EXPECT_EQ(PI->CoupleSelect[2], 3);
}

TEST_F(ArbitrationTest, OnlyTheRoomsGamesAndOneGameASlot) {
  DP = new CDirectPlay4();
  ASSERT_TRUE(DP->HostConnection("", "m1", ROOM_TYPE_3_3));  // no subway game here
  Node b("127.0.0.3", port_), c("127.0.0.4", port_);
  ASSERT_TRUE(peertest::JoinAs(b, "127.0.0.2", APP_GUID, "m2", "남자 2번"));
  ASSERT_TRUE(peertest::JoinAs(c, "127.0.0.2", APP_GUID, "m3", "남자 3번"));
  ASSERT_TRUE(PumpUntil([&] { return PI->dpipPlayer[1] == b.id && PI->dpipPlayer[2] == c.id; }));
  ASSERT_TRUE(PumpUntil([&] { return b.session->Players().size() == 3; }));
  SCREENMODE = ID_SCREENMODE_COUPLEGAMESELECT;

  // Each request and the answer the room hears, in order. A slot that holds a game keeps it
  // whatever it asks next, and is told so again.
  struct Row {
    Node* from;
    DWORD type;
    int value;
    std::pair<int, int> answer;
  };
  const Row rows[] = {
      {&c, DPMSG_COUPLE_SELECT, 4, {2, -1}},  // the subway game outside a 4:4 room
      {&c, DPMSG_COUPLE_SELECT, 0, {2, -1}},
      {&c, DPMSG_COUPLE_SELECT, 5, {2, -1}},
      {&b, DPMSG_COUPLE_SELECT, 1, {1, 1}},
      {&b, DPMSG_COUPLE_SELECT, 2, {1, 1}},
      {&b, DPMSG_COUPLE_SELECT_RANDOM, 1, {1, 1}},
  };
  for (const Row& r : rows) {
    const std::size_t before = Results(b).size();
    Send(*r.from, r.type == DPMSG_COUPLE_SELECT ? Message(r.type, {0, r.value}) : Message(r.type, {r.value, 0}));
    ASSERT_TRUE(PumpUntil([&] { return Results(b).size() == before + 1; })) << r.type << " " << r.value;
    EXPECT_EQ(Results(b).back(), r.answer) << r.type << " " << r.value;
  }
  EXPECT_EQ(PI->CoupleSelect[1], 1);

  // The host's own request for the subway game is refused on the host alone.
  DP->SendCoupleSelect(4);
  EXPECT_EQ(PI->CoupleSelect[0], -1);
  DP->SendCoupleSelect(2);
  EXPECT_EQ(PI->CoupleSelect[0], 2);

  // The time-out with games 1 and 2 taken gives 3; with 1 to 3 taken it gives nothing, never 4.
  Send(c, Message(DPMSG_COUPLE_SELECT_RANDOM, {2, 0}));
  ASSERT_TRUE(PumpUntil([&] { return PI->CoupleSelect[2] == 3; }));
  PI->CoupleSelect[0] = 0;
  PI->CoupleSelect[3] = 2;  // an empty seat's stale game, as after a departure
  DP->SendCoupleSelectRandom();
  EXPECT_EQ(PI->CoupleSelect[0], 0);
}

TEST_F(ArbitrationTest, NewHostTakesOverTheArbitration) {
  Node h("127.0.0.3", port_);
  ASSERT_TRUE(peertest::HostAs(h, APP_GUID, 8, "m1", "남자 1번"));
  rawHost_ = h.id;
  DP = new CDirectPlay4();
  ASSERT_TRUE(DP->JoinConnection("127.0.0.3", "m2", ROOM_TYPE_4_4));
  ASSERT_EQ(g_iMyPlayerNo, 1);
  Node c("127.0.0.4", port_);
  ASSERT_TRUE(peertest::JoinAs(c, "127.0.0.3", APP_GUID, "m3", "남자 3번"));
  ASSERT_TRUE(PumpUntil([&] { return PI->dpipPlayer[2] == c.id && c.session->Players().size() == 3; }));
  SCREENMODE = ID_SCREENMODE_COUPLEGAMESELECT;

  // Not the host yet: requests are the host's business, results are taken from the host only.
  Send(c, Message(DPMSG_COUPLE_SELECT, {0, 1}));
  Send(c, Message(DPMSG_COUPLE_SELECT_RESULT, {2, 4}));
  Send(h, Message(DPMSG_COUPLE_SELECT_RESULT, {0, 3}));
  ASSERT_TRUE(PumpUntil([&] { return PI->CoupleSelect[0] == 3; }));
  PumpFor(200);
  EXPECT_EQ(PI->CoupleSelect[2], 0);
  EXPECT_TRUE(Results(c).size() == 1);  // the old host's only

  // The host leaves; this client, the oldest remaining, arbitrates from now on.
  h.session.reset();
  ASSERT_TRUE(PumpUntil([&] { return DP->m_bHost == 1; }, 8000));
  Send(c, Message(DPMSG_COUPLE_SELECT, {0, 3}));  // held by slot 0, who left holding it
  ASSERT_TRUE(PumpUntil([&] { return Results(c).size() == 2; }));
  EXPECT_EQ(Results(c).back(), (std::pair<int, int>{2, -1}));
  Send(c, Message(DPMSG_COUPLE_SELECT, {0, 4}));
  ASSERT_TRUE(PumpUntil([&] { return Results(c).size() == 3; }));
  EXPECT_EQ(Results(c).back(), (std::pair<int, int>{2, 4}));
  EXPECT_EQ(PI->CoupleSelect[2], 4);
  // And its own choice is decided at once.
  DP->SendCoupleSelect(4);
  EXPECT_EQ(PI->CoupleSelect[1], -1);
  DP->SendCoupleSelect(2);
  EXPECT_EQ(PI->CoupleSelect[1], 2);
  ASSERT_TRUE(PumpUntil([&] { return Results(c).size() == 4; }));
  EXPECT_EQ(Results(c).back(), (std::pair<int, int>{1, 2}));
}

}  // namespace
