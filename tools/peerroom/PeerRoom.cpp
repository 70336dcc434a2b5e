// One member of a room's peer session, without the rest of the client: hosts or joins, then
// reports its slot table and whether it hosts, until its time is up. Used by the multi-process
// peer test until the lobby creates sessions from the server's replies.
//
//   peerroom host|join BIND_ADDRESS HOST_ADDRESS SEX(1|2) USER_ID ROOM_TYPE START_MS TABLE_MS END_MS
//
// Times are milliseconds from the start; the table is printed at TABLE_MS, the end state at END_MS;
// a joiner stays one more second before it leaves.
// The bind address and the port come from the settings (TELLURIVAN_BIND_ADDRESS, TELLURIVAN_PEER_PORT).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Globals.h"
#include "net/CDirectPlay4.h"
#include "net/CPlayer_info.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/Settings.h"
#include "platform/Window.h"

namespace {

void PumpFor(DWORD ms) {
  const DWORD start = timeGetTime();
  while (timeGetTime() - start < ms) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    Sleep(5);
  }
}

void PrintTable(const char* what) {
  std::printf("%s", what);
  for (int s = 0; s < 8; ++s) std::printf(" %u", DP && DP->m_bSlotSeen[s] ? PI->dpipPlayer[s] : 0u);
  std::printf(" host=%d players=%d\n", DP ? DP->m_bHost : 0, DP ? DP->PlayerCount() : 0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 10) {
    std::fprintf(stderr, "usage: peerroom host|join BIND HOST SEX USER ROOMTYPE START_MS TABLE_MS END_MS\n");
    return 2;
  }
  const bool hosting = std::strcmp(argv[1], "host") == 0;
  setenv("TELLURIVAN_BIND_ADDRESS", argv[2], 1);
  platform::ReloadSettings();
  const DWORD startMs = static_cast<DWORD>(std::atoi(argv[7]));
  const DWORD tableMs = static_cast<DWORD>(std::atoi(argv[8]));
  const DWORD endMs = static_cast<DWORD>(std::atoi(argv[9]));
  platform::PumpEvents(0);
  const DWORD t0 = timeGetTime();

  PI = new CPlayer_info();
  PI->InitializeValue();
  g_iMySex = std::atoi(argv[4]);
  nMyIndex = 1;
  std::int32_t roomMaster = hosting ? 1 : 0;
  CDirectPlay4::s_link.roomMaster = &roomMaster;
  SCREENMODE = ID_SCREENMODE_LOBBY;

  PumpFor(startMs);
  DP = new CDirectPlay4();
  const int roomType = std::atoi(argv[6]);
  const bool ok = hosting ? DP->HostConnection("", argv[5], roomType) : DP->JoinConnection(argv[3], argv[5], roomType);
  std::printf("%s %s slot=%d id=%u\n", hosting ? "hosted" : "joined", ok ? "ok" : "failed", g_iMyPlayerNo,
              DP->dpidPlayer);
  std::fflush(stdout);
  if (!ok) return 1;

  const DWORD now = timeGetTime() - t0;
  if (tableMs > now) PumpFor(tableMs - now);
  DP->EnumPlayersForDPID();
  PrintTable("table");
  const DWORD later = timeGetTime() - t0;
  if (endMs > later) PumpFor(endMs - later);
  DP->EnumPlayersForDPID();
  PrintTable("final");
  PumpFor(hosting ? 0 : 1000);  // the others print their end state before this one leaves
  delete DP;
  DP = nullptr;
  delete PI;
  PI = nullptr;
  return 0;
}
