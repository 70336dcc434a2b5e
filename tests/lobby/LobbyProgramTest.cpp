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
#include "common/LocalGameServer.h"
#include "net/ServerPackets.h"

namespace {

void Pause(int ms) { poll(nullptr, 0, ms); }

// The automation socket speaks UTF-8; this file's plain literals are the program's CP949.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

struct Member {
  std::string id;
  int sex;  // 1 man, 2 woman
  std::string address;
};

std::unique_ptr<ClientProcess> Launch(const tools::LocalGameServer& server, const Member& m, int peerPort) {
  return std::make_unique<ClientProcess>(std::vector<std::string>{
      "TELLURIVAN_SERVER_PORT=" + std::to_string(server.Port()), "TELLURIVAN_BIND_ADDRESS=" + m.address,
      "TELLURIVAN_PEER_PORT=" + std::to_string(peerPort)});
}

// The controls of the `windows` dump, one block per control.
struct Control {
  int id = 0;
  bool enabled = false;
  int left = 0, top = 0, right = 0, bottom = 0;
  int selection = -1;
  std::vector<std::string> lines;
};

std::vector<Control> Controls(ClientProcess& c) {
  std::vector<Control> out;
  std::istringstream in(c.Command("windows"));
  for (std::string row; std::getline(in, row);) {
    if (row.rfind("  control id=", 0) == 0) {
      Control k;
      std::sscanf(row.c_str(), "  control id=%d", &k.id);
      const std::size_t r = row.find("rect=");
      if (r != std::string::npos)
        std::sscanf(row.c_str() + r, "rect=%d,%d,%d,%d", &k.left, &k.top, &k.right, &k.bottom);
      k.enabled = row.find("enabled=1") != std::string::npos;
      out.push_back(k);
    } else if (row.rfind("    lines=", 0) == 0 && !out.empty()) {
      const std::size_t at = row.find("selection=");
      if (at != std::string::npos) out.back().selection = std::atoi(row.c_str() + at + 10);
    } else if (row.rfind("    line ", 0) == 0 && !out.empty()) {
      const std::size_t t = row.find(" text=");
      out.back().lines.push_back(t == std::string::npos ? "" : row.substr(t + 6));
    }
  }
  return out;
}

// The last control of that id in the dump (the topmost dialog's).
bool Find(ClientProcess& c, int id, Control* found) {
  bool any = false;
  for (const Control& k : Controls(c))
    if (k.id == id) *found = k, any = true;
  return any;
}

bool ListHolds(const Control& list, const std::string& text) {
  for (const std::string& line : list.lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// Polls until `test` holds for the control, or `timeoutMs` passes.
template <typename Test>
bool WaitControl(ClientProcess& c, int id, Test test, int timeoutMs, Control* last = nullptr) {
  for (int waited = 0; waited < timeoutMs; waited += 100) {
    Control k;
    if (Find(c, id, &k) && test(k)) {
      if (last) *last = k;
      return true;
    }
    Pause(100);
  }
  return false;
}

constexpr int kUserList = 1019, kRoomList = 1020, kChannelList = 1000, kChannelCancel = 1050;
constexpr int kLobbyMakeRoom = 1021, kJoinRoom = 1022, kRoomTitleEdit = 1005, kRoomType = 1043;
constexpr int kManList = 1004, kWomanList = 1011, kGameStart = 1002, kRoomLeave = 1024;
constexpr int kLobbyChatList = 1013, kLobbyChatEdit = 1017, kRoomChatList = 1000, kRoomChatEdit = 1012;
constexpr int kWardrobe = 1006, kLobbyWhisper = 1027;

// Clicks the line of list `id` that holds `text` (lines are 13 pixels high in the dialog font) until
// the list shows it selected: a line replaced by a state update between the dump and the click
// loses its selection.
bool ClickLine(ClientProcess& c, int id, const std::string& text) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    Control list;
    if (!Find(c, id, &list)) return false;
    for (std::size_t line = 0; line < list.lines.size(); ++line) {
      if (list.lines[line].find(text) == std::string::npos) continue;
      if (list.selection == static_cast<int>(line)) return true;
      const std::string at = std::to_string(list.left + 40) + " " + std::to_string(list.top + 6 + 13 * static_cast<int>(line));
      c.Command("move " + at);
      c.Command("click " + at);
      break;
    }
    Pause(200);
  }
  return false;
}

// Types a line into a chat box and sends it with Enter.
void Say(ClientProcess& c, int edit, const std::string& text) {
  c.Command("click-control " + std::to_string(edit));
  Pause(150);
  c.Command("text " + text);
  Pause(150);
  c.Command("key Return");
}

// Polls the chat list for a line holding `text`; a failure shows the lines it had.
::testing::AssertionResult ChatShows(ClientProcess& c, int list, const std::string& text, int timeoutMs) {
  Control last;
  for (int waited = 0; waited < timeoutMs; waited += 100) {
    if (Find(c, list, &last) && ListHolds(last, text)) return ::testing::AssertionSuccess();
    Pause(100);
  }
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "the list held:";
  for (const std::string& line : last.lines) failure << "\n  " << line;
  return failure;
}

// Cancels the channel dialog. A click waits for its answer before the next: one still queued when
// the dialog closes would land on the lobby beneath it.
bool CloseChannelDialog(ClientProcess& c) {
  Control cancel;
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (!Find(c, kChannelCancel, &cancel)) return true;
    c.Command("click-control " + std::to_string(kChannelCancel));
    for (int waited = 0; waited < 3000 && Find(c, kChannelCancel, &cancel); waited += 100) Pause(100);
  }
  return !Find(c, kChannelCancel, &cancel);
}

// From the start to the lobby with its channel dialog closed; the failing step when it stops.
std::string EnterLobby(ClientProcess& c, const std::string& id) {
  if (!c.Start()) return "start";
  if (!c.LogInFromTheStart(id)) return "login, mode " + c.Command("probe screenmode");
  if (const std::string step = c.DressAndEnterLobby(); !step.empty()) return step;
  // The channel dialog opens with the lobby and fills from the server's counts.
  Control channels;
  if (!WaitControl(c, kChannelList, [](const Control& k) { return k.lines.size() == 36; }, 15000, &channels))
    return "channel list";
  // Line 1 is channel 1, where the server counts this member among those logged in.
  const std::string& first = channels.lines[1];
  const std::size_t slash = first.rfind(" / 40");
  if (slash == std::string::npos || slash < 2 || std::atoi(first.c_str() + slash - 2) < 1) return "channel count: " + first;
  return CloseChannelDialog(c) ? "" : "channel cancel";
}

void EnterAll(std::vector<std::unique_ptr<ClientProcess>>& clients, const std::vector<Member>& members) {
  std::vector<std::string> failures(clients.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < clients.size(); ++i)
    threads.emplace_back([&, i] { failures[i] = EnterLobby(*clients[i], members[i].id); });
  for (std::thread& t : threads) t.join();
  for (std::size_t i = 0; i < clients.size(); ++i) ASSERT_EQ(failures[i], "") << members[i].id;
}

std::string MakeRoom(ClientProcess& host, const std::string& title) {
  if (host.Command("click-control " + std::to_string(kLobbyMakeRoom)) != "ok") return "make-room button";
  if (!WaitControl(host, kRoomType, [](const Control& k) { return k.lines.size() == 3; }, 10000)) return "make-room dialog";
  host.Command("click-control " + std::to_string(kRoomTitleEdit));
  Pause(200);
  host.Command("text " + title);
  Pause(300);
  host.Command("click-control " + std::to_string(kLobbyMakeRoom));  // the dialog's make button
  if (!WaitControl(host, kManList, [](const Control&) { return true; }, 15000)) return "room dialog";
  return "";
}

std::string JoinRoom(ClientProcess& c, const std::string& title) {
  // A room's line is rewritten whenever somebody enters it, which drops the selection: like a
  // player, select and join again until the room opens.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (!WaitControl(c, kRoomList, [&](const Control& k) { return ListHolds(k, title); }, 15000)) return "room line";
    ClickLine(c, kRoomList, title);
    if (c.Command("click-control " + std::to_string(kJoinRoom)) != "ok") return "join button";
    if (WaitControl(c, kManList, [](const Control&) { return true; }, 4000)) return "";
  }
  return "room dialog";
}

// Both lists of the room dialog together hold every one of `ids`.
bool RoomShows(ClientProcess& c, const std::vector<std::string>& ids, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 200) {
    Control men, women;
    if (Find(c, kManList, &men) && Find(c, kWomanList, &women)) {
      bool all = true;
      for (const std::string& id : ids) all = all && (ListHolds(men, id) || ListHolds(women, id));
      if (all) return true;
    }
    Pause(200);
  }
  return false;
}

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
