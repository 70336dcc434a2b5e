// A couple's game played through the automation sockets of two real clients: one function a game,
// each answering "" once both have left the game's mode, or what went wrong. The show test runs
// the four couples' games at once, one thread a couple.
#pragma once

#include <string>
#include <thread>

#include "../program/ClientProcess.h"
#include "../program/RoomDriver.h"
#include "../program/ScreenPixels.h"

namespace coupleplay {

using roomdriver::Load;
using roomdriver::Pause;
using roomdriver::Picture;
using roomdriver::ScreenPixel;

// The octopus board: octopuses stand at these columns and rows; a hammer hits where its cursor
// is in a hole's box. The man's holes are columns 0 and 1, the woman's 2 and 3.
inline constexpr int kOctopusColumnX[4] = {55, 230, 405, 580};
inline constexpr int kOctopusRowY[4] = {63, 179, 285, 395};
inline constexpr int kManHitX[4] = {30, 205, 380, 555};
inline constexpr int kWomanHitX[4] = {80, 255, 430, 605};
inline constexpr int kHitY[4] = {8, 124, 230, 340};
// Where a rising octopus's body is, within its 160x184 frame.
inline constexpr int kOctopusBodyX = 80, kOctopusBodyY = 130;

// Hammers the octopuses of one half until the game leaves its mode; answers the hits tried.
// The game's cursor moves by the mouse's motion only: after one long move to the corner
// (-5000, -5000) stands for the cursor's (0, 0).
inline int HammerOctopuses(ClientProcess& c, bool man) {
  const Picture octopus = Load("Images/CoupleSelect/Octopus/OctOctopus.pic");
  const int body = octopus.At(kOctopusBodyX, kOctopusBodyY);
  auto to = [](int x, int y) { return std::to_string(x - 5000) + " " + std::to_string(y - 5000); };
  c.Command("move -5000 -5000");
  const std::string park = man ? to(700, 560) : to(5, 590);
  int tries = 0;
  bool parked = false;
  while (c.Command("probe screenmode") == "52") {
    for (int row = 0; row < 4; ++row)
      for (int col = man ? 0 : 2; col < (man ? 2 : 4); ++col) {
        if (ScreenPixel(c, kOctopusColumnX[col] + kOctopusBodyX, kOctopusRowY[row] + kOctopusBodyY) != body) continue;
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
      }
    Pause(5);
  }
  return tries;
}

// Both hammer at once; each must have tried at least one hit.
inline std::string PlayOctopus(ClientProcess& man, ClientProcess& woman) {
  int manTries = 0, womanTries = 0;
  std::thread manHands([&] { manTries = HammerOctopuses(man, true); });
  std::thread womanHands([&] { womanTries = HammerOctopuses(woman, false); });
  manHands.join();
  womanHands.join();
  if (manTries == 0 || womanTries == 0)
    return "octopus hits tried: man " + std::to_string(manTries) + ", woman " + std::to_string(womanTries);
  return "";
}

// The other three games have a header each of the same shape: PlayCd.h, PlayRamen.h, PlaySubway.h.

}  // namespace coupleplay
