// One member of a room in the show, without the screens: hosts or joins, then polls the stage
// barrier once a frame for each stage of its script, from that stage's start time on, and quits
// as the frame dispatcher does when the room has given it up. Used by the multi-process barrier
// test until the show's screens drive the barrier.
//
//   barrierroom host|join BIND_ADDRESS HOST_ADDRESS SEX(1|2) USER_ID ROOM_TYPE START_MS END_MS STAGE@MS...
//
// Times are milliseconds of the game's clock from the start (TELLURIVAN_TIME_SCALE speeds it up).
// Prints "passed STAGE at MS" as each stage opens, and on losing the room "quit: NOTICE" (exit 3).
// The port comes from the settings (TELLURIVAN_PEER_PORT).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "engine/NoticeBox.h"
#include "net/CDirectPlay4.h"
#include "net/CPlayer_info.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/Settings.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace {

void Pump() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

struct Stage {
  int stage;
  DWORD at;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 9) {
    std::fprintf(stderr, "usage: barrierroom host|join BIND HOST SEX USER ROOMTYPE START_MS END_MS STAGE@MS...\n");
    return 2;
  }
  const bool hosting = std::strcmp(argv[1], "host") == 0;
  setenv("TELLURIVAN_BIND_ADDRESS", argv[2], 1);
  platform::ReloadSettings();
  platform::RecordMessageBoxes(true);
  const DWORD startMs = static_cast<DWORD>(std::atoi(argv[7]));
  const DWORD endMs = static_cast<DWORD>(std::atoi(argv[8]));
  std::vector<Stage> stages;
  for (int i = 9; i < argc; ++i) {
    int stage = 0;
    unsigned at = 0;
    if (std::sscanf(argv[i], "%d@%u", &stage, &at) != 2) return 2;
    stages.push_back(Stage{stage, at});
  }
  platform::PumpEvents(0);
  const DWORD t0 = timeGetTime();

  PI = new CPlayer_info();
  PI->InitializeValue();
  g_iMySex = std::atoi(argv[4]);
  nMyIndex = 1;
  std::int32_t roomMaster = hosting ? 1 : 0;
  CDirectPlay4::s_link.roomMaster = &roomMaster;
  SCREENMODE = ID_SCREENMODE_LOBBY;

  while (timeGetTime() - t0 < startMs) {
    Pump();
    Sleep(5);
  }
  DP = new CDirectPlay4();
  const int roomType = std::atoi(argv[6]);
  const bool ok = hosting ? DP->HostConnection("", argv[5], roomType) : DP->JoinConnection(argv[3], argv[5], roomType);
  std::printf("%s %s slot=%d\n", hosting ? "hosted" : "joined", ok ? "ok" : "failed", g_iMyPlayerNo);
  std::fflush(stdout);
  if (!ok) return 1;

  int exitCode = 0;
  std::size_t next = 0;  // the stage being polled
  bool inShow = false;
  while (timeGetTime() - t0 < endMs) {
    Pump();
    const DWORD now = timeGetTime() - t0;
    if (next < stages.size() && now >= stages[next].at) {
      if (!inShow) {
        // The show starts with the first stage: departures now mark slots absent.
        SCREENMODE = ID_SCREENMODE_JOINERINTRODISPLAY;
        inShow = true;
      }
      if (PI->MiddleSync(stages[next].stage)) {
        std::printf("passed %d at %u\n", stages[next].stage, static_cast<unsigned>(now));
        std::fflush(stdout);
        ++next;
      }
    }
    // What the frame dispatcher does at the end of each frame.
    if (g_bPeerLost.load() == 1) {
      NoticeBox("다른 사용자들과 연결이 끊어졌습니다.");
      std::string text = platform::RecordedMessageBoxCount() > 0
                             ? platform::RecordedMessageBox(platform::RecordedMessageBoxCount() - 1).text
                             : std::string();
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      std::printf("quit: %s at %u\n", platform::Cp949ToUtf8(text).c_str(), static_cast<unsigned>(now));
      std::fflush(stdout);
      exitCode = 3;
      break;
    }
    Sleep(16);
  }
  std::printf("end slot=%d stage=%d\n", g_iMyPlayerNo, PI->GameSync[g_iMyPlayerNo]);
  std::fflush(stdout);
  delete DP;
  DP = nullptr;
  delete PI;
  PI = nullptr;
  return exitCode;
}
