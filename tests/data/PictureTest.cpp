#include "common/PictureRecipe.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TempDir.h"
#include "common/BmpWriter.h"
#include "platform/GlyphRaster.h"

namespace {

using tools::Rgb;

Rgb At(const std::vector<std::uint8_t>& rgb, int width, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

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
  EXPECT_EQ(r.output, "Images/x.pic");
  std::vector<std::uint8_t> rgb;
  std::string err;
  ASSERT_TRUE(tools::RenderPicture(r, rgb, err)) << err;
  ASSERT_EQ(rgb.size(), 20u * 10 * 3);
  const Rgb key{0, 0, 255}, white{255, 255, 255}, fill{10, 20, 30}, red{200, 0, 0};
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
  EXPECT_GT(ink, 40);
  EXPECT_NEAR((minX + maxX) / 2.0, 60, 4);
}

TEST(PictureRecipe, LabelThatDoesNotFitIsAnError) {
  const auto r = ParseOne(U8(u8"[a.pic]\nsize 30 10\nfont 20\nlabel 너무 긴 글자\n"));
  std::vector<std::uint8_t> rgb;
  std::string err;
  EXPECT_FALSE(tools::RenderPicture(r, rgb, err));
  EXPECT_NE(err.find("does not fit"), std::string::npos);
}

TEST(PictureRecipe, MalformedRecipesAreRefused) {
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
    EXPECT_EQ(errors[0].rfind("t.pics:", 0), 0u);
  }
}

TEST(PictureRecipe, SeveralPicturesInOneFile) {
  std::vector<tools::PictureRecipe> out;
  std::vector<std::string> errors;
  ASSERT_TRUE(tools::ParsePictureRecipes("[a.pic]\nsize 1 1\n\n[b/c.bmp]\nsize 2 3\ngrid 2 3\ncell 6 label x\n",
                                         "t.pics", out, errors));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].output, "b/c.bmp");
  EXPECT_EQ(out[1].cells.size(), 6u);
  EXPECT_EQ(out[1].cells[5].label, "x");
  EXPECT_EQ(out[1].cells[0].label, "");
}

TEST(GlyphRaster, RendersKoreanMonochrome) {
  platform::GlyphRaster raster;
  ASSERT_TRUE(raster.Open(platform::GlyphRaster::DefaultFontPath(), 16));
  EXPECT_GT(raster.Ascent(), 0);
  EXPECT_GT(raster.Descent(), 0);
  EXPECT_GE(raster.LineHeight(), raster.Ascent());
  const platform::Glyph* g = raster.GetGlyph(U'한');
  ASSERT_NE(g, nullptr);
  EXPECT_GT(g->width, 4);
  EXPECT_GT(g->advance, 8);
  int on = 0;
  for (auto v : g->mask) {
    EXPECT_TRUE(v == 0 || v == 255);
    on += v == 255;
  }
  EXPECT_GT(on, 10);

  platform::TextMask m;
  ASSERT_TRUE(raster.RenderText("한글 Text", m));
  EXPECT_EQ(m.width, raster.MeasureText("한글 Text"));
  EXPECT_EQ(m.height, raster.Ascent() + raster.Descent());
  EXPECT_EQ(m.mask.size(), static_cast<std::size_t>(m.width) * m.height);
}

TEST(GlyphRaster, FixedPitchFaceHasEqualCells) {
  platform::GlyphRaster raster;
  ASSERT_TRUE(raster.Open(platform::GlyphRaster::DefaultFixedFontPath(), 14));
  const int narrow = raster.GetGlyph(U'i')->advance;
  EXPECT_EQ(raster.GetGlyph(U'W')->advance, narrow);
  EXPECT_EQ(raster.GetGlyph(U'가')->advance, 2 * narrow);
}

TEST(GlyphRaster, UnusableFontOrSize) {
  platform::GlyphRaster raster;
  EXPECT_FALSE(raster.Open("/nonexistent/font.ttf", 16));
  EXPECT_FALSE(raster.IsOpen());
  EXPECT_EQ(raster.GetGlyph(U'a'), nullptr);
  platform::TextMask m;
  EXPECT_FALSE(raster.RenderText("a", m));
  EXPECT_FALSE(raster.Open(platform::GlyphRaster::DefaultFontPath(), 0));
  ASSERT_TRUE(raster.Open(platform::GlyphRaster::DefaultFontPath(), 12));
  EXPECT_TRUE(raster.RenderText("", m));
  EXPECT_EQ(m.width, 0);
}

TEST(BmpWriter, RowsArePaddedAndBottomUp) {
  // 2x2: top row red, green; bottom row blue, white.
  const std::vector<std::uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  const auto bmp = tools::EncodeBmp(2, 2, rgb);
  ASSERT_EQ(bmp.size(), 54u + 2 * 8);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[2] | bmp[3] << 8, 70);
  EXPECT_EQ(bmp[28], 24);
  const std::vector<std::uint8_t> pixels(bmp.begin() + 54, bmp.end());
  EXPECT_EQ(pixels, (std::vector<std::uint8_t>{255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0}));
  EXPECT_TRUE(tools::EncodeBmp(0, 2, {}).empty());
  EXPECT_TRUE(tools::EncodeBmp(2, 2, {1, 2, 3}).empty());
}

}  // namespace
