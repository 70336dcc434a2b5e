/*
 * Checks how owner-drawn list boxes and an owner-drawn button talk to the procedure of the dialog
 * that holds them. OwnerProc paints nothing: it records measure requests, draw requests and button
 * commands in globals, which SetUp empties before each test. The tests build the dialog from one
 * shared template, send messages or inject input, call Drain, and then compare the records with
 * the expected heights, states, fonts and click count.
 */
#include <string>
#include <vector>

#include "DialogFixture.h"

namespace {

std::vector<std::string> g_events;
// Entry i here and entry i of g_drawFonts come from the same WM_DRAWITEM, so the two must be
// filled and cleared together.
std::vector<DRAWITEMSTRUCT> g_draws;
std::vector<HGDIOBJ> g_drawFonts;
int g_commands = 0;

LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      g_events.push_back("init");
      return TRUE;
    case WM_MEASUREITEM: {
      auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      g_events.push_back("measure " + std::to_string(mi->CtlID) + " item " + std::to_string(mi->itemID));
      // The list with variable heights gets 10, 15 and 20 pixels for items 0, 1 and 2, so a height
      // used for the wrong item shifts the tops below it. Other controls get a flat 20.
      mi->itemHeight = mi->CtlID == 302 ? 10 + 5 * mi->itemID : 20;
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // Copies the struct, because the one behind lParam is good only while the message is being
      // handled.
      g_draws.push_back(*di);
      platform::DeviceContext* dc = platform::GetDeviceContext(di->hDC);
      // The font has to be read during the message, while the DC is still set up for this item. A
      // DC that is not found is recorded as null, which keeps the two vectors equally long.
      g_drawFonts.push_back(dc ? dc->font : nullptr);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == 301) ++g_commands;
      return TRUE;
    default:
      (void)hwnd;
      return FALSE;
  }
}

// Dialog at (30,30): fixed list 300 at (45,45) 150 x 60, button 301 at (45,135) 60 x 21, variable
// list 302 at (210,45) 60 x 90.
const platform::DialogTemplate* OwnerTemplate() {
  static const platform::DialogItem items[] = {
      {"listbox", "", 300, static_cast<DWORD>(WS_VISIBLE) | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 10, 10, 100, 40},
      {"button", "press", 301, static_cast<DWORD>(WS_VISIBLE | WS_TABSTOP) | BS_OWNERDRAW, 10, 70, 40, 14},
      {"listbox", "", 302, static_cast<DWORD>(WS_VISIBLE) | LBS_OWNERDRAWVARIABLE, 120, 10, 40, 60},
  };
  static const platform::DialogTemplate t{3, WS_POPUP | WS_VISIBLE, 20, 20, 180, 100, "owner", "굴림", 9, items, 3};
  return &t;
}

std::vector<DRAWITEMSTRUCT> DrawsOf(UINT id) {
  std::vector<DRAWITEMSTRUCT> out;
  for (const auto& d : g_draws)
    if (d.CtlID == id) out.push_back(d);
  return out;
}

class OwnerDraw : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    g_events.clear();
    g_draws.clear();
    g_drawFonts.clear();
    g_commands = 0;
  }
};

TEST_F(OwnerDraw, FixedListAsksItsHeightBeforeInitAndDrawsEachLineInTheListFont) {
  const HWND dlg = CreateDialogIndirectParam(nullptr, OwnerTemplate(), nullptr, OwnerProc, 0);
  ASSERT_NE(dlg, nullptr);
  ASSERT_GE(g_events.size(), 2u);
  EXPECT_EQ(g_events[0], "measure 300 item 0");
  EXPECT_EQ(g_events[1], "init");
  const HWND list = GetDlgItem(dlg, 300);
  for (const char* s : {"first", "second", "third"}) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessage(list, LB_SETCURSEL, 1, 0);
  // Drops what creation and the messages above may have drawn, so the count of three below covers
  // one repaint.
  g_draws.clear();
  g_drawFonts.clear();
  Drain();
  const auto draws = DrawsOf(300);
  ASSERT_EQ(draws.size(), 3u);
  const HGDIOBJ dialogFont = reinterpret_cast<HGDIOBJ>(SendMessage(dlg, WM_GETFONT, 0, 0));
  ASSERT_NE(dialogFont, nullptr);
  for (std::size_t i = 0; i < draws.size(); ++i) {
    EXPECT_EQ(draws[i].itemID, i);
    EXPECT_EQ(draws[i].CtlType, static_cast<UINT>(ODT_LISTBOX));
    // The tops are 0, 20 and 40, and the last line ends at 60, the full height of the list, so the
    // three lines are visible together.
    EXPECT_EQ(draws[i].rcItem.top, static_cast<LONG>(20 * i));
    EXPECT_EQ(draws[i].rcItem.bottom - draws[i].rcItem.top, 20);
    EXPECT_EQ((draws[i].itemState & ODS_SELECTED) != 0, i == 1);
  }
  // Walks g_draws itself and not the filtered copy, because fonts are matched by their position
  // there.
  for (std::size_t i = 0; i < g_draws.size(); ++i) {
    if (g_draws[i].CtlID == 300) {
      EXPECT_EQ(g_drawFonts[i], dialogFont);
    }
  }
}

TEST_F(OwnerDraw, VariableListMeasuresEachItemWithItsData) {
  const HWND dlg = CreateDialogIndirectParam(nullptr, OwnerTemplate(), nullptr, OwnerProc, 0);
  const HWND list = GetDlgItem(dlg, 302);
  g_events.clear();
  for (LPARAM data : {11, 22, 33}) SendMessage(list, LB_ADDSTRING, 0, data);
  EXPECT_EQ(g_events, (std::vector<std::string>{"measure 302 item 0", "measure 302 item 1", "measure 302 item 2"}));
  g_draws.clear();
  Drain();
  const auto draws = DrawsOf(302);
  ASSERT_EQ(draws.size(), 3u);
  // Heights 10, 15, 20 stacked; the item data of a list without strings is what was added.
  EXPECT_EQ(draws[1].rcItem.top, 10);
  EXPECT_EQ(draws[2].rcItem.top, 25);
  EXPECT_EQ(draws[2].rcItem.bottom, 45);
  EXPECT_EQ(draws[2].itemData, 33u);
  EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 1, 0), 22);
}

// A clicked line keeps the focus state when its selection is cleared, and only while the list has
// the focus; a line inserted above or deleted moves or clears it.
TEST_F(OwnerDraw, AClearedSelectionKeepsItsFocusLine) {
  const HWND dlg = CreateDialogIndirectParam(nullptr, OwnerTemplate(), nullptr, OwnerProc, 0);
  const HWND list = GetDlgItem(dlg, 300);
  for (const char* s : {"first", "second", "third"}) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  Drain();
  // Line 1 of the list at (45,45), 20 pixels a line.
  platform::InjectMouseButton(0, true, 60, 75);
  platform::InjectMouseButton(0, false, 60, 75);
  Drain();
  ASSERT_EQ(GetFocus(), list);
  auto states = [&] {
    g_draws.clear();
    InvalidateRect(list, nullptr, FALSE);
    Drain();
    std::vector<UINT> out(3, 0xFFFFu);
    for (const auto& d : DrawsOf(300))
      if (d.itemID < 3) out[d.itemID] = d.itemState;
    return out;
  };
  EXPECT_EQ(states(), (std::vector<UINT>{0, ODS_SELECTED | ODS_FOCUS, 0}));
  SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(states(), (std::vector<UINT>{0, ODS_FOCUS, 0}));
  SendMessage(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zero"));
  // The line put in at 0 pushes the clicked one from 1 to 2, and the focus state follows the line,
  // not the index.
  EXPECT_EQ(states(), (std::vector<UINT>{0, 0, ODS_FOCUS}));
  // The keyboard moves on from the focus line.
  platform::InjectKey(VK_UP, true);
  platform::InjectKey(VK_UP, false);
  Drain();
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
  SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  EXPECT_EQ(states(), (std::vector<UINT>{0, ODS_FOCUS, 0}));
  SetFocus(GetDlgItem(dlg, 301));
  EXPECT_EQ(states(), (std::vector<UINT>{0, 0, 0}));
  SetFocus(list);
  SendMessage(list, LB_DELETESTRING, 1, 0);
  EXPECT_EQ(states(), (std::vector<UINT>{0, 0, 0}));
}

TEST_F(OwnerDraw, ButtonPressReleaseOutsideAndInside) {
  const HWND dlg = CreateDialogIndirectParam(nullptr, OwnerTemplate(), nullptr, OwnerProc, 0);
  const HWND button = GetDlgItem(dlg, 301);
  Drain();
  g_draws.clear();
  auto lastState = [] {
    const auto d = DrawsOf(301);
    return d.empty() ? 0xFFFFFFFFu : d.back().itemState;
  };
  platform::InjectMouseButton(0, true, 75, 145);
  Drain();
  EXPECT_EQ(lastState(), static_cast<UINT>(ODS_SELECTED | ODS_FOCUS));
  EXPECT_EQ(GetFocus(), button);
  EXPECT_EQ(GetCapture(), button);
  platform::InjectMouseMove(220, 170);  // off the button, still held
  Drain();
  EXPECT_EQ(lastState(), static_cast<UINT>(ODS_FOCUS));
  platform::InjectMouseButton(0, false, 220, 170);
  Drain();
  EXPECT_EQ(g_commands, 0) << "a release outside is no click";
  // The button must let go of the mouse even when no click results, or later mouse input would
  // still go to it.
  EXPECT_EQ(GetCapture(), nullptr);
  platform::InjectMouseButton(0, true, 75, 145);
  // One pixel from the press but still on the button: a click needs the release inside, not at the
  // same point.
  platform::InjectMouseButton(0, false, 76, 146);
  Drain();
  EXPECT_EQ(g_commands, 1);
  EXPECT_EQ(lastState(), static_cast<UINT>(ODS_FOCUS));

  EnableWindow(button, FALSE);
  g_draws.clear();
  Drain();
  EXPECT_EQ(lastState() & ODS_DISABLED, static_cast<UINT>(ODS_DISABLED));
  platform::InjectMouseButton(0, true, 75, 145);
  platform::InjectMouseButton(0, false, 75, 145);
  Drain();
  EXPECT_EQ(g_commands, 1) << "a disabled button takes no clicks";
}

}  // namespace
