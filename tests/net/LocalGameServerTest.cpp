/*
 * Tests the local game server through real loopback sockets. Peer is a small blocking client: it
 * sends packet structs, feeds what it receives to a PacketFramer and hands out packets by id,
 * keeping the others for later calls. The LocalServer fixture runs the server inside the test
 * process, driven by peers, by direct RunCommand calls or by command lines on its control port.
 * The last test starts the separate gameserver program and follows it from its first output line
 * to its exit status. The server works on its own thread, so tests wait for an answer or poll a
 * count before relying on its state.
 */
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/LocalGameServer.h"
#include "common/PacketFramer.h"
#include "net/ServerPackets.h"
#include "platform/Text.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Clears with memset so that padding is zero too, because Send puts the whole struct on the wire.
template <typename T>
T Make() {
  T p;
  std::memset(&p, 0, sizeof p);
  p.dwID = T::ID;
  return p;
}

// A blocking test peer that speaks the protocol.
class Peer {
 public:
  // Only records whether connect worked, as a constructor cannot use ASSERT. The system can
  // complete a connection before the server has accepted it, so Connected() does not mean that
  // OpenClientCount has risen yet.
  explicit Peer(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<std::uint16_t>(port));
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
  }
  ~Peer() { ::close(fd_); }
  bool Connected() const { return connected_; }
  template <typename T>
  void Send(const T& p) {
    ::send(fd_, &p, sizeof p, MSG_NOSIGNAL);
  }
  // The next packet with this id (others are kept for later), or an empty one after a time-out.
  Bytes Next(DWORD id, int timeoutMs = 2000) {
    // waited grows only when a 20 ms poll brings nothing, so the limit is on silence and not on
    // total time: 2000 means 100 quiet polls, and a stream of other packets extends the wait.
    for (int waited = 0;;) {
      // Searches the kept packets before reading, oldest first, so packets of one id come out in
      // the order they arrived.
      for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (tools::PacketId(*it) != id) continue;
        // Copied before the erase, which invalidates the iterator.
        Bytes p = *it;
        pending_.erase(it);
        return p;
      }
      // Checked after the search, so a packet already received is returned even when the time is
      // used up.
      if (waited >= timeoutMs) return {};
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) == 1) {
        std::uint8_t buffer[4096];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        // A closed connection gives the same empty result as a time-out. Packets already kept were
        // searched just above.
        if (n <= 0) return {};
        // One read may hold several packets or only part of one; the framer keeps the remainder
        // until the next read.
        framer_.Feed(buffer, static_cast<std::size_t>(n));
        Bytes packet;
        while (framer_.Next(&packet)) pending_.push_back(packet);
      } else {
        waited += 20;
      }
    }
  }
  template <typename T>
  bool Get(T* out, int timeoutMs = 2000) {
    // A time-out gives an empty vector, which fails the size check like a packet of the wrong
    // length does. In both cases out is left unwritten.
    const Bytes b = Next(T::ID, timeoutMs);
    if (b.size() != sizeof(T)) return false;
    std::memcpy(out, b.data(), sizeof(T));
    return true;
  }
  // Only sends. The caller reads the answer, which is either PKT_ID_PASSWORD_OK or
  // PKT_ID_PASSWORD_ERROR.
  void Login(const char* id, const char* password = "pw") {
    PKT_ID_PASSWORD p = Make<PKT_ID_PASSWORD>();
    platform::CopyText(p.szID, id);
    platform::CopyText(p.szPassword, password);
    p.dwVersion = CLIENT_VERSION;
    Send(p);
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  tools::PacketFramer framer_;
  std::vector<Bytes> pending_;
};

class LocalServer : public ::testing::Test {
 protected:
  // Both the game port and the control port are 0, so the system picks them and tests read them
  // back from Port() and ControlPort().
  void SetUp() override { ASSERT_TRUE(server_.Start(0, 0)); }
  void TearDown() override { server_.Stop(); }
  tools::LocalGameServer server_;
};

TEST_F(LocalServer, LoginAnswersAndItsRefusals) {
  server_.AddUser("alice", 2, "secret");
  server_.SetLoginRefusal("mallory", LOGIN_OLD_VERSION);
  struct Case {
    const char* id;
    const char* password;
    LONG code;  // 0 = accepted
    DWORD sex;
  };
  // The order matters. Alice is still logged in when her second attempt comes, yet the answer is
  // the wrong password, so that check comes before the one for an id in use. Bob was never added
  // and gets in with any password, with sex 1.
  const Case cases[] = {
      {"alice", "secret", 0, 2}, {"alice", "wrong", LOGIN_WRONG_PASSWORD, 0}, {"bob", "any", 0, 1},
      {"mallory", "x", LOGIN_OLD_VERSION, 0}, {"bob", "any", LOGIN_ID_IN_USE, 0},  // bob is still on
  };
  // Keeps all connections open until the end of the test. If each peer closed after its round, bob
  // would be gone and his second login would not be refused.
  std::vector<std::unique_ptr<Peer>> peers;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + "/" + c.password);
    peers.push_back(std::make_unique<Peer>(server_.Port()));
    Peer& p = *peers.back();
    ASSERT_TRUE(p.Connected());
    p.Login(c.id, c.password);
    if (c.code == 0) {
      PKT_ID_PASSWORD_OK ok;
      ASSERT_TRUE(p.Get(&ok));
      EXPECT_EQ(ok.dwSex, c.sex);
      PKT_JOIN_CHANNEL_RESULT ch;
      ASSERT_TRUE(p.Get(&ch));
      EXPECT_EQ(ch.iChannel, 1);
    } else {
      PKT_ID_PASSWORD_ERROR e;
      ASSERT_TRUE(p.Get(&e));
      EXPECT_EQ(e.iCode, c.code);
    }
  }
}

TEST_F(LocalServer, RegistrationThenIdCheckAndProfile) {
  Peer p(server_.Port());
  PKT_ID_REQUEST check = Make<PKT_ID_REQUEST>();
  platform::CopyText(check.szID, "newbie");
  check.dwVersion = CLIENT_VERSION;
  p.Send(check);
  // The OK is a bare id with no fields, hence 4 bytes.
  EXPECT_EQ(p.Next(PKT_ID_OK::ID).size(), 4u);

  PKT_PROFILE_REGISTER reg = Make<PKT_PROFILE_REGISTER>();
  reg.dwVersion = CLIENT_VERSION;
  platform::CopyText(reg.data.szID, "newbie");
  platform::CopyText(reg.data.szName, "홍길동");
  platform::CopyText(reg.data.szPassword, "pw");
  reg.data.dwSex = 2;
  p.Send(reg);
  PKT_PROFILE_REGISTER_OK ok;
  ASSERT_TRUE(p.Get(&ok));
  EXPECT_EQ(ok.dwSex, 2u);

  // The same packet that was accepted above is now refused, because the registration in between
  // took the id.
  p.Send(check);
  PKT_ID_ERROR taken;
  ASSERT_TRUE(p.Get(&taken));
  EXPECT_EQ(taken.iCode, PROFILE_ID_EXISTS);

  // Neither this request nor the next one names a user: registering has tied the connection to
  // "newbie", with no login needed.
  p.Send(Make<PKT_PROFILE_REQUEST>());
  PKT_PROFILE prof;
  ASSERT_TRUE(p.Get(&prof));
  EXPECT_STREQ(prof.data.szName, "홍길동");
  EXPECT_STREQ(prof.data.szID, "newbie");

  p.Send(Make<PKT_MY_INFO_REQUEST>());
  PKT_MY_INFO info;
  ASSERT_TRUE(p.Get(&info));
  EXPECT_STREQ(info.szID, "newbie");
  EXPECT_EQ(info.dwLevel, 1u);
}

TEST_F(LocalServer, LobbyListsChatAndARoomWithItsHostsAddress) {
  server_.AddUser("man", 1);
  server_.AddUser("woman", 2);
  server_.SetHostAddress("man", "127.0.0.9");
  Peer a(server_.Port()), b(server_.Port());
  a.Login("man");
  b.Login("woman");
  // Both logins must be answered before the lobby steps, as the two connections are independent
  // and their packets have no order between them.
  ASSERT_FALSE(a.Next(PKT_ID_PASSWORD_OK::ID).empty());
  ASSERT_FALSE(b.Next(PKT_ID_PASSWORD_OK::ID).empty());
  a.Send(Make<PKT_ENTER_LOBBY>());
  PKT_USER_STATE self;
  ASSERT_TRUE(a.Get(&self));
  EXPECT_STREQ(self.szID, "man");
  EXPECT_EQ(self.iState, USER_STATE_WAITING);

  PKT_CREATE_ROOM create = Make<PKT_CREATE_ROOM>();
  platform::CopyText(create.szTitle, "만남의 방");
  create.dwType = 1;
  a.Send(create);
  PKT_CREATE_ROOM_OK created;
  // Waiting for this answer makes sure that the room exists before b enters the lobby and is told
  // about it.
  ASSERT_TRUE(a.Get(&created));
  EXPECT_STREQ(created.szTitle, "만남의 방");

  // The second member entering the lobby is told of the user and the room.
  b.Send(Make<PKT_ENTER_LOBBY>());
  PKT_USER_STATE other;
  ASSERT_TRUE(b.Get(&other));
  EXPECT_STREQ(other.szID, "man");
  EXPECT_EQ(other.iState, 1);  // in room 1
  PKT_ROOM_STATE room;
  ASSERT_TRUE(b.Get(&room));
  EXPECT_STREQ(room.szTitle, "만남의 방");
  EXPECT_EQ(room.iState, 0);
  EXPECT_EQ(room.dwRoomNo, 1u);

  PKT_LOBBY_CHAT chat = Make<PKT_LOBBY_CHAT>();
  platform::CopyText(chat.szID, "impostor");  // the server names the real sender
  platform::CopyText(chat.szText, "안녕하세요");
  b.Send(chat);
  PKT_LOBBY_CHAT heard;
  // Other packets that reach a in the meantime stay in its pending list, so the test does not
  // depend on how they are interleaved with the chat.
  ASSERT_TRUE(a.Get(&heard));
  EXPECT_STREQ(heard.szID, "woman");
  EXPECT_STREQ(heard.szText, "안녕하세요");

  PKT_JOIN_ROOM join = Make<PKT_JOIN_ROOM>();
  platform::CopyText(join.szTitle, "만남의 방");
  b.Send(join);
  PKT_JOIN_ROOM_OK joined;
  ASSERT_TRUE(b.Get(&joined));
  // The address given to SetHostAddress, not the one that a really connected from.
  EXPECT_STREQ(joined.szHostIP, "127.0.0.9");
  EXPECT_EQ(joined.dwType, 1u);

  PKT_ROOM_INFO_REQUEST ask = Make<PKT_ROOM_INFO_REQUEST>();
  platform::CopyText(ask.szTitle, "만남의 방");
  b.Send(ask);
  PKT_ROOM_INFO info;
  ASSERT_TRUE(b.Get(&info));
  EXPECT_EQ(info.dwMen, 1u);
  EXPECT_EQ(info.dwWomen, 1u);
  EXPECT_STREQ(info.szUserID[0], "man");
  // The woman is in slot 4 although she is the second to join, so slots are not filled simply in
  // order of joining.
  EXPECT_STREQ(info.szUserID[4], "woman");

  PKT_WHISPER w = Make<PKT_WHISPER>();
  platform::CopyText(w.szText, "귓속말");
  platform::CopyText(w.szTarget, "nobody");
  a.Send(w);
  PKT_WHISPER_FAIL fail;
  ASSERT_TRUE(a.Get(&fail));
  EXPECT_EQ(fail.dwReason, 2u);
  // Reuses the packet with a target that is logged in. Its szID was left empty, so the name b sees
  // below was filled in by the server.
  platform::CopyText(w.szTarget, "woman");
  a.Send(w);
  PKT_WHISPER got;
  ASSERT_TRUE(b.Get(&got));
  EXPECT_STREQ(got.szID, "man");
  EXPECT_STREQ(got.szText, "귓속말");
  PKT_WHISPER_ECHO echo;
  ASSERT_TRUE(a.Get(&echo));
  EXPECT_STREQ(echo.szTarget, "woman");
}

TEST_F(LocalServer, ScriptCommandsSendRecordAndClose) {
  Peer p(server_.Port());
  p.Login("tester");
  ASSERT_FALSE(p.Next(PKT_ID_PASSWORD_OK::ID).empty());
  // Commands can name a client by its login, by its connection number as in #0, or with * as in
  // the packet command below.
  EXPECT_EQ(server_.RunCommand("users"), "ok tester");
  // Command lines are UTF-8 (scripts, other processes); the packet carries CP949.
  EXPECT_EQ(server_.RunCommand(reinterpret_cast<const char*>(u8"notice tester 점검 안내")), "ok");
  PKT_NOTICE n;
  ASSERT_TRUE(p.Get(&n));
  EXPECT_STREQ(n.szText, "점검 안내");
  EXPECT_EQ(server_.RunCommand("alive #0"), "ok");
  EXPECT_EQ(p.Next(PKT_ALIVE_CHECK::ID).size(), 4u);
  // The payload is hex in wire order, lowest byte first: 10 27 00 00 is 0x2710, which is 10000.
  EXPECT_EQ(server_.RunCommand("packet * 1730 10270000"), "ok");
  PKT_MONEY m;
  ASSERT_TRUE(p.Get(&m));
  EXPECT_EQ(m.dwMoney, 10000u);
  p.Send(Make<PKT_GAME_START>());
  // Answers with the sender and the packet's bytes: 4c 04 is 0x044c, which is 1100.
  EXPECT_EQ(server_.RunCommand("expect 1100 2000"), "ok #0 4c040000");
  // The packet was used up by the first expect, so the same command now runs into its 50 ms limit.
  EXPECT_EQ(server_.RunCommand("expect 1100 50"), "timeout");
  EXPECT_EQ(server_.RunCommand("send #7 00"), "error no such client");
  EXPECT_EQ(server_.RunCommand("frobnicate"), "error unknown command");
  EXPECT_EQ(server_.RunCommand("close tester"), "ok");
  EXPECT_TRUE(p.Next(PKT_NOTICE::ID, 500).empty());
  // The server drops the client on its own thread, so the count is polled for up to a second.
  for (int i = 0; i < 100 && server_.OpenClientCount(); ++i) poll(nullptr, 0, 10);
  EXPECT_EQ(server_.OpenClientCount(), 0);
}

TEST_F(LocalServer, TheControlPortSpeaksTheSameCommands) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<std::uint16_t>(server_.ControlPort()));
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  Peer p(server_.Port());
  // The server accepts on its own thread: "clients" must not be asked before it has.
  for (int i = 0; i < 500 && server_.OpenClientCount() != 1; ++i) poll(nullptr, 0, 10);
  // Both commands go out in one write, so the server has to split them at the line ends and answer
  // them in order.
  const std::string script = "clients\nexpect 900 2000\n";
  ::send(fd, script.data(), script.size(), MSG_NOSIGNAL);
  p.Send(Make<PKT_ENTER_LOBBY>());
  std::string answers;
  // Reads until two line ends have come, since the answers may arrive together or in pieces. 200
  // polls of 10 ms bound the silent wait to about 2 seconds.
  for (int i = 0; i < 200 && std::count(answers.begin(), answers.end(), '\n') < 2; ++i) {
    pollfd pf{fd, POLLIN, 0};
    if (poll(&pf, 1, 10) == 1) {
      char buffer[256];
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      answers.append(buffer, static_cast<std::size_t>(n));
    }
  }
  // The id 900 is 0x0384, so its bytes on the wire are 84 03 00 00.
  EXPECT_EQ(answers, "ok 1 1\nok #0 84030000\n");
  ::close(fd);
}

}  // namespace

namespace {

// The program the README's run command starts: it prints its ports and obeys its control port.
TEST(GameServerProgram, ListensRunsItsScriptAndQuitsOnCommand) {
  // The process id in the name keeps test runs going on at the same time from sharing a script.
  const std::string script = ::testing::TempDir() + "gameserver" + std::to_string(::getpid()) + ".txt";
  {
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("# accounts\nuser alice 2 secret\n", f);
    std::fclose(f);
  }
  const std::string cmd = TELLURIVAN_BINARY_DIR "/tools/gameserver --port 0 --control 0 --script " + script;
  FILE* out = popen(cmd.c_str(), "r");
  ASSERT_NE(out, nullptr);
  char line[128] = {};
  // Blocks until the program prints its first line, which is the only place where the chosen ports
  // can be learned.
  ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
  int port = 0, control = 0;
  ASSERT_EQ(std::sscanf(line, "listening %d %d", &port, &control), 2) << line;
  {
    Peer p(port);
    // The refusal proves that the script ran: a name the server has no account for is accepted
    // with any password.
    p.Login("alice", "wrong");
    PKT_ID_PASSWORD_ERROR e;
    ASSERT_TRUE(p.Get(&e));
    EXPECT_EQ(e.iCode, LOGIN_WRONG_PASSWORD);
  }
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<std::uint16_t>(control));
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  ::send(fd, "quit\n", 5, MSG_NOSIGNAL);
  // Waits for the program to exit, so the quit command has to be sent first or this would not
  // return. A status of 0 means a normal exit with code 0.
  const int status = pclose(out);
  ::close(fd);
  std::remove(script.c_str());
  EXPECT_EQ(status, 0);
}

}  // namespace
