// The CD-catching game (mode 50) played by a couple through the automation sockets.
#pragma once

#include <algorithm>
#include <cstdio>
#include <utility>

#include "CoupleGamePlay.h"

namespace coupleplay {

// Walks one character from side to side with the arrow keys while the play runs (the CDs rain
// over the whole width, so a walker catches some); answers the leftmost and rightmost x it had.
// The "cdgame" probe tells the phase (1 the play), my x, my score and the partner's.
inline std::pair<int, int> WalkTheBoard(ClientProcess& c) {
  int lo = 100000, hi = -100000;
  std::string held;
  auto hold = [&](const std::string& key) {
    if (key == held) return;
    if (!held.empty()) c.Command("key " + held + " up");
    if (!key.empty()) c.Command("key " + key + " down");
    held = key;
  };
  while (c.Command("probe screenmode") == "50") {
    int state = 0, x = 0, mine = 0, partner = 0;
    if (std::sscanf(c.Command("probe cdgame").c_str(), "%d %d %d %d", &state, &x, &mine, &partner) != 4 || state != 1) {
      hold("");
      Pause(20);
      continue;
    }
    lo = std::min(lo, x);
    hi = std::max(hi, x);
    hold(x >= 600 ? "Left" : x <= 100 ? "Right" : held.empty() ? "Right" : held);
    Pause(10);
  }
  hold("");
  return {lo, hi};
}

// Both walk at once until both have left mode 50; each must have walked across the board.
inline std::string PlayCd(ClientProcess& man, ClientProcess& woman) {
  std::pair<int, int> manWalk, womanWalk;
  std::thread manHands([&] { manWalk = WalkTheBoard(man); });
  std::thread womanHands([&] { womanWalk = WalkTheBoard(woman); });
  manHands.join();
  womanHands.join();
  if (manWalk.second - manWalk.first < 300 || womanWalk.second - womanWalk.first < 300)
    return "cd walkers' x: man " + std::to_string(manWalk.first) + "-" + std::to_string(manWalk.second) + ", woman " +
           std::to_string(womanWalk.first) + "-" + std::to_string(womanWalk.second);
  return "";
}

}  // namespace coupleplay
