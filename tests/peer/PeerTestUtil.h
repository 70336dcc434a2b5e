// Helpers of the peer tests: pumping the main thread's queue, raw session members, ports.
#pragma once

#include "../TestPorts.h"

#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/PeerSession.h"
#include "platform/Window.h"

namespace peertest {

// Runs the main thread's queue, as any loop of the game would, until `done` or `ms` pass.
template <typename F>
bool PumpUntil(F done, DWORD ms = 5000) {
  const DWORD start = timeGetTime();
  for (;;) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    if (done()) return true;
    if (timeGetTime() - start > ms) return false;
    Sleep(2);
  }
}

inline void PumpFor(DWORD ms) {
  PumpUntil([] { return false; }, ms);
}

inline int NextPort(int) { return testports::NextPort(); }

// One member of a test room on its own address: a session and what it has been told.
struct Node {
  std::unique_ptr<platform::PeerSession> session;
  std::vector<platform::PeerEvent> events;
  platform::PeerId id = 0;

  Node(const char* address, int port, DWORD keepAlive = 15000) {
    platform::PeerSessionOptions o;
    o.bindAddress = address;
    o.port = port;
    o.keepAliveTimeoutMs = keepAlive;
    o.keepAliveIntervalMs = 200;
    session = std::make_unique<platform::PeerSession>(o);
    session->SetHandler([this](const platform::PeerEvent& e) { events.push_back(e); });
  }

  int Count(platform::PeerEventType t) const {
    int n = 0;
    for (const auto& e : events) n += e.type == t;
    return n;
  }
  std::vector<platform::PeerEvent> Messages() const {
    std::vector<platform::PeerEvent> out;
    for (const auto& e : events)
      if (e.type == platform::PeerEventType::Message) out.push_back(e);
    return out;
  }
  // Messages whose first four bytes are `type`.
  int CountOfType(DWORD type) const {
    int n = 0;
    for (const auto& e : Messages()) {
      DWORD t = 0;
      if (e.data.size() >= 4) std::memcpy(&t, e.data.data(), 4);
      n += t == type;
    }
    return n;
  }
};

inline bool HostAs(Node& n, const std::uint8_t app[16], int max, const char* shortName, const char* longName) {
  return n.session->Create(app, "Tellurivan Meeting", max) && n.session->CreatePlayer(shortName, longName, &n.id);
}

inline bool JoinAs(Node& n, const char* hostAddress, const std::uint8_t app[16], const char* shortName,
                   const char* longName) {
  std::vector<platform::PeerSessionInfo> found;
  bool ok = false;
  for (int i = 0; i < 4 && !ok; ++i) ok = n.session->Enumerate(hostAddress, app, 1000, &found);
  if (!ok || !n.session->Join(found.back().instance)) return false;
  return n.session->CreatePlayer(shortName, longName, &n.id);
}

}  // namespace peertest
