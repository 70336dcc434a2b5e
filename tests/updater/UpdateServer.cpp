/*
 * Runs ftpd.py as a child process and learns from its log what clients fetched. Start spawns it
 * with standard output on a pipe and standard error in the log file, and succeeds once it has
 * printed its ready line; Stop ends it and closes the pipe. Downloaded polls the log and moves
 * read_ past what it has reported.
 */
#include "UpdateServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "../TestPorts.h"

extern char** environ;

UpdateServer::UpdateServer(std::string root) : root_(std::move(root)), log_(root_ + ".log") {}

UpdateServer::~UpdateServer() { Stop(); }

bool UpdateServer::Start(const Options& options) {
  // A port of this process's block may still be held by something else: the next one is tried.
  for (int attempt = 0; attempt < 4; ++attempt) {
    port_ = testports::NextPort();
    std::vector<std::string> args = {"/usr/bin/python3", TELLURIVAN_SOURCE_DIR "/tests/updater/ftpd.py", root_,
                                     std::to_string(port_)};
    if (options.rate > 0) args.insert(args.end(), {"--rate", std::to_string(options.rate)});
    if (!options.cut.empty()) args.insert(args.end(), {"--cut", options.cut});
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must be complete by now and outlive
    // the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy made on descriptor 1 stays
    // open there.
    if (pipe2(out, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, a server that exits early gives end of file at once
    // instead of a 10 second wait.
    close(out[1]);
    if (spawned != 0) {
      close(out[0]);
      pid_ = -1;
      return false;
    }
    std::string said;
    pollfd p{out[0], POLLIN, 0};
    // The ready line may arrive in pieces, so they are gathered in said; the timeout applies to
    // each wait, not to the whole loop.
    while (said.find("ready\n") == std::string::npos && poll(&p, 1, 10000) > 0) {
      char buf[64];
      const ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      said.append(buf, static_cast<std::size_t>(n));
    }
    // Kept open while the server runs: it must never write into a closed pipe.
    said_ = out[0];
    if (said.find("ready\n") != std::string::npos) return true;
    // Reaps this child and closes its pipe before the next attempt overwrites pid_ and said_.
    Stop();
  }
  return false;
}

void UpdateServer::Stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  if (said_ >= 0) close(said_);
  said_ = -1;
}

std::vector<std::string> UpdateServer::Downloaded(int timeoutMs) {
  std::string log;
  std::size_t closed = std::string::npos;
  for (int waited = 0;; waited += 20) {
    std::ifstream in(log_);
    std::stringstream ss;
    ss << in.rdbuf();
    log = ss.str();
    // The search starts at read_, so the end of a session already reported is not found again.
    closed = log.find("FTP session closed", read_);
    if (closed != std::string::npos || waited >= timeoutMs) break;
    poll(nullptr, 0, 20);
  }
  const std::size_t end = closed == std::string::npos ? log.size() : log.find('\n', closed);
  std::istringstream lines(log.substr(read_, end == std::string::npos ? std::string::npos : end - read_));
  read_ = end == std::string::npos ? log.size() : end + 1;
  std::vector<std::string> names;
  std::string line;
  while (std::getline(lines, line)) {
    const auto retr = line.find(" RETR ");
    if (retr == std::string::npos) continue;
    // " RETR " is six characters long, so the path starts at retr + 6 and runs to the next space.
    // "/tvstart/tvver.ini" then gives "tvver.ini"; without a slash, npos + 1 wraps to 0 and the
    // whole path is kept.
    const std::string path = line.substr(retr + 6, line.find(' ', retr + 6) - (retr + 6));
    names.push_back(path.substr(path.rfind('/') + 1));
  }
  return names;
}
