/*
 * Checks a polled timer against a hand-driven clock and a text log against the bytes it leaves on
 * disk. The timer tests move the clock by exact amounts between polls, so the limits of a period
 * and the wrap of the millisecond counter can be hit precisely. The log tests write through a real
 * file in a temporary data folder, then close it and compare its lines.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/CLog.h"
#include "core/CTimer.h"
#include "platform/Clock.h"
#include "platform/Files.h"

namespace {

// Time stands still at 1000 until a test advances it; the real clock is put back afterwards so
// that later tests in the process do not run on a stopped one.
class ManualClock : public ::testing::Test {
 protected:
  void SetUp() override { platform::UseManualClock(1000); }
  void TearDown() override { platform::UseRealClock(); }
};

TEST_F(ManualClock, TimerAnswersOnceAfterThePeriod) {
  CTimer t;
  EXPECT_FALSE(t.IsElapsed(100));  // starts the period
  platform::AdvanceManualClock(100);
  EXPECT_FALSE(t.IsElapsed(100));  // exactly the period is not past it
  EXPECT_EQ(t.m_dwElapsed, 100u);
  platform::AdvanceManualClock(1);
  EXPECT_TRUE(t.IsElapsed(100));
  EXPECT_EQ(t.m_dwElapsed, 0u);
  EXPECT_FALSE(t.m_bRunning);
  EXPECT_FALSE(t.IsElapsed(100));  // the next poll starts a new period
}

TEST_F(ManualClock, TimerPeriodZeroAndReset) {
  CTimer t;
  EXPECT_FALSE(t.IsElapsed(0));
  // The comparison is strict for a zero period too: 0 ms elapsed is not more than 0.
  EXPECT_FALSE(t.IsElapsed(0));  // no time passed
  platform::AdvanceManualClock(1);
  EXPECT_TRUE(t.IsElapsed(0));

  CTimer r;
  r.IsElapsed(50);
  platform::AdvanceManualClock(500);
  // Without the reset, the 500 ms already passed would exceed 50 and the next poll would answer
  // true.
  r.Reset();
  EXPECT_FALSE(r.IsElapsed(50));
}

TEST_F(ManualClock, TimerSpansTheWrap) {
  // 16 ms before the 32-bit counter wraps: after 60 ms it reads 44, and only an unsigned
  // difference still gives 60. The later 41 ms make 101, just past the period.
  platform::SetManualClock(0xFFFFFFF0u);
  CTimer t;
  t.IsElapsed(100);
  platform::AdvanceManualClock(60);  // wrapped
  EXPECT_FALSE(t.IsElapsed(100));
  EXPECT_EQ(t.m_dwElapsed, 60u);
  platform::AdvanceManualClock(41);
  EXPECT_TRUE(t.IsElapsed(100));

  CTimer d;
  platform::SetManualClock(0xFFFFFFFEu);
  // The first call has no earlier reading to measure from, so it gives 0; each later call measures
  // from the call before, hence 7 and not 12.
  EXPECT_EQ(d.GetDelta(), 0u);
  platform::AdvanceManualClock(5);
  EXPECT_EQ(d.GetDelta(), 5u);
  platform::AdvanceManualClock(7);
  EXPECT_EQ(d.GetDelta(), 7u);
}

class LogFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    dir_ = ::testing::TempDir() + "logtest" + std::to_string(::getpid());
    std::string cmd = "mkdir -p '" + dir_ + "/TextFile'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    platform::SetDataDirectory(dir_);
  }
  void TearDown() override {
    log_.Close();
    platform::SetDataDirectory("");
    std::string cmd = "rm -rf '" + dir_ + "'";
    std::system(cmd.c_str());
  }
  // Closes the log before reading, so a test must open it again to write more. Binary mode keeps
  // the CRLF pairs visible, and a tail without one is marked so that the comparison fails.
  std::vector<std::string> Lines() {
    log_.Close();
    std::ifstream in(dir_ + "/TextFile/TV.log", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string all = ss.str();
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < all.size()) {
      const auto end = all.find("\r\n", pos);
      if (end == std::string::npos) {
        lines.push_back(all.substr(pos) + "<no CRLF>");
        break;
      }
      lines.push_back(all.substr(pos, end - pos));
      pos = end + 2;
    }
    return lines;
  }
  std::string dir_;
  CLog log_;
};

TEST_F(LogFile, WriteIfChangedDropsRepeats) {
  // The folder is matched without regard to case, as the game writes "textfile".
  log_.Open("textfile\\TV.log");
  log_.WriteIfChanged("%s", "");  // equal to the empty previous text
  log_.WriteIfChanged("Starting %s", "A");
  log_.WriteIfChanged("Starting %s", "A");
  log_.Write("other");
  log_.WriteIfChanged("Starting A");  // a plain Write does not take part
  log_.WriteIfChanged("Starting B");
  log_.WriteIfChanged("Starting A");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Starting A", "other", "Starting B", "Starting A"}));
}

TEST_F(LogFile, PercentInArgumentsIsKeptAndLongLinesCutOnACharacter) {
  log_.Open("textfile\\TV.log");
  log_.Write("%s", "100% 채팅 %d");
  // 254 ASCII bytes then a two-byte character: the character does not fit in 255 and goes whole.
  const std::string longText = std::string(254, 'a') + "가나";
  log_.Write("%s", longText.c_str());
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "100% 채팅 %d");
  EXPECT_EQ(lines[1], std::string(254, 'a'));
}

TEST_F(LogFile, NothingAfterCloseAndOpenTruncates) {
  log_.Open("textfile\\TV.log");
  log_.Write("first run");
  log_.Close();
  log_.Write("after close");
  log_.Open("textfile\\TV.log");
  log_.Write("second run");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"second run"}));
}

TEST_F(LogFile, LinesFromTwoThreadsStayWhole) {
  log_.Open("textfile\\TV.log");
  // Each thread repeats its own letter, so a line mixed from both matches neither expected string;
  // the order of the lines is left open.
  auto writer = [this](char c) {
    const std::string text(200, c);
    for (int i = 0; i < 500; ++i) log_.Write("%s", text.c_str());
  };
  std::thread a(writer, 'x'), b(writer, 'y');
  a.join();
  b.join();
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 1000u);
  for (const auto& l : lines) EXPECT_TRUE(l == std::string(200, 'x') || l == std::string(200, 'y')) << l;
}

}  // namespace
