// Processor time of paced frames of the busiest show screens, run in this process as the screen
// tests run them (the whole client on the built data set, headless, a hosted room session with its
// other members as raw session members), through the main loop's frame and the flip at 60 Hz;
// beside memcpy of one 800x600 16-bit frame and the cost of a frame of a trivial paced SDL loop.
// The process's time is that of its threads but the stand-ins' for the server and the other members.
// Run: build/benchmarks/showbench [frames per screen, default 300] [screen...]
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../PacedFloor.h"
#include "../tests/TestPorts.h"
#include "../tests/peer/PeerTestUtil.h"
#include "../tests/show/PartnerPicture.h"
#include "common/LocalGameServer.h"
#include "core/CMainGameMode.h"
#include "core/Globals.h"
#include "core/WinMain.h"
#include "couple/BoundlessChat.h"
#include "couple/CAdamEve.h"
#include "couple/SelectGame.h"
#include "engine/CCamera.h"
#include "engine/CDirectDraw4.h"
#include "meeting/EyeView.h"
#include "meeting/MCMent.h"
#include "net/CDirectPlay4.h"
#include "net/CPlayer_info.h"
#include "platform/EventLoop.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace {

double Clock(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The threads of this process.
std::set<int> Threads() {
  std::set<int> ids;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ids.insert(std::atoi(e->d_name));
    closedir(d);
  }
  return ids;
}

// The threads of the stand-ins for the other programs (the game server, the other members'
// sessions): the process's time is counted without them.
std::set<int> s_standIns;

void NoteStandIns(const std::set<int>& before) {
  for (int id : Threads())
    if (!before.count(id)) s_standIns.insert(id);
}

double StandInsMs() {
  double ms = 0;
  for (int id : s_standIns) {
    std::ifstream in("/proc/self/task/" + std::to_string(id) + "/schedstat");
    unsigned long long ns = 0;
    if (in >> ns) ms += static_cast<double>(ns) / 1e6;
  }
  return ms;
}

// One pass of the main loop: the queue, then the client's own frame and its flip.
void Frame() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  RunFrame();
}

// Frames until `ready` (at most `limit`); true when it came.
template <typename F>
bool FramesUntil(F ready, int limit) {
  for (int i = 0; i < limit; ++i) {
    if (ready()) return true;
    Frame();
  }
  return ready();
}

struct Result {
  std::string screen;
  double processMs = 0, mainMs = 0, wallMs = 0;
  std::string note;
};

Result Measure(const char* screen, int frames) {
  Frame();  // what the set-up left queued
  const double p0 = Clock(CLOCK_PROCESS_CPUTIME_ID) - StandInsMs(), m0 = Clock(CLOCK_THREAD_CPUTIME_ID);
  const double w0 = benchfloor::WallSeconds();
  for (int i = 0; i < frames; ++i) Frame();
  Result r;
  r.screen = screen;
  r.processMs = (Clock(CLOCK_PROCESS_CPUTIME_ID) - StandInsMs() - p0) / frames;
  r.mainMs = (Clock(CLOCK_THREAD_CPUTIME_ID) - m0) / frames;
  r.wallMs = (benchfloor::WallSeconds() - w0) * 1e3 / frames;
  return r;
}

// The room: I am man 1 (slot 0) hosting a 4:4 session that woman 1 (slot 4, my couple) and man 2
// (slot 1) join as raw members on addresses of their own; the other seats are filled in the
// record only.
std::unique_ptr<peertest::Node> s_woman, s_stranger;

bool Failed(const char* step) {
  std::fprintf(stderr, "showbench: the room's session did not come up (%s)\n", step);
  return false;
}

bool HostRoom(int port) {
  g_iMySex = 1;
  nMyIndex = 1;
  g_iMyPlayerNo = 0;
  g_iRoomType = ROOM_TYPE_4_4;
  SCREENMODE = ID_SCREENMODE_LOBBY;  // where a room gathers its players
  DP = new CDirectPlay4();
  if (!DP->HostConnection("", "m1", ROOM_TYPE_4_4)) return Failed("hosting");
  const std::set<int> before = Threads();
  s_woman = std::make_unique<peertest::Node>("127.0.0.3", port);
  s_stranger = std::make_unique<peertest::Node>("127.0.0.4", port);
  if (!peertest::JoinAs(*s_woman, "127.0.0.2", APP_GUID, "w1", "여자 1번") ||
      !peertest::JoinAs(*s_stranger, "127.0.0.2", APP_GUID, "m2", "남자 2번"))
    return Failed("joining");
  NoteStandIns(before);
  if (!peertest::PumpUntil([] { return PI->dpipPlayer[4] == s_woman->id && PI->dpipPlayer[1] == s_stranger->id; }))
    return Failed("seating");
  for (int s = 0; s < 8; ++s) {
    PI->GameSync[s] = 1;
    PI->Face[s] = s % 4 + 1;
    PI->Emotion[s] = s % 3;
    PI->View[s] = (s + 1) % 4;
  }
  PI->MyFace = 1;
  g_iMouseX = 400;
  g_iMouseY = 300;
  g_iClickX = g_iClickY = 0;
  return true;
}

// The MC's opening over the sea with the eye view of the four women, each with her emotion and
// gaze, and my own small face.
Result EyeViewOverTheSea(int frames) {
  g_pMCMent->InitializeValue();
  g_pMCMent->m_iState = 0;
  g_dwMentLastStep = 0;
  SCREENMODE = ID_SCREENMODE_MCINTRODUCE;
  FramesUntil([] { return g_pMCMent->m_iState == 1; }, 10);
  for (int i = 0; i < 10; ++i) Frame();
  Result r = Measure("eye view over the sea", frames);
  if (SCREENMODE != ID_SCREENMODE_MCINTRODUCE || !g_pMCMent->m_bSpeaking) r.note = "the MC stopped speaking";
  return r;
}

// The couple-game choice as a member enters it: the MC's line over the sea, then the panel.
Result CoupleGameChoice(int frames) {
  g_pMainGameMode->LoadClassResource5();
  g_pSelectGame->InitializeValue();
  SCREENMODE = ID_SCREENMODE_COUPLEGAMESELECT_READY;
  for (int i = 0; i < 10; ++i) Frame();
  Result r = Measure("couple-game choice", frames);
  if (SCREENMODE != ID_SCREENMODE_COUPLEGAMESELECT) r.note = "left the choice";
  return r;
}

// The CD game in play with woman 1: the man's client rains the items. The eye view went with the
// choice of the game.
Result CdGame(int frames) {
  g_pMainGameMode->LoadClassResource5();
  g_pEyeView->SetMode(0);
  PI->CoupleSelect[0] = PI->CoupleSelect[4] = 1;
  g_pSelectGame->LoadSelectedGameResource(1);
  Result r;
  if (!FramesUntil([] { return g_pAdamEve->current_state == CAdamEve::AE_PROGRESS; }, 3000)) {
    r.screen = "CD game";
    r.note = "never came to the play";
    return r;
  }
  for (int i = 0; i < 60; ++i) Frame();
  r = Measure("CD game in play", frames);
  if (SCREENMODE != ID_SCREENMODE_BANANA || g_pAdamEve->current_state != CAdamEve::AE_PROGRESS)
    r.note = "the play ended";
  g_pSelectGame->DeleteSelectedGameResource(1);
  PI->CoupleSelect[0] = PI->CoupleSelect[4] = 0;
  return r;
}

// The video chat with woman 1: my synthetic camera, her picture received once.
Result VideoChat(int frames) {
  PI->FinalSelect[0] = 1;
  PI->FinalSelect[4] = 1;
  PI->BlPartner = 5;
  platform::CopyText(PI->ID[4], "woman1");
  g_pBoundlessChat->InitializeValue();
  g_pEyeView->SetMode(0);
  SCREENMODE = ID_SCREENMODE_BOUNDLESSCHAT;
  Frame();  // entering
  ReceivePartnerPicture();
  for (int i = 0; i < 10; ++i) Frame();
  Result r = Measure("video chat", frames);
  if (SCREENMODE != ID_SCREENMODE_BOUNDLESSCHAT) r.note = "left the chat";
  return r;
}

struct Screen {
  const char* name;
  Result (*run)(int);
};
constexpr Screen kScreens[] = {
    {"eyeview", EyeViewOverTheSea}, {"choice", CoupleGameChoice}, {"cd", CdGame}, {"videochat", VideoChat}};

int s_frames = 300;
std::vector<std::string> s_chosen;
std::vector<Result> s_results;
bool s_failed = false;

void RunScreens() {
  if (!HostRoom(std::atoi(std::getenv("TELLURIVAN_PEER_PORT")))) {
    s_failed = true;
    return;
  }
  for (const Screen& s : kScreens) {
    bool chosen = s_chosen.empty();
    for (const std::string& c : s_chosen) chosen |= c == s.name;
    if (!chosen) continue;
    s_results.push_back(s.run(s_frames));
    std::fprintf(stderr, "showbench: %s done\n", s.name);
  }
}

// Memcpy of one 800x600 frame of 16-bit pixels, in ms (the mean of warm copies).
double MemcpyMs() {
  constexpr std::size_t kBytes = 800 * 600 * 2;
  std::vector<unsigned char> a(kBytes, 1), b(kBytes, 2);
  constexpr int kCopies = 500;
  const double t0 = Clock(CLOCK_MONOTONIC);
  for (int i = 0; i < kCopies; ++i) {
    std::memcpy(i % 2 ? a.data() : b.data(), i % 2 ? b.data() : a.data(), kBytes);
    asm volatile("" : : "r"(a.data()), "r"(b.data()) : "memory");
  }
  return (Clock(CLOCK_MONOTONIC) - t0) / kCopies;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) s_frames = std::max(1, std::atoi(argv[1]));
  for (int i = 2; i < argc; ++i) s_chosen.emplace_back(argv[i]);
  signal(SIGPIPE, SIG_IGN);

  // A scratch copy of the data set and scratch settings, as the in-process screen tests use.
  char tmpl[] = "/tmp/tv-showbench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl;
  if (std::system(("cp -r '" TELLURIVAN_DATA_DIR "' '" + dir + "/data'").c_str()) != 0) return 1;
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
  setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
  setenv("TELLURIVAN_FRAME_PACING", "1", 1);
  setenv("TELLURIVAN_CAMERA", "synthetic", 1);
  setenv("TELLURIVAN_BIND_ADDRESS", "127.0.0.2", 1);
  setenv("TELLURIVAN_PEER_PORT", std::to_string(testports::NextPort()).c_str(), 1);
  // Forked while this process has no other thread.
  const int floorPid = benchfloor::StartFloor();
  const double floorCpu0 = benchfloor::CpuSeconds(floorPid), floorWall0 = benchfloor::WallSeconds();
  auto stopFloor = [floorPid] {
    kill(floorPid, SIGKILL);
    waitpid(floorPid, nullptr, 0);
  };
  const std::set<int> beforeServer = Threads();
  tools::LocalGameServer server;
  if (!server.Start(0)) {
    stopFloor();
    return 1;
  }
  NoteStandIns(beforeServer);
  setenv("TELLURIVAN_SERVER_PORT", std::to_string(server.Port()).c_str(), 1);
  platform::SetDataDirectory(dir + "/data");
  platform::ReloadSettings();
  platform::RecordMessageBoxes(true);

  static bool done;
  done = false;
  const int hook = platform::AddPumpHook(
      [] {
        if (!g_pMainGameMode || done) return;
        done = true;
        RunScreens();
        platform::InjectClose();
      },
      false);
  WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, "", 1);
  platform::RemovePumpHook(hook);
  s_woman.reset();
  s_stranger.reset();
  server.Stop();

  const double floorMs =
      (benchfloor::CpuSeconds(floorPid) - floorCpu0) * 1e3 / ((benchfloor::WallSeconds() - floorWall0) * 60.0);
  stopFloor();
  [[maybe_unused]] int rm = std::system(("rm -rf '" + dir + "'").c_str());

  const double memcpyMs = MemcpyMs();
  std::printf("%d paced frames a screen; memcpy of 800x600x2 bytes %.3f ms; a trivial paced loop's frame %.3f ms\n",
              s_frames, memcpyMs, floorMs);
  std::printf("%-24s %14s %14s %12s\n", "screen", "process ms", "main ms", "wall ms");
  for (const Result& r : s_results)
    std::printf("%-24s %8.3f %5.1fx %8.3f %5.1fx %12.2f  %s\n", r.screen.c_str(), r.processMs, r.processMs / memcpyMs,
                r.mainMs, r.mainMs / memcpyMs, r.wallMs, r.note.c_str());
  return s_failed ? 1 : 0;
}
