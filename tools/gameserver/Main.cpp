// The local game server for tests and for trying the client by hand:
//   gameserver [--port N] [--control N] [--script FILE]
// --port: the game port on 127.0.0.1 (default 7774, 0 = any free port);
// --control: a port for line commands (see LocalGameServer::RunCommand), off by default;
// --script: commands run before serving (accounts, refusals, ...).
// Prints "listening PORT [CONTROL]" once it serves.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/LocalGameServer.h"

namespace {
tools::LocalGameServer* g_server = nullptr;

void OnSignal(int) {
  if (g_server) g_server->RequestStop();
}
}  // namespace

int main(int argc, char** argv) {
  int port = 7774;
  int control = -1;
  std::string script;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--port" && i + 1 < argc) {
      port = std::atoi(argv[++i]);
    } else if (a == "--control" && i + 1 < argc) {
      control = std::atoi(argv[++i]);
    } else if (a == "--script" && i + 1 < argc) {
      script = argv[++i];
    } else {
      std::fprintf(stderr, "usage: gameserver [--port N] [--control N] [--script FILE]\n");
      return 2;
    }
  }
  tools::LocalGameServer server;
  if (!script.empty() && !server.RunScript(script)) {
    std::fprintf(stderr, "gameserver: script %s failed\n", script.c_str());
    return 1;
  }
  g_server = &server;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGPIPE, SIG_IGN);
  if (!server.Start(port, control)) {
    std::fprintf(stderr, "gameserver: cannot listen on port %d\n", port);
    return 1;
  }
  if (control >= 0)
    std::printf("listening %d %d\n", server.Port(), server.ControlPort());
  else
    std::printf("listening %d\n", server.Port());
  std::fflush(stdout);
  server.Wait();
  g_server = nullptr;
  return 0;
}
