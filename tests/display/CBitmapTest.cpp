/*
 * Checks how CBitmap copies, stretches and blends a sprite, down to single pixels. MakeSprite
 * fills a sprite with values computed from the position, so a shifted or badly clipped draw shows
 * up as a wrong number. A typical test sets the source rectangle, draws over a known background,
 * then compares pixels, the stored rectangle or the log. Drawing can narrow the stored rectangle,
 * so it is set again where the full sprite is needed. The last test compares drawing by
 * OpaqueBands pieces with one keyed draw of the whole cell.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DisplayTestSupport.h"
#include "common/PicWriter.h"
#include "core/Globals.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/OpaqueBands.h"
#include "engine/ddutil.h"

namespace {

class CBitmapTest : public DisplayTest {
 protected:
  // A w x h sprite whose pixel (x, y) is Cell(x, y); never 0 or pure blue.
  CBitmap* MakeSprite(int w, int h, const char* path = "Images\\Sprite.pic") {
    // The grey picture only gives the surface its size; the loop below replaces its pixels. The
    // caller must delete the returned object, whose m_pSurface is null when the picture could not
    // be loaded.
    WriteFixture("Images/Sprite.pic", tools::EncodePic(w, h, std::vector<std::uint8_t>(w * h * 3, 0x80)));
    auto* b = new CBitmap(g_pDD->m_pDD4, path);
    if (b->m_pSurface)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->m_pSurface->surface().Row(y)[x] = Cell(x, y);
    return b;
  }
  // In sprites up to 128 wide each cell has its own value: (2,1) is 256 + 2 + 128 = 386. The
  // largest sprite here, 300 x 200, reaches 26027, still inside 16 bits.
  static std::uint16_t Cell(int x, int y) { return static_cast<std::uint16_t>(0x100 + x + 128 * y); }
  static constexpr std::uint16_t kBackground = 0x0842;
};

TEST_P(CBitmapTest, DirectDrawDestClipsToTheScreenAndNarrowsTheStoredRectangle) {
  const struct {
    const char* name;
    int x, y, times;
    // A refused draw keeps the cuts already made. For (-20,700) the left edge is cut to 20 and x
    // becomes 0 before y is refused; for (900,-10) x is refused first, so the top stays uncut.
    RECT wantRect;
    // Drawn area on the back buffer (empty when refused) and the sprite cell at its top left.
    RECT drawn;
    int srcX, srcY;
    const char* log;
  } cases[] = {
      {"inside", 10, 20, 1, {0, 0, 100, 50}, {10, 20, 110, 70}, 0, 0, ""},
      {"left edge", -30, 0, 1, {30, 0, 100, 50}, {0, 0, 70, 50}, 30, 0, ""},
      {"left edge twice", -30, 0, 2, {60, 0, 100, 50}, {0, 0, 40, 50}, 60, 0, ""},
      {"top edge", 5, -10, 1, {0, 10, 100, 50}, {5, 0, 105, 40}, 0, 10, ""},
      {"right edge", 790, 0, 1, {0, 0, 10, 50}, {790, 0, 800, 50}, 0, 0, ""},
      {"bottom edge", 0, 580, 1, {0, 0, 100, 20}, {0, 580, 100, 600}, 0, 0, ""},
      {"x 800", 800, 0, 1, {0, 0, 100, 50}, {0, 0, 0, 0}, 0, 0,
       "DirectDrawDest - Exception Error : Rect Over , x : 800, y : 0\r\n"},
      {"left then below", -20, 700, 1, {20, 0, 100, 50}, {0, 0, 0, 0}, 0, 0,
       "DirectDrawDest - Exception Error : Rect Over , x : 0, y : 700\r\n"},
      {"right then above", 900, -10, 1, {0, 0, 100, 50}, {0, 0, 0, 0}, 0, 0,
       "DirectDrawDest - Exception Error : Rect Over , x : 900, y : -10\r\n"},
  };
  CBitmap* sprite = MakeSprite(100, 50);
  ASSERT_NE(sprite->m_pSurface, nullptr);
  for (const auto& c : cases) {
    sprite->SetRect(0, 0, 100, 50);
    TakeLog();
    // Each round starts on a fresh background, so just the last draw is compared. In the case
    // drawn twice at x = -30 the first round moves the left edge from 0 to 30 and the second to
    // 60, leaving 40 columns.
    for (int i = 0; i < c.times; ++i) {
      g_pDD->FillSurface(Back(), kBackground);
      sprite->DirectDrawDest(c.x, c.y, Back(), FALSE);
    }
    EXPECT_EQ(sprite->m_rcSrc.left, c.wantRect.left) << c.name;
    EXPECT_EQ(sprite->m_rcSrc.top, c.wantRect.top) << c.name;
    EXPECT_EQ(sprite->m_rcSrc.right, c.wantRect.right) << c.name;
    EXPECT_EQ(sprite->m_rcSrc.bottom, c.wantRect.bottom) << c.name;
    EXPECT_EQ(TakeLog(), c.log) << c.name;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        const bool in = x >= c.drawn.left && x < c.drawn.right && y >= c.drawn.top && y < c.drawn.bottom;
        // The drawn area starts at cell (srcX, srcY): after the double draw, screen (0,0) must
        // show Cell(60,0). With an empty area the whole screen must still be background.
        const std::uint16_t want = in ? Cell(c.srcX + x - c.drawn.left, c.srcY + y - c.drawn.top) : kBackground;
        ASSERT_EQ(Px(Back(), x, y), want) << c.name << " at " << x << "," << y;
      }
  }
  delete sprite;
}

TEST_P(CBitmapTest, ColourKeyedDrawLeavesBlueOut) {
  CBitmap* sprite = MakeSprite(4, 1);
  // Blue takes the low five bits in 565 and in 555 alike, so the literal fits either layout.
  sprite->m_pSurface->surface().Row(0)[1] = 0x001F;
  sprite->SetColorKey(RGB(0, 0, 255));
  for (BOOL key : {TRUE, FALSE}) {
    g_pDD->FillSurface(Back(), kBackground);
    sprite->SetRect(0, 0, 4, 1);
    sprite->DirectDrawDest(0, 0, Back(), key);
    EXPECT_EQ(Px(Back(), 0, 0), Cell(0, 0));
    EXPECT_EQ(Px(Back(), 1, 0), key ? kBackground : 0x001F);
    EXPECT_EQ(Px(Back(), 3, 0), Cell(3, 0));
  }
  delete sprite;
}

TEST_P(CBitmapTest, StretchedDrawIsRefusedOffTheScreen) {
  CBitmap* sprite = MakeSprite(2, 2);
  g_pDD->FillSurface(Back(), kBackground);
  TakeLog();
  // The right edge 801 is past the 800-pixel screen, and the draw is refused whole, not clipped.
  sprite->DirectDrawSrc(700, 0, 801, 10, Back(), 0, 0, 2, 2, FALSE);
  EXPECT_EQ(Px(Back(), 700, 0), kBackground);
  EXPECT_EQ(TakeLog(), "DirectDrawSrc - Exception Error : Rect Over , x1 : 700, y1 : 0\r\n");
  // An edge of exactly 800 is allowed. The 2 x 2 cells become 4 x 4 pixels, so each covers a 2 x 2
  // block: (797,1) is still Cell(0,0) and (799,3) is Cell(1,1).
  sprite->DirectDrawSrc(796, 0, 800, 4, Back(), 0, 0, 2, 2, FALSE);
  EXPECT_EQ(Px(Back(), 796, 0), Cell(0, 0));
  EXPECT_EQ(Px(Back(), 797, 1), Cell(0, 0));
  EXPECT_EQ(Px(Back(), 799, 3), Cell(1, 1));
  EXPECT_EQ(TakeLog(), "");
  delete sprite;
}

TEST_P(CBitmapTest, BlendsTreatBlackAsTransparent) {
  const std::uint16_t red = Pack(255, 0, 0), grey = Pack(128, 128, 128), dark = Pack(64, 200, 16);
  CBitmap* sprite = MakeSprite(3, 1);
  std::uint16_t* row = sprite->m_pSurface->surface().Row(0);
  row[0] = red, row[1] = 0, row[2] = grey;
  const struct {
    const char* name;
    bool lighten;
    int percent;
    std::uint16_t want[3];
  } cases[] = {
      {"alpha 100", false, 100, {red, dark, grey}},
      {"alpha 0", false, 0, {dark, dark, dark}},
      {"alpha 50", false, 50, {BlendPixel16In(Is565(), red, dark, 50), dark, BlendPixel16In(Is565(), grey, dark, 50)}},
      {"lighten", true, 0, {MaxPixel16In(Is565(), red, dark), dark, MaxPixel16In(Is565(), grey, dark)}},
  };
  for (const auto& c : cases) {
    g_pDD->FillSurface(Back(), dark);
    sprite->SetRect(0, 0, 3, 1);
    if (c.lighten)
      sprite->LightenDraw(10, 10, Back(), TRUE);
    else
      sprite->AlphaDraw(10, 10, Back(), TRUE, c.percent);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Px(Back(), 10 + i, 10), c.want[i]) << c.name << " " << i;
    EXPECT_EQ(Px(Back(), 13, 10), dark) << c.name;
  }
  // Without the key flag, black is blended too.
  g_pDD->FillSurface(Back(), dark);
  sprite->SetRect(0, 0, 3, 1);
  sprite->AlphaDraw(0, 0, Back(), FALSE, 100);
  EXPECT_EQ(Px(Back(), 1, 0), 0);
  delete sprite;
}

TEST_P(CBitmapTest, BlendsStayInsideTheSpriteAndTheDestination) {
  CBitmap* sprite = MakeSprite(10, 10);
  IDirectDrawSurface4* small = MakeSurface(6, 4, kBackground);
  // A rectangle larger than the sprite, drawn near the small surface's corner.
  sprite->SetRect(0, 0, 300, 300);
  // From (2,1) there is room for 4 x 3 pixels, so the draw has to be limited by the destination as
  // well as by the sprite.
  sprite->AlphaDraw(2, 1, small, TRUE, 100);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(Px(small, x, y), (x >= 2 && y >= 1) ? Cell(x - 2, y - 1) : kBackground) << x << "," << y;
  // Left and top cuts narrow the stored rectangle, as the copy does; the draw lands at 0.
  sprite->SetRect(0, 0, 10, 10);
  // Eight columns and nine rows are cut, leaving cells (8,9) and (9,9), which land at (0,0) and
  // (1,0).
  sprite->LightenDraw(-8, -9, Back(), TRUE);
  EXPECT_EQ(sprite->m_rcSrc.left, 8);
  EXPECT_EQ(sprite->m_rcSrc.top, 9);
  EXPECT_EQ(Px(Back(), 1, 0), MaxPixel16In(Is565(), Cell(9, 9), 0));
  // Past the screen: nothing drawn and nothing logged.
  TakeLog();
  sprite->SetRect(0, 0, 10, 10);
  sprite->AlphaDraw(800, 0, Back(), TRUE, 50);
  EXPECT_EQ(TakeLog(), "");
  small->Release();
  delete sprite;
}

TEST_P(CBitmapTest, MissingPictureNoticesOnceThenLogs) {
  CBitmap sprite(g_pDD->m_pDD4, "Images\\Gone.pic");
  EXPECT_EQ(sprite.m_pSurface, nullptr);
  sprite.SetColorKey(RGB(0, 0, 255));
  // SetRect takes a position and a size: 1,2 with 3 x 4 is reported below as the edges 1,2,4,6.
  sprite.SetRect(1, 2, 3, 4);
  TakeLog();
  sprite.DirectDrawDest(5, 6, Back(), TRUE);
  sprite.AlphaDraw(5, 6, Back(), TRUE, 50);
  sprite.DirectDrawDest(5, 6, Back(), TRUE);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Images\\Gone.pic 파일이 없습니다.\r\n",
                                                  "x:5, y:6 Rect 1,2,4,6 -> 찍을 표면이 생성되지 않았습니다.\r\n"}));
  // Three draws without a surface give one message box and two log lines.
  const std::string line = "x:5, y:6 Rect 1,2,4,6 -> 찍을 표면이 생성되지 않았습니다.\r\n";
  EXPECT_EQ(TakeLog(), line + line);
}

TEST_P(CBitmapTest, KeyedCopiesOfTheOpaqueBandsDrawWhatAKeyedCopyOfTheWholeCellDraws) {
  // 300 x 200 sprites keyed with pure blue; each row says where its key pixels are.
  const struct {
    const char* name;
    bool (*keyAt)(int x, int y);
    RECT cell;
    std::size_t maxBands;  // 0: any
  } cases[] = {
      {"a frame around a hole", [](int x, int y) { return x >= 20 && x < 280 && y >= 30 && y < 170; },
       {0, 0, 300, 200}, 4},
      {"the hole's edge inside the cell", [](int x, int y) { return x >= 20 && x < 280 && y >= 30 && y < 170; },
       {10, 25, 290, 180}, 4},
      {"short key runs stay in", [](int x, int) { return x % 50 < 40; }, {0, 0, 300, 200}, 1},
      {"long key runs split", [](int x, int) { return x >= 100 && x < 200; }, {0, 0, 300, 200}, 2},
      {"a run at each end", [](int x, int y) { return x < 70 || x >= 230 || y == 0; }, {0, 0, 300, 200}, 2},
      {"scattered", [](int x, int y) { return (x * 7 + y * 13) % 5 != 0 && (x / 90 + y / 40) % 2 == 0; },
       {0, 0, 300, 200}, 0},
      {"no key pixels", [](int, int) { return false; }, {0, 0, 300, 200}, 1},
      {"all key pixels", [](int, int) { return true; }, {0, 0, 300, 200}, 0},
  };
  const std::uint16_t blue = Pack(0, 0, 255);
  for (const auto& c : cases) {
    CBitmap* sprite = MakeSprite(300, 200);
    ASSERT_NE(sprite->m_pSurface, nullptr);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 300; ++x)
        if (c.keyAt(x, y)) sprite->m_pSurface->surface().Row(y)[x] = blue;
    sprite->SetColorKey(RGB(0, 0, 255));
    const std::vector<RECT> bands = OpaqueBands(sprite->m_pSurface, c.cell);
    // The limits catch needless splitting: a frame needs at most four bands, top, left, right and
    // bottom. Key runs of 40 pixels must not split a band, while a run of 100 may.
    if (c.maxBands) {
      EXPECT_LE(bands.size(), c.maxBands) << c.name;
    }
    const int w = c.cell.right - c.cell.left, h = c.cell.bottom - c.cell.top;
    sprite->SetRectLTRB(c.cell.left, c.cell.top, c.cell.right, c.cell.bottom);
    g_pDD->FillSurface(Back(), kBackground);
    sprite->DirectDrawDest(100, 50, Back(), TRUE);
    std::vector<std::uint16_t> whole;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) whole.push_back(Px(Back(), 100 + x, 50 + y));
    g_pDD->FillSurface(Back(), kBackground);
    for (const RECT& r : bands) {
      EXPECT_TRUE(r.left >= c.cell.left && r.top >= c.cell.top && r.right <= c.cell.right && r.bottom <= c.cell.bottom)
          << c.name;
      sprite->SetRectLTRB(r.left, r.top, r.right, r.bottom);
      // Bands are in sprite coordinates, so the cell's corner is subtracted: with the cell at
      // 10,25, a band starting at 280,30 lands at 370,55. The key stays on, because a band may
      // still contain short key runs.
      sprite->DirectDrawDest(100 + r.left - c.cell.left, 50 + r.top - c.cell.top, Back(), TRUE);
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(Px(Back(), 100 + x, 50 + y), whole[static_cast<std::size_t>(y) * w + x])
            << c.name << " at " << x << "," << y;
    delete sprite;
  }
}

// TEST_P bodies run only through an instantiation. This one repeats them for both pixel layouts,
// which is why expected colours go through Pack and Is565.
INSTANTIATE_BOTH_LAYOUTS(CBitmapTest);

}  // namespace
