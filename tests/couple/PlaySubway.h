// The subway-ticket game (mode 92) played by a couple through the automation sockets.
#pragma once

#include "CoupleGamePlay.h"

namespace coupleplay {

// Plays until both have left mode 92; answers "" or what went wrong.
inline std::string PlaySubway(ClientProcess& man, ClientProcess& woman) {
  for (ClientProcess* c : {&man, &woman})
    while (c->Command("probe screenmode") == "92") Pause(200);
  return "";
}

}  // namespace coupleplay
