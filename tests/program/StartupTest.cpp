/*
 * Checks how the real client starts, reports bad settings and ends, by running it headless and
 * reading its answers, log, standard error and exit code. A normal run waits for screen mode 18,
 * the opening, then sends quit and expects exit code 0. A refused run shows as Start returning
 * false, after which Wait gives the code that Start's connection loop recorded. Logs that must be
 * complete are read after Wait, when the client can write no more.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ClientProcess.h"
#include "platform/Clock.h"
#include "platform/Text.h"

namespace {

// Only lines closed by \r\n count: "a\r\nb\r\nc" gives a and b, and the unfinished c is dropped.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto end = text.find("\r\n", pos);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// Every expected line appears, in this order (other lines may stand between them).
void ExpectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
  // The position only moves forward and steps past each match, so a line expected twice must be
  // there twice. With lines A, x, B and expected A, B it goes 0, 1, 2, 3. A failed ASSERT leaves
  // this helper only; the calling test goes on.
  std::size_t at = 0;
  for (const auto& e : expected) {
    while (at < lines.size() && lines[at] != e) ++at;
    ASSERT_LT(at, lines.size()) << "missing or out of order: " << e;
    ++at;
  }
}

TEST(Startup, HeadlessClientReachesTheOpeningAndQuitsCleanly) {
  ClientProcess client;
  ASSERT_TRUE(client.Start());
  EXPECT_TRUE(client.WaitProbe("screenmode", "18", 10000));
  EXPECT_EQ(client.Command("probe active"), "1");
  // Unknown probes and commands must be answered with an error while the connection stays usable
  // for what follows.
  EXPECT_EQ(client.Command("probe nothing"), "error unknown probe");
  EXPECT_EQ(client.Command("fly away"), "error unknown command fly");
  const std::string windows = client.Command("windows");
  EXPECT_NE(windows.find("class=Tellurivan Meeting title=Tellurivan Meeting visible=1 enabled=1"), std::string::npos)
      << windows;
  EXPECT_EQ(client.Command("capture " + client.Home() + "/shot.png"), "ok");
  EXPECT_EQ(client.Command("quit"), "ok");
  EXPECT_EQ(client.Wait(10000), 0);

  const auto lines = SplitLines(client.LogText());
  ExpectInOrder(lines, {
                           "CWinApp - InitApp 종료",
                           "윈프락 활성화",
                           "InitDSound",
                           "InitDMusic",
                           "new CMainGamemode",
                           " ## 메인 게임 모드 - LoadClassResource1 - start ##",
                           " ## 메인 게임 모드 - LoadClassResource1 - end ##",
                           " Starting ID_SCREENMODE_OPENINGAVI",
                       });
}

// A second start on the same data set and settings raises the first and ends without touching
// the first one's log, which the first goes on writing to its end.
TEST(Startup, SecondClientShowsTheFirstAndLeavesItsLogIntact) {
  ClientProcess first;
  ASSERT_TRUE(first.Start());
  ASSERT_TRUE(first.WaitProbe("screenmode", "18", 10000));
  const std::string before = first.LogText();
  // These entries come before the defaults Start adds, so they win and the second client shares
  // the first one's folders. The automation socket is not overridden and stays its own.
  ClientProcess second({"XDG_CONFIG_HOME=" + first.Home() + "/config", "XDG_STATE_HOME=" + first.Home() + "/state",
                        "TELLURIVAN_DATA=" + first.Home() + "/data"});
  second.CaptureStderr();
  EXPECT_FALSE(second.Start());  // it never opens its automation socket
  EXPECT_EQ(second.Wait(10000), 0);
  // Standard error is compared as UTF-8, so the CP949 literal is converted first; the log is
  // compared with the plain literals.
  EXPECT_NE(second.StderrText().find(platform::Cp949ToUtf8("다른 창에 텔루리반 미팅이 실행중입니다.")), std::string::npos);
  EXPECT_EQ(first.Command("probe screenmode"), "18");
  EXPECT_EQ(first.Command("quit"), "ok");
  EXPECT_EQ(first.Wait(10000), 0);
  const std::string log = first.LogText();
  // Searching backwards from position 0 can match only there, so this asks whether the final log
  // begins with the earlier one.
  EXPECT_EQ(log.rfind(before, 0), 0u) << "the first lines were kept";
  // Had the second start emptied the file, the first could go on writing at its old offset, and
  // the gap before it would read as zero bytes.
  EXPECT_EQ(log.find('\0'), std::string::npos);
  const auto lines = SplitLines(log);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "CWinApp - InitApp 종료");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "new CMainGamemode"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "다른 창에 텔루리반 미팅이 실행중입니다."), 0);
}

// The setting "log" names the log's file; a place that cannot be written is said once on standard
// error and the client runs on without a log.
TEST(Startup, TheLogSettingNamesTheFileAndAnUnwritablePlaceIsSaidOnce) {
  {
    // The process id keeps test programs running side by side from sharing the file.
    const std::string file = ::testing::TempDir() + "elsewhere" + std::to_string(getpid()) + ".log";
    ClientProcess named({"TELLURIVAN_LOG=" + file});
    ASSERT_TRUE(named.Start());
    ASSERT_TRUE(named.WaitProbe("screenmode", "18", 10000));
    EXPECT_EQ(named.Command("quit"), "ok");
    EXPECT_EQ(named.Wait(10000), 0);
    std::ifstream in(file, std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("new CMainGamemode\r\n"), std::string::npos);
    EXPECT_TRUE(named.LogText().empty()) << "nothing in the state folder";
    std::remove(file.c_str());
  }
  // No folder can be created under /proc, so opening this log fails even for root.
  ClientProcess client({"TELLURIVAN_LOG=/proc/no/such/TV.log"});
  client.CaptureStderr();
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(client.WaitProbe("screenmode", "18", 10000));
  EXPECT_EQ(client.Command("quit"), "ok");
  EXPECT_EQ(client.Wait(10000), 0);
  const std::string err = client.StderrText();
  const std::string line = "tellurivan: cannot write the log /proc/no/such/TV.log";
  EXPECT_NE(err.find(line), std::string::npos) << err;
  // First and last find at the same place mean the line is there once. Both would also be npos if
  // it were missing, which the check before rules out.
  EXPECT_EQ(err.find(line), err.rfind(line));
}

// A port setting that cannot be used ends the client at once, saying which; an unusable other
// number is reported and replaced.
TEST(Startup, UnusablePortSettingsEndTheClientAndOtherNumbersAreReplaced) {
  // One value that is no number, one above 65535 and one below 1.
  for (const char* value : {"abc", "99999", "-1"}) {
    SCOPED_TRACE(value);
    ClientProcess client({std::string("TELLURIVAN_SERVER_PORT=") + value});
    client.CaptureStderr();
    EXPECT_FALSE(client.Start());
    EXPECT_EQ(client.Wait(10000), 1);
    const std::string message = std::string("setting server-port = \"") + value + "\" is not a port from 1 to 65535";
    EXPECT_NE(client.StderrText().find(message), std::string::npos) << client.StderrText();
    EXPECT_NE(client.LogText().find(message), std::string::npos);
  }
  ClientProcess peer({"TELLURIVAN_PEER_PORT=0"});
  peer.CaptureStderr();
  EXPECT_FALSE(peer.Start());
  EXPECT_EQ(peer.Wait(10000), 1);
  EXPECT_NE(peer.StderrText().find("setting peer-port = \"0\""), std::string::npos);

  // Unlike a bad port, a bad time scale must not stop the client: it starts, runs with 1 and quits
  // normally.
  ClientProcess client({"TELLURIVAN_TIME_SCALE=fast"});
  client.CaptureStderr();
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(client.WaitProbe("screenmode", "18", 10000));
  EXPECT_EQ(client.Command("quit"), "ok");
  EXPECT_EQ(client.Wait(10000), 0);
  const std::string line = "setting time-scale = \"fast\" is not a number from 0.001 to 1000; using 1";
  const std::string err = client.StderrText();
  EXPECT_EQ(err.find("new CMainGamemode"), std::string::npos) << "the log is not echoed unless asked for";
  EXPECT_EQ(err.find(line), err.rfind(line)) << "said once";
  EXPECT_NE(err.find(line), std::string::npos) << err;
  EXPECT_NE(client.LogText().find(line + "\r\n"), std::string::npos);
}

// With frame pacing on, an idle client sleeps between frames instead of spinning a core.
TEST(Startup, IdleClientUsesLittleProcessor) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' own work is no measure of the client's";
#endif
  ClientProcess client({"TELLURIVAN_FRAME_PACING=1"});
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(client.WaitProbe("screenmode", "18", 10000));
  const std::string pid = client.Command("probe pid");
  auto cpuTicks = [&] {
    std::ifstream in("/proc/" + pid + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The second field of the stat line is the program's name in brackets, which may itself hold
    // spaces or brackets. Counting therefore starts after the last closing one, and the 2 skips it
    // and the blank.
    std::istringstream fields(all.substr(all.rfind(')') + 2));
    std::string f;
    long utime = 0, stime = 0;
    // i is the field's number in the whole line, starting at 3, the state letter; 14 and 15 are
    // user and system time in clock ticks.
    for (int i = 3; i <= 15 && fields >> f; ++i) {
      if (i == 14) utime = std::stol(f);
      if (i == 15) stime = std::stol(f);
    }
    return utime + stime;
  };
  // Lets the work of starting up settle, so that it does not count as idle time.
  Sleep(1000);
  const long before = cpuTicks();
  const DWORD start = timeGetTime();
  Sleep(4000);
  const long used = cpuTicks() - before;
  // The time really passed is used, since a sleep may last longer than asked.
  const double seconds = (timeGetTime() - start) / 1000.0;
  // Ticks become seconds, then a share of the measured time: at 100 ticks a second, 20 ticks in 4
  // seconds are 0.2 s, or 5 %, which passes; 24 ticks are 6 % and fail.
  const double percent = 100.0 * (static_cast<double>(used) / sysconf(_SC_CLK_TCK)) / seconds;
  RecordProperty("idle_cpu_percent", std::to_string(percent));
  std::printf("idle client: %.1f %% of one core\n", percent);
  EXPECT_LT(percent, 6.0);
  EXPECT_EQ(client.Command("quit"), "ok");
  EXPECT_EQ(client.Wait(10000), 0);
}

}  // namespace
