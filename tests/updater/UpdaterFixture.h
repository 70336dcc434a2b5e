// The updater's tests: a work folder, a real FTP server on loopback serving a folder of the
// test's own, and the local copies, their contents, times and modes.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../program/ClientProcess.h"
#include "UpdateServer.h"

namespace updatertest {

namespace fs = std::filesystem;

using Names = std::vector<std::string>;

// How long a step may take before it counts as failed: generous, as a loaded machine running the
// sanitizer build is slow; a step that goes well takes a fraction of it.
constexpr int kPatienceMs = 30000;

constexpr std::int64_t kServerTime = 1577934245;  // 2020-01-02 03:04:05 UTC
constexpr std::int64_t kOtherTime = kServerTime - 3600;

// The checker of the tests tells who it was in the file "checker-ran" of its working directory;
// the local one is as long as the server's, so that only the times tell them apart.
const std::string kServerChecker = "#!/bin/sh\necho server >> checker-ran\n";
const std::string kLocalChecker = "#!/bin/sh\necho oldone >> checker-ran\n";
const std::string kServerVersion = "[version]\nnumber=2\n";
const std::string kLocalVersion = "[version]\nnumber=1\n";

// Texts as the automation socket gives them (UTF-8; the tests' own literals are CP949).
inline std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

inline bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 20) {
    if (done()) return true;
    poll(nullptr, 0, 20);
  }
  return done();
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline struct stat Stat(const fs::path& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st;
}

class Updater : public ::testing::Test {
 public:  // the helpers serve the tables' preparations too
  void SetUp() override {
    char tmpl[] = "/tmp/tvupdateXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::create_directories(Work());
  }
  void TearDown() override {
    server_.reset();
    fs::remove_all(dir_);
  }

  // Deeper than 128 bytes, so that no path of the updater may be cut there.
  fs::path Work() const { return dir_ / ("work" + std::string(130, 'w')); }
  fs::path Root() const { return dir_ / "root"; }

  // A fresh server folder with its files in "/tvstart/" (at its root when `withDirectory` is
  // false), given the server's time.
  void ServeFiles(const std::vector<std::pair<std::string, std::string>>& files, bool withDirectory = true) {
    server_.reset();
    fs::remove_all(Root());
    const fs::path dir = withDirectory ? Root() / "tvstart" : Root();
    fs::create_directories(dir);
    for (const auto& [name, content] : files) Put(dir / name, content, kServerTime, 0644);
  }
  void StartServer(const UpdateServer::Options& options = {}) {
    server_ = std::make_unique<UpdateServer>(Root().string());
    ASSERT_TRUE(server_->Start(options));
  }

  static void Put(const fs::path& path, const std::string& content, std::int64_t mtime, mode_t mode,
                  std::int64_t atime = -1) {
    fs::remove(path);
    std::ofstream(path, std::ios::binary) << content;
    const timespec times[2] = {{static_cast<time_t>(atime < 0 ? mtime : atime), 0}, {static_cast<time_t>(mtime), 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
    chmod(path.c_str(), mode);
  }
  void PutLocal(const std::string& name, const std::string& content, std::int64_t mtime, mode_t mode = 0644,
                std::int64_t atime = -1) {
    Put(Work() / name, content, mtime, mode, atime);
  }
  void ClearWork() {
    fs::remove_all(Work());
    fs::create_directories(Work());
  }

  // Starts the updater in the work folder against the server (or against `port`).
  std::unique_ptr<ClientProcess> Run(int port = 0, std::vector<std::string> env = {}) {
    env.push_back("TELLURIVAN_UPDATE_SERVER=127.0.0.1");
    env.push_back("TELLURIVAN_UPDATE_PORT=" + std::to_string(port ? port : server_->Port()));
    auto updater = std::make_unique<ClientProcess>("Tvupdate", Work().string(), env);
    // A run that needs no answer may end before its socket is reached: Wait tells.
    updater->Start();
    return updater;
  }

  // The dialog and window dump once `what` shows in it.
  static std::string WaitWindows(ClientProcess& updater, const std::string& what, int timeoutMs = kPatienceMs) {
    std::string windows;
    WaitFor([&] { return (windows = updater.Command("windows")).find(what) != std::string::npos; }, timeoutMs);
    return windows;
  }

  // The failure box shows its caption and text; Enter answers it and the program ends.
  static void AnswerFailureBox(ClientProcess& updater) {
    const std::string windows = WaitWindows(updater, "class=#32770");
    EXPECT_NE(windows.find(U8(u8"class=#32770 title=자동다운로드 에러")), std::string::npos) << windows;
    EXPECT_NE(windows.find(U8(u8"  text=최신 버전 다운로드에 실패했습니다\n")), std::string::npos) << windows;
    EXPECT_EQ(updater.Command("key Return"), "ok");
    EXPECT_EQ(updater.Wait(kPatienceMs), 0);
  }

  // Who started, after the updater ended ("" nobody). A checker that was started has long run
  // by the time its absence is taken as final.
  std::string CheckerRan(bool expected) const {
    std::string who;
    WaitFor([&] { return !(who = ReadFile(Work() / "checker-ran")).empty(); }, expected ? kPatienceMs : 300);
    return who;
  }

  Names LeftOvers() const {
    Names names;
    for (const auto& e : fs::directory_iterator(Work()))
      if (e.path().filename().string().find(".part") != std::string::npos) names.push_back(e.path().filename());
    return names;
  }

  fs::path dir_;
  std::unique_ptr<UpdateServer> server_;
};

}  // namespace updatertest
