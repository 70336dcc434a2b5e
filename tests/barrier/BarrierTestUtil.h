// Helpers of the barrier tests: a data folder with a log, several room clients in one process
// (each its own room record and session, switched into the globals while it runs), raw session
// members, and a manual clock stepped while the sessions keep talking.
#pragma once

#include "../TestPorts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/CLog.h"
#include "core/Globals.h"
#include "net/CDirectPlay4.h"
#include "net/CPlayer_info.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/Files.h"
#include "platform/PeerSession.h"
#include "platform/Settings.h"
#include "platform/Window.h"

namespace barriertest {

// Dispatches what the main thread has queued, for `wallMs` of real time (the manual clock does
// not move meanwhile).
inline void PumpWall(int wallMs) {
  for (int waited = 0;; waited += 2) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    if (waited >= wallMs) return;
    usleep(2000);
  }
}

template <typename F>
bool PumpWallUntil(F done, int wallMs = 5000) {
  for (int waited = 0; waited < wallMs; waited += 2) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    if (done()) return true;
    usleep(2000);
  }
  return done();
}

inline int NextPort(int) { return testports::NextPort(); }

// A room member without the game: a session and what it was told.
struct Node {
  std::unique_ptr<platform::PeerSession> session;
  std::vector<platform::PeerEvent> events;
  platform::PeerId id = 0;

  Node(const char* address, int port) {
    platform::PeerSessionOptions o;
    o.bindAddress = address;
    o.port = port;
    session = std::make_unique<platform::PeerSession>(o);
    session->SetHandler([this](const platform::PeerEvent& e) { events.push_back(e); });
  }
  std::vector<std::vector<BYTE>> OfType(DWORD type) const {
    std::vector<std::vector<BYTE>> out;
    for (const auto& e : events) {
      DWORD t = 0;
      if (e.type != platform::PeerEventType::Message || e.data.size() < 4) continue;
      std::memcpy(&t, e.data.data(), 4);
      if (t == type) out.push_back(e.data);
    }
    return out;
  }
  bool Host(const char* shortName, const char* longName) {
    return session->Create(APP_GUID, "Tellurivan Meeting", 8) && session->CreatePlayer(shortName, longName, &id);
  }
  bool Join(const char* hostAddress, const char* shortName, const char* longName) {
    std::vector<platform::PeerSessionInfo> found;
    bool ok = false;
    for (int i = 0; i < 4 && !ok; ++i) ok = session->Enumerate(hostAddress, APP_GUID, 1000, &found) && !found.empty();
    return ok && session->Join(found.back().instance) && session->CreatePlayer(shortName, longName, &id);
  }
  template <typename T>
  bool Send(const T& m, platform::PeerId to = 0) {
    return session->Send(to, &m, sizeof m, true);
  }
};

// One game client of the room: its own record, session and identity, put into the globals
// whenever it runs (its own calls and each event of its session).
struct Client {
  std::unique_ptr<CPlayer_info> pi;
  CDirectPlay4* dp = nullptr;
  int sex = 1, seat = 1, slot = 0;
  std::uint8_t peerLost = 0;
  std::string address;

  // Runs `f` as this client; the globals of whoever ran before come back afterwards, so a
  // session event handled inside another client's call does not disturb it.
  template <typename F>
  auto Run(F f) {
    struct Saved {
      Client* c;
      CPlayer_info* pi = PI;
      CDirectPlay4* dp = DP;
      CDirectPlay4* self = g_pDirectPlayThis;
      std::int32_t sex = g_iMySex, seat = nMyIndex, slot = g_iMyPlayerNo;
      std::uint8_t lost = g_bPeerLost.load();
      ~Saved() {
        c->peerLost |= g_bPeerLost.load();
        c->seat = nMyIndex;
        c->slot = g_iMyPlayerNo;
        PI = pi;
        DP = dp;
        g_pDirectPlayThis = self;
        g_iMySex = sex;
        nMyIndex = seat;
        g_iMyPlayerNo = slot;
        g_bPeerLost = lost;
      }
    } saved{this};
    PI = pi.get();
    DP = dp;
    g_pDirectPlayThis = dp;
    g_iMySex = sex;
    nMyIndex = seat;
    g_iMyPlayerNo = slot;
    g_bPeerLost = peerLost;
    return f();
  }
  bool Poll(int stage) {
    return Run([&] { return pi->MiddleSync(stage); });
  }

  // Hosts or joins on its own address; the sync timer is stopped unless asked for.
  bool Connect(bool host, const char* userID, const char* hostAddress, int roomType, bool keepSyncTimer = false) {
    pi = std::make_unique<CPlayer_info>();
    pi->InitializeValue();
    setenv("TELLURIVAN_BIND_ADDRESS", address.c_str(), 1);
    platform::ReloadSettings();
    bool ok = Run([&] {
      dp = new CDirectPlay4();
      DP = dp;
      const bool r = host ? dp->HostConnection("", userID, roomType) : dp->JoinConnection(hostAddress, userID, roomType);
      if (r && dp->m_pDP)
        dp->m_pDP->SetHandler([this](const platform::PeerEvent& e) { Run([&] { dp->ReceiveMessage(e); }); });
      if (!keepSyncTimer && dp->m_uSyncTimer) {
        KillTimer(nullptr, dp->m_uSyncTimer);
        dp->m_uSyncTimer = 0;
      }
      return r;
    });
    return ok;
  }
  void Close() {
    if (dp) Run([&] {
        delete dp;
        return 0;
      });
    dp = nullptr;
  }
};

// A test folder with the log, the lobby mode and the settings of the room's port.
class RoomFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::UseRealClock();
    platform::PumpEvents(0);
    dir_ = ::testing::TempDir() + "barrier" + std::to_string(::getpid()) + "_" + std::to_string(++s_runs);
    ASSERT_EQ(std::system(("mkdir -p '" + dir_ + "/TextFile'").c_str()), 0);
    platform::SetDataDirectory(dir_);
    g_Log.Open("textfile\\TV.log");
    SCREENMODE = ID_SCREENMODE_LOBBY;
    g_iRoomType = ROOM_TYPE_4_4;
    g_bPeerLost = 0;
    port_ = NextPort(0);
    setenv("TELLURIVAN_PEER_PORT", std::to_string(port_).c_str(), 1);
    platform::ReloadSettings();
  }
  void TearDown() override {
    for (auto& c : clients_) c->Close();
    clients_.clear();
    nodes_.clear();
    platform::UseRealClock();
    PI = nullptr;
    DP = nullptr;
    g_bPeerLost = 0;
    CDirectPlay4::s_link = CDirectPlay4::ServerLink{};
    g_Log.Close();
    platform::SetDataDirectory("");
    unsetenv("TELLURIVAN_PEER_PORT");
    unsetenv("TELLURIVAN_BIND_ADDRESS");
    platform::ReloadSettings();
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }

  Client& AddClient(int sex, const char* address) {
    clients_.push_back(std::make_unique<Client>());
    clients_.back()->sex = sex;
    clients_.back()->address = address;
    return *clients_.back();
  }
  Node& AddNode(const char* address) {
    nodes_.push_back(std::make_unique<Node>(address, port_));
    return *nodes_.back();
  }

  // Switches to the manual clock where the real one stands, so the sessions' times run on.
  void StartManualClock() { platform::UseManualClock(timeGetTime()); }
  // Moves the manual clock by `ms` in steps of at most one second, letting the sessions'
  // keep-alives and messages pass after each step.
  void Advance(DWORD ms) {
    while (ms > 0) {
      const DWORD step = ms > 1000 ? 1000 : ms;
      platform::AdvanceManualClock(step);
      ms -= step;
      PumpWall(15);
    }
  }

  // Everything logged so far (reopening the log starts a new file, so the parts are kept here).
  std::string Log() {
    g_Log.Close();
    std::ifstream in(dir_ + "/TextFile/TV.log", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    log_ += ss.str();
    g_Log.Open("textfile\\TV.log");
    return log_;
  }
  static bool HasLine(const std::string& log, const std::string& line) {
    return log.find(line + "\r\n") != std::string::npos;
  }

  std::string dir_;
  std::string log_;
  int port_ = 0;
  std::vector<std::unique_ptr<Client>> clients_;
  std::vector<std::unique_ptr<Node>> nodes_;
  static inline int s_runs = 0;
};

}  // namespace barriertest
