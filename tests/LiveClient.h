// The whole client run in the test's own process on a copy of the data set, stepped by a pump
// hook: a test acts on the running program between messages, as the automation socket does.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/LocalGameServer.h"
#include "core/Globals.h"
#include "core/WinMain.h"
#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/Files.h"
#include "platform/Mixer.h"
#include "platform/Settings.h"
#include "platform/Window.h"

class LiveClient : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "live" + std::to_string(::getpid());
    ASSERT_EQ(std::system(("rm -rf '" + dir_ + "' && cp -r '" TELLURIVAN_DATA_DIR "' '" + dir_ + "'").c_str()), 0);
    platform::SetDataDirectory(dir_);
    setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (dir_ + "/state").c_str(), 1);
    platform::RecordMessageBoxes(true);
    if (withServer_) {
      ASSERT_TRUE(server_.Start(0));
      setenv("TELLURIVAN_SERVER_PORT", std::to_string(server_.Port()).c_str(), 1);
      platform::ReloadSettings();
    }
    if (clockStart_) platform::UseManualClock(clockStart_);
    if (recordAudio_) {
      platform::UseRecordingAudio(true);
      platform::ClearRecordedAudio();
    }
  }
  void TearDown() override {
    if (recordAudio_) {
      platform::UseRecordingAudio(false);
      platform::ClearRecordedAudio();
    }
    if (clockStart_) platform::UseRealClock();
    if (withServer_) {
      server_.Stop();
      unsetenv("TELLURIVAN_SERVER_PORT");
      platform::ReloadSettings();
    }
    platform::RecordMessageBoxes(false);
    platform::ClearRecordedMessageBoxes();
    platform::SetDataDirectory("");
    [[maybe_unused]] int r = std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  // Runs the client until `step`, called on every pump with the pump's number once the screens
  // exist, answers false; then closes it as the window system would. With `acceptTerms` the
  // terms-of-use dialog is agreed to whenever it shows.
  static void Run(bool (*step)(int), bool acceptTerms = false) {
    static bool (*s)(int);
    static int n;
    static bool closing;
    static bool accept;
    static int quiet;
    quiet = 0;
    s = step;
    n = 0;
    closing = false;
    accept = acceptTerms;
    const int hook = platform::AddPumpHook(
        [] {
          if (!g_pMainGameMode || closing) return;
          // The terms' YES, if shown. One click at a time: clicks still queued when the dialog
          // closes would land on the screen beneath it.
          if (accept && quiet > 0) --quiet;
          if (accept && quiet == 0 && platform::RunAutomationCommand("click-control 1048") == "ok") quiet = 50;
          if (!s(n++)) {
            closing = true;
            platform::InjectClose();
          }
        },
        false);
    EXPECT_EQ(WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, "", 1), 0);
    platform::RemovePumpHook(hook);
  }
  // The texts of the message boxes shown so far in this run (the run's end forgets them).
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (int i = 0; i < platform::RecordedMessageBoxCount(); ++i) texts.emplace_back(platform::RecordedMessageBox(i).text);
    return texts;
  }
  // The client's log as written so far.
  std::string Log() const {
    std::ifstream in(dir_ + "/state/tellurivan/TV.log", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  std::string dir_;
  // Set by a fixture's constructor: the manual clock's start (0 keeps the real clock), recorded
  // sounds, and a local game server for the client to connect to.
  DWORD clockStart_ = 0;
  bool recordAudio_ = false;
  bool withServer_ = false;
  tools::LocalGameServer server_;
};
