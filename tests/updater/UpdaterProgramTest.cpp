// The updater as a real process against a real FTP server on loopback, headless, its failure box
// read and answered through the automation socket.
#include <cstdio>

#include "../TestPorts.h"
#include "UpdaterFixture.h"

namespace {

using namespace updatertest;

struct StartState {
  const char* name;
  std::function<void(Updater&)> prepare;
  Names downloads;
  const char* checker;  // who starts
  std::function<void(const fs::path& work)> check;
};

// Each start state against the same server: what is fetched, what the files hold and which
// times they carry, and that the checker starts.
TEST_F(Updater, StartStatesFetchWhatDiffersGiveItTheServersTimesAndStartTheChecker) {
  ServeFiles({{"tvcheck.exe", kServerChecker}, {"tvver.ini", kServerVersion}});
  StartServer();
  auto localCurrent = [](Updater& t) {
    t.PutLocal("tvcheck.exe", kLocalChecker, kServerTime, 0755);
    t.PutLocal("tvver.ini", kLocalVersion, kServerTime);
  };
  auto serverCopies = [](const fs::path& work) {
    EXPECT_EQ(ReadFile(work / "tvcheck.exe"), kServerChecker);
    EXPECT_EQ(ReadFile(work / "tvver.ini"), kServerVersion);
    EXPECT_EQ(Stat(work / "tvcheck.exe").st_mtim.tv_sec, kServerTime);
    EXPECT_EQ(Stat(work / "tvver.ini").st_mtim.tv_sec, kServerTime);
    EXPECT_EQ(Stat(work / "tvcheck.exe").st_mode & 0777, 0755u);
  };
  const StartState states[] = {
      {"both missing", [](Updater&) {}, {"tvcheck.exe", "tvver.ini"}, "server", serverCopies},
      {"both current, whatever their contents and access times",
       [](Updater& t) {
         t.PutLocal("tvcheck.exe", kLocalChecker, kServerTime, 0755, kOtherTime);
         t.PutLocal("tvver.ini", kLocalVersion, kServerTime, 0644, kOtherTime);
       },
       {}, "oldone",
       [](const fs::path& work) { EXPECT_EQ(ReadFile(work / "tvver.ini"), kLocalVersion); }},
      {"the checker differs only in its time",
       [&](Updater& t) {
         localCurrent(t);
         t.PutLocal("tvcheck.exe", kLocalChecker, kOtherTime, 0755);
       },
       {"tvcheck.exe"}, "server",
       [](const fs::path& work) {
         EXPECT_EQ(ReadFile(work / "tvcheck.exe"), kServerChecker);
         EXPECT_EQ(Stat(work / "tvcheck.exe").st_mtim.tv_sec, kServerTime);
         EXPECT_EQ(ReadFile(work / "tvver.ini"), kLocalVersion);
       }},
      {"the version file differs only in its size",
       [&](Updater& t) {
         localCurrent(t);
         t.PutLocal("tvver.ini", kLocalVersion + "x", kServerTime);
       },
       {"tvver.ini"}, "oldone",
       [](const fs::path& work) {
         EXPECT_EQ(ReadFile(work / "tvver.ini"), kServerVersion);
         EXPECT_EQ(Stat(work / "tvver.ini").st_mtim.tv_sec, kServerTime);
       }},
      {"the version file differs only above the low 32 bits of its size",
       [&](Updater& t) {
         localCurrent(t);
         const fs::path path = t.Work() / "tvver.ini";
         fs::resize_file(path, (std::uint64_t{1} << 32) + kServerVersion.size());  // sparse
         const timespec times[2] = {{kServerTime, 0}, {kServerTime, 0}};
         utimensat(AT_FDCWD, path.c_str(), times, 0);
       },
       {"tvver.ini"}, "oldone",
       [](const fs::path& work) { EXPECT_EQ(ReadFile(work / "tvver.ini"), kServerVersion); }},
      {"a read-only current copy",
       [&](Updater& t) {
         localCurrent(t);
         chmod((t.Work() / "tvver.ini").c_str(), 0444);
       },
       {}, "oldone",
       [](const fs::path& work) {
         EXPECT_EQ(ReadFile(work / "tvver.ini"), kLocalVersion);
         EXPECT_EQ(Stat(work / "tvver.ini").st_mode & 0777, 0644u);  // writable again, left in place
       }},
  };
  for (const StartState& s : states) {
    SCOPED_TRACE(s.name);
    ClearWork();
    s.prepare(*this);
    auto updater = Run();
    EXPECT_EQ(updater->Wait(kPatienceMs), 0);
    EXPECT_EQ(server_->Downloaded(), s.downloads);
    EXPECT_EQ(CheckerRan(true), std::string(s.checker) + "\n");
    s.check(Work());
    EXPECT_EQ(LeftOvers(), Names{});
  }
}

struct Failure {
  const char* name;
  std::vector<std::pair<std::string, std::string>> serverFiles;
  bool serverDirectory;
  const char* cut;
  std::function<void(Updater&)> prepare;
  Names downloads;
  std::function<void(const fs::path& work)> check;
};

// Every failure shows the failure box, starts nothing and leaves the copies it could not replace
// as they were.
TEST_F(Updater, FailuresShowTheFailureBoxKeepTheOldCopyAndStartNothing) {
  const std::vector<std::pair<std::string, std::string>> both = {{"tvcheck.exe", kServerChecker},
                                                                 {"tvver.ini", kServerVersion}};
  auto oldVersionFile = [](Updater& t) { t.PutLocal("tvver.ini", kLocalVersion, kOtherTime); };
  auto oldVersionFileKept = [](const fs::path& work) {
    EXPECT_EQ(ReadFile(work / "tvver.ini"), kLocalVersion);
    EXPECT_EQ(Stat(work / "tvver.ini").st_mtim.tv_sec, kOtherTime);
  };
  const Failure failures[] = {
      {"no server directory", both, false, "", oldVersionFile, {}, oldVersionFileKept},
      {"the version file missing on the server beside a local copy",
       {{"tvcheck.exe", kServerChecker}}, true, "", oldVersionFile, {"tvcheck.exe"},
       [&](const fs::path& work) {
         oldVersionFileKept(work);
         EXPECT_EQ(ReadFile(work / "tvcheck.exe"), kServerChecker);
       }},
      {"the version file missing on the server and here",
       {{"tvcheck.exe", kServerChecker}}, true, "", [](Updater&) {}, {"tvcheck.exe"},
       [](const fs::path& work) { EXPECT_FALSE(fs::exists(work / "tvver.ini")); }},
      {"the version file cut mid-file", both, true, "tvver.ini=7", oldVersionFile, {"tvcheck.exe", "tvver.ini"},
       oldVersionFileKept},
      {"a checker that is no program",
       {{"tvcheck.exe", "not a program\n"}, {"tvver.ini", kServerVersion}}, true, "", [](Updater&) {},
       {"tvcheck.exe", "tvver.ini"},
       [](const fs::path& work) { EXPECT_EQ(Stat(work / "tvcheck.exe").st_mode & 0777, 0755u); }},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    ClearWork();
    ServeFiles(f.serverFiles, f.serverDirectory);
    UpdateServer::Options options;
    options.cut = f.cut;
    StartServer(options);
    f.prepare(*this);
    auto updater = Run();
    AnswerFailureBox(*updater);
    EXPECT_EQ(server_->Downloaded(), f.downloads);
    f.check(Work());
    EXPECT_EQ(CheckerRan(false), "");
    EXPECT_EQ(LeftOvers(), Names{});
  }
}

// With no server the dialog stays at its first status and the failure box follows.
TEST_F(Updater, NoServerShowsTheFailureText) {
  auto updater = Run(testports::NextPort());
  const std::string windows = WaitWindows(*updater, "class=#32770");
  EXPECT_NE(windows.find(U8(u8"title=텔루리반미팅 자동 업그레이드")), std::string::npos) << windows;
  EXPECT_NE(windows.find(U8(u8"id=1030 class=Edit")), std::string::npos) << windows;
  EXPECT_NE(windows.find(U8(u8"text=KestaServer1 접속중\n")), std::string::npos) << windows;
  AnswerFailureBox(*updater);
  EXPECT_EQ(CheckerRan(false), "");
}

// A slow download of the version file over an old copy, with a current checker.
class SlowUpdate : public Updater {
 protected:
  void SetUp() override {
    Updater::SetUp();
    ServeFiles({{"tvcheck.exe", kServerChecker}, {"tvver.ini", std::string(200000, 'v')}});
    UpdateServer::Options options;
    options.rate = 5000;
    StartServer(options);
    PutLocal("tvcheck.exe", kServerChecker, kServerTime, 0755);
    PutLocal("tvver.ini", kLocalVersion, kOtherTime);
  }
  // The dialog dump once the download runs.
  static std::string WaitDownloading(ClientProcess& updater) {
    return WaitWindows(updater, U8(u8"text=최신 버전 다운로드중 (2/2)\n"));
  }
  // The bar from the dialog's (8, 7): a black outline, dark grey where the bytes have come,
  // light grey beyond.
  static void ExpectBar(ClientProcess& updater) {
    const std::string windows = updater.Command("windows");
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(windows.c_str(), "window class=Dialog title=%*[^=]=%*d enabled=%*d rect=%d,%d", &x, &y), 2)
        << windows;
    auto pixel = [&](int dx) { return updater.Command("pixel " + std::to_string(x + dx) + " " + std::to_string(y + 14)); };
    // The first chunk of 20,000 bytes takes some seconds at the server's rate. The status names
    // this file before the file is looked up on the server, and until then the bar is the last
    // file's, whole and dark.
    EXPECT_TRUE(WaitFor([&] { return pixel(10) == "98 101 98" && pixel(148) == "197 194 197"; }, kPatienceMs))
        << pixel(10) << " / " << pixel(148);
    EXPECT_EQ(pixel(8), "0 0 0");
  }
  void ExpectOldCopyAlone() {
    EXPECT_EQ(ReadFile(Work() / "tvver.ini"), kLocalVersion);
    EXPECT_EQ(Stat(Work() / "tvver.ini").st_mtim.tv_sec, kOtherTime);
    EXPECT_EQ(LeftOvers(), Names{});
    EXPECT_EQ(CheckerRan(false), "");
  }
};

// The bar grows while the bytes come; the cancel button ends the download, keeps the old copy and
// shows the failure box.
TEST_F(SlowUpdate, CancelDuringTheDownloadKeepsTheOldCopy) {
  auto updater = Run();
  const std::string windows = WaitDownloading(*updater);
  ASSERT_NE(windows.find(U8(u8"id=1033 class=Button")), std::string::npos) << windows;
  EXPECT_NE(windows.find(U8(u8"text=취소")), std::string::npos) << windows;
  ExpectBar(*updater);
  EXPECT_EQ(updater->Command("click-control 1033"), "ok");
  AnswerFailureBox(*updater);
  ExpectOldCopyAlone();
}

// Closing the dialog cancels as well and ends the program without a box.
TEST_F(SlowUpdate, ClosingTheDialogEndsTheProgramAndKeepsTheOldCopy) {
  auto updater = Run();
  WaitDownloading(*updater);
  EXPECT_EQ(updater->Command("quit"), "ok");
  EXPECT_EQ(updater->Wait(kPatienceMs), 0);
  ExpectOldCopyAlone();
}

// A second updater of the same user and display only asks the first to show itself.
TEST_F(SlowUpdate, ASecondStartEndsAndLeavesTheFirstAtWork) {
  const std::string config = "XDG_CONFIG_HOME=" + (dir_ / "config").string();
  auto first = Run(0, {config});
  WaitDownloading(*first);
  ExpectBar(*first);
  fs::create_directories(dir_ / "second");
  ClientProcess second("Tvupdate", (dir_ / "second").string(),
                       {config, "TELLURIVAN_UPDATE_PORT=" + std::to_string(server_->Port())});
  second.Start();
  EXPECT_EQ(second.Wait(kPatienceMs), 0);
  EXPECT_TRUE(fs::is_empty(dir_ / "second"));
  EXPECT_NE(first->Command("windows").find(U8(u8"text=최신 버전 다운로드중 (2/2)")), std::string::npos);
  // Shown again, the dialog paints anew, its bar as it was.
  poll(nullptr, 0, 300);
  ExpectBar(*first);
  EXPECT_EQ(first->Command("quit"), "ok");
  EXPECT_EQ(first->Wait(kPatienceMs), 0);
}

}  // namespace
