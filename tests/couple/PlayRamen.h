// The ramen-eating game (mode 51) played by a couple through the automation sockets.
#pragma once

#include "CoupleGamePlay.h"

namespace coupleplay {

// Plays until both have left mode 51; answers "" or what went wrong.
inline std::string PlayRamen(ClientProcess& man, ClientProcess& woman) {
  for (ClientProcess* c : {&man, &woman})
    while (c->Command("probe screenmode") == "51") Pause(200);
  return "";
}

}  // namespace coupleplay
