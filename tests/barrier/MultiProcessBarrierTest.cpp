// Three client processes in one room pass a stage together; one held back at the next stage
// makes the host declare the delay after 90 s (at an accelerated clock) and then quits with the
// dispatcher's notice.
#include <gtest/gtest.h>

#include "../TestPorts.h"
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/Text.h"

namespace {

struct Child {
  FILE* pipe = nullptr;
  std::string out;
  int status = 0;
};

bool Has(const std::string& out, const std::string& line) { return out.find(line) != std::string::npos; }

// The game time in "WORD ... at MS" for the line starting with `prefix`, or -1.
long TimeOf(const std::string& out, const std::string& prefix) {
  const auto at = out.find(prefix);
  if (at == std::string::npos) return -1;
  const auto t = out.find(" at ", at);
  return t == std::string::npos ? -1 : std::atol(out.c_str() + t + 4);
}

TEST(MultiProcessBarrier, ThreeClientsPassTogetherAndTheHeldBackOneQuits) {
  const std::string tool = std::string(TELLURIVAN_BINARY_DIR) + "/tools/barrierroom";
  if (access(tool.c_str(), X_OK) != 0) GTEST_SKIP() << "barrierroom not built";
  const std::string port = std::to_string(testports::NextPort());
  // Joining at 2 s and 4 s (time for the host to be up, even on a loaded machine); stage 4
  // reached at 20 s, 20.5 s and 24 s, well after both have joined even when a loaded machine is
  // slow to start them; stage 6 at 25 s by two of them, never by the third.
  const char* args[3] = {
      "host 127.0.3.2 - 1 alice 1 0 118000 4@20000 6@25000",
      "join 127.0.3.3 127.0.3.2 2 bob 1 2000 118000 4@20500 6@25000",
      "join 127.0.3.4 127.0.3.2 1 carl 1 4000 118000 4@24000",
  };
  Child runs[3];
  for (int i = 0; i < 3; ++i) {
    const std::string cmd = "TELLURIVAN_TIME_SCALE=12 TELLURIVAN_PEER_PORT=" + port + " '" + tool + "' " + args[i] +
                            " 2>/dev/null";
    runs[i].pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(runs[i].pipe, nullptr);
  }
  for (Child& r : runs) {
    char buf[512];
    while (fgets(buf, sizeof buf, r.pipe)) r.out += buf;
    r.status = pclose(r.pipe);
  }
  for (Child& r : runs) ASSERT_TRUE(Has(r.out, "passed 4 at ")) << r.out;
  // Nobody passes stage 4 before the last one has come to it. Each process counts from its own
  // start, a loaded machine starting them up to some 150 ms of wall time (2 s of game time) apart;
  // a barrier that did not wait would open at 20 s, or 25 s for stage 6.
  for (Child& r : runs) EXPECT_GE(TimeOf(r.out, "passed 4"), 22000) << r.out;
  for (Child& r : runs) EXPECT_LT(TimeOf(r.out, "passed 4"), 29000) << r.out;

  // The two at stage 6 go on 90 s after their arrival; the host's delay ends the held-back one.
  EXPECT_EQ(WEXITSTATUS(runs[0].status), 0) << runs[0].out;
  EXPECT_EQ(WEXITSTATUS(runs[1].status), 0) << runs[1].out;
  EXPECT_GE(TimeOf(runs[0].out, "passed 6"), 109000) << runs[0].out;
  EXPECT_GE(TimeOf(runs[1].out, "passed 6"), 109000) << runs[1].out;
  EXPECT_EQ(WEXITSTATUS(runs[2].status), 3) << runs[2].out;
  // The tool prints its notice as UTF-8.
  EXPECT_TRUE(Has(runs[2].out, platform::Cp949ToUtf8("quit: 다른 사용자들과 연결이 끊어졌습니다. at "))) << runs[2].out;
  EXPECT_GE(TimeOf(runs[2].out, "quit:"), 108000) << runs[2].out;
  EXPECT_FALSE(Has(runs[0].out, "quit:"));
  EXPECT_FALSE(Has(runs[1].out, "quit:"));
}

}  // namespace
