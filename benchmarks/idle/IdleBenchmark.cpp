// Processor use and resident memory of headless clients idling on each screen one member reaches,
// beside a trivial SDL loop paced to 60 Hz (the floor), and the processor time of the start-up to
// the start screen. Run: build/benchmarks/idlebench [seconds per screen, default 5] [client program].
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../PacedFloor.h"
#include "RoomDriver.h"

namespace {

using benchfloor::CpuSeconds;
using benchfloor::StartFloor;
using benchfloor::ThreadTimes;
using benchfloor::WallSeconds;

// Processor time of the whole process from /proc/PID/stat, ended threads included (ticks).
double StatCpuSeconds(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The program name in the second field may itself hold spaces or brackets, so the fields are
  // counted from the last closing bracket, not from the start of the line.
  const std::size_t close = all.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(all.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  // The counter follows the field numbers of proc's stat: the text after the bracket begins at
  // field 3, user time is field 14 and system time field 15. A line that ends early leaves the
  // missing times at zero.
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  // Both times are in clock ticks; at 100 ticks a second, 250 ticks come out as 2.5 s.
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Resident set in MiB and its biggest holders by mapping name (anonymous memory as "[anon]").
std::string Resident(int pid, double* totalMiB) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
  std::map<std::string, double> byName;
  std::string line, name;
  double total = 0;
  while (std::getline(in, line)) {
    // A mapping's header starts with a hexadecimal address range. The first digit alone does not
    // tell it apart, since an attribute such as "Anonymous:" also starts with a hex letter, so a
    // dash near the start is required too.
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 16) {
      std::istringstream ls(line);
      std::string range, perms, offset, dev, inode;
      ls >> range >> perms >> offset >> dev >> inode;
      // The five columns before it are consumed, so the rest of the line is the path, spaces
      // within it included, behind its padding.
      std::getline(ls, name);
      const std::size_t first = name.find_first_not_of(' ');
      name = first == std::string::npos ? "[anon]" : name.substr(first);
      const std::size_t slash = name.rfind('/');
      if (slash != std::string::npos) name = name.substr(slash + 1);
    } else if (line.rfind("Rss:", 0) == 0) {
      const double kb = std::atof(line.c_str() + 4);
      // The name is the one left by the latest header line, so several mappings of one file add up
      // under a single entry.
      byName[name] += kb / 1024.0;
      total += kb / 1024.0;
    }
  }
  *totalMiB = total;
  std::vector<std::pair<double, std::string>> top;
  for (auto& [n, mib] : byName) top.emplace_back(mib, n);
  // Sorting through reverse iterators puts the biggest holder first.
  std::sort(top.rbegin(), top.rend());
  std::string out;
  for (std::size_t i = 0; i < top.size() && i < 6; ++i) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%s %.1f, ", top[i].second.c_str(), top[i].first);
    out += buf;
  }
  return out;
}

struct Sample {
  double cpuPercent;
  double residentMiB;
  std::string holders;
  std::string threads;  // the busiest threads' shares
};

// Takes the counters on both sides of a pause and divides the differences by the wall time that
// really passed, not by the time asked for. Resident memory is read after the second set, so
// reading it does not lengthen the interval.
Sample Measure(int pid, double seconds) {
  const auto before = ThreadTimes(pid);
  const double c0 = CpuSeconds(pid), t0 = WallSeconds();
  roomdriver::Pause(static_cast<int>(seconds * 1000));
  const double c1 = CpuSeconds(pid), t1 = WallSeconds();
  const auto after = ThreadTimes(pid);
  Sample s{};
  // The share is of one core: 0.1 s of run time over 5 s gives 2 %, and several busy threads
  // together can pass 100 %.
  s.cpuPercent = 100.0 * (c1 - c0) / (t1 - t0);
  s.holders = Resident(pid, &s.residentMiB);
  std::vector<std::pair<double, std::string>> busy;
  for (const auto& [tid, it] : after) {
    const auto was = before.find(tid);
    // A thread born during the pause has no earlier count, so its whole run time belongs to the
    // interval.
    const unsigned long long from = was == before.end() ? 0 : was->second.second;
    busy.emplace_back(100.0 * static_cast<double>(it.second - from) / 1e9 / (t1 - t0), it.first);
  }
  std::sort(busy.rbegin(), busy.rend());
  // The list is sorted, so the first thread under 0.01 % ends it; at most three are named.
  for (std::size_t i = 0; i < busy.size() && i < 3 && busy[i].first >= 0.01; ++i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%s %.2f", i ? ", " : "", busy[i].second.c_str(), busy[i].first);
    s.threads += buf;
  }
  return s;
}

int Fail(const char* step) {
  std::fprintf(stderr, "idlebench: stopped at %s\n", step);
  return 1;
}

int ProbePid(ClientProcess& c) { return std::atoi(c.Command("probe pid").c_str()); }

void Report(const char* screen, int pid, int floorPid, double seconds) {
  // The optional profile is recorded before the measurement, so the profiler's load stays out of
  // the printed figures, and the screen idles for a second period.
  if (const char* dir = std::getenv("IDLEBENCH_PERF")) {
    std::string name = screen;
    // "lobby, channel dialog" becomes lobby__channel_dialog, which the shell takes as one word.
    for (char& ch : name)
      if (ch == ' ' || ch == ',') ch = '_';
    const std::string cmd = "perf record -q -e cpu-clock -F 2000 --call-graph dwarf,16384 -p " + std::to_string(pid) +
                            " -o " + dir + "/" + name + ".data -- sleep " + std::to_string(seconds) +
                            " >/dev/null 2>&1";
    (void)std::system(cmd.c_str());
  }
  // The floor is sampled around the same period as the client, so both shares come from the same
  // load on the machine.
  const double f0 = CpuSeconds(floorPid);
  const double t0 = WallSeconds();
  const Sample s = Measure(pid, seconds);
  const double floor = 100.0 * (CpuSeconds(floorPid) - f0) / (WallSeconds() - t0);
  std::printf("%-24s %6.2f %% of a core  (floor %.2f %%; threads %s)  resident %6.1f MiB: %s\n", screen, s.cpuPercent,
              floor, s.threads.c_str(), s.residentMiB, s.holders.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  // Writing to a pipe or socket whose other end has closed then returns an error instead of
  // killing the benchmark.
  signal(SIGPIPE, SIG_IGN);
  // Forked before the server and the client are started, so the child inherits nothing of theirs.
  const int floorPid = StartFloor();
  tools::LocalGameServer server;
  if (!server.Start(0)) return 1;
  // The server has to be up first, because its port goes into the client's environment.
  ClientProcess client({"TELLURIVAN_SERVER_PORT=" + std::to_string(server.Port()), "TELLURIVAN_BIND_ADDRESS=127.0.0.1",
                        "TELLURIVAN_PEER_PORT=47724", "TELLURIVAN_FRAME_PACING=1", "TELLURIVAN_TIME_SCALE=1"});
  if (argc > 2) client.UseProgram({argv[2]});
  if (!client.Start() || !client.WaitProbe("connected", "1", 10000)) return Fail("connect");
  const int pid = ProbePid(client);
  // Start-up: the opening is skipped at once; the processor time until the start screen shows.
  client.Command("click 20 20");
  if (!client.WaitProbe("screenmode", "19", 10000)) return Fail("start screen");
  // The count runs from the start of the process, so no earlier sample is subtracted.
  std::printf("start-up to the start screen: %.3f s of processor time (all threads)\n", StatCpuSeconds(pid));
  // Work the client does in this pause, just after the screen changed, stays out of the idle
  // figures; the later screens get the same.
  roomdriver::Pause(1000);
  Report("start screen", pid, floorPid, seconds);
  // The rest of the way as a member walks it, measured on every screen it stops at.
  client.Command("move 440 550");
  client.Command("click 440 550");
  if (!client.AcceptTerms(10000) || !client.WaitProbe("screenmode", "21", 10000)) return Fail("terms");
  roomdriver::Pause(1000);
  Report("login", pid, floorPid, seconds);
  for (const char* step : {"text idler", "key Tab", "text pw12", "key Return"}) {
    roomdriver::Pause(300);  // a screen reads its box once a frame
    client.Command(step);
  }
  if (!client.WaitProbe("screenmode", "23", 10000)) return Fail("login");
  roomdriver::Pause(2500);
  Report("face selection", pid, floorPid, seconds);
  client.Command("click 690 450");
  if (!client.WaitProbe("screenmode", "24", 15000)) return Fail("face selection");
  roomdriver::Pause(2500);
  Report("dressing room", pid, floorPid, seconds);
  for (const char* at : {"600 100", "550 470", "600 470", "600 300", "500 420"}) {
    client.Command(std::string("move ") + at);
    client.Command(std::string("click ") + at);
    roomdriver::Pause(700);
  }
  client.Command("move 740 570");
  client.Command("click 740 570");
  if (!client.WaitProbe("screenmode", "43", 15000)) return Fail("dressing room");
  roomdriver::Pause(1500);
  Report("profile card", pid, floorPid, seconds);
  client.Command("move 485 520");
  client.Command("click 485 520");
  if (!client.WaitProbe("screenmode", "25", 15000)) return Fail("profile card");
  roomdriver::Pause(2000);
  Report("lobby, channel dialog", pid, floorPid, seconds);
  if (!roomdriver::CloseChannelDialog(client)) return Fail("channel dialog");
  roomdriver::Pause(1000);
  Report("lobby", pid, floorPid, seconds);
  // An empty answer means the room was made; any text counts as a failure.
  if (!roomdriver::MakeRoom(client, "idle").empty()) return Fail("make room");
  roomdriver::Pause(1000);
  Report("room dialog", pid, floorPid, seconds);
  client.Command("test-couple-select");
  roomdriver::Pause(3000);
  Report("couple-game choice", pid, floorPid, seconds);
  // The client is given up to 15 s to end while its server still runs.
  client.Command("quit");
  client.Wait(15000);
  server.Stop();
  // The floor's loop has no exit, so a signal ends it and the wait reaps the child.
  kill(floorPid, SIGKILL);
  waitpid(floorPid, nullptr, 0);
  return 0;
}
