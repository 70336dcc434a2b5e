// The image-button group: hover from the mouse, selection by a click that is then consumed, the
// pieces drawn in modes 999 and 777, and the ten-button bounds.
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "common/PicWriter.h"
#include "core/CButtonGroup.h"
#include "core/Globals.h"
#include "engine/CBitmap.h"
#include "platform/Clock.h"

namespace {

// The fixture picture: button b's piece in state s is 20x10 at (20s, 10b), one colour with a 4x4
// pure blue corner.
constexpr int kPieceW = 20, kPieceH = 10;
int R(int b) { return 40 + 50 * b; }
int G(int s) { return 60 + 80 * s; }

struct Place {
  int left, top, right, bottom;
};

}  // namespace

class ButtonGroupTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(60) * 40 * 3);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) {
        const int s = x / kPieceW, b = y / kPieceH;
        const bool corner = x % kPieceW < 4 && y % kPieceH < 4;
        std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * 60 + x) * 3];
        p[0] = corner ? 0 : static_cast<std::uint8_t>(R(b));
        p[1] = corner ? 0 : static_cast<std::uint8_t>(G(s));
        p[2] = corner ? 255 : 30;
      }
    m_path = m_dir + "/Buttons.pic";
    ASSERT_TRUE(tools::WritePic(m_path, 60, 40, rgb));
  }

  CButtonGroup* Make(int count, int mode, const std::vector<Place>& places) {
    auto* g = new CButtonGroup(m_path.c_str(), count, mode);
    for (int b = 0; b < 4; ++b)
      for (int s = 0; s < 3; ++s) g->SetStateRect(b, s, kPieceW * s, kPieceH * b, kPieceW * (s + 1), kPieceH * (b + 1));
    for (std::size_t b = 0; b < places.size(); ++b)
      g->SetButtonRect(static_cast<int>(b), places[b].left, places[b].top, places[b].right, places[b].bottom);
    return g;
  }
  std::uint16_t Under() const { return Pack(200, 200, 200); }
  // The piece drawn at (x, y) as "b<button>s<state>", "none", or "?".
  std::string PieceAt(int x, int y) {
    const std::uint16_t p = Px(Back(), x + 10, y + 5);
    if (p == Under()) return "none";
    for (int b = 0; b < 4; ++b)
      for (int s = 0; s < 3; ++s)
        if (p == Pack(R(b), G(s), 30)) return "b" + std::to_string(b) + "s" + std::to_string(s);
    return "?";
  }
  std::vector<std::string> Row(CButtonGroup* g, BOOL key, const std::vector<Place>& places) {
    Fill(Back(), Under());
    g->Draw(key);
    std::vector<std::string> out;
    for (const Place& p : places) out.push_back(PieceAt(p.left, p.top));
    return out;
  }

  std::string m_path;
  using Pieces = std::vector<std::string>;
};

TEST_P(ButtonGroupTest, HoverIsTheLastButtonUnderTheMouseAndClickTheFirst) {
  // Buttons 1 and 2 overlap in x 150-199.
  const std::vector<Place> places = {{100, 100, 200, 150}, {150, 100, 250, 150}, {300, 100, 400, 150}};
  std::unique_ptr<CButtonGroup> g(Make(3, 999, places));
  g_iMouseX = 160;
  g_iMouseY = 120;
  EXPECT_EQ(g->Update(), 0);
  EXPECT_EQ(g->m_iHover, 2);
  EXPECT_EQ(Row(g.get(), FALSE, places), (Pieces{"b0s0", "b1s1", "b2s0"}));

  // The click in the overlap selects the first button and is consumed: a later group over the
  // same place sees no click.
  g_iClickX = 170;
  g_iClickY = 140;
  std::unique_ptr<CButtonGroup> other(Make(1, 999, {{0, 0 + 130, 800, 160}}));
  EXPECT_EQ(g->Update(), 1);
  EXPECT_EQ(g_iClickX, 0);
  EXPECT_EQ(g_iClickY, 0);
  EXPECT_EQ(other->Update(), 0);
  // Selected and not hovered: pressed; hovered: hover piece.
  EXPECT_EQ(Row(g.get(), FALSE, places), (Pieces{"b0s2", "b1s1", "b2s0"}));

  // Hovered and selected: the pressed piece is drawn last.
  g_iMouseX = 120;
  g->Update();
  EXPECT_EQ(g->m_iHover, 1);
  EXPECT_EQ(Row(g.get(), FALSE, places), (Pieces{"b0s2", "b1s0", "b2s0"}));

  // A click outside every button changes nothing and stays pending for others.
  g_iClickX = 500;
  g_iClickY = 500;
  EXPECT_EQ(g->Update(), 1);
  EXPECT_EQ(g_iClickX, 500);
  EXPECT_EQ(g_iClickY, 500);

  // A click on the selected button keeps it (no toggle); a click on another moves it.
  g_iClickX = 110;
  g_iClickY = 110;
  EXPECT_EQ(g->Update(), 1);
  g_iClickX = 350;
  g_iClickY = 149;
  EXPECT_EQ(g->Update(), 3);
  // Right and bottom edges are outside.
  g_iClickX = 400;
  g_iClickY = 120;
  EXPECT_EQ(g->Update(), 3);
  EXPECT_EQ(g_iClickX, 400);
  g_iMouseX = 250;
  g_iMouseY = 120;
  g->Update();
  EXPECT_EQ(g->m_iHover, 0);
}

TEST_P(ButtonGroupTest, EmptyRectanglesAndTheNoClickPoint) {
  // Before any screen rectangle is set nothing is hovered or selected.
  std::unique_ptr<CButtonGroup> g(new CButtonGroup(m_path.c_str(), 3, 999));
  g_iMouseX = 0;
  g_iMouseY = 0;
  g_iClickX = 5;
  g_iClickY = 5;
  EXPECT_EQ(g->Update(), 0);
  EXPECT_EQ(g->m_iHover, 0);
  EXPECT_EQ(g_iClickX, 5);

  // A click position of (0, 0) is no click, even over a rectangle holding that point.
  std::unique_ptr<CButtonGroup> corner(Make(1, 999, {{0, 0, 50, 50}}));
  g_iClickX = 0;
  g_iClickY = 0;
  EXPECT_EQ(corner->Update(), 0);
  EXPECT_EQ(corner->m_iHover, 1);
  g_iClickX = 0;
  g_iClickY = 1;
  EXPECT_EQ(corner->Update(), 1);
}

TEST_P(ButtonGroupTest, ColourKeyAndDirectSelection) {
  const std::vector<Place> places = {{100, 100, 120, 110}, {200, 100, 220, 110}};
  std::unique_ptr<CButtonGroup> g(Make(2, 999, places));
  g->m_pBitmap->SetColorKey(RGB(0, 0, 255));
  g->SetSelect(2);
  EXPECT_EQ(g->Update(), 2);
  EXPECT_EQ(Row(g.get(), TRUE, places), (Pieces{"b0s0", "b1s2"}));
  EXPECT_EQ(Px(Back(), 101, 101), Under()) << "keyed corner";
  Row(g.get(), FALSE, places);
  EXPECT_EQ(Px(Back(), 101, 101), Pack(0, 0, 255)) << "unkeyed corner";
  g->SetSelect(0);
  EXPECT_EQ(Row(g.get(), FALSE, places), (Pieces{"b0s0", "b1s0"}));
}

TEST_P(ButtonGroupTest, BlinkingRowUntilSomethingIsChosen) {
  const std::vector<Place> places = {{100, 300, 150, 340}, {200, 300, 250, 340}, {300, 300, 350, 340}};
  std::unique_ptr<CButtonGroup> g(Make(3, 777, places));
  g_iMouseX = 700;
  g_iMouseY = 500;
  g->Update();
  // Two polls at one instant leave the shared blink timer running from now.
  Row(g.get(), FALSE, places);
  const Pieces start = Row(g.get(), FALSE, places);
  ASSERT_TRUE(start == (Pieces{"b0s0", "b1s0", "b2s0"}) || start == (Pieces{"b0s1", "b1s1", "b2s1"}))
      << start[0] << start[1] << start[2];
  const bool lit = start[0] == "b0s1";
  const Pieces normal{"b0s0", "b1s0", "b2s0"}, hover{"b0s1", "b1s1", "b2s1"};
  platform::AdvanceManualClock(100);
  EXPECT_EQ(Row(g.get(), FALSE, places), lit ? hover : normal) << "100 ms is not more than 100";
  platform::AdvanceManualClock(1);
  EXPECT_EQ(Row(g.get(), FALSE, places), lit ? normal : hover) << "the whole row blinks";
  // The poll that flipped stopped the timer; the next starts a new period.
  EXPECT_EQ(Row(g.get(), FALSE, places), lit ? normal : hover);
  platform::AdvanceManualClock(101);
  EXPECT_EQ(Row(g.get(), FALSE, places), lit ? hover : normal);
  Row(g.get(), FALSE, places);

  // With a button hovered only that one blinks.
  g_iMouseX = 210;
  g_iMouseY = 310;
  g->Update();
  const Pieces a = Row(g.get(), FALSE, places);
  platform::AdvanceManualClock(101);
  const Pieces b = Row(g.get(), FALSE, places);
  EXPECT_EQ(a[0], "b0s0");
  EXPECT_EQ(a[2], "b2s0");
  EXPECT_EQ(b[0], "b0s0");
  EXPECT_EQ(b[2], "b2s0");
  EXPECT_NE(a[1], b[1]);

  // Once chosen: the pressed piece, the others normal, no blinking and no hover.
  g_iClickX = 320;
  g_iClickY = 320;
  EXPECT_EQ(g->Update(), 3);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Row(g.get(), FALSE, places), (Pieces{"b0s0", "b1s0", "b2s2"}));
    platform::AdvanceManualClock(101);
  }
  // Clicking the chosen one again keeps it.
  g_iClickX = 320;
  g_iClickY = 320;
  EXPECT_EQ(g->Update(), 3);
}

TEST_P(ButtonGroupTest, CountsAndIndicesStayWithinTenButtons) {
  std::unique_ptr<CButtonGroup> big(new CButtonGroup(m_path.c_str(), 25, 999));
  EXPECT_EQ(big->m_iCount, 10);
  big->SetStateRect(10, 0, 0, 0, 20, 10);
  big->SetStateRect(-1, 0, 0, 0, 20, 10);
  big->SetStateRect(0, 3, 0, 0, 20, 10);
  big->SetStateRect(0, -1, 0, 0, 20, 10);
  big->SetButtonRect(10, 1, 1, 800, 600);
  big->SetButtonRect(-1, 1, 1, 800, 600);
  big->SetSelect(11);
  big->SetSelect(-1);
  EXPECT_EQ(big->m_iSelect, 0);
  g_iMouseX = 400;
  g_iMouseY = 300;
  g_iClickX = 400;
  g_iClickY = 300;
  EXPECT_EQ(big->Update(), 0);
  EXPECT_EQ(g_iClickX, 400);
  big->SetButtonRect(9, 390, 290, 410, 310);
  EXPECT_EQ(big->Update(), 10);
  big->SetSelect(10);
  EXPECT_EQ(big->m_iSelect, 10);

  std::unique_ptr<CButtonGroup> none(new CButtonGroup(m_path.c_str(), -3, 999));
  EXPECT_EQ(none->m_iCount, 0);
  none->SetButtonRect(0, 0, 0, 800, 600);
  g_iClickX = 400;
  EXPECT_EQ(none->Update(), 0);
  Fill(Back(), Under());
  none->Draw(FALSE);
  EXPECT_EQ(Uniform(Back(), 0, 0, 800, 600, Under()), "");

  // A selection an owner wrote out of range draws as none.
  std::unique_ptr<CButtonGroup> g(Make(2, 999, {{100, 100, 120, 110}, {200, 100, 220, 110}}));
  g->m_iSelect = 7;
  g->m_iHover = -4;
  EXPECT_EQ(Row(g.get(), FALSE, {{100, 100, 120, 110}, {200, 100, 220, 110}}), (Pieces{"b0s0", "b1s0"}));
}

INSTANTIATE_BOTH_LAYOUTS(ButtonGroupTest);
