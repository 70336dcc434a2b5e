#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/Gdi.h"
#include "platform/Surface.h"

namespace {

using platform::PixelLayout;
using platform::Surface;
using platform::SurfaceResult;

// Pixel value = x + 100 * y + 1, so every pixel is distinct and none is 0.
void Number(Surface& s) {
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) s.Row(y)[x] = static_cast<std::uint16_t>(x + 100 * y + 1);
}

TEST(Surface, CopyRefusesRectanglesNotWhollyOnBothSurfaces) {
  const struct {
    const char* name;
    int x, y;
    RECT src;
    SurfaceResult want;
  } cases[] = {
      {"inside", 2, 3, {0, 0, 4, 4}, SurfaceResult::kOk},
      {"touching the right and bottom edges", 6, 6, {0, 0, 4, 4}, SurfaceResult::kOk},
      {"one past the right edge", 7, 0, {0, 0, 4, 4}, SurfaceResult::kInvalidRect},
      {"one past the bottom edge", 0, 7, {0, 0, 4, 4}, SurfaceResult::kInvalidRect},
      {"negative x", -1, 0, {0, 0, 4, 4}, SurfaceResult::kInvalidRect},
      {"negative y", 0, -1, {0, 0, 4, 4}, SurfaceResult::kInvalidRect},
      {"far off", 0x7FFFFFF0, 0, {0, 0, 4, 4}, SurfaceResult::kInvalidRect},
      {"inverted source", 0, 0, {4, 0, 0, 4}, SurfaceResult::kInvalidRect},
      {"empty source", 0, 0, {2, 2, 2, 4}, SurfaceResult::kInvalidRect},
      {"source past its surface", 0, 0, {3, 0, 6, 2}, SurfaceResult::kInvalidRect},
      {"source negative", 0, 0, {-1, 0, 2, 2}, SurfaceResult::kInvalidRect},
  };
  for (const auto& c : cases) {
    Surface src(5, 5, PixelLayout::k565);
    Number(src);
    Surface dst(10, 10, PixelLayout::k565);
    dst.Fill(nullptr, 0x1234);
    EXPECT_EQ(dst.CopyFrom(c.x, c.y, src, c.src, false), c.want) << c.name;
    if (c.want != SurfaceResult::kOk) {
      for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(dst.PixelAt(x, y), 0x1234) << c.name << " drew at " << x << "," << y;
    } else {
      EXPECT_EQ(dst.PixelAt(c.x, c.y), src.PixelAt(c.src.left, c.src.top)) << c.name;
      EXPECT_EQ(dst.PixelAt(c.x + 3, c.y + 3), src.PixelAt(c.src.left + 3, c.src.top + 3)) << c.name;
    }
  }
}

TEST(Surface, ColourKeyLeavesKeyPixelsOutOnlyWhenAsked) {
  // Widths for every vector width, with and without a tail short of a vector.
  for (int w : {1, 7, 15, 16, 17, 33, 47, 53, 64}) {
    Surface src(w, 2, PixelLayout::k565);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < w; ++x) src.Row(y)[x] = (x % 3 == 0) ? 0x001F : static_cast<std::uint16_t>(0x100 + x + y);
    src.SetColorKey(0x001F);
    for (bool useKey : {true, false}) {
      Surface dst(w + 9, 3, PixelLayout::k565);
      dst.Fill(nullptr, 0x7777);
      ASSERT_EQ(dst.CopyFrom(1, 1, src, RECT{0, 0, w, 2}, useKey), SurfaceResult::kOk);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < w; ++x) {
          const std::uint16_t want = (useKey && x % 3 == 0) ? 0x7777 : src.PixelAt(x, y);
          ASSERT_EQ(dst.PixelAt(x + 1, y + 1), want) << "width " << w << " key " << useKey << " at " << x;
        }
      EXPECT_EQ(dst.PixelAt(0, 1), 0x7777) << w;
      EXPECT_EQ(dst.PixelAt(w + 1, 1), 0x7777) << w;
      EXPECT_EQ(dst.PixelAt(1, 0), 0x7777) << w;
    }
  }
}

TEST(Surface, PitchWiderThanWidth) {
  Surface s(3, 2, PixelLayout::k555, 16);
  EXPECT_EQ(s.Pitch(), 16);
  Number(s);
  Surface d(4, 4, PixelLayout::k555, 20);
  d.Fill(nullptr, 0);
  ASSERT_EQ(d.CopyFrom(1, 2, s, RECT{0, 0, 3, 2}, false), SurfaceResult::kOk);
  EXPECT_EQ(d.PixelAt(1, 2), 1);
  EXPECT_EQ(d.PixelAt(3, 3), 103);
  EXPECT_EQ(d.PixelAt(0, 3), 0);
  // The words past a row's end are not part of the picture.
  const RECT r{0, 0, 4, 1};
  EXPECT_EQ(d.Fill(&r, 9), SurfaceResult::kOk);
  EXPECT_EQ(reinterpret_cast<std::uint16_t*>(d.Row(0))[4], 0);
}

TEST(Surface, FillsAndStretches) {
  Surface d(8, 8, PixelLayout::k565);
  EXPECT_EQ(d.Fill(nullptr, 0x001F), SurfaceResult::kOk);
  const RECT part{2, 2, 4, 3}, off{6, 6, 9, 8};
  EXPECT_EQ(d.Fill(&part, 5), SurfaceResult::kOk);
  EXPECT_EQ(d.Fill(&off, 6), SurfaceResult::kInvalidRect);
  EXPECT_EQ(d.PixelAt(2, 2), 5);
  EXPECT_EQ(d.PixelAt(3, 2), 5);
  EXPECT_EQ(d.PixelAt(4, 2), 0x001F);
  EXPECT_EQ(d.PixelAt(7, 7), 0x001F);

  Surface s(2, 2, PixelLayout::k565);
  s.Row(0)[0] = 1, s.Row(0)[1] = 2, s.Row(1)[0] = 3, s.Row(1)[1] = 0x001F;
  s.SetColorKey(0x001F);
  ASSERT_EQ(d.StretchFrom(RECT{0, 0, 4, 4}, s, RECT{0, 0, 2, 2}, true), SurfaceResult::kOk);
  const std::uint16_t want[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 5, 5}, {3, 3, 0x1F, 0x1F}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(d.PixelAt(x, y), want[y][x]) << x << "," << y;
  EXPECT_EQ(d.StretchFrom(RECT{0, 0, 9, 4}, s, RECT{0, 0, 2, 2}, false), SurfaceResult::kInvalidRect);
}

TEST(Surface, StretchesPickTheNearestSourcePixelAtEveryRatio) {
  // Target column c shows source column c * sw / dw (rows likewise) of the source rectangle,
  // growing or shrinking, keyed or not, up to the source buffer's last pixel (the vector paths
  // read ahead of the pixel they pick, sixteen target pixels at a time, then eight, then one).
  constexpr std::uint16_t kKey = 0x0007, kUnder = 0x5A5A;
  const auto pixel = [](int x, int y) {
    return static_cast<std::uint16_t>((x * 7 + y * 131) % 97 == 0 ? kKey : x * 31 + y * 1009 + 1);
  };
  const auto check = [&](int sw, int sh, int dw, int dh, bool keyed) {
    // The source rectangle sits at (2, 1) and reaches the buffer's last row and column.
    Surface src(sw + 2, sh + 1, PixelLayout::k565), dst(dw + 3, dh + 2, PixelLayout::k565);
    for (int y = 0; y < sh + 1; ++y)
      for (int x = 0; x < sw + 2; ++x) src.Row(y)[x] = pixel(x, y);
    src.SetColorKey(kKey);
    dst.Fill(nullptr, kUnder);
    const RECT to{3, 2, 3 + dw, 2 + dh};
    ASSERT_EQ(dst.StretchFrom(to, src, RECT{2, 1, 2 + sw, 1 + sh}, keyed), SurfaceResult::kOk);
    for (int y = 0; y < dh + 2; ++y)
      for (int x = 0; x < dw + 3; ++x) {
        std::uint16_t want = kUnder;
        if (x >= 3 && y >= 2 && x < 3 + dw && y < 2 + dh) {
          const std::uint16_t p = pixel(2 + (x - 3) * sw / dw, 1 + (y - 2) * sh / dh);
          if (!keyed || p != kKey) want = p;
        }
        ASSERT_EQ(dst.PixelAt(x, y), want)
            << sw << "x" << sh << "->" << dw << "x" << dh << " keyed " << keyed << " at " << x << "," << y;
      }
  };
  const struct {
    int sw, sh, dw, dh;
    bool keyed;
  } cases[] = {
      {7, 3, 3, 5, false},       {3, 7, 7, 3, false},         {10, 10, 10, 10, false},  {13, 4, 40, 9, false},
      {40, 9, 13, 4, false},     {800, 3, 799, 5, false},     {1, 5, 5, 1, false},      {400, 30, 800, 60, false},
      {400, 30, 800, 60, true},  {1000, 50, 800, 40, false},  {97, 13, 203, 31, true},  {203, 31, 97, 13, true},
      {120, 7, 300, 11, false},  {300, 11, 120, 7, true},
      // Shrinks near 1x and near 0.5x (from 16/7 on a group of eight spans more than sixteen
      // pixels), widths off the blocks of sixteen and eight, rows skipped three at a time.
      {161, 9, 160, 8, false},   {161, 9, 160, 8, true},      {801, 4, 800, 3, true},   {1597, 5, 800, 2, true},
      {1599, 4, 800, 3, false},  {159, 9, 70, 4, false},      {159, 9, 70, 4, true},    {160, 6, 70, 3, true},
      {617, 5, 800, 7, true},    {1213, 13, 997, 3, true},    {50, 31, 37, 9, false},   {50, 31, 37, 9, true},
  };
  for (const auto& c : cases) {
    check(c.sw, c.sh, c.dw, c.dh, c.keyed);
    if (HasFatalFailure()) return;
  }
  // Every pair of widths up to 48: each way a row splits into vector blocks and single pixels.
  for (int sw = 1; sw <= 48; ++sw)
    for (int dw = 1; dw <= 48; ++dw)
      for (bool keyed : {false, true}) {
        check(sw, 3, dw, 2, keyed);
        if (HasFatalFailure()) return;
      }
}

TEST(Surface, LockedAndLostSurfacesRefuseCopies) {
  Surface a(4, 4, PixelLayout::k565), b(4, 4, PixelLayout::k565);
  std::uint16_t* bits = nullptr;
  int pitch = 0;
  ASSERT_EQ(a.Lock(&bits, &pitch), SurfaceResult::kOk);
  EXPECT_EQ(pitch, 8);
  EXPECT_EQ(b.CopyFrom(0, 0, a, RECT{0, 0, 1, 1}, false), SurfaceResult::kBusy);
  EXPECT_EQ(a.Fill(nullptr, 1), SurfaceResult::kBusy);
  EXPECT_EQ(a.Unlock(), SurfaceResult::kOk);
  EXPECT_EQ(a.Unlock(), SurfaceResult::kInvalidParams);
  a.SetLost(true);
  EXPECT_EQ(b.CopyFrom(0, 0, a, RECT{0, 0, 1, 1}, false), SurfaceResult::kLost);
  EXPECT_EQ(a.Lock(&bits, &pitch), SurfaceResult::kLost);
  a.Restore();
  EXPECT_EQ(b.CopyFrom(0, 0, a, RECT{0, 0, 1, 1}, false), SurfaceResult::kOk);
}

// After a flip the screen shows the back buffer's frame and the back buffer still holds that same
// frame, whatever is done first with either surface: the buffers change places without a copy, and
// the copy the back buffer owes is taken only when needed.
TEST(Surface, FlipKeepsTheShownFrameInTheBackBuffer) {
  constexpr int kW = 40, kH = 30;
  const struct {
    const char* name;
    // After the flip: what is done to the back and the screen; the back pixel (5, 5) and the
    // screen pixel (5, 5) then expected (0: the frame that was flipped).
    void (*act)(Surface& back, Surface& screen, const Surface& picture);
    std::uint16_t back55, screen55;
  } cases[] = {
      {"nothing", [](Surface&, Surface&, const Surface&) {}, 0, 0},
      {"a part drawn on the back", [](Surface& b, Surface&, const Surface&) {
         const RECT part{20, 20, 22, 22};
         b.Fill(&part, 7);
       }, 0, 0},
      {"the whole back copied over",
       [](Surface& b, Surface&, const Surface& p) { b.CopyFrom(0, 0, p, RECT{0, 0, kW, kH}, false); }, 0xBEEF, 0},
      {"the whole back filled", [](Surface& b, Surface&, const Surface&) { b.Fill(nullptr, 9); }, 9, 0},
      {"a keyed copy over the whole back",
       [](Surface& b, Surface&, const Surface& p) { b.CopyFrom(0, 0, p, RECT{0, 0, kW, kH}, true); }, 0, 0},
      {"the screen painted before the back is read",
       [](Surface&, Surface& s, const Surface&) { s.Row(5)[5] = 3; }, 0, 3},
      {"the whole screen filled", [](Surface&, Surface& s, const Surface&) { s.Fill(nullptr, 4); }, 0, 4},
      {"the back locked and written",
       [](Surface& b, Surface&, const Surface&) {
         std::uint16_t* bits = nullptr;
         int pitch = 0;
         b.Lock(&bits, &pitch);
         bits[0] = 1;
         b.Unlock();
       },
       0, 0},
      {"the screen copied from the back",
       [](Surface& b, Surface& s, const Surface&) { s.CopyFrom(0, 0, b, RECT{0, 0, 10, 10}, false); }, 0, 0},
  };
  for (const auto& c : cases) {
    Surface screen(kW, kH, PixelLayout::k565), back(kW, kH, PixelLayout::k565), picture(kW, kH, PixelLayout::k565);
    picture.Fill(nullptr, 0xBEEF);
    picture.SetColorKey(0xBEEF);
    screen.Fill(nullptr, 0x5555);  // the frame before, which must not come back
    back.FlipTo(screen);           // and flipped once, so that both buffers were both surfaces
    Number(back);
    back.FlipTo(screen);
    Surface frame(kW, kH, PixelLayout::k565);
    Number(frame);
    c.act(back, screen, picture);
    const auto want = [&](std::uint16_t v, int x, int y) { return v ? v : frame.PixelAt(x, y); };
    EXPECT_EQ(back.PixelAt(5, 5), want(c.back55, 5, 5)) << c.name;
    EXPECT_EQ(screen.PixelAt(5, 5), want(c.screen55, 5, 5)) << c.name;
    // Elsewhere both still hold the flipped frame unless the case overwrote them whole.
    if (c.back55 == 0) {
      EXPECT_EQ(back.PixelAt(kW - 1, kH - 1), frame.PixelAt(kW - 1, kH - 1)) << c.name;
    }
    if (c.screen55 == 0) {
      EXPECT_EQ(screen.PixelAt(kW - 1, kH - 1), frame.PixelAt(kW - 1, kH - 1)) << c.name;
    }
    // A second flip shows what the back holds then.
    const std::uint16_t backThen = back.PixelAt(5, 5);
    back.FlipTo(screen);
    EXPECT_EQ(screen.PixelAt(5, 5), backThen) << c.name;
    EXPECT_EQ(back.PixelAt(5, 5), backThen) << c.name;
  }
}

// Idle frames copy an unchanged background whole, draw on it and flip. The copy restores only what
// was drawn since, so every frame must still match the same drawing done on a fresh surface, also
// when the background, the drawing or the screen between the flips change.
TEST(Surface, WholeCopiesOfAnUnchangedBackgroundShowEveryFrameExactly) {
  constexpr int kW = 40, kH = 30;
  Surface screen(kW, kH, PixelLayout::k565), back(kW, kH, PixelLayout::k565), background(kW, kH, PixelLayout::k565);
  Surface sprite(6, 5, PixelLayout::k565);
  Number(background);
  sprite.Fill(nullptr, 0x1234);
  const RECT spriteRect{0, 0, 6, 5}, whole{0, 0, kW, kH};
  // Frame f: the background, then a drawing that moves with f, by every way of drawing.
  const auto draw = [&](Surface& s, int f) {
    s.CopyFrom(0, 0, background, whole, false);
    s.CopyFrom(f % 30, f % 20, sprite, spriteRect, false);
    const RECT part{(f * 7) % 30, 25, (f * 7) % 30 + 5, 28};
    s.Fill(&part, static_cast<std::uint16_t>(f));
    std::uint16_t* bits = nullptr;
    int pitch = 0;
    const RECT locked{3, f % 25, 9, f % 25 + 2};
    s.Lock(&bits, &pitch, &locked);
    bits[(f % 25) * pitch / 2 + 4] = 0x4321;
    s.Unlock();
    if (f % 3 == 0) s.Row((f * 5) % kH)[(f * 11) % kW] = 0x7777;
    s.StretchFrom(RECT{30, 2, 39, 9}, sprite, spriteRect, false);
  };
  for (int f = 0; f < 24; ++f) {
    if (f == 9) background.Row(12)[17] = 0x0F0F;  // the background changes once
    draw(back, f);
    Surface want(kW, kH, PixelLayout::k565);
    draw(want, f);
    back.FlipTo(screen);
    if (f % 5 == 4) screen.Row(1)[1] = 0x2222;  // painted onto the screen between frames
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) ASSERT_EQ(back.PixelAt(x, y), want.PixelAt(x, y)) << f << " " << x << "," << y;
  }
}

// Frames are kept as lists and drawn only when shown or read: an unchanged frame is found already
// there, one that differs a little is drawn again only where it differs. Every frame must still
// show exactly what drawing each piece at once shows, through changes of sources, colour keys,
// direct writes, reads in the middle of a frame and pieces that read the target itself.
TEST(Surface, DeferredFramesShowWhatDrawingAtOnceShows) {
  constexpr int kW = 48, kH = 36;
  struct Chain {
    Surface screen{kW, kH, PixelLayout::k565}, back{kW, kH, PixelLayout::k565};
    Surface panel{16, 12, PixelLayout::k565};
    Surface top{kW, kH, PixelLayout::k565};  // drawn on at once, as the screen of a flipless screen
    // A flipless screen composed on a surface that is never covered whole (a keyed skin over what
    // it held), copied keyed onto a screen that a camera writes into through the skin's hole.
    Surface chat{kW, kH, PixelLayout::k565}, shown{kW, kH, PixelLayout::k565};
    explicit Chain(bool deferred) {
      screen.SetDeferrable(false);  // as the display's screen
      top.SetDeferrable(false);
      shown.SetDeferrable(false);
      chat.SetDeferrable(deferred);
      chat.SetColorKey(0x001F);
      back.SetDeferrable(deferred);
      panel.SetDeferrable(deferred);
      panel.SetColorKey(0x0841);
    }
  };
  Chain lists(true), atOnce(false);
  Surface background(kW, kH, PixelLayout::k565), sheet(20, 10, PixelLayout::k565);
  Surface skin(kW, kH, PixelLayout::k565);
  Number(background);
  Number(sheet);
  Number(skin);
  const RECT hole{10, 6, 30, 20};
  skin.Fill(&hole, 0x001F);
  skin.SetColorKey(0x001F);
  sheet.SetColorKey(sheet.PixelAt(3, 3));
  const RECT whole{0, 0, kW, kH};
  const auto frame = [&](Chain& c, int f) {
    Surface& b = c.back;
    if (f >= 70) {
      // Frames that draw only over what the last one showed, as a board keyed over it: mostly the
      // same list again; between, a moved cursor, a changed source, a write on the screen or on
      // the back surface, a read of it.
      if (f == 78) sheet.Row(0)[9] = 0x2222;
      if (f == 83) c.screen.Row(12)[20] = 0x0F0F;
      if (f == 88) (void)b.PixelAt(20, 12);
      b.CopyFrom(0, 0, skin, whole, true);
      b.CopyFrom(f < 75 ? 2 : 20, 8, sheet, RECT{0, 0, 12, 8}, true);
      if (f == 86) b.Row(30)[40] = 0x7777;  // where the skin draws
      if (f >= 92 && f < 95) b.CopyFrom(f, 2, sheet, RECT{0, 0, 2, 2}, false);
      b.FlipTo(c.screen);
      return;
    }
    // A source changing in the middle of a frame: what was drawn from it before must not change.
    const bool midChange = f == 33 || f == 42;
    if (midChange) {
      sheet.Row(2)[6] = 0x1111;
      sheet.SetColorKey(sheet.PixelAt(3, 3));
    }
    if (f == 60) b.Fill(nullptr, 0x1234);  // hidden by the background at once
    if (f % 7 == 3) {  // the background in two pieces, as an animated strip over a still lower part
      b.CopyFrom(0, 10, background, RECT{0, 10, kW, kH}, false);
      b.CopyFrom(0, 0, background, RECT{0, (f / 7) % 3, kW, 10 + (f / 7) % 3}, false);
    } else {
      b.CopyFrom(0, 0, background, whole, false);
    }
    c.panel.Fill(nullptr, 0x0841);
    c.panel.CopyFrom((f / 10) % 8, 2, sheet, RECT{0, 0, 8, 8}, true);
    b.CopyFrom(30, 20, c.panel, RECT{0, 0, 16, 12}, false);
    b.CopyFrom((f / 6) % 20, 4, sheet, RECT{4, 0, 12, 6}, true);  // a cursor's frames
    if (midChange) {
      sheet.Row(2)[6] = 0x5A5A;
      sheet.SetColorKey(sheet.PixelAt(0, 0));
    }
    // An opaque picture whose frames change, which the moving blend's areas also reach in part.
    b.CopyFrom(12, 26, sheet, RECT{(f / 4) % 3 * 4, 0, (f / 4) % 3 * 4 + 6, 4}, false);
    b.BlendFrom((f / 3) % 10, 24, sheet, RECT{0, 2, 9, 7}, true,
                [](std::uint16_t s, std::uint16_t d, int p) { return static_cast<std::uint16_t>((s & p) | (d & ~p)); },
                0x07E0);
    const RECT text{5, 14 + (f / 8) % 4, 25, 18 + (f / 8) % 4};
    b.Draw("line" + std::to_string((f / 8) % 4), text, [text](Surface& on, const RECT& clip) {
      for (LONG y = std::max(clip.top, text.top); y < std::min(clip.bottom, text.bottom); ++y)
        for (LONG x = std::max(clip.left, text.left); x < std::min(clip.right, text.right); ++x)
          if ((x + y) % 3 == 0) on.Row(y)[x] = static_cast<std::uint16_t>(on.Row(y)[x] ^ 0xF0F0);
    });
    b.StretchFrom(RECT{40, 0, 48, 16}, sheet, RECT{0, 0, 4, 4}, f % 20 < 10);
    if (f == 20) b.CopyFrom(1, 1, b, RECT{0, 0, 10, 10}, false);  // reads the frame drawn so far
    if (f == 45) {
      std::uint16_t* bits = nullptr;
      int pitch = 0;
      b.Lock(&bits, &pitch);
      bits[pitch / 2 * 3 + 3] = 0x1111;
      b.Unlock();
    }
    if (f == 50) (void)b.PixelAt(0, 0);  // read in the middle of the frame
    if (f % 13 == 12) {
      const RECT dot{2, 30, 4, 32};
      b.Fill(&dot, static_cast<std::uint16_t>(f));
    }
    b.FlipTo(c.screen);
    // The panel copied again and again onto a surface drawn at once: the same copy finds its pixels
    // there, a copy of a patched panel copies only the patch, anything drawn between copies all.
    if (f % 9 == 4) c.top.Row(6)[7] = static_cast<std::uint16_t>(f);
    // A drawing between, drawn at once: copied whole every time.
    const RECT corner{0, 0, 1, 1};
    if (&c == &atOnce) c.top.Fill(&corner, c.top.PixelAt(0, 0));
    c.top.CopyFrom(5, 5, c.panel, RECT{0, 0, 16, 12}, f % 23 != 0);

    // The chat: mostly the same list again; a blend, a direct write or a changed source between.
    Surface& ch = c.chat;
    const RECT badge{0, 0, 4, 4};
    ch.Fill(&badge, 0x0700);
    ch.CopyFrom(0, 0, skin, whole, true);
    ch.CopyFrom(2, 20, sheet, RECT{(f / 5) % 2 * 8, 0, (f / 5) % 2 * 8 + 8, 6}, true);  // a noise cell
    const RECT said{4, 28, 30, 34};
    ch.Draw("said" + std::to_string(f / 8), said, [said, f](Surface& on, const RECT& clip) {
      for (LONG y = std::max(clip.top, said.top); y < std::min(clip.bottom, said.bottom); ++y)
        for (LONG x = std::max(clip.left, said.left); x < std::min(clip.right, said.right); ++x)
          if ((x + y + f / 8) % 4 == 0) on.Row(y)[x] = 0xFFE0;
    }, true);
    if ((f / 4) % 5 == 1)  // four frames running, in the hole, where nothing before it draws
      ch.BlendFrom(14, 10, sheet, RECT{0, 0, 6, 6}, false,
                   [](std::uint16_t s, std::uint16_t d, int) { return static_cast<std::uint16_t>(s ^ d); }, 0);
    if (f == 30) ch.Row(30)[40] = 0x0F0F;  // where the skin draws
    // The camera writes its picture through the hole, locked to it; other writes now and then.
    std::uint16_t* bits = nullptr;
    int pitch = 0;
    const RECT camera{12, 8, 28, 18};
    c.shown.Lock(&bits, &pitch, f == 47 ? nullptr : &camera);
    for (LONG y = camera.top; y < camera.bottom; ++y)
      for (LONG x = camera.left; x < camera.right; ++x)
        bits[y * pitch / 2 + x] = static_cast<std::uint16_t>((x * 31 + y * 7 + f / 3) & 0xFFFF);
    c.shown.Unlock();
    if (f % 11 == 7) c.shown.Row(3)[44] = static_cast<std::uint16_t>(f);
    if (&c == &atOnce) c.shown.Fill(&corner, c.shown.PixelAt(0, 0));
    c.shown.CopyFrom(0, 0, ch, whole, true);
  };
  for (int f = 0; f < 100; ++f) {
    if (f == 30) sheet.Row(1)[5] = 0xABCD;             // a source changes between frames
    if (f == 40) sheet.SetColorKey(sheet.PixelAt(0, 0));  // and its colour key
    if (f == 35) skin.Row(2)[3] = 0x4444;
    if (f == 55) lists.screen.Row(2)[2] = 0x3333, atOnce.screen.Row(2)[2] = 0x3333;
    frame(lists, f);
    frame(atOnce, f);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        ASSERT_EQ(lists.screen.PixelAt(x, y), atOnce.screen.PixelAt(x, y)) << "frame " << f << " at " << x << "," << y;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        ASSERT_EQ(lists.top.PixelAt(x, y), atOnce.top.PixelAt(x, y)) << "frame " << f << " at " << x << "," << y;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        ASSERT_EQ(lists.shown.PixelAt(x, y), atOnce.shown.PixelAt(x, y)) << "frame " << f << " at " << x << "," << y;
        ASSERT_EQ(lists.chat.PixelAt(x, y), atOnce.chat.PixelAt(x, y)) << "frame " << f << " at " << x << "," << y;
      }
  }
  EXPECT_GT(lists.chat.Frames().kept, 30u);
  const auto counts = lists.back.Frames();
  EXPECT_GT(counts.kept, 0u);
  EXPECT_GT(counts.patched, 0u);
  EXPECT_GT(counts.drawn, 0u);
  EXPECT_EQ(atOnce.back.Frames().kept + atOnce.back.Frames().patched + atOnce.back.Frames().drawn, 0u);
}

TEST(Gdi, PixelsConvertByCuttingInEitherLayout) {
  const struct {
    PixelLayout layout;
    COLORREF colour;
    std::uint16_t word;
    COLORREF readBack;
  } cases[] = {
      {PixelLayout::k565, RGB(255, 255, 255), 0xFFFF, RGB(248, 252, 248)},
      {PixelLayout::k555, RGB(255, 255, 255), 0x7FFF, RGB(248, 248, 248)},
      {PixelLayout::k565, RGB(0, 0, 255), 0x001F, RGB(0, 0, 248)},
      {PixelLayout::k555, RGB(0, 0, 255), 0x001F, RGB(0, 0, 248)},
      {PixelLayout::k565, RGB(7, 4, 8), 0x0021, RGB(0, 4, 8)},
      {PixelLayout::k555, RGB(7, 4, 8), 0x0001, RGB(0, 0, 8)},
  };
  for (const auto& c : cases) {
    Surface s(2, 2, c.layout);
    HDC dc = platform::CreateSurfaceDC(&s);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(SetPixel(dc, 1, 1, c.colour), c.readBack);
    EXPECT_EQ(s.PixelAt(1, 1), c.word);
    EXPECT_EQ(GetPixel(dc, 1, 1), c.readBack);
    // Setting what was read back gives the same word again.
    SetPixel(dc, 0, 0, GetPixel(dc, 1, 1));
    EXPECT_EQ(s.PixelAt(0, 0), c.word);
    EXPECT_EQ(SetPixel(dc, 2, 0, c.colour), CLR_INVALID);
    platform::DeleteSurfaceDC(dc);
    EXPECT_EQ(GetPixel(dc, 1, 1), CLR_INVALID);
  }
}

TEST(Gdi, FillRectWithSolidBrushIsClippedToContextAndSurface) {
  Surface s(6, 4, PixelLayout::k565);
  const RECT clip{1, 0, 5, 4};
  HDC dc = platform::CreateSurfaceDC(&s, POINT{1, 1}, &clip);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const RECT r{-5, -5, 10, 1};  // origin (1,1): surface rows 0..1, columns clipped to 1..4
  EXPECT_EQ(FillRect(dc, &r, red), 1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(s.PixelAt(x, y), (y < 2 && x >= 1 && x < 5) ? 0xF800 : 0) << x << "," << y;
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_FALSE(DeleteObject(red));
  EXPECT_EQ(FillRect(dc, &r, red), 0);
  platform::DeleteSurfaceDC(dc);
}

}  // namespace
