// The ramen-eating game (mode 51) played by a couple through the automation sockets.
#pragma once

#include <cstdio>
#include <map>

#include "CoupleGamePlay.h"

namespace coupleplay {

// Each side's food falls in its lane at x 690 (the man's) or 50 (the woman's); its dishes 1-4
// (water, cold noodles, pickled radish, kimchi) are clicked at these points.
inline constexpr int kRamenLaneX[2] = {690, 50};
inline constexpr int kRamenDishX[2][5] = {{0, 664, 520, 615, 450}, {0, 154, 270, 332, 190}};
inline constexpr int kRamenDishY[2][5] = {{0, 420, 485, 455, 458}, {0, 427, 480, 458, 456}};
// The column of the food pictures looked at, and the heights tried in turn: every frame moves
// the food about 25 pixels at the show's clock, so one look a frame meets it at varying rows.
inline constexpr int kRamenLookX = 40;
inline constexpr int kRamenLookY[8] = {170, 230, 200, 260, 185, 245, 215, 290};

// Watches the side's lane and clicks the dish of each food seen, until the game leaves its mode;
// answers the dishes clicked.
inline int EatFoods(ClientProcess& c, int side) {
  // The colours of the looked-at column that only one food has.
  static const char* kFood[5] = {nullptr, "EatFoodWater", "EatFoodCool", "EatFoodDanmooji", "EatFoodKimchi"};
  std::map<int, int> kindOf;
  std::map<int, int> seenIn;
  for (int food = 1; food <= 4; ++food) {
    const Picture p = Load(std::string("Images/CoupleSelect/EatFood/") + kFood[food] + ".pic");
    for (int y = 0; y < p.height; ++y) {
      const int colour = p.At(kRamenLookX, y);
      if (colour == p.At(0, 0)) continue;  // the key round the food
      seenIn[colour] |= 1 << food;
      kindOf[colour] = food;
    }
  }
  // The game's cursor moves by the mouse's motion only: after one long move to the corner,
  // (-5000, -5000) stands for the cursor's (0, 0).
  c.Command("move -5000 -5000");
  auto at = [](int x, int y) { return std::to_string(x - 5000) + " " + std::to_string(y - 5000); };
  int clicks = 0;
  for (int look = 0; c.Command("probe screenmode") == "51"; ++look) {
    const int colour = ScreenPixel(c, kRamenLaneX[side] + kRamenLookX, kRamenLookY[look % 8]);
    const auto it = kindOf.find(colour);
    if (it == kindOf.end() || (seenIn[colour] & (seenIn[colour] - 1)) != 0) continue;
    const int dish = it->second;
    const std::string where = at(kRamenDishX[side][dish], kRamenDishY[side][dish]);
    // Held over a frame, so that the game's once-a-frame input sees it down.
    c.Command("click " + where + " down");
    c.Command("click " + where + " up");
    ++clicks;
    // The eaten food stays drawn while it is eaten: look again once the next one falls.
    Pause(150);
  }
  return clicks;
}

// Plays until both have left mode 51; answers "" or what went wrong: a side that clicked no dish
// or scored nothing, or partners whose totals count each other's score differently.
inline std::string PlayRamen(ClientProcess& man, ClientProcess& woman) {
  int clicks[2] = {};
  std::thread manHands([&] { clicks[0] = EatFoods(man, 0); });
  std::thread womanHands([&] { clicks[1] = EatFoods(woman, 1); });
  manHands.join();
  womanHands.join();
  int score[2] = {}, total[2] = {};
  ClientProcess* side[2] = {&man, &woman};
  for (int s = 0; s < 2; ++s) {
    // Handed over from the end board, before the game's mode was left.
    if (std::sscanf(side[s]->Command("probe gamescore").c_str(), "%d %d", &score[s], &total[s]) != 2) return "no game score";
  }
  const std::string seen = "ramen: clicks man " + std::to_string(clicks[0]) + ", woman " + std::to_string(clicks[1]) +
                           "; scores man " + std::to_string(score[0]) + "/" + std::to_string(total[0]) + ", woman " +
                           std::to_string(score[1]) + "/" + std::to_string(total[1]);
  if (clicks[0] == 0 || clicks[1] == 0 || score[0] <= 0 || score[1] <= 0) return seen;
  if (total[0] - score[0] != score[1] || total[1] - score[1] != score[0]) return seen;
  return "";
}

}  // namespace coupleplay
