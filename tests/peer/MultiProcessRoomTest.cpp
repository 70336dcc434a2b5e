#include <gtest/gtest.h>

#include "../TestPorts.h"
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Child {
  FILE* pipe = nullptr;
  std::string out;
};

std::string LineStarting(const std::string& out, const std::string& word) {
  const auto at = out.find(word + " ");
  if (at == std::string::npos) return {};
  return out.substr(at, out.find('\n', at) - at);
}

// Three clients, each its own process with one session on its own address, form one room, agree
// on the slot table, and survive the host quitting with exactly one new host.
TEST(MultiProcessRoom, ThreeClientsAgreeAndSurviveTheHostQuitting) {
  const std::string tool = std::string(TELLURIVAN_BINARY_DIR) + "/tools/peerroom";
  if (access(tool.c_str(), X_OK) != 0) GTEST_SKIP() << "peerroom not built";
  const std::string port = std::to_string(testports::NextPort());
  const char* args[3] = {
      "host 127.0.0.2 - 1 alice 1 0 2000 2500",
      "join 127.0.0.3 127.0.0.2 2 bob 1 300 2000 4500",
      "join 127.0.0.4 127.0.0.2 1 carl 1 800 2000 4500",
  };
  Child runs[3];
  for (int i = 0; i < 3; ++i) {
    const std::string cmd = "TELLURIVAN_PEER_PORT=" + port + " '" + tool + "' " + args[i] + " 2>/dev/null";
    runs[i].pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(runs[i].pipe, nullptr);
  }
  for (Child& r : runs) {
    char buf[512];
    while (fgets(buf, sizeof buf, r.pipe)) r.out += buf;
    EXPECT_EQ(pclose(r.pipe), 0) << r.out;
  }
  for (Child& r : runs) ASSERT_NE(LineStarting(r.out, "table"), "") << r.out;
  // The same slots on every client: host man 1 in slot 0, bob woman 1 in slot 4, carl man 2 in slot 1.
  const std::string table = LineStarting(runs[0].out, "table");
  EXPECT_EQ(table, "table 1 3 0 0 2 0 0 0 host=1 players=3");
  EXPECT_EQ(LineStarting(runs[1].out, "table"), "table 1 3 0 0 2 0 0 0 host=0 players=3");
  EXPECT_EQ(LineStarting(runs[2].out, "table"), "table 1 3 0 0 2 0 0 0 host=0 players=3");
  // After the host quit: bob, the oldest remaining, hosts; carl does not.
  EXPECT_EQ(LineStarting(runs[1].out, "final"), "final 0 3 0 0 2 0 0 0 host=1 players=2");
  EXPECT_EQ(LineStarting(runs[2].out, "final"), "final 0 3 0 0 2 0 0 0 host=0 players=2");
}

}  // namespace
