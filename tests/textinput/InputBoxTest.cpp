#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/InputBox.h"
#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/Window.h"

namespace {

LRESULT MainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

class TextInput : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetWindowing();
    platform::UseManualClock(5000);
    WNDCLASSEX wc{};
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = "Main";
    RegisterClassEx(&wc);
    g_hWnd = CreateWindowEx(0, "Main", "main", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, 0, nullptr, nullptr);
    Pump();
  }
  void TearDown() override {
    g_hWnd = nullptr;
    platform::ResetWindowing();
    platform::UseRealClock();
  }
  void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
  // Presses and releases each key; upper-case letters are typed with Shift.
  void Type(const std::string& keys) {
    for (char c : keys) {
      int vk = c;
      bool shift = false;
      if (c >= 'a' && c <= 'z') vk = c - 'a' + 'A';
      else if (c >= 'A' && c <= 'Z') shift = true;
      else if (c == '\t') vk = VK_TAB;
      else if (c == '\r') vk = VK_RETURN;
      else if (c == '\b') vk = VK_BACK;
      if (shift) platform::InjectKey(VK_SHIFT, true);
      platform::InjectKey(vk, true);
      platform::InjectKey(vk, false);
      if (shift) platform::InjectKey(VK_SHIFT, false);
      Pump();
    }
  }
};

TEST_F(TextInput, HangulComposesAsKeysArrive) {
  struct Case {
    std::string keys;
    std::vector<std::string> after;  // the text after each key
  };
  const Case cases[] = {
      {"rksk", {"ㄱ", "가", "간", "가나"}},  // the final consonant moves on to the next syllable
      {"rkfrk", {"ㄱ", "가", "갈", "갉", "갈가"}},  // a double final splits again
      {"rks\b\b", {"ㄱ", "가", "간", "가", "ㄱ"}},  // Backspace takes back one jamo at a time
      {"Rk", {"ㄲ", "까"}},
      {"dkssud", {"ㅇ", "아", "안", "안ㄴ", "안녀", "안녕"}},
      {"rk1", {"ㄱ", "가", "가1"}},  // a key the composer does not take commits the syllable
  };
  for (const Case& c : cases) {
    InputBox box(100, 100, 1, false);
    box.GetText();  // the box being read holds the keyboard
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      Type(std::string(1, c.keys[i]));
      EXPECT_EQ(std::string(box.GetText()), c.after[i]) << c.keys << " key " << i;
    }
  }
}

TEST_F(TextInput, TabAndEnterRaiseFlagsAndCommitFirst) {
  InputBox box(100, 100, 1, false);
  box.GetText();
  Type("rk\t\t");
  EXPECT_EQ(std::string(box.GetText()), "가");
  EXPECT_TRUE(box.IsTabPressed());
  EXPECT_FALSE(box.IsTabPressed());  // two Tabs between polls answer once
  Type("s\r");
  EXPECT_EQ(std::string(box.GetText()), "가ㄴ");
  EXPECT_TRUE(box.IsEnterPressed());
  EXPECT_FALSE(box.IsEnterPressed());

  InputBox lines(101, 100, 2, true);
  lines.GetText();
  Type("ab\rc");
  EXPECT_EQ(std::string(lines.GetText()), "ab\r\nc");
  EXPECT_FALSE(lines.IsEnterPressed());
}

TEST_F(TextInput, ModesAndTheUsersToggle) {
  InputBox alnum(100, 100, 2, false);
  alnum.GetText();
  Type("rk");
  EXPECT_EQ(std::string(alnum.GetText()), "rk");

  InputBox free(101, 100, 0, false);
  free.GetText();
  Type("rk");
  platform::InjectKey(VK_HANGUL, true);  // to English: the syllable is kept
  platform::InjectKey(VK_HANGUL, false);
  Pump();
  Type("rk");
  EXPECT_EQ(std::string(free.GetText()), "가rk");
  // Shift+Space toggles back without typing a blank; mode 0 leaves the user's choice alone.
  platform::InjectKey(VK_SHIFT, true);
  platform::InjectKey(VK_SPACE, true);
  platform::InjectKey(VK_SPACE, false);
  platform::InjectKey(VK_SHIFT, false);
  Pump();
  Type("sk");
  EXPECT_EQ(std::string(free.GetText()), "가rk나");

  InputBox forced(102, 100, 1, false);
  forced.GetText();
  platform::InjectKey(VK_HANGUL, true);
  Pump();
  forced.GetText();  // mode 1 puts Hangul back on every read
  Type("sk");
  EXPECT_EQ(std::string(forced.GetText()), "나");
}

TEST_F(TextInput, ByteLimitKeepsWholeCharacters) {
  InputBox box(100, 9, 1, false);
  box.GetText();
  platform::RunAutomationCommand(std::string("text ") + reinterpret_cast<const char*>(u8"가나다라마"));
  Pump();
  EXPECT_EQ(std::string(box.GetText()), "가나다라");  // a limit of 9 keeps four syllables
  box.Clear();
  box.SetText("0123456789abc");
  EXPECT_EQ(std::string(box.m_szText), "012345678");
  box.SetText("가나다라마");
  EXPECT_EQ(std::string(box.GetText()), "가나다라");
}

TEST_F(TextInput, ClearDuringACompositionLeavesNothingPending) {
  InputBox box(100, 100, 1, false);
  box.GetText();
  Type("rk");
  box.Clear();
  EXPECT_EQ(std::string(box.GetText()), "");
  Type("s");
  EXPECT_EQ(std::string(box.GetText()), "ㄴ");
}

TEST_F(TextInput, HeldLeftKeepsTypingAtTheEnd) {
  InputBox box(100, 100, 2, false);
  box.GetText();
  Type("abc");
  platform::InjectKey(VK_LEFT, true);
  Pump();
  box.GetText();
  Type("d");
  platform::InjectKey(VK_LEFT, false);
  EXPECT_EQ(std::string(box.GetText()), "abcd");
}

TEST_F(TextInput, TheActiveBoxIsTheLastMadeOrRead) {
  auto* first = new InputBox(100, 100, 2, false);
  auto* second = new InputBox(101, 100, 2, false);
  EXPECT_EQ(g_pActiveInputBox, second);
  first->GetText();
  EXPECT_EQ(g_pActiveInputBox, first);
  delete first;
  EXPECT_EQ(g_pActiveInputBox, nullptr);  // never a dangling box
  Type("\t");  // no active box: passed on untouched
  EXPECT_FALSE(second->IsTabPressed());
  delete second;
}

TEST_F(TextInput, AltTabInABoxDeactivates) {
  InputBox box(100, 100, 2, false);
  box.GetText();
  g_bActive = 1;
  platform::InjectKey(VK_MENU, true);
  platform::InjectKey(VK_TAB, true);
  platform::InjectKey(VK_TAB, false);
  platform::InjectKey(VK_MENU, false);
  Pump();
  EXPECT_EQ(g_bActive, 0);
  EXPECT_TRUE(IsIconic(g_hWnd));
}

}  // namespace
