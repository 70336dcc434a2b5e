// The pictures and sounds of the clocks, the sea and the loser screen in the built data set, and
// the recipe rules they need: sounds, and pictures with cells of unequal sizes.
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "common/PictureRecipe.h"
#include "common/SoundRecipe.h"
#include "engine/CWavePrimary.h"
#include "engine/LoadPIC.h"

// Adds nothing to WidgetTest but a suite name, so the tests on it run with the display, clock and
// sound set-up of that fixture, once for each pixel layout. The two recipe suites further down are
// plain tests: they feed short texts straight to the parsers.
class WidgetDataSet : public WidgetTest {};

TEST_P(WidgetDataSet, PicturesHaveTheirSizesAndCells) {
  struct Row {
    const char* path;
    int width, height;
  };
  // Strips are written as cells times cell size: fourteen cells of 180 rows make AllWatch.pic
  // 2,520 high, and three of 67 columns make the couple clock's 201 wide.
  const Row rows[] = {
      {"Images\\Watch\\AllWatch.pic", 180, 14 * 180},
      {"Images\\CoupleSelect\\CoupleGameClock\\AllWatch.pic", 3 * 67, 64},
      {"Images\\CoupleSelect\\CoupleGameClock\\Bar.pic", 215, 21},
      {"Images\\Sea\\BackGround.pic", 800, 600},
      {"Images\\Sea\\BackAni.pic", 800, 9 * 273},
      {"Images\\Sea\\BackAniMC.pic", 305, 9 * 61},
      {"Images\\Lsgm\\Background.pic", 800, 600},
      {"Images\\loser1.pic", 707, 461},
  };
  for (const Row& r : rows) {
    IDirectDrawSurface4* s = LoadPIC(r.path);
    // Fatal, because the next lines read the surface through this pointer.
    ASSERT_NE(s, nullptr) << r.path;
    EXPECT_EQ(s->surface().Width(), r.width) << r.path;
    EXPECT_EQ(s->surface().Height(), r.height) << r.path;
    s->Release();
  }
  // The caption of loser1.pic lies below the picture, 370 wide; the rest of that row is the
  // colour key.
  const ExpectedPicture loser = Recipe("Images/Lsgm/Loser.pics", "Images/loser1.pic");
  // The middle of the 707 x 435 picture; the next probe is the middle of the caption, which fills
  // rows 435-460.
  EXPECT_FALSE(loser.KeyAt(353, 217));
  EXPECT_FALSE(loser.KeyAt(185, 447));
  // Steps of 7 from 370 end exactly on 706, the last column.
  for (int x = 370; x < 707; x += 7) EXPECT_TRUE(loser.KeyAt(x, 447)) << x;
  // Only rows 273-599 of the sea's background are ever shown, the beach; the rows above are plain.
  const ExpectedPicture back = Recipe("Images/Sea/Sea.pics", "Images/Sea/BackGround.pic");
  // Every eighth pixel is enough for a plain area, and since 34 * 8 = 272 the last plain row is
  // among those sampled.
  for (int y = 0; y < 273; y += 8)
    for (int x = 0; x < 800; x += 8) EXPECT_EQ(back.At(x, y), back.At(0, 0)) << x << "," << y;
  // Neighbouring rows must differ here, which pins the edge of the beach to row 273 exactly.
  EXPECT_NE(back.At(400, 273), back.At(0, 272));
}

TEST_P(WidgetDataSet, ClockSoundsLoad) {
  for (const char* path : {"Sounds\\Clock\\Clock2.wav", "Sounds\\Clock\\Ttarurung.wav"}) {
    // Lives for one pass of the loop, so its buffers are gone before TearDown releases the sound
    // device.
    CWavePrimary sound(path, 10);
    EXPECT_NE(sound.m_pBuffer, nullptr) << path;
    for (int i = 0; i < 10; ++i) EXPECT_NE(sound.m_ppCopies[i], nullptr) << path;
  }
}

INSTANTIATE_BOTH_LAYOUTS(WidgetDataSet);

TEST(SoundRecipes, PiecesAndErrors) {
  std::vector<tools::SoundRecipe> out;
  std::vector<std::string> errors;
  ASSERT_TRUE(tools::ParseSoundRecipes("# note\n[Sounds\\A\\a.wav]\ntone 440 100\nsilence 50\nbell 880 20 90\n"
                                       "[Sounds/b.wav]\nsilence 1000\n",
                                       "x.sounds", out, errors));
  ASSERT_EQ(out.size(), 2u);
  // Backslashes in a header come out as forward slashes.
  EXPECT_EQ(out[0].output, "Sounds/A/a.wav");
  // The bell's 20 is its length and 90 its loudness, so the pieces last 100 + 50 + 20 = 170 ms;
  // 22050 * 170 / 1000 is 3748.5, cut to 3748 samples.
  EXPECT_EQ(out[0].samples.size(), static_cast<std::size_t>(22050 * 170 / 1000));
  EXPECT_EQ(out[1].samples.size(), 22050u);
  EXPECT_EQ(out[1].where, "x.sounds:6");

  struct Row {
    const char* text;
    const char* error;
  };
  // A fault of the sound as a whole is reported at its header's line, a bad piece at its own line.
  // The numbers sit just outside the limits: loudness 101 and length 0.
  const Row rows[] = {
      {"tone 440 100\n", "x.sounds:1: piece outside a sound"},
      {"[a.wav]\n", "x.sounds:1: sound without pieces"},
      {"[a.pic]\nsilence 5\n", "x.sounds:1: sound path must be a relative .wav path: a.pic"},
      {"[../a.wav]\nsilence 5\n", "x.sounds:1: sound path must be a relative .wav path: ../a.wav"},
      {"[/a.wav]\nsilence 5\n", "x.sounds:1: sound path must be a relative .wav path: /a.wav"},
      {"[a.wav]\ntone 5 100\n", "x.sounds:2: tone wants frequency 20-11000 Hz, length in ms and an optional loudness 1-100"},
      {"[a.wav]\nbell 440 100 101\n", "x.sounds:2: bell wants frequency 20-11000 Hz, length in ms and an optional loudness 1-100"},
      {"[a.wav]\nsilence 0\n", "x.sounds:2: silence wants a length in ms"},
      {"[a.wav]\nnoise 40\n", "x.sounds:2: unknown piece \"noise\""},
  };
  for (const Row& r : rows) {
    // Emptied for each row, so that errors[0] can only come from the text being parsed now.
    out.clear();
    errors.clear();
    EXPECT_FALSE(tools::ParseSoundRecipes(r.text, "x.sounds", out, errors)) << r.text;
    ASSERT_FALSE(errors.empty()) << r.text;
    // Only the first message is compared; a text may lead to further ones.
    EXPECT_EQ(errors[0], r.error) << r.text;
  }
}

TEST(PictureRecipes, UnequalColumnsAndRows) {
  std::vector<tools::PictureRecipe> out;
  std::vector<std::string> errors;
  // Columns of 10 and 20 and rows of 3 and 9 give four cells. Cells are numbered from 1, and cell
  // 4 is the lower right one, covering x 10-29 and y 3-11.
  ASSERT_TRUE(tools::ParsePictureRecipes("[a.pic]\nsize 30 12\ncolumns 10 20\nrows 3 9\nfill 1 2 3\ncell 4 fill none\n",
                                         "x.pics", out, errors))
      << (errors.empty() ? "" : errors[0]);
  std::vector<std::uint8_t> rgb;
  std::string error;
  ASSERT_TRUE(tools::RenderPicture(out[0], rgb, error)) << error;
  // Reads the blue byte alone, which tells the two outcomes apart: 3 from the fill, 255 from the
  // pure blue background.
  auto at = [&](int x, int y) { return rgb[(static_cast<std::size_t>(y) * 30 + x) * 3 + 2]; };
  EXPECT_EQ(at(9, 2), 3);
  EXPECT_EQ(at(29, 2), 3);
  EXPECT_EQ(at(9, 11), 3);
  // The first pixel of cell 4. With an equal division the cells would meet at (15, 6), and this
  // pixel would still carry the fill of cell 1.
  EXPECT_EQ(at(10, 3), 255) << "cell 4 is the background";
  EXPECT_EQ(at(29, 11), 255);

  struct Row {
    const char* text;
    const char* error;
  };
  const Row rows[] = {
      {"[a.pic]\nsize 30 12\ncolumns 10 10\n", "x.pics:1: columns or rows do not add up to the size"},
      {"[a.pic]\nsize 30 12\nrows 5 5 1\n", "x.pics:1: columns or rows do not add up to the size"},
      {"[a.pic]\nsize 30 12\nrows 0 12\n", "x.pics:3: rows wants 1-256 sizes of 1-4096 pixels"},
      {"[a.pic]\nsize 30 12\ncolumns\n", "x.pics:3: columns wants 1-256 sizes of 1-4096 pixels"},
      // A later grid puts the equal division back.
      {"[a.pic]\nsize 30 12\ncolumns 10 20\ngrid 4 1\n", "x.pics:1: size is not a whole number of cells"},
  };
  for (const Row& r : rows) {
    out.clear();
    errors.clear();
    EXPECT_FALSE(tools::ParsePictureRecipes(r.text, "x.pics", out, errors)) << r.text;
    ASSERT_FALSE(errors.empty()) << r.text;
    EXPECT_EQ(errors[0], r.error) << r.text;
  }
}
