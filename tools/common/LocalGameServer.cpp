/*
 * Plays the game's server inside the current process: one thread polls loopback sockets, cuts
 * incoming bytes into packets, records each one and answers it from accounts, rooms and prices
 * held in memory. Replies are appended to a client's output buffer and leave in the write step of
 * the loop. An optional text port and RunCommand share one command interpreter, which sets up that
 * state or injects packets. One mutex guards everything shared, and the helpers of Impl expect it
 * to be held. Bind has to succeed before the loop runs, and Stop joins the thread before it closes
 * descriptors.
 */
#include "common/LocalGameServer.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>

#include "common/PacketFramer.h"
#include "core/Globals.h"
#include "core/Script.h"
#include "net/ServerPackets.h"
#include "platform/Clock.h"
#include "platform/Text.h"

namespace tools {
namespace {

// Beyond this many packets Record drops the oldest, so counts and searches cover the latest
// 20,000.
constexpr std::size_t kReceivedCap = 20000;

// One game connection. Its entry stays in the map after a disconnect, with open false and fd -1,
// so its number and last user can still be looked up until CloseAll.
struct Client {
  int no = 0;
  int fd = -1;
  bool open = true;
  // The close waits until out is empty, so replies already queued are handed to the socket first.
  bool closeAfterFlush = false;
  PacketFramer framer;
  // Filled at the end by Raw and emptied from the front by WriteClient.
  std::vector<std::uint8_t> out;
  std::string peerAddress;
  std::string user;  // logged-in ID, empty before
  bool inLobby = false;
  // One of the USER_STATE values, or the room's number while the client sits in a room.
  LONG state = USER_STATE_WAITING;
  LONG channel = 1;
  // 0 means no room, which is why room numbers start at 1.
  int room = 0;
  DWORD inviteRefused = 0;
  DWORD whisperBlocked = 0;
};

// AccountOf creates one on the first mention of an ID, so these defaults describe any member
// nobody has set up: sex 1, level 1, 10,000 in money and no password of its own.
struct Account {
  std::string password;
  // 1 is a man; the room rules treat any other value as a woman.
  int sex = 1;
  // An ID counts as taken once this is set. An account made by the "user" command can therefore
  // still be registered.
  bool hasProfile = false;
  PROFILE_DATA profile{};
  DWORD level = 1;
  DWORD money = 10000;
  // One entry for each piece owned; a code may appear twice, and a sale removes one of them.
  std::vector<std::string> items;
  // Given to joiners as the room host's address; when empty, the address the host connected from
  // is used.
  std::string hostAddress;
  // When non-zero, every login that passes the version and ID checks is refused with this code.
  int refusal = 0;
};

// What the server asks and pays for an item: list value and percentages, as the client shows them.
struct Price {
  // 0 marks an item that is not for sale: buying and ordering both refuse it.
  DWORD value = 1000;
  DWORD buyRate = 100;
  DWORD sellRate = 50;
  // The stock, which PKT_GOODS_REQUEST orders reduce; PKT_BUY_ITEM leaves it alone.
  DWORD count = 10;
};

// The product is taken in 64 bits because it can pass 32: 50,000,000 at 100 is 5,000,000,000
// before the division. The result rounds down, so 999 at 50 gives 499.
DWORD Percent(DWORD value, DWORD rate) {
  return static_cast<DWORD>(static_cast<std::uint64_t>(value) * rate / 100);
}

// The item codes and list prices (fields 1 and 4) of a scrambled catalogue script.
bool ReadCatalogue(const std::string& path, std::vector<std::pair<std::string, DWORD>>* out) {
  // Opened as binary so that the scrambled bytes arrive unchanged; they are unscrambled in place
  // before the search for records.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Script::Unscramble(reinterpret_cast<unsigned char*>(data.data()), data.size());
  std::size_t pos = 0;
  // A record lies between '<' and '>' with its fields split at '#': "<A01#x#y#1500>" yields code
  // A01 and price 1500. A record left open at the end stops the search, and those already read are
  // kept.
  while ((pos = data.find('<', pos)) != std::string::npos) {
    const std::size_t end = data.find('>', pos);
    if (end == std::string::npos) break;
    std::vector<std::string> fields;
    std::stringstream record(data.substr(pos + 1, end - pos - 1));
    std::string field;
    while (std::getline(record, field, '#')) fields.push_back(field);
    // Records with fewer than four fields or an empty code are skipped. A price that is no number
    // reads as 0, which makes the item not for sale.
    if (fields.size() >= 4 && !fields[0].empty())
      out->emplace_back(fields[0], static_cast<DWORD>(std::strtoul(fields[3].c_str(), nullptr, 10)));
    pos = end + 1;
  }
  // True even when no record was found; the one failure is a file that cannot be opened.
  return true;
}

// A room lives as long as it has members: LeaveRoom erases it with the last one. Its number is
// also its key in the map.
struct Room {
  int no = 0;
  std::string title;
  DWORD type = ROOM_TYPE_4_4;
  // A client number, as are the members.
  int host = -1;
  // In order of joining, so the front one is next in line as host.
  std::vector<int> members;
  bool playing = false;
};

// One connection to the text port. While waiting is set, later lines stay in the input buffer, so
// answers come back in the order of the commands.
struct Control {
  int fd = -1;
  bool open = true;
  std::string in;
  std::string out;
  bool waiting = false;
  std::uint32_t expectId = 0;
  // On the timeGetTime clock, in milliseconds, and meaningful while waiting is set.
  DWORD deadline = 0;
};

// Starts every packet from zero bytes, padding included, so fields the caller leaves alone go out
// as 0 and no stray memory reaches the wire. The id has to be set after the memset. T must be a
// plain struct.
template <typename T>
T Make() {
  T p;
  std::memset(&p, 0, sizeof p);
  p.dwID = T::ID;
  return p;
}

// A view, not a copy: bytes must hold at least sizeof(T) bytes, and the reference dies with the
// vector. Callers match the packet's id first to choose T.
template <typename T>
const T& As(const std::vector<std::uint8_t>& bytes) {
  return *reinterpret_cast<const T*>(bytes.data());
}

// The search for the end is bounded by the field's width, so a field filled to its last byte still
// reads correctly.
template <std::size_t N>
std::string Field(const char (&f)[N]) {
  return std::string(f, platform::FieldLength(f, N));
}

template <std::size_t N>
void Put(char (&f)[N], const std::string& s) {
  platform::CopyText(f, s.c_str());
}

// Places in a room for one sex: a survival room takes four men and one woman. An unknown type has
// none, so it can be neither created nor joined.
int Capacity(DWORD type, int sex) {
  const bool man = sex == 1;
  switch (type) {
    case ROOM_TYPE_4_4: return 4;
    case ROOM_TYPE_3_3: return 3;
    case ROOM_TYPE_SURVIVAL: return man ? 4 : 1;
    default: return 0;
  }
}

// Adds the flag to those already set. The accept loops rely on it: they run until the call would
// block.
void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Returns a listening descriptor, or -1 with nothing left open. Port 0 lets the system choose a
// free port, and boundPort reports the one in use.
int Listen(int port, int* boundPort) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int one = 1;
  // Lets a restarted server take the same port while old connections are still in TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<std::uint16_t>(port));
  // Bound to loopback, so other machines cannot connect.
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(fd, 64) != 0) {
    close(fd);
    return -1;
  }
  // Read back after bind, since the chosen port is not known earlier when 0 was asked for.
  socklen_t len = sizeof sa;
  getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
  *boundPort = ntohs(sa.sin_port);
  SetNonBlocking(fd);
  return fd;
}

// A copy for dumps: passwords and the back part of the registration number become '*' bytes
// up to their terminating NUL, so that no dump shows them.
std::vector<std::uint8_t> MaskSecrets(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> out = bytes;
  // The test against out.size() covers a packet shorter than its struct. The terminating NUL and
  // what follows it stay as they were.
  auto mask = [&out](std::size_t offset, std::size_t width) {
    for (std::size_t i = offset; i < offset + width && i < out.size() && out[i]; ++i) out[i] = '*';
  };
  switch (PacketId(bytes)) {
    case PKT_ID_PASSWORD::ID:
      mask(offsetof(PKT_ID_PASSWORD, szPassword), sizeof(PKT_ID_PASSWORD::szPassword));
      break;
    case PKT_PROFILE_REGISTER::ID:
      mask(offsetof(PKT_PROFILE_REGISTER, data.szPassword), sizeof(PROFILE_DATA::szPassword));
      mask(offsetof(PKT_PROFILE_REGISTER, data.szRrnBack), sizeof(PROFILE_DATA::szRrnBack));
      break;
    // Both packets are masked with the offsets of PKT_PROFILE_MODIFY, which holds as long as data
    // sits at the same place in the two structs.
    case PKT_PROFILE_MODIFY::ID:
    case PKT_PROFILE::ID:
      mask(offsetof(PKT_PROFILE_MODIFY, data.szPassword), sizeof(PROFILE_DATA::szPassword));
      mask(offsetof(PKT_PROFILE_MODIFY, data.szRrnBack), sizeof(PROFILE_DATA::szRrnBack));
      break;
    default:
      break;
  }
  return out;
}

}  // namespace

// Everything the loop thread and the public methods share. Apart from stop, wakeFd and Loop's own
// locking, members are used with the mutex held.
struct LocalGameServer::Impl {
  // Mutable so that const readers such as ClientCount can lock it.
  mutable std::mutex mutex;
  int listenFd = -1;
  int controlFd = -1;
  // An eventfd in the poll set; writing to it ends a poll early.
  int wakeFd = -1;
  // Atomic because RequestStop and Stop set it without the mutex.
  std::atomic<bool> stop{false};
  // When off, packets are recorded but get no answer, which leaves the replies to "send" and
  // "packet".
  bool defaults = true;
  int registerRefusal = 0;  // non-zero: every registration is refused with it
  // Held by pointer under numbers that are not reused. Entries stay until CloseAll, so a room can
  // look up its members here.
  std::map<int, std::unique_ptr<Client>> clients;
  int nextClient = 0;
  std::vector<std::unique_ptr<Control>> controls;
  std::map<std::string, Account> accounts;
  std::map<int, Room> rooms;
  std::map<std::string, Price> prices;
  // Oldest first.
  std::deque<Packet> received;

  // Without this, output queued from another thread could wait for the poll's timeout of up to 200
  // ms. Before Bind there is no eventfd and the call does nothing.
  void Wake() {
    const std::uint64_t one = 1;
    if (wakeFd >= 0) [[maybe_unused]] ssize_t n = write(wakeFd, &one, sizeof one);
  }

  // The item's price: set by "price" or a catalogue, else the default.
  Price PriceOf(const std::string& code) {
    // Looks up without inserting and returns a copy. An unlisted code costs 1,000 to buy and
    // brings 500 when sold.
    auto it = prices.find(code);
    return it == prices.end() ? Price{} : it->second;
  }

  // ---- Targets and sending (mutex held) ----

  Client* ByUser(const std::string& id) {
    // Closed clients keep their user name, so open has to be tested: otherwise a member who left
    // would still seem to be online.
    for (auto& [no, c] : clients)
      if (c->open && !c->user.empty() && c->user == id) return c.get();
    return nullptr;
  }

  // "*" means every open client, "#3" client number 3, and anything else a logged-in ID. An empty
  // result is how callers learn that nobody matched.
  std::vector<Client*> Targets(const std::string& target) {
    std::vector<Client*> out;
    if (target == "*") {
      for (auto& [no, c] : clients)
        if (c->open) out.push_back(c.get());
    } else if (!target.empty() && target[0] == '#') {
      const int no = std::atoi(target.c_str() + 1);
      auto it = clients.find(no);
      if (it != clients.end() && it->second->open) out.push_back(it->second.get());
    } else if (Client* c = ByUser(target)) {
      out.push_back(c);
    }
    return out;
  }

  // Appends to the output buffer; the socket is written later by WriteClient. A closed client is
  // skipped, so handlers can reply without testing for it.
  void Raw(Client& c, const void* data, std::size_t size) {
    if (!c.open) return;
    const auto* p = static_cast<const std::uint8_t*>(data);
    c.out.insert(c.out.end(), p, p + size);
  }

  template <typename T>
  void To(Client& c, const T& packet) {
    Raw(c, &packet, sizeof packet);
  }

  // Reaches the members of one channel who are in the lobby, the sender among them unless except
  // names it. Whether inLobby is cleared before or after the call thus decides if a leaving client
  // hears of itself.
  template <typename T>
  void ToLobby(const T& packet, LONG channel, int except = -1) {
    for (auto& [no, c] : clients)
      if (c->open && c->inLobby && c->channel == channel && no != except) To(*c, packet);
  }

  // Creates the account if the ID is new. References into a std::map stay valid while other
  // accounts are added, so callers may hold two at once.
  Account& AccountOf(const std::string& id) { return accounts[id]; }

  PKT_USER_STATE UserState(const Client& c) {
    PKT_USER_STATE p = Make<PKT_USER_STATE>();
    Put(p.szID, c.user);
    p.dwSex = static_cast<DWORD>(accounts[c.user].sex);
    p.iState = c.state;
    return p;
  }

  // An unknown number counts as a man. Closed clients are still found, as their entries remain.
  int SexOf(int clientNo) {
    auto it = clients.find(clientNo);
    if (it == clients.end()) return 1;
    return accounts[it->second->user].sex;
  }

  // A running show comes first, then 3 when both sides are full, else 0. In a 4:4 room four men
  // and three women give 0; the fourth woman makes it 3.
  LONG RoomStateValue(const Room& r) {
    if (r.playing) return USER_STATE_PLAYING;
    int men = 0, women = 0;
    for (int m : r.members) (SexOf(m) == 1 ? men : women)++;
    if (men == Capacity(r.type, 1) && women == Capacity(r.type, 2)) return 3;
    return 0;
  }

  PKT_ROOM_STATE RoomState(const Room& r) {
    PKT_ROOM_STATE p = Make<PKT_ROOM_STATE>();
    Put(p.szTitle, r.title);
    p.dwType = r.type;
    p.iState = RoomStateValue(r);
    p.dwRoomNo = static_cast<DWORD>(r.no);
    return p;
  }

  // Packets name rooms by title. PKT_CREATE_ROOM refuses a title in use, so at most one room
  // matches.
  Room* RoomByTitle(const std::string& title) {
    for (auto& [no, r] : rooms)
      if (r.title == title) return &r;
    return nullptr;
  }

  // The client gets its own announcement too if it is in the lobby.
  void AnnounceUser(Client& c) { ToLobby(UserState(c), c.channel); }

  void LeaveRoom(Client& c) {
    // The client's number is cleared before the lookup result is tested, so a number without a
    // room is dropped as well. Callers set and announce the client's state themselves.
    auto it = rooms.find(c.room);
    c.room = 0;
    if (it == rooms.end()) return;
    Room& r = it->second;
    r.members.erase(std::remove(r.members.begin(), r.members.end(), c.no), r.members.end());
    if (r.members.empty()) {
      // The packet takes the title before the erase, because r refers to the entry being erased.
      PKT_ROOM_OUT p = Make<PKT_ROOM_OUT>();
      Put(p.szTitle, r.title);
      ToLobby(p, c.channel);
      rooms.erase(it);
      return;
    }
    // The longest-standing member becomes host.
    if (r.host == c.no) r.host = r.members.front();
    ToLobby(RoomState(r), c.channel);
  }

  // Safe to repeat: a closed client returns at once. The room is left while the client's number
  // and channel still apply, and the entry itself stays in the map.
  void Disconnect(Client& c) {
    if (!c.open) return;
    if (c.room) LeaveRoom(c);
    if (!c.user.empty() && c.inLobby) {
      PKT_USER_OUT p = Make<PKT_USER_OUT>();
      Put(p.szID, c.user);
      // Cleared before the broadcast, so the leaving client is not among its receivers.
      c.inLobby = false;
      ToLobby(p, c.channel);
    }
    c.open = false;
    if (c.fd >= 0) close(c.fd);
    c.fd = -1;
  }

  // The member's own card, as after login and on request.
  PKT_MY_INFO MyInfo(Client& c) {
    PKT_MY_INFO r = Make<PKT_MY_INFO>();
    Account& a = AccountOf(c.user);
    Put(r.szID, c.user);
    // A member without a profile gets empty text fields but a real level and balance.
    if (a.hasProfile) {
      const PROFILE_DATA& d = a.profile;
      Put(r.szName, Field(d.szName));
      // A fixed age; nothing in the profile is used to work it out.
      Put(r.szAge, "25");
      Put(r.szAddress, Field(d.szAddress));
      Put(r.szHeight, Field(d.szHeight));
      Put(r.szWeight, Field(d.szWeight));
      Put(r.szBloodType, Field(d.szBloodType));
      Put(r.szHobby, Field(d.szHobby));
      Put(r.szSpecialty, Field(d.szSpecialty));
      Put(r.szWorkplace, Field(d.szWorkplace));
      Put(r.szJob, Field(d.szJob));
      Put(r.szDrink, Field(d.szDrink));
      Put(r.szSmoke, Field(d.szSmoke));
      Put(r.szLikeStyle, Field(d.szLikeStyle));
      Put(r.szDislikeStyle, Field(d.szDislikeStyle));
      Put(r.szAttitude, Field(d.szAttitude));
    }
    r.dwLevel = a.level;
    r.dwMoney = a.money;
    return r;
  }

  // ---- Default answers ----

  void Handle(Client& c, const std::vector<std::uint8_t>& bytes) {
    // Runs on the loop thread with the mutex held. Answers are queued, not sent, so one packet may
    // address several clients. Names in packets are compared byte for byte with the stored ones.
    const std::uint32_t id = PacketId(bytes);
    switch (id) {
      case PKT_ID_REQUEST::ID: {
        const auto& q = As<PKT_ID_REQUEST>(bytes);
        const std::string user = Field(q.szID);
        // The version is checked before the ID, so an old client hears about its version even when
        // the ID is taken.
        if (q.dwVersion != CLIENT_VERSION) {
          PKT_ID_ERROR r = Make<PKT_ID_ERROR>();
          r.iCode = PROFILE_OLD_VERSION;
          To(c, r);
        } else if (accounts.count(user) && accounts[user].hasProfile) {
          PKT_ID_ERROR r = Make<PKT_ID_ERROR>();
          r.iCode = PROFILE_ID_EXISTS;
          To(c, r);
        } else {
          To(c, Make<PKT_ID_OK>());
        }
        break;
      }
      case PKT_PROFILE_REGISTER::ID: {
        const auto& q = As<PKT_PROFILE_REGISTER>(bytes);
        const std::string user = Field(q.data.szID);
        // A set refusal outranks the version, and the version outranks the ID. An empty ID is
        // answered with PROFILE_ID_EXISTS.
        if (registerRefusal || q.dwVersion != CLIENT_VERSION || user.empty() ||
            (accounts.count(user) && accounts[user].hasProfile)) {
          PKT_PROFILE_REGISTER_ERROR r = Make<PKT_PROFILE_REGISTER_ERROR>();
          r.iCode = registerRefusal                   ? registerRefusal
                    : q.dwVersion != CLIENT_VERSION ? PROFILE_OLD_VERSION
                                                    : PROFILE_ID_EXISTS;
          To(c, r);
          break;
        }
        Account& a = AccountOf(user);
        a.profile = q.data;
        a.hasProfile = true;
        // Later logins have to match this password.
        a.password = Field(q.data.szPassword);
        // The first digit of the back part of the registration number: odd for men.
        a.sex = (q.data.dwSex % 2 == 1) ? 1 : 2;
        // Registering also logs the connection in, so the requests that follow act on the new
        // account.
        c.user = user;
        PKT_PROFILE_REGISTER_OK r = Make<PKT_PROFILE_REGISTER_OK>();
        r.dwSex = static_cast<DWORD>(a.sex);
        To(c, r);
        break;
      }
      case PKT_PROFILE_REQUEST::ID: {
        PKT_PROFILE r = Make<PKT_PROFILE>();
        // Before a login the answer is a profile of zeros.
        if (!c.user.empty()) {
          Account& a = AccountOf(c.user);
          if (a.hasProfile) r.data = a.profile;
          // ID and sex come from the server's own state, as the account may have no stored
          // profile.
          Put(r.data.szID, c.user);
          r.data.dwSex = static_cast<DWORD>(a.sex);
        }
        To(c, r);
        break;
      }
      case PKT_PROFILE_MODIFY::ID: {
        const auto& q = As<PKT_PROFILE_MODIFY>(bytes);
        if (!c.user.empty()) {
          Account& a = AccountOf(c.user);
          a.profile = q.data;
          // The ID in the packet is replaced by the login's, so a change of profile cannot rename
          // the account.
          Put(a.profile.szID, c.user);
          a.hasProfile = true;
        }
        To(c, Make<PKT_PROFILE_MODIFY_OK>());
        break;
      }
      case PKT_ID_PASSWORD::ID: {
        const auto& q = As<PKT_ID_PASSWORD>(bytes);
        const std::string user = Field(q.szID);
        const std::string password = Field(q.szPassword);
        LONG code = 0;
        auto it = accounts.find(user);
        // The first check that fails sets the code: a configured refusal beats a wrong password,
        // and "in use" is reported after the password has passed. An unknown ID is no failure, and
        // an account with an empty password accepts any of valid length. Logging in again on the
        // same connection is allowed.
        if (q.dwVersion != CLIENT_VERSION) code = LOGIN_OLD_VERSION;
        else if (user.empty()) code = LOGIN_WRONG_ID;
        else if (it != accounts.end() && it->second.refusal) code = it->second.refusal;
        // Any ID logs in with a password of one to eight characters.
        else if (password.empty() || password.size() > 8) code = LOGIN_WRONG_PASSWORD;
        else if (it != accounts.end() && !it->second.password.empty() && it->second.password != password)
          code = LOGIN_WRONG_PASSWORD;
        else if (Client* other = ByUser(user); other && other != &c) code = LOGIN_ID_IN_USE;
        if (code) {
          PKT_ID_PASSWORD_ERROR r = Make<PKT_ID_PASSWORD_ERROR>();
          r.iCode = code;
          To(c, r);
          break;
        }
        // A first login creates the account here. The user has to be set before MyInfo, which
        // finds the account through it.
        Account& a = AccountOf(user);
        c.user = user;
        PKT_ID_PASSWORD_OK r = Make<PKT_ID_PASSWORD_OK>();
        r.dwSex = static_cast<DWORD>(a.sex);
        To(c, r);
        // What a real server sends after a login: the card, the items, the money, the channel.
        To(c, MyInfo(c));
        // An item owned twice is sent twice.
        for (const std::string& item : a.items) {
          PKT_MY_ITEM m = Make<PKT_MY_ITEM>();
          Put(m.szCode, item);
          To(c, m);
        }
        PKT_MONEY money = Make<PKT_MONEY>();
        money.dwMoney = a.money;
        To(c, money);
        PKT_JOIN_CHANNEL_RESULT ch = Make<PKT_JOIN_CHANNEL_RESULT>();
        ch.iChannel = c.channel;
        To(c, ch);
        break;
      }
      case PKT_MY_INFO_REQUEST::ID:
        To(c, MyInfo(c));
        break;
      case PKT_LOBBY_CHAT::ID: {
        // The sender is who the connection logged in as, whatever the packet claims.
        PKT_LOBBY_CHAT r = As<PKT_LOBBY_CHAT>(bytes);
        // Overwritten after the copy, before the packet goes out to the channel.
        Put(r.szID, c.user);
        ToLobby(r, c.channel);
        break;
      }
      case PKT_WHISPER::ID: {
        const auto& q = As<PKT_WHISPER>(bytes);
        const std::string target = Field(q.szTarget);
        Client* t = ByUser(target);
        // Reason 1 means the target is online but blocks whispers, 2 that nobody is logged in
        // under that ID.
        if (!t || t->whisperBlocked) {
          PKT_WHISPER_FAIL f = Make<PKT_WHISPER_FAIL>();
          Put(f.szTarget, target);
          f.dwReason = t ? 1 : 2;
          To(c, f);
          break;
        }
        PKT_WHISPER w = q;
        Put(w.szID, c.user);
        To(*t, w);
        PKT_WHISPER_ECHO e = Make<PKT_WHISPER_ECHO>();
        Put(e.szID, c.user);
        // Copies raw bytes by the width of the echo's field, so the whisper's text field must be
        // at least as wide.
        std::memcpy(e.szText, q.szText, sizeof e.szText);
        Put(e.szTarget, target);
        To(c, e);
        break;
      }
      case PKT_USER_STATE::ID: {
        c.state = As<PKT_USER_STATE>(bytes).iState;
        // A negative state other than playing takes the client off the lobby's broadcasts. It is
        // announced first, while the client still counts as present, so the client hears it too.
        if (c.state < 0 && c.state != USER_STATE_PLAYING) {
          AnnounceUser(c);
          c.inLobby = false;
        } else {
          AnnounceUser(c);
        }
        break;
      }
      case PKT_USER_PROFILE_REQUEST::ID: {
        const std::string user = Field(As<PKT_USER_PROFILE_REQUEST>(bytes).szID);
        PKT_USER_PROFILE r = Make<PKT_USER_PROFILE>();
        // Asking about an unknown ID creates its account, and the answer shows the defaults. The
        // two refusal flags stay 0 when the member is offline.
        Account& a = AccountOf(user);
        Put(r.szID, user);
        if (a.hasProfile) {
          Put(r.szName, Field(a.profile.szName));
          Put(r.szWorkplace, Field(a.profile.szWorkplace));
          Put(r.szJob, Field(a.profile.szJob));
          Put(r.szBloodType, Field(a.profile.szBloodType));
        }
        Put(r.szAge, "25");
        r.dwSex = static_cast<DWORD>(a.sex);
        r.dwLevel = a.level;
        if (Client* t = ByUser(user)) {
          r.dwInviteRefused = t->inviteRefused;
          r.dwWhisperBlocked = t->whisperBlocked;
        }
        r.dwItemCount = static_cast<DWORD>(a.items.size());
        r.dwMoney = a.money;
        To(c, r);
        break;
      }
      case PKT_ROOM_INFO_REQUEST::ID: {
        Room* room = RoomByTitle(Field(As<PKT_ROOM_INFO_REQUEST>(bytes).szTitle));
        // An unknown title gets no answer.
        if (!room) break;
        PKT_ROOM_INFO r = Make<PKT_ROOM_INFO>();
        r.dwRoomNo = static_cast<DWORD>(room->no);
        Put(r.szTitle, room->title);
        r.dwType = room->type;
        int men = 0, women = 0;
        for (int m : room->members) {
          const bool man = SexOf(m) == 1;
          // Men fill slots 0 to 3 and women 4 to 7: the second woman finds women at 1 and gets
          // slot 5. The test below keeps a fifth man, whose slot would be 4, out of the women's
          // half, though he is still counted.
          const int slot = man ? men++ : 4 + women++;
          if (slot < 8 && (man ? men <= 4 : women <= 4)) Put(r.szUserID[slot], clients[m]->user);
        }
        r.dwMen = static_cast<DWORD>(men);
        r.dwWomen = static_cast<DWORD>(women);
        To(c, r);
        break;
      }
      case PKT_ENTER_LOBBY::ID: {
        c.inLobby = true;
        // Back from a show: the member leaves its room, which closes with its last member.
        if (c.room)
          if (auto it = rooms.find(c.room); it != rooms.end() && it->second.playing) LeaveRoom(c);
        // A member of a room that is not playing keeps both the room and its state.
        if (!c.room) c.state = USER_STATE_WAITING;
        // The others are sent first, without the client itself; AnnounceUser at the end tells the
        // whole channel, the client included.
        for (auto& [no, o] : clients)
          if (o->open && o->inLobby && o->channel == c.channel && !o->user.empty() && no != c.no) To(c, UserState(*o));
        for (auto& [no, r] : rooms) To(c, RoomState(r));
        AnnounceUser(c);
        break;
      }
      case PKT_LEAVE_LOBBY::ID: {
        if (c.inLobby) {
          PKT_USER_OUT p = Make<PKT_USER_OUT>();
          Put(p.szID, c.user);
          // Sent before the flag is cleared, so the leaving client receives it too.
          ToLobby(p, c.channel);
        }
        c.inLobby = false;
        break;
      }
      case PKT_CREATE_ROOM::ID: {
        const auto& q = As<PKT_CREATE_ROOM>(bytes);
        const std::string title = Field(q.szTitle);
        // A client can be in one room at a time, and titles must be unique because they identify
        // rooms. Every refusal carries code 1.
        if (title.empty() || RoomByTitle(title) || c.room || q.dwType < 1 || q.dwType > 3 ||
            Capacity(q.dwType, AccountOf(c.user).sex) == 0) {
          PKT_CREATE_ROOM_ERROR e = Make<PKT_CREATE_ROOM_ERROR>();
          e.iCode = 1;
          To(c, e);
          break;
        }
        // Takes the lowest free number: with rooms 1 and 3 open the new one is 2.
        int no = 1;
        while (rooms.count(no)) ++no;
        Room& r = rooms[no];
        r.no = no;
        r.title = title;
        r.type = q.dwType;
        r.host = c.no;
        r.members.push_back(c.no);
        c.room = no;
        // The room number doubles as the state shown to the lobby.
        c.state = no;
        PKT_CREATE_ROOM_OK ok = Make<PKT_CREATE_ROOM_OK>();
        Put(ok.szTitle, title);
        ok.dwType = r.type;
        To(c, ok);
        ToLobby(RoomState(r), c.channel);
        AnnounceUser(c);
        break;
      }
      case PKT_JOIN_ROOM::ID: {
        Room* r = RoomByTitle(Field(As<PKT_JOIN_ROOM>(bytes).szTitle));
        const int sex = AccountOf(c.user).sex;
        // Counts members of the joiner's own sex, since each side has its own limit. In a survival
        // room a second woman finds one already there against a capacity of 1 and is refused.
        int same = 0;
        if (r)
          for (int m : r->members) same += SexOf(m) == sex;
        if (!r || r->playing || c.room || same >= Capacity(r->type, sex)) {
          PKT_JOIN_ROOM_ERROR e = Make<PKT_JOIN_ROOM_ERROR>();
          // 1 is an unknown title; 2 covers a running show, a full side and a client that already
          // has a room.
          e.iCode = r ? 2 : 1;
          To(c, e);
          break;
        }
        PKT_JOIN_ROOM_OK ok = Make<PKT_JOIN_ROOM_OK>();
        Put(ok.szTitle, r->title);
        std::string host;
        // The joiner is told the host's address: the configured one if set, else the one the host
        // connected from. It stays empty if the host's number is unknown.
        if (auto it = clients.find(r->host); it != clients.end()) {
          const Account& ha = accounts[it->second->user];
          host = ha.hostAddress.empty() ? it->second->peerAddress : ha.hostAddress;
        }
        Put(ok.szHostIP, host);
        ok.dwType = r->type;
        r->members.push_back(c.no);
        c.room = r->no;
        c.state = r->no;
        To(c, ok);
        ToLobby(RoomState(*r), c.channel);
        AnnounceUser(c);
        break;
      }
      case PKT_EXIT_ROOM::ID: {
        // Does nothing for a client without a room; the state is reset and announced either way.
        LeaveRoom(c);
        c.state = USER_STATE_WAITING;
        AnnounceUser(c);
        break;
      }
      case PKT_NEW_ROOM_MASTER::ID: {
        // Nothing is sent back; later joiners are given the new host's address.
        if (auto it = rooms.find(c.room); it != rooms.end()) it->second.host = c.no;
        break;
      }
      case PKT_GAME_START::ID: {
        auto it = rooms.find(c.room);
        if (it == rooms.end()) break;
        // Set before RoomState is built, so that the broadcast reports the room as playing.
        it->second.playing = true;
        ToLobby(RoomState(it->second), c.channel);
        for (int m : it->second.members) {
          Client& member = *clients[m];
          member.state = USER_STATE_PLAYING;
          AnnounceUser(member);
        }
        break;
      }
      case PKT_INVITE_REFUSE::ID: c.inviteRefused = As<PKT_INVITE_REFUSE>(bytes).dwFlag; break;
      case PKT_WHISPER_BLOCK::ID: c.whisperBlocked = As<PKT_WHISPER_BLOCK>(bytes).dwFlag; break;
      case PKT_INVITE::ID: {
        const std::string target = Field(As<PKT_INVITE>(bytes).szTarget);
        Client* t = ByUser(target);
        if (!t || t->inviteRefused) {
          PKT_INVITE_FAIL f = Make<PKT_INVITE_FAIL>();
          Put(f.szID, target);
          f.dwReason = t ? 1 : 2;
          To(c, f);
          break;
        }
        // Built afresh, so apart from the sender and the room number the invited client sees
        // zeros.
        PKT_INVITE in = Make<PKT_INVITE>();
        Put(in.szID, c.user);
        in.from.dwRoomNo = static_cast<DWORD>(c.room);
        To(*t, in);
        PKT_INVITE_OK ok = Make<PKT_INVITE_OK>();
        Put(ok.szID, target);
        To(c, ok);
        break;
      }
      case PKT_LEVEL_UP::ID: AccountOf(c.user).level = As<PKT_LEVEL_UP>(bytes).dwLevel; break;
      case PKT_INCREASE_MONEY::ID: {
        Account& a = AccountOf(c.user);
        // Each non-zero code pays: 100 adds 100 and any other adds 1,000. Codes 100 and 5 with the
        // rest zero add 1,100.
        for (DWORD code : As<PKT_INCREASE_MONEY>(bytes).dwType)
          if (code) a.money += code == 100 ? 100 : 1000;
        PKT_MONEY m = Make<PKT_MONEY>();
        m.dwMoney = a.money;
        To(c, m);
        break;
      }
      case PKT_ITEM_PRICE_REQUEST::ID: {
        const auto& q = As<PKT_ITEM_PRICE_REQUEST>(bytes);
        const Price price = PriceOf(Field(q.szCode));
        PKT_ITEM_PRICE r = Make<PKT_ITEM_PRICE>();
        // Echoed so that the client can match the answer to its question.
        r.dwIndex = q.dwIndex;
        r.dwValue = price.value;
        r.dwBuyRate = price.buyRate;
        r.dwSellRate = price.sellRate;
        r.dwCount = price.count;
        To(c, r);
        break;
      }
      case PKT_BUY_ITEM::ID: {
        Account& a = AccountOf(c.user);
        const std::string code = Field(As<PKT_BUY_ITEM>(bytes).szCode);
        const Price price = PriceOf(code);
        const DWORD cost = Percent(price.value, price.buyRate);
        PKT_BUY_ITEM_RESULT r = Make<PKT_BUY_ITEM_RESULT>();
        // An exact balance is enough. A refusal changes nothing and answers -1, but still reports
        // the balance.
        if (price.value != 0 && a.money >= cost) {
          a.money -= cost;
          a.items.push_back(code);
          r.iResult = 1;
        } else {
          r.iResult = -1;
        }
        r.dwMoney = a.money;
        To(c, r);
        break;
      }
      case PKT_SELL_ITEM::ID: {
        Account& a = AccountOf(c.user);
        const std::string code = Field(As<PKT_SELL_ITEM>(bytes).szCode);
        PKT_SELL_ITEM_RESULT r = Make<PKT_SELL_ITEM_RESULT>();
        // Removes the first match, so one of several equal items goes. For an item not owned the
        // result stays 0 and the money is unchanged.
        auto it = std::find(a.items.begin(), a.items.end(), code);
        if (it != a.items.end()) {
          a.items.erase(it);
          const Price price = PriceOf(code);
          a.money += Percent(price.value, price.sellRate);
          r.iResult = 1;
        }
        r.dwMoney = a.money;
        To(c, r);
        break;
      }
      case PKT_GOODS_REQUEST::ID: {
        Account& a = AccountOf(c.user);
        const std::string code = Field(As<PKT_GOODS_REQUEST>(bytes).szCode);
        const Price price = PriceOf(code);
        const DWORD cost = Percent(price.value, price.buyRate);
        PKT_GOODS_REQUEST_RESULT r = Make<PKT_GOODS_REQUEST_RESULT>();
        // Stock and saleability are tested before money, so an item that is sold out gives -9 even
        // to a member who could not pay.
        if (price.value == 0 || price.count == 0) {
          r.iResult = -9;
        } else if (a.money < cost) {
          r.iResult = -8;
        } else {
          a.money -= cost;
          // Each order takes one from the stock, which later price answers report.
          Price left = price;
          --left.count;
          // Storing the copy gives an unlisted code an entry of its own. From the default stock of
          // 10, ten orders bring it to 0 and the eleventh gets -9.
          prices[code] = left;
          r.iResult = 1;
        }
        r.dwMoney = a.money;
        To(c, r);
        break;
      }
      case PKT_PRESENT::ID: {
        const auto& q = As<PKT_PRESENT>(bytes);
        const std::string partner = Field(q.szID);
        const std::string code = Field(q.szCode);
        Account& a = AccountOf(c.user);
        auto it = std::find(a.items.begin(), a.items.end(), code);
        if (it != a.items.end()) a.items.erase(it);
        AccountOf(partner).items.push_back(code);
        // An offline partner still has the item in the account; the message goes to a connected
        // one.
        if (Client* t = ByUser(partner)) {
          PKT_PRESENT_ARRIVED r = Make<PKT_PRESENT_ARRIVED>();
          Put(r.szID, c.user);
          Put(r.szCode, code);
          To(*t, r);
        }
        break;
      }
      case PKT_JOIN_CHANNEL::ID: {
        const DWORD ch = As<PKT_JOIN_CHANNEL>(bytes).dwChannel;
        PKT_JOIN_CHANNEL_RESULT r = Make<PKT_JOIN_CHANNEL_RESULT>();
        // A refused request leaves the client in its present channel.
        if (ch < 1 || ch > 21) {
          r.iChannel = -1;
          To(c, r);
          break;
        }
        if (c.inLobby) {
          PKT_USER_OUT p = Make<PKT_USER_OUT>();
          Put(p.szID, c.user);
          // Goes to the old channel, so it must precede the change. The client is left out, as it
          // is moving and not leaving.
          ToLobby(p, c.channel, c.no);
        }
        c.channel = static_cast<LONG>(ch);
        r.iChannel = c.channel;
        To(c, r);
        if (c.inLobby) {
          // The same order as on entering the lobby: first those present in the new channel, then
          // the newcomer to all.
          for (auto& [no, o] : clients)
            if (o->open && o->inLobby && o->channel == c.channel && !o->user.empty() && no != c.no) To(c, UserState(*o));
          AnnounceUser(c);
        }
        break;
      }
      case PKT_CHANNEL_USER_COUNT_REQUEST::ID: {
        PKT_CHANNEL_USER_COUNT r = Make<PKT_CHANNEL_USER_COUNT>();
        // Channel n is counted at index n - 1, and the range test keeps the index inside the
        // array. Logged-in clients count whether or not they are in the lobby.
        for (auto& [no, o] : clients)
          if (o->open && !o->user.empty() && o->channel >= 1 && o->channel <= 21) r.dwCount[o->channel - 1]++;
        To(c, r);
        break;
      }
      default:
        break;  // the alive-check echo and anything else are only recorded
    }
  }

  // Called before Handle, so a packet is on record by the time its answer is queued.
  void Record(int client, const std::vector<std::uint8_t>& bytes) {
    if (received.size() >= kReceivedCap) received.pop_front();
    received.push_back(Packet{client, PacketId(bytes), bytes});
  }

  // Removes the oldest packet with this id and leaves the rest in order, so repeated calls walk
  // through successive arrivals. out may be null to discard the packet.
  bool Take(std::uint32_t id, Packet* out) {
    for (auto it = received.begin(); it != received.end(); ++it) {
      if (it->id != id) continue;
      if (out) *out = *it;
      received.erase(it);
      return true;
    }
    return false;
  }

  // ---- Commands (mutex held); "expect" is answered by the caller ----

  std::string Command(const std::string& line, std::uint32_t* expectId, int* timeoutMs) {
    // The first word picks the command. Account IDs are converted from UTF-8 to CP949, the form
    // they have in packets. Failures begin with "error", which RunScript tests for.
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    // The remainder of the line without its leading spaces, for text and paths that may contain
    // spaces.
    auto rest = [&in] {
      std::string r;
      std::getline(in, r);
      const std::size_t start = r.find_first_not_of(' ');
      return start == std::string::npos ? std::string() : r.substr(start);
    };
    // Wakes the loop because the command may come from another thread while the loop sleeps in
    // poll.
    auto sendTo = [this](const std::string& target, const void* data, std::size_t size) {
      auto targets = Targets(target);
      for (Client* c : targets) Raw(*c, data, size);
      Wake();
      return targets.empty() ? std::string("error no such client") : std::string("ok");
    };
    if (cmd == "user") {
      std::string id, password;
      int sex = 1;
      in >> id >> sex >> password;
      if (id.empty()) return "error usage: user ID SEX [PASSWORD]";
      // An existing account keeps its profile, items and money; sex and password are replaced.
      Account& a = AccountOf(platform::Utf8ToCp949(id));
      a.sex = sex;
      a.password = password;
      return "ok";
    }
    if (cmd == "refuse-register") {
      int code = 0;
      in >> code;
      // 0, or no number at all, turns the refusal off.
      registerRefusal = code;
      return "ok";
    }
    if (cmd == "refuse-login") {
      std::string id;
      int code = 0;
      in >> id >> code;
      AccountOf(platform::Utf8ToCp949(id)).refusal = code;
      return "ok";
    }
    if (cmd == "hostaddr") {
      std::string id, address;
      in >> id >> address;
      AccountOf(platform::Utf8ToCp949(id)).hostAddress = address;
      return "ok";
    }
    if (cmd == "item") {
      std::string id, code;
      in >> id >> code;
      AccountOf(platform::Utf8ToCp949(id)).items.push_back(code);
      return "ok";
    }
    if (cmd == "level") {
      std::string id;
      // Stays -1 when the line ends after the ID, which gives the usage error. The wider type lets
      // 4294967296 be recognised as too large instead of wrapping to 0.
      long long level = -1;
      in >> id >> level;
      if (id.empty() || level < 0 || level > 0xFFFFFFFFll) return "error usage: level ID LEVEL";
      AccountOf(platform::Utf8ToCp949(id)).level = static_cast<DWORD>(level);
      return "ok";
    }
    if (cmd == "money") {
      std::string id;
      long long amount = -1;
      in >> id >> amount;
      if (id.empty() || amount < 0 || amount > 0xFFFFFFFFll) return "error usage: money ID AMOUNT";
      AccountOf(platform::Utf8ToCp949(id)).money = static_cast<DWORD>(amount);
      return "ok";
    }
    if (cmd == "price") {
      std::string code;
      // Values left out at the end keep their defaults: "price A01 2000 80" gives a buy rate of
      // 80, a sell rate of 50 and a stock of 10.
      Price p;
      in >> code >> p.value;
      if (code.empty()) return "error usage: price CODE VALUE [BUY SELL COUNT]";
      in >> p.buyRate >> p.sellRate >> p.count;
      prices[code] = p;
      return "ok";
    }
    if (cmd == "catalogue") {
      std::vector<std::pair<std::string, DWORD>> items;
      if (!ReadCatalogue(rest(), &items)) return "error cannot read the catalogue";
      // Each listed code gets default rates and stock, replacing an earlier price. The number
      // returned counts records, so a repeated code counts twice.
      for (const auto& [code, value] : items) {
        Price p;
        p.value = value;
        prices[code] = p;
      }
      return "ok " + std::to_string(items.size());
    }
    if (cmd == "defaults") {
      std::string v;
      in >> v;
      // Any word other than "off", or none, turns the answers on.
      defaults = v != "off";
      return "ok";
    }
    if (cmd == "send") {
      std::string target, hex;
      in >> target >> hex;
      // The bytes go out as given, with no check of id or length, so malformed packets can be sent
      // too.
      std::vector<std::uint8_t> bytes;
      if (!FromHex(hex, &bytes)) return "error bad hex";
      return sendTo(target, bytes.data(), bytes.size());
    }
    if (cmd == "packet") {
      // packet TARGET ID [HEX of the bytes after the id]: a zero-filled packet of the id's size.
      std::string target, hex;
      std::uint32_t id = 0;
      in >> target >> id >> hex;
      std::vector<std::uint8_t> p = MakePacket(id), body;
      if (p.empty()) return "error unknown id";
      if (!FromHex(hex, &body)) return "error bad hex";
      // The body starts after the four id bytes and is cut to the packet's size; a 12-byte packet
      // takes at most 8. A shorter body leaves zeros behind it.
      std::copy_n(body.begin(), std::min(body.size(), p.size() - 4), p.begin() + 4);
      return sendTo(target, p.data(), p.size());
    }
    if (cmd == "notice") {
      std::string target;
      in >> target;
      PKT_NOTICE p = Make<PKT_NOTICE>();
      platform::CopyText(p.szText, platform::Utf8ToCp949(rest()).c_str());
      return sendTo(target, &p, sizeof p);
    }
    if (cmd == "alive") {
      std::string target;
      in >> target;
      PKT_ALIVE_CHECK p = Make<PKT_ALIVE_CHECK>();
      return sendTo(target, &p, sizeof p);
    }
    if (cmd == "close") {
      std::string target;
      in >> target;
      auto targets = Targets(target);
      // Only marks the clients; WriteClient closes them once their output has gone.
      for (Client* c : targets) c->closeAfterFlush = true;
      Wake();
      return targets.empty() ? "error no such client" : "ok";
    }
    // Waiting here would hold the mutex and stop the loop that must receive the packet, so id and
    // timeout are handed to the caller. An id of 0 means there is nothing to wait for.
    if (cmd == "expect") {
      std::uint32_t id = 0;
      int timeout = 5000;
      in >> id >> timeout;
      *expectId = id;
      *timeoutMs = timeout;
      return "";
    }
    if (cmd == "count") {
      std::uint32_t id = 0;
      in >> id;
      int n = 0;
      for (const Packet& p : received) n += p.id == id;
      return "ok " + std::to_string(n);
    }
    if (cmd == "clear") {
      received.clear();
      return "ok";
    }
    if (cmd == "clients") {
      int open = 0;
      for (auto& [no, c] : clients) open += c->open;
      // All connections since the last CloseAll, then those still open.
      return "ok " + std::to_string(clients.size()) + " " + std::to_string(open);
    }
    if (cmd == "users") {
      std::string s = "ok";
      for (auto& [no, c] : clients)
        if (c->open && !c->user.empty()) s += " " + platform::Cp949ToUtf8(c->user);
      return s;
    }
    if (cmd == "quit") {
      // Over the text port the "ok" is still tried in the same pass, as Loop tests stop at its
      // next turn.
      stop = true;
      Wake();
      return "ok";
    }
    return "error unknown command";
  }

  // The number has the form that Targets accepts, so a script can address the sender with it.
  std::string ExpectAnswer(const Packet& p) {
    const std::vector<std::uint8_t> shown = MaskSecrets(p.bytes);
    return "ok #" + std::to_string(p.client) + " " + ToHex(shown.data(), shown.size());
  }

  // ---- The loop ----

  void Accept() {
    // Takes every pending connection, ending when accept4 fails, as it does once none is left. The
    // new sockets are non-blocking, which the read loop depends on.
    for (;;) {
      sockaddr_in sa{};
      socklen_t len = sizeof sa;
      const int fd = accept4(listenFd, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;
      auto c = std::make_unique<Client>();
      c->no = nextClient++;
      c->fd = fd;
      char text[INET_ADDRSTRLEN] = {};
      inet_ntop(AF_INET, &sa.sin_addr, text, sizeof text);
      c->peerAddress = text;
      clients[c->no] = std::move(c);
    }
  }

  void AcceptControl() {
    for (;;) {
      const int fd = accept4(controlFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;
      auto c = std::make_unique<Control>();
      c->fd = fd;
      controls.push_back(std::move(c));
    }
  }

  void ReadClient(Client& c) {
    // Drains the socket into the framer, which joins packets split between reads, and then handles
    // the whole ones. A would-block error means the connection is still alive; 0 or another error
    // ends it.
    std::uint8_t buffer[4096];
    for (;;) {
      const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
      if (n > 0) {
        c.framer.Feed(buffer, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (n < 0 && errno == EINTR) continue;
      // Whole packets that came before the end are still answered.
      std::vector<std::uint8_t> packet;
      while (c.framer.Next(&packet)) Record(c.no, packet);
      Disconnect(c);
      return;
    }
    std::vector<std::uint8_t> packet;
    while (c.open && c.framer.Next(&packet)) {
      Record(c.no, packet);
      if (defaults) Handle(c, packet);
    }
  }

  void WriteClient(Client& c) {
    // A send may take part of the buffer, so the sent front is removed and the rest waits for the
    // next pass. MSG_NOSIGNAL turns a write to a closed peer into an error, where SIGPIPE would
    // end the process.
    while (c.open && !c.out.empty()) {
      const ssize_t n = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        c.out.erase(c.out.begin(), c.out.begin() + n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      Disconnect(c);
      return;
    }
    // Reached with an empty buffer, so this is the moment a requested close may happen.
    if (c.open && c.closeAfterFlush) Disconnect(c);
  }

  void ServiceControl(Control& k) {
    char buffer[4096];
    for (;;) {
      const ssize_t n = recv(k.fd, buffer, sizeof buffer, 0);
      if (n > 0) {
        k.in.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
      // The other side has closed or failed; complete lines received before that are still run
      // below.
      k.open = false;
      break;
    }
    std::size_t nl;
    // Stops at an "expect", leaving later lines buffered until it is answered. A last line without
    // its newline waits for more input.
    while (!k.waiting && (nl = k.in.find('\n')) != std::string::npos) {
      std::string line = k.in.substr(0, nl);
      k.in.erase(0, nl + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      std::uint32_t expectId = 0;
      int timeout = 0;
      std::string answer = Command(line, &expectId, &timeout);
      if (expectId) {
        k.waiting = true;
        k.expectId = expectId;
        k.deadline = timeGetTime() + static_cast<DWORD>(timeout);
        break;
      }
      k.out += answer + "\n";
    }
    // The packet may already be on record, so the first look comes at once, and it precedes the
    // deadline test. That test uses a signed difference to survive the clock's wrap: with the
    // deadline at 5 and the clock at 0xFFFFFFFB the result is -10, not yet due.
    if (k.waiting) {
      Packet p;
      if (Take(k.expectId, &p)) {
        k.out += ExpectAnswer(p) + "\n";
        k.waiting = false;
      } else if (static_cast<std::int32_t>(timeGetTime() - k.deadline) >= 0) {
        k.out += "timeout\n";
        k.waiting = false;
      }
    }
    while (!k.out.empty() && k.open) {
      const ssize_t n = send(k.fd, k.out.data(), k.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        k.out.erase(0, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      k.open = false;
    }
  }

  void Loop() {
    // Each pass lists the descriptors under the lock, polls without it so that other threads can
    // queue work, then locks again for the work itself.
    while (!stop) {
      std::vector<pollfd> fds;
      std::vector<int> owners;  // -1 wake, -2 listen, -3 control listen, >= 0 client, <= -10 control
      bool waiting = false;
      {
        std::lock_guard<std::mutex> lock(mutex);
        fds.push_back(pollfd{wakeFd, POLLIN, 0});
        owners.push_back(-1);
        fds.push_back(pollfd{listenFd, POLLIN, 0});
        owners.push_back(-2);
        if (controlFd >= 0) {
          fds.push_back(pollfd{controlFd, POLLIN, 0});
          owners.push_back(-3);
        }
        for (auto& [no, c] : clients) {
          if (!c->open) continue;
          // POLLOUT is asked for when there is something to send or close. An idle socket is
          // nearly always writable, so asking every time would make poll return at once and spin.
          fds.push_back(pollfd{c->fd, static_cast<short>(POLLIN | (c->out.empty() && !c->closeAfterFlush ? 0 : POLLOUT)), 0});
          owners.push_back(no);
        }
        for (std::size_t i = 0; i < controls.size(); ++i) {
          fds.push_back(pollfd{controls[i]->fd, static_cast<short>(POLLIN | (controls[i]->out.empty() ? 0 : POLLOUT)), 0});
          owners.push_back(-10 - static_cast<int>(i));
          waiting = waiting || controls[i]->waiting;
        }
      }
      // A pending "expect" shortens the sleep to 10 ms so that its deadline is noticed in time.
      // Which descriptors were ready is not examined: every socket is tried, and non-blocking
      // calls make that cheap.
      poll(fds.data(), fds.size(), waiting ? 10 : 200);
      std::lock_guard<std::mutex> lock(mutex);
      std::uint64_t v;
      // Reading resets the counter; left unread, it would make each following poll return at once.
      while (read(wakeFd, &v, sizeof v) > 0) {
      }
      Accept();
      if (controlFd >= 0) AcceptControl();
      // All clients are read before any is written, so an answer to one that also concerns another
      // leaves in the same pass.
      for (auto& [no, c] : clients)
        if (c->open) ReadClient(*c);
      for (auto& [no, c] : clients)
        if (c->open) WriteClient(*c);
      // Commands run after the writes, and what they queue goes out in the next pass, which their
      // Wake starts at once.
      for (auto& k : controls) ServiceControl(*k);
      // Removed after the loop over controls, as erasing during it would invalidate the iteration.
      controls.erase(std::remove_if(controls.begin(), controls.end(),
                                    [](const std::unique_ptr<Control>& k) {
                                      if (k->open) return false;
                                      close(k->fd);
                                      return true;
                                    }),
                     controls.end());
    }
  }

  // Needs the loop thread to have ended, since it closes the descriptors that thread polls. They
  // are set to -1, so a second call closes nothing. Accounts and recorded packets stay readable.
  void CloseAll() {
    for (auto& [no, c] : clients)
      if (c->fd >= 0) close(c->fd);
    clients.clear();
    for (auto& k : controls) close(k->fd);
    controls.clear();
    if (listenFd >= 0) close(listenFd);
    if (controlFd >= 0) close(controlFd);
    if (wakeFd >= 0) close(wakeFd);
    listenFd = controlFd = wakeFd = -1;
  }
};

LocalGameServer::LocalGameServer() : m_impl(std::make_unique<Impl>()) {}

// Destroying a std::thread that is still joinable ends the program, so the loop is stopped and
// joined first.
LocalGameServer::~LocalGameServer() { Stop(); }

bool LocalGameServer::Bind(int port, int controlPort) {
  // A negative control port means no text port. If that port cannot be opened the game port is
  // closed again, so neither stays half set up.
  Impl& d = *m_impl;
  d.listenFd = Listen(port, &m_port);
  if (d.listenFd < 0) return false;
  if (controlPort >= 0) {
    d.controlFd = Listen(controlPort, &m_controlPort);
    if (d.controlFd < 0) {
      close(d.listenFd);
      d.listenFd = -1;
      return false;
    }
  }
  // Non-blocking, so that the loop's draining read ends when the counter is empty.
  d.wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  d.stop = false;
  return true;
}

bool LocalGameServer::Start(int port, int controlPort) {
  // Refused while a thread from an earlier Start has not been joined.
  if (m_thread.joinable() || !Bind(port, controlPort)) return false;
  m_thread = std::thread([this] { m_impl->Loop(); });
  return true;
}

void LocalGameServer::Wait() {
  // Returns when "quit" or RequestStop ends the loop. The sockets stay open until Stop.
  if (m_thread.joinable()) m_thread.join();
}

// Returns without waiting for the thread and takes no lock.
void LocalGameServer::RequestStop() {
  m_impl->stop = true;
  m_impl->Wake();
}

// The join comes before the lock: the loop needs the mutex to finish its pass, so holding it here
// would deadlock. Calling this twice, or without a Start, does no harm.
void LocalGameServer::Stop() {
  m_impl->stop = true;
  m_impl->Wake();
  if (m_thread.joinable()) m_thread.join();
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  m_impl->CloseAll();
}

std::string LocalGameServer::RunCommand(const std::string& line) {
  std::uint32_t expectId = 0;
  int timeout = 0;
  std::string answer;
  {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    answer = m_impl->Command(line, &expectId, &timeout);
  }
  if (!expectId) return answer;
  // The wait takes the lock for each look and frees it between, so the loop can record new
  // packets. A timeout of 0 still looks once, and the unsigned difference stays right when the
  // clock wraps.
  const DWORD start = timeGetTime();
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(m_impl->mutex);
      Packet p;
      if (m_impl->Take(expectId, &p)) return m_impl->ExpectAnswer(p);
    }
    if (timeGetTime() - start >= static_cast<DWORD>(timeout)) return "timeout";
    // With no descriptors this is a plain 5 ms sleep.
    poll(nullptr, 0, 5);
  }
}

bool LocalGameServer::RunScript(const std::string& path) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // Stops at the first error, with earlier commands still in effect. A "timeout" from "expect"
    // does not count as one.
    if (RunCommand(line).rfind("error", 0) == 0) return false;
  }
  return true;
}

// True means the bytes were queued for at least one open client, not that they have arrived.
bool LocalGameServer::Send(const std::string& target, const std::vector<std::uint8_t>& bytes) {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  auto targets = m_impl->Targets(target);
  for (Client* c : targets) m_impl->Raw(*c, bytes.data(), bytes.size());
  m_impl->Wake();
  return !targets.empty();
}

// Takes text already in CP949, unlike the "notice" command, which converts from UTF-8.
bool LocalGameServer::SendNotice(const std::string& target, const std::string& cp949Text) {
  PKT_NOTICE p = Make<PKT_NOTICE>();
  platform::CopyText(p.szText, cp949Text.c_str());
  const auto* b = reinterpret_cast<const std::uint8_t*>(&p);
  return Send(target, std::vector<std::uint8_t>(b, b + sizeof p));
}

bool LocalGameServer::SendAliveCheck(const std::string& target) {
  PKT_ALIVE_CHECK p = Make<PKT_ALIVE_CHECK>();
  const auto* b = reinterpret_cast<const std::uint8_t*>(&p);
  return Send(target, std::vector<std::uint8_t>(b, b + sizeof p));
}

// Output queued before the call still goes first, as with the "close" command.
bool LocalGameServer::CloseClient(const std::string& target) {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  auto targets = m_impl->Targets(target);
  for (Client* c : targets) c->closeAfterFlush = true;
  m_impl->Wake();
  return !targets.empty();
}

// Applies to packets handled from now on; replies already queued are still sent.
void LocalGameServer::SetDefaultReplies(bool on) {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  m_impl->defaults = on;
}

// The ID must be in the bytes the client sends, as no conversion is done here.
void LocalGameServer::AddUser(const std::string& id, int sex, const std::string& password) {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  Account& a = m_impl->AccountOf(id);
  a.sex = sex;
  a.password = password;
}

// 0 lets registrations through again.
void LocalGameServer::SetRegisterRefusal(int code) {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  m_impl->registerRefusal = code;
}

void LocalGameServer::SetLoginRefusal(const std::string& id, int code) {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  m_impl->AccountOf(id).refusal = code;
}

// An empty address goes back to the one the host connected from.
void LocalGameServer::SetHostAddress(const std::string& id, const std::string& address) {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  m_impl->AccountOf(id).hostAddress = address;
}

// Closed connections are included, so this tells how many have connected since the last Stop.
int LocalGameServer::ClientCount() const {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  return static_cast<int>(m_impl->clients.size());
}

int LocalGameServer::OpenClientCount() const {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  int n = 0;
  for (auto& [no, c] : m_impl->clients) n += c->open;
  return n;
}

// A copy, so the caller can go through it without holding up the loop.
std::vector<LocalGameServer::Packet> LocalGameServer::Received() const {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  return std::vector<Packet>(m_impl->received.begin(), m_impl->received.end());
}

int LocalGameServer::CountReceived(std::uint32_t id) const {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  int n = 0;
  for (const Packet& p : m_impl->received) n += p.id == id;
  return n;
}

bool LocalGameServer::TakeReceived(std::uint32_t id, Packet* out) {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  return m_impl->Take(id, out);
}

void LocalGameServer::ClearReceived() {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  m_impl->received.clear();
}

// Empty for an unknown number and for a client that has not logged in; a closed one still gives
// its last ID until Stop.
std::string LocalGameServer::UserOf(int client) const {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  const auto it = m_impl->clients.find(client);
  return it == m_impl->clients.end() ? std::string() : it->second->user;
}

}  // namespace tools
