/*
 * Checks the path from recipe text to pixels: ParsePictureRecipes turns text into recipes,
 * RenderPicture turns a recipe into a flat RGB buffer, and the tests probe single pixels of that
 * buffer. Faults in the wording must surface while parsing, whereas text too large for its space
 * surfaces while rendering. The glyph rasteriser and the BMP encoder are tested on their own at
 * the end. The tests share no state; the small helpers chain the parse and render steps and record
 * failures without stopping the caller.
 */
#include "common/PictureRecipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "TempDir.h"
#include "common/BmpWriter.h"
#include "platform/GlyphRaster.h"

namespace {

using tools::Rgb;

// Pixels are stored row by row from the top, three bytes each, so with width 20 the pixel (9, 5)
// starts at (5 * 20 + 9) * 3 = 327. Nothing is bounds-checked here: x and y must lie inside the
// picture and the buffer must be full size.
Rgb At(const std::vector<std::uint8_t>& rgb, int width, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

// Uses EXPECT rather than ASSERT because gtest's fatal assertions need a function returning void.
// After a failed parse the caller gets a default recipe instead of an access past the end of the
// vector.
tools::PictureRecipe ParseOne(const std::string& text) {
  std::vector<tools::PictureRecipe> out;
  std::vector<std::string> errors;
  EXPECT_TRUE(tools::ParsePictureRecipes(text, "t.pics", out, errors)) << (errors.empty() ? "" : errors[0]);
  EXPECT_EQ(out.size(), 1u);
  return out.empty() ? tools::PictureRecipe{} : out[0];
}

TEST(PictureRecipe, CellsFillsAndBorders) {
  const auto r = ParseOne(
      "# two cells\n[Images\\x.pic]\nsize 20 10\ngrid 2 1\ninset 1\nfill 10 20 30\nborder #FFFFFF\n"
      "cell 2 fill 200 0 0\ncell 2 border none\n");
  // The header is written with a backslash, yet the output path comes back with a forward slash.
  EXPECT_EQ(r.output, "Images/x.pic");
  std::vector<std::uint8_t> rgb;
  std::string err;
  ASSERT_TRUE(tools::RenderPicture(r, rgb, err)) << err;
  // Fatal on purpose: the pixel lookups below index the buffer without checks.
  ASSERT_EQ(rgb.size(), 20u * 10 * 3);
  const Rgb key{0, 0, 255}, white{255, 255, 255}, fill{10, 20, 30}, red{200, 0, 0};
  // The 20x10 picture splits into two 10x10 cells, and the inset of 1 leaves a ring of blue key
  // colour around both. Cell 1 therefore covers 1 to 8 on both axes, with its white border on (1,
  // 1) and (8, 8). Cell 2 covers x from 11 to 18, and since its border is switched off, its edge
  // pixel (11, 1) is already red. This also shows a cell's own settings overriding the
  // picture-wide ones.
  const struct {
    int x, y;
    Rgb c;
  } px[] = {{0, 0, key}, {9, 5, key}, {10, 5, key}, {19, 9, key}, {1, 1, white}, {8, 8, white},
            {5, 5, fill}, {11, 1, red}, {15, 5, red}, {18, 8, red}};
  for (const auto& p : px) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    EXPECT_EQ(At(rgb, 20, p.x, p.y), p.c);
  }
}

TEST(PictureRecipe, LabelsAreMonochromeAndCentred) {
  const auto r = ParseOne(U8(u8"[a.pic]\nsize 120 40\nfill 0 0 0\ncolor 255 255 0\nfont 20\nlabel 시작\n"));
  std::vector<std::uint8_t> rgb;
  std::string err;
  ASSERT_TRUE(tools::RenderPicture(r, rgb, err)) << err;
  std::set<std::tuple<int, int, int>> colours;
  // The start values lie outside the 0 to 119 range on purpose, so the first label pixel found
  // replaces both.
  int minX = 999, maxX = -1, ink = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      const Rgb c = At(rgb, 120, x, y);
      colours.insert({c.r, c.g, c.b});
      if (c == Rgb{255, 255, 0}) {
        ++ink;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
      }
    }
  // Only the fill and the label colour: no blended fringe.
  EXPECT_EQ(colours, (std::set<std::tuple<int, int, int>>{{0, 0, 0}, {255, 255, 0}}));
  // Guards the centring check too: without any ink, minX and maxX would still hold their start
  // values.
  EXPECT_GT(ink, 40);
  // The middle of the inked columns is compared with the middle of the 120 pixel width. The
  // tolerance of 4 allows for uneven blank space at the sides of the glyphs.
  EXPECT_NEAR((minX + maxX) / 2.0, 60, 4);
}

TEST(PictureRecipe, LabelThatDoesNotFitIsAnError) {
  // Parsing succeeds here, because the size of a label is not judged until it is rendered.
  const auto r = ParseOne(U8(u8"[a.pic]\nsize 30 10\nfont 20\nlabel 너무 긴 글자\n"));
  std::vector<std::uint8_t> rgb;
  std::string err;
  EXPECT_FALSE(tools::RenderPicture(r, rgb, err));
  EXPECT_NE(err.find("does not fit"), std::string::npos);
}

TEST(PictureRecipe, MalformedRecipesAreRefused) {
  // Each entry is meant to fail for the reason beside it. For example, a grid of 3 columns cannot
  // divide a width of 10 into whole cells, and 256 is one above the largest colour value.
  const char* cases[] = {
      "size 10 10\n",                                  // outside a picture
      "[a.pic]\n",                                     // no size
      "[a.pic]\nsize 10\n",                            // short size
      "[a.pic]\nsize 10 99999\n",                      // too big
      "[a.pic]\nsize 10 10\ngrid 3 1\n",               // not whole cells
      "[a.pic]\nsize 10 10\nfill 1 2\n",               // bad colour
      "[a.pic]\nsize 10 10\nfill 1 2 256\n",           // bad colour
      "[a.pic]\nsize 10 10\ncolor #12345G\n",          // bad colour
      "[a.pic]\nsize 10 10\ncell 2 fill 1 2 3\n",      // no such cell
      "[a.pic]\nsize 10 10\nsparkle 1\n",              // unknown setting
      "[a.png]\nsize 10 10\n",                         // unknown kind
      "[../a.pic]\nsize 10 10\n",                      // outside the data directory
      "[/tmp/a.pic]\nsize 10 10\n",                    // absolute
      "[a.pic\nsize 10 10\n",                          // bad header
      "[a.pic]\nsize 10 10\nlabel \xF0\x9F\x98\x80\n",  // no CP949 form
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    std::vector<tools::PictureRecipe> out;
    std::vector<std::string> errors;
    EXPECT_FALSE(tools::ParsePictureRecipes(c, "t.pics", out, errors));
    ASSERT_FALSE(errors.empty());
    // Searching backwards from position 0 can match at the very start alone, so this is a "starts
    // with" test for the recipe's file name.
    EXPECT_EQ(errors[0].rfind("t.pics:", 0), 0u);
  }
}

TEST(PictureRecipe, SeveralPicturesInOneFile) {
  std::vector<tools::PictureRecipe> out;
  std::vector<std::string> errors;
  // Cells are numbered from 1 in the text and from 0 in the vector, so "cell 6" of the 2 by 3 grid
  // ends up in cells[5]. The label could hardly be drawn in a 1x1 cell, but this test parses
  // without rendering.
  ASSERT_TRUE(tools::ParsePictureRecipes("[a.pic]\nsize 1 1\n\n[b/c.bmp]\nsize 2 3\ngrid 2 3\ncell 6 label x\n",
                                         "t.pics", out, errors));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].output, "b/c.bmp");
  EXPECT_EQ(out[1].cells.size(), 6u);
  EXPECT_EQ(out[1].cells[5].label, "x");
  EXPECT_EQ(out[1].cells[0].label, "");
}

// Shortcut for recipes that are expected to parse and to render; a failure of either step is
// reported along with its message.
std::vector<std::uint8_t> Render(const std::string& text) {
  const auto r = ParseOne(text);
  std::vector<std::uint8_t> rgb;
  std::string err;
  EXPECT_TRUE(tools::RenderPicture(r, rgb, err)) << err;
  return rgb;
}

TEST(PictureRecipe, DrawingLinesPaintTheirShapesAfterTheCells) {
  // One shape per picture on a black 40x30 background, and pixels that must or must not be painted.
  const Rgb red{200, 0, 0}, white{255, 255, 255}, black{0, 0, 0};
  // Boxes are given as x, y, width and height, so "rect 5 5 10 8" covers x 5 to 14 and y 5 to 12,
  // which makes (15, 5) and (5, 13) the first pixels outside. The round corner of radius 10 is
  // centred on (10, 10); (1, 1) is about 12.7 away and stays black. The line of width 5 reaches
  // (18, 16), about 1.4 from its centre. The arc from 180 to 360 degrees runs over the upper half,
  // so (20, 28) at the bottom stays black.
  const struct {
    const char* line;
    std::vector<std::pair<int, int>> in, out;
    Rgb ink;
  } cases[] = {
      {"draw rect 5 5 10 8 fill 200 0 0", {{5, 5}, {14, 12}, {10, 8}}, {{4, 5}, {15, 5}, {5, 13}}, red},
      {"draw rect -5 -5 10 10 fill #C80000", {{0, 0}, {4, 4}}, {{5, 5}}, red},  // cut by the picture
      {"draw rect 5 5 10 8 fill none border 255 255 255", {{5, 5}, {14, 12}, {5, 9}}, {{10, 8}}, white},
      {"draw round 0 0 40 30 10 fill 200 0 0", {{20, 15}, {10, 0}, {0, 15}}, {{0, 0}, {39, 29}, {1, 1}}, red},
      {"draw ellipse 0 0 40 30 fill 200 0 0", {{20, 15}, {1, 15}, {20, 1}}, {{0, 0}, {39, 0}, {3, 3}}, red},
      {"draw poly 200 0 0 0 0 40 0 0 30", {{1, 1}, {20, 5}, {2, 25}}, {{39, 29}, {30, 20}}, red},
      {"draw line 2 10 37 10 1 200 0 0", {{2, 10}, {20, 10}, {37, 10}}, {{20, 9}, {20, 11}, {0, 10}}, red},
      {"draw line 2 2 30 30 5 200 0 0", {{2, 2}, {16, 16}, {18, 16}}, {{30, 2}, {2, 28}}, red},
      {"draw arc 0 0 40 30 180 360 3 200 0 0", {{20, 1}, {0, 14}, {2, 8}}, {{20, 28}, {20, 15}}, red},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // With "fill none" the cell leaves the black background showing, so any other colour must come
    // from the drawing line.
    const auto rgb = Render(std::string("[a.pic]\nsize 40 30\nbackground 0 0 0\nfill none\n") + c.line + "\n");
    for (auto [x, y] : c.in) EXPECT_EQ(At(rgb, 40, x, y), c.ink) << x << "," << y;
    for (auto [x, y] : c.out) EXPECT_EQ(At(rgb, 40, x, y), black) << x << "," << y;
  }
}

TEST(PictureRecipe, DrawingLinesComeInOrderOverTheCells) {
  // The ellipse spans the whole picture but misses its corners. That leaves the rectangle visible
  // at (0, 0) and the cell fill at (19, 0), where the rectangle, 10 pixels wide, does not reach.
  const auto rgb = Render(
      "[a.pic]\nsize 20 10\nfill 10 20 30\ndraw rect 0 0 10 10 fill 1 2 3\ndraw ellipse 0 0 20 10 fill #FFFFFF\n");
  EXPECT_EQ(At(rgb, 20, 10, 5), (Rgb{255, 255, 255}));  // the ellipse over the rectangle
  EXPECT_EQ(At(rgb, 20, 0, 0), (Rgb{1, 2, 3}));        // the rectangle over the cell
  EXPECT_EQ(At(rgb, 20, 19, 0), (Rgb{10, 20, 30}));    // the cell
}

TEST(PictureRecipe, DrawnTextIsCentredMonochromeAndMustFit) {
  // The text box starts at x 60 and is 60 wide, so the ink should be centred near 90 and not near
  // the picture's own middle.
  const auto rgb = Render(U8(u8"[a.pic]\nsize 120 40\nbackground 0 0 0\nfill none\ndraw text 60 0 60 40 16 #FFFF00 옷장\n"));
  int ink = 0, minX = 999, maxX = -1;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      const Rgb c = At(rgb, 120, x, y);
      EXPECT_TRUE(c == (Rgb{0, 0, 0}) || c == (Rgb{255, 255, 0}));
      // The comma operators join the three updates into one statement, so all of them depend on
      // the if. Splitting them into separate statements would need braces.
      if (c == Rgb{255, 255, 0}) ++ink, minX = std::min(minX, x), maxX = std::max(maxX, x);
    }
  EXPECT_GT(ink, 30);
  EXPECT_NEAR((minX + maxX) / 2.0, 90, 4);

  // Text that does not fit its box is an error of the picture, as a face's name plate is.
  const std::string tooLong[] = {U8(u8"draw text 0 0 30 20 16 #FFFFFF 너무 긴 글자"), "draw facename 0 0 30 20 sex=2 face=4"};
  for (const std::string& line : tooLong) {
    const auto r = ParseOne("[a.pic]\nsize 30 20\n\n" + line + "\n");
    std::vector<std::uint8_t> out;
    std::string err;
    EXPECT_FALSE(tools::RenderPicture(r, out, err));
    // Cuts out the word after "draw ", which is 5 characters long: "draw text 0 0" gives "text".
    // The error has to name that word.
    const std::string what = line.substr(5, line.find(' ', 5) - 5);
    EXPECT_EQ(err.rfind("t.pics:4: " + what + " does not fit", 0), 0u) << err;
  }
}

TEST(PictureRecipe, MalformedDrawingLinesAreRefusedWithTheirLine) {
  // Apart from the bare "draw", these lines start like a real drawing line and then break one
  // rule. The polygon with "0 0 1 1 2", for instance, has five numbers, so its last corner lacks a
  // y.
  const char* cases[] = {
      "draw",                                          // nothing to draw
      "draw rect 0 0 10",                              // short box
      "draw rect 0 0 10 10",                           // no fill
      "draw rect 0 0 10 10 fill 1 2",                  // bad colour
      "draw rect 0 0 0 10 fill #FFFFFF",               // empty box
      "draw rect 0 0 10 10 fill #FFFFFF border",       // border without a colour
      "draw rect 0 0 10 10 fill #FFFFFF extra",        // trailing words
      "draw round 0 0 10 10 fill #FFFFFF",             // no radius
      "draw poly #FFFFFF 0 0 1 1",                     // two corners
      "draw poly #FFFFFF 0 0 1 1 2",                   // odd number
      "draw line 0 0 5 5 0 #FFFFFF",                   // no width
      "draw arc 0 0 10 10 0 900 2 #FFFFFF",            // angle out of range
      "draw text 0 0 10 10 12 #FFFFFF",                // no words
      "draw rocket 0 0 10 10",                         // unknown shape
      "draw face 0 0 10",                              // short box
      "draw face 0 0 10 10 sex",                       // no value
      "draw face 0 0 10 10 sex=3",                     // out of range
      "draw face 0 0 10 10 mood=grumpy",               // unknown word
      "draw face 0 0 10 10 nose=1",                    // unknown parameter
      "draw face 0 0 10 10 sex=1 sex=2",               // twice
      "draw bust 0 0 10 10 clothes=#12345",            // bad colour
      "draw worn 0 0 10 10 kind=suit n=9",             // no such garment
      "draw avatar 0 0 10 10 sex=2 shoes=8",           // no such garment
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    std::vector<tools::PictureRecipe> out;
    std::vector<std::string> errors;
    EXPECT_FALSE(tools::ParsePictureRecipes(std::string("[a.pic]\nsize 10 10\n") + c + "\n", "t.pics", out, errors));
    // One bad line must give exactly one error, with no follow-up complaints. The check is fatal
    // because the next line reads errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("t.pics:3: ", 0), 0u) << errors[0];
  }
}

TEST(GlyphRaster, RendersKoreanMonochrome) {
  platform::GlyphRaster raster;
  // Fatal, since the metrics and glyphs below need an open font.
  ASSERT_TRUE(raster.Open(platform::GlyphRaster::DefaultFontPath(), 16));
  EXPECT_GT(raster.Ascent(), 0);
  EXPECT_GT(raster.Descent(), 0);
  EXPECT_GE(raster.LineHeight(), raster.Ascent());
  const platform::Glyph* g = raster.GetGlyph(U'한');
  ASSERT_NE(g, nullptr);
  EXPECT_GT(g->width, 4);
  EXPECT_GT(g->advance, 8);
  int on = 0;
  // The mask holds a byte per pixel, fully off or fully on; a value in between would mean smoothed
  // edges.
  for (auto v : g->mask) {
    EXPECT_TRUE(v == 0 || v == 255);
    on += v == 255;
  }
  EXPECT_GT(on, 10);

  platform::TextMask m;
  ASSERT_TRUE(raster.RenderText("한글 Text", m));
  // Measuring and rendering must agree on the width, otherwise text placed by its measured width
  // would be off.
  EXPECT_EQ(m.width, raster.MeasureText("한글 Text"));
  EXPECT_EQ(m.height, raster.Ascent() + raster.Descent());
  // The mask rows are packed without padding, so a pixel's index is y * width + x.
  EXPECT_EQ(m.mask.size(), static_cast<std::size_t>(m.width) * m.height);
}

TEST(GlyphRaster, FixedPitchFaceHasEqualCells) {
  platform::GlyphRaster raster;
  ASSERT_TRUE(raster.Open(platform::GlyphRaster::DefaultFixedFontPath(), 14));
  const int narrow = raster.GetGlyph(U'i')->advance;
  EXPECT_EQ(raster.GetGlyph(U'W')->advance, narrow);
  // A Korean syllable takes exactly two narrow cells, which keeps mixed text lined up in columns.
  EXPECT_EQ(raster.GetGlyph(U'가')->advance, 2 * narrow);
}

TEST(GlyphRaster, UnusableFontOrSize) {
  platform::GlyphRaster raster;
  // The same object goes through failed and successful opens. After a failure it must report
  // closed, return null glyphs and refuse to render, yet a later valid Open must still work.
  EXPECT_FALSE(raster.Open("/nonexistent/font.ttf", 16));
  EXPECT_FALSE(raster.IsOpen());
  EXPECT_EQ(raster.GetGlyph(U'a'), nullptr);
  platform::TextMask m;
  EXPECT_FALSE(raster.RenderText("a", m));
  EXPECT_FALSE(raster.Open(platform::GlyphRaster::DefaultFontPath(), 0));
  ASSERT_TRUE(raster.Open(platform::GlyphRaster::DefaultFontPath(), 12));
  // Empty text on an open font counts as success with zero width, unlike the same object's failure
  // while it was closed.
  EXPECT_TRUE(raster.RenderText("", m));
  EXPECT_EQ(m.width, 0);
}

TEST(BmpWriter, RowsArePaddedAndBottomUp) {
  // 2x2: top row red, green; bottom row blue, white.
  const std::vector<std::uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  const auto bmp = tools::EncodeBmp(2, 2, rgb);
  // The headers take 54 bytes. A row has 2 * 3 = 6 bytes of colour and is padded to a multiple of
  // 4, giving 8, so the file is 54 + 16 = 70 bytes long.
  ASSERT_EQ(bmp.size(), 54u + 2 * 8);
  EXPECT_EQ(bmp[0], 'B');
  // The file size is stored low byte first, and the shift binds tighter than the or. Two bytes are
  // enough to read back 70.
  EXPECT_EQ(bmp[2] | bmp[3] << 8, 70);
  EXPECT_EQ(bmp[28], 24);
  const std::vector<std::uint8_t> pixels(bmp.begin() + 54, bmp.end());
  // The bottom row comes first and each pixel is stored blue, green, red. Blue is thus 255, 0, 0
  // and is followed by white and two padding bytes, then by red as 0, 0, 255.
  EXPECT_EQ(pixels, (std::vector<std::uint8_t>{255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0}));
  EXPECT_TRUE(tools::EncodeBmp(0, 2, {}).empty());
  // A 2x2 picture needs 12 bytes, so a buffer of 3 is refused with an empty result, as is a zero
  // width.
  EXPECT_TRUE(tools::EncodeBmp(2, 2, {1, 2, 3}).empty());
}

}  // namespace
