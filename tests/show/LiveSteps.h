// A live-client test written as steps: each step runs once a pump until it answers true, then
// the next one; the client closes after the last.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../LiveClient.h"
#include "platform/Automation.h"
#include "platform/Text.h"

namespace livesteps {

using Step = std::function<bool()>;

class LiveSteps : public LiveClient {
 protected:
  // The client also closes after `limit` pumps; the test then fails at the step it stopped at.
  static void RunSteps(std::vector<Step> steps, int limit = 200000) {
    static std::vector<Step> s;
    static std::size_t at;
    static int pumps, max;
    s = std::move(steps);
    at = 0;
    pumps = 0;
    max = limit;
    Run([](int) {
      if (at >= s.size() || ++pumps > max) return false;
      if (s[at]()) ++at;
      return true;
    });
    EXPECT_EQ(at, s.size()) << "stopped at step " << at;
  }
};

inline Step Do(std::function<void()> f) {
  return [f] {
    f();
    return true;
  };
}

inline Step Until(std::function<bool()> f) { return f; }

// Lets `n` pumps pass: typed keys reach the focused box within a few.
inline Step Pumps(int n) {
  auto left = std::make_shared<int>(n);
  return [left] { return --*left <= 0; };
}

// Types `text` (a literal, CP949 like every text of the program) and Enter.
inline Step Type(const std::string& text) {
  return [text] {
    platform::RunAutomationCommand("text " + platform::Cp949ToUtf8(text));
    platform::RunAutomationCommand("key Return");
    return true;
  };
}

}  // namespace livesteps
