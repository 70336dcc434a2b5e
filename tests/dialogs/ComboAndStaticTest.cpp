/*
 * Drives a drop-down combo box, a read-only edit and a static control through a real dialog and
 * checks what they report and paint. Each test opens the same modeless dialog with MakeDialog; its
 * Proc appends WM_COMMAND notifications to g_notes and answers WM_CTLCOLORSTATIC with
 * g_staticBrush. Drain or TypeKeys has to pump the messages before injected input shows in g_notes
 * or a painted control on the screen. g_notes outlives a test, so the tests that compare it clear
 * it first.
 */
#include <string>
#include <vector>

#include "DialogFixture.h"

namespace {

std::vector<std::pair<int, int>> g_notes;
HBRUSH g_staticBrush = nullptr;

LRESULT Proc(HWND, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND) {
    // The pair is (control id, notification code). Escape on a closed list arrives here too, as
    // {IDCANCEL, 0}.
    g_notes.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return TRUE;
  }
  if (msg == WM_CTLCOLORSTATIC) return reinterpret_cast<LRESULT>(g_staticBrush);
  return FALSE;
}

// Dialog at (30,30): a drop-down list 500 at (45,45), 150 wide, its box 20 high with 100 pixels
// of list under it; a read-only edit 501 at (45,180); a static 502 at (210,45).
HWND MakeDialog() {
  static const platform::DialogItem items[] = {
      {"combobox", "", 500, static_cast<DWORD>(WS_VISIBLE | WS_TABSTOP) | CBS_DROPDOWNLIST, 10, 10, 100, 80},
      {"edit", "읽기 전용", 501, static_cast<DWORD>(WS_VISIBLE) | ES_READONLY, 10, 100, 100, 14},
      {"static", "안내", 502, static_cast<DWORD>(WS_VISIBLE) | SS_CENTER, 120, 10, 40, 14},
  };
  static const platform::DialogTemplate t{5, WS_POPUP | WS_VISIBLE, 20, 20, 180, 130, "combo", "굴림", 9, items, 3};
  return CreateDialogIndirectParam(nullptr, &t, nullptr, Proc, 0);
}

TEST_F(DialogTest, DropDownListChoosesByClickAndNotifiesOnlyThen) {
  g_notes.clear();
  const HWND dlg = MakeDialog();
  const HWND combo = GetDlgItem(dlg, 500);
  for (const char* s : {"하나", "둘", "셋"}) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessage(combo, CB_SETITEMDATA, 2, 33);
  EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 0, 0), 0);
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 3);
  Drain();
  EXPECT_TRUE(g_notes.empty());
  RECT box{};
  GetWindowRect(combo, &box);
  EXPECT_EQ(box.bottom - box.top, 20) << "the template's height holds the dropped list";
  // Open the list and pick the third line.
  platform::InjectMouseButton(0, true, 60, 55);
  // The box spans y 45 to 65, so y 55 hits it. The dropped list starts at 65, and the next click
  // at 65 + 2 * 16 + 8 = 105 is the middle of its third 16-pixel line.
  platform::InjectMouseButton(0, false, 60, 55);
  Drain();
  EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  platform::InjectMouseButton(0, true, 60, 65 + 2 * 16 + 8);
  platform::InjectMouseButton(0, false, 60, 65 + 2 * 16 + 8);
  Drain();
  EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 2, 0), 33);
  char text[16] = {};
  SendMessage(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "셋");
  // The order matters: the list reports that it closed before it reports the new selection.
  EXPECT_EQ(g_notes, (std::vector<std::pair<int, int>>{{500, CBN_DROPDOWN}, {500, CBN_CLOSEUP}, {500, CBN_SELCHANGE}}));
}

// The keyboard of a drop-down list, through the dialog's own key handling: arrows, Home and End
// choose (notifying each change), Alt+Down and F4 open, Enter and Escape close an open list
// without pressing the dialog's buttons, and reach the dialog again once it is closed.
TEST_F(DialogTest, DropDownListTakesTheKeysOfADropDownList) {
  g_notes.clear();
  const HWND dlg = MakeDialog();
  const HWND combo = GetDlgItem(dlg, 500);
  for (const char* s : {"하나", "둘", "셋"}) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  SetFocus(combo);
  Drain();
  using Notes = std::vector<std::pair<int, int>>;
  struct Row {
    const char* name;
    std::vector<int> keys;  // VK_MENU: held down around the key after it
    int cursel;
    bool dropped;
    Notes notes;
  };
  // The rows share one dialog and run in order, each starting from the state the row before it
  // left. "down past the end" starts at 1 and moves to 2; its second press changes nothing, so
  // just one CBN_SELCHANGE is noted.
  const Row rows[] = {
      {"down", {VK_DOWN}, 1, false, {{500, CBN_SELCHANGE}}},
      {"down past the end", {VK_DOWN, VK_DOWN}, 2, false, {{500, CBN_SELCHANGE}}},
      {"up", {VK_UP}, 1, false, {{500, CBN_SELCHANGE}}},
      {"home", {VK_HOME}, 0, false, {{500, CBN_SELCHANGE}}},
      {"home again", {VK_HOME}, 0, false, {}},
      {"end", {VK_END}, 2, false, {{500, CBN_SELCHANGE}}},
      {"alt+down opens", {VK_MENU, VK_DOWN}, 2, true, {{500, CBN_DROPDOWN}}},
      {"up in the open list", {VK_UP}, 1, true, {{500, CBN_SELCHANGE}}},
      {"enter closes", {VK_RETURN}, 1, false, {{500, CBN_CLOSEUP}}},
      {"f4 opens", {VK_F4}, 1, true, {{500, CBN_DROPDOWN}}},
      {"escape closes", {VK_ESCAPE}, 1, false, {{500, CBN_CLOSEUP}}},
      {"escape on the closed list is the dialog's", {VK_ESCAPE}, 1, false, {{IDCANCEL, 0}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    g_notes.clear();
    if (r.keys[0] == VK_MENU) {
      platform::InjectKey(VK_MENU, true);
      // TypeKeys pumps the queue while Alt is still down, so the arrow is handled as Alt+Down. Alt
      // is released only after that.
      TypeKeys(dlg, {r.keys[1]});
      platform::InjectKey(VK_MENU, false);
      Drain();
    } else {
      TypeKeys(dlg, r.keys);
    }
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), r.cursel);
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0, r.dropped);
    EXPECT_EQ(g_notes, r.notes);
  }
}

TEST_F(DialogTest, ReadOnlyEditAndStaticAskForTheStaticColours) {
  // Proc hands out this brush while the controls paint, so it must exist before Drain runs.
  g_staticBrush = CreateSolidBrush(RGB(200, 0, 200));
  MakeDialog();
  Drain();
  // One pixel inside the edit's corner at (45,180). Cut rounds the expected colour the way the 565
  // screen does, as an exact RGB compare could fail.
  EXPECT_EQ(ScreenAt(46, 181), Cut(RGB(200, 0, 200))) << "read-only edit";
  EXPECT_EQ(ScreenAt(211, 46), Cut(RGB(200, 0, 200))) << "static";
  DeleteObject(g_staticBrush);
}

}  // namespace
