/*
 * Paints dialogs and their controls, then reads single pixels back to see which brush, text or
 * window ended up there. ColourProc answers the colour messages with brushes held in globals. The
 * Painting fixture creates them before each test and deletes them afterwards, so a test may swap
 * one in between. Tests call Drain after a change and before sampling, and compare with Cut of the
 * expected colour, not with the raw RGB value.
 */
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "common/BmpWriter.h"
#include "platform/GdiBitmap.h"

namespace {

HBRUSH g_dialogBrush = nullptr;
HBRUSH g_listBrush = nullptr;
HBRUSH g_editBrush = nullptr;
COLORREF g_editText = RGB(255, 0, 0);

LRESULT ColourProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_CTLCOLORDLG:
      return reinterpret_cast<LRESULT>(g_dialogBrush);
    case WM_CTLCOLORLISTBOX:
      return reinterpret_cast<LRESULT>(g_listBrush);
    case WM_CTLCOLOREDIT:
      // The text colour goes on the control's DC, while the returned brush supplies the
      // background. Red on white lets CountColour find text and caret.
      SetTextColor(reinterpret_cast<HDC>(wParam), g_editText);
      return reinterpret_cast<LRESULT>(g_editBrush);
    default:
      return FALSE;
  }
}

// Dialog at (30,30), 210 x 150: a list at (45,45) 150 x 60 and an edit at (45,120) 150 x 21.
const platform::DialogTemplate* ColourTemplate(short x = 20, short y = 20) {
  static const platform::DialogItem items[] = {
      {"listbox", "", 400, WS_VISIBLE, 10, 10, 100, 40},
      {"edit", "", 401, WS_VISIBLE | WS_TABSTOP, 10, 60, 100, 14},
  };
  static platform::DialogTemplate t{};
  // Each call overwrites the same static template, so a pointer from an earlier call then sees the
  // new position. Pixels are one and a half times the units: 20 becomes 30, 60 becomes 90, and 21
  // becomes 31 with the half dropped.
  t = platform::DialogTemplate{4, WS_POPUP | WS_VISIBLE, x, y, 140, 100, "colours", "굴림", 9, items, 2};
  return &t;
}

class Painting : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    g_dialogBrush = CreateSolidBrush(RGB(0, 255, 0));
    g_listBrush = CreateSolidBrush(RGB(0, 128, 255));
    g_editBrush = CreateSolidBrush(RGB(255, 255, 255));
    g_editText = RGB(255, 0, 0);
  }
  void TearDown() override {
    DeleteObject(g_dialogBrush);
    DeleteObject(g_listBrush);
    DeleteObject(g_editBrush);
    DialogTest::TearDown();
  }
  int CountColour(const RECT& r, COLORREF c) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (ScreenAt(x, y) == Cut(c)) ++n;
    return n;
  }
};

TEST_F(Painting, DialogBackgroundThenControlsInTheirParentsBrushes) {
  const HWND dlg = CreateDialogIndirectParam(nullptr, ColourTemplate(), m_main, ColourProc, 0);
  ASSERT_NE(dlg, nullptr);
  Drain();
  EXPECT_EQ(ScreenAt(10, 10), Cut(RGB(128, 0, 0))) << "the main window around the dialog";
  EXPECT_EQ(ScreenAt(32, 32), Cut(RGB(0, 255, 0))) << "the dialog's own brush";
  EXPECT_EQ(ScreenAt(100, 100), Cut(RGB(0, 128, 255))) << "WM_CTLCOLORLISTBOX's brush";
  EXPECT_EQ(ScreenAt(190, 125), Cut(RGB(255, 255, 255))) << "WM_CTLCOLOREDIT's brush";
}

TEST_F(Painting, PatternBrushTilesFromTheDialogsClientOrigin) {
  // 2 x 2: red green / blue white.
  const std::vector<std::uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  const std::string path = "/tmp/tellurivan_dialog_pattern_" + std::to_string(getpid()) + ".bmp";
  ASSERT_TRUE(tools::WriteBmp(path, 2, 2, rgb));
  auto bitmap = static_cast<HBITMAP>(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  // The file is removed before the result is checked, so a failed load leaves nothing behind.
  std::remove(path.c_str());
  ASSERT_NE(bitmap, nullptr);
  const HBRUSH pattern = CreatePatternBrush(bitmap);
  DeleteObject(bitmap);
  ASSERT_NE(pattern, nullptr);
  DeleteObject(g_dialogBrush);
  // From here ColourProc returns the pattern and TearDown deletes it. The green brush has to be
  // deleted before this line, as the global holds its only handle.
  g_dialogBrush = pattern;
  // An odd place, so a pattern tiled from the screen's origin would differ.
  CreateDialogIndirectParam(nullptr, ColourTemplate(21, 21), m_main, ColourProc, 0);  // (31,31)
  Drain();
  struct Probe {
    int x, y;
    COLORREF c;
  };
  // The offset from (31,31), modulo 2, picks the pattern cell: (35,34) is 4,3 away, so column 0,
  // row 1, blue. Counted from the screen's origin it would be column 1, row 0, green.
  for (const Probe& p : {Probe{31, 31, RGB(255, 0, 0)}, Probe{32, 31, RGB(0, 255, 0)}, Probe{31, 32, RGB(0, 0, 255)},
                         Probe{32, 32, RGB(255, 255, 255)}, Probe{35, 34, RGB(0, 0, 255)},
                         Probe{34, 36, RGB(255, 255, 255)}})
    EXPECT_EQ(ScreenAt(p.x, p.y), Cut(p.c)) << p.x << "," << p.y;
}

TEST_F(Painting, ClosingADialogRepaintsWhatItCovered) {
  COLORREF during = 0;
  bool done = false;
  // A procedure passed as a plain function pointer cannot capture, so the lambda below reaches the
  // local through this static.
  static COLORREF* s_during = nullptr;
  s_during = &during;
  s_mainHandler = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg != WM_APP) return false;
    DialogBoxIndirectParam(nullptr, ColourTemplate(), m_main,
                           [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                             // The wait of 100 ms gives the dialog time to paint before its pixel
                             // is sampled.
                             if (m == WM_INITDIALOG) SetTimer(h, 1, 100, nullptr);
                             if (m == WM_TIMER) {
                               const auto* s = platform::ScreenSurface();
                               *s_during = platform::UnpackPixel(s->Layout(), s->PixelAt(32, 32));
                               EndDialog(h, 0);
                               return TRUE;
                             }
                             return ColourProc(h, m, w, l);
                           },
                           0);
    // Reached only after the modal call returns, so RunUntil keeps the outer loop going until the
    // dialog has closed.
    done = true;
    return true;
  };
  PostMessage(m_main, WM_APP, 0, 0);
  RunUntil([&] { return done; });
  Drain();
  EXPECT_EQ(during, Cut(RGB(0, 255, 0)));
  EXPECT_EQ(ScreenAt(32, 32), Cut(RGB(128, 0, 0)));
  EXPECT_EQ(ScreenAt(100, 100), Cut(RGB(128, 0, 0)));
}

TEST_F(Painting, ALowerWindowRepaintingStaysUnderTheOneAbove) {
  const HWND lower = CreateDialogIndirectParam(nullptr, ColourTemplate(), m_main, ColourProc, 0);
  Drain();
  // A second dialog over the first, in another colour.
  static HBRUSH s_blue = CreateSolidBrush(RGB(0, 0, 255));
  s_blue = CreateSolidBrush(RGB(0, 0, 255));
  CreateDialogIndirectParam(nullptr, ColourTemplate(60, 60), m_main,
                            [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                              if (m == WM_CTLCOLORDLG) return reinterpret_cast<LRESULT>(s_blue);
                              return ColourProc(h, m, w, l);
                            },
                            0);  // (90,90)
  Drain();
  EXPECT_EQ(ScreenAt(92, 92), Cut(RGB(0, 0, 255)));
  // The lower dialog spans (30,30) to (240,180), so (92,92) is in its area too and would turn
  // green if this repaint ignored the window above.
  platform::InvalidateTree(lower);
  Drain();
  EXPECT_EQ(ScreenAt(92, 92), Cut(RGB(0, 0, 255)));
  EXPECT_EQ(ScreenAt(32, 32), Cut(RGB(0, 255, 0)));
  DeleteObject(s_blue);
}

TEST_F(Painting, EditShowsHangulTextAndItsComposition) {
  const HWND dlg = CreateDialogIndirectParam(nullptr, ColourTemplate(), m_main, ColourProc, 0);
  const HWND edit = GetDlgItem(dlg, 401);
  const RECT area{45, 120, 195, 141};
  Drain();
  EXPECT_EQ(CountColour(area, RGB(255, 0, 0)), 0);
  SetWindowText(edit, "한글");
  Drain();
  const int committed = CountColour(area, RGB(255, 0, 0));
  EXPECT_GT(committed, 30);
  SetWindowText(edit, "");
  SetFocus(edit);
  Drain();
  // The caret alone: one column of the text colour.
  const int caret = CountColour(area, RGB(255, 0, 0));
  EXPECT_GT(caret, 0);
  EXPECT_LT(caret, 25);
  // ㅎ ㅏ ㄴ on the 2-set keyboard, still being composed, is drawn at the caret.
  for (int vk : {'G', 'K', 'S'}) {
    platform::InjectKey(vk, true);
    platform::InjectKey(vk, false);
  }
  Drain();
  char text[16] = {};
  GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ(text, "한");
  EXPECT_GT(CountColour(area, RGB(255, 0, 0)), caret + 15);
}

TEST_F(Painting, EditByteLimitKeepsWholeHangulCharacters) {
  const HWND dlg = CreateDialogIndirectParam(nullptr, ColourTemplate(), m_main, ColourProc, 0);
  const HWND edit = GetDlgItem(dlg, 401);
  // At two bytes a syllable, 한글 takes 4 of the 5 bytes. The third syllable would need 6, so it is
  // refused whole instead of leaving its first byte in the text.
  SendMessage(edit, EM_LIMITTEXT, 5, 0);
  SetFocus(edit);
  // These are the two-byte codes of code page 949, not Unicode, in which 한 is D55C.
  for (unsigned c : {0xC7D1u, 0xB1DBu, 0xC7D1u}) platform::InjectChar(c);  // 한 글 한
  Drain();
  char text[16] = {};
  GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ(text, "한글");
}

}  // namespace
