// The room's peer messages on one client with raw members around it: their bytes, their
// receivers, who may send them, and malformed ones dropped.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BarrierTestUtil.h"
#include "frontend/CLobby.h"
#include "platform/Text.h"

namespace {

using barriertest::Client;
using barriertest::Node;
using barriertest::PumpWall;
using barriertest::PumpWallUntil;

struct Line {
  HWND dialog;
  int list;  // 0: through the lobby's chat line
  std::string text;
  COLORREF colour;
};
std::vector<Line> g_lines;
std::vector<std::string> g_ignored;
int g_countdownTicks = 0;

// A window that records the commands posted to it (the room dialog's leave).
std::vector<WPARAM> g_commands;
LRESULT CommandProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) g_commands.push_back(wParam);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class RoomMessages : public barriertest::RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    g_lines.clear();
    g_ignored.clear();
    g_commands.clear();
    g_countdownTicks = 0;
    WNDCLASSEX wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = CommandProc;
    wc.lpszClassName = "BarrierTestDialog";
    RegisterClassEx(&wc);
    roomDlg_ = CreateWindowEx(0, "BarrierTestDialog", "room", 0, 0, 0, 10, 10, nullptr, 0, nullptr, nullptr);
    lobbyDlg_ = CreateWindowEx(0, "BarrierTestDialog", "lobby", 0, 0, 0, 10, 10, nullptr, 0, nullptr, nullptr);
    CDirectPlay4::s_link.roomDialog = &roomDlg_;
    CDirectPlay4::s_link.lobbyDialog = &lobbyDlg_;
    CDirectPlay4::s_link.myID = "me";
    CDirectPlay4::s_link.isIgnored = [](const char* id) {
      for (const std::string& i : g_ignored)
        if (i == id) return true;
      return false;
    };
    CDirectPlay4::s_link.addListLine = [](HWND d, int list, const char* text, COLORREF c) {
      g_lines.push_back(Line{d, list, text, c});
    };
    CDirectPlay4::s_link.addChatLine = [](const char* text, COLORREF c) { g_lines.push_back(Line{nullptr, 0, text, c}); };
    CDirectPlay4::s_link.gameStartReadyProc = [](HWND, UINT, UINT_PTR, DWORD) { ++g_countdownTicks; };
    g_pLobby = &lobby_;

    // The room: a raw host (man 1), this client (woman 1), a raw woman 2.
    ASSERT_TRUE(host().Host("boss", "남자 1번"));
    Client& me = AddClient(2, "127.0.2.11");
    ASSERT_TRUE(me.Connect(false, "me", "127.0.2.10", ROOM_TYPE_4_4));
    ASSERT_TRUE(other().Join("127.0.2.10", "w2", "여자 2번"));
    ASSERT_TRUE(PumpWallUntil([&] { return me.pi->dpipPlayer[5] == other().id; }));
    PumpWall(50);
  }
  void TearDown() override {
    g_pLobby = nullptr;
    if (g_hWnd) KillTimer(g_hWnd, ID_GAME_START_TIMER);
    g_hWnd = nullptr;
    RoomFixture::TearDown();
    DestroyWindow(roomDlg_);
    DestroyWindow(lobbyDlg_);
  }
  Node& host() {
    if (nodes_.empty()) AddNode("127.0.2.10");
    return *nodes_[0];
  }
  Node& other() {
    if (nodes_.size() < 2) AddNode("127.0.2.12");
    return *nodes_[1];
  }
  Client& me() { return *clients_[0]; }
  // Sends raw bytes and waits until this client has handled them (one more log line or event).
  void Deliver(Node& from, const void* bytes, std::size_t size) {
    ASSERT_TRUE(from.session->Send(me().dp->dpidPlayer, bytes, size, true));
    const std::size_t before = handled_;
    me().dp->m_pDP->SetHandler([this](const platform::PeerEvent& e) {
      me().Run([&] { me().dp->ReceiveMessage(e); });
      ++handled_;
    });
    ASSERT_TRUE(PumpWallUntil([&] { return handled_ > before; }));
  }
  template <typename T>
  void Deliver(Node& from, const T& m) {
    Deliver(from, &m, sizeof m);
  }

  CLobby lobby_;
  HWND roomDlg_ = nullptr;
  HWND lobbyDlg_ = nullptr;
  std::size_t handled_ = 0;
};

template <typename T>
std::vector<BYTE> AsBytes(const T& m) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&m);
  return std::vector<BYTE>(p, p + sizeof m);
}

// Every member sends his profile on arrival: 656 bytes at the fixed offsets; this client applies
// it to its own slot too, and a received profile lands in the sender's slot, each text cut to
// its field on a character boundary.
TEST_F(RoomMessages, JoinProfileBytesAndTheirReceiver) {
  const auto profiles = other().OfType(DPMSG_JOIN_PROFILE);
  ASSERT_FALSE(profiles.empty());  // this client's profile, sent when w2 arrived
  me().Run([] {
    CPlayer_info::Profile& p = PI->MyProfile;
    platform::CopyText(p.Name, "김하나");
    platform::CopyText(p.ID, "me");
    platform::CopyText(p.Age, "27");
    platform::CopyText(p.Address, "서울");
    platform::CopyText(p.Blood, "AB");
    platform::CopyText(p.Attitude, "진지하게");
    PI->MyFace = 3;
    PI->MyOne = 0;
    PI->MyUp = 5;
    PI->MyDown = 6;
    PI->MyShoes = 2;
    PI->MyLevel = 9;
    DP->SendJoinProfile();
    return 0;
  });
  ASSERT_TRUE(PumpWallUntil([&] { return other().OfType(DPMSG_JOIN_PROFILE).size() > profiles.size(); }));
  const std::vector<BYTE> b = other().OfType(DPMSG_JOIN_PROFILE).back();
  ASSERT_EQ(b.size(), 656u);
  auto i32 = [&](int at) {
    std::int32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
  };
  auto text = [&](int at) { return std::string(reinterpret_cast<const char*>(&b[at])); };
  EXPECT_EQ(i32(0), 0x200);
  EXPECT_EQ(i32(4), 4);  // woman 1: slot 4
  EXPECT_EQ(i32(8), 3);
  EXPECT_EQ(i32(12), 0);
  EXPECT_EQ(i32(16), 5);
  EXPECT_EQ(i32(20), 6);
  EXPECT_EQ(i32(24), 0);
  EXPECT_EQ(i32(28), 2);
  EXPECT_EQ(text(32), "김하나");
  EXPECT_EQ(text(41), "me");
  EXPECT_EQ(text(54), "27");
  EXPECT_EQ(text(61), "서울");
  EXPECT_EQ(text(132), "AB");
  EXPECT_EQ(text(401), "진지하게");
  EXPECT_EQ(i32(652), 9);
  EXPECT_EQ(me().pi->GameSync[4], 1);
  EXPECT_STREQ(me().pi->Name[4], "김하나");
  EXPECT_EQ(me().pi->Level[4], 9);

  // Received: every field full to its last byte, no terminator anywhere.
  MSG_JOIN_PROFILE m;
  std::memset(&m, 'x', sizeof m);
  m.dwType = DPMSG_JOIN_PROFILE;
  m.iPlayerNo = 5;
  m.iFace = 7;
  m.iOne = 1;
  m.iUp = m.iDown = 0;
  m.iAccessary = 0;
  m.iShoes = 4;
  m.iLevel = 3;
  // The name's 9 bytes end in half a character: the copy stops before it.
  std::memcpy(m.Name, "x가나다나", 9);
  me().pi->GameSync[5] = -1;
  Deliver(other(), m);
  const CPlayer_info& pi = *me().pi;
  EXPECT_EQ(pi.GameSync[5], 1);
  EXPECT_EQ(pi.Face[5], 7);
  EXPECT_EQ(pi.One[5], 1);
  EXPECT_EQ(pi.Shoes[5], 4);
  EXPECT_EQ(pi.Level[5], 3);
  EXPECT_STREQ(pi.Name[5], "x가나다");
  EXPECT_EQ(std::string(pi.ID[5]), std::string(12, 'x'));
  EXPECT_EQ(std::string(pi.Attitude[5]), std::string(250, 'x'));
  EXPECT_EQ(std::string(pi.Blood[5]), std::string(4, 'x'));
}

// Messages that name a slot not their sender's, a slot out of range, or that are short, change
// nothing; sex and seat out of range in a chat line are not shown.
TEST_F(RoomMessages, MalformedAndMisdirectedMessagesAreDropped) {
  CPlayer_info& pi = *me().pi;
  pi.GameSync[0] = 1;
  pi.GameSync[5] = 1;
  pi.GameSync[4] = 6;
  SCREENMODE = ID_SCREENMODE_MENTAL_TEST;
  MSG_JOIN_PROFILE foreign{};
  foreign.dwType = DPMSG_JOIN_PROFILE;
  foreign.iPlayerNo = 0;  // the host's slot, from w2
  foreign.iFace = 9;
  MSG_JOIN_PROFILE outOfRange = foreign;
  outOfRange.iPlayerNo = 8;
  MSG_ROOM_CHAT chat{};
  chat.dwType = DPMSG_ROOM_CHAT;
  platform::CopyText(chat.szUserID, "w2");
  chat.iSex = 2;
  chat.iIndex = 2;
  platform::CopyText(chat.szText, "hi");
  MSG_ROOM_CHAT impostor = chat;
  platform::CopyText(impostor.szUserID, "boss");
  MSG_ROOM_CHAT badSex = chat;
  badSex.iSex = 3;
  MSG_ROOM_CHAT badSeat = chat;
  badSeat.iIndex = 5;
  MSG_ROOM_CHAT seatZero = chat;
  seatZero.iIndex = 0;
  std::vector<BYTE> shortProfile = AsBytes(foreign);
  shortProfile.pop_back();

  const struct {
    const char* name;
    Node* from;
    std::vector<BYTE> bytes;
  } rows[] = {
      {"sync for another slot", &other(), AsBytes(MSG_GAME_SYNC{DPMSG_GAME_SYNC, 0, 9})},
      {"sync for my slot", &other(), AsBytes(MSG_GAME_SYNC{DPMSG_GAME_SYNC, 4, 1})},
      {"sync slot 8", &other(), AsBytes(MSG_GAME_SYNC{DPMSG_GAME_SYNC, 8, 9})},
      {"sync slot -1", &other(), AsBytes(MSG_GAME_SYNC{DPMSG_GAME_SYNC, -1, 9})},
      {"short sync", &other(), {0x00, 0x03, 0, 0, 5, 0, 0, 0}},
      {"profile for another slot", &other(), AsBytes(foreign)},
      {"profile slot 8", &other(), AsBytes(outOfRange)},
      {"short profile", &other(), shortProfile},
      {"short delay from the host", &host(), {0x10, 0x03, 0, 0, 9, 0, 0}},
      {"chat in another's name", &other(), AsBytes(impostor)},
      {"chat of sex 3", &other(), AsBytes(badSex)},
      {"chat of seat 5", &other(), AsBytes(badSeat)},
      {"chat of seat 0", &other(), AsBytes(seatZero)},
      {"start from a player", &other(), {0x30, 0x01, 0, 0}},
      {"kick from a player", &other(), AsBytes(MSG_OPP_LEAVE{DPMSG_OPP_LEAVE, "me"})},
      {"rejection from a player", &other(), {0x50, 0x01, 0, 0}},
  };
  for (const auto& r : rows) {
    Deliver(*r.from, r.bytes.data(), r.bytes.size());
    EXPECT_EQ(pi.GameSync[0], 1) << r.name;
    EXPECT_EQ(pi.GameSync[4], 6) << r.name;
    EXPECT_EQ(pi.GameSync[5], 1) << r.name;
    EXPECT_EQ(pi.Face[0], 0) << r.name;
    EXPECT_EQ(me().peerLost, 0) << r.name;
    EXPECT_TRUE(g_lines.empty()) << r.name;
    EXPECT_TRUE(g_commands.empty()) << r.name;
    EXPECT_EQ(lobby_.m_bGameStarting, 0) << r.name;
    EXPECT_EQ(me().dp->m_bReceiveStopped, 0) << r.name;
  }
  // The sender's own slot, even lower than before, is taken as it comes.
  Deliver(other(), MSG_GAME_SYNC{DPMSG_GAME_SYNC, 5, 0});
  EXPECT_EQ(pi.GameSync[5], 0);
  const std::string log = Log();
  EXPECT_TRUE(HasLine(log, "ReceiveSyncMessage - 보낸 플레이어의 자리와 다름 : 0, 5"));
  EXPECT_TRUE(HasLine(log, "ReceiveSyncMessage - 범위를 넘는 자리 : 8"));
  EXPECT_TRUE(HasLine(log, "ReceiveJoinProfile - 보낸 플레이어의 자리와 다름 : 0, 5"));
  EXPECT_TRUE(HasLine(log, "ReceiveRoomChat - 보낸 사람과 다른 ID : boss"));
  EXPECT_TRUE(HasLine(log, "Directplay - Evaluate Game Message - size error : 0x300, 8"));
}

// Room chat: the line of each sex in its colour, the sender's own line, the ignore list, and a
// text that fills its field without a terminator.
TEST_F(RoomMessages, RoomChatLines) {
  MSG_ROOM_CHAT m{};
  m.dwType = DPMSG_ROOM_CHAT;
  platform::CopyText(m.szUserID, "w2");
  m.iSex = 2;
  m.iIndex = 2;
  platform::CopyText(m.szText, "%s%n 안녕");
  Deliver(other(), m);
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_EQ(g_lines[0].dialog, roomDlg_);
  EXPECT_EQ(g_lines[0].list, IDC_ROOM_CHAT_LIST);
  EXPECT_EQ(g_lines[0].text, "< 여자 2번 w2 > %s%n 안녕");
  EXPECT_EQ(g_lines[0].colour, RGB(0, 100, 0));

  std::memset(m.szText, 'y', sizeof m.szText);
  Deliver(other(), m);
  ASSERT_EQ(g_lines.size(), 2u);
  EXPECT_EQ(g_lines[1].text, "< 여자 2번 w2 > " + std::string(127 - 16, 'y'));  // at most 127 characters

  g_ignored.push_back("w2");
  Deliver(other(), m);
  EXPECT_EQ(g_lines.size(), 2u);

  // This client's own line: sent to all, not guaranteed, and shown at once.
  me().Run([] {
    DP->SendRoomChat("반가워요");
    return 0;
  });
  ASSERT_EQ(g_lines.size(), 3u);
  EXPECT_EQ(g_lines[2].text, "< 여자 1번 me > 반가워요");
  ASSERT_TRUE(PumpWallUntil([&] { return !host().OfType(DPMSG_ROOM_CHAT).empty(); }));
  const std::vector<BYTE> b = host().OfType(DPMSG_ROOM_CHAT)[0];
  ASSERT_EQ(b.size(), 144u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[4])), "me");
  EXPECT_EQ(b[20], 2);
  EXPECT_EQ(b[24], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[28])), "반가워요");
  EXPECT_EQ(std::vector<BYTE>(b.begin() + 28 + 8, b.end()), std::vector<BYTE>(144 - 36, 0));
}

// A kick naming another player is shown on every client and sends nobody away; one naming this
// player shows the line, leaves the room and stops the session's messages.
// During the countdown the leave is ignored and the show follows: the session goes on being applied.
TEST_F(RoomMessages, KickNamingThisPlayerDuringTheCountdownKeepsTheSession) {
  lobby_.m_bGameStarting = 1;
  Deliver(host(), MSG_OPP_LEAVE{DPMSG_OPP_LEAVE, "me"});
  EXPECT_EQ(me().dp->m_bReceiveStopped, 0);
  ASSERT_TRUE(other().Send(MSG_GAME_SYNC{DPMSG_GAME_SYNC, 5, 8}));
  EXPECT_TRUE(PumpWallUntil([&] { return me().pi->GameSync[5] == 8; }));
  lobby_.m_bGameStarting = 0;
}

TEST_F(RoomMessages, KickNamingAnotherThenThisPlayer) {
  Deliver(host(), MSG_OPP_LEAVE{DPMSG_OPP_LEAVE, "w2"});
  ASSERT_EQ(g_lines.size(), 2u);
  EXPECT_EQ(g_lines[0].dialog, lobbyDlg_);
  EXPECT_EQ(g_lines[0].list, IDC_CHAT_LIST);
  EXPECT_EQ(g_lines[0].text, "* w2님은 방장으로부터 강제퇴장 당하였습니다.");
  EXPECT_EQ(g_lines[0].colour, RGB(255, 100, 100));
  EXPECT_EQ(g_lines[1].list, 0);
  EXPECT_EQ(g_lines[1].text, g_lines[0].text);
  PumpWall(50);
  EXPECT_TRUE(g_commands.empty());

  Deliver(host(), MSG_OPP_LEAVE{DPMSG_OPP_LEAVE, "me"});
  EXPECT_EQ(g_lines.size(), 4u);
  ASSERT_TRUE(PumpWallUntil([&] { return !g_commands.empty(); }));
  EXPECT_EQ(LOWORD(g_commands[0]), IDC_ROOM_LEAVE);
  EXPECT_EQ(me().dp->m_bReceiveStopped, 1);
  EXPECT_FALSE(me().dp->m_bThreadRunning);
  // Nothing of the session is applied from now on.
  ASSERT_TRUE(other().Send(MSG_GAME_SYNC{DPMSG_GAME_SYNC, 5, 8}));
  PumpWall(200);
  EXPECT_NE(me().pi->GameSync[5], 8);

  // The sender's bytes: the ID in a 16-byte field, the rest zero.
  me().Run([] {
    DP->SendOppLeaveMessage("abcdefghijklmnopqrst");
    return 0;
  });
  ASSERT_TRUE(PumpWallUntil([&] { return !other().OfType(DPMSG_OPP_LEAVE).empty(); }));
  std::vector<BYTE> want = {0x60, 0x01, 0, 0};
  for (char c : std::string("abcdefghijklmno")) want.push_back(static_cast<BYTE>(c));
  want.push_back(0);
  EXPECT_EQ(other().OfType(DPMSG_OPP_LEAVE)[0], want);
  const std::string log = Log();
  EXPECT_TRUE(HasLine(log, "ReceiveOppLeaveMessage - start"));
  EXPECT_TRUE(HasLine(log, "CDirectPlay4 SetEvent"));
  EXPECT_TRUE(HasLine(log, "ReceiveOppLeaveMessage - end"));
}

// The host's start begins the countdown here: the start flag, and the countdown's tick one second on.
TEST_F(RoomMessages, GameStartFromTheHostStartsTheCountdown) {
  g_hWnd = lobbyDlg_;  // the main window that carries the countdown
  StartManualClock();
  Deliver(host(), MSG_GENERIC{DPMSG_GAME_START});
  EXPECT_EQ(lobby_.m_bGameStarting, 1);
  Advance(999);
  EXPECT_EQ(g_countdownTicks, 0);
  Advance(2);
  ASSERT_TRUE(PumpWallUntil([] { return g_countdownTicks >= 1; }));
  KillTimer(g_hWnd, ID_GAME_START_TIMER);

  // As the room master: sent to all, guaranteed, and the same countdown.
  g_countdownTicks = 0;
  me().Run([] {
    DP->SendGameStart();
    return 0;
  });
  ASSERT_TRUE(PumpWallUntil([&] { return host().OfType(DPMSG_GAME_START).size() == 1; }));
  EXPECT_EQ(host().OfType(DPMSG_GAME_START)[0], (std::vector<BYTE>{0x30, 0x01, 0, 0}));
  Advance(1001);
  ASSERT_TRUE(PumpWallUntil([] { return g_countdownTicks >= 1; }));
}

}  // namespace
