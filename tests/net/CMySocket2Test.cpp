/*
 * Drives the game's client socket class against a LocalGameServer on loopback and checks what it
 * shows, logs, stores and sends. Each test starts from the fixture: the server picks a port, the
 * client learns it through the environment and settings, and socket events reach the global CS
 * through the nettest::g_onSocket hook. Nothing on the client side moves unless the test pumps, so
 * a test sends bytes from the server, pumps until a condition holds, then asserts. A keep-alive
 * often closes a burst: its echo proves that everything before it has been handled.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "common/LocalGameServer.h"
#include "common/PacketFramer.h"
#include "core/Globals.h"
#include "net/CMySocket2.h"
#include "platform/Automation.h"
#include "platform/Settings.h"

namespace {

using nettest::PumpFor;
using nettest::PumpUntil;
using Bytes = std::vector<std::uint8_t>;

// The wire format is the struct's memory layout, so the bytes are taken as they lie, padding
// included. T has to be a plain packet struct without pointers.
template <typename T>
Bytes Of(const T& packet) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(&packet);
  return Bytes(b, b + sizeof packet);
}

// The braces zero the struct first, so the bytes behind a short text go out as 0 rather than as
// stack contents.
Bytes Notice(const char* cp949) {
  PKT_NOTICE p{};
  p.dwID = PKT_NOTICE::ID;
  platform::CopyText(p.szText, cp949);
  return Of(p);
}

Bytes Alive() { return tools::MakePacket(PKT_ALIVE_CHECK::ID); }

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Owns the server and the global CS for one test. SetUp and TearDown also change process-wide
// state (environment, settings, SCREENMODE, g_hWnd), which TearDown has to put back before the
// next test.
class ServerConnection : public nettest::NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    // Port 0 lets the system pick a free port, so the real number is known only after Start. The
    // environment variable is therefore set afterwards, and the settings reloaded after that, all
    // before any Connect.
    ASSERT_TRUE(server_.Start(0));
    setenv("TELLURIVAN_SERVER_PORT", std::to_string(server_.Port()).c_str(), 1);
    platform::ReloadSettings();
    std::strcpy(g_szServerIP, "127.0.0.1");
    SCREENMODE = ID_SCREENMODE_START;
    g_hWnd = hwnd_;
    CS = new CMySocket2;
    // The hook looks up CS at the time of each event instead of capturing it. Several tests
    // replace the hook with one that calls SocketProc and then looks at the result.
    nettest::g_onSocket = [](WPARAM w, LPARAM l) { CS->SocketProc(w, l); };
  }
  void TearDown() override {
    // The hook goes first: it dereferences CS, which the next two lines destroy and null.
    nettest::g_onSocket = nullptr;
    delete CS;
    CS = nullptr;
    server_.Stop();
    // Without the unset and the reload, a later test would still be pointed at the port of a
    // stopped server.
    unsetenv("TELLURIVAN_SERVER_PORT");
    platform::ReloadSettings();
    g_hWnd = nullptr;
    SCREENMODE = 0;
    NetFixture::TearDown();
  }
  // Waits for both ends. The client can see its connection complete before the server's own thread
  // has accepted it, and the tests address the client as "#0", which needs the server to know it.
  void ConnectUp() {
    CS->Connect(hwnd_);
    ASSERT_TRUE(PumpUntil([] { return CS->m_bConnected == 1; })) << "no connection";
    ASSERT_TRUE(PumpUntil([this] { return server_.OpenClientCount() == 1; }));
  }
  // Waits, pumping the client, for the server to have received `n` packets of `id`.
  bool ServerGets(DWORD id, int n, int timeoutMs = 3000) {
    // At least n is enough here, so surplus packets go unnoticed. A test that needs an exact
    // number pumps a little longer and compares CountReceived itself.
    return PumpUntil([&] { return server_.CountReceived(id) >= n; }, timeoutMs);
  }
  std::string NoticeText() const { return CS->m_szNotice; }

  tools::LocalGameServer server_;
};

TEST_F(ServerConnection, ConnectsAndTheProbeSaysSo) {
  EXPECT_EQ(platform::RunAutomationCommand("probe connected"), "0");
  ConnectUp();
  EXPECT_EQ(platform::RunAutomationCommand("probe connected"), "1");
  EXPECT_EQ(CS->m_iChannel, 0);
  EXPECT_EQ(platform::RecordedMessageBoxCount(), 0);
  const auto lines = LogLines();
  EXPECT_EQ(Count(lines, "윈속 WSAStartup초기화 성공"), 1);
  EXPECT_EQ(Count(lines, "윈속 WSAAsyncSelect 완료"), 1);
}

TEST_F(ServerConnection, AServerThatIsDownShowsNothingAndStaysUnconnected) {
  // The settings still hold the port the server had, so the client really tries to connect, to a
  // port where nothing listens any more.
  server_.Stop();
  CS->Connect(hwnd_);
  PumpFor(300);
  EXPECT_EQ(CS->m_bConnected, 0);
  EXPECT_EQ(platform::RecordedMessageBoxCount(), 0);
  // A send goes nowhere and is only logged.
  CS->SendAliveCheckMessage();
  EXPECT_EQ(platform::RecordedMessageBoxCount(), 0);
}

TEST_F(ServerConnection, KeepAliveIsEchoedOncePerCheck) {
  ConnectUp();
  server_.SendAliveCheck("#0");
  ASSERT_TRUE(ServerGets(PKT_ALIVE_CHECK::ID, 1));
  // Three in one segment: three answers, each the 4-byte id alone.
  server_.Send("#0", Join({Alive(), Alive(), Alive()}));
  // The count is cumulative: one echo from the single check plus three from the burst makes 4.
  ASSERT_TRUE(ServerGets(PKT_ALIVE_CHECK::ID, 4));
  // Gives a surplus echo time to arrive; ServerGets would have returned at the fourth.
  PumpFor(100);
  EXPECT_EQ(server_.CountReceived(PKT_ALIVE_CHECK::ID), 4);
  // Compares everything the server received, so it also shows that the client sent nothing of its
  // own after connecting.
  for (const auto& p : server_.Received()) EXPECT_EQ(p.bytes, Alive());
}

TEST_F(ServerConnection, ABurstIsWorkedOffInOrder) {
  ConnectUp();
  std::vector<std::string> seen;
  // Captures locals by reference, so nothing may pump between the end of the test body and
  // TearDown clearing the hook.
  nettest::g_onSocket = [&](WPARAM w, LPARAM l) {
    CS->SocketProc(w, l);
    // Reads and empties the notice after each SocketProc call. If one call worked off two notices,
    // the second would overwrite the first and seen would not reach 3, so this also pins down that
    // a call handles at most one of them.
    if (CS->m_szNotice[0]) {
      seen.push_back(NoticeText());
      CS->m_szNotice[0] = 0;
    }
  };
  server_.Send("#0", Join({Notice("하나"), Alive(), Notice("둘"), tools::MakePacket(PKT_RESERVED_950::ID),
                           Notice("셋")}));
  ASSERT_TRUE(PumpUntil([&] { return seen.size() == 3; }));
  EXPECT_EQ(seen, (std::vector<std::string>{"*공지 - 하나", "*공지 - 둘", "*공지 - 셋"}));
  EXPECT_TRUE(ServerGets(PKT_ALIVE_CHECK::ID, 1));
}

TEST_F(ServerConnection, APacketSplitAcrossSegmentsIsHandledOnceWhole) {
  ConnectUp();
  const Bytes n = Notice("나뉜 공지");
  // Three bytes are less than the 4-byte id, so the client cannot even tell yet which packet is
  // coming. The next piece completes the id but not the packet, and the notice must still be empty
  // after it.
  server_.Send("#0", Bytes(n.begin(), n.begin() + 3));
  PumpFor(100);
  server_.Send("#0", Bytes(n.begin() + 3, n.begin() + 60));
  PumpFor(100);
  EXPECT_STREQ(CS->m_szNotice, "");
  server_.Send("#0", Bytes(n.begin() + 60, n.end()));
  ASSERT_TRUE(PumpUntil([&] { return CS->m_szNotice[0] != 0; }));
  EXPECT_EQ(NoticeText(), "*공지 - 나뉜 공지");
}

TEST_F(ServerConnection, ReservedIdsAreDroppedQuietlyAndUnknownIdsCostAThousandBytes) {
  ConnectUp();
  Bytes reserved;
  // Each round puts the packets gathered so far in front of the new one, so the ids go out in the
  // listed order.
  for (DWORD id : {300u, 310u, 320u, 500u, 700u, 950u}) reserved = Join({reserved, tools::MakePacket(id)});
  server_.Send("#0", Join({reserved, Alive()}));
  ASSERT_TRUE(ServerGets(PKT_ALIVE_CHECK::ID, 1));
  // An unknown id and 996 bytes after it vanish; the packet behind them is read.
  Bytes junk(1000, 0x11);
  // Only the first 4 bytes carry the id; the other 996 stay 0x11.
  const DWORD unknown = 4242;
  std::memcpy(junk.data(), &unknown, 4);
  server_.Send("#0", Join({junk, Alive()}));
  ASSERT_TRUE(ServerGets(PKT_ALIVE_CHECK::ID, 2));
  const auto lines = LogLines();
  // Exactly one line shows that the 1000 bytes went in one step. Had only the id been skipped, the
  // filler would have been read as further unknown ids and logged again.
  EXPECT_EQ(Count(lines, "GetPacketSize - 알수 없는 패킷이 들어왔다."), 1);
}

TEST_F(ServerConnection, ABurstLargerThanThePeekBufferLosesNothing) {
  ConnectUp();
  // Profiles are the largest packets; three of them overflow the 1604-byte peek.
  // Replies that nothing asked for fill nothing, so only the framing decides what arrives.
  Bytes profile = tools::MakePacket(PKT_PROFILE::ID);
  Bytes idError = tools::MakePacket(PKT_ID_ERROR::ID);
  const LONG idCode = 7;
  // The code follows the 4-byte id. It sits behind three profiles, so a framing error in the large
  // packets would show up as a wrong or absent result.
  std::memcpy(idError.data() + 4, &idCode, 4);
  Bytes modifyError = tools::MakePacket(PKT_PROFILE_MODIFY_ERROR::ID);
  const LONG modifyCode = PROFILE_BAD_AGE;
  std::memcpy(modifyError.data() + 4, &modifyCode, 4);
  Bytes burst = Join({profile, profile, profile, idError, Alive(), profile, modifyError, Alive()});
  // Guards the test itself: a burst that fitted the buffer would not exercise the overflow.
  ASSERT_GT(burst.size(), static_cast<std::size_t>(PACKET_BUFFER_SIZE));
  server_.Send("#0", burst);
  // The second keep-alive is the last packet of the burst, so both codes have been stored by the
  // time its echo arrives.
  ASSERT_TRUE(ServerGets(PKT_ALIVE_CHECK::ID, 2));
  EXPECT_EQ(CS->m_iIDCheckResult, idCode);
  EXPECT_EQ(CS->m_iProfileResult, PROFILE_BAD_AGE);
  const auto lines = LogLines();
  EXPECT_EQ(Count(lines, "GetPacketSize - 알수 없는 패킷이 들어왔다."), 0);
}

TEST_F(ServerConnection, ANestedLoopInAHandlerStillReceivesTheNextPacket) {
  ConnectUp();
  int depth = 0, maxDepth = 0;
  std::vector<std::string> seen;
  // Runs again inside itself: the first notice starts an inner pump, the second arrives there at
  // depth 2, and seen reaching 2 ends the inner wait.
  nettest::g_onSocket = [&](WPARAM w, LPARAM l) {
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    CS->SocketProc(w, l);
    if (CS->m_szNotice[0]) {
      seen.push_back(NoticeText());
      // Emptied before the inner pump starts, or a nested call that brought no notice would record
      // the first one again.
      CS->m_szNotice[0] = 0;
      // As the room dialog does inside the join handler: a modal loop of its own.
      if (seen.size() == 1) PumpUntil([&] { return seen.size() >= 2; }, 2000);
    }
    --depth;
  };
  server_.Send("#0", Join({Notice("방"), Notice("안에서")}));
  ASSERT_TRUE(PumpUntil([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen[1], "*공지 - 안에서");
  // This is the real proof. If the inner loop received nothing, it would time out after 2 seconds
  // and the second notice could still arrive from the outer loop, but at depth 1.
  EXPECT_GE(maxDepth, 2);
}

TEST_F(ServerConnection, NoticeIsCutToItsFieldAndNeverReadPastIt) {
  ConnectUp();
  // 104 bytes of text with no terminator: the copy stops at the field, on a character boundary.
  PKT_NOTICE p{};
  p.dwID = PKT_NOTICE::ID;
  std::string hangul;
  while (hangul.size() < sizeof p.szText) hangul += "가";  // 2 bytes each in CP949
  // Copied raw so that the field is full to its last byte: 52 characters of 2 bytes, 104 in all.
  std::memcpy(p.szText, hangul.data(), sizeof p.szText);
  server_.Send("#0", Of(p));
  ASSERT_TRUE(PumpUntil([&] { return CS->m_szNotice[0] != 0; }));
  const std::string first = CS->m_szNotice;
  // The prefix takes 8 bytes in CP949 (1 for the star, 4 for two syllables, 3 for the dash and its
  // spaces). With 104 bytes of text that makes 112, so some text has to be dropped to stay within
  // 104.
  EXPECT_LE(first.size(), 104u);
  EXPECT_EQ(first.rfind("*", 0), 0u);
  // The longest prefix ending on a character boundary is the whole string, so the cut left no half
  // character.
  EXPECT_EQ(platform::BoundaryPrefix(first, first.size()), first.size());
  // Without this the next wait would succeed at once on the old text.
  CS->m_szNotice[0] = 0;
  server_.Send("#0", Notice("%s%n%d"));
  ASSERT_TRUE(PumpUntil([&] { return CS->m_szNotice[0] != 0; }));
  EXPECT_EQ(NoticeText(), "*공지 - %s%n%d");  // shown as text, never as a format
}

TEST_F(ServerConnection, TheServerClosingIsReportedAndLaterSendsAreNotAttempted) {
  ConnectUp();
  server_.CloseClient("#0");
  ASSERT_TRUE(PumpUntil([] { return platform::RecordedMessageBoxCount() == 1; }));
  const auto box = platform::RecordedMessageBox(0);
  EXPECT_EQ(std::string(box.caption), "공지");
  EXPECT_EQ(std::string(box.text), "서버와 연결이 끊어졌습니다.\r\n");
  EXPECT_EQ(CS->m_bConnected, 0);
  EXPECT_EQ(CS->m_Socket, INVALID_SOCKET);
  EXPECT_EQ(platform::RunAutomationCommand("probe connected"), "0");
  CS->SendLobbyChatMessage("anyone?");
  CS->SendAliveCheckMessage();
  PumpFor(50);
  // Still the one box from the close: sending without a connection opens no other.
  EXPECT_EQ(platform::RecordedMessageBoxCount(), 1);
  const auto lines = LogLines();
  // 400 is the id of the lobby chat packet, the first of the two sends above.
  EXPECT_EQ(Count(lines, "CMySocket2 - not connected, packet 400 not sent"), 1);
}

TEST_F(ServerConnection, InTheLobbyTheCloseBoxBelongsToTheOpenDialog) {
  ConnectUp();
  SCREENMODE = ID_SCREENMODE_LOBBY;
  CS->m_hLobbyDlg = hwnd_;
  server_.CloseClient("#0");
  ASSERT_TRUE(PumpUntil([] { return platform::RecordedMessageBoxCount() == 1; }));
  const auto box = platform::RecordedMessageBox(0);
  EXPECT_EQ(std::string(box.caption), "공지");
  // Lacks the line break that ends the same text outside the lobby, which is how the test tells
  // that the other path was taken.
  EXPECT_EQ(std::string(box.text), "서버와 연결이 끊어졌습니다.");
}

TEST_F(ServerConnection, NoticesGoToTheLobbyListsInTheLobbyAndToTheFrameElsewhere) {
  ConnectUp();
  struct Case {
    std::int16_t mode;
    bool lobbyOpen;
    bool onFrameLine;
  };
  const Case cases[] = {
      {ID_SCREENMODE_START, true, true},
      {ID_SCREENMODE_SELECTACCESSARY, false, true},
      {ID_SCREENMODE_LOBBY, true, false},  // the lobby's chat list takes it
      {ID_SCREENMODE_LOBBY, false, true},  // no list to take it: not lost
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    SCREENMODE = c.mode;
    CS->m_hLobbyDlg = c.lobbyOpen ? hwnd_ : nullptr;
    // Cleared in each round, since the third case expects an empty field and the first two leave
    // text in it.
    CS->m_szNotice[0] = 0;
    server_.SendNotice("#0", "알림");
    server_.SendAliveCheck("#0");  // marks the end of the notice's handling
    // Reading the count after sending the check works because the client answers only while this
    // thread pumps, and that starts in ServerGets.
    const int echoes = server_.CountReceived(PKT_ALIVE_CHECK::ID);
    ASSERT_TRUE(ServerGets(PKT_ALIVE_CHECK::ID, echoes + 1));
    EXPECT_EQ(NoticeText(), c.onFrameLine ? "*공지 - 알림" : "");
  }
  CS->m_hLobbyDlg = nullptr;
}

TEST_F(ServerConnection, SocketErrorsAreLoggedByNameOnlyForTheKnownOnes) {
  char b[4];
  platform::SocketRecv(987654, b, 4, false);  // WSAENOTSOCK
  // Reports the error left by the latest socket call, so each failing call has to come directly
  // before its check.
  CS->CheckSocketError();
  // Undoes the start-up so that the next create fails; SocketStartup below is needed again to get
  // a real socket for the third case.
  platform::ResetSockets();
  platform::SocketCreate();  // WSANOTINITIALISED
  CS->CheckSocketError();
  platform::SocketStartup();
  const SOCKET s = platform::SocketCreate();
  platform::SocketSend(s, b, 4);  // WSAENOTCONN: not one of the named errors
  CS->CheckSocketError();
  const auto lines = LogLines();
  EXPECT_EQ(Count(lines, "*** Winsock - CheckSocketError:WSAENOTSOCK"), 1);
  EXPECT_EQ(Count(lines, "*** Winsock - CheckSocketError:WSANOTINITIALISED"), 1);
  // Counts every line with the Winsock prefix. A total of 2 means that the third error produced
  // none.
  int named = 0;
  for (const auto& l : lines) named += l.rfind("*** Winsock", 0) == 0;
  EXPECT_EQ(named, 2);
}

TEST_F(ServerConnection, UnknownSocketEventIsLogged) {
  ConnectUp();
  // Calls the handler directly with an event it has no case for, so no pumping is needed. The
  // macro packs the event and an error code of 0 into the LPARAM.
  CS->SocketProc(CS->m_Socket, WSAMAKESELECTREPLY(FD_OOB, 0));
  const auto lines = LogLines();
  EXPECT_EQ(Count(lines, "CMySocket Proc Exception.. "), 1);
}

// Sends build zero-filled packets: every byte no field covers is 0.
TEST_F(ServerConnection, SendersFrameZeroFilledPackets) {
  ConnectUp();
  // The chat and whisper packets carry the sender's own id at offset 4, so it has to be set before
  // they are built.
  platform::CopyText(CS->m_szMyID, "me");
  struct Case {
    const char* what;
    std::function<void()> send;
    DWORD id;
    std::vector<std::pair<std::size_t, std::string>> texts;  // offset, text
    std::vector<std::pair<std::size_t, DWORD>> words;         // offset, value
  };
  // Offsets count from the start of the packet, whose first 4 bytes are the id. In "id check" the
  // 13-byte text field ends at 17 and the number is aligned to 20, so bytes 17 to 19 are padding
  // and must be 0. "invite" expects zeros from 4 to 16 although m_szMyID is set. "login" has to
  // stay last: it replaces "me", which the chat cases expect.
  const std::vector<Case> cases = {
      {"id check", [] { CS->SendIDRequestMessage("newbie"); }, 100, {{4, "newbie"}}, {{20, 33}}},
      {"lobby chat", [] { CS->SendLobbyChatMessage("hello"); }, 400, {{4, "me"}, {17, "hello"}}, {}},
      {"whisper", [] { CS->SendWhisperMessage("psst", "you"); }, 410, {{4, "me"}, {17, "psst"}, {118, "you"}}, {}},
      {"user state", [] { CS->SendUserStateMessage(USER_STATE_SHOPPING); }, 510, {}, {{24, 0xFFFFFFFDu}}},
      {"create room", [] { CS->SendCreateRoomMessage("room", 2); }, 910, {{4, "room"}}, {{28, 2}}},
      {"join room", [] { CS->SendJoinRoomMessage("room"); }, 925, {{4, "room"}}, {}},
      {"invite", [] { CS->SendInviteMessage("friend"); }, 1400, {{17, "friend"}}, {}},
      {"present", [] { CS->SendPresentMessage("you", "Xdol001"); }, 1640, {{4, "you"}, {17, "Xdol001"}}, {}},
      {"prizes", [] { CS->SendIncreaseMoneyMessage(11, 12, 13, 100); }, 1660, {}, {{4, 11}, {8, 12}, {12, 13}, {16, 100}}},
      {"price", [] { CS->SendItemPriceRequestMessage(7, "Mshr001"); }, 1690, {{8, "Mshr001"}}, {{4, 7}}},
      {"goods", [] { CS->SendGoodsRequestMessage("Xjew002", "ring"); }, 1670, {{4, "Xjew002"}, {19, "ring"}}, {}},
      {"channel", [] { CS->SendJoinChannelMessage(21); }, 1800, {}, {{4, 21}}},
      {"level", [] { CS->SendLevelUpMessage(5); }, 1500, {}, {{4, 5}}},
      {"enter lobby", [] { CS->SendEnterLobbyMessage(); }, 900, {}, {}},
      {"game start", [] { CS->SendGameStartMessage(); }, 1100, {}, {}},
      {"login", [] { CS->SendIDPasswordMessage("abc", "pw12"); }, 200, {{4, "abc"}, {17, "pw12"}}, {{28, 33}}},
  };
  server_.SetDefaultReplies(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Makes the wait below mean this case's packet and not one left by an earlier case.
    server_.ClearReceived();
    c.send();
    ASSERT_TRUE(ServerGets(c.id, 1));
    tools::LocalGameServer::Packet got;
    ASSERT_TRUE(server_.TakeReceived(c.id, &got));
    // Starts from all zeros and lays only the listed fields over them, so a stray byte anywhere in
    // the packet fails the comparison.
    Bytes expected(ServerPacketSize(c.id), 0);
    std::memcpy(expected.data(), &c.id, 4);
    for (auto& [off, text] : c.texts) std::memcpy(expected.data() + off, text.data(), text.size());
    for (auto& [off, v] : c.words) std::memcpy(expected.data() + off, &v, 4);
    EXPECT_EQ(tools::ToHex(got.bytes.data(), got.bytes.size()), tools::ToHex(expected.data(), expected.size()));
    // The send result is the byte count, so this checks that the packet left whole.
    EXPECT_EQ(CS->m_iSendResult, static_cast<int>(expected.size()));
  }
  EXPECT_STREQ(CS->m_szMyID, "abc");  // the login copies the typed ID
}

}  // namespace
