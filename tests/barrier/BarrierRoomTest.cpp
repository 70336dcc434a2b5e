// Rooms of several clients on loopback in one process passing the stage barrier, its time limit,
// the host's delay message and the sync timer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BarrierTestUtil.h"

namespace {

using barriertest::Client;
using barriertest::Node;
using barriertest::PumpWall;
using barriertest::PumpWallUntil;

class BarrierRoom : public barriertest::RoomFixture {
 protected:
  // Hosts with the first client and joins the others in order; waits until every client sees
  // every profile, then enters the show.
  void FormRoom(int roomType) {
    ASSERT_TRUE(clients_[0]->Connect(true, "c0", "", roomType));
    for (std::size_t i = 1; i < clients_.size(); ++i) {
      const std::string id = "c" + std::to_string(i);
      ASSERT_TRUE(clients_[i]->Connect(false, id.c_str(), clients_[0]->address.c_str(), roomType)) << id;
      PumpWall(20);
    }
    ASSERT_TRUE(PumpWallUntil([&] {
      for (auto& c : clients_)
        for (auto& o : clients_)
          if (c->pi->GameSync[o->slot] != 1) return false;
      return true;
    }));
  }
  static std::vector<BYTE> Bytes(std::initializer_list<int> v) {
    std::vector<BYTE> out;
    for (int b : v) out.push_back(static_cast<BYTE>(b));
    return out;
  }
};

// Six clients of a 3:3 room reach stage 4 one after another and then stage 6: none passes before
// the last has arrived, all pass soon after, and the absent slots 3 and 7 hold nobody.
TEST_F(BarrierRoom, SixClientsOfAThreeByThreeRoomPassTogether) {
  const int sexes[6] = {1, 2, 1, 2, 1, 2};
  for (int i = 0; i < 6; ++i) AddClient(sexes[i], ("127.0.1." + std::to_string(10 + i)).c_str());
  FormRoom(ROOM_TYPE_3_3);
  SCREENMODE = ID_SCREENMODE_JOINERINTRODISPLAY;
  for (auto& c : clients_) {
    EXPECT_EQ(c->pi->GameSync[3], -1);
    EXPECT_EQ(c->pi->GameSync[7], -1);
  }
  for (int stage : {4, 6}) {
    std::vector<int> passedAt(6, -1);
    for (int round = 0; round < 400; ++round) {
      // Client i comes to the stage at round 3i; each arrived client polls once a round.
      for (int i = 0; i < 6; ++i)
        if (round >= 3 * i && passedAt[i] < 0 && clients_[i]->Poll(stage)) passedAt[i] = round;
      bool all = true;
      for (int p : passedAt) all = all && p >= 0;
      if (all) break;
      PumpWall(5);
    }
    for (int i = 0; i < 6; ++i) {
      EXPECT_GE(passedAt[i], 15) << "stage " << stage << " client " << i;  // the last came at round 15
      EXPECT_LT(passedAt[i], 400) << "stage " << stage << " client " << i;
      EXPECT_EQ(clients_[i]->pi->MySyncStage, stage);
    }
    EXPECT_LT(passedAt[5], 15 + 100);  // the last to come finds everyone waiting
  }
  EXPECT_EQ(g_bPeerLost.load(), 0);
}

// Each client counts 90 s from its own arrival; only the host declares the stage delayed, once;
// the client still short of the stage gives up, the one that reached it goes on.
TEST_F(BarrierRoom, LimitFromEachArrivalAndTheHostsDelay) {
  Client& host = AddClient(1, "127.0.1.20");
  Client& early = AddClient(2, "127.0.1.21");
  Client& behind = AddClient(1, "127.0.1.22");
  FormRoom(ROOM_TYPE_4_4);
  Node& watcher = AddNode("127.0.1.23");
  ASSERT_TRUE(watcher.Join(host.address.c_str(), "w2", "여자 2번"));
  ASSERT_TRUE(PumpWallUntil([&] { return host.pi->dpipPlayer[5] == watcher.id && behind.pi->dpipPlayer[5] == watcher.id; }));
  SCREENMODE = ID_SCREENMODE_MENTAL_TEST;
  const MSG_GAME_SYNC atSix{DPMSG_GAME_SYNC, 5, 6};
  ASSERT_TRUE(watcher.Send(atSix));
  ASSERT_TRUE(PumpWallUntil([&] { return host.pi->GameSync[5] == 6 && early.pi->GameSync[5] == 6; }));
  behind.Run([] {
    PI->GameSync[g_iMyPlayerNo] = 4;
    return 0;
  });

  StartManualClock();
  EXPECT_FALSE(early.Poll(6));  // early arrives at 0 s
  Advance(30000);
  EXPECT_FALSE(host.Poll(6));  // the host at 30 s
  Advance(60000);
  EXPECT_FALSE(early.Poll(6));
  EXPECT_FALSE(host.Poll(6));
  platform::AdvanceManualClock(1);
  EXPECT_TRUE(early.Poll(6));  // 90 s after its own arrival
  EXPECT_FALSE(host.Poll(6));  // 60 s after its own
  PumpWall(50);
  EXPECT_EQ(watcher.OfType(DPMSG_DELAY_SYNC).size(), 0u);  // a joiner's time-out is silent
  EXPECT_EQ(behind.peerLost, 0);

  Advance(29999);
  EXPECT_FALSE(host.Poll(6));
  platform::AdvanceManualClock(1);
  EXPECT_TRUE(host.Poll(6));
  EXPECT_TRUE(host.Poll(6));  // open, and nothing sent again
  ASSERT_TRUE(PumpWallUntil([&] { return behind.peerLost == 1; }));
  PumpWall(100);
  const auto delays = watcher.OfType(DPMSG_DELAY_SYNC);
  ASSERT_EQ(delays.size(), 1u);
  EXPECT_EQ(delays[0], Bytes({0x10, 0x03, 0, 0, 6, 0, 0, 0}));
  EXPECT_EQ(early.peerLost, 0);
  EXPECT_EQ(host.peerLost, 0);
  const std::string log = Log();
  EXPECT_TRUE(HasLine(log, "지연되었다.는 메시지 보냄"));
  EXPECT_TRUE(HasLine(log, "** 지연 메시지를 받아서 다른 사용자들과 연결이 끊어졌습니다"));
}

// The delay is obeyed from the session's current host only, and only by a client behind the
// stage; after the host leaves, the new host's delay counts, and a client that becomes host
// sends the delay itself when its limit runs out.
TEST_F(BarrierRoom, DelayFromTheCurrentHostOnlyAndAfterMigration) {
  Node& first = AddNode("127.0.1.30");
  Node& second = AddNode("127.0.1.31");
  ASSERT_TRUE(first.Host("h", "남자 1번"));
  ASSERT_TRUE(second.Join("127.0.1.30", "m2", "남자 2번"));
  Client& me = AddClient(2, "127.0.1.32");
  ASSERT_TRUE(me.Connect(false, "me", "127.0.1.30", ROOM_TYPE_4_4));
  Node& third = AddNode("127.0.1.33");
  ASSERT_TRUE(third.Join("127.0.1.30", "m3", "남자 3번"));
  ASSERT_TRUE(PumpWallUntil([&] { return me.dp->PlayerCount() == 4; }));
  ASSERT_TRUE(third.Send(MSG_GAME_SYNC{DPMSG_GAME_SYNC, 2, 1}));
  ASSERT_TRUE(PumpWallUntil([&] { return me.pi->GameSync[2] == 1; }));
  SCREENMODE = ID_SCREENMODE_MENTAL_TEST;
  me.Run([] {
    PI->GameSync[g_iMyPlayerNo] = 6;
    return 0;
  });

  const struct {
    const char* name;
    Node* from;
    int stage;
    bool lost;
  } rows[] = {
      {"host, earlier stage", &first, 4, false},
      {"host, same stage", &first, 6, false},
      {"not the host", &second, 7, false},
      {"not the host either", &third, 13, false},
      {"host, later stage", &first, 7, true},
  };
  for (const auto& r : rows) {
    me.peerLost = 0;
    ASSERT_TRUE(r.from->Send(MSG_DELAY_SYNC{DPMSG_DELAY_SYNC, r.stage}));
    const std::size_t before = Log().size();
    ASSERT_TRUE(PumpWallUntil([&] { return Log().size() > before; })) << r.name;
    PumpWall(50);
    EXPECT_EQ(me.peerLost, r.lost ? 1 : 0) << r.name;
  }
  EXPECT_TRUE(HasLine(Log(), "ReceiveDelaySyncMessage - 호스트가 아닌 플레이어의 메시지 : " + std::to_string(second.id)));

  // The host leaves: the second member, now the oldest, hosts; its delay is obeyed, the third's not.
  me.peerLost = 0;
  first.session.reset();
  ASSERT_TRUE(PumpWallUntil([&] { return me.dp->m_pDP->HostPlayer() == second.id; }, 20000));
  ASSERT_TRUE(third.Send(MSG_DELAY_SYNC{DPMSG_DELAY_SYNC, 8}));
  PumpWall(200);
  EXPECT_EQ(me.peerLost, 0);
  ASSERT_TRUE(second.Send(MSG_DELAY_SYNC{DPMSG_DELAY_SYNC, 8}));
  ASSERT_TRUE(PumpWallUntil([&] { return me.peerLost == 1; }));
  me.peerLost = 0;

  // That host leaves too: this client hosts now, and its own time-out declares the delay.
  second.session.reset();
  ASSERT_TRUE(PumpWallUntil([&] { return me.dp->m_bHost == 1; }, 20000));
  const std::size_t heard = third.OfType(DPMSG_DELAY_SYNC).size();  // the others' broadcasts above
  StartManualClock();
  EXPECT_FALSE(me.Poll(10));  // the third member is still at 1
  Advance(90000);
  EXPECT_FALSE(me.Poll(10));
  platform::AdvanceManualClock(1);
  EXPECT_TRUE(me.Poll(10));
  ASSERT_TRUE(PumpWallUntil([&] { return third.OfType(DPMSG_DELAY_SYNC).size() == heard + 1; }));
  PumpWall(100);
  EXPECT_EQ(third.OfType(DPMSG_DELAY_SYNC).size(), heard + 1);
  EXPECT_EQ(third.OfType(DPMSG_DELAY_SYNC).back(), Bytes({0x10, 0x03, 0, 0, 10, 0, 0, 0}));
  EXPECT_TRUE(HasLine(Log(), "지금 이 컴퓨터가 세션의 호스트가 됩니다."));
}

// The session's sync timer repeats the local stage every 10 s, so a lost announcement is mended.
TEST_F(BarrierRoom, SyncTimerRepeatsTheStageEveryTenSeconds) {
  Client& me = AddClient(1, "127.0.1.40");
  StartManualClock();
  ASSERT_TRUE(me.Connect(true, "me", "", ROOM_TYPE_4_4, true));
  Node& other = AddNode("127.0.1.41");
  ASSERT_TRUE(other.Join("127.0.1.40", "w1", "여자 1번"));
  SCREENMODE = ID_SCREENMODE_QUIZ;
  me.Run([] {
    PI->GameSync[g_iMyPlayerNo] = 7;
    return 0;
  });
  PumpWall(100);
  const std::size_t before = other.OfType(DPMSG_GAME_SYNC).size();
  // The timer's procedure serves the session of the client running (one per process in the game).
  me.Run([&] {
    Advance(9000);
    return 0;
  });
  EXPECT_EQ(other.OfType(DPMSG_GAME_SYNC).size(), before);
  me.Run([&] {
    Advance(1001);
    return 0;
  });
  ASSERT_TRUE(PumpWallUntil([&] { return other.OfType(DPMSG_GAME_SYNC).size() > before; }));
  EXPECT_EQ(other.OfType(DPMSG_GAME_SYNC).back(), Bytes({0, 3, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0}));
  const std::size_t once = other.OfType(DPMSG_GAME_SYNC).size();
  me.Run([&] {
    Advance(10001);
    return 0;
  });
  ASSERT_TRUE(PumpWallUntil([&] { return other.OfType(DPMSG_GAME_SYNC).size() > once; }));
}

}  // namespace
