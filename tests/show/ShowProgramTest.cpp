// The show played by real client processes against the local server: eight members on their own
// loopback addresses fill a 4:4 room and play it stage by stage at an accelerated clock, with
// their input sent through the automation sockets.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../TestPorts.h"
#include "../program/ClientProcess.h"
#include "../program/RoomDriver.h"
#include "common/LocalGameServer.h"
#include "engine/LoadPIC.h"

namespace {

using namespace roomdriver;

// The game clock runs this many times faster than the wall clock.
constexpr int kTimeScale = 5;

// A picture of the data set, decoded in the 565 layout the clients use.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint16_t> pixels;
  std::uint16_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Picture Load(const std::string& path) {
  std::ifstream in(std::string(TELLURIVAN_DATA_DIR) + "/" + path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Picture p;
  const char* why = nullptr;
  EXPECT_TRUE(DecodePIC(bytes.data(), bytes.size(), true, &p.width, &p.height, &p.pixels, &why)) << path;
  return p;
}

// The screen's pixel as a 565 word, or -1.
int ScreenPixel(ClientProcess& c, int x, int y) {
  int r = 0, g = 0, b = 0;
  if (std::sscanf(c.Command("pixel " + std::to_string(x) + " " + std::to_string(y)).c_str(), "%d %d %d", &r, &g, &b) != 3)
    return -1;
  return PackRGB16(true, static_cast<unsigned>(r), static_cast<unsigned>(g), static_cast<unsigned>(b));
}

std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, by)) out.push_back(part);
  if (!text.empty() && text.back() == by) out.push_back("");
  return out;
}

class ShowProgram : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.Start(0)); }
  void TearDown() override {
    for (auto& c : clients) c->Command("quit");
    for (auto& c : clients) c->Wait(15000);
    server.Stop();
  }

  // Eight members (men 1-4 on clients 0-3, women 1-4 on 4-7) in the lobby, then in one room whose
  // master starts the show.
  void GatherAndStart() {
    for (int i = 0; i < 8; ++i)
      members.push_back({(i < 4 ? "man" : "woman") + std::to_string(i % 4 + 1), i < 4 ? 1 : 2,
                         "127.0.0." + std::to_string(i + 2)});
    for (const Member& m : members) server.AddUser(m.id, m.sex);
    const int peerPort = testports::NextPort();
    const std::vector<std::string> env{"TELLURIVAN_TIME_SCALE=" + std::to_string(kTimeScale),
                                       "TELLURIVAN_FRAME_PACING=1"};
    for (const Member& m : members) clients.push_back(Launch(server, m, peerPort, env));
    EnterAll(clients, members);
    if (HasFatalFailure()) return;
    ASSERT_EQ(MakeRoom(*clients[0], "show"), "");
    for (std::size_t i = 1; i < 8; ++i) ASSERT_EQ(JoinRoom(*clients[i], "show"), "") << members[i].id;
    std::vector<std::string> ids;
    for (const Member& m : members) ids.push_back(m.id);
    ASSERT_TRUE(RoomShows(*clients[0], ids, 20000));
    ASSERT_TRUE(WaitControl(*clients[0], kGameStart, [](const Control& k) { return k.enabled; }, 20000));
    ASSERT_EQ(clients[0]->Command("click-control " + std::to_string(kGameStart)), "ok");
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

  tools::LocalGameServer server;
  std::vector<Member> members;
  std::vector<std::unique_ptr<ClientProcess>> clients;
};

TEST_F(ShowProgram, EightMembersPlayAFourByFourShow) {
  GatherAndStart();
  if (HasFatalFailure()) return;
  Welcome();
  AllProbe("screenmode", "28", 60000);
  EyeContact();
}

}  // namespace
