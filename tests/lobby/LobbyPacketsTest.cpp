// The lobby's packets against the local server on loopback: what each one writes into a lobby
// dialog's lists, and the road into a room as far as the replies go.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../net/NetTestSupport.h"
#include "common/LocalGameServer.h"
#include "common/PacketFramer.h"
#include "core/Globals.h"
#include "frontend/CLobby.h"
#include "net/CDirectPlay4.h"
#include "net/CMySocket2.h"
#include "net/CPlayer_info.h"
#include "platform/Files.h"
#include "platform/Dialog.h"
#include "platform/Settings.h"
#include "core/SiteAddress.h"
#include "platform/Shell.h"
#include "core/ScreenModes.h"
#include "platform/Window.h"
#include "resources/DialogTemplates.h"
#include "resources/LobbyTemplates.h"

namespace {

using nettest::PumpUntil;
using Bytes = std::vector<std::uint8_t>;

// Writes v low byte first whatever the host's byte order, so 510 (0x1FE) becomes FE 01 00 00. The
// caller must have sized b to at least at + 4.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Copies the characters without a terminator. The zero fill from Wire ends the string, so a text
// has to be shorter than its field for the receiver to find where it stops.
void PutText(Bytes& b, std::size_t at, const std::string& text) { std::memcpy(b.data() + at, text.data(), text.size()); }
// Starts a packet: size counts the whole packet including the four id bytes, which is why the
// first field of each packet below sits at offset 4. Fields a test leaves alone stay zero.
Bytes Wire(std::uint32_t id, std::size_t size) {
  Bytes b(size, 0);
  Put32(b, 0, id);
  return b;
}

// The id field runs from 4 to 19, then come sex and state. A positive state is a room number, 0 is
// waiting, and the negative ones are places: -2 in a game, -3 shopping, -4 the wardrobe. The cast
// sends them in two's complement, so -4 goes out as FC FF FF FF.
Bytes UserState(const std::string& id, std::uint32_t sex, std::int32_t state) {
  Bytes b = Wire(510, 28);
  PutText(b, 4, id);
  Put32(b, 20, sex);
  Put32(b, 24, static_cast<std::uint32_t>(state));
  return b;
}
// Has the same size as UserState, but the id is enough to find the line to remove.
Bytes UserOut(const std::string& id) {
  Bytes b = Wire(520, 28);
  PutText(b, 4, id);
  return b;
}
// Type picks the seat label of the line: 1 gives 4:4, 2 gives 3:3 and 3 gives 1:4. The number ties
// the room to users whose state holds the same number, so a playing room can change their lines
// too.
Bytes RoomState(const std::string& title, std::uint32_t type, std::int32_t state, std::uint32_t number) {
  Bytes b = Wire(710, 40);
  PutText(b, 4, title);
  Put32(b, 28, type);
  Put32(b, 32, static_cast<std::uint32_t>(state));
  Put32(b, 36, number);
  return b;
}
// The sender field is 13 bytes, from 4 to 16, so a name has at most 12 bytes before its
// terminator. The text takes the remaining 115 bytes.
Bytes Chat(const std::string& sender, const std::string& text) {
  Bytes b = Wire(400, 132);
  PutText(b, 4, sender);
  PutText(b, 17, text);
  return b;
}
// Uses the offsets of Chat but is 12 bytes longer; the two differ for the reader by id and size.
Bytes Whisper(const std::string& sender, const std::string& text) {
  Bytes b = Wire(410, 144);
  PutText(b, 4, sender);
  PutText(b, 17, text);
  return b;
}
// Reason 1 reports that the target blocks whispers and 2 that the target is not connected. The
// chat test also sends 3, which adds no line.
Bytes WhisperFail(const std::string& target, std::uint32_t reason) {
  Bytes b = Wire(430, 24);
  PutText(b, 4, target);
  Put32(b, 20, reason);
  return b;
}

// Returning FALSE leaves each message to the default dialog handling, so the list contents come
// from the packet handlers and not from a dialog procedure.
LRESULT QuietProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The handlers find their lists by control id, so these entries must carry the same ids as the
// real lobby dialog. The positions have no bearing on the tests.
const platform::DialogItem kItems[] = {
    {"edit", "", IDC_USER_COUNT, 0, 0, 0, 20, 10},
    {"listbox", "", IDC_CHAT_LIST, 0, 0, 10, 200, 100},
    {"listbox", "", IDC_USER_LIST, 0, 0, 110, 100, 100},
    {"listbox", "", IDC_ROOM_LIST, 0, 100, 110, 100, 100},
    {"listbox", "", IDC_PROFILE_LIST, 0, 0, 210, 100, 100},
    {"listbox", "", IDC_ROOM_INFO_LIST, 0, 100, 210, 100, 100},
};
// The item count is computed from kItems, so a control added there is picked up without touching
// this line.
const platform::DialogTemplate kLobbyLike = {
    9901, 0, 0, 0, 400, 300, "lobby", "", 9, kItems, static_cast<int>(sizeof kItems / sizeof kItems[0])};

// Connects a real CMySocket2 to a local server and gives it a bare dialog to write into. A test
// pushes packets with Deliver, reads the outcome through Lines and UserCount, and checks what the
// client sent with ServerGot. The client objects are globals that SetUp creates and TearDown
// deletes, so each test starts with fresh ones.
class LobbyPackets : public nettest::NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    // The lobby dialog loads its skins and sounds from the data set.
    platform::SetDataDirectory(TELLURIVAN_DATA_DIR);
    // The server has to run before the next lines, because its port is known only after Start. The
    // port then reaches the client through the environment, which ReloadSettings reads again.
    ASSERT_TRUE(server_.Start(0));
    setenv("TELLURIVAN_SERVER_PORT", std::to_string(server_.Port()).c_str(), 1);
    platform::ReloadSettings();
    std::strcpy(g_szServerIP, "127.0.0.1");
    SCREENMODE = ID_SCREENMODE_LOBBY;
    g_hWnd = hwnd_;
    PI = new CPlayer_info;
    g_pLobby = new CLobby;
    CS = new CMySocket2;
    // The lambda captures nothing and looks up CS on each call, so the hook must be cleared before
    // CS is deleted, as TearDown does.
    nettest::g_onSocket = [](WPARAM w, LPARAM l) { CS->SocketProc(w, l); };
    dialog_ = CreateDialogIndirectParam(nullptr, &kLobbyLike, hwnd_, QuietProc, 0);
    ASSERT_NE(dialog_, nullptr);
    // Set before Connect, so the handlers already have a dialog when the first packet arrives.
    CS->m_hLobbyDlg = dialog_;
    CS->Connect(hwnd_);
    // Both ends are awaited, since a TCP client can see its connection complete before the server
    // has accepted and counted it.
    ASSERT_TRUE(PumpUntil([] { return CS->m_bConnected == 1; }));
    ASSERT_TRUE(PumpUntil([this] { return server_.OpenClientCount() == 1; }));
    // From here the server answers nothing by itself, so the packets a test sees handled are those
    // it sent through Deliver.
    server_.SetDefaultReplies(false);
  }
  // The socket hook goes first so that no late event reaches a deleted CS. DP is null in tests
  // without a session, and deleting null does nothing. The settings are reloaded after the
  // variable is removed, so a later test does not inherit this server's port.
  void TearDown() override {
    platform::SetDataDirectory("");
    nettest::g_onSocket = nullptr;
    delete DP;
    DP = nullptr;
    delete CS;
    CS = nullptr;
    delete g_pLobby;
    g_pLobby = nullptr;
    delete PI;
    PI = nullptr;
    server_.Stop();
    unsetenv("TELLURIVAN_SERVER_PORT");
    platform::ReloadSettings();
    g_hWnd = nullptr;
    SCREENMODE = 0;
    NetFixture::TearDown();
  }
  // Sends the packets and a money marker; every packet has been handled once the marker has.
  void Deliver(const std::vector<Bytes>& packets) {
    // The packets and the marker go out as one byte run, so the client also has to split them by
    // their ids and sizes.
    Bytes all;
    for (const Bytes& p : packets) all.insert(all.end(), p.begin(), p.end());
    // The counter makes each marker new: the first call sends 0x5A5A0001, the second 0x5A5A0002. A
    // money value left by an earlier Deliver can therefore not end the wait too soon.
    const std::uint32_t marker = 0x5A5A0000u + static_cast<std::uint32_t>(++markers_);
    Bytes m = Wire(1730, 8);
    Put32(m, 4, marker);
    all.insert(all.end(), m.begin(), m.end());
    ASSERT_TRUE(server_.Send("#0", all));
    ASSERT_TRUE(PumpUntil([marker] { return PI->MyMoney == static_cast<std::int32_t>(marker); })) << "not handled";
  }
  // Reads whatever dialog_ currently is, so it also serves tests that put the real lobby dialog in
  // its place. LB_GETTEXT takes no buffer size, so a line must fit in 511 bytes plus the
  // terminator.
  std::vector<std::string> Lines(int listId) {
    std::vector<std::string> out;
    const int n = static_cast<int>(SendDlgItemMessage(dialog_, listId, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[512] = {};
      SendDlgItemMessage(dialog_, listId, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      out.emplace_back(text);
    }
    return out;
  }
  std::string UserCount() {
    char text[32] = {};
    GetDlgItemText(dialog_, IDC_USER_COUNT, text, sizeof text);
    return text;
  }
  // Pumps messages while waiting, because the client's sends and replies depend on them. A match
  // takes the packet out of the server's record, so two checks for one id need two packets.
  bool ServerGot(std::uint32_t id) {
    tools::LocalGameServer::Packet p;
    return PumpUntil([&] { return server_.TakeReceived(id, &p); }, 1000);
  }

  tools::LocalGameServer server_;
  // Tests may destroy this and store another window here; Lines and UserCount follow the change.
  HWND dialog_ = nullptr;
  int markers_ = 0;
};

using Texts = std::vector<std::string>;

TEST_F(LobbyPackets, UserLinesAreInsertedAtTheTopAndUpdatedInPlace) {
  Deliver({UserState("alice", 2, 0), UserState("bob", 1, -4), UserState("carol", 2, -3)});
  EXPECT_EQ(Lines(IDC_USER_LIST), (Texts{"[여] carol        [쇼핑중]", "[남] bob          [옷장]",
                                         "[여] alice        [대기중]"}));
  EXPECT_EQ(UserCount(), "3");
  // alice moves into room 3 and keeps her place; bob goes to a meeting.
  Deliver({UserState("alice", 2, 3), UserState("bob", 1, -2)});
  EXPECT_EQ(Lines(IDC_USER_LIST), (Texts{"[여] carol        [쇼핑중]", "[남] bob          [게임중]",
                                         "[여] alice        [3번방]"}));
  // The id that is not listed must neither remove a line nor lower the count: three users minus
  // bob leaves 2.
  Deliver({UserOut("bob"), UserOut("nobody")});
  EXPECT_EQ(Lines(IDC_USER_LIST), (Texts{"[여] carol        [쇼핑중]", "[여] alice        [3번방]"}));
  EXPECT_EQ(UserCount(), "2");
  // The user-list fields of a line.
  char field[64];
  ASSERT_EQ(g_pLobby->GetUserListField(2, field, sizeof field, 1), 1);
  EXPECT_STREQ(field, "alice");
  ASSERT_EQ(g_pLobby->GetUserListField(3, field, sizeof field, 1), 1);
  EXPECT_STREQ(field, "3번방");
  ASSERT_EQ(g_pLobby->GetUserListField(1, field, sizeof field, 0), 1);
  EXPECT_STREQ(field, "여");
  EXPECT_EQ(g_pLobby->GetUserListField(2, field, sizeof field, 7), 0);  // no such line
  EXPECT_EQ(g_pLobby->GetUserListField(2, field, sizeof field, -1), 0);  // nothing selected
  // State -1 gives an empty line, which has no fields.
  Deliver({UserState("dave", 1, -1)});
  EXPECT_EQ(Lines(IDC_USER_LIST)[0], "");
  EXPECT_EQ(g_pLobby->GetUserListField(2, field, sizeof field, 0), 0);
  const auto log = LogLines();
  EXPECT_GE(Count(log, "result = -1"), 4);
  EXPECT_EQ(Count(log, "result = 1"), 2);
}

// Covers the label chosen from type and state together: state 3 reads differently for type 1 than
// for types 2 and 3.
TEST_F(LobbyPackets, RoomLinesFollowTypeAndStateAndAPlayingRoomTurnsItsUsers) {
  Deliver({RoomState("first", 1, 0, 1), RoomState("second", 2, 3, 2), RoomState("third", 3, 3, 3),
           RoomState("fourth", 1, 3, 4)});
  EXPECT_EQ(Lines(IDC_ROOM_LIST), (Texts{"[4:4] fourth               [준비중]", "[1:4] third                [게임시작대기]",
                                         "[3:3] second               [게임시작대기]", "[4:4] first                [대기중]"}));
  char field[64];
  ASSERT_EQ(g_pLobby->GetRoomListField(2, field, sizeof field, 2), 1);
  EXPECT_STREQ(field, "second");
  ASSERT_EQ(g_pLobby->GetRoomListField(1, field, sizeof field, 2), 1);
  EXPECT_STREQ(field, "3:3");
  ASSERT_EQ(g_pLobby->GetRoomListField(3, field, sizeof field, 3), 1);
  EXPECT_STREQ(field, "대기중");
  // A changed room moves to the top; state 5 and type 4 give no line.
  Deliver({UserState("inroom", 1, 1), UserState("other", 2, 2), RoomState("first", 1, -2, 1),
           RoomState("second", 2, 5, 2), RoomState("odd", 4, 0, 9)});
  // A changed room loses its old line before a new one is added, so the room sent with state 5
  // disappears altogether. The untouched rooms keep their order.
  EXPECT_EQ(Lines(IDC_ROOM_LIST), (Texts{"[4:4] first                [게임중]", "[4:4] fourth               [준비중]",
                                         "[1:4] third                [게임시작대기]"}));
  // The user in room 1 turns to playing because room 1 arrived with state -2. The one in room 2
  // keeps the room number, since that room did not start a game.
  EXPECT_EQ(Lines(IDC_USER_LIST), (Texts{"[여] other        [2번방]", "[남] inroom       [게임중]"}));
  // The removal packet names the room by title alone. Of the three lines left, the first and third
  // rooms remain.
  Bytes out = Wire(720, 36);
  PutText(out, 4, "fourth");
  Deliver({out});
  EXPECT_EQ(Lines(IDC_ROOM_LIST).size(), 2u);
}

// Eight name slots of 13 bytes start at 44 and end exactly at 148, the packet size. The slots
// carry no sex of their own: slot 0 is listed as a man, 5 and 7 as women, and empty slots give no
// line.
TEST_F(LobbyPackets, RoomInfoAndProfileFillTheirLists) {
  Bytes info = Wire(810, 148);
  Put32(info, 4, 12);
  PutText(info, 8, "survival");
  Put32(info, 32, 1);
  Put32(info, 36, 2);
  Put32(info, 40, 3);
  PutText(info, 44 + 0 * 13, "man1");
  PutText(info, 44 + 5 * 13, "woman1");
  PutText(info, 44 + 7 * 13, "woman2");
  // The list order is not the wire order. The level at offset 120, for example, becomes the last
  // line, and the name at 4 comes after the id at 13.
  Bytes profile = Wire(640, 140);
  PutText(profile, 4, "홍길동");
  PutText(profile, 13, "gildong");
  Put32(profile, 28, 1);
  PutText(profile, 32, "25");
  PutText(profile, 39, "A");
  PutText(profile, 44, "회사");
  PutText(profile, 81, "직업");
  Put32(profile, 120, 3);
  Put32(profile, 124, 1);
  Put32(profile, 128, 0);
  Put32(profile, 132, 4);
  Put32(profile, 136, 500);
  Deliver({info, profile});
  EXPECT_EQ(Lines(IDC_ROOM_INFO_LIST), (Texts{"방번호 : 12", "방이름 : survival", "남자수 : 1", "여자수 : 2",
                                              "[남] man1", "[여] woman1", "[여] woman2"}));
  EXPECT_EQ(Lines(IDC_PROFILE_LIST),
            (Texts{"아이디 : gildong", "이  름 : 홍길동", "성  별 : 남자", "나  이 : 25", "직  업 : 직업",
                   "직장명 : 회사", "혈액형 : A", "귀막기여부 : 귀열기", "초대허용여부 : 거부", "아이템 : 4",
                   "케스타화 : 500", "레  벨 : 3"}));
  // A second profile replaces the first.
  Deliver({profile});
  // Twelve lines again, not 24, shows that the list is emptied before it is filled.
  EXPECT_EQ(Lines(IDC_PROFILE_LIST).size(), 12u);
}

// The percent signs would be altered if a message were used as a format string. Seven packets give
// five lines: chat from Server Info is dropped, while a whisper from it is shown without the
// sender prefix, and failure reason 3 is silent.
TEST_F(LobbyPackets, ChatAndWhispersAreDrawnLiterallyInTheirColours) {
  Deliver({Chat("kim", "100%s%d"), Chat("Server Info", "hidden"), Whisper("lee", "hi %n"),
           Whisper("Server Info", "bare text"), WhisperFail("park", 1), WhisperFail("park", 2),
           WhisperFail("park", 3)});
  const Texts lines = Lines(IDC_CHAT_LIST);
  EXPECT_EQ(lines, (Texts{"< kim > 100%s%d", "< lee님으로부터 귀속말 > hi %n", "bare text",
                          "* park님은 귀막기 설정이 되어 있습니다.", "* park님은 현재 접속상태가 아닙니다."}));
  EXPECT_EQ(SendDlgItemMessage(dialog_, IDC_CHAT_LIST, LB_GETITEMDATA, 0, 0), static_cast<LRESULT>(RGB(0, 0, 100)));
  EXPECT_EQ(SendDlgItemMessage(dialog_, IDC_CHAT_LIST, LB_GETITEMDATA, 1, 0), static_cast<LRESULT>(RGB(150, 0, 150)));
  EXPECT_EQ(SendDlgItemMessage(dialog_, IDC_CHAT_LIST, LB_GETITEMDATA, 4, 0), static_cast<LRESULT>(RGB(100, 0, 0)));
}

// Calls AddListLine directly, without packets. With 520 lines added and 500 kept, the 20 oldest, 0
// to 19, fall off the top.
TEST_F(LobbyPackets, TheChatListKeepsItsLastFiveHundredLines) {
  for (int i = 0; i < 520; ++i)
    g_pLobby->AddListLine(dialog_, IDC_CHAT_LIST, ("line " + std::to_string(i)).c_str(), RGB(1, 2, 3));
  const Texts lines = Lines(IDC_CHAT_LIST);
  ASSERT_EQ(lines.size(), 500u);
  EXPECT_EQ(lines.front(), "line 20");
  EXPECT_EQ(lines.back(), "line 519");
}

// Both refusals must clear the flag, or the lobby would go on ignoring its buttons. The join
// refusal shows a box and logs its code.
TEST_F(LobbyPackets, RefusedJoinAndCreateClearTheBusyFlag) {
  g_pLobby->m_bClickInLobby = 1;
  Bytes error = Wire(935, 8);
  Put32(error, 4, 7);
  Deliver({error});
  EXPECT_EQ(g_pLobby->m_bClickInLobby, 0);
  ASSERT_EQ(platform::RecordedMessageBoxCount(), 1);
  EXPECT_STREQ(platform::RecordedMessageBox(0).text, "현재 그 방에 접속할 수 없습니다. 다른 방을 선택해 주시기 바랍니다.");
  EXPECT_STREQ(platform::RecordedMessageBox(0).caption, "로비 메시지");
  g_pLobby->m_bClickInLobby = 1;
  Deliver({Wire(920, 8)});
  EXPECT_EQ(g_pLobby->m_bClickInLobby, 0);
  // Still the one box from the join: the refused create is silent.
  EXPECT_EQ(platform::RecordedMessageBoxCount(), 1);
  const auto log = LogLines();
  EXPECT_EQ(Count(log, "CMySocket2 ::ReceiveJoinRoomErrorMessage - error code : 7"), 1);
}

// A reply that arrives while DP is set must not replace the session. The client answers with
// packet 940 to leave the room it was just given.
TEST_F(LobbyPackets, ACreateOrJoinReplyInsideASessionLeavesThatRoomAndKeepsTheSession) {
  // Allocated on the heap because TearDown deletes DP.
  CDirectPlay4* session = new CDirectPlay4;
  DP = session;
  Bytes created = Wire(915, 32);
  PutText(created, 4, "again");
  Put32(created, 28, 1);
  Deliver({created});
  EXPECT_EQ(DP, session);
  EXPECT_TRUE(ServerGot(940));
  Bytes joined = Wire(930, 48);
  PutText(joined, 4, "other");
  PutText(joined, 25, "127.0.0.1");
  Put32(joined, 44, 1);
  Deliver({joined});
  EXPECT_EQ(DP, session);
  // The first 940 was already taken, so this one must come from the join reply.
  EXPECT_TRUE(ServerGot(940));
}

// The exit drops the session, the master flag and the busy flag together and tells the server. DP
// ends up null, so TearDown has nothing left to delete.
TEST_F(LobbyPackets, LeavingARoomResetsTheSessionAndTheMaster) {
  DP = new CDirectPlay4;
  CS->m_bRoomMaster = 1;
  g_pLobby->m_bClickInLobby = 1;
  CS->SendExitRoomMessage();
  EXPECT_EQ(DP, nullptr);
  EXPECT_EQ(CS->m_bRoomMaster, 0);
  EXPECT_EQ(g_pLobby->m_bClickInLobby, 0);
  EXPECT_TRUE(ServerGot(940));
}

// Fills 21 counters after the id, 4 + 21 * 4 = 88 bytes. Channel n + 1 gets base + n, so a base of
// 12 gives channel 1 the count 12 and channel 21 the count 32.
Bytes ChannelCounts(std::uint32_t base) {
  Bytes b = Wire(1830, 88);
  for (int n = 0; n < 21; ++n) Put32(b, 4 + 4 * n, base + n);
  return b;
}

TEST_F(LobbyPackets, TheChannelDialogShowsTheCountsAndMovesThroughTheServer) {
  InstallDialogTemplates();
  CS->m_iChannel = 1;
  const HWND channels = CreateDialog(nullptr, MAKEINTRESOURCE(IDD_CHANNEL), dialog_, &CLobby::ChannelProc);
  ASSERT_NE(channels, nullptr);
  ShowWindow(channels, SW_SHOW);
  EXPECT_EQ(CS->m_hChannelDlg, channels);
  EXPECT_TRUE(ServerGot(1820));  // the counts are asked for on opening
  auto channelLines = [&] {
    Texts out;
    const int n = static_cast<int>(SendDlgItemMessage(channels, IDC_CHANNEL_LIST, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[256] = {};
      SendDlgItemMessage(channels, IDC_CHANNEL_LIST, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      out.emplace_back(text);
    }
    return out;
  };
  Deliver({ChannelCounts(12)});
  Texts lines = channelLines();
  // The 36 lines are 21 channels, 8 group headings and 7 blanks between the groups.
  ASSERT_EQ(lines.size(), 36u);
  EXPECT_EQ(lines[0], "      ◈◈◈ 기본채널 ◈◈◈");
  EXPECT_EQ(lines[1], "『  텔루리반방  』   .....   12 / 40");
  for (std::size_t blank : {6, 9, 13, 18, 24, 29, 33}) EXPECT_EQ(lines[blank], std::string(18, ' '));
  EXPECT_EQ(lines[35], "『 High Class Family 』 .... 32 / 40");
  // A second count packet refills the list.
  Deliver({ChannelCounts(1)});
  lines = channelLines();
  // The size stays 36 because the list is refilled, not extended.
  ASSERT_EQ(lines.size(), 36u);
  EXPECT_EQ(lines[1], "『  텔루리반방  』   .....    1 / 40");

  // LB_SETCURSEL sends no notification, so the move command follows by hand. SendMessage returns
  // after the command is handled, which lets the checks come right after a press.
  auto press = [&](int line) {
    SendDlgItemMessage(channels, IDC_CHANNEL_LIST, LB_SETCURSEL, line, 0);
    SendMessage(channels, WM_COMMAND, IDC_CHANNEL_MOVE, 0);
  };
  // A heading sends nothing; the current channel shows its box.
  press(0);
  EXPECT_EQ(g_pLobby->m_bChannelMoving, 0);
  press(1);
  ASSERT_EQ(platform::RecordedMessageBoxCount(), 1);
  EXPECT_STREQ(platform::RecordedMessageBox(0).text, "현재 채널입니다.");
  EXPECT_STREQ(platform::RecordedMessageBox(0).caption, "채널메시지");
  EXPECT_EQ(g_pLobby->m_bChannelMoving, 0);
  // Line 8 is channel 6; a second press before the answer sends nothing.
  press(8);
  press(8);
  tools::LocalGameServer::Packet p;
  ASSERT_TRUE(PumpUntil([&] { return server_.TakeReceived(1800, &p); }));
  std::uint32_t channel = 0;
  std::memcpy(&channel, p.bytes.data() + 4, 4);
  EXPECT_EQ(channel, 6u);
  // Absence can only be checked after giving a second packet time to arrive.
  nettest::PumpFor(100);
  EXPECT_FALSE(server_.TakeReceived(1800, &p));
  // A full channel: the box, and the dialog stays for another choice.
  Bytes full = Wire(1810, 8);
  Put32(full, 4, static_cast<std::uint32_t>(-1));
  Deliver({full});
  EXPECT_EQ(platform::RecordedMessageBoxCount(), 2);
  EXPECT_EQ(g_pLobby->m_bChannelMoving, 0);
  EXPECT_TRUE(IsWindowVisible(channels));
  // The move: the user list empties, the chat shows the joined line, the dialog ends.
  Deliver({UserState("someone", 1, 0)});
  // Works because the refusal cleared the flag. The user delivered just before makes the later
  // empty list meaningful.
  press(8);
  Bytes joined = Wire(1810, 8);
  Put32(joined, 4, 6);
  Deliver({joined});
  EXPECT_EQ(CS->m_iChannel, 6);
  EXPECT_TRUE(Lines(IDC_USER_LIST).empty());
  EXPECT_EQ(Lines(IDC_CHAT_LIST).back(), "       ============ 『   셀위댄스   』 채널에 참가했습니다 ===========");
  EXPECT_FALSE(IsWindowVisible(channels));
  // The ended dialog is hidden but still a window here; the test destroys it itself and then
  // expects the stored handle to be cleared.
  DestroyWindow(channels);
  EXPECT_EQ(CS->m_hChannelDlg, nullptr);
}

TEST(ChannelTable, LineToChannelIsTheInverseOfChannelToLine) {
  for (int channel = 1; channel <= 21; ++channel) EXPECT_EQ(CLobby::LineToChannel(CLobby::ChannelToLine(channel)), channel);
  EXPECT_EQ(CLobby::LineToChannel(0), 0);
  EXPECT_EQ(CLobby::LineToChannel(33), 0);
  EXPECT_EQ(CLobby::LineToChannel(36), 1);
  EXPECT_EQ(CLobby::LineToChannel(-1), 1);
}

TEST_F(LobbyPackets, TheLobbyDialogEntersTheLobbyJoinsWaitingRoomsAndQuits) {
  InstallDialogTemplates();
  // The real lobby dialog takes over from the bare one, and storing it in dialog_ keeps the
  // helpers working.
  DestroyWindow(dialog_);
  dialog_ = CreateDialog(nullptr, MAKEINTRESOURCE(IDD_LOBBY), hwnd_, &CLobby::ServerMainProc);
  ASSERT_NE(dialog_, nullptr);
  // This fixture has no sound device: the click sounds' boxes are not what is tested here.
  platform::ClearRecordedMessageBoxes();
  // Hold the channel dialog the lobby posts for itself: this test drives the lobby alone.
  g_pLobby->m_bClickInLobby = 1;
  EXPECT_EQ(CS->m_hLobbyDlg, dialog_);
  EXPECT_TRUE(ServerGot(900));
  const Texts chat = Lines(IDC_CHAT_LIST);
  ASSERT_EQ(chat.size(), 13u);
  EXPECT_EQ(chat[1], "             텔루리반미팅 만남의 광장에 오신 여러분을 진심으로 환영합니다.");
  EXPECT_EQ(SendDlgItemMessage(dialog_, IDC_CHAT_LIST, LB_GETITEMDATA, 0, 0), static_cast<LRESULT>(RGB(0, 100, 0)));
  // Lets the posted channel dialog message be handled while the busy flag still holds it back.
  // Clearing the flag first would open that dialog.
  nettest::PumpFor(50);
  g_pLobby->m_bClickInLobby = 0;

  Deliver({RoomState("busy", 1, -2, 1), RoomState("open", 2, 0, 2), UserState("me", 1, 0)});
  EXPECT_EQ(UserCount(), "1");
  // A room in play: the box, nothing sent.
  SendDlgItemMessage(dialog_, IDC_ROOM_LIST, LB_SETCURSEL, 1, 0);
  SendMessage(dialog_, WM_COMMAND, IDC_JOIN_ROOM, 0);
  ASSERT_EQ(platform::RecordedMessageBoxCount(), 1);
  EXPECT_STREQ(platform::RecordedMessageBox(0).text, "게임중인 방에는 접속할 수 없습니다. 다른 방을 선택해 주시기 바랍니다.");
  EXPECT_EQ(g_pLobby->m_bClickInLobby, 0);
  tools::LocalGameServer::Packet p;
  // Gives a wrongly sent join time to reach the server before its absence is checked.
  nettest::PumpFor(50);
  EXPECT_FALSE(server_.TakeReceived(925, &p));
  // A waiting room: the join is sent and the lobby stays busy until the reply.
  SendDlgItemMessage(dialog_, IDC_ROOM_LIST, LB_SETCURSEL, 0, 0);
  SendMessage(dialog_, WM_COMMAND, IDC_JOIN_ROOM, 0);
  ASSERT_TRUE(PumpUntil([&] { return server_.TakeReceived(925, &p); }));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.bytes.data() + 4)), "open");
  EXPECT_EQ(g_pLobby->m_bClickInLobby, 1);
  // With default replies off no answer will come, so the test clears the flag itself.
  g_pLobby->m_bClickInLobby = 0;
  // Selecting a user asks for the profile.
  SendDlgItemMessage(dialog_, IDC_USER_LIST, LB_SETCURSEL, 0, 0);
  // The selection message alone does not notify the dialog, so the change notice is sent by hand.
  SendMessage(dialog_, WM_COMMAND, MAKEWPARAM(IDC_USER_LIST, LBN_SELCHANGE), 0);
  ASSERT_TRUE(PumpUntil([&] { return server_.TakeReceived(630, &p); }));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.bytes.data() + 4)), "me");

  g_bQuit = 0;
  SendMessage(dialog_, WM_COMMAND, IDC_QUIT, 0);
  EXPECT_TRUE(ServerGot(905));
  EXPECT_EQ(g_bQuit, 1);
  // g_bQuit is a global outside the fixture's cleanup, so it is put back here.
  g_bQuit = 0;
  DestroyWindow(dialog_);
  dialog_ = nullptr;
  EXPECT_EQ(CS->m_hLobbyDlg, nullptr);
  // With the lobby gone, list packets write nowhere.
  Deliver({UserState("late", 2, 0), Chat("kim", "late")});
}

// The buttons that leave the lobby for another screen, and what the busy flag holds back.
TEST_F(LobbyPackets, WardrobeAndMallLeaveTheLobbyAndTellTheServerUnlessBusy) {
  InstallDialogTemplates();
  // One button press and what should follow from it, with the busy flag set or clear.
  struct Case {
    int button;
    bool busy;
    std::int16_t mode;      // after the press
    std::int32_t state;     // of the PKT_USER_STATE sent, 1 for none
  };
  const Case cases[] = {
      {IDC_WARDROBE, false, ID_SCREENMODE_SELECTACCESSARY, USER_STATE_WARDROBE},
      {IDC_MALL, false, ID_SCREENMODE_SHOPPINGMALL, USER_STATE_SHOPPING},
      {IDC_WARDROBE, true, ID_SCREENMODE_LOBBY, 1},
      {IDC_MAKE_ROOM, true, ID_SCREENMODE_LOBBY, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Each case starts from a new dialog, since the one before may have left for another screen.
    DestroyWindow(dialog_);
    dialog_ = CreateDialog(nullptr, MAKEINTRESOURCE(IDD_LOBBY), hwnd_, &CLobby::ServerMainProc);
    ASSERT_NE(dialog_, nullptr);
    // Keep the channel dialog the lobby posts for itself closed.
    g_pLobby->m_bClickInLobby = 1;
    platform::ClearRecordedMessageBoxes();
    // Waiting for the entry packet also pumps the dialog's posted messages while the flag is set.
    // It must come before ClearReceived, or that packet could arrive later and be counted against
    // the button.
    EXPECT_TRUE(ServerGot(900));
    g_pLobby->m_bClickInLobby = c.busy ? 1 : 0;
    g_pLobby->m_bToWardrobe = 0;
    server_.ClearReceived();
    SCREENMODE = ID_SCREENMODE_LOBBY;
    SendMessage(dialog_, WM_COMMAND, c.button, 0);
    EXPECT_EQ(SCREENMODE, c.mode);
    tools::LocalGameServer::Packet p;
    if (c.state == 1) {
      // A busy lobby must send nothing at all and show no box, so the whole record is checked
      // after a pause.
      nettest::PumpFor(100);
      EXPECT_EQ(server_.Received().size(), 0u);
      EXPECT_EQ(platform::RecordedMessageBoxCount(), 0);
    } else {
      ASSERT_TRUE(PumpUntil([&] { return server_.TakeReceived(PKT_USER_STATE::ID, &p); }));
      std::int32_t state = 0;
      // Offset 24 is the state field, the same place UserState writes it.
      std::memcpy(&state, p.bytes.data() + 24, 4);
      EXPECT_EQ(state, c.state);
      // Both buttons leave the lobby, but only the wardrobe sets this flag; it was zeroed before
      // the press.
      EXPECT_EQ(g_pLobby->m_bToWardrobe, c.button == IDC_WARDROBE ? 1 : 0);
    }
  }
  SCOPED_TRACE("home page");
  g_pLobby->m_bClickInLobby = 0;
  // Opened addresses are recorded from here on, which lets the test compare them; the recording is
  // switched off again at the end.
  platform::RecordShellOpens(true);
  SendMessage(dialog_, WM_COMMAND, IDC_HOME_PAGE, 0);
  EXPECT_EQ(platform::RecordedShellOpens(), std::vector<std::string>{SiteAddress()});
  platform::RecordShellOpens(false);
}

}  // namespace
