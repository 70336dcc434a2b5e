// Drives real client processes from the start through the login, the face, the dressing room
// and the card into the lobby, and from there into a room: shared by the whole-program tests.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ClientProcess.h"
#include "common/LocalGameServer.h"

namespace roomdriver {

inline void Pause(int ms) { poll(nullptr, 0, ms); }

// The automation socket speaks UTF-8; this file's plain literals are the program's CP949.
inline std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

struct Member {
  std::string id;
  int sex;  // 1 man, 2 woman
  std::string address;
};

// `extraEnv` adds settings of the test ("NAME=value"), which win over the environment's.
inline std::unique_ptr<ClientProcess> Launch(const tools::LocalGameServer& server, const Member& m, int peerPort,
                                             const std::vector<std::string>& extraEnv = {}) {
  std::vector<std::string> env{"TELLURIVAN_SERVER_PORT=" + std::to_string(server.Port()),
                               "TELLURIVAN_BIND_ADDRESS=" + m.address,
                               "TELLURIVAN_PEER_PORT=" + std::to_string(peerPort)};
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  return std::make_unique<ClientProcess>(env);
}

// The controls of the `windows` dump, one block per control.
struct Control {
  int id = 0;
  bool enabled = false;
  int left = 0, top = 0, right = 0, bottom = 0;
  int selection = -1;
  std::vector<std::string> lines;
};

inline std::vector<Control> Controls(ClientProcess& c) {
  std::vector<Control> out;
  std::istringstream in(c.Command("windows"));
  for (std::string row; std::getline(in, row);) {
    if (row.rfind("  control id=", 0) == 0) {
      Control k;
      std::sscanf(row.c_str(), "  control id=%d", &k.id);
      const std::size_t r = row.find("rect=");
      if (r != std::string::npos)
        std::sscanf(row.c_str() + r, "rect=%d,%d,%d,%d", &k.left, &k.top, &k.right, &k.bottom);
      k.enabled = row.find("enabled=1") != std::string::npos;
      out.push_back(k);
    } else if (row.rfind("    lines=", 0) == 0 && !out.empty()) {
      const std::size_t at = row.find("selection=");
      if (at != std::string::npos) out.back().selection = std::atoi(row.c_str() + at + 10);
    } else if (row.rfind("    line ", 0) == 0 && !out.empty()) {
      const std::size_t t = row.find(" text=");
      out.back().lines.push_back(t == std::string::npos ? "" : row.substr(t + 6));
    }
  }
  return out;
}

// The last control of that id in the dump (the topmost dialog's).
inline bool Find(ClientProcess& c, int id, Control* found) {
  bool any = false;
  for (const Control& k : Controls(c))
    if (k.id == id) *found = k, any = true;
  return any;
}

inline bool ListHolds(const Control& list, const std::string& text) {
  for (const std::string& line : list.lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// Polls until `test` holds for the control, or `timeoutMs` passes.
template <typename Test>
inline bool WaitControl(ClientProcess& c, int id, Test test, int timeoutMs, Control* last = nullptr) {
  for (int waited = 0; waited < timeoutMs; waited += 100) {
    Control k;
    if (Find(c, id, &k) && test(k)) {
      if (last) *last = k;
      return true;
    }
    Pause(100);
  }
  return false;
}

inline constexpr int kUserList = 1019, kRoomList = 1020, kChannelList = 1000, kChannelCancel = 1050;
inline constexpr int kLobbyMakeRoom = 1021, kJoinRoom = 1022, kRoomTitleEdit = 1005, kRoomType = 1043;
inline constexpr int kManList = 1004, kWomanList = 1011, kGameStart = 1002, kRoomLeave = 1024;
inline constexpr int kLobbyChatList = 1013, kLobbyChatEdit = 1017, kRoomChatList = 1000, kRoomChatEdit = 1012;
inline constexpr int kWardrobe = 1006, kLobbyWhisper = 1027;

// Clicks the line of list `id` that holds `text` (lines are 13 pixels high in the dialog font) until
// the list shows it selected: a line replaced by a state update between the dump and the click
// loses its selection.
inline bool ClickLine(ClientProcess& c, int id, const std::string& text) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    Control list;
    if (!Find(c, id, &list)) return false;
    for (std::size_t line = 0; line < list.lines.size(); ++line) {
      if (list.lines[line].find(text) == std::string::npos) continue;
      if (list.selection == static_cast<int>(line)) return true;
      const std::string at = std::to_string(list.left + 40) + " " + std::to_string(list.top + 6 + 13 * static_cast<int>(line));
      c.Command("move " + at);
      c.Command("click " + at);
      break;
    }
    Pause(200);
  }
  return false;
}

// Types a line into a chat box and sends it with Enter.
inline void Say(ClientProcess& c, int edit, const std::string& text) {
  c.Command("click-control " + std::to_string(edit));
  Pause(150);
  c.Command("text " + text);
  Pause(150);
  c.Command("key Return");
}

// Polls the chat list for a line holding `text`; a failure shows the lines it had.
inline ::testing::AssertionResult ChatShows(ClientProcess& c, int list, const std::string& text, int timeoutMs) {
  Control last;
  for (int waited = 0; waited < timeoutMs; waited += 100) {
    if (Find(c, list, &last) && ListHolds(last, text)) return ::testing::AssertionSuccess();
    Pause(100);
  }
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "the list held:";
  for (const std::string& line : last.lines) failure << "\n  " << line;
  return failure;
}

// Cancels the channel dialog. A click waits for its answer before the next: one still queued when
// the dialog closes would land on the lobby beneath it.
inline bool CloseChannelDialog(ClientProcess& c) {
  Control cancel;
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (!Find(c, kChannelCancel, &cancel)) return true;
    c.Command("click-control " + std::to_string(kChannelCancel));
    for (int waited = 0; waited < 3000 && Find(c, kChannelCancel, &cancel); waited += 100) Pause(100);
  }
  return !Find(c, kChannelCancel, &cancel);
}

// From the start to the lobby with its channel dialog closed; the failing step when it stops.
inline std::string EnterLobby(ClientProcess& c, const std::string& id) {
  if (!c.Start()) return "start";
  if (!c.LogInFromTheStart(id)) return "login, mode " + c.Command("probe screenmode");
  Pause(2000);  // the opening turn of face selection
  c.Command("click 690 450");
  if (!c.WaitProbe("screenmode", "24", 15000)) return "face, mode " + c.Command("probe screenmode");
  Pause(2000);  // the door opens
  // A suit and shoes (the room lets nobody out undressed), then finish. On a loaded machine the
  // room may not have taken a click yet: what it did not take is clicked again.
  auto dressed = [&c] {
    int top = 0, bottom = 0, suit = 0, shoes = 0;
    if (std::sscanf(c.Command("probe outfit").c_str(), "%d %d %d %d", &top, &bottom, &suit, &shoes) != 4) return false;
    return (suit > 0 || (top > 0 && bottom > 0)) && shoes > 0;
  };
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!dressed())
      for (const char* at : {"600 100", "550 470", "600 470", "600 300", "500 420"}) {
        c.Command(std::string("move ") + at);
        c.Command(std::string("click ") + at);
        Pause(700);
      }
    c.Command("move 740 570");
    c.Command("click 740 570");
    if (c.WaitProbe("screenmode", "43", 10000)) break;
  }
  if (c.Command("probe screenmode") != "43")
    return "dressing room, mode " + c.Command("probe screenmode") + ", outfit " + c.Command("probe outfit");
  Pause(1500);
  c.Command("move 485 520");
  c.Command("click 485 520");
  if (!c.WaitProbe("screenmode", "25", 15000)) return "card, mode " + c.Command("probe screenmode");
  // The channel dialog opens with the lobby and fills from the server's counts.
  Control channels;
  if (!WaitControl(c, kChannelList, [](const Control& k) { return k.lines.size() == 36; }, 15000, &channels))
    return "channel list";
  // Line 1 is channel 1, where the server counts this member among those logged in.
  const std::string& first = channels.lines[1];
  const std::size_t slash = first.rfind(" / 40");
  if (slash == std::string::npos || slash < 2 || std::atoi(first.c_str() + slash - 2) < 1) return "channel count: " + first;
  return CloseChannelDialog(c) ? "" : "channel cancel";
}

inline void EnterAll(std::vector<std::unique_ptr<ClientProcess>>& clients, const std::vector<Member>& members) {
  std::vector<std::string> failures(clients.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < clients.size(); ++i)
    threads.emplace_back([&, i] { failures[i] = EnterLobby(*clients[i], members[i].id); });
  for (std::thread& t : threads) t.join();
  for (std::size_t i = 0; i < clients.size(); ++i) ASSERT_EQ(failures[i], "") << members[i].id;
}

// Chooses line `line` of a drop-down combo box by clicking it open and clicking the line, until
// the box shows it chosen.
inline bool ChooseComboLine(ClientProcess& c, int id, int line) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    Control box;
    if (!Find(c, id, &box)) return false;
    if (box.selection == line) return true;
    const int x = box.left + 30;
    c.Command("click " + std::to_string(x) + " " + std::to_string((box.top + box.bottom) / 2));
    Pause(300);
    // The dropped list hangs below the box, one 13-pixel line per choice.
    const int y = box.bottom + 13 * line + 7;
    c.Command("move " + std::to_string(x) + " " + std::to_string(y));
    c.Command("click " + std::to_string(x) + " " + std::to_string(y));
    if (WaitControl(c, id, [&](const Control& k) { return k.selection == line; }, 2000)) return true;
  }
  return false;
}

// `typeLine` is the room type's line in the make-room dialog: 0 four and four, 1 three and three,
// 2 survival.
inline std::string MakeRoom(ClientProcess& host, const std::string& title, int typeLine = 0) {
  if (host.Command("click-control " + std::to_string(kLobbyMakeRoom)) != "ok") return "make-room button";
  if (!WaitControl(host, kRoomType, [](const Control& k) { return k.lines.size() == 3; }, 10000)) return "make-room dialog";
  if (typeLine != 0 && !ChooseComboLine(host, kRoomType, typeLine)) return "room type";
  host.Command("click-control " + std::to_string(kRoomTitleEdit));
  Pause(200);
  host.Command("text " + title);
  Pause(300);
  host.Command("click-control " + std::to_string(kLobbyMakeRoom));  // the dialog's make button
  if (!WaitControl(host, kManList, [](const Control&) { return true; }, 15000)) return "room dialog";
  return "";
}

inline std::string JoinRoom(ClientProcess& c, const std::string& title) {
  // A room's line is rewritten whenever somebody enters it, which drops the selection: like a
  // player, select and join again until the room opens.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (!WaitControl(c, kRoomList, [&](const Control& k) { return ListHolds(k, title); }, 15000)) return "room line";
    ClickLine(c, kRoomList, title);
    if (c.Command("click-control " + std::to_string(kJoinRoom)) != "ok") return "join button";
    if (WaitControl(c, kManList, [](const Control&) { return true; }, 4000)) return "";
  }
  return "room dialog";
}

// Both lists of the room dialog together hold every one of `ids`.
inline bool RoomShows(ClientProcess& c, const std::vector<std::string>& ids, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 200) {
    Control men, women;
    if (Find(c, kManList, &men) && Find(c, kWomanList, &women)) {
      bool all = true;
      for (const std::string& id : ids) all = all && (ListHolds(men, id) || ListHolds(women, id));
      if (all) return true;
    }
    Pause(200);
  }
  return false;
}

// The local server and one client process per member.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.Start(0)); }
  void TearDown() override {
    for (auto& c : clients) c->Command("quit");
    for (auto& c : clients) c->Wait(15000);
    server.Stop();
  }

  // Runs `step` on every client at once; each answers "" or what went wrong.
  void OnAll(const std::function<std::string(std::size_t, ClientProcess&)>& step) {
    std::vector<std::string> failures(clients.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < clients.size(); ++i)
      threads.emplace_back([&, i] { failures[i] = step(i, *clients[i]); });
    for (std::thread& t : threads) t.join();
    for (std::size_t i = 0; i < clients.size(); ++i) EXPECT_EQ(failures[i], "") << members[i].id;
  }

  tools::LocalGameServer server;
  std::vector<Member> members;
  std::vector<std::unique_ptr<ClientProcess>> clients;
};

}  // namespace roomdriver
