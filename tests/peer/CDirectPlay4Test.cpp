#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/CLog.h"
#include "core/Globals.h"
#include "net/CDirectPlay4.h"
#include "net/CPlayer_info.h"
#include "platform/Automation.h"
#include "platform/EventLoop.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/Text.h"
#include "PeerTestUtil.h"

namespace {

using peertest::Node;
using peertest::PumpFor;
using peertest::PumpUntil;
using platform::PeerEventType;

// A stand-in room dialog: its player lists and start button record what the session does to them.
struct Recorded {
  // The control id tells the two lists and the start button apart, as they share one window
  // procedure with the dialog.
  int id;
  UINT msg;
  WPARAM wParam;
  // Copied while the message is handled, since the caller's buffer need not outlive the call. It
  // stays empty for messages other than 0x0180 and 0x0181.
  std::string text;
};
// Grows through a whole test and is emptied in SetUp, so counts taken from it cover everything
// since the test began.
std::vector<Recorded> g_recorded;

LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND || msg == 0x0180 || msg == 0x0181 || msg == 0x0184) {
    std::string text;
    // Only these two messages are read as carrying a string. The lParam of WM_COMMAND is a window
    // handle or zero and must not be dereferenced as text.
    if ((msg == 0x0180 || msg == 0x0181) && lParam) text = reinterpret_cast<const char*>(lParam);
    g_recorded.push_back(Recorded{GetDlgCtrlID(hwnd), msg, wParam, text});
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Counters for the s_link callbacks, which capture nothing and therefore cannot reach the
// fixture's members.
int g_newRoomMaster = 0;
int g_startButton = 0;

class RoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::UseRealClock();
    platform::PumpEvents(0);
    dir_ = ::testing::TempDir() + "peerroom" + std::to_string(::getpid());
    ASSERT_EQ(std::system(("mkdir -p '" + dir_ + "/TextFile'").c_str()), 0);
    platform::SetDataDirectory(dir_);
    // The backslashes and lower case are resolved under the data directory to TextFile/TV.log, the
    // file Log() reads, so the directory has to be created and set first.
    g_Log.Open("textfile\\TV.log");
    PI = new CPlayer_info();
    PI->InitializeValue();
    g_iMySex = 1;
    nMyIndex = 1;
    g_iMyPlayerNo = 0;
    g_iRoomType = 1;
    g_iMaxPlayers = 0;
    SCREENMODE = ID_SCREENMODE_LOBBY;
    roomMaster_ = 0;
    g_recorded.clear();
    g_newRoomMaster = g_startButton = 0;
    WNDCLASSEX wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "PeerTestRoom";
    RegisterClassEx(&wc);
    roomDlg_ = CreateWindowEx(0, "PeerTestRoom", "room", 0, 0, 0, 400, 300, nullptr, 0, nullptr, nullptr);
    // The children carry the real control ids, so that GetDlgItem on the dialog finds them.
    for (int id : {IDC_MAN_LIST, IDC_WOMAN_LIST, IDC_GAME_START})
      CreateWindowEx(0, "PeerTestRoom", "", WS_CHILD, 0, 0, 10, 10, roomDlg_, id, nullptr, nullptr);
    // These point into the fixture itself, so TearDown has to reset s_link before the fixture is
    // destroyed.
    CDirectPlay4::s_link.roomMaster = &roomMaster_;
    CDirectPlay4::s_link.roomDialog = &roomDlg_;
    CDirectPlay4::s_link.sendNewRoomMaster = [] { ++g_newRoomMaster; };
    CDirectPlay4::s_link.drawStartButton = [] { ++g_startButton; };
    port_ = peertest::NextPort(11);
    setenv("TELLURIVAN_PEER_PORT", std::to_string(port_).c_str(), 1);
    setenv("TELLURIVAN_BIND_ADDRESS", "127.0.0.2", 1);
    // The variables take effect through this reload, so it has to follow both setenv calls and
    // precede the test's HostConnection or JoinConnection.
    platform::ReloadSettings();
  }
  void TearDown() override {
    // The session goes first, while PI, the dialog and the s_link targets it works with still
    // exist.
    delete DP;
    DP = nullptr;
    delete PI;
    PI = nullptr;
    DestroyWindow(roomDlg_);
    CDirectPlay4::s_link = CDirectPlay4::ServerLink{};
    g_Log.Close();
    platform::SetDataDirectory("");
    unsetenv("TELLURIVAN_PEER_PORT");
    unsetenv("TELLURIVAN_BIND_ADDRESS");
    // Reloaded after the unsetenv calls, so the port and address of this test do not carry over to
    // the next one.
    platform::ReloadSettings();
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  // Closes the log before reading so that buffered lines reach the file; anything logged
  // afterwards is not in the result.
  std::string Log() {
    g_Log.Close();
    std::ifstream in(dir_ + "/TextFile/TV.log", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Anchored at the end of the line only, so text in front of the message on the same line does
  // not matter.
  bool HasLine(const std::string& log, const std::string& line) { return log.find(line + "\r\n") != std::string::npos; }

  std::string dir_;
  std::int32_t roomMaster_ = 0;
  HWND roomDlg_ = nullptr;
  int port_ = 0;
};

// The host of a 3:3 room keeps the first of two equal seats and rejects the seat beyond the room.
TEST_F(RoomTest, HostBuildsTheSlotTableAndRejectsIllegalSeats) {
  // Makes this client the room master, one of the two conditions for the enabled start button
  // checked below.
  roomMaster_ = 1;
  DP = new CDirectPlay4();
  ASSERT_TRUE(DP->HostConnection("", "host", ROOM_TYPE_3_3));
  EXPECT_EQ(DP->m_bHost, 1);
  EXPECT_EQ(g_iRoomType, ROOM_TYPE_3_3);
  EXPECT_EQ(g_iMaxPlayers, 6);
  EXPECT_EQ(g_iMyPlayerNo, 0);
  EXPECT_EQ(PI->dpipPlayer[0], DP->dpidPlayer);
  EXPECT_EQ(PI->GameSync[0], 1);  // the host's own profile applied

  struct Row {
    const char* address;
    const char* shortName;
    const char* longName;
    bool rejected;
  };
  // Slots 0 to 3 are men's seats 1 to 4 and slots 4 to 7 the women's. Man 2 therefore belongs in
  // slot 1 and woman 2 in slot 5, while man 4 would need slot 3, which a 3:3 room does not use.
  const Row rows[] = {
      {"127.0.0.3", "m2", "남자 2번", false}, {"127.0.0.4", "w2", "여자 2번", false},
      {"127.0.0.5", "w2b", "여자 2번", true},  // the later of two equal seats
      {"127.0.0.6", "m4", "남자 4번", true},   // beyond a 3:3 room
      {"127.0.0.7", "odd", "남자", false},     // no seat digit: skipped, not rejected
  };
  std::vector<std::unique_ptr<Node>> nodes;
  for (const Row& r : rows) {
    nodes.push_back(std::make_unique<Node>(r.address, port_));
    ASSERT_TRUE(peertest::JoinAs(*nodes.back(), "127.0.0.2", APP_GUID, r.shortName, r.longName)) << r.shortName;
  }
  // The count is the host plus all five nodes: rejected and skipped players remain in the session,
  // they just get no slot.
  ASSERT_TRUE(PumpUntil([&] { return DP->PlayerCount() == 6 && nodes[3]->CountOfType(DPMSG_ERROR_SAME_PLAYER) >= 1; }));
  // Leaves time for a stray rejection to arrive, without which the zero counts below would prove
  // little.
  PumpFor(300);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const int errors = nodes[i]->CountOfType(DPMSG_ERROR_SAME_PLAYER);
    if (rows[i].rejected) {
      // A lower bound, because the rejection can be sent more than once.
      EXPECT_GE(errors, 1) << rows[i].shortName;
      // A payload of four bytes holds a message type and nothing else, which is how the rejection
      // is picked out here.
      for (const auto& e : nodes[i]->Messages())
        if (e.data.size() == 4) {
          EXPECT_EQ(e.from, DP->dpidPlayer);
          EXPECT_EQ(e.to, nodes[i]->id);  // to the rejected player alone
        }
    } else {
      EXPECT_EQ(errors, 0) << rows[i].shortName;
    }
  }
  EXPECT_EQ(PI->dpipPlayer[1], nodes[0]->id);
  EXPECT_EQ(PI->dpipPlayer[5], nodes[1]->id);  // the first-enumerated keeps the seat
  // Slot 3 is where man 4 would have gone; it must still read as absent.
  EXPECT_EQ(PI->GameSync[3], -1);
  EXPECT_EQ(PI->GameSync[7], -1);
  EXPECT_EQ(PI->Face[3], 0);

  // The room lists: every player counted, men appended, women put on top.
  int manLines = 0, womanTop = 0;
  for (const Recorded& r : g_recorded) {
    if (r.id == IDC_MAN_LIST && r.msg == 0x0180) ++manLines;
    if (r.id == IDC_WOMAN_LIST && r.msg == 0x0181 && r.wParam == 0) ++womanTop;
  }
  EXPECT_GT(manLines, 0);
  EXPECT_GT(womanTop, 0);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(roomDlg_, IDC_GAME_START)));  // 6 of 6, room master

  // The sync timer repeats the rejection.
  const int before = nodes[3]->CountOfType(DPMSG_ERROR_SAME_PLAYER);
  // Called directly, so the test does not have to wait for the timer to fall due. Comparing with
  // the earlier count keeps rejections already received from satisfying the wait.
  CDirectPlay4::SyncTimerProc(nullptr, WM_TIMER, ID_SYNC_TIMER, 0);
  // Both go out at once but reach different peers, in either order.
  ASSERT_TRUE(PumpUntil([&] {
    return nodes[3]->CountOfType(DPMSG_ERROR_SAME_PLAYER) > before && nodes[0]->CountOfType(DPMSG_GAME_SYNC) >= 1;
  }));

  const std::string log = Log();
  EXPECT_TRUE(HasLine(log, "EnumPlayersForDPID - his_index에 범위를 넘는 값이 들어왔습니다 : 남4번 m4"));
  EXPECT_TRUE(HasLine(log, "EnumPlayersForDPID - 같은 번호가 중복된 플레이어가 참가했습니다. 호스트 이면 "
                           "SendErrorSamePlayer을 호출합니다.: 여2번 w2b "));
  EXPECT_TRUE(HasLine(log, "호스트 enum lobby_활성화 준비 : 6/6"));
  EXPECT_TRUE(HasLine(log, "HostConnection 성공 : host"));
}

// The joiner's seat: the lowest free one of its sex, whatever the room type.
TEST_F(RoomTest, JoinerTakesTheLowestFreeSeatOfItsSex) {
  struct Row {
    int sex;
    std::vector<const char*> present;  // long names, the host's first
    int seat;
  };
  // For example, with men 1, 2 and 4 present the gap at 3 is taken, not the next number after the
  // highest.
  const Row rows[] = {
      {1, {"남자 1번"}, 2},
      {2, {"남자 1번"}, 1},
      {1, {"남자 1번", "남자 2번", "남자 4번"}, 3},
      {2, {"남자 1번", "여자 1번", "여자 3번"}, 2},
      {1, {"남자 1번", "남자 2번", "남자 3번", "남자 4번"}, 1},  // all taken: seat 1, for the host to reject
      {1, {"남자 1번", "남자"}, 2},                              // a name without a seat is ignored
  };
  for (const Row& row : rows) {
    // A new port for each row keeps its session apart from those of the other rows.
    const int port = peertest::NextPort(3);
    setenv("TELLURIVAN_PEER_PORT", std::to_string(port).c_str(), 1);
    platform::ReloadSettings();
    std::vector<std::unique_ptr<Node>> others;
    for (std::size_t i = 0; i < row.present.size(); ++i) {
      const std::string address = "127.0.0." + std::to_string(10 + i);
      others.push_back(std::make_unique<Node>(address.c_str(), port));
      const std::string shortName = "p" + std::to_string(i);
      if (i == 0)
        ASSERT_TRUE(peertest::HostAs(*others[0], APP_GUID, 8, shortName.c_str(), row.present[0]));
      else
        ASSERT_TRUE(peertest::JoinAs(*others[i], "127.0.0.10", APP_GUID, shortName.c_str(), row.present[i]));
    }
    g_iMySex = row.sex;
    // Undoes the seat the previous row assigned, so a join that left nMyIndex alone would not pass
    // on an old value.
    nMyIndex = 1;
    DP = new CDirectPlay4();
    ASSERT_TRUE(DP->JoinConnection("127.0.0.10", "me", ROOM_TYPE_4_4));
    EXPECT_EQ(nMyIndex, row.seat) << row.present.size();
    // Turns a seat into a slot: man 2 gives 2 - 1 = 1, woman 1 gives 1 + 3 = 4.
    EXPECT_EQ(g_iMyPlayerNo, row.sex == 1 ? row.seat - 1 : row.seat + 3);
    EXPECT_EQ(DP->m_bHost, 0);
    EXPECT_EQ(g_iMaxPlayers, 8);
    EXPECT_EQ(PI->dpipPlayer[0], others[0]->id);
    // Ends this session while its peers still exist, and frees the object before the next row
    // overwrites DP.
    delete DP;
    DP = nullptr;
  }
}

// A join whose local player cannot be made fails like any failed join: the session is left, no
// timer runs and the host never sees the player.
TEST_F(RoomTest, AJoinWhosePlayerCannotBeCreatedFailsAndLeavesTheSession) {
  auto host = std::make_unique<Node>("127.0.0.3", port_);
  ASSERT_TRUE(peertest::HostAs(*host, APP_GUID, 8, "boss", "남자 1번"));
  // Static because the callback below captures nothing; cleared because it would otherwise keep
  // its contents if the test is repeated in one process.
  static std::vector<std::pair<int, int>> steps;
  steps.clear();
  CDirectPlay4::s_link.drawProgressBar = [](int step, int total) {
    steps.emplace_back(step, total);
    // The network goes between the join and the player's creation.
    if (step == 3) DP->m_pDP->SimulateNetworkFailure();
  };
  g_iMySex = 2;
  // DP has to be assigned before the join starts, since the progress callback reaches the session
  // through it.
  DP = new CDirectPlay4();
  EXPECT_FALSE(DP->JoinConnection("127.0.0.3", "me", ROOM_TYPE_4_4));
  // The steps end at 3 of 5: the failure set off there stops the join before another step is
  // reported.
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 0}, {1, 5}, {2, 5}, {3, 5}}));
  EXPECT_EQ(DP->m_pDP, nullptr);
  EXPECT_EQ(DP->m_uSyncTimer, 0u);
  EXPECT_EQ(DP->PlayerCount(), 0);
  PumpFor(300);
  // Only the host's own player is left, even after the host had time to hear of a newcomer.
  EXPECT_EQ(host->session->Players().size(), 1u);
  const std::string log = Log();
  EXPECT_TRUE(HasLine(log, "JoinConnection 실패 (플레이어 생성 실패) : me"));
  EXPECT_FALSE(HasLine(log, "JoinConnection 성공 : me"));
}

TEST_F(RoomTest, JoinToNobodyFailsAfterFourTries) {
  DP = new CDirectPlay4();
  const DWORD start = timeGetTime();
  EXPECT_FALSE(DP->JoinConnection("127.0.0.9", "me", ROOM_TYPE_4_4));
  // Four tries in at least 3900 ms come to 975 ms each on average, so a join that gave up early
  // would fail here.
  EXPECT_GE(timeGetTime() - start, 3900u);
  const std::string log = Log();
  EXPECT_TRUE(HasLine(log, "DirectPlay - EnumSession-4"));
  EXPECT_TRUE(HasLine(log, "JoinConnection 실패 (Enum Session 실패2) : me"));
}

// Only the host may send a joiner away; the departure and the host's change reach the record.
TEST_F(RoomTest, RejectionOnlyFromTheHostAndHostMigrationInTheRoom) {
  auto host = std::make_unique<Node>("127.0.0.3", port_);
  ASSERT_TRUE(peertest::HostAs(*host, APP_GUID, 8, "boss", "남자 1번"));
  g_iMySex = 2;
  roomMaster_ = 1;  // cleared by joining
  DP = new CDirectPlay4();
  ASSERT_TRUE(DP->JoinConnection("127.0.0.3", "me", ROOM_TYPE_4_4));
  EXPECT_EQ(roomMaster_, 0);
  EXPECT_EQ(g_iMyPlayerNo, 4);
  Node other("127.0.0.4", port_);
  ASSERT_TRUE(peertest::JoinAs(other, "127.0.0.3", APP_GUID, "w2", "여자 2번"));
  // The three are the host, this client and the second woman. She joins after this client, which
  // makes this client the next in line as host.
  ASSERT_TRUE(PumpUntil([&] { return other.session->Players().size() == 3; }));
  PumpFor(200);

  const MSG_GENERIC reject{DPMSG_ERROR_SAME_PLAYER};
  // The same message is sent twice, first by an ordinary peer and then by the host, so the sender
  // alone decides the outcome.
  ASSERT_TRUE(other.session->Send(DP->dpidPlayer, &reject, sizeof reject, true));
  PumpFor(300);
  EXPECT_TRUE(g_recorded.empty() || g_recorded.back().msg != WM_COMMAND);
  ASSERT_TRUE(host->session->Send(DP->dpidPlayer, &reject, sizeof reject, true));
  // The rejection shows up as the leave command in the room window. RecordingProc only records it,
  // so this client stays in the session and the migration below can be tested.
  ASSERT_TRUE(PumpUntil([&] {
    for (const Recorded& r : g_recorded)
      if (r.msg == WM_COMMAND && LOWORD(r.wParam) == IDC_ROOM_LEAVE) return true;
    return false;
  }));

  // The host leaves: this client, the oldest remaining, becomes host and room master.
  host.reset();
  ASSERT_TRUE(PumpUntil([&] { return DP->m_bHost == 1; }));
  EXPECT_EQ(roomMaster_, 1);
  EXPECT_EQ(g_newRoomMaster, 1);
  EXPECT_EQ(g_startButton, 1);
  PumpFor(200);
  // The other peer is not promoted: exactly one of the two remaining players takes over.
  EXPECT_EQ(other.Count(PeerEventType::Host), 0);
  const std::string log = Log();
  EXPECT_TRUE(HasLine(log, "ReceiveErrorSamePlayer - nMyIndex에 범위가 넘는 값이 배정되었다."));
  EXPECT_TRUE(HasLine(log, " ** 컴퓨터 하나가 연결이 끊어졌습니다.  **"));
  EXPECT_TRUE(HasLine(log, "EvaulateSystemMessage DPSYS_HOST메시지를 받았다"));
  EXPECT_TRUE(HasLine(log, "지금 이 컴퓨터가 세션의 호스트가 됩니다."));
  EXPECT_EQ(platform::RunAutomationCommand("probe host"), "1");
  // Two players remain, this client and the second woman. The slot below is still 4, as becoming
  // host does not move a player to another seat.
  EXPECT_EQ(platform::RunAutomationCommand("probe players"), "2");
  EXPECT_EQ(platform::RunAutomationCommand("probe slot"), "4");
}

// In the show, a player who leaves is marked absent at once; unknown and short messages are dropped.
TEST_F(RoomTest, DepartureInTheShowAndMessagesThatAreDropped) {
  roomMaster_ = 1;
  DP = new CDirectPlay4();
  ASSERT_TRUE(DP->HostConnection("", "host", ROOM_TYPE_4_4));
  auto w = std::make_unique<Node>("127.0.0.3", port_);
  ASSERT_TRUE(peertest::JoinAs(*w, "127.0.0.2", APP_GUID, "w3", "여자 3번"));
  // Woman 3 sits in slot 3 + 3 = 6, the slot used in the rest of the test.
  ASSERT_TRUE(PumpUntil([&] { return PI->dpipPlayer[6] == w->id; }));
  PI->GameSync[6] = 4;
  // Filled in by hand so that the departure line in the log has a name and an ID to report.
  platform::CopyText(PI->Name[6], "Kim");
  platform::CopyText(PI->ID[6], "w3");
  SCREENMODE = 28;

  // The type is the first four bytes in little-endian order, here 0x0999; the short message below
  // has type 0x0300.
  const BYTE unknown[8] = {0x99, 0x09, 0, 0, 1, 2, 3, 4};
  ASSERT_TRUE(w->session->Send(0, unknown, sizeof unknown, true));
  const BYTE shortSync[8] = {0x00, 0x03, 0, 0, 6, 0, 0, 0};  // a stage message lacks its stage
  ASSERT_TRUE(w->session->Send(0, shortSync, sizeof shortSync, true));
  // Both messages must be handled before the sender goes, so that they are judged on their content
  // and not as coming from a departed player.
  PumpFor(300);
  w.reset();
  // The slot was set to 4 above, so -1 can only come from handling the departure.
  ASSERT_TRUE(PumpUntil([&] { return PI->GameSync[6] == -1; }));
  const std::string log = Log();
  EXPECT_TRUE(HasLine(log, "Directplay - Evaluate Game Message - Exception Error"));
  EXPECT_TRUE(HasLine(log, " ** 컴퓨터 하나가 연결이 끊어졌습니다. 지금의 상태모드 = 4 **"));
  EXPECT_TRUE(HasLine(log, " ** 컴퓨터 하나가 연결이 끊어졌습니다. name = Kim, ID = w3 **"));
}

}  // namespace
