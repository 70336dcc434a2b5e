/*
 * Lets an outside process drive and inspect the program through text lines on a Unix-domain
 * socket. StartAutomation opens the listener only when an environment variable gives a path. The
 * event loop then calls OnListenReadable for new clients and OnClientReadable for their bytes,
 * which are cut into lines, run by RunAutomationCommand and answered in order. The client table is
 * shared by these callbacks and StopAutomation, so a client is looked up again after each command.
 * Other code can add its own probes and commands by name.
 */
#include "platform/Automation.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <poll.h>
#include <sstream>
#include <vector>

#include <strings.h>

#include <algorithm>

#include "platform/Backend.h"
#include "platform/Dialog.h"
#include "platform/EventLoop.h"
#include "platform/Text.h"
#include "platform/Video.h"
#include "platform/Window.h"

namespace platform {
namespace {

// pending holds bytes that do not yet form a whole line; a command may arrive split over several
// reads.
struct Client {
  int fd;
  int watch;
  std::string pending;
};

int g_listenFd = -1;
int g_listenWatch = 0;
std::string g_path;
std::map<int, Client> g_clients;
std::map<std::string, std::function<std::string()>> g_probes;
std::map<std::string, std::function<std::string(const std::string&)>> g_commands;

// An unknown descriptor is ignored, so closing twice does nothing. The watch is removed before the
// descriptor number becomes free for reuse.
void CloseClient(int fd) {
  auto it = g_clients.find(fd);
  if (it == g_clients.end()) return;
  RemoveFdWatch(it->second.watch);
  close(fd);
  g_clients.erase(it);
}

// Writes the whole answer before returning. The socket is non-blocking, so a full buffer is waited
// on for up to a second at a time and tried again. Other errors drop the rest of the answer.
void SendLine(int fd, const std::string& line) {
  std::string out = line + "\n";
  const char* p = out.data();
  std::size_t left = out.size();
  while (left > 0) {
    // Without MSG_NOSIGNAL, a client that has already left would end the program with SIGPIPE.
    const ssize_t n = send(fd, p, left, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd pfd{fd, POLLOUT, 0};
      poll(&pfd, 1, 1000);
      continue;
    }
    if (n <= 0) return;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

void OnClientReadable(int fd) {
  char buf[4096];
  for (;;) {
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n > 0) {
      auto it = g_clients.find(fd);
      if (it == g_clients.end()) return;
      it->second.pending.append(buf, static_cast<std::size_t>(n));
      // A runaway client cannot grow the buffer without bound.
      if (it->second.pending.size() > (1u << 20)) {
        CloseClient(fd);
        return;
      }
      continue;
    }
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      // Answer what is complete, then drop the client.
      break;
    }
    if (errno == EINTR) continue;
    break;
  }
  // Commands run in order, one line each; "quit" may end the program, so each line is taken out
  // of the buffer before it runs.
  for (;;) {
    // Looked up afresh on each round, because a command may have closed this client and an older
    // iterator would dangle.
    auto it = g_clients.find(fd);
    if (it == g_clients.end()) return;
    const auto nl = it->second.pending.find('\n');
    if (nl == std::string::npos) break;
    std::string line = it->second.pending.substr(0, nl);
    it->second.pending.erase(0, nl + 1);
    // Accepts lines ending in CR LF as well as plain LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string answer = RunAutomationCommand(line);
    SendLine(fd, answer);
  }
  char probe;
  // The read loop stops both when no bytes are left and when the client has finished sending.
  // Peeking one byte tells them apart: 0 means the end, and by now all complete lines have been
  // answered.
  const ssize_t n = recv(fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n == 0) CloseClient(fd);
}

void OnListenReadable() {
  for (;;) {
    // Accepts until none is waiting. The flags are given here because accepted sockets do not
    // inherit non-blocking mode from the listener on Linux.
    const int fd = accept4(g_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    Client c{fd, 0, {}};
    c.watch = AddFdWatch(fd, POLLIN, [fd](short) { OnClientReadable(fd); });
    g_clients[fd] = c;
  }
}

bool ParseInts(std::istringstream& in, int* a, int* b) { return static_cast<bool>(in >> *a >> *b); }

}  // namespace

// Registering a name again replaces the earlier function.
void RegisterProbe(const std::string& name, std::function<std::string()> read) { g_probes[name] = std::move(read); }
// Built-in commands are matched first, so a registered command named "click", for example, would
// never be reached.
void RegisterCommand(const std::string& name, std::function<std::string(const std::string&)> run) {
  g_commands[name] = std::move(run);
}
void ClearProbes() {
  g_probes.clear();
  g_commands.clear();
}

// The controls of a dialog, one line each, with a list's lines and selection.
static std::string DescribeControls(HWND dialog) {
  std::string out;
  HWND children[256];
  const int n = ChildWindows(dialog, children, 256);
  for (int i = 0; i < n; ++i) {
    const HWND c = children[i];
    char cls[64] = {}, text[256] = {};
    GetClassName(c, cls, sizeof cls);
    GetWindowText(c, text, sizeof text);
    RECT r{};
    GetWindowRect(c, &r);
    char row[768];
    std::snprintf(row, sizeof row, "  control id=%d class=%s rect=%d,%d,%d,%d visible=%d enabled=%d text=%s\n",
                  GetDlgCtrlID(c), cls, static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
                  static_cast<int>(r.bottom), IsWindowVisible(c) ? 1 : 0, IsWindowEnabled(c) ? 1 : 0,
                  Cp949ToUtf8(text).c_str());
    out += row;
    // Window class names ignore case. List boxes and combo boxes use different message numbers for
    // the same questions, hence the paired choices below.
    const bool list = strcasecmp(cls, "listbox") == 0, combo = strcasecmp(cls, "combobox") == 0;
    if (!list && !combo) continue;
    const LRESULT count = SendMessage(c, list ? static_cast<UINT>(LB_GETCOUNT) : static_cast<UINT>(CB_GETCOUNT), 0, 0);
    const LRESULT cur = SendMessage(c, list ? static_cast<UINT>(LB_GETCURSEL) : static_cast<UINT>(CB_GETCURSEL), 0, 0);
    std::snprintf(row, sizeof row, "    lines=%ld selection=%ld\n", static_cast<long>(count), static_cast<long>(cur));
    out += row;
    // At most 500 lines are listed. An error count of -1 lists none.
    for (LRESULT k = 0; k < count && k < 500; ++k) {
      const LRESULT len = SendMessage(c, list ? static_cast<UINT>(LB_GETTEXTLEN) : static_cast<UINT>(CB_GETLBTEXTLEN), static_cast<WPARAM>(k), 0);
      // A list that stores no strings may copy its item data instead of text, so the buffer has
      // room for at least one pointer-sized value. With 8-byte pointers, length 3 gives 9 bytes
      // and length 20 gives 21; an error length of -1 also gives 9, left as zeros.
      std::string line(static_cast<std::size_t>(std::max<LRESULT>(len, static_cast<LRESULT>(sizeof(ULONG_PTR)))) + 1,
                       '\0');
      if (len >= 0) SendMessage(c, list ? static_cast<UINT>(LB_GETTEXT) : static_cast<UINT>(CB_GETLBTEXT), static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(line.data()));
      const LRESULT data = SendMessage(c, list ? static_cast<UINT>(LB_GETITEMDATA) : static_cast<UINT>(CB_GETITEMDATA), static_cast<WPARAM>(k), 0);
      std::snprintf(row, sizeof row, "    line %ld data=%lld text=%s\n", static_cast<long>(k),
                    static_cast<long long>(data), Cp949ToUtf8(line.c_str()).c_str());
      out += row;
    }
  }
  return out;
}

// The first word picks the command and the rest are its arguments. The answer carries no final
// line break, since SendLine adds it, and failures begin with "error".
std::string RunAutomationCommand(const std::string& line) {
  std::istringstream in(line);
  std::string cmd;
  in >> cmd;
  if (cmd == "move" || cmd == "click" || cmd == "dblclick") {
    int x = 0, y = 0;
    if (!ParseInts(in, &x, &y)) return "error usage: " + cmd + " X Y";
    // "click X Y down" and "click X Y up" hold the button between them, so that input polled
    // once a frame sees the press.
    std::string half;
    in >> half;
    if (cmd != "click" && !half.empty()) return "error usage: " + cmd + " X Y";
    if (!half.empty() && half != "down" && half != "up") return "error usage: click X Y [down|up]";
    // The pointer moves first, so the press lands on whatever is under the new position.
    SimulateMouseMove(x, y);
    if (cmd != "move") {
      const int presses = cmd == "dblclick" ? 2 : 1;
      // "dblclick 10 20" sends down, up, down, up; "click 10 20 down" sends only the press and
      // leaves the button held.
      for (int i = 0; i < presses; ++i) {
        if (half != "up") SimulateMouseButton(0, true, x, y);
        if (half != "down") SimulateMouseButton(0, false, x, y);
      }
    }
    return "ok";
  }
  if (cmd == "key") {
    std::string rest;
    std::getline(in, rest);
    while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    // "key NAME", "key NAME down", "key NAME up"; names may hold blanks ("Right Alt").
    bool press = true, release = true;
    // Only the last word can be a direction. "Right Alt down" presses "Right Alt", while in plain
    // "Right Alt" the last word is "Alt", so the name stays whole and is pressed and released.
    const auto sp = rest.rfind(' ');
    if (sp != std::string::npos) {
      const std::string last = rest.substr(sp + 1);
      if (last == "down") {
        release = false;
        rest.erase(sp);
      } else if (last == "up") {
        press = false;
        rest.erase(sp);
      }
    }
    if (rest.empty()) return "error usage: key NAME [down|up]";
    if (press && !SimulateKeyByName(rest.c_str(), true)) return "error unknown key";
    if (release && !SimulateKeyByName(rest.c_str(), false)) return "error unknown key";
    return "ok";
  }
  if (cmd == "text") {
    // Cut from the raw line after "text " so that blanks survive: two blanks before "a" type a
    // blank and then "a".
    std::string rest = line.size() > 5 ? line.substr(5) : "";
    SimulateText(rest.c_str());
    return "ok";
  }
  if (cmd == "probe") {
    std::string name;
    in >> name;
    auto it = g_probes.find(name);
    if (it == g_probes.end()) return "error unknown probe";
    // Probes answer in the program's CP949; the socket speaks UTF-8, one line per answer.
    std::string answer = Cp949ToUtf8(it->second());
    // A line feed becomes a backslash and the letter n, and a carriage return is removed, so CR LF
    // turns into one escape. The search can resume at the same place because the replacement holds
    // neither character.
    for (std::size_t at = 0; (at = answer.find_first_of("\r\n", at)) != std::string::npos;)
      answer.replace(at, 1, answer[at] == '\n' ? "\\n" : "");
    return answer;
  }
  if (cmd == "capture") {
    std::string path;
    in >> path;
    if (path.empty()) return "error usage: capture PATH";
    return CaptureScreenPng(path) ? "ok" : "error no picture";
  }
  if (cmd == "pixel") {
    int x = 0, y = 0, r = 0, g = 0, b = 0;
    if (!ParseInts(in, &x, &y)) return "error usage: pixel X Y";
    if (!ScreenPixel(x, y, &r, &g, &b)) return "error no picture there";
    return std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b);
  }
  if (cmd == "windows") {
    // Reports up to 512 windows. Child windows are skipped here; those of a dialog are listed by
    // DescribeControls.
    std::vector<WindowInfo> infos(512);
    const int n = EnumerateWindows(infos.data(), static_cast<int>(infos.size()));
    std::string out;
    for (int i = 0; i < n; ++i) {
      const WindowInfo& w = infos[static_cast<std::size_t>(i)];
      const bool top = w.parent == nullptr;
      if (!top) continue;
      char row[512];
      std::snprintf(row, sizeof row, "window class=%s title=%s visible=%d enabled=%d rect=%d,%d,%d,%d\n",
                    Cp949ToUtf8(w.className).c_str(), Cp949ToUtf8(w.title).c_str(), w.visible ? 1 : 0,
                    w.enabled ? 1 : 0, static_cast<int>(w.rect.left), static_cast<int>(w.rect.top),
                    static_cast<int>(w.rect.right), static_cast<int>(w.rect.bottom));
      out += row;
      if (IsDialog(w.hwnd)) out += DescribeControls(w.hwnd);
      if (const char* text = MessageBoxText(w.hwnd)) {
        std::string body = Cp949ToUtf8(text);
        // Line breaks become blanks so that the message text stays on one output line.
        std::replace(body.begin(), body.end(), '\n', ' ');
        std::replace(body.begin(), body.end(), '\r', ' ');
        out += "  text=" + body + "\n";
      }
    }
    // This answer spans several lines, so a closing "end" tells the client where to stop reading.
    return out + "end";
  }
  if (cmd == "click-control") {
    int id = 0;
    if (!(in >> id)) return "error usage: click-control ID";
    // The topmost visible dialog that has the control.
    HWND tops[256];
    const int n = TopLevelWindows(tops, 256);
    // Searched from the back of the array, where the topmost window is, so a dialog in front wins
    // when two use the same control id.
    for (int i = n - 1; i >= 0; --i) {
      if (!IsDialog(tops[i]) || !IsWindowVisible(tops[i])) continue;
      const HWND c = GetDlgItem(tops[i], id);
      RECT r{};
      if (!c || !IsWindowVisible(c) || !GetWindowRect(c, &r)) continue;
      // Aims at the middle of the control: edges at 100 and 181 give x = 140.
      const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
      InjectMouseMove(x, y);
      InjectMouseButton(0, true, x, y);
      InjectMouseButton(0, false, x, y);
      return "ok";
    }
    return "error no such control";
  }
  if (cmd == "quit") {
    InjectClose();
    return "ok";
  }
  if (cmd.empty()) return "error empty command";
  // Reached only when no built-in name matched. The function gets the rest of the line without its
  // leading blanks.
  const auto game = g_commands.find(cmd);
  if (game != g_commands.end()) {
    std::string args;
    std::getline(in, args);
    while (!args.empty() && args.front() == ' ') args.erase(0, 1);
    return game->second(args);
  }
  return "error unknown command " + cmd;
}

void StartAutomation() {
  // A second call while already listening changes nothing.
  if (g_listenFd >= 0) return;
  const char* path = std::getenv("TELLURIVAN_AUTOMATION");
  if (!path || !*path) return;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The array must also hold the terminating zero, so a path that exactly fills it is refused; the
  // strcpy below relies on this.
  if (std::strlen(path) >= sizeof addr.sun_path) {
    std::fprintf(stderr, "automation: socket path too long\n");
    return;
  }
  std::strcpy(addr.sun_path, path);
  // A socket file left by an earlier run would make bind fail with the address in use.
  unlink(path);
  g_listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (g_listenFd < 0) return;
  if (bind(g_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(g_listenFd, 8) != 0) {
    std::fprintf(stderr, "automation: cannot listen on %s\n", path);
    close(g_listenFd);
    // Back to -1, so a later call can try again and StopAutomation has no listener to close.
    g_listenFd = -1;
    return;
  }
  // Kept so that StopAutomation removes the same file even if the environment has changed.
  g_path = path;
  g_listenWatch = AddFdWatch(g_listenFd, POLLIN, [](short) { OnListenReadable(); });
}

void StopAutomation() {
  // The descriptors are copied first because CloseClient erases from the map, which would
  // invalidate the loop's iterator.
  std::vector<int> fds;
  for (auto& [fd, c] : g_clients) fds.push_back(fd);
  for (int fd : fds) CloseClient(fd);
  if (g_listenFd >= 0) {
    RemoveFdWatch(g_listenWatch);
    close(g_listenFd);
    unlink(g_path.c_str());
    g_listenFd = -1;
  }
}

}  // namespace platform
