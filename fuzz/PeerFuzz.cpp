// The peer session's receive path: a room whose session this process hosts on loopback, its
// screens' objects made afresh for each input, and the input's events handed to the session
// object's receive side as the network thread hands them over: messages from a member of a slot,
// from the host or from a stranger, and the session's system events.
//
// Input: the screen mode, then a byte of this player's slot (bits 0-2), sex (bit 3) and room type
// (bits 4-5), then events. An event's first byte names the player (low nibble: 0-7 a slot's
// member, 8 a stranger, else the host) and the kind (high nibble: 1 created, 2 destroyed, 3 host
// moved here, else a message, whose 16-bit length and bytes follow).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/Globals.h"
#include "core/ScreenModes.h"
#include "couple/BoundlessChat.h"
#include "couple/CAdamEve.h"
#include "couple/CEatFood.h"
#include "couple/COctopus.h"
#include "couple/SelectGame.h"
#include "couple/SubwayGame.h"
#include "engine/CCamera.h"
#include "meeting/EyeView.h"
#include "meeting/SelectPartner.h"
#include "meeting/SpeedQuiz.h"
#include "net/CDirectPlay4.h"
#include "net/CPlayer_info.h"
#include "platform/PeerSession.h"
#include "platform/Settings.h"
#include "platform/Window.h"

namespace {

constexpr DPID kSlotId = 100;  // slot s plays as player kSlotId + s
constexpr DPID kStranger = 999;

constexpr std::int16_t kModes[] = {
    ID_SCREENMODE_LOBBY, ID_SCREENMODE_MCINTRODUCE, ID_SCREENMODE_JOINERINTRODISPLAY,
    ID_SCREENMODE_COUPLEGAMESELECT_READY, ID_SCREENMODE_COUPLEGAMESELECT, ID_SCREENMODE_DELETE, ID_SCREENMODE_QUIZ,
    ID_SCREENMODE_LASTMENT, ID_SCREENMODE_LASTSELECT, ID_SCREENMODE_LASTRESULT, ID_SCREENMODE_MEETINGRESULT,
    ID_SCREENMODE_LASTRESULT_MC, ID_SCREENMODE_BANANA, ID_SCREENMODE_EATFOOD, ID_SCREENMODE_OCTOPUS,
    ID_SCREENMODE_CHATTING_TIME, ID_SCREENMODE_JOINERINTRODISPLAY_RESULT, ID_SCREENMODE_MENTAL_TEST,
    ID_SCREENMODE_BOUNDLESSCHAT, ID_SCREENMODE_Alone_SQ, ID_SCREENMODE_Alone_Couple,
    ID_SCREENMODE_ALONE_COUPLE_DELETE, ID_SCREENMODE_COUPLEGAME_RESULT, ID_SCREENMODE_COUPLEGAME_SUBWAY};
constexpr int kRoomTypes[] = {ROOM_TYPE_4_4, ROOM_TYPE_3_3, ROOM_TYPE_SURVIVAL, ROOM_TYPE_4_4};

using fuzz::Drain;

template <typename T>
void Renew(T*& object) {
  delete object;
  object = new T();
}

template <typename T>
void Free(T*& object) {
  delete object;
  object = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  setenv("TELLURIVAN_BIND_ADDRESS", "127.0.0.1", 1);
  fuzz::CreateMainWindow(DefWindowProc);
  // A port of this process's own: parallel runs host side by side.
  for (int attempt = 0; attempt < 50 && !DP; ++attempt) {
    const int port = 33000 + static_cast<int>((getpid() * 7 + attempt * 131) % 20000);
    setenv("TELLURIVAN_PEER_PORT", std::to_string(port).c_str(), 1);
    platform::ReloadSettings();
    DP = new CDirectPlay4();
    if (!DP->HostConnection("127.0.0.1", "fuzzhost", ROOM_TYPE_4_4)) Free(DP);
  }
  if (!DP) __builtin_trap();
  std::atexit([] { Free(DP); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reader in(data, size);
  SCREENMODE = kModes[in.Byte() % std::size(kModes)];
  const std::uint8_t me = in.Byte();
  g_iMyPlayerNo = me & 7;
  g_iMySex = (me & 8) ? 2 : 1;
  nMyIndex = (me & 3) + 1;
  g_iRoomType = kRoomTypes[(me >> 4) & 3];

  Renew(PI);
  PI->InitializeValue();
  for (int s = 0; s < 8; ++s) PI->dpipPlayer[s] = kSlotId + s;
  PI->dpipPlayer[g_iMyPlayerNo] = DP->dpidPlayer;
  Renew(g_pEyeView);
  Renew(g_pSpeedQuiz);
  Renew(g_pSelectPartner);
  Renew(g_pSelectGame);
  Renew(g_pAdamEve);
  Renew(g_pEatFood);
  Renew(g_pOctopus);
  Renew(g_pSubwayGame);
  Renew(g_pBoundlessChat);
  Renew(g_pCC);
  DP->m_bReceiveStopped = 0;
  DP->m_bHost = 1;
  DP->m_bThreadRunning = true;
  std::memset(DP->m_bSlotSeen, 0, sizeof DP->m_bSlotSeen);
  std::memset(DP->m_bNumberTaken, 0, sizeof DP->m_bNumberTaken);

  while (!in.AtEnd()) {
    const std::uint8_t sender = in.Byte();
    platform::PeerEvent e{};
    const int kind = sender >> 4;
    const DPID who = (sender & 15) < 8 ? PI->dpipPlayer[sender & 7] : (sender & 15) == 8 ? kStranger : DP->dpidPlayer;
    if (kind == 1) {
      e.type = platform::PeerEventType::PlayerCreated;
      e.player = who;
    } else if (kind == 2) {
      e.type = platform::PeerEventType::PlayerDestroyed;
      e.player = who;
    } else if (kind == 3) {
      e.type = platform::PeerEventType::Host;
    } else {
      e.type = platform::PeerEventType::Message;
      e.from = who;
      e.data = in.Take(in.U16());
    }
    DP->ReceiveMessage(e);
    // What the receivers posted runs while their objects are there.
    Drain();
  }

  Free(g_pCC);
  Free(g_pBoundlessChat);
  Free(g_pSubwayGame);
  Free(g_pOctopus);
  Free(g_pEatFood);
  Free(g_pAdamEve);
  Free(g_pSelectGame);
  Free(g_pSelectPartner);
  Free(g_pSpeedQuiz);
  Free(g_pEyeView);
  Free(PI);
  fuzz::EndInput();
  return 0;
}
