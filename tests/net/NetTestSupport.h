// Shared scaffolding of the network tests: a main window whose WM_SOCKET goes to a callback, a
// pump that runs the main thread's loop until a condition holds, a log in a temporary data
// directory, and a raw loopback peer for the platform socket's tests.
#pragma once

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/CLog.h"
#include "platform/AsyncSocket.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace nettest {

inline std::function<void(WPARAM, LPARAM)> g_onSocket;

inline LRESULT TestWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SOCKET) {
    if (g_onSocket) g_onSocket(wParam, lParam);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Dispatches whatever is ready, once.
inline void Drain() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

// Runs the main thread's loop until `done` holds or `timeoutMs` of real time passed.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
  const DWORD start = timeGetTime();
  for (;;) {
    Drain();
    if (done()) return true;
    if (timeGetTime() - start > static_cast<DWORD>(timeoutMs)) return false;
    platform::PumpEvents(5);
  }
}

// Runs the loop for a while regardless.
inline void PumpFor(int ms) {
  PumpUntil([] { return false; }, ms);
}

class NetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetWindowing();
    platform::ResetEventLoop();
    platform::ResetSockets();
    platform::UseRealClock();
    platform::RecordMessageBoxes(true);
    platform::ClearRecordedMessageBoxes();
    dir_ = ::testing::TempDir() + "nettest" + std::to_string(::getpid());
    const std::string cmd = "mkdir -p '" + dir_ + "/TextFile'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    platform::SetDataDirectory(dir_);
    g_Log.Open("textfile\\TV.log");
    WNDCLASSEX wc{};
    wc.lpfnWndProc = TestWndProc;
    wc.lpszClassName = "NetTestWindow";
    RegisterClassEx(&wc);
    hwnd_ = CreateWindowEx(0, "NetTestWindow", "net", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, 0, nullptr,
                           nullptr);
    ASSERT_NE(hwnd_, nullptr);
    Drain();
  }
  void TearDown() override {
    g_onSocket = nullptr;
    platform::ResetSockets();
    platform::ResetWindowing();
    platform::ResetEventLoop();
    platform::RecordMessageBoxes(false);
    g_Log.Close();
    platform::SetDataDirectory("");
    const std::string cmd = "rm -rf '" + dir_ + "'";
    std::system(cmd.c_str());
  }

  // The log's lines (CP949, as the literals of the tests); closes the log (read it at the end of a test).
  std::vector<std::string> LogLines() {
    g_Log.Close();
    std::ifstream in(dir_ + "/TextFile/TV.log", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string all = ss.str();
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < all.size()) {
      std::size_t end = all.find("\r\n", pos);
      if (end == std::string::npos) end = all.size();
      lines.push_back(all.substr(pos, end - pos));
      pos = end + 2;
    }
    return lines;
  }
  static int Count(const std::vector<std::string>& lines, const std::string& utf8Line) {
    int n = 0;
    for (const std::string& l : lines) n += l == utf8Line;
    return n;
  }

  std::string dir_;
  HWND hwnd_ = nullptr;
};

// A listening loopback socket and the peers it accepts (blocking calls with time-outs).
class RawListener {
 public:
  RawListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    ::listen(fd_, 8);
    socklen_t len = sizeof sa;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len);
    port_ = ntohs(sa.sin_port);
  }
  ~RawListener() {
    for (int p : peers_) ::close(p);
    if (fd_ >= 0) ::close(fd_);
  }
  int Port() const { return port_; }
  // Accepts one peer while pumping the client's loop.
  int AcceptPumping(int timeoutMs = 3000) {
    int peer = -1;
    PumpUntil(
        [&] {
          pollfd p{fd_, POLLIN, 0};
          if (poll(&p, 1, 0) == 1) peer = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
          return peer >= 0;
        },
        timeoutMs);
    if (peer >= 0) peers_.push_back(peer);
    return peer;
  }
  void StopListening() {
    ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::vector<int> peers_;
};

inline SOCKADDR_IN Loopback(int port) {
  SOCKADDR_IN a{};
  a.sin_family = AF_INET_FAMILY;
  a.sin_port = platform::HostToNet16(static_cast<WORD>(port));
  platform::ParseIPv4("127.0.0.1", &a.sin_addr);
  return a;
}

// Reads exactly `n` bytes from a blocking peer while the client's loop keeps running.
inline std::vector<std::uint8_t> ReadPumping(int fd, std::size_t n, int timeoutMs = 5000) {
  std::vector<std::uint8_t> got;
  PumpUntil(
      [&] {
        pollfd p{fd, POLLIN, 0};
        while (got.size() < n && poll(&p, 1, 0) == 1) {
          std::uint8_t buffer[65536];
          const ssize_t r = ::recv(fd, buffer, std::min(sizeof buffer, n - got.size()), 0);
          if (r <= 0) return true;
          got.insert(got.end(), buffer, buffer + r);
        }
        return got.size() >= n;
      },
      timeoutMs);
  return got;
}

}  // namespace nettest
