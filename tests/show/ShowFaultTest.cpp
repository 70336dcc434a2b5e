// Faults in the middle of a show, each in the smallest room that shows it: real client processes
// against the local server, taken from a room that is not full straight to the couple-game
// choice, at an accelerated clock with their input sent through the automation sockets. A member
// quits or is killed, or the server goes away, and the others play on.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../TestPorts.h"
#include "../couple/CoupleGamePlay.h"
#include "../program/ClientProcess.h"
#include "../program/RoomDriver.h"
#include "../program/ScreenPixels.h"
#include "ShowDriver.h"
#include "common/LocalGameServer.h"

namespace {

using namespace roomdriver;
using namespace showdriver;

constexpr int kTimeScale = 5;

class ShowFault : public ProgramTest {
 protected:
  // The members (ID, sex) in the lobby, then in one room made by the first, taken to the
  // couple-game choice.
  void GatherAtTheChoice(const std::vector<std::pair<std::string, int>>& who) {
    for (std::size_t i = 0; i < who.size(); ++i)
      members.push_back({who[i].first, who[i].second, "127.0.0." + std::to_string(i + 2)});
    for (const Member& m : members) server.AddUser(m.id, m.sex);
    const int peerPort = FreePeerPort();
    const std::vector<std::string> env{"TELLURIVAN_TIME_SCALE=" + std::to_string(kTimeScale),
                                       "TELLURIVAN_FRAME_PACING=1"};
    for (const Member& m : members) clients.push_back(Launch(server, m, peerPort, env));
    EnterAll(clients, members);
    if (HasFatalFailure()) return;
    ASSERT_EQ(MakeRoom(*clients[0], "faults"), "");
    for (std::size_t i = 1; i < clients.size(); ++i) ASSERT_EQ(JoinRoom(*clients[i], "faults"), "") << members[i].id;
    std::vector<std::string> ids;
    for (const Member& m : members) ids.push_back(m.id);
    ASSERT_TRUE(RoomShows(*clients[0], ids, 20000));
    for (auto& c : clients) ASSERT_EQ(c->Command("test-couple-select"), "ok");
    for (auto& c : clients) ASSERT_TRUE(c->WaitProbe("screenmode", "31", 20000)) << c->Command("probe screenmode");
  }

  // A port of this process's block that no stray process holds on any member's address: a client
  // whose session cannot bind would never open the room.
  int FreePeerPort() const {
    int port = testports::NextPort();
    for (int attempt = 0; attempt < testports::kBlock; ++attempt, port = testports::NextPort()) {
      bool free = true;
      for (const Member& m : members) {
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET, m.address.c_str(), &at.sin_addr);
        free = free && fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
        if (fd >= 0) close(fd);
      }
      if (free) return port;
    }
    return port;
  }

  // Runs `step` at once on each of the clients `which`.
  void On(const std::vector<std::size_t>& which, const std::function<std::string(std::size_t, ClientProcess&)>& step) {
    std::vector<std::string> failures(which.size());
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < which.size(); ++k)
      threads.emplace_back([&, k] { failures[k] = step(which[k], *clients[which[k]]); });
    for (std::thread& t : threads) t.join();
    for (std::size_t k = 0; k < which.size(); ++k) EXPECT_EQ(failures[k], "") << members[which[k]].id;
  }

  void Probe(const std::vector<std::size_t>& which, const std::string& probe, const std::string& value, int timeoutMs) {
    On(which, [&](std::size_t, ClientProcess& c) {
      return c.WaitProbe(probe, value, timeoutMs) ? "" : probe + " is " + c.Command("probe " + probe);
    });
  }

  // On a failure, the screens each client went through.
  void TearDown() override {
    if (HasFailure())
      for (std::size_t i = 0; i < clients.size(); ++i) {
        std::istringstream log(clients[i]->LogText());
        std::string modes;
        for (std::string line; std::getline(log, line);)
          if (line.find("Starting ID_SCREENMODE") != std::string::npos) modes += line + "\n";
        std::printf("%s:\n%s", members[i].id.c_str(), modes.c_str());
      }
    ProgramTest::TearDown();
  }

  // Whether the client shows the notice box with `text` (UTF-8).
  static bool ShowsBox(ClientProcess& c, const std::string& text) {
    const std::string windows = c.Command("windows");
    return windows.find(Utf8(u8"title=공지")) != std::string::npos &&
           windows.find("text=" + text) != std::string::npos;
  }

  // A member whose process is gone leaves the fixture's lists (and its quitting); the others move up.
  void Gone(std::size_t i) {
    clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(i));
  }
};

// The session's host (the room's maker) quits, or is killed, while the others choose their games:
// the oldest of the others becomes host and decides the choices, hers at once and the man's from
// his message; the barrier after the choice lets both on into the game they hold together.
class HostLeaves : public ShowFault, public ::testing::WithParamInterface<bool> {};

TEST_P(HostLeaves, DuringTheCoupleGameChoice) {
  GatherAtTheChoice({{"man1", 1}, {"woman1", 2}, {"man2", 1}});
  if (HasFatalFailure()) return;
  ASSERT_EQ(clients[0]->Command("probe host"), "1");
  if (GetParam()) {
    clients[0]->Kill();
  } else {
    clients[0]->Command("quit");
    EXPECT_EQ(clients[0]->Wait(30000), 0);
  }
  Gone(0);
  ClientProcess &woman = *clients[0], &man = *clients[1];
  EXPECT_TRUE(woman.WaitProbe("host", "1", 20000));
  EXPECT_EQ(man.Command("probe host"), "0");
  On({0, 1}, [](std::size_t, ClientProcess& c) { return coupleplay::ChooseGame(c, 3); });
  Probe({0, 1}, "screenmode", "52", 60000);
  EXPECT_NE(woman.LogText().find("지금 이 컴퓨터가 세션의 호스트가 됩니다."), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(ShowFault, HostLeaves, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Killed" : "Quits"; });

// A woman is killed while she and her partner hammer octopuses: his game runs to its end and
// hands over his score, the barrier after the couple games does not wait for her, and with
// nobody of the other sex left he goes from the last words to the meeting result and the lobby.
TEST_F(ShowFault, APartnerIsKilledDuringTheOctopusGame) {
  GatherAtTheChoice({{"man1", 1}, {"woman1", 2}});
  if (HasFatalFailure()) return;
  On({0, 1}, [](std::size_t, ClientProcess& c) { return coupleplay::ChooseGame(c, 3); });
  Probe({0, 1}, "screenmode", "52", 60000);
  ClientProcess& man = *clients[0];
  int tries = 0;
  std::thread hands([&] { tries = coupleplay::HammerOctopuses(man, true); });
  Pause(5000);  // into the play
  clients[1]->Kill();
  Gone(1);
  hands.join();
  EXPECT_GT(tries, 0);
  int score = 0, total = 0;
  EXPECT_TRUE(man.WaitProbe("screenmode", "91", 30000)) << man.Command("probe screenmode");
  ASSERT_EQ(std::sscanf(man.Command("probe gamescore").c_str(), "%d %d", &score, &total), 2);
  EXPECT_GT(score, 0);
  // With nobody of the other sex left, the last words lead straight to the meeting result, and
  // its exit back to the lobby.
  EXPECT_TRUE(man.WaitProbe("screenmode", "39", 60000)) << man.Command("probe screenmode");
  LeaveMeetingResult(man);
  EXPECT_TRUE(man.WaitProbe("screenmode", "25", 30000)) << man.Command("probe screenmode");
  EXPECT_TRUE(man.WaitProbe("players", "0", 10000));
  const std::string log = man.LogText();
  for (const char* line : {"Starting ID_SCREENMODE_DELETE",
                           "LastMent - 다른 성별의 사람들의 접속이 다 끊어 져서 모드를 Meetingresult로 모드 변경"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
}

// The man playing alone is killed: the couple passes the barrier after the games without him,
// his seat shows as gone in the final result, and the choices, the couple, the level-ups and the
// prizes are those of the two left.
TEST_F(ShowFault, AMemberIsKilledDuringAStage) {
  GatherAtTheChoice({{"man1", 1}, {"woman1", 2}, {"man2", 1}});
  if (HasFatalFailure()) return;
  On({0, 1, 2}, [](std::size_t i, ClientProcess& c) { return coupleplay::ChooseGame(c, i == 2 ? 1 : 3); });
  ASSERT_TRUE(clients[2]->WaitProbe("screenmode", "85", 60000)) << clients[2]->Command("probe screenmode");
  Probe({0, 1}, "screenmode", "52", 60000);
  clients[2]->Kill();
  Gone(2);
  ClientProcess &man = *clients[0], &woman = *clients[1];
  EXPECT_EQ(coupleplay::PlayOctopus(man, woman), "");
  Probe({0, 1}, "screenmode", "36", 120000);
  On({0, 1}, [&](std::size_t i, ClientProcess& c) { return TypeLastWords(c, "bye from " + members[i].id); });
  Probe({0, 1}, "screenmode", "37", 60000);
  On({0, 1}, [](std::size_t, ClientProcess& c) {
    ChooseFace(c, 1);
    return "";
  });
  Probe({0, 1}, "choices", "1 0 0 0 1 0 0 0", 30000);
  Probe({0, 1}, "couples", "0 -1 -1 -1 0 -1 -1 -1", 30000);
  // Man 2's seat (slot 1) in the final result: the picture of a player who has gone.
  const Picture gone = Load("Images/FRGM/Disconnectface.pic");
  On({0, 1}, [&](std::size_t, ClientProcess& c) -> std::string {
    if (!c.WaitProbe("screenmode", "38", 60000)) return "mode " + c.Command("probe screenmode");
    for (int waited = 0; waited < 20000; waited += 200, Pause(200)) {
      bool shown = true;
      for (int y = 10; y < 128 && shown; y += 29)
        for (int x = 10; x < 120 && shown; x += 27)
          shown = ScreenPixel(c, 102 + x, 158 + y) == gone.At(x, y);
      if (shown) return "";
    }
    return "man 2's seat is not shown as gone";
  });
  Probe({0, 1}, "screenmode", "39", 60000);
  On({0, 1}, [](std::size_t, ClientProcess& c) {
    LeaveMeetingResult(c);
    return c.WaitProbe("screenmode", "72", 30000) ? "" : "mode " + c.Command("probe screenmode");
  });
  std::map<std::string, std::vector<DWORD>> levels, prizes;
  LevelsAndPrizes(server, &levels, &prizes);
  EXPECT_EQ(levels["man1"], std::vector<DWORD>{2});
  EXPECT_EQ(levels["woman1"], std::vector<DWORD>{2});
  EXPECT_EQ(levels.count("man2"), 0u);
  EXPECT_EQ(prizes.count("man2"), 0u);
  ASSERT_EQ(prizes["man1"].size(), 4u);
  ASSERT_EQ(prizes["woman1"].size(), 4u);
  EXPECT_EQ(prizes["man1"][2], 13u);
  EXPECT_EQ(prizes["woman1"][2], 23u);
}

// The server goes away while a couple hammers octopuses: each client tells its player in the
// notice box, and once he has closed it the show goes on through the game, the last words and a
// final choice nobody makes, to the meeting result; its exit leads back to the lobby, whose
// requests to the server are not sent.
TEST_F(ShowFault, TheServerDropsDuringTheShow) {
  GatherAtTheChoice({{"man1", 1}, {"woman1", 2}});
  if (HasFatalFailure()) return;
  On({0, 1}, [](std::size_t, ClientProcess& c) { return coupleplay::ChooseGame(c, 3); });
  Probe({0, 1}, "screenmode", "52", 60000);
  server.Stop();
  const std::string closed = Utf8(u8"서버와 연결이 끊어졌습니다.");
  On({0, 1}, [&](std::size_t, ClientProcess& c) -> std::string {
    int waited = 0;
    for (; waited < 15000 && !ShowsBox(c, closed); waited += 200) Pause(200);
    if (waited >= 15000) return "no notice box";
    for (waited = 0; waited < 10000 && ShowsBox(c, closed); waited += 500) {
      c.Command("key Return");
      Pause(500);
    }
    if (ShowsBox(c, closed)) return "the notice box stays";
    return c.WaitProbe("connected", "0", 5000) ? "" : "still connected";
  });
  Probe({0, 1}, "screenmode", "91", 60000);
  Probe({0, 1}, "screenmode", "37", 120000);
  Probe({0, 1}, "screenmode", "39", 120000);
  On({0, 1}, [&](std::size_t, ClientProcess& c) -> std::string {
    LeaveMeetingResult(c);
    if (!c.WaitProbe("screenmode", "25", 30000)) return "mode " + c.Command("probe screenmode");
    if (!c.WaitProbe("players", "0", 10000)) return "players " + c.Command("probe players");
    Pause(2000);
    if (c.LogText().find("CMySocket2 - not connected") == std::string::npos) return "nothing left unsent";
    return ShowsBox(c, closed) ? "the lobby shows the box again" : "";
  });
}

}  // namespace
