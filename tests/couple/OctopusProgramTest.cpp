// The octopus game played by real client processes against the local server: a man and a woman
// of one room hammer their octopuses against each other while a second man, whose game nobody
// of the other sex chose, plays alone. Their input goes through the automation sockets; the
// room, not full, is taken to the couple-game choice by the test-only command.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "../TestPorts.h"
#include "../program/ClientProcess.h"
#include "../program/RoomDriver.h"
#include "../program/ScreenPixels.h"
#include "CoupleGamePlay.h"
#include "PlayCd.h"
#include "common/LocalGameServer.h"

namespace {

using namespace roomdriver;

// The members registered, started paced at the show's clock and taken into the lobby.
class OctopusProgram : public ProgramTest {
 protected:
  void EnterPaced() {
    for (const Member& m : members) server.AddUser(m.id, m.sex);
    const int peerPort = testports::NextPort();
    for (const Member& m : members)
      clients.push_back(Launch(server, m, peerPort, {"TELLURIVAN_FRAME_PACING=1", "TELLURIVAN_TIME_SCALE=5"}));
    EnterAll(clients, members);
  }
};

TEST_F(OctopusProgram, ACoupleHammersAgainstEachOtherAndAManPlaysAlone) {
  members = {{"man1", 1, "127.0.0.2"}, {"woman1", 2, "127.0.0.3"}, {"man2", 1, "127.0.0.4"}};
  EnterPaced();
  if (HasFatalFailure()) return;
  ClientProcess &man = *clients[0], &woman = *clients[1], &alone = *clients[2];
  ASSERT_EQ(MakeRoom(man, "octopus"), "");
  ASSERT_EQ(JoinRoom(woman, "octopus"), "");
  ASSERT_EQ(JoinRoom(alone, "octopus"), "");
  ASSERT_TRUE(RoomShows(man, {"man1", "woman1", "man2"}, 20000));
  for (auto& c : clients) ASSERT_EQ(c->Command("test-couple-select"), "ok");
  for (auto& c : clients) ASSERT_TRUE(c->WaitProbe("screenmode", "31", 20000)) << c->Command("probe screenmode");

  // The couple holds the octopus game; the other man the CD game, which no woman holds.
  OnAll([](std::size_t i, ClientProcess& c) {
    return coupleplay::ChooseGame(c, i == 2 ? 1 : 3);
  });
  if (HasFailure()) return;
  ASSERT_TRUE(man.WaitProbe("screenmode", "52", 120000)) << man.Command("probe screenmode");
  ASSERT_TRUE(woman.WaitProbe("screenmode", "52", 20000)) << woman.Command("probe screenmode");
  ASSERT_TRUE(alone.WaitProbe("screenmode", "85", 20000)) << alone.Command("probe screenmode");

  EXPECT_EQ(coupleplay::PlayOctopus(man, woman), "");
  ASSERT_TRUE(man.WaitProbe("screenmode", "91", 20000)) << man.Command("probe screenmode");
  ASSERT_TRUE(woman.WaitProbe("screenmode", "91", 20000)) << woman.Command("probe screenmode");

  // Each one's own score is the one the partner's client counted for him in the couple's total.
  int manScore = 0, manTotal = 0, womanScore = 0, womanTotal = 0;
  ASSERT_EQ(std::sscanf(man.Command("probe gamescore").c_str(), "%d %d", &manScore, &manTotal), 2);
  ASSERT_EQ(std::sscanf(woman.Command("probe gamescore").c_str(), "%d %d", &womanScore, &womanTotal), 2);
  EXPECT_GT(manScore, 0);
  EXPECT_GT(womanScore, 0);
  EXPECT_EQ(manTotal - manScore, womanScore);
  EXPECT_EQ(womanTotal - womanScore, manScore);

  // All pass the barrier after the games together, the man alone by the single game's way; he
  // scored nothing (no hammer of his fell).
  for (auto& c : clients) EXPECT_TRUE(c->WaitProbe("screenmode", "36", 150000)) << c->Command("probe screenmode");
  EXPECT_EQ(alone.Command("probe gamescore"), "0 0");

  // Both of the couple ranked the room alike: their couple, the man alone (paired with nobody),
  // and the two empty men's seats.
  const std::string couple = std::to_string(manScore + womanScore);
  EXPECT_EQ(man.Command("probe gameresult"), "0:" + couple + " 1:0 2:0 3:0");
  EXPECT_EQ(woman.Command("probe gameresult"), "0:" + couple + " 1:0 2:0 3:0");

  // Their logs, whole once they have quit.
  for (auto& c : clients) c->Command("quit");
  for (auto& c : clients) c->Wait(15000);
  for (const char* line : {"Starting ID_SCREENMODE_COUPLEGAME_RESULT", "Starting ID_SCREENMODE_DELETE"}) {
    EXPECT_NE(man.LogText().find(line), std::string::npos) << line;
    EXPECT_NE(woman.LogText().find(line), std::string::npos) << line;
  }
  EXPECT_NE(alone.LogText().find("Starting ID_SCREENMODE_ALONE_COUPLE_DELETE"), std::string::npos);
  EXPECT_NE(alone.LogText().find("11번 동기화 완료"), std::string::npos);
}

// The CD game at the show's clock: a couple walks across the board with the arrow keys, catches
// what falls on it, and each client hands over the same couple total.
TEST_F(OctopusProgram, ACoupleCatchesCdsAtTheShowsClock) {
  members = {{"man1", 1, "127.0.0.2"}, {"woman1", 2, "127.0.0.3"}};
  EnterPaced();
  if (HasFatalFailure()) return;
  ClientProcess &man = *clients[0], &woman = *clients[1];
  ASSERT_EQ(MakeRoom(man, "cd"), "");
  ASSERT_EQ(JoinRoom(woman, "cd"), "");
  ASSERT_TRUE(RoomShows(man, {"man1", "woman1"}, 20000));
  for (auto& c : clients) ASSERT_EQ(c->Command("test-couple-select"), "ok");
  for (auto& c : clients) ASSERT_TRUE(c->WaitProbe("screenmode", "31", 20000)) << c->Command("probe screenmode");
  OnAll([](std::size_t, ClientProcess& c) { return coupleplay::ChooseGame(c, 1); });
  if (HasFailure()) return;
  for (auto& c : clients) ASSERT_TRUE(c->WaitProbe("screenmode", "50", 60000)) << c->Command("probe screenmode");

  EXPECT_EQ(coupleplay::PlayCd(man, woman), "");
  for (auto& c : clients) ASSERT_TRUE(c->WaitProbe("screenmode", "91", 20000)) << c->Command("probe screenmode");
  int manScore = 0, manTotal = 0, womanScore = 0, womanTotal = 0;
  ASSERT_EQ(std::sscanf(man.Command("probe gamescore").c_str(), "%d %d", &manScore, &manTotal), 2);
  ASSERT_EQ(std::sscanf(woman.Command("probe gamescore").c_str(), "%d %d", &womanScore, &womanTotal), 2);
  EXPECT_GT(manScore + womanScore, 0);
  EXPECT_EQ(manScore % 70 + womanScore % 70, 0);
  EXPECT_EQ(manTotal, womanTotal);
  EXPECT_EQ(manTotal, manScore + womanScore);
  EXPECT_NE(man.LogText().find("시디먹기 SCREENMODE=ID_SCREENMODE_COUPLEGAME_RESULT로 전환"), std::string::npos);
}

}  // namespace
