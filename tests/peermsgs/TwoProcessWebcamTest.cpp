// Two client processes in one session exchange pictures of their synthetic cameras; each shows
// the other's picture doubled beside its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Child {
  FILE* pipe = nullptr;
  std::string out;
};

int FramesOf(const std::string& out) {
  const auto at = out.find("frames ");
  return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 7);
}

TEST(TwoProcessWebcam, EachShowsThePartnersPictureDoubled) {
  const std::string tool = std::string(TELLURIVAN_BINARY_DIR) + "/tools/camchat";
  if (access(tool.c_str(), X_OK) != 0) GTEST_SKIP() << "camchat not built";
  const std::string port = std::to_string(27000 + getpid() % 20000);
  const char* args[2] = {
      "host 127.0.4.2 - 1 adam 0 9000",
      "join 127.0.4.3 127.0.4.2 2 eve 1500 9000",
  };
  Child runs[2];
  for (int i = 0; i < 2; ++i) {
    const std::string cmd = "SDL_VIDEODRIVER=dummy TELLURIVAN_CAMERA=synthetic TELLURIVAN_PEER_PORT=" + port + " '" +
                            tool + "' " + args[i] + " 2>/dev/null";
    runs[i].pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(runs[i].pipe, nullptr);
  }
  for (Child& r : runs) {
    char buf[512];
    while (fgets(buf, sizeof buf, r.pipe)) r.out += buf;
    pclose(r.pipe);
  }
  for (Child& r : runs) {
    EXPECT_NE(r.out.find(" ok slot="), std::string::npos) << r.out;
    // A picture every 500 ms for several seconds; some unguaranteed ones may be lost.
    EXPECT_GE(FramesOf(r.out), 3) << r.out;
    EXPECT_NE(r.out.find("shown ok distinct="), std::string::npos) << r.out;
  }
}

}  // namespace
