/*
 * Runs a small peer-to-peer session over ENet in which each member has a direct link to the
 * others. The member with the lowest id is the host; it answers searches, admits newcomers and
 * announces them. A network thread services ENet and handles packets, while the public calls
 * change the same state from the caller's thread; one mutex covers both. Events go back through a
 * queue and a message posted to a hidden window, whose procedure calls the handler without the
 * lock. A joiner calls Enumerate, then Join, then CreatePlayer.
 */
#include "platform/PeerSession.h"

#include <enet/enet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/Clock.h"
#include "platform/Settings.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace platform {
namespace {

// Wire kinds of the mesh protocol; the first byte of every packet.
enum : BYTE {
  // These numbers travel between computers, so a new kind belongs at the end; inserting one would
  // renumber those after it.
  kEnumRequest = 1,
  kEnumReply,
  kJoinRequest,
  kJoinRefused,
  kJoinAccept,
  kMemberAdded,
  kMeshHello,
  kPlayer,
  kLeave,
  kMessage,
  kKeepAlive,
};

// Both Writer::Str and Reader::Str use this limit: the writer cuts longer names and the reader
// rejects them.
constexpr std::size_t kNameMax = 100;
constexpr int kDefaultPort = 47624;
// The number of ENet link slots, and the largest member table a joiner accepts.
constexpr std::size_t kMaxPeers = 32;
// Bounds the packets held for one link, both in a member's outbox and in a pending link's buffer.
constexpr std::size_t kMaxBuffered = 256;
constexpr DWORD kNoTimeout = 3600000;  // ENet's own time-outs; ours use the platform clock
constexpr DWORD kJoinWaitMs = 5000;
constexpr UINT kPeerEventMessage = WM_APP + 0x50;
const char kWindowClass[] = "TellurivanPeerSession";

std::once_flag g_enetOnce;
bool g_enetOk = false;

void InitEnet() {
  std::call_once(g_enetOnce, [] { g_enetOk = enet_initialize() == 0; });
}


// Builds a packet byte by byte with the low byte first, so 0x1234 goes out as 34 12 whatever the
// machine's byte order or struct padding.
struct Writer {
  std::vector<BYTE> b;
  void U8(BYTE v) { b.push_back(v); }
  void U16(std::uint16_t v) {
    U8(static_cast<BYTE>(v));
    U8(static_cast<BYTE>(v >> 8));
  }
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<BYTE>(v >> (8 * i)));
  }
  void Bytes(const void* p, std::size_t n) {
    const BYTE* s = static_cast<const BYTE*>(p);
    b.insert(b.end(), s, s + n);
  }
  void Str(const std::string& s) {
    const std::size_t n = std::min(s.size(), kNameMax);
    U16(static_cast<std::uint16_t>(n));
    Bytes(s.data(), n);
  }
};

// Reads what Writer wrote, from bytes it does not own. The first read that runs short clears ok
// for good and later reads return zeros, so a handler can read its fields in a row and test ok
// once before using them.
struct Reader {
  const BYTE* p;
  std::size_t n;
  std::size_t at = 0;
  bool ok = true;
  bool Need(std::size_t k) {
    // at does not pass n, so the subtraction cannot wrap.
    if (!ok || n - at < k) ok = false;
    return ok;
  }
  BYTE U8() { return Need(1) ? p[at++] : 0; }
  std::uint16_t U16() {
    if (!Need(2)) return 0;
    const std::uint16_t v = static_cast<std::uint16_t>(p[at] | (p[at + 1] << 8));
    at += 2;
    return v;
  }
  std::uint32_t U32() {
    if (!Need(4)) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p[at + i]) << (8 * i);
    at += 4;
    return v;
  }
  void Bytes(void* out, std::size_t k) {
    // On a short packet out is left as it was, often uninitialised, so test ok before looking at
    // it.
    if (!Need(k)) return;
    std::memcpy(out, p + at, k);
    at += k;
  }
  // Bounded: a peer's name need not be terminated, nor short.
  std::string Str() {
    const std::size_t k = U16();
    if (k > kNameMax || !Need(k)) {
      ok = false;
      return {};
    }
    std::string s(reinterpret_cast<const char*>(p + at), k);
    at += k;
    s.resize(FieldLength(s.data(), s.size()));
    return s;
  }
};

struct Outgoing {
  std::vector<BYTE> bytes;
  bool reliable;
};

// A link goes through three states: no peer (this computer, or a newcomer that will dial in), a
// peer still connecting, and connected. Guaranteed packets collect in the outbox until the third.
struct Member {
  PeerId id = 0;
  ENetAddress address{};
  ENetPeer* peer = nullptr;  // the link; null for this computer or a link not yet made
  bool connected = false;    // the link carries traffic
  bool hasPlayer = false;
  std::string shortName, longName;
  DWORD lastHeard = 0;
  DWORD lastSent = 0;
  std::vector<Outgoing> outbox;  // guaranteed traffic held until the link is up
};

// An incoming link that has not yet said who it is, or whose member the host has not yet
// announced; its packets wait here.
struct Pending {
  // 0 until a hello names a member that is not in the table yet.
  PeerId claimed = 0;
  // Set when the link connects; Housekeeping drops the link if it is still pending after the
  // keep-alive timeout.
  DWORD since = 0;
  std::vector<std::vector<BYTE>> buffered;
};

bool SameAddress(const ENetAddress& a, const ENetAddress& b) { return a.host == b.host && a.port == b.port; }

LRESULT PeerWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace

struct PeerSession::Impl {
  PeerSessionOptions options;
  // Guards the session state and the ENet host, which is not thread-safe. Host calls are made with
  // it held, except for creating the host before the thread starts and closing it after the thread
  // is joined.
  mutable std::mutex m;
  ENetHost* host = nullptr;
  // An eventfd that the destructor writes to, so that the thread leaves poll at once.
  int wakeFd = -1;
  std::thread thread;
  std::atomic<bool> stop{false};
  std::atomic<bool> running{false};
  std::atomic<bool> failed{false};

  // The session.
  bool inSession = false;
  std::uint8_t appId[16] = {};
  std::uint8_t instance[16] = {};
  char name[64] = {};
  int maxPlayers = 0;
  PeerId selfId = 0;
  // Tracked by each member, not just the host, so that whoever becomes host goes on numbering
  // without reusing an id.
  PeerId nextId = 1;
  // The first entry is the host. When it goes, computers with the same table settle on the same
  // successor without exchanging a packet.
  std::map<PeerId, Member> members;  // ordered by id, which is join order
  // Links that belong to members. A peer is found here, in pending or as hostLink, and that
  // decides how its packets are read.
  std::map<ENetPeer*, PeerId> linkOf;
  std::map<ENetPeer*, Pending> pending;

  // Finding and joining.
  ENetPeer* hostLink = nullptr;
  bool hostLinkConnected = false;
  // Requests made before that link is up, sent when its connect event arrives.
  std::vector<Outgoing> hostLinkOutbox;
  std::vector<PeerSessionInfo> enumFound;
  bool enumAnswered = false;
  int joinState = 0;  // 0 idle, 1 waiting, 2 accepted, 3 refused

  // Main-thread delivery.
  HWND window = nullptr;
  std::deque<PeerEvent> events;
  std::function<void(const PeerEvent&)> handler;

  // ---- helpers; the lock is held ----

  PeerId HostId() const { return members.empty() ? 0 : members.begin()->first; }

  void Push(PeerEvent e) {
    // One message is posted per queued event and DeliverOne takes one event per message, so the
    // two stay paired and events arrive in order.
    events.push_back(std::move(e));
    PostMessage(window, kPeerEventMessage, 0, 0);
  }

  void RawSend(ENetPeer* peer, const std::vector<BYTE>& bytes, bool reliable, int channel = 0) {
    enet_uint32 flags = reliable ? static_cast<enet_uint32>(ENET_PACKET_FLAG_RELIABLE)
                                 : static_cast<enet_uint32>(ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT);
    // Keep-alives go apart, unsequenced, so they never hold back or drop a game message.
    if (channel == 1) flags = ENET_PACKET_FLAG_UNSEQUENCED;
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), flags);
    if (!p) return;
    // ENet takes over the packet when the send succeeds; on failure it still belongs to the
    // caller.
    if (enet_peer_send(peer, static_cast<enet_uint8>(channel), p) < 0) enet_packet_destroy(p);
  }

  void SendTo(Member& mb, const std::vector<BYTE>& bytes, bool reliable) {
    if (mb.id == selfId) return;
    if (mb.peer && mb.connected) {
      // Recording the send time also puts off the next keep-alive, as game traffic shows the same
      // sign of life.
      RawSend(mb.peer, bytes, reliable);
      mb.lastSent = timeGetTime();
    } else if (reliable && mb.outbox.size() < kMaxBuffered) {
      mb.outbox.push_back(Outgoing{bytes, reliable});
    }
  }

  void Broadcast(const std::vector<BYTE>& bytes, bool reliable) {
    for (auto& [id, mb] : members) SendTo(mb, bytes, reliable);
  }

  void ConnectTo(Member& mb) {
    // Two channels: 0 for game and session packets, 1 for keep-alives.
    mb.peer = enet_host_connect(host, &mb.address, 2, 0);
    mb.connected = false;
    // Entered before the link is up; this is how the connect event is recognised as one dialled
    // from here.
    if (mb.peer) linkOf[mb.peer] = mb.id;
  }

  // Makes a peer the working link of a member, whichever side dialled it.
  void Bind(Member& mb, ENetPeer* peer) {
    mb.peer = peer;
    mb.connected = true;
    mb.lastHeard = timeGetTime();
    linkOf[peer] = mb.id;
    // Pushes ENet's own time-out to an hour, leaving Housekeeping to decide when a silent member
    // is gone.
    enet_peer_timeout(peer, 0, kNoTimeout, kNoTimeout);
    // The held packets leave before anything newer can be sent, which keeps guaranteed traffic in
    // order.
    for (Outgoing& o : mb.outbox) RawSend(peer, o.bytes, o.reliable);
    mb.outbox.clear();
  }

  void RemoveMember(PeerId id) {
    auto it = members.find(id);
    if (it == members.end() || id == selfId) return;
    // Read before the erase, so that a change of host can be noticed afterwards.
    const PeerId oldHost = HostId();
    const bool hadPlayer = it->second.hasPlayer;
    if (ENetPeer* peer = it->second.peer) {
      // enet_peer_reset raises no disconnect event here, so the maps have to be cleaned by hand.
      linkOf.erase(peer);
      if (peer == hostLink) hostLink = nullptr;
      enet_peer_reset(peer);
    }
    members.erase(it);
    if (hadPlayer) Push(PeerEvent{PeerEventType::PlayerDestroyed, 0, 0, id, {}});
    // With members 1, 2 and 3, the loss of 1 raises this event on computer 2, which now has the
    // lowest id; computer 3 just sees its HostId change.
    if (oldHost == id && HostId() == selfId && inSession) Push(PeerEvent{PeerEventType::Host, 0, 0, selfId, {}});
  }

  // FromHostLink reads these fields back in this order, so change both together. The count covers
  // members, whether or not they have created a player.
  void WriteSessionTail(Writer& w) const {
    w.Bytes(appId, 16);
    w.Bytes(instance, 16);
    w.Bytes(name, sizeof name);
    w.U32(static_cast<std::uint32_t>(maxPlayers));
    w.U32(static_cast<std::uint32_t>(members.size()));
  }

  // ---- the network thread ----

  void HandleEnumRequest(ENetPeer* peer, Reader& r) {
    std::uint8_t want[16];
    r.Bytes(want, 16);
    if (!r.ok) return;
    Writer w;
    w.U8(kEnumReply);
    const bool found = inSession && !failed && HostId() == selfId && std::memcmp(want, appId, 16) == 0;
    // A negative answer is sent too, with the tail included, so the searcher can stop waiting
    // before its time-out.
    w.U8(found ? 1 : 0);
    WriteSessionTail(w);
    RawSend(peer, w.b, true);
  }

  void HandleJoinRequest(ENetPeer* peer, Reader& r) {
    std::uint8_t wantApp[16], wantInstance[16];
    r.Bytes(wantApp, 16);
    r.Bytes(wantInstance, 16);
    if (!r.ok) return;
    // The instance is compared as well, so a request meant for an earlier session here is refused.
    const bool ours = inSession && HostId() == selfId && std::memcmp(wantApp, appId, 16) == 0 &&
                      std::memcmp(wantInstance, instance, 16) == 0;
    if (!ours || static_cast<int>(members.size()) >= maxPlayers) {
      Writer w;
      w.U8(kJoinRefused);
      RawSend(peer, w.b, true);
      return;
    }
    // An id is used once: a member that leaves does not free its number, which keeps id order
    // equal to join order.
    const PeerId id = nextId++;
    Writer accept;
    accept.U8(kJoinAccept);
    accept.Bytes(instance, 16);
    accept.U32(id);
    accept.U32(selfId);
    accept.U32(nextId);
    accept.Bytes(name, sizeof name);
    accept.U32(static_cast<std::uint32_t>(maxPlayers));
    accept.U32(static_cast<std::uint32_t>(members.size()));
    // The table is written before the newcomer is added, since the receiver rejects a table that
    // contains its own id. The host's own address goes out as zeros, and the receiver fills it in
    // from its link.
    for (auto& [mid, mb] : members) {
      accept.U32(mid);
      accept.U32(mb.address.host);
      accept.U16(mb.address.port);
      accept.U8(mb.hasPlayer ? 1 : 0);
      accept.Str(mb.shortName);
      accept.Str(mb.longName);
    }
    Writer added;
    added.U8(kMemberAdded);
    added.U32(id);
    added.U32(peer->address.host);
    added.U16(peer->address.port);
    added.U32(nextId);
    // Also sent before the newcomer is added, so that it is not told about itself. Members whose
    // links are still coming up get it from their outbox.
    Broadcast(added.b, true);

    pending.erase(peer);
    Member& mb = members[id];
    mb.id = id;
    mb.address = peer->address;
    Bind(mb, peer);
    RawSend(peer, accept.b, true);
  }

  void HandleJoinAccept(Reader& r) {
    std::uint8_t inst[16];
    r.Bytes(inst, 16);
    const PeerId you = r.U32();
    const PeerId hostId = r.U32();
    const PeerId next = r.U32();
    char sessionName[64];
    r.Bytes(sessionName, sizeof sessionName);
    const int max = static_cast<int>(r.U32());
    const std::uint32_t count = r.U32();
    // A late accept, after Join has given up, is ignored because joinState is no longer 1.
    if (!r.ok || joinState != 1 || you == 0 || hostId == 0 || count > kMaxPeers) return;
    // Parsed into a separate table first, so that a malformed packet leaves the session state
    // untouched.
    std::map<PeerId, Member> table;
    for (std::uint32_t i = 0; i < count; ++i) {
      Member mb;
      mb.id = r.U32();
      mb.address.host = r.U32();
      mb.address.port = r.U16();
      // Players who were there already come with the table and raise no PlayerCreated event;
      // Players lists them.
      mb.hasPlayer = r.U8() != 0;
      mb.shortName = r.Str();
      mb.longName = r.Str();
      if (!r.ok || mb.id == 0 || mb.id == you || table.count(mb.id)) return;
      mb.lastHeard = timeGetTime();
      table[mb.id] = std::move(mb);
    }
    if (!table.count(hostId)) return;
    std::memcpy(instance, inst, 16);
    CopyText(name, sessionName, sizeof sessionName);
    maxPlayers = max;
    selfId = you;
    // Stays above the own id even if the host sent a smaller value.
    nextId = std::max(next, you + 1);
    members = std::move(table);
    Member& self = members[you];
    self.id = you;
    inSession = true;
    // Moves the link from its searching role to the host member; with hostLink cleared, its later
    // packets go to FromMember.
    ENetPeer* link = hostLink;
    hostLink = nullptr;
    hostLinkConnected = false;
    pending.erase(link);
    members[hostId].address = link->address;
    Bind(members[hostId], link);
    // The newcomer dials the others and they wait for it, so a pair of members ends up with one
    // link rather than two.
    for (auto& [id, mb] : members)
      if (id != you && id != hostId) {
        // Starts the time-out now, so a member that cannot be reached is dropped after the usual
        // silence.
        mb.lastHeard = timeGetTime();
        ConnectTo(mb);
      }
    joinState = 2;
  }

  void HandleMemberAdded(PeerId sender, Reader& r) {
    const PeerId id = r.U32();
    ENetAddress address{};
    address.host = r.U32();
    address.port = r.U16();
    const PeerId next = r.U32();
    // Just the host may announce members, and a repeated announcement changes nothing.
    if (!r.ok || sender != HostId() || id == 0 || members.count(id)) return;
    Member& mb = members[id];
    mb.id = id;
    mb.address = address;
    mb.lastHeard = timeGetTime();
    nextId = std::max({nextId, next, id + 1});
    // The newcomer's link may have come in before this announcement, over a different route. It is
    // taken up if both the claimed id and the address agree with what the host said.
    for (auto it = pending.begin(); it != pending.end(); ++it) {
      if (it->second.claimed == id && SameAddress(it->first->address, address)) {
        ENetPeer* peer = it->first;
        // Moved out first, because the erase destroys the entry; it also invalidates the iterator,
        // hence the break below.
        std::vector<std::vector<BYTE>> buffered = std::move(it->second.buffered);
        pending.erase(it);
        Bind(mb, peer);
        // Replayed in arrival order. If one of them is a leave, the member is removed and the
        // remaining packets find nobody and are ignored.
        for (auto& b : buffered) FromMember(id, b.data(), b.size());
        break;
      }
    }
  }

  void HandleMeshHello(ENetPeer* peer, Reader& r) {
    std::uint8_t inst[16];
    r.Bytes(inst, 16);
    const PeerId id = r.U32();
    if (!r.ok || !inSession || std::memcmp(inst, instance, 16) != 0 || id == 0 || id == selfId) return;
    auto it = members.find(id);
    if (it == members.end()) {
      // From here on FromPending keeps the link's other packets until HandleMemberAdded picks them
      // up.
      pending[peer].claimed = id;  // the host's announcement is still on its way
      return;
    }
    Member& mb = it->second;
    // A member with a link keeps it, and a hello from an address other than the announced one is
    // ignored.
    if (mb.peer || !SameAddress(mb.address, peer->address)) return;
    pending.erase(peer);
    Bind(mb, peer);
  }

  // A packet on the link of member `id`.
  void FromMember(PeerId id, const BYTE* data, std::size_t size) {
    auto it = members.find(id);
    if (it == members.end()) return;
    Member& mb = it->second;
    // Any packet counts as a sign of life, so a keep-alive needs no case of its own below.
    mb.lastHeard = timeGetTime();
    Reader r{data, size};
    switch (r.U8()) {
      case kPlayer: {
        const PeerId pid = r.U32();
        std::string shortName = r.Str();
        std::string longName = r.Str();
        // A member speaks only for its own player.
        if (!r.ok || pid != id || mb.hasPlayer) return;
        mb.hasPlayer = true;
        mb.shortName = std::move(shortName);
        mb.longName = std::move(longName);
        if (inSession) Push(PeerEvent{PeerEventType::PlayerCreated, 0, 0, id, {}});
        break;
      }
      case kMemberAdded:
        HandleMemberAdded(id, r);
        break;
      case kLeave:
        RemoveMember(id);
        break;
      case kMessage: {
        const PeerId to = r.U32();
        // Messages from a member that has not created its player yet are dropped, so the handler
        // does not hear from an unknown sender.
        if (!r.ok || !inSession || !mb.hasPlayer) return;
        if (to != 0 && to != selfId) return;
        // What follows the 5-byte header of kind and addressee: a packet of 105 bytes carries 100.
        const std::size_t n = size - r.at;
        if (n == 0 || n > kMaxPeerMessage) return;
        PeerEvent e{PeerEventType::Message, id, to, 0, {}};
        e.data.assign(data + r.at, data + size);
        Push(std::move(e));
        break;
      }
      case kEnumRequest:
        HandleEnumRequest(mb.peer, r);
        break;
      default:
        break;
    }
  }

  void FromHostLink(const BYTE* data, std::size_t size) {
    Reader r{data, size};
    switch (r.U8()) {
      case kEnumReply: {
        const bool found = r.U8() != 0;
        PeerSessionInfo info{};
        r.Bytes(info.appId, 16);
        r.Bytes(info.instance, 16);
        r.Bytes(info.name, sizeof info.name);
        // The name comes from the network and may lack its terminator.
        info.name[sizeof info.name - 1] = 0;
        info.maxPlayers = static_cast<int>(r.U32());
        info.playerCount = static_cast<int>(r.U32());
        if (!r.ok) return;
        if (found) enumFound.push_back(info);
        // Set for a negative answer as well; this is what ends the wait in Enumerate.
        enumAnswered = true;
        break;
      }
      case kJoinRefused:
        if (joinState == 1) joinState = 3;
        break;
      case kJoinAccept:
        HandleJoinAccept(r);
        break;
      default:
        break;
    }
  }

  void FromPending(ENetPeer* peer, const BYTE* data, std::size_t size) {
    Reader r{data, size};
    const BYTE kind = r.U8();
    if (kind == kEnumRequest) return HandleEnumRequest(peer, r);
    if (kind == kJoinRequest) return HandleJoinRequest(peer, r);
    if (kind == kMeshHello) return HandleMeshHello(peer, r);
    Pending& p = pending[peer];
    // Packets from a link that has made no claim are dropped, and a claimed one can hold 256.
    if (p.claimed && p.buffered.size() < kMaxBuffered) p.buffered.emplace_back(data, data + size);
  }

  void HandleEvent(ENetEvent& ev) {
    const DWORD now = timeGetTime();
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        if (ev.peer == hostLink) {
          hostLinkConnected = true;
          // Sends the search request that Enumerate queued while the link was being made.
          for (Outgoing& o : hostLinkOutbox) RawSend(ev.peer, o.bytes, o.reliable);
          hostLinkOutbox.clear();
          break;
        }
        auto l = linkOf.find(ev.peer);
        if (l != linkOf.end()) {
          Member& mb = members[l->second];
          // This end dialled, so it has to say who it is. The hello goes out before Bind empties
          // the outbox, because the other side cannot assign packets to a member until it has read
          // it.
          Writer w;
          w.U8(kMeshHello);
          w.Bytes(instance, 16);
          w.U32(selfId);
          RawSend(ev.peer, w.b, true);
          Bind(mb, ev.peer);
          break;
        }
        // An incoming link with an unknown owner; its first packets decide whether it is a search,
        // a join or a mesh link.
        pending[ev.peer].since = now;
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        if (ev.peer == hostLink) {
          hostLink = nullptr;
          hostLinkConnected = false;
          // Counts as a refusal, so that Join returns now and not at its time-out.
          if (joinState == 1) joinState = 3;
          break;
        }
        pending.erase(ev.peer);
        auto l = linkOf.find(ev.peer);
        if (l != linkOf.end()) {
          const PeerId id = l->second;
          linkOf.erase(l);
          auto it = members.find(id);
          if (it != members.end()) it->second.peer = nullptr;  // already gone; not reset again
          RemoveMember(id);
        }
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        // Copied so that the ENet packet can be released at once, whichever way the handling below
        // ends.
        std::vector<BYTE> data(ev.packet->data, ev.packet->data + ev.packet->dataLength);
        enet_packet_destroy(ev.packet);
        // A game message adds 5 bytes to its data, so one of the largest permitted size still
        // passes.
        if (data.empty() || data.size() > kMaxPeerMessage + 16) break;
        auto l = linkOf.find(ev.peer);
        if (l != linkOf.end()) {
          FromMember(l->second, data.data(), data.size());
        } else if (ev.peer == hostLink) {
          FromHostLink(data.data(), data.size());
        } else if (pending.count(ev.peer)) {
          FromPending(ev.peer, data.data(), data.size());
        }
        break;
      }
      default:
        break;
    }
  }

  void Housekeeping() {
    const DWORD now = timeGetTime();
    // Collected first, because RemoveMember erases from the map this loop walks.
    std::vector<PeerId> gone;
    for (auto& [id, mb] : members) {
      if (id == selfId) continue;
      // Unsigned subtraction stays right when the millisecond counter wraps: heard at 0xFFFFFFF0
      // and now 0x10 gives 32. Members whose link never came up are caught here too.
      if (now - mb.lastHeard > options.keepAliveTimeoutMs) {
        gone.push_back(id);
        continue;
      }
      // Sent just on links that have been quiet for a whole interval.
      if (mb.peer && mb.connected && now - mb.lastSent >= options.keepAliveIntervalMs) {
        Writer w;
        w.U8(kKeepAlive);
        RawSend(mb.peer, w.b, false, 1);
        mb.lastSent = now;
      }
    }
    for (PeerId id : gone) RemoveMember(id);
    for (auto it = pending.begin(); it != pending.end();) {
      if (now - it->second.since > options.keepAliveTimeoutMs) {
        enet_peer_reset(it->first);
        it = pending.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Ends the session on this computer without a leave packet. The thread stops serving the host,
  // so the other members notice by their own time-outs.
  void Fail() {
    failed = true;
    inSession = false;
    running = false;
    Push(PeerEvent{PeerEventType::SessionLost, 0, 0, 0, {}});
  }

  void Run() {
    while (!stop.load()) {
      {
        // Held while pending events are drained but released before the poll below, so public
        // calls can get in while the thread waits.
        std::lock_guard<std::mutex> lock(m);
        if (!failed) {
          ENetEvent ev;
          int r;
          while ((r = enet_host_service(host, &ev, 0)) > 0) HandleEvent(ev);
          if (r < 0) {
            Fail();
          } else {
            Housekeeping();
            // Sends what the handlers and Housekeeping queued, rather than leaving it for the next
            // pass.
            enet_host_flush(host);
          }
        }
      }
      // Packets wake the thread and sends flush at once; the rest (keep-alives, the transport's
      // own timers) runs a second apart at the least, so an idle session wakes 20 times a second.
      pollfd fds[2] = {{host->socket, POLLIN, 0}, {wakeFd, POLLIN, 0}};
      // After a failure the wake descriptor is left out, and stop is noticed when the poll times
      // out or returns.
      poll(fds, failed ? 1 : 2, 50);
      if (fds[1].revents & POLLIN) {
        // Reading resets the eventfd counter; left set, it would make each later poll return at
        // once.
        std::uint64_t v;
        [[maybe_unused]] ssize_t n = read(wakeFd, &v, sizeof v);
      }
      // Unread packets keep the socket readable, so poll would return immediately; the 10 ms sleep
      // keeps this from becoming a busy loop.
      if (failed) {
        // Unserved, as a dead process would be.
        timespec ts{0, 10000000};
        nanosleep(&ts, nullptr);
      }
    }
  }

  // Waits (without holding the lock) until `done` answers true or `ms` of the platform clock's
  // time have passed on the wall clock.
  template <typename F>
  bool WaitFor(DWORD ms, F done) {
    const double deadline = WallMs() + GameToWallMs(ms);
    for (;;) {
      {
        // done runs with the lock held, so it may read the session state but must not lock m
        // itself.
        std::lock_guard<std::mutex> lock(m);
        // Tested before failed, so an answer that arrived just ahead of a failure still counts.
        if (done()) return true;
        if (failed) return false;
      }
      if (WallMs() >= deadline) return false;
      timespec ts{0, 2000000};
      nanosleep(&ts, nullptr);
    }
  }

  static void DeliverOne(Impl* impl) {
    std::function<void(const PeerEvent&)> fn;
    PeerEvent e;
    {
      std::lock_guard<std::mutex> lock(impl->m);
      if (impl->events.empty()) return;
      e = std::move(impl->events.front());
      impl->events.pop_front();
      // The handler is copied and then called without the lock, so it may call Send, Players or
      // SetHandler, which take the same mutex.
      fn = impl->handler;
    }
    // The handler may delete the session; nothing of it is touched afterwards.
    if (fn) fn(e);
  }
};

namespace {

LRESULT PeerWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kPeerEventMessage) {
    auto* impl = reinterpret_cast<PeerSession::Impl*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    // The pointer is null once the destructor has cleared it, and the message is then swallowed.
    if (impl) PeerSession::Impl::DeliverOne(impl);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

PeerSession::PeerSession(const PeerSessionOptions& options) : m_impl(std::make_shared<Impl>()) {
  m_impl->options = options;
  // An interval of 0 would send a keep-alive on each pass of the network thread.
  if (m_impl->options.keepAliveIntervalMs == 0) m_impl->options.keepAliveIntervalMs = 1000;
  // The session's events reach the main thread as messages posted to this hidden window; a
  // message still queued when the session is deleted finds no window and is dropped.
  WNDCLASSEX wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = PeerWindowProc;
  wc.lpszClassName = kWindowClass;
  RegisterClassEx(&wc);
  m_impl->window = CreateWindowEx(0, kWindowClass, "", 0, 0, 0, 0, 0, nullptr, 0, nullptr, nullptr);
  SetWindowLongPtr(m_impl->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(m_impl.get()));
}

PeerSession::~PeerSession() {
  Impl& s = *m_impl;
  if (s.window) {
    // Cut off before anything else is torn down, so a late message cannot reach a dying Impl.
    SetWindowLongPtr(s.window, GWLP_USERDATA, 0);
    DestroyWindow(s.window);
  }
  if (s.host) {
    {
      std::lock_guard<std::mutex> lock(s.m);
      if (s.inSession && !s.failed) {
        Writer w;
        w.U8(kLeave);
        for (auto& [id, mb] : s.members)
          if (mb.peer && mb.connected) {
            s.RawSend(mb.peer, w.b, true);
            // Disconnects after the queued packets have gone out; an immediate disconnect could
            // discard the leave.
            enet_peer_disconnect_later(mb.peer, 0);
          }
        enet_host_flush(s.host);
      }
      s.stop = true;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(s.wakeFd, &one, sizeof one);
    // From here on no other thread uses the host, so the code below works without the lock.
    if (s.thread.joinable()) s.thread.join();
    // A short grace so that the leave is acknowledged; the others time out otherwise.
    if (!s.failed) {
      const double deadline = WallMs() + 200;
      ENetEvent ev;
      while (WallMs() < deadline) {
        bool any = false;
        // ENet updates a peer's state itself while it is serviced, so the loop watches the state
        // and needs no disconnect events. It ends early once the linked peers are done, and after
        // 200 ms at the latest.
        for (auto& [id, mb] : s.members)
          if (mb.peer && mb.peer->state != ENET_PEER_STATE_DISCONNECTED) any = true;
        if (!any) break;
        if (enet_host_service(s.host, &ev, 10) > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE)
          enet_packet_destroy(ev.packet);
      }
    }
    enet_host_destroy(s.host);
    s.host = nullptr;
  }
  // Closed after the join, since the thread polls it.
  if (s.wakeFd >= 0) close(s.wakeFd);
  s.events.clear();
}

bool PeerSession::Initialize() {
  Impl& s = *m_impl;
  // Create and Enumerate both call this, and a later call finds the host in place. A failure to
  // create the host leaves it null, so the call can be repeated.
  if (s.host) return true;
  InitEnet();
  if (!g_enetOk) return false;
  std::string address = s.options.bindAddress.empty() ? Setting("bind-address", "0.0.0.0") : s.options.bindAddress;
  int port = s.options.port ? s.options.port : SettingInt("peer-port", kDefaultPort, 1, 65535);
  if (port <= 0 || port > 65535) port = kDefaultPort;
  // Kept because Enumerate dials the same port on the other computer; the members of a session
  // search and listen on one port number.
  s.options.port = port;
  ENetAddress bind{};
  bind.host = ENET_HOST_ANY;
  if (!address.empty() && enet_address_set_host_ip(&bind, address.c_str()) != 0) return false;
  bind.port = static_cast<enet_uint16>(port);
  s.host = enet_host_create(&bind, kMaxPeers, 2, 0, 0);
  if (!s.host) return false;
  s.wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  s.running = true;
  // The clock reads its setting once, here on the calling thread: read first on the network
  // thread, the environment could be changing under it.
  (void)TimeScale();
  Impl* impl = m_impl.get();
  // Takes a plain pointer; the destructor joins the thread before it lets go of the Impl.
  s.thread = std::thread([impl] { impl->Run(); });
  return true;
}

bool PeerSession::Create(const std::uint8_t appId[16], const char* name, int maxPlayers) {
  Impl& s = *m_impl;
  if (!Initialize()) return false;
  std::lock_guard<std::mutex> lock(s.m);
  if (s.inSession || s.failed || maxPlayers <= 0) return false;
  std::memcpy(s.appId, appId, 16);
  // The instance tells this session from an earlier one at the same address.
  const std::uint64_t a = static_cast<std::uint64_t>(WallMs() * 1000.0);
  const std::uint64_t b = reinterpret_cast<std::uintptr_t>(this) ^ (static_cast<std::uint64_t>(getpid()) << 32);
  std::memcpy(s.instance, &a, 8);
  std::memcpy(s.instance + 8, &b, 8);
  CopyText(s.name, name ? name : "");
  s.maxPlayers = maxPlayers;
  // The creator takes id 1, the lowest, which makes it the host.
  s.selfId = 1;
  s.nextId = 2;
  s.members.clear();
  s.members[1].id = 1;
  s.inSession = true;
  return true;
}

// Asks one address for a session and blocks until an answer, a failure or the time-out. The link
// stays open afterwards, because Join uses it.
bool PeerSession::Enumerate(const char* address, const std::uint8_t appId[16], DWORD timeoutMs,
                            std::vector<PeerSessionInfo>* out) {
  Impl& s = *m_impl;
  if (!Initialize()) return false;
  ENetAddress target{};
  if (!address || enet_address_set_host_ip(&target, address) != 0) return false;
  target.port = static_cast<enet_uint16>(s.options.port);
  {
    std::lock_guard<std::mutex> lock(s.m);
    if (s.inSession || s.failed) return false;
    // A link to the same address is reused for a repeated search; one to another address is
    // dropped.
    if (s.hostLink && !SameAddress(s.hostLink->address, target)) {
      enet_peer_reset(s.hostLink);
      s.hostLink = nullptr;
    }
    if (!s.hostLink) {
      s.hostLink = enet_host_connect(s.host, &target, 2, 0);
      s.hostLinkConnected = false;
      s.hostLinkOutbox.clear();
      if (!s.hostLink) return false;
    }
    // Remembered for Join, which sends it along with the chosen instance.
    std::memcpy(s.appId, appId, 16);
    s.enumFound.clear();
    s.enumAnswered = false;
    Writer w;
    w.U8(kEnumRequest);
    w.Bytes(appId, 16);
    // If the link is still being made, the request waits in hostLinkOutbox until the connect
    // event.
    if (s.hostLinkConnected) {
      s.RawSend(s.hostLink, w.b, true);
      enet_host_flush(s.host);
    } else {
      s.hostLinkOutbox.push_back(Outgoing{w.b, true});
    }
  }
  s.WaitFor(timeoutMs, [&] { return s.enumAnswered; });
  std::lock_guard<std::mutex> lock(s.m);
  bool any = false;
  for (const PeerSessionInfo& info : s.enumFound) {
    // Full sessions and those of another application are left out, and out is appended to without
    // being cleared.
    if (std::memcmp(info.appId, appId, 16) != 0 || info.playerCount >= info.maxPlayers) continue;
    if (out) out->push_back(info);
    any = true;
  }
  return any;
}

bool PeerSession::Join(const std::uint8_t instance[16]) {
  Impl& s = *m_impl;
  {
    std::lock_guard<std::mutex> lock(s.m);
    // Needs a successful contact through Enumerate first, as it does not dial by itself.
    if (!s.host || s.inSession || s.failed || !s.hostLink || !s.hostLinkConnected) return false;
    Writer w;
    w.U8(kJoinRequest);
    w.Bytes(s.appId, 16);
    w.Bytes(instance, 16);
    // Opens the window in which an accept or a refusal is taken into account.
    s.joinState = 1;
    s.RawSend(s.hostLink, w.b, true);
    enet_host_flush(s.host);
  }
  s.WaitFor(kJoinWaitMs, [&] { return s.joinState != 1; });
  std::lock_guard<std::mutex> lock(s.m);
  const bool ok = s.joinState == 2;
  // Back to idle even after a time-out, so that an accept arriving later cannot put this computer
  // into the session.
  s.joinState = 0;
  return ok;
}

bool PeerSession::CreatePlayer(const char* shortName, const char* longName, PeerId* id) {
  Impl& s = *m_impl;
  std::lock_guard<std::mutex> lock(s.m);
  if (!s.inSession || s.failed) return false;
  Member& self = s.members[s.selfId];
  // One player per computer, which is why the member id serves as the player id too.
  if (self.hasPlayer) return false;
  char shortBuf[kNameMax], longBuf[kNameMax];
  CopyText(shortBuf, shortName ? shortName : "");
  CopyText(longBuf, longName ? longName : "");
  self.hasPlayer = true;
  self.shortName = shortBuf;
  self.longName = longBuf;
  Writer w;
  w.U8(kPlayer);
  w.U32(s.selfId);
  w.Str(self.shortName);
  w.Str(self.longName);
  // Members still connecting receive this from their outbox, and those who join later learn of the
  // player from the host's table. No event is raised on this computer.
  s.Broadcast(w.b, true);
  enet_host_flush(s.host);
  if (id) *id = s.selfId;
  return true;
}

std::vector<PeerPlayer> PeerSession::Players() const {
  const Impl& s = *m_impl;
  std::lock_guard<std::mutex> lock(s.m);
  std::vector<PeerPlayer> out;
  if (!s.inSession) return out;
  // Follows the map, so players come in join order, with the local one included.
  for (const auto& [id, mb] : s.members)
    if (mb.hasPlayer) out.push_back(PeerPlayer{id, mb.shortName, mb.longName});
  return out;
}

PeerId PeerSession::LocalPlayer() const {
  std::lock_guard<std::mutex> lock(m_impl->m);
  return m_impl->inSession ? m_impl->selfId : 0;
}

PeerId PeerSession::HostPlayer() const {
  std::lock_guard<std::mutex> lock(m_impl->m);
  return m_impl->inSession ? m_impl->HostId() : 0;
}

bool PeerSession::IsHost() const {
  std::lock_guard<std::mutex> lock(m_impl->m);
  return m_impl->inSession && m_impl->HostId() == m_impl->selfId;
}

bool PeerSession::IsRunning() const { return m_impl->running.load(); }

// Addressee 0 means the other members; the own id is refused. A result of true says the message
// was handed on or queued, not that it arrived.
bool PeerSession::Send(PeerId to, const void* data, std::size_t size, bool guaranteed) {
  Impl& s = *m_impl;
  if (!data || size == 0 || size > kMaxPeerMessage) return false;
  std::lock_guard<std::mutex> lock(s.m);
  if (!s.inSession || s.failed) return false;
  Writer w;
  w.U8(kMessage);
  w.U32(to);
  w.Bytes(data, size);
  if (to == 0) {
    s.Broadcast(w.b, guaranteed);
  } else {
    auto it = s.members.find(to);
    if (it == s.members.end() || to == s.selfId) return false;
    s.SendTo(it->second, w.b, guaranteed);
  }
  // Sends now instead of waiting for the network thread, which may sleep in poll for up to 50 ms.
  enet_host_flush(s.host);
  return true;
}

void PeerSession::SetHandler(std::function<void(const PeerEvent&)> handler) {
  std::lock_guard<std::mutex> lock(m_impl->m);
  // Set it before window messages are pumped: with no handler, DeliverOne still takes the event
  // off the queue and it is lost.
  m_impl->handler = std::move(handler);
}

void PeerSession::SimulateNetworkFailure() {
  Impl& s = *m_impl;
  std::lock_guard<std::mutex> lock(s.m);
  if (!s.host || s.failed) return;
  // Takes the same path as an ENet service error, so SessionLost arrives as it would after a real
  // failure.
  s.Fail();
}

}  // namespace platform
