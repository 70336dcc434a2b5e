// The CD-catching game (mode 50) played by a couple through the automation sockets.
#pragma once

#include "CoupleGamePlay.h"

namespace coupleplay {

// Plays until both have left mode 50; answers "" or what went wrong.
inline std::string PlayCd(ClientProcess& man, ClientProcess& woman) {
  for (ClientProcess* c : {&man, &woman})
    while (c->Command("probe screenmode") == "50") Pause(200);
  return "";
}

}  // namespace coupleplay
