// scripts/run.sh on the built tree: a port something already listens on is reported and nothing
// starts; on a free port it starts the local game server, then the client against it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "../TestPorts.h"
#include "ClientProcess.h"

namespace {

const std::string kScript = TELLURIVAN_SOURCE_DIR "/scripts/run.sh";

sockaddr_in Loopback(int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return addr;
}

std::string Env(int port) {
  return "RUN_SKIP_BUILD=1 RUN_BUILD_DIR='" TELLURIVAN_BINARY_DIR "' TELLURIVAN_SERVER_PORT=" + std::to_string(port);
}

TEST(RunScript, ATakenPortIsReportedAndNothingStarts) {
  const int port = testports::NextPort();
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // An earlier user of the port may have left connections waiting out their close there.
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  const sockaddr_in addr = Loopback(port);
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(fd, 4), 0);
  FILE* run = popen((Env(port) + " bash '" + kScript + "' 2>&1").c_str(), "r");
  ASSERT_NE(run, nullptr);
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, run)) out += buf;
  const int status = pclose(run);
  close(fd);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(out.find("port " + std::to_string(port) + " on 127.0.0.1 is taken"), std::string::npos) << out;
}

TEST(RunScript, AFreePortGetsTheServerAndThenTheClient) {
  const int port = testports::NextPort();
  ClientProcess client({"RUN_SKIP_BUILD=1", "RUN_BUILD_DIR=" TELLURIVAN_BINARY_DIR,
                        "TELLURIVAN_SERVER_PORT=" + std::to_string(port)});
  client.UseProgram({"bash", kScript});
  ASSERT_TRUE(client.Start());
  EXPECT_TRUE(client.WaitProbe("connected", "1", 10000)) << "the client reached the script's server";
  EXPECT_EQ(client.Command("quit"), "ok");
  EXPECT_EQ(client.Wait(10000), 0);
  // The server went with the script: the port is free again.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in addr = Loopback(port);
  EXPECT_NE(connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  close(fd);
}

}  // namespace
