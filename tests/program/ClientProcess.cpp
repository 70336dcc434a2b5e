/*
 * Runs one program of the build as a child process with a temporary home and drives it through a
 * Unix socket. Start builds the environment, spawns the child as leader of its own process group
 * and hands over to Connect, which retries until the socket accepts or the child ends. Command
 * carries one line out and the answer back, and the probe, terms and login helpers are built on
 * it. Connect, Wait and Kill set pid_ to -1 once the child is reaped, so that no later call
 * signals a number the system may have given away.
 */
#include "ClientProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/Clock.h"

extern char** environ;

namespace {
int g_counter = 0;
}

ClientProcess::ClientProcess(std::vector<std::string> extraEnv) : env_(std::move(extraEnv)) {
  // mkdtemp replaces the six X in place, so this has to be a writable array and not a pointer to a
  // literal.
  char tmpl[] = "/tmp/tvclientXXXXXX";
  home_ = mkdtemp(tmpl) ? tmpl : "/tmp";
  socket_ = home_ + "/automation" + std::to_string(++g_counter) + ".sock";
}

// Home and socket are already set up by the delegated constructor when the body runs, which only
// swaps the program and turns the data copy off.
ClientProcess::ClientProcess(const std::string& program, std::string workDir, std::vector<std::string> extraEnv)
    : ClientProcess(std::move(extraEnv)) {
  program_ = {std::string(TELLURIVAN_BINARY_DIR "/") + program};
  workDir_ = std::move(workDir);
  withData_ = false;
}

ClientProcess::~ClientProcess() {
  if (fd_ >= 0) close(fd_);
  if (pid_ > 0) {
    // The negative number addresses the whole group, whose id is the child's pid because Start
    // made it the leader. The kill comes first, since the wait below blocks until the child has
    // ended.
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::string cmd = "rm -rf '" + home_ + "'";
  [[maybe_unused]] int r = std::system(cmd.c_str());
}

bool ClientProcess::Start() {
  // The first entry of a name wins: the test's own, then these defaults, then the inherited ones.
  std::vector<std::string> env = env_;
  if (withData_) {
    // A copy of the data set of its own, so that a test may change it.
    const std::string data = home_ + "/data";
    std::string cmd = "cp -r '" TELLURIVAN_DATA_DIR "' '" + data + "'";
    if (std::system(cmd.c_str()) != 0) return false;
    env.push_back("TELLURIVAN_DATA=" + data);
  }
  env.push_back("SDL_VIDEODRIVER=dummy");
  env.push_back("SDL_AUDIODRIVER=dummy");
  env.push_back("TELLURIVAN_AUTOMATION=" + socket_);
  env.push_back("XDG_CONFIG_HOME=" + home_ + "/config");
  env.push_back("XDG_STATE_HOME=" + home_ + "/state");
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  // These pointers lead into the strings of env, so they are taken after its last push_back:
  // growing the vector could move the strings.
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // log_ follows the first XDG_STATE_HOME, the one that counts for the child, so a test passing
  // its own value moves both. The name with its equals sign is 15 characters long.
  for (const std::string& e : env)
    if (e.rfind("XDG_STATE_HOME=", 0) == 0) {
      log_ = e.substr(15) + "/tellurivan/TV.log";
      break;
    }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!workDir_.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir_.c_str());
  if (captureStderr_)
    posix_spawn_file_actions_addopen(&actions, 2, (home_ + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> args = program_.empty() ? std::vector<std::string>{TELLURIVAN_BINARY_DIR "/Tellurivan"} : program_;
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // A group of its own, so that whatever it starts ends with it.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  const int spawned = posix_spawnp(&pid_, argv[0], &actions, &attr, argv.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    // A failed spawn leaves pid_ unspecified, and the destructor acts on any positive number.
    pid_ = -1;
    return false;
  }
  return Connect(20000);
}

bool ClientProcess::Connect(int timeoutMs) {
  const DWORD start = timeGetTime();
  while (timeGetTime() - start < static_cast<DWORD>(timeoutMs)) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socket_.c_str(), sizeof addr.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      fd_ = fd;
      return true;
    }
    close(fd);
    int status = 0;
    // A child that has ended will not accept any more, so this gives up before the time-out. The
    // call also reaps it, so the exit code must be kept here for a later Wait.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return false;
    }
    Sleep(20);
  }
  return false;
}

std::string ClientProcess::Command(const std::string& line) {
  if (fd_ < 0) return "error not connected";
  const std::string out = line + "\n";
  // MSG_NOSIGNAL turns a vanished client into an error answer; otherwise SIGPIPE would by default
  // end the test program.
  if (send(fd_, out.data(), out.size(), MSG_NOSIGNAL) < 0) return "error send";
  std::string answer;
  for (;;) {
    // One recv may bring half a line or several, so buffer_ outlives the call and keeps what
    // follows the newline.
    const auto nl = buffer_.find('\n');
    if (nl != std::string::npos) {
      std::string l = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      if (!answer.empty()) answer += "\n";
      answer += l;
      // Dumps end with a line "end"; every other answer is one line.
      if (line != "windows" || l == "end") return answer;
      continue;
    }
    pollfd p{fd_, POLLIN, 0};
    // Generous: a loaded machine running the sanitizer build can be slow to answer.
    if (poll(&p, 1, 30000) <= 0) return "error timeout";
    char buf[4096];
    const ssize_t n = recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) return "error closed";
    buffer_.append(buf, static_cast<std::size_t>(n));
  }
}

bool ClientProcess::WaitProbe(const std::string& name, const std::string& value, int timeoutMs) {
  const DWORD start = timeGetTime();
  while (timeGetTime() - start < static_cast<DWORD>(timeoutMs)) {
    if (Command("probe " + name) == value) return true;
    Sleep(20);
  }
  return false;
}

bool ClientProcess::LogInFromTheStart(const std::string& asciiID) {
  if (!WaitProbe("connected", "1", 10000)) return false;
  // A click ends the opening movie; it lands where the start screen has no button.
  if (Command("click 20 20") != "ok" || !WaitProbe("screenmode", "19", 5000)) return false;
  Command("move 440 550");
  Command("click 440 550");
  // The answer to the button click is not looked at: had it missed, no terms dialog would come up
  // and this step would fail.
  if (!AcceptTerms(10000) || !WaitProbe("screenmode", "21", 10000)) return false;
  // Each step waits a little: a screen reads its box once a frame.
  Sleep(300);
  // On the two-set Hangul keyboard r, k, s, k are ㄱ, ㅏ, ㄴ, ㅏ, which compose to 가나.
  if (asciiID.empty())
    for (const char* key : {"r", "k", "s", "k"}) Command(std::string("key ") + key);
  else
    Command("text " + asciiID);
  Sleep(300);
  Command("key Tab");
  Sleep(300);
  Command("text pw12");
  Sleep(300);
  Command("key Return");
  return WaitProbe("screenmode", "23", 10000);
}

bool ClientProcess::AcceptTerms(int timeoutMs) {
  const DWORD start = timeGetTime();
  while (timeGetTime() - start < static_cast<DWORD>(timeoutMs)) {
    if (Command("click-control 1048") == "ok") return true;  // the terms' YES button
    Sleep(50);
  }
  return false;
}

int ClientProcess::Wait(int timeoutMs) {
  // Connect may already have reaped the child: a client that exits with 1 while starting makes
  // Start false, and this then returns the 1.
  if (pid_ <= 0) return exitCode_;
  const DWORD start = timeGetTime();
  while (pid_ > 0 && timeGetTime() - start < static_cast<DWORD>(timeoutMs)) {
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    Sleep(10);
  }
  return -1;
}

void ClientProcess::Kill() {
  if (fd_ >= 0) close(fd_);
  // Later commands now answer "error not connected". The home stays until the destructor, so the
  // logs can still be read after a kill.
  fd_ = -1;
  if (pid_ <= 0) return;
  kill(-pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

namespace {
std::string FileText(const std::string& path) {
  // A file that cannot be opened reads as an empty string, and binary mode leaves the log's \r\n
  // as written.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

std::string ClientProcess::LogText() const { return FileText(log_); }

std::string ClientProcess::StderrText() const { return FileText(home_ + "/stderr.txt"); }
