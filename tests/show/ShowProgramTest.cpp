// The show played by real client processes against the local server: eight members on their own
// loopback addresses fill a 4:4 room and play it stage by stage at an accelerated clock, with
// their input sent through the automation sockets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../TestPorts.h"
#include "../couple/CoupleGamePlay.h"
#include "../couple/PlayCd.h"
#include "../couple/PlayRamen.h"
#include "../couple/PlaySubway.h"
#include "../program/ClientProcess.h"
#include "../program/RoomDriver.h"
#include "../program/ScreenPixels.h"
#include "common/LocalGameServer.h"
#include "engine/LoadPIC.h"
#include "net/ServerPackets.h"
#include "ShowDriver.h"

namespace {

using namespace roomdriver;
using namespace showdriver;

// The game clock runs this many times faster than the wall clock.
constexpr int kTimeScale = 5;

// The last lines of a client's log, to tell why a step failed.
std::string LogTail(const ClientProcess& c) {
  const std::string log = c.LogText();
  return log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
}

std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, by)) out.push_back(part);
  if (!text.empty() && text.back() == by) out.push_back("");
  return out;
}

// The test partners the rules give for eight rows of answers (1 O, 2 X), as the probe "pairing"
// writes them: each player's score against the four of the other sex is the sum of the weights
// of his answer and theirs to the paired question; the best score ranks each sex (ties to the
// lower slot); equal ranks pair.
std::string PairingOf(const int answers[8][5]) {
  struct Rule {
    int otherQuestion;
    int weight[2][2];  // [own answer - 1][other answer - 1]
  };
  static const Rule men[5] = {{4, {{12, 8}, {10, 20}}}, {3, {{20, 10}, {16, 10}}}, {1, {{20, 12}, {16, 16}}},
                              {2, {{20, 10}, {10, 16}}}, {5, {{20, 0}, {8, 12}}}};
  static const Rule women[5] = {{3, {{16, 10}, {12, 4}}}, {4, {{20, 10}, {4, 4}}}, {2, {{16, 10}, {20, 4}}},
                                {1, {{20, 4}, {12, 16}}}, {5, {{16, 4}, {4, 20}}}};
  int best[8] = {};
  for (int p = 0; p < 8; ++p)
    for (int j = 0; j < 4; ++j) {
      const int other = p < 4 ? 4 + j : j;
      int score = 0;
      for (int q = 0; q < 5; ++q) {
        const Rule& r = (p < 4 ? men : women)[q];
        score += r.weight[answers[p][q] - 1][answers[other][r.otherQuestion - 1] - 1];
      }
      best[p] = std::max(best[p], score);
    }
  int rank[8] = {};
  for (int p = 0; p < 8; ++p)
    for (int o = p < 4 ? 0 : 4; o < (p < 4 ? 4 : 8); ++o)
      if (best[o] > best[p] || (best[o] == best[p] && o < p)) ++rank[p];
  int partner[8] = {};
  for (int m = 0; m < 4; ++m)
    for (int w = 4; w < 8; ++w)
      if (rank[m] == rank[w]) {
        partner[m] = w - 4;
        partner[w] = m;
      }
  std::string out;
  for (int s = 0; s < 8; ++s) out += (s ? " " : "") + std::to_string(partner[s]);
  return out;
}

class ShowProgram : public ProgramTest {
 protected:

  // The members (ID, sex), each on its own loopback address, in the lobby, then in one room of
  // the make-room dialog's type line `typeLine` whose master, the first, starts the show.
  void GatherAndStart(const std::vector<std::pair<std::string, int>>& who, int typeLine) {
    for (std::size_t i = 0; i < who.size(); ++i)
      members.push_back({who[i].first, who[i].second, "127.0.0." + std::to_string(i + 2)});
    for (const Member& m : members) server.AddUser(m.id, m.sex);
    for (const std::string& line : accounts) ASSERT_EQ(server.RunCommand(line), "ok") << line;
    const int peerPort = testports::NextPort();
    const std::vector<std::string> env{"TELLURIVAN_TIME_SCALE=" + std::to_string(kTimeScale),
                                       "TELLURIVAN_FRAME_PACING=1", "TELLURIVAN_CAMERA=synthetic"};
    for (const Member& m : members) clients.push_back(Launch(server, m, peerPort, env));
    EnterAll(clients, members);
    if (HasFatalFailure()) return;
    ASSERT_EQ(MakeRoom(*clients[0], "show", typeLine), "") << clients[0]->StderrText() << LogTail(*clients[0]);
    for (std::size_t i = 1; i < clients.size(); ++i) ASSERT_EQ(JoinRoom(*clients[i], "show"), "") << members[i].id;
    std::vector<std::string> ids;
    for (const Member& m : members) ids.push_back(m.id);
    ASSERT_TRUE(RoomShows(*clients[0], ids, 20000));
    ASSERT_TRUE(WaitControl(*clients[0], kGameStart, [](const Control& k) { return k.enabled; }, 20000));
    ASSERT_EQ(clients[0]->Command("click-control " + std::to_string(kGameStart)), "ok");
  }

  // Every client's probe answers `value` within `timeoutMs`.
  void AllProbe(const std::string& probe, const std::string& value, int timeoutMs) {
    OnAll([&](std::size_t, ClientProcess& c) {
      return c.WaitProbe(probe, value, timeoutMs) ? "" : probe + " is " + c.Command("probe " + probe);
    });
  }

  // The MC's welcome: the MC over the sea and, on the right, the eye-contact view with the four
  // players of the other sex, on every client.
  void Welcome() {
    const Picture sea = Load("Images/Sea/BackGround.pic");
    const Picture control = Load("Images/NewEyeView/EyeViewControl.pic");
    OnAll([&](std::size_t i, ClientProcess& c) -> std::string {
      if (!c.WaitProbe("screenmode", "26", 30000)) return "no welcome: mode " + c.Command("probe screenmode");
      // The lower sea, where nothing else is drawn.
      for (int waited = 0; ScreenPixel(c, 300, 450) != sea.At(300, 450); waited += 50) {
        if (waited > 5000) return "no sea";
        Pause(50);
      }
      // The look-at icons of the four players of the other sex, each present with emotion 0.
      const int iconTop = i < 4 ? 187 : 225;
      for (int k = 0; k < 4; ++k)
        if (ScreenPixel(c, 639 + 40 * k + 18, 282 + 19) != control.At(246 + 18, iconTop + 19))
          return "icon " + std::to_string(k) + " not shown";
      if (i == 0) c.Command("capture " + ::testing::TempDir() + "show-welcome.png");
      return "";
    });
  }

  // A man looks at a woman: every client holds his gaze; his eye-chat line reaches her, which
  // turns her gaze to him.
  void EyeContact() {
    ClientProcess& man = *clients[1];  // man 2, slot 1
    // Everybody first looks at the player of the other sex with his own number.
    AllProbe("gaze", "0 1 2 3 0 1 2 3", 15000);
    man.Command("move 737 300");
    man.Command("click 737 300");  // woman 3's look-at button
    AllProbe("gaze", "0 2 2 3 0 1 2 3", 15000);
    man.Command("text hello 100%s");
    Pause(200);
    man.Command("key Return");
    EXPECT_TRUE(clients[6]->WaitProbe("eyechat", "|hello 100%s||", 15000)) << clients[6]->Command("probe eyechat");
    EXPECT_EQ(clients[5]->Command("probe eyechat"), "|||");
    // She now looks at man 2 (number 1).
    AllProbe("gaze", "0 2 2 3 0 1 1 3", 15000);
  }

  // Each man's rating of each woman in the self-introduction: a different one for each.
  static int Rating(std::size_t man, int woman) { return static_cast<int>(man + woman) % 4 + 1; }

  // The self-introduction, slot by slot: during each woman's turn every man clicks his rating of
  // her (the women click none). Every client then holds the same marks in the first-impression
  // result: the men's in their columns, 4 for every rating not clicked and for the own sex.
  void SelfIntroduction() {
    const Picture label = Load("Images/IntroDisplay/introfirst1.pic");
    const Picture buttons = Load("Images/IntroDisplay/IntroDisplayButton.pic");
    static constexpr int kButtonLeft[4] = {129, 180, 221, 252};
    static constexpr int kSheetLeft[4] = {0, 51, 92, 123};
    // A button shows its pressed piece (the sheet's third row).
    auto pressed = [&](ClientProcess& c, int b) {
      return ScreenPixel(c, kButtonLeft[b] + 3, 438 + 4) == buttons.At(kSheetLeft[b] + 3, 114 + 4);
    };
    OnAll([&](std::size_t i, ClientProcess& c) -> std::string {
      if (i >= 4) return "";
      for (int w = 0; w < 4; ++w) {
        // Her turn: the label beside the buttons, none of them pressed yet.
        for (int waited = 0;; waited += 50) {
          const bool rating = ScreenPixel(c, 57 + 3, 446 + 3) == label.At(3, 3);
          if (rating && !pressed(c, 0) && !pressed(c, 1) && !pressed(c, 2) && !pressed(c, 3)) break;
          if (waited > 30000) return "no turn of woman " + std::to_string(w + 1);
          Pause(50);
        }
        const int b = Rating(i, w) - 1;
        const std::string at = std::to_string(kButtonLeft[b] + 12) + " 466";
        c.Command("move " + at);
        c.Command("click " + at);
        for (int waited = 0; !pressed(c, b); waited += 50) {
          if (waited > 1500) return "rating of woman " + std::to_string(w + 1) + " not pressed";
          Pause(50);
        }
        c.Command("move 300 20");
      }
      return "";
    });
    // Column by the rater's slot: the man on client i sits in the slot his probe tells.
    int table[8][8];
    for (auto& row : table)
      for (int& v : row) v = 4;
    for (std::size_t i = 0; i < 4; ++i) {
      const int slot = std::atoi(clients[i]->Command("probe slot").c_str());
      ASSERT_TRUE(slot >= 0 && slot < 4) << members[i].id;
      for (int w = 0; w < 4; ++w) table[4 + w][slot] = Rating(i, w);
    }
    std::string marks;
    for (const auto& row : table)
      for (int v : row) marks += (marks.empty() ? "" : " ") + std::to_string(v);
    AllProbe("screenmode", "64", 60000);
    AllProbe("marks", marks, 15000);
    clients[0]->Command("capture " + ::testing::TempDir() + "show-marks.png");
  }

  // The survival room's first elimination. Once every client has begun it, the woman clicks the
  // face of man 2: every client holds him as dropped; his client sends the consolation code and
  // is back in the lobby without a session, the other four go on to the psychological test.
  void FirstElimination() {
    AllProbe("screenmode", "64", 90000);
    OnAll([&](std::size_t, ClientProcess& c) -> std::string {
      for (int waited = 0; c.LogText().find("SelectPartner - 스크립트파일 읽기종료") == std::string::npos; waited += 100) {
        if (waited > 60000) return "no elimination, mode " + c.Command("probe screenmode");
        Pause(100);
      }
      return "";
    });
    std::size_t man2 = 0;
    for (std::size_t i = 1; i < clients.size(); ++i)
      if (clients[i]->Command("probe slot") == "1") man2 = i;
    ASSERT_NE(man2, 0u) << "nobody sits in man 2's seat";
    ClientProcess& woman = *clients[0];
    woman.Command("move 290 100");
    woman.Command("click 290 100");  // man 2's face
    AllProbe("dropped", "2", 15000);
    ClientProcess& dropped = *clients[man2];
    EXPECT_TRUE(dropped.WaitProbe("screenmode", "25", 30000)) << dropped.Command("probe screenmode");
    EXPECT_EQ(dropped.Command("probe players"), "0");
    std::vector<std::string> prizes;
    for (const tools::LocalGameServer::Packet& p : server.Received()) {
      if (p.id != PKT_INCREASE_MONEY::ID || p.bytes.size() != sizeof(PKT_INCREASE_MONEY)) continue;
      PKT_INCREASE_MONEY m;
      std::memcpy(&m, p.bytes.data(), sizeof m);
      prizes.push_back(server.UserOf(p.client) + " " + std::to_string(m.dwType[0]) + " " + std::to_string(m.dwType[1]) +
                       " " + std::to_string(m.dwType[2]) + " " + std::to_string(m.dwType[3]));
    }
    EXPECT_EQ(prizes, std::vector<std::string>{members[man2].id + " 100 0 0 0"});
    OnAll([&](std::size_t i, ClientProcess& c) -> std::string {
      if (i == man2) return "";
      return c.WaitProbe("screenmode", "68", 60000) ? "" : "mode " + c.Command("probe screenmode");
    });
    clients[0]->Command("capture " + ::testing::TempDir() + "survival-after.png");
  }

  // After the first elimination the survival room goes through the psychological test, the quiz
  // and the chat time without a click (every step has its time-out), waits at barrier 10, and
  // the woman drops man 3: he goes back to the lobby, the others go on to the last words.
  void SurvivalToTheSecondElimination() {
    std::vector<ClientProcess*> staying;
    std::size_t man3 = 0;
    for (std::size_t i = 0; i < clients.size(); ++i) {
      const std::string slot = clients[i]->Command("probe slot");
      if (clients[i]->Command("probe screenmode") == "25") continue;  // the man dropped first
      staying.push_back(clients[i].get());
      if (slot == "2") man3 = i;
    }
    ASSERT_EQ(staying.size(), 4u);
    ASSERT_NE(man3, 0u) << "nobody sits in man 3's seat";
    auto all = [&](const std::function<std::string(ClientProcess&)>& step) {
      std::vector<std::string> failures(staying.size());
      std::vector<std::thread> threads;
      for (std::size_t k = 0; k < staying.size(); ++k) threads.emplace_back([&, k] { failures[k] = step(*staying[k]); });
      for (std::thread& t : threads) t.join();
      for (const std::string& f : failures) EXPECT_EQ(f, "");
    };
    for (const char* mode : {"34", "60"})
      all([&](ClientProcess& c) { return c.WaitProbe("screenmode", mode, 150000) ? "" : "mode " + c.Command("probe screenmode"); });
    all([&](ClientProcess& c) -> std::string {
      const std::string read = "SelectPartner - 스크립트파일 읽기종료";
      for (int waited = 0; waited < 120000; waited += 200, Pause(200)) {
        const std::string log = c.LogText();
        const std::size_t first = log.find(read);
        if (first != std::string::npos && log.find(read, first + 1) != std::string::npos) return "";
      }
      return "no second elimination, mode " + c.Command("probe screenmode");
    });
    ClientProcess& woman = *clients[0];
    woman.Command("move 500 100");
    woman.Command("click 500 100");  // man 3's face
    all([&](ClientProcess& c) { return c.WaitProbe("dropped", "2 3", 15000) ? "" : "dropped " + c.Command("probe dropped"); });
    ClientProcess& dropped = *clients[man3];
    EXPECT_TRUE(dropped.WaitProbe("screenmode", "25", 30000)) << dropped.Command("probe screenmode");
    EXPECT_EQ(dropped.Command("probe players"), "0");
    for (ClientProcess* c : staying) {
      if (c != &dropped) {
        EXPECT_TRUE(c->WaitProbe("screenmode", "36", 60000)) << c->Command("probe screenmode");
      }
    }
  }

  // The psychological test: each member walks through doors of his own choosing; every client
  // pairs the room as the rules give it from those answers and goes on to the speed quiz.
  void PsychologicalTest() {
    static const int kAnswers[8][5] = {{1, 2, 1, 2, 1}, {2, 2, 1, 1, 2}, {1, 1, 2, 2, 1}, {2, 1, 2, 1, 2},
                                       {1, 1, 1, 2, 2}, {2, 1, 2, 1, 1}, {1, 2, 2, 2, 1}, {2, 2, 1, 1, 1}};
    OnAll([&](std::size_t i, ClientProcess& c) -> std::string {
      // Each question waits ten seconds of game time for its click, so each client starts as
      // soon as it shows the test.
      if (!c.WaitProbe("screenmode", "68", 120000)) return "no test: mode " + c.Command("probe screenmode");
      for (int q = 0; q < 5; ++q) {
        const std::string at = kAnswers[i][q] == 1 ? "306 340" : "492 340";  // the O door, the X door
        c.Command("move " + at);
        c.Command("click " + at);
        Pause(500);  // the door opens; the next question shows
      }
      c.Command("click 398 430");  // the last door, opened once all have answered
      if (i == 0) c.Command("capture " + ::testing::TempDir() + "show-mental.png");
      return "";
    });
    AllProbe("screenmode", "34", 60000);
    AllProbe("pairing", PairingOf(kAnswers), 5000);
  }

  // The speed quiz: each man gives hints for the words his quizword names, his partner from the
  // psychological test types two of them and passes the third; every client ends with two
  // correct answers for every couple and goes on to the chat time.
  void Quiz() {
    AllProbe("screenmode", "34", 120000);
    // Each woman's partner as the psychological test paired the room.
    std::vector<int> manOf(8, -1);
    const std::vector<std::string> pairing = Split(clients[4]->Command("probe pairing"), ' ');
    for (std::size_t w = 4; w < 8 && pairing.size() == 8; ++w) manOf[w] = std::atoi(pairing[w].c_str());
    for (std::size_t w = 4; w < 8; ++w)
      ASSERT_TRUE(manOf[w] >= 0 && manOf[w] <= 3) << clients[4]->Command("probe pairing");
    std::vector<std::thread> couples;
    std::vector<std::string> failures(8);
    for (std::size_t w = 4; w < 8; ++w)
      couples.emplace_back([&, w] {
        ClientProcess& man = *clients[static_cast<std::size_t>(manOf[w])];
        ClientProcess& woman = *clients[w];
        std::string last;
        for (int q = 0; q < 3 && failures[w].empty(); ++q) {
          std::string word;
          for (int waited = 0; waited < 30000 && (word.empty() || word == last); waited += 50) {
            word = man.Command("probe quizword");
            if (word.empty() || word == last) Pause(50);
          }
          if (word.empty() || word == last) {
            failures[w] = "question " + std::to_string(q) + ": no word";
            break;
          }
          last = word;
          man.Command("text hint " + std::to_string(q + 1));
          man.Command("key Return");
          // The hint is on its way once his word is gone.
          if (!man.WaitProbe("quizword", "", 15000)) {
            failures[w] = "question " + std::to_string(q) + ": the hint was not taken";
            break;
          }
          Pause(300);
          if (q < 2) {
            woman.Command("text " + word);
            woman.Command("key Return");
          } else {
            woman.Command("move 430 428");
            woman.Command("click 430 428");  // the pass button
          }
        }
      });
    for (std::thread& t : couples) t.join();
    for (std::size_t w = 4; w < 8; ++w) EXPECT_EQ(failures[w], "") << members[w].id;
    AllProbe("quiz", "2:1 2:1 2:1 2:1", 30000);
    // The quiz time and the result, 190 s of the game's clock.
    AllProbe("screenmode", "60", 90000);
  }

  // The chat time: a line to all typed by man 1 reaches every log; a whisper of man 2 to the
  // woman he looks at (woman 3, preset as his whisper target) reaches hers and his only; then the
  // couple-game choice follows.
  void ChatTime() {
    AllProbe("screenmode", "60", 30000);
    // The MC's two lines, then the window slides in; typing starts once it rests at (9,339), as a
    // player waits for it.
    const Picture window = Load("Images/NewEyeView/EyeViewChatingWindow.pic");
    std::vector<std::pair<int, int>> marks;  // window pixels left of where any slide step draws it
    for (int y = 10; y < 250; y += 24)
      for (int x = 4; x < 60; x += 11)
        if (window.At(x, y) != PackRGB16(true, 0, 0, 255)) marks.push_back({x, y});
    ASSERT_GE(marks.size(), 10u);
    OnAll([&](std::size_t, ClientProcess& c) -> std::string {
      for (int waited = 0; waited < 30000; waited += 100, Pause(100)) {
        bool rests = true;
        for (auto [x, y] : marks) rests = rests && ScreenPixel(c, 9 + x, 339 + y) == window.At(x, y);
        if (rests) return "";
      }
      return "the chat window did not open";
    });
    ClientProcess& man1 = *clients[0];
    const std::string toAll = Utf8(u8"[남1] hello 100%s");
    // A slow client (the sanitizer build) may still be opening the window: the line is typed
    // again until it stands in man 1's own log.
    for (int attempt = 0; attempt < 8 && man1.Command("probe chatlog").find(toAll) == std::string::npos; ++attempt) {
      man1.Command("move 300 540");
      man1.Command("click 300 540");  // the line to all
      // The click refills the line from what it held; text typed in the same frame would be lost.
      Pause(300);
      man1.Command("text hello 100%s");
      man1.Command("key Return");
      for (int waited = 0; waited < 2000 && man1.Command("probe chatlog").find(toAll) == std::string::npos; waited += 100)
        Pause(100);
    }
    OnAll([&](std::size_t, ClientProcess& c) -> std::string {
      for (int waited = 0; waited < 15000; waited += 100, Pause(100))
        if (c.Command("probe chatlog").find(toAll) != std::string::npos) return "";
      return "chatlog: " + c.Command("probe chatlog");
    });
    ClientProcess& man2 = *clients[1];
    man2.Command("move 400 566");
    man2.Command("click 400 566");  // the whisper line
    Pause(300);
    man2.Command("text psst");
    man2.Command("key Return");
    const std::string whisper = Utf8(u8"<남2 귓속말> psst");
    EXPECT_TRUE(clients[6]->WaitProbe("chatlog", clients[6]->Command("probe chatlog") + "|" + whisper, 15000))
        << clients[6]->Command("probe chatlog");
    Pause(1000);
    for (std::size_t i = 0; i < clients.size(); ++i) {
      const bool holds = clients[i]->Command("probe chatlog").find(whisper) != std::string::npos;
      EXPECT_EQ(holds, i == 1 || i == 6) << members[i].id;
    }
    // The chat's hundred seconds, its window closing, then the glue frame into the choice.
    AllProbe("screenmode", "31", 60000);
  }

  // The couple-game choice after the chat time: men 1-3 and women 1-3 each click a game, two of
  // each sex the same one; the fourth of each waits for the time-out. Every member ends with a
  // game of his own among his sex, and one who clicked holds what he clicked unless a member of
  // his sex held it first; then each goes into the game he holds with the partner holding it.
  void CoupleGameChoice() {
    AllProbe("screenmode", "31", 120000);
    const Picture panel = Load("Images/CoupleSelect/SelPanel.pic");
    const int clicked[8] = {1, 1, 3, 0, 2, 3, 2, 0};
    OnAll([&](std::size_t i, ClientProcess& c) -> std::string {
      if (clicked[i] == 0) return "";
      // The panel shows once the MC has finished.
      for (int waited = 0; ScreenPixel(c, 170 + 30, 60 + 50) != panel.At(30, 50); waited += 100) {
        if (waited > 60000) return "no panel";
        Pause(100);
      }
      const int* cell = coupleplay::kChoiceCell[clicked[i]];
      const std::string at = std::to_string(cell[0]) + " " + std::to_string(cell[1]);
      c.Command("move " + at);
      c.Command("click " + at);
      return "";
    });
    game.assign(clients.size(), 0);
    OnAll([&](std::size_t i, ClientProcess& c) -> std::string {
      // The time-out is 30 s of the game's clock; a refused member waits for it too.
      for (int waited = 0; waited < 60000; waited += 200) {
        game[i] = std::atoi(c.Command("probe game").c_str());
        if (game[i] >= 1 && game[i] <= 4) return "";
        Pause(200);
      }
      return "game is " + std::to_string(game[i]);
    });
    for (std::size_t i = 0; i < clients.size(); ++i) {
      const std::size_t first = i < 4 ? 0 : 4;
      bool heldByOther = false;
      for (std::size_t j = first; j < first + 4; ++j) {
        if (j == i) continue;
        EXPECT_NE(game[j], game[i]) << members[i].id << " and " << members[j].id;
        heldByOther |= game[j] == clicked[i];
      }
      if (clicked[i] != 0 && game[i] != clicked[i]) {
        EXPECT_TRUE(heldByOther) << members[i].id;
      }
    }
    // All four games are held by each sex, so everybody has a partner and starts his game.
    static constexpr const char* kMode[5] = {"", "50", "51", "52", "92"};
    OnAll([&](std::size_t i, ClientProcess& c) -> std::string {
      if (game[i] < 1 || game[i] > 4) return "no game";
      return c.WaitProbe("screenmode", kMode[game[i]], 60000) ? "" : "mode " + c.Command("probe screenmode");
    });
  }

  // Every couple plays the game it holds, all four at once; then every client ranks the couples
  // alike on the result board and reaches the last words.
  void CoupleGames() {
    using Play = std::string (*)(ClientProcess&, ClientProcess&);
    static constexpr Play kPlay[5] = {nullptr, coupleplay::PlayCd, coupleplay::PlayRamen, coupleplay::PlayOctopus,
                                      coupleplay::PlaySubway};
    std::vector<std::thread> couples;
    std::vector<std::string> failed(5);
    for (int g = 1; g <= 4; ++g) {
      const auto man = std::find(game.begin(), game.begin() + 4, g) - game.begin();
      const auto woman = std::find(game.begin() + 4, game.end(), g) - game.begin();
      ASSERT_LT(man, 4) << "game " << g;
      ASSERT_LT(woman, 8) << "game " << g;
      couples.emplace_back([&, g, man, woman] { failed[g] = kPlay[g](*clients[man], *clients[woman]); });
    }
    for (std::thread& t : couples) t.join();
    for (int g = 1; g <= 4; ++g) EXPECT_EQ(failed[g], "") << "game " << g;
    AllProbe("screenmode", "36", 120000);
    const std::string ranking = clients[0]->Command("probe gameresult");
    EXPECT_EQ(std::count(ranking.begin(), ranking.end(), ':'), 4) << ranking;
    for (auto& c : clients) EXPECT_EQ(c->Command("probe gameresult"), ranking);
  }

  // Last words: each member types his own; when the writing time is over every client holds all
  // eight.
  void LastWords() {
    AllProbe("screenmode", "36", 60000);
    OnAll([&](std::size_t i, ClientProcess& c) { return TypeLastWords(c, "bye from " + members[i].id); });
    std::string all;
    for (std::size_t i = 0; i < 8; ++i) all += (i ? "|bye from " : "bye from ") + members[i].id;
    AllProbe("lastment", all, 60000);
  }

  // The final choice: men 1 and 2 and women 1 and 2 choose each other; man 3 chooses woman 4,
  // who chooses man 4 as woman 3 does; man 4 lets the time run out. Every client then counts the
  // same choices and the same two couples, and all reach the meeting result.
  void FinalChoice() {
    AllProbe("screenmode", "37", 60000);
    // The chosen slot of each member, -1 for none.
    const int chosen[8] = {4, 5, 7, -1, 0, 1, 3, 3};
    OnAll([&](std::size_t i, ClientProcess& c) -> std::string {
      if (chosen[i] >= 0) ChooseFace(c, i < 4 ? chosen[i] - 3 : chosen[i] + 1);
      return "";
    });
    AllProbe("choices", "1 2 4 5 1 2 4 4", 60000);
    AllProbe("couples", "0 1 -1 -1 0 1 -1 -1", 60000);
    AllProbe("screenmode", "39", 60000);
  }

  // The meeting result: everybody presses the exit button. The couples' members went up a level
  // and every prize went to the server; the couples go on to the video chat, the others to the
  // lobby without a peer session, where one of them makes a room that another joins.
  void MeetingResult() {
    OnAll([&](std::size_t, ClientProcess& c) -> std::string {
      LeaveMeetingResult(c);
      return "";
    });
    const bool couple[8] = {true, true, false, false, true, true, false, false};
    OnAll([&](std::size_t i, ClientProcess& c) -> std::string {
      if (couple[i]) return c.WaitProbe("screenmode", "72", 30000) ? "" : "mode " + c.Command("probe screenmode");
      if (!c.WaitProbe("screenmode", "25", 30000)) return "mode " + c.Command("probe screenmode");
      return c.WaitProbe("players", "0", 10000) ? "" : "players " + c.Command("probe players");
    });
    std::map<std::string, std::vector<DWORD>> levels, prizes;
    LevelsAndPrizes(server, &levels, &prizes);
    for (std::size_t i = 0; i < 8; ++i) {
      const Member& m = members[i];
      SCOPED_TRACE(m.id);
      // One level up from the first level, for a couple's members only.
      EXPECT_EQ(levels[m.id], couple[i] ? std::vector<DWORD>{levelAtStart[i] + 1} : std::vector<DWORD>{});
      // A couple's prize by sex; the consolation of the two nobody chose (man 3, woman 3).
      if (couple[i]) {
        ASSERT_EQ(prizes[m.id].size(), 4u);
        EXPECT_EQ(prizes[m.id][2], m.sex == 1 ? 13u : 23u);
      } else if (i == 2 || i == 6) {
        ASSERT_EQ(prizes[m.id].size(), 4u);
        EXPECT_EQ(prizes[m.id][3], 100u);
      }
    }
    // The lobby opens with its channel dialog, as after the login.
    for (std::size_t i : {2u, 6u}) {
      EXPECT_TRUE(WaitControl(*clients[i], kChannelList, [](const Control&) { return true; }, 15000)) << members[i].id;
      ASSERT_TRUE(CloseChannelDialog(*clients[i])) << members[i].id;
    }
    ASSERT_EQ(MakeRoom(*clients[2], "again"), "");
    ASSERT_EQ(JoinRoom(*clients[6], "again"), "");
    EXPECT_TRUE(RoomShows(*clients[2], {members[2].id, members[6].id}, 20000));
  }

  // The video chat of the two couples: the synthetic cameras turned on show doubled in the
  // partner's picture; a line reaches both logs; woman 1 gives man 1 a present; woman 2 leaves,
  // man 2 reads that she has gone and leaves too, and so do man 1 and woman 1.
  void VideoChat() {
    ClientProcess &man1 = *clients[0], &man2 = *clients[1], &woman1 = *clients[4], &woman2 = *clients[5];
    for (ClientProcess* c : {&man1, &man2, &woman1, &woman2}) {
      Pause(500);
      c->Command("move 255 156");
      c->Command("click 255 156");  // my camera on
    }
    // The partner's picture, 80 by 60 doubled at (421,169): its upper three quarters are the
    // pattern's colour bars, each 2x2 block of one colour.
    const std::uint16_t bars[8] = {PackRGB16(true, 255, 255, 255), PackRGB16(true, 255, 255, 0),
                                   PackRGB16(true, 0, 255, 255),   PackRGB16(true, 0, 255, 0),
                                   PackRGB16(true, 255, 0, 255),   PackRGB16(true, 255, 0, 0),
                                   PackRGB16(true, 0, 0, 255),     PackRGB16(true, 0, 0, 0)};
    for (ClientProcess* c : {&man1, &woman1}) {
      bool shows = false;
      std::string seen;
      for (int attempt = 0; attempt < 50 && !shows; ++attempt, Pause(200)) {
        std::set<int> colours;
        int blocks = 0, matching = 0;
        for (int bx = 4; bx < 78; bx += 9) {
          const int x = 421 + 2 * bx, y = 169 + 2 * 20;
          const int p = ScreenPixel(*c, x, y);
          const bool block = ScreenPixel(*c, x + 1, y) == p && ScreenPixel(*c, x, y + 1) == p &&
                             ScreenPixel(*c, x + 1, y + 1) == p;
          ++blocks;
          if (block && std::find(std::begin(bars), std::end(bars), p) != std::end(bars)) {
            ++matching;
            colours.insert(p);
          }
        }
        shows = matching == blocks && colours.size() >= 4;
        seen = std::to_string(matching) + " of " + std::to_string(blocks) + " blocks, " +
               std::to_string(colours.size()) + " colours";
      }
      EXPECT_TRUE(shows) << seen;
    }
    Talk(man1, woman1, "nice to meet you");
    // The present: the button, the first line of the list, give.
    const std::string present = "WshoHEEL0001";
    woman1.Command("move 700 340");
    woman1.Command("click 700 340");
    Pause(600);
    woman1.Command("click 660 50");
    Pause(600);
    woman1.Command("move 680 580");
    woman1.Command("click 680 580");
    EXPECT_TRUE(woman1.WaitProbe("items", "0", 10000)) << woman1.Command("probe items");
    EXPECT_TRUE(man1.WaitProbe("items", "1 " + present, 10000)) << man1.Command("probe items");
    // Woman 2 leaves; man 2's chat says so, and his exit takes him to the lobby too; then man 1
    // leaves woman 1, and everybody is back in the lobby.
    PartnerLeaves(woman2, man2);
    PartnerLeaves(man1, woman1);
  }

  // A line typed by `from` in the video chat stands in both partners' logs.
  static void Talk(ClientProcess& from, ClientProcess& to, const std::string& line) {
    from.Command("move 400 565");
    from.Command("click 400 565");
    Pause(300);
    from.Command("text " + line);
    from.Command("key Return");
    for (ClientProcess* c : {&from, &to}) {
      bool holds = false;
      for (int waited = 0; waited < 15000 && !holds; waited += 100, Pause(100))
        holds = c->Command("probe videochat").find(line) != std::string::npos;
      EXPECT_TRUE(holds) << c->Command("probe videochat");
    }
  }

  // `leaver` leaves the video chat for the lobby; `stayer` reads that the partner has gone and
  // leaves too; neither keeps a peer session.
  static void PartnerLeaves(ClientProcess& leaver, ClientProcess& stayer) {
    leaver.Command("move 680 570");
    leaver.Command("click 680 570");
    EXPECT_TRUE(leaver.WaitProbe("screenmode", "25", 20000)) << leaver.Command("probe screenmode");
    EXPECT_TRUE(leaver.WaitProbe("players", "0", 10000));
    const std::string gone = Utf8(u8"***  당신의 파트너는 접속이 끊어졌습니다. ***");
    bool told = false;
    for (int waited = 0; waited < 30000 && !told; waited += 200, Pause(200))
      told = stayer.Command("probe videochat").find(gone) != std::string::npos;
    EXPECT_TRUE(told) << stayer.Command("probe videochat");
    stayer.Command("move 680 570");
    stayer.Command("click 680 570");
    EXPECT_TRUE(stayer.WaitProbe("screenmode", "25", 20000)) << stayer.Command("probe screenmode");
    EXPECT_TRUE(stayer.WaitProbe("players", "0", 10000));
  }

  // The survival room's end with the woman and the two men left (men 1 and 4): all write last
  // words; she and man 4 choose each other and man 1 chooses her too. She and man 4 are the
  // couple: a level up each, the survival couple's prizes, the video chat, where they talk until
  // he leaves; man 1, whom nobody chose, is consoled and goes back to the lobby.
  void SurvivalToTheEnd() {
    std::map<int, std::size_t> at;  // slot -> client
    for (std::size_t i = 0; i < clients.size(); ++i)
      if (clients[i]->Command("probe screenmode") != "25") at[std::atoi(clients[i]->Command("probe slot").c_str())] = i;
    ASSERT_EQ(at.size(), 3u);
    ASSERT_TRUE(at.count(0) && at.count(3) && at.count(4)) << "the seats left are not men 1 and 4 and the woman";
    const std::size_t man1 = at[0], man4 = at[3], woman = at[4];
    auto each = [&](const std::function<std::string(std::size_t, ClientProcess&)>& step) {
      std::vector<std::string> failures(3);
      std::vector<std::thread> threads;
      int k = 0;
      for (std::size_t i : {man1, man4, woman}) {
        threads.emplace_back([&, i, k] { failures[k] = step(i, *clients[i]); });
        ++k;
      }
      for (std::thread& t : threads) t.join();
      for (const std::string& f : failures) EXPECT_EQ(f, "");
    };
    each([&](std::size_t i, ClientProcess& c) { return TypeLastWords(c, "bye from " + members[i].id); });
    const std::string words = "bye from " + members[man1].id + "|||bye from " + members[man4].id + "|bye from " +
                              members[woman].id + "|||";
    each([&](std::size_t, ClientProcess& c) { return c.WaitProbe("lastment", words, 60000) ? "" : c.Command("probe lastment"); });
    each([&](std::size_t i, ClientProcess& c) -> std::string {
      if (!c.WaitProbe("screenmode", "37", 60000)) return "mode " + c.Command("probe screenmode");
      ChooseFace(c, i == woman ? 4 : 1);
      return "";
    });
    for (const auto& [probe, value] : std::vector<std::pair<std::string, std::string>>{
             {"choices", "1 0 0 1 4 0 0 0"}, {"couples", "-1 -1 -1 3 3 -1 -1 -1"}, {"screenmode", "39"}})
      each([&](std::size_t, ClientProcess& c) { return c.WaitProbe(probe, value, 60000) ? "" : probe + " " + c.Command("probe " + probe); });
    each([&](std::size_t, ClientProcess& c) -> std::string {
      LeaveMeetingResult(c);
      return "";
    });
    EXPECT_TRUE(clients[man4]->WaitProbe("screenmode", "72", 30000));
    EXPECT_TRUE(clients[woman]->WaitProbe("screenmode", "72", 30000));
    EXPECT_TRUE(clients[man1]->WaitProbe("screenmode", "25", 30000));
    std::map<std::string, std::vector<DWORD>> levels, prizes;
    LevelsAndPrizes(server, &levels, &prizes);
    EXPECT_EQ(levels[members[man4].id], std::vector<DWORD>{2});
    EXPECT_EQ(levels[members[woman].id], std::vector<DWORD>{2});
    EXPECT_EQ(levels[members[man1].id], std::vector<DWORD>{});
    ASSERT_EQ(prizes[members[man4].id].size(), 4u);
    ASSERT_EQ(prizes[members[woman].id].size(), 4u);
    ASSERT_EQ(prizes[members[man1].id].size(), 4u);
    EXPECT_EQ(prizes[members[man4].id][2], 14u);
    EXPECT_EQ(prizes[members[woman].id][2], 24u);
    EXPECT_EQ(prizes[members[man1].id][3], 100u);
    Talk(*clients[woman], *clients[man4], "see you soon");
    PartnerLeaves(*clients[man4], *clients[woman]);
  }

  // A 3:3 show left to run on its own time-outs up to the couple-game choice, where nobody
  // clicks: every member is given a game of the three a 3:3 room plays and each couple plays it.
  // Man 1 and woman 1 choose each other, man 2 chooses woman 2, who chooses man 3, as woman 3
  // does; man 3 lets the time run out. The couple reaches the video chat and leaves it, everybody
  // is back in the lobby, and all six start a second show.
  void ThreeByThreeShow() {
    // Clients 0-2 are the men, 3-5 the women; slots by the probe.
    std::vector<int> slot(clients.size());
    for (std::size_t i = 0; i < clients.size(); ++i) slot[i] = std::atoi(clients[i]->Command("probe slot").c_str());
    AllProbe("screenmode", "31", 300000);
    game.assign(clients.size(), 0);
    OnAll([&](std::size_t i, ClientProcess& c) -> std::string {
      for (int waited = 0; waited < 60000; waited += 200, Pause(200)) {
        game[i] = std::atoi(c.Command("probe game").c_str());
        if (game[i] >= 1 && game[i] <= 3) return "";
      }
      return "game is " + std::to_string(game[i]);
    });
    using Play = std::string (*)(ClientProcess&, ClientProcess&);
    static constexpr Play kPlay[4] = {nullptr, coupleplay::PlayCd, coupleplay::PlayRamen, coupleplay::PlayOctopus};
    static constexpr const char* kMode[4] = {"", "50", "51", "52"};
    std::vector<std::thread> couples;
    std::vector<std::string> failed(4);
    for (int g = 1; g <= 3; ++g) {
      const auto man = std::find(game.begin(), game.begin() + 3, g) - game.begin();
      const auto woman = std::find(game.begin() + 3, game.end(), g) - game.begin();
      ASSERT_LT(man, 3) << "game " << g;
      ASSERT_LT(woman, 6) << "game " << g;
      couples.emplace_back([&, g, man, woman] {
        for (auto i : {man, woman})
          if (!clients[i]->WaitProbe("screenmode", kMode[g], 60000)) failed[g] = "not in game " + std::to_string(g);
        if (failed[g].empty()) failed[g] = kPlay[g](*clients[man], *clients[woman]);
      });
    }
    for (std::thread& t : couples) t.join();
    for (int g = 1; g <= 3; ++g) EXPECT_EQ(failed[g], "") << "game " << g;
    AllProbe("screenmode", "36", 120000);
    const std::string ranking = clients[0]->Command("probe gameresult");
    for (auto& c : clients) EXPECT_EQ(c->Command("probe gameresult"), ranking);

    OnAll([&](std::size_t i, ClientProcess& c) { return TypeLastWords(c, "bye from " + members[i].id); });
    std::vector<std::string> words(8);
    for (std::size_t i = 0; i < clients.size(); ++i) words[slot[i]] = "bye from " + members[i].id;
    std::string all;
    for (int s = 0; s < 8; ++s) all += (s ? "|" : "") + words[s];
    AllProbe("lastment", all, 60000);

    const int chosen[6] = {3, 4, -1, 0, 2, 2};  // client chosen, -1 none
    std::vector<int> choice(8, 0);
    for (std::size_t i = 0; i < clients.size(); ++i) {
      if (chosen[i] < 0) {
        choice[slot[i]] = 5;
        continue;
      }
      const int other = slot[chosen[i]];
      choice[slot[i]] = i < 3 ? other - 3 : other + 1;
    }
    AllProbe("screenmode", "37", 60000);
    OnAll([&](std::size_t i, ClientProcess& c) -> std::string {
      if (chosen[i] >= 0) ChooseFace(c, choice[slot[i]]);
      return "";
    });
    std::string choices, coupled;
    for (int s = 0; s < 8; ++s) {
      choices += (s ? " " : "") + std::to_string(choice[s]);
      const bool in = s == slot[0] || s == slot[3];
      coupled += (s ? " " : "") + std::to_string(in ? slot[0] : -1);
    }
    AllProbe("choices", choices, 60000);
    AllProbe("couples", coupled, 60000);
    AllProbe("screenmode", "39", 60000);
    OnAll([&](std::size_t, ClientProcess& c) -> std::string {
      LeaveMeetingResult(c);
      return "";
    });
    OnAll([&](std::size_t i, ClientProcess& c) {
      const char* mode = i == 0 || i == 3 ? "72" : "25";
      return c.WaitProbe("screenmode", mode, 30000) ? "" : "mode " + c.Command("probe screenmode");
    });
    Talk(*clients[0], *clients[3], "hello there");
    PartnerLeaves(*clients[3], *clients[0]);

    // Back in the lobby, its channel dialog closed, all six fill a new room and start again.
    OnAll([&](std::size_t, ClientProcess& c) -> std::string {
      if (!c.WaitProbe("players", "0", 10000)) return "players " + c.Command("probe players");
      WaitControl(c, kChannelList, [](const Control&) { return true; }, 10000);
      return CloseChannelDialog(c) ? "" : "channel dialog";
    });
    ASSERT_EQ(MakeRoom(*clients[1], "second", 1), "");
    std::vector<std::string> ids{members[1].id};
    for (std::size_t i = 0; i < clients.size(); ++i)
      if (i != 1) {
        ASSERT_EQ(JoinRoom(*clients[i], "second"), "") << members[i].id;
        ids.push_back(members[i].id);
      }
    ASSERT_TRUE(RoomShows(*clients[1], ids, 20000));
    ASSERT_TRUE(WaitControl(*clients[1], kGameStart, [](const Control& k) { return k.enabled; }, 20000));
    ASSERT_EQ(clients[1]->Command("click-control " + std::to_string(kGameStart)), "ok");
    AllProbe("screenmode", "26", 60000);
  }

  // The game each client holds after the choice (1-4).
  std::vector<int> game;
  // Server commands run on the accounts before the members log in.
  std::vector<std::string> accounts;
  // Each member's level when he logged in.
  std::vector<DWORD> levelAtStart = std::vector<DWORD>(8, 1);
};

TEST_F(ShowProgram, EightMembersPlayAFourByFourShow) {
  // Woman 1 may give a present: she has the level for it and an item she does not wear.
  accounts = {"level woman1 12", "item woman1 WshoHEEL0001"};
  levelAtStart[4] = 12;
  GatherAndStart({{"man1", 1}, {"man2", 1}, {"man3", 1}, {"man4", 1},
                  {"woman1", 2}, {"woman2", 2}, {"woman3", 2}, {"woman4", 2}},
                 0);
  if (HasFatalFailure()) return;
  Welcome();
  AllProbe("screenmode", "28", 60000);
  EyeContact();
  SelfIntroduction();
  PsychologicalTest();
  Quiz();
  ChatTime();
  CoupleGameChoice();
  CoupleGames();
  LastWords();
  FinalChoice();
  MeetingResult();
  VideoChat();
}

TEST_F(ShowProgram, SixMembersPlayAThreeByThreeShowAndStartASecond) {
  GatherAndStart({{"man1", 1}, {"man2", 1}, {"man3", 1}, {"woman1", 2}, {"woman2", 2}, {"woman3", 2}}, 1);
  if (HasFatalFailure()) return;
  ThreeByThreeShow();
}

TEST_F(ShowProgram, FiveMembersPlayASurvivalShowToItsEnd) {
  GatherAndStart({{"woman1", 2}, {"man1", 1}, {"man2", 1}, {"man3", 1}, {"man4", 1}}, 2);
  if (HasFatalFailure()) return;
  AllProbe("screenmode", "28", 60000);
  FirstElimination();
  SurvivalToTheSecondElimination();
  SurvivalToTheEnd();
}

}  // namespace
