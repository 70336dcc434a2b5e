// The whole client run in the test's own process on a copy of the data set, stepped by a pump
// hook: a test acts on the running program between messages, as the automation socket does.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/Globals.h"
#include "core/WinMain.h"
#include "platform/Automation.h"
#include "platform/EventLoop.h"
#include "platform/Files.h"
#include "platform/Window.h"

class LiveClient : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "live" + std::to_string(::getpid());
    ASSERT_EQ(std::system(("rm -rf '" + dir_ + "' && cp -r '" TELLURIVAN_DATA_DIR "' '" + dir_ + "'").c_str()), 0);
    platform::SetDataDirectory(dir_);
    setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    platform::RecordMessageBoxes(true);
  }
  void TearDown() override {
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
    s = step;
    n = 0;
    closing = false;
    accept = acceptTerms;
    const int hook = platform::AddPumpHook(
        [] {
          if (!g_pMainGameMode || closing) return;
          if (accept) platform::RunAutomationCommand("click-control 1048");  // the terms' YES, if shown
          if (!s(n++)) {
            closing = true;
            platform::InjectClose();
          }
        },
        false);
    EXPECT_EQ(WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, "", 1), 0);
    platform::RemovePumpHook(hook);
  }
  std::string dir_;
};
