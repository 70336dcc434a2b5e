/*
 * Drives LobbyChat with typed lines and checks what it asks of its host, with no screen or server
 * behind it. Each test sets the host's state (room open, chat mode, whisper target), passes a line
 * through Enter to HandleEnter, and compares the effects, which come back as tagged text in call
 * order. The repeat count and the ignore list carry over from one line to the next, so the order
 * of lines within a test matters. The closing tests load the insult list by file name instead.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/Script.h"
#include "frontend/LobbyChat.h"

namespace {

// Records every effect of the chat box as one text line.
struct FakeHost : LobbyChatHost {
  // Effects in call order. Each override that logs has its own prefix, so one vector comparison
  // checks which calls were made, with what text and in what sequence; colours are not recorded.
  std::vector<std::string> log;
  bool room = false;
  bool sessionHost = false;
  int lobbyMode = 0;
  int roomMode = 0;
  WhisperTarget lobbyTarget = WhisperTarget::None;
  std::string lobbyTargetID;
  std::string roomLine;
  std::vector<std::string> players;

  void AddChatLine(const char* t, COLORREF) override { log.push_back(std::string("chat:") + t); }
  void AddLobbyListLine(const char* t, COLORREF) override { log.push_back(std::string("lobby:") + t); }
  void AddRoomListLine(const char* t, COLORREF) override { log.push_back(std::string("room:") + t); }
  bool IsRoomOpen() override { return room; }
  int LobbyChatMode() override { return lobbyMode; }
  int RoomChatMode() override { return roomMode; }
  WhisperTarget LobbyWhisperTarget(char* id, std::size_t size) override {
    std::snprintf(id, size, "%s", lobbyTargetID.c_str());
    return lobbyTarget;
  }
  // An empty roomLine stands for no selection: the result is then false.
  bool SelectedRoomLine(std::string& line) override {
    line = roomLine;
    return !roomLine.empty();
  }
  bool IsSessionHost() override { return sessionHost; }
  bool IsPlayerInSession(const char* id) override {
    for (auto& p : players)
      if (p == id) return true;
    return false;
  }
  void SendLobbyChat(const char* t) override { log.push_back(std::string("send-lobby:") + t); }
  void SendWhisper(const char* t, const char* id) override {
    log.push_back(std::string("whisper:") + id + ":" + t);
  }
  void SendRoomChat(const char* t) override { log.push_back(std::string("send-room:") + t); }
  void SendOppLeave(const char* id) override { log.push_back(std::string("kick:") + id); }
  void SendInvite(const char* id) override { log.push_back(std::string("invite:") + id); }
  void SendInviteRefuse(DWORD f) override { log.push_back("invite-refuse:" + std::to_string(f)); }
  void SendWhisperBlock(DWORD f) override { log.push_back("whisper-block:" + std::to_string(f)); }
};

class LobbyChatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The slot is a global and outlives the fixture's LobbyChat. Left alone, the entry that the
    // next ignored name takes would depend on the tests run before.
    g_iIgnoreSlot = 0;
    const char* words[] = {"바보", "fool", "abcdefghijklmnop"};
    chat.SetInsults(words, 3);
  }
  // Presses Enter on `text`; returns the effects and whether the edit was emptied.
  std::vector<std::string> Enter(const char* text, bool* cleared = nullptr) {
    host.log.clear();
    bool c = chat.HandleEnter(text, host);
    if (cleared != nullptr) *cleared = c;
    return host.log;
  }
  LobbyChat chat;
  FakeHost host;
};

using Lines = std::vector<std::string>;

// All rows run on the same LobbyChat, so they cannot be reordered freely: the first three rows
// send one text three times, and the third is refused only because the two before it were counted.
TEST_F(LobbyChatTest, LineRulesTable) {
  struct Case {
    bool room;
    bool sessionHost;
    const char* text;
    Lines effects;
    bool cleared;
  };
  // The kick rows walk through the checks in turn: no room gives a lobby line, a room without
  // being its host gives a room line, a host naming the absent "x" gives another, and "carol", who
  // is in players, gives the kick and then its notice.
  const Case cases[] = {
      {false, false, "안녕", {"send-lobby:안녕"}, true},
      {false, false, "안녕", {"send-lobby:안녕"}, true},
      {false, false, "안녕", {}, false},  // a third identical line stays in the edit
      {false, false, "", {}, false},
      {false, false, "너는바보야", {"chat:* 욕설은 금지 되어 있습니다!!"}, true},
      {false, false, "/초대 바보", {"chat:* 욕설은 금지 되어 있습니다!!"}, true},
      {false, false, "abcdefghijklXX", {"chat:* 욕설은 금지 되어 있습니다!!"}, true},  // word cut to 12 bytes
      {false, false, "a/b", {"send-lobby:a/b"}, true},
      {false, false, "/초대 bob", {"lobby:* 방안에서만 다른 사용자를 초대할 수 있습니다"}, true},
      {true, false, "/초대 bob", {"invite:bob"}, true},
      {false, false, "/강퇴 x", {"lobby:* 본 명령어는 방안에서만 사용할 수 있습니다."}, true},
      {true, false, "/강퇴 x", {"room:* 본 명령어는 방장만이 사용할 수 있습니다"}, true},
      {true, true, "/강퇴 x", {"room:* 현재 같은 이름의 참가자가 없습니다"}, true},
      {true, true, "/강퇴 carol", {"kick:carol", "room:* carol님은 방장으로부터 강제퇴장 되었습니다."}, true},
      {false, false, "/foo", {"lobby:* 입력하신 명령어의 형식이 적절하지 않습니다."}, true},
      {true, false, "/foo", {"room:* 입력하신 명령어의 형식이 적절하지 않습니다."}, true},
      {false, false, "/초대허용", {"invite-refuse:0", "chat:* 초대허용으로 설정했습니다"}, true},
      {false, false, "/초대거부", {"invite-refuse:1", "chat:* 초대거부로 설정했습니다"}, true},
      {false, false, "/귀막기", {"whisper-block:1", "chat:* 귀막기로 설정했습니다"}, true},
      {false, false, "/귀열기", {"whisper-block:0", "chat:* 귀열기로 설정했습니다"}, true},
      {true, false, "방 안 말", {"send-room:방 안 말"}, true},
      {true, false, "안녕", {"send-room:안녕"}, true},  // a different line in between reset the count
  };
  host.players = {"carol"};
  for (const Case& c : cases) {
    host.room = c.room;
    host.sessionHost = c.sessionHost;
    bool cleared = false;
    EXPECT_EQ(Enter(c.text, &cleared), c.effects) << c.text;
    EXPECT_EQ(cleared, c.cleared) << c.text;
  }
}

TEST_F(LobbyChatTest, HelpShowsTwelveLines) {
  Lines out = Enter("/도움말");
  ASSERT_EQ(out.size(), 12u);
  EXPECT_EQ(out.front(), "chat: [도움말]");
  // The sixth help line is blank, so only the log's prefix is left.
  EXPECT_EQ(out[5], "chat:");
}

TEST_F(LobbyChatTest, IgnoreTogglesAndTheEleventhOverwritesTheFirst) {
  EXPECT_EQ(Enter("/무시 u"), Lines{"chat:* u를 무시하기로 설정했습니다."});
  EXPECT_TRUE(chat.IsIgnored("u"));
  EXPECT_EQ(Enter("/무시 u"), Lines{"chat:* u를 무시해제로 설정했습니다."});
  EXPECT_FALSE(chat.IsIgnored("u"));

  // Nothing is listed in free entries: an empty argument matches one and reports a removal.
  EXPECT_EQ(Enter("/무시"), Lines{"chat:* 를 무시해제로 설정했습니다."});
  EXPECT_EQ(Enter("/무시 qwertyuiopas"), Lines{});  // 12 characters: nothing

  // Back to a known start: slot 0 and an empty first byte in each entry, which marks it free.
  // user0 to user9 then take entries 0 to 9, the slot wraps round, user10 replaces user0 in entry
  // 0, and the slot ends at 1.
  g_iIgnoreSlot = 0;
  for (auto& e : chat.m_szIgnoreList) e[0] = '\0';
  for (int i = 0; i < 11; ++i) chat.ToggleIgnore(("user" + std::to_string(i)).c_str());
  EXPECT_FALSE(chat.IsIgnored("user0"));
  EXPECT_TRUE(chat.IsIgnored("user10"));
  EXPECT_TRUE(chat.IsIgnored("user1"));
  EXPECT_EQ(g_iIgnoreSlot, 1);
}

TEST_F(LobbyChatTest, WhisperRouting) {
  // Mode 1 turns a plain line into a whisper. The texts hi1 to hi6 all differ, which keeps the
  // repeat rule out of this test.
  host.lobbyMode = 1;
  host.lobbyTarget = WhisperTarget::None;
  EXPECT_EQ(Enter("hi1"), Lines{"chat:* 귀속말을 보낼 상대를 선택하세요"});
  host.lobbyTarget = WhisperTarget::Busy;
  EXPECT_EQ(Enter("hi2"), Lines{"chat:* 만남의 장소에 있는 상대에게만 귀속말을 보낼수 있습니다."});
  host.lobbyTarget = WhisperTarget::Ok;
  host.lobbyTargetID = "dave";
  EXPECT_EQ(Enter("hi3"), Lines{"whisper:dave:hi3"});

  // The lobby target is still "dave" here. With a room open it must not be used: hi4 asks for a
  // selection because no room line is selected.
  host.room = true;
  host.roomMode = 1;
  EXPECT_EQ(Enter("hi4"), Lines{"chat:* 귀속말을 보낼 상대를 선택하세요"});
  // The ID is taken from inside the list line, and neither the text before it nor the padding
  // spaces after it may reach the whisper.
  host.roomLine = "남자 1번 erin        ";
  EXPECT_EQ(Enter("hi5"), Lines{"whisper:erin:hi5"});
  host.roomLine = "short";  // a line too short to hold an ID
  EXPECT_EQ(Enter("hi6"), Lines{"chat:* 귀속말을 보낼 상대를 선택하세요"});
}

TEST_F(LobbyChatTest, CommandParsing) {
  // "/초대" is also the beginning of "/초대허용", so a bare prefix match could pick the wrong command. A
  // name counts only when a space or the end of the line follows it, which is why "/초대a" gives -1.
  EXPECT_EQ(LobbyChat::ParseCommand("/초대허용"), CMD_INVITE_ALLOW);
  EXPECT_EQ(LobbyChat::ParseCommand("/초대 a"), CMD_INVITE);
  EXPECT_EQ(LobbyChat::ParseCommand("/초대a"), -1);
  EXPECT_EQ(LobbyChat::ParseCommand("초대"), -1);
  EXPECT_STREQ(LobbyChat::GetCommandArgument("/무시 bob"), "bob");
  EXPECT_STREQ(LobbyChat::GetCommandArgument("/무시"), "");
  std::string longArg = "/무시 " + std::string(60, 'x');
  EXPECT_EQ(std::strlen(LobbyChat::GetCommandArgument(longArg.c_str())), 30u);
}

TEST_F(LobbyChatTest, ALineIsCutAtOneHundredCharacters) {
  std::string line(150, 'z');
  EXPECT_EQ(Enter(line.c_str()), Lines{"send-lobby:" + std::string(100, 'z')});
}

}  // namespace

#include "platform/Files.h"

namespace {

TEST(LobbyChatData, TheDataSetsInsultListRefusesItsWords) {
  platform::SetDataDirectory(TELLURIVAN_DATA_DIR);
  LobbyChat chat;
  chat.LoadInsults("TextFile\\insult.skr");
  // Put back before the first ASSERT, which leaves the test on failure and would skip a later
  // reset.
  platform::SetDataDirectory("");
  ASSERT_GT(chat.m_iInsultCount, 5);
  EXPECT_TRUE(chat.HasInsult("야 이 병신아"));
  EXPECT_TRUE(chat.HasInsult("what the fuck"));
  EXPECT_FALSE(chat.HasInsult("안녕하세요 반갑습니다"));
}

TEST(LobbyChatData, AMissingListRefusesNothing) {
  Script::SetNoticeHandler([](const char*) {});
  LobbyChat chat;
  chat.LoadInsults("TextFile\\no-such-list.skr");
  Script::SetNoticeHandler(nullptr);
  EXPECT_EQ(chat.m_iInsultCount, 0);
  EXPECT_FALSE(chat.HasInsult("병신"));
}

}  // namespace
