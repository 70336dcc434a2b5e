// Stands in for the peer-to-peer session of a room (DirectPlay over TCP/IP): players with a short
// and a long name, guaranteed and unguaranteed messages to one player or to all, the system
// messages (player created, player destroyed, host, session lost) and host migration. Built on
// ENet as a full mesh: every member links to every other, so the session outlives its host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Win32.h"

namespace platform {

using PeerId = std::uint32_t;  // 0 = all players (as a destination), never a player

struct PeerSessionInfo {
  std::uint8_t appId[16];
  std::uint8_t instance[16];
  char name[64];
  int maxPlayers;
  int playerCount;
};

struct PeerPlayer {
  PeerId id;
  std::string shortName;
  std::string longName;
};

enum class PeerEventType { Message, PlayerCreated, PlayerDestroyed, Host, SessionLost };

struct PeerEvent {
  PeerEventType type;
  PeerId from;    // Message: the sending player
  PeerId to;      // Message: this player, or 0 for a broadcast
  PeerId player;  // PlayerCreated / PlayerDestroyed: that player
  std::vector<BYTE> data;
};

struct PeerSessionOptions {
  // Bind address and port; empty / 0 take the settings "bind-address" and "peer-port".
  std::string bindAddress;
  int port = 0;
  // A member not heard from for this long (platform clock) is taken for gone.
  DWORD keepAliveTimeoutMs = 15000;
  DWORD keepAliveIntervalMs = 1000;
};

// Largest message the session carries.
constexpr std::size_t kMaxPeerMessage = 65536;

class PeerSession {
 public:
  explicit PeerSession(const PeerSessionOptions& options = PeerSessionOptions());
  // Leaves the session (the others see this player destroyed), ends the network thread and drops
  // the events still queued for the main thread. Never waits on the main thread.
  ~PeerSession();
  PeerSession(const PeerSession&) = delete;
  PeerSession& operator=(const PeerSession&) = delete;

  // Binds the local end. False when the address cannot be bound.
  bool Initialize();
  // Creates a new session with this computer as its host.
  bool Create(const std::uint8_t appId[16], const char* name, int maxPlayers);
  // Asks the computer at `address` (IPv4 text; the port is this session's own) for its sessions of
  // `appId` that are not full; waits at most `timeoutMs`. Appends what it finds to `out`.
  bool Enumerate(const char* address, const std::uint8_t appId[16], DWORD timeoutMs,
                 std::vector<PeerSessionInfo>* out);
  // Joins a session found by Enumerate. False when refused (full) or unreachable.
  bool Join(const std::uint8_t instance[16]);

  // Creates the local player; its id is unique in the session and never reused.
  bool CreatePlayer(const char* shortName, const char* longName, PeerId* id);
  // The session's players in join order (the same order on every member).
  std::vector<PeerPlayer> Players() const;
  PeerId LocalPlayer() const;
  // The player whose computer hosts the session now.
  PeerId HostPlayer() const;
  bool IsHost() const;
  bool IsRunning() const;

  // To one player or to all (0; never back to the sender). Guaranteed messages arrive once and in
  // order; the others may be lost but never overtake a guaranteed one sent after them.
  bool Send(PeerId to, const void* data, std::size_t size, bool guaranteed);

  // Receives every event on the main thread, one posted message each, from whichever loop runs.
  void SetHandler(std::function<void(const PeerEvent&)> handler);

  // Tests: the network stops at once, as if the process had been killed or its network had gone;
  // the others are not told, and this session reports itself lost.
  void SimulateNetworkFailure();

  struct Impl;

 private:
  std::shared_ptr<Impl> m_impl;
};

}  // namespace platform
