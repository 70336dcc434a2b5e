// The subway-ticket game (mode 92) played by a couple through the automation sockets.
#pragma once

#include <cstdint>
#include <cstdio>

#include "CoupleGamePlay.h"

namespace coupleplay {

// Where a booth's passenger stands at his window (the man's booth on the left), and the point of
// his 203x244 cell where he holds up his ticket: its colour tells the kind (the fare dodger, who
// has none, shows his hand there). One point, since a command costs the client a frame.
inline constexpr int kSubwayWindowX[2] = {95, 486}, kSubwayWindowY = 131;
inline constexpr int kSubwayTicketX = 52, kSubwayTicketY = 182;
// The ticket kind of each of the 13 passengers, and the key that answers each kind.
inline constexpr int kSubwayKind[13] = {1, 1, 2, 2, 3, 3, 3, 4, 5, 5, 5, 5, 6};
inline constexpr const char* kSubwayKey[7] = {"", "Z", "X", "C", "Left", "Right", "Down"};

// The ticket kind of the passenger waiting at the booth's window, or 0 while none stands there.
inline int WaitingKind(ClientProcess& c, const Picture& man, int booth) {
  const int shown = ScreenPixel(c, kSubwayWindowX[booth] + kSubwayTicketX, kSubwayWindowY + kSubwayTicketY);
  for (int p = 0; p < 13; ++p)
    if (man.At(kSubwayTicketX, 244 * p + kSubwayTicketY) == shown) return kSubwayKind[p];
  return 0;
}

// Answers every passenger at one booth with his ticket's key until the game leaves its mode:
// the key goes down when he is seen at the window and up two frames later, while he still stands
// there. Answers the passengers answered.
inline int CheckTickets(ClientProcess& c, bool man) {
  const Picture sheet = Load("Images/CoupleSelect/SubWay/Man.pic");
  const int booth = man ? 0 : 1;
  int answered = 0, idle = 0;
  bool handled = false;
  while (true) {
    const int kind = WaitingKind(c, sheet, booth);
    if (kind == 0) {
      handled = false;
      if (++idle % 20 == 0 && c.Command("probe screenmode") != "92") break;
      Pause(2);
      continue;
    }
    if (handled) continue;
    const std::string key = kSubwayKey[kind];
    c.Command("key " + key + " down");
    Pause(45);
    c.Command("key " + key + " up");
    handled = true;
    ++answered;
  }
  return answered;
}

// Plays until both have left mode 92; answers "" or what went wrong: each must have answered
// passengers and scored (a right ticket is worth 100 or 150, a wrong one 0 or -150).
inline std::string PlaySubway(ClientProcess& man, ClientProcess& woman) {
  int answered[2] = {};
  std::thread manHands([&] { answered[0] = CheckTickets(man, true); });
  std::thread womanHands([&] { answered[1] = CheckTickets(woman, false); });
  manHands.join();
  womanHands.join();
  std::string failed;
  ClientProcess* players[2] = {&man, &woman};
  for (int i = 0; i < 2; ++i) {
    int score = 0, total = 0;
    const std::string shown = players[i]->Command("probe gamescore");
    if (std::sscanf(shown.c_str(), "%d %d", &score, &total) != 2 || answered[i] == 0 || score <= 0 || score % 50 != 0)
      failed += std::string(failed.empty() ? "" : "; ") + (i == 0 ? "man" : "woman") + " answered " +
                std::to_string(answered[i]) + " passengers, score and total " + shown;
  }
  return failed;
}

}  // namespace coupleplay
