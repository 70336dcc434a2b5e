// Real client processes against the local server, each on its own loopback address: through the
// login, the face, the dressing room and the card into the lobby, then into one room.
#include <gtest/gtest.h>
#include <poll.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../TestPorts.h"
#include "../program/ClientProcess.h"
#include "../program/RoomDriver.h"
#include "common/LocalGameServer.h"
#include "net/ServerPackets.h"

namespace {

using namespace roomdriver;

// The local server and one client process per member, all brought into the lobby.
class LobbyProgram : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.Start(0)); }
  void TearDown() override {
    for (auto& c : clients) c->Command("quit");
    for (auto& c : clients) c->Wait(15000);
    server.Stop();
  }
  void Gather(const std::vector<Member>& all) {
    members = all;
    for (const Member& m : members) server.AddUser(m.id, m.sex);
    const int peerPort = testports::NextPort();
    for (const Member& m : members) clients.push_back(Launch(server, m, peerPort));
    EnterAll(clients, members);
  }
  tools::LocalGameServer server;
  std::vector<Member> members;
  std::vector<std::unique_ptr<ClientProcess>> clients;
};

TEST_F(LobbyProgram, TwoMembersMeetAndTalkInTheLobbyAndInARoom) {
  Gather({{"alpha", 1, "127.0.0.2"}, {"betty", 2, "127.0.0.3"}});
  if (HasFatalFailure()) return;
  ClientProcess& host = *clients[0];
  ClientProcess& guest = *clients[1];

  // Each sees the other in the user list.
  EXPECT_TRUE(WaitControl(host, kUserList, [](const Control& k) { return ListHolds(k, "betty"); }, 10000));
  EXPECT_TRUE(WaitControl(guest, kUserList, [](const Control& k) { return ListHolds(k, "alpha"); }, 10000));

  // Lobby chat through the chat box, drawn as typed; an ignored sender is silenced.
  Say(host, kLobbyChatEdit, "hello 100%s%d");
  EXPECT_TRUE(ChatShows(guest, kLobbyChatList, "< alpha > hello 100%s%d", 10000));
  Say(guest, kLobbyChatEdit, Utf8(u8"/무시 alpha"));
  EXPECT_TRUE(ChatShows(guest, kLobbyChatList, Utf8(u8"* alpha를 무시하기로 설정했습니다."), 10000));
  Say(host, kLobbyChatEdit, "unheard");
  Say(host, kLobbyChatEdit, "after");
  EXPECT_TRUE(ChatShows(host, kLobbyChatList, "< alpha > after", 10000));
  Say(guest, kLobbyChatEdit, "still here");
  EXPECT_TRUE(ChatShows(guest, kLobbyChatList, "< betty > still here", 10000));
  Control guestChat;
  ASSERT_TRUE(Find(guest, kLobbyChatList, &guestChat));
  EXPECT_FALSE(ListHolds(guestChat, "unheard"));
  Say(guest, kLobbyChatEdit, Utf8(u8"/무시 alpha"));
  EXPECT_TRUE(ChatShows(guest, kLobbyChatList, Utf8(u8"* alpha를 무시해제로 설정했습니다."), 10000));

  // A member in the wardrobe is shown there and cannot be whispered to; back in the lobby, she can.
  ASSERT_EQ(guest.Command("click-control " + std::to_string(kWardrobe)), "ok");
  ASSERT_TRUE(guest.WaitProbe("screenmode", "24", 10000));
  ASSERT_TRUE(WaitControl(host, kUserList, [](const Control& k) { return ListHolds(k, Utf8(u8"betty        [옷장]")); }, 10000));
  ASSERT_TRUE(ClickLine(host, kUserList, "betty"));
  host.Command("click-control " + std::to_string(kLobbyWhisper));
  Say(host, kLobbyChatEdit, "psst");
  EXPECT_TRUE(ChatShows(host, kLobbyChatList, Utf8(u8"* 만남의 장소에 있는 상대에게만 귀속말을 보낼수 있습니다."), 10000));
  Pause(2000);  // the door opens
  guest.Command("move 740 570");
  guest.Command("click 740 570");
  ASSERT_TRUE(guest.WaitProbe("screenmode", "43", 15000));
  Pause(1500);
  guest.Command("move 485 520");
  guest.Command("click 485 520");
  ASSERT_TRUE(guest.WaitProbe("screenmode", "25", 15000));
  ASSERT_TRUE(WaitControl(host, kUserList, [](const Control& k) { return ListHolds(k, Utf8(u8"betty        [대기중]")); }, 10000));
  ASSERT_TRUE(ClickLine(host, kUserList, "betty"));
  Say(host, kLobbyChatEdit, "psst");
  EXPECT_TRUE(ChatShows(guest, kLobbyChatList, "psst", 10000));
  ASSERT_TRUE(WaitControl(guest, kChannelCancel, [](const Control&) { return true; }, 10000));
  ASSERT_TRUE(CloseChannelDialog(guest));

  ASSERT_EQ(MakeRoom(host, "room1"), "");
  EXPECT_TRUE(host.WaitProbe("host", "1", 10000));
  ASSERT_EQ(JoinRoom(guest, "room1"), "");
  EXPECT_TRUE(RoomShows(host, {"alpha", "betty"}, 15000));
  EXPECT_TRUE(RoomShows(guest, {"alpha", "betty"}, 15000));
  EXPECT_EQ(guest.Command("probe host"), "0");
  EXPECT_EQ(guest.Command("probe players"), "2");
  // Room chat goes through the peer session.
  Say(guest, kRoomChatEdit, "hi room");
  EXPECT_TRUE(ChatShows(host, kRoomChatList, "hi room", 10000));

  for (auto& c : clients) {
    EXPECT_EQ(c->Command("quit"), "ok");
    EXPECT_EQ(c->Wait(15000), 0);
  }
}

TEST_F(LobbyProgram, EightMembersFillARoomAndTheMastersStartTakesAllOfThemToTheShowAfterTheFirstMasterLeft) {
  std::vector<Member> eight;
  for (int i = 0; i < 8; ++i)
    eight.push_back({(i < 4 ? "man" : "woman") + std::to_string(i % 4 + 1), i < 4 ? 1 : 2,
                     "127.0.0." + std::to_string(i + 2)});
  Gather(eight);
  if (HasFatalFailure()) return;

  ClientProcess& host = *clients[0];
  ASSERT_EQ(MakeRoom(host, "party"), "");
  for (std::size_t i = 1; i < 8; ++i) ASSERT_EQ(JoinRoom(*clients[i], "party"), "") << members[i].id;
  std::vector<std::string> ids;
  for (const Member& m : members) ids.push_back(m.id);
  EXPECT_TRUE(RoomShows(host, ids, 20000));
  // The full room enables the room master's start.
  ASSERT_TRUE(WaitControl(host, kGameStart, [](const Control& k) { return k.enabled; }, 20000));

  // The room master leaves: another member hosts the room, and once the first one is back and the
  // room full again, the new master's start is the one that works.
  ASSERT_EQ(host.Command("click-control " + std::to_string(kRoomLeave)), "ok");
  std::size_t master = 0;
  for (int waited = 0; waited < 15000 && master == 0; waited += 200, Pause(200))
    for (std::size_t i = 1; i < 8; ++i)
      if (clients[i]->Command("probe host") == "1") master = i;
  ASSERT_NE(master, 0u);
  ClientProcess& newHost = *clients[master];
  tools::LocalGameServer::Packet p;
  bool told = false;
  for (int i = 0; i < 100 && !told; ++i, Pause(100)) told = server.TakeReceived(PKT_NEW_ROOM_MASTER::ID, &p);
  EXPECT_TRUE(told);
  Control start;
  ASSERT_TRUE(Find(newHost, kGameStart, &start));
  EXPECT_FALSE(start.enabled);  // seven of eight
  ASSERT_EQ(JoinRoom(host, "party"), "");
  EXPECT_TRUE(RoomShows(newHost, ids, 20000));
  ASSERT_TRUE(WaitControl(newHost, kGameStart, [](const Control& k) { return k.enabled; }, 20000));
  Control otherStart;
  ASSERT_TRUE(Find(host, kGameStart, &otherStart));
  EXPECT_FALSE(otherStart.enabled);

  ASSERT_EQ(newHost.Command("click-control " + std::to_string(kGameStart)), "ok");
  for (std::size_t i = 0; i < 8; ++i)
    EXPECT_TRUE(clients[i]->WaitProbe("screenmode", "26", 20000)) << members[i].id << " " << clients[i]->Command("probe screenmode");
  for (std::size_t i = 0; i < 8; ++i) {
    const std::string log = clients[i]->LogText();
    EXPECT_NE(log.find("게임 시작 프락이 완성 - end"), std::string::npos) << members[i].id;
  }
  EXPECT_EQ(server.CountReceived(PKT_GAME_START::ID), 1);
}

}  // namespace
