/*
 * Checks a list box in two ways: tables of messages with the answers they must give, and injected
 * clicks and wheel turns. MakeListDialog opens a dialog with one list of the wanted style, and
 * NoteProc collects the list's WM_COMMAND notifications in g_notes. The table cases run through
 * ListMessages, which also compares the final lines and selection. Messages sent by the program
 * must leave g_notes empty, while user clicks on a notifying list fill it, so tests clear it
 * before they start.
 */
#include <string>
#include <vector>

#include "DialogFixture.h"

namespace {

std::vector<std::pair<int, int>> g_notes;  // (control id, code)

LRESULT NoteProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND) {
    g_notes.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

// Dialog at (30,30); the list's client starts at (45,45), 150 x 90 pixels, 16-pixel lines.
HWND MakeListDialog(DWORD listStyle) {
  // Static storage keeps the items and the template valid after the function returns. Both are
  // filled again on each call because the list style differs between tests.
  static platform::DialogItem items[1];
  items[0] = {"listbox", "", 200, WS_VISIBLE | WS_TABSTOP | listStyle, 10, 10, 100, 60};
  static platform::DialogTemplate t{};
  t = platform::DialogTemplate{2, WS_POPUP | WS_VISIBLE, 20, 20, 140, 100, "lists", "굴림", 9, items, 1};
  return CreateDialogIndirectParam(nullptr, &t, nullptr, NoteProc, 0);
}

std::vector<std::string> Lines(HWND list) {
  std::vector<std::string> out;
  const int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    // LB_GETTEXT is given no buffer size, so a line has to fit in 255 bytes plus its terminator.
    char buf[256];
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    out.emplace_back(buf);
  }
  return out;
}

LPARAM Str(const char* s) { return reinterpret_cast<LPARAM>(s); }

// One message to the list and the answer it must give. A non-null text is sent in place of lParam,
// so a step that passes a number, such as LB_SETITEMDATA with 77, has to leave text null.
struct Step {
  UINT msg;
  WPARAM wParam;
  const char* text;  // LPARAM as a string, or null for `lParam`
  LPARAM lParam;
  LRESULT answer;
};

// The lines and cursel fields describe the list after the last step; states in between are checked
// through the steps' answers.
struct ListCase {
  const char* name;
  DWORD style;
  std::vector<Step> steps;
  std::vector<std::string> lines;
  LRESULT cursel;
};

class ListMessages : public DialogTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListMessages, AnswersAndContentsMatchAndNothingNotifies) {
  g_notes.clear();
  const HWND dlg = MakeListDialog(GetParam().style);
  const HWND list = GetDlgItem(dlg, 200);
  ASSERT_NE(list, nullptr);
  int i = 0;
  for (const Step& s : GetParam().steps) {
    const LRESULT r = SendMessage(list, s.msg, s.wParam, s.text ? Str(s.text) : s.lParam);
    EXPECT_EQ(r, s.answer) << "step " << i;
    ++i;
  }
  EXPECT_EQ(Lines(list), GetParam().lines);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), GetParam().cursel);
  Drain();
  EXPECT_TRUE(g_notes.empty()) << "messages from the program notify nothing";
}

// As the index of LB_INSERTSTRING, -1 appends without sorting: "banana" lands at index 4, behind
// "pear".
const WPARAM kEnd = static_cast<WPARAM>(-1);

INSTANTIATE_TEST_SUITE_P(
    Table, ListMessages,
    ::testing::Values(
        ListCase{"SortedOnAddOnly",
                 LBS_SORT | LBS_NOTIFY,
                 {{LB_ADDSTRING, 0, "pear", 0, 0},
                  {LB_ADDSTRING, 0, "Apple", 0, 0},
                  {LB_ADDSTRING, 0, "fig", 0, 1},
                  {LB_INSERTSTRING, 1, "zebra", 0, 1},
                  {LB_INSERTSTRING, kEnd, "banana", 0, 4},
                  {LB_ADDSTRING, 0, "cherry", 0, 1}},
                 {"Apple", "cherry", "zebra", "fig", "pear", "banana"},
                 LB_ERR},
        ListCase{"PlainKeepsOrder",
                 LBS_NOTIFY,
                 {{LB_ADDSTRING, 0, "한글", 0, 0}, {LB_ADDSTRING, 0, "가나", 0, 1}, {LB_GETTEXTLEN, 0, nullptr, 0, 4}},
                 {"한글", "가나"},
                 LB_ERR},
        ListCase{"SelectionFollowsDeletes",
                 LBS_NOTIFY,
                 {{LB_ADDSTRING, 0, "a", 0, 0},
                  {LB_ADDSTRING, 0, "b", 0, 1},
                  {LB_ADDSTRING, 0, "c", 0, 2},
                  {LB_SETCURSEL, 2, nullptr, 0, 2},
                  {LB_DELETESTRING, 0, nullptr, 0, 2},
                  {LB_GETCURSEL, 0, nullptr, 0, 1},
                  {LB_INSERTSTRING, 0, "z", 0, 0},
                  {LB_GETCURSEL, 0, nullptr, 0, 2},
                  {LB_SETCURSEL, 9, nullptr, 0, LB_ERR},
                  {LB_GETTEXTLEN, 9, nullptr, 0, LB_ERR},
                  {LB_DELETESTRING, 9, nullptr, 0, LB_ERR}},
                 {"z", "b", "c"},
                 LB_ERR},
        ListCase{"ItemDataMovesWithItsLine",
                 0,
                 {{LB_ADDSTRING, 0, "a", 0, 0},
                  {LB_ADDSTRING, 0, "b", 0, 1},
                  {LB_SETITEMDATA, 1, nullptr, 77, TRUE},
                  {LB_INSERTSTRING, 0, "first", 0, 0},
                  {LB_GETITEMDATA, 2, nullptr, 0, 77},
                  {LB_GETITEMDATA, 1, nullptr, 0, 0},
                  {LB_SETITEMDATA, 5, nullptr, 1, LB_ERR},
                  {LB_SETCURSEL, 1, nullptr, 0, 1},
                  {LB_RESETCONTENT, 0, nullptr, 0, 0},
                  {LB_ADDSTRING, 0, "again", 0, 0}},
                 {"again"},
                 LB_ERR},
        ListCase{"NoSelectionList",
                 LBS_NOSEL | LBS_NOTIFY,
                 {{LB_ADDSTRING, 0, "a", 0, 0}, {LB_SETCURSEL, 0, nullptr, 0, LB_ERR}},
                 {"a"},
                 LB_ERR}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// Queues a press and a release at a screen position; the caller has to Drain before the list
// reacts. With twice set, a second pair follows without a wait, which the list takes as a double
// click.
void Click(int x, int y, bool twice = false) {
  platform::InjectMouseButton(0, true, x, y);
  platform::InjectMouseButton(0, false, x, y);
  if (twice) {
    platform::InjectMouseButton(0, true, x, y);
    platform::InjectMouseButton(0, false, x, y);
  }
}

TEST_F(DialogTest, ListClicksNotifyAndSelectProgrammaticChangesDoNot) {
  g_notes.clear();
  const HWND dlg = MakeListDialog(LBS_NOTIFY);
  const HWND list = GetDlgItem(dlg, 200);
  for (const char* s : {"one", "two", "three"}) SendMessage(list, LB_ADDSTRING, 0, Str(s));
  SendMessage(list, LB_SETCURSEL, 0, 0);
  Drain();
  EXPECT_TRUE(g_notes.empty());
  Click(60, 45 + 16 + 8);  // the second line
  Drain();
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(g_notes, (std::vector<std::pair<int, int>>{{200, LBN_SELCHANGE}}));
  g_notes.clear();
  Click(60, 45 + 2 * 16 + 8, true);
  Drain();
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
  // The first press moves the selection from 1 to 2. The second press reports LBN_SELCHANGE again,
  // although the selection stays at 2, and then LBN_DBLCLK.
  EXPECT_EQ(g_notes, (std::vector<std::pair<int, int>>{{200, LBN_SELCHANGE}, {200, LBN_SELCHANGE}, {200, LBN_DBLCLK}}));
  g_notes.clear();
  Click(60, 45 + 80);  // below the last line
  Drain();
  // 80 pixels down is line index 5: still inside the 90-pixel client, but past the three lines, so
  // the click neither selects nor notifies.
  EXPECT_TRUE(g_notes.empty());
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
}

TEST_F(DialogTest, ListWithoutNotifyOrSelectionStaysQuiet) {
  g_notes.clear();
  // LBS_NOTIFY is set here, so the silence comes from LBS_NOSEL: a list that cannot select has no
  // change to report.
  const HWND dlg = MakeListDialog(LBS_NOSEL | LBS_NOTIFY);
  const HWND list = GetDlgItem(dlg, 200);
  SendMessage(list, LB_ADDSTRING, 0, Str("one"));
  Click(60, 45 + 8);
  Drain();
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_TRUE(g_notes.empty());
}

TEST_F(DialogTest, WheelAndScrollBarMoveTheTopLine) {
  const HWND dlg = MakeListDialog(WS_VSCROLL);
  const HWND list = GetDlgItem(dlg, 200);
  for (int i = 0; i < 20; ++i) SendMessage(list, LB_ADDSTRING, 0, Str(std::to_string(i).c_str()));
  // The wheel is a message for the window with the focus, so the list takes it first. One notch
  // down, -120, then moves the top by three lines.
  SetFocus(list);
  platform::InjectMouseWheel(-120, 60, 60);
  Drain();
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 3);
  // The scroll bar's lower arrow: the right 16 pixels, bottom 16 pixels of the list.
  Click(45 + 150 - 8, 45 + 90 - 8);
  Drain();
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 4);
  SendMessage(list, LB_SETTOPINDEX, 19, 0);
  // 90 pixels hold five whole lines and a part: the last top shows the end.
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 15);
  // 1200 is ten notches, or 30 lines up from a top of 15, so this checks that the top stops at 0.
  platform::InjectMouseWheel(1200, 60, 60);
  Drain();
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 0);
}

}  // namespace
