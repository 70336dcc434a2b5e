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
#include "common/LocalGameServer.h"

namespace {

using namespace roomdriver;

// The board: octopuses stand at these columns and rows; a hammer hits where its cursor is in a
// hole's box. The man's holes are columns 0 and 1, the woman's 2 and 3.
constexpr int kColumnX[4] = {55, 230, 405, 580};
constexpr int kRowY[4] = {63, 179, 285, 395};
constexpr int kManHitX[4] = {30, 205, 380, 555};
constexpr int kWomanHitX[4] = {80, 255, 430, 605};
constexpr int kHitY[4] = {8, 124, 230, 340};
// Where a rising octopus's body is, within its 160x184 frame.
constexpr int kBodyX = 80, kBodyY = 130;

// Cells of the choice panel.
constexpr int kCdCell[2] = {276, 275}, kOctopusCell[2] = {276, 397};

class OctopusProgram : public ProgramTest {
 protected:
  // Clicks the cell once the panel shows, until the client holds `game`.
  static std::string Choose(ClientProcess& c, const int cell[2], const std::string& game) {
    const Picture panel = Load("Images/CoupleSelect/SelPanel.pic");
    const std::string at = std::to_string(cell[0]) + " " + std::to_string(cell[1]);
    for (int waited = 0; waited < 90000; waited += 300) {
      if (c.Command("probe game") == game) return "";
      if (ScreenPixel(c, 170 + 30, 60 + 50) == panel.At(30, 50)) {
        c.Command("move " + at);
        c.Command("click " + at);
      }
      Pause(300);
    }
    return "game is " + c.Command("probe game") + ", mode " + c.Command("probe screenmode");
  }

  // Hammers the octopuses of one half until the game leaves its mode; answers the hits tried.
  // The game's cursor moves by the mouse's motion only: after one long move to the corner
  // (-5000, -5000) stands for the cursor's (0, 0).
  static int Hammer(ClientProcess& c, bool man) {
    const Picture octopus = Load("Images/CoupleSelect/Octopus/OctOctopus.pic");
    const int body = octopus.At(kBodyX, kBodyY);
    auto to = [](int x, int y) { return std::to_string(x - 5000) + " " + std::to_string(y - 5000); };
    c.Command("move -5000 -5000");
    const std::string park = man ? to(700, 560) : to(5, 590);
    int tries = 0;
    bool parked = false;
    while (c.Command("probe screenmode") == "52") {
      for (int row = 0; row < 4; ++row)
        for (int col = man ? 0 : 2; col < (man ? 2 : 4); ++col) {
          if (ScreenPixel(c, kColumnX[col] + kBodyX, kRowY[row] + kBodyY) != body) continue;
          if (!parked) {
            // The first octopus shows that the play reads the mouse: the cursor is in the corner.
            Pause(100);
            c.Command("move " + park);
            parked = true;
            continue;
          }
          // Inside the hole's box and below the row above's.
          const int x = (man ? kManHitX : kWomanHitX)[col] + 57, y = kHitY[row] + 135;
          c.Command("click " + to(x, y) + " down");
          Pause(50);
          c.Command("click " + to(x, y) + " up");
          c.Command("move " + park);
          ++tries;
          if (man && tries == 3) c.Command("capture " + ::testing::TempDir() + "octopus-man.png");
        }
      Pause(5);
    }
    return tries;
  }
};

TEST_F(OctopusProgram, ACoupleHammersAgainstEachOtherAndAManPlaysAlone) {
  members = {{"man1", 1, "127.0.0.2"}, {"woman1", 2, "127.0.0.3"}, {"man2", 1, "127.0.0.4"}};
  for (const Member& m : members) server.AddUser(m.id, m.sex);
  const int peerPort = testports::NextPort();
  for (const Member& m : members) clients.push_back(Launch(server, m, peerPort, {"TELLURIVAN_FRAME_PACING=1"}));
  EnterAll(clients, members);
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
    return i == 2 ? Choose(c, kCdCell, "1") : Choose(c, kOctopusCell, "3");
  });
  if (HasFailure()) return;
  ASSERT_TRUE(man.WaitProbe("screenmode", "52", 120000)) << man.Command("probe screenmode");
  ASSERT_TRUE(woman.WaitProbe("screenmode", "52", 20000)) << woman.Command("probe screenmode");
  ASSERT_TRUE(alone.WaitProbe("screenmode", "85", 20000)) << alone.Command("probe screenmode");

  int manTries = 0, womanTries = 0;
  std::thread manHands([&] { manTries = Hammer(man, true); });
  std::thread womanHands([&] { womanTries = Hammer(woman, false); });
  manHands.join();
  womanHands.join();
  EXPECT_GT(manTries, 0);
  EXPECT_GT(womanTries, 0);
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

}  // namespace
