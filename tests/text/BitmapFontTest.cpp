#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "common/DataSetBuilder.h"
#include "common/FontWriter.h"
#include "core/Globals.h"
#include "engine/CDirectDraw4.h"
#include "engine/CFont.h"
#include "platform/Files.h"

namespace {

// Part glyphs that name themselves: an initial's first row holds 1 + its set and its index, a
// medial's second row 0x10 + its set and its index, a final's third row 0x20 + its set and its
// index; glyph 0 of every set stays blank, as in the real files.
std::vector<std::uint8_t> LabelledHanFont() {
  std::vector<std::uint8_t> f(tools::kHanFontSize, 0);
  for (int s = 0; s < 8; ++s)
    for (int i = 1; i < 20; ++i) {
      f[s * 640 + i * 32 + 0] = static_cast<std::uint8_t>(1 + s);
      f[s * 640 + i * 32 + 1] = static_cast<std::uint8_t>(i);
    }
  for (int s = 0; s < 4; ++s)
    for (int m = 1; m < 22; ++m) {
      f[5120 + s * 704 + m * 32 + 2] = static_cast<std::uint8_t>(0x10 + s);
      f[5120 + s * 704 + m * 32 + 3] = static_cast<std::uint8_t>(m);
    }
  for (int s = 0; s < 4; ++s)
    for (int n = 1; n < 28; ++n) {
      f[7936 + s * 896 + n * 32 + 4] = static_cast<std::uint8_t>(0x20 + s);
      f[7936 + s * 896 + n * 32 + 5] = static_cast<std::uint8_t>(n);
    }
  return f;
}

// Latin glyph c: its code in the first row, and the last row full.
std::vector<std::uint8_t> LabelledEngFont() {
  std::vector<std::uint8_t> f(tools::kEngFontSize, 0);
  for (int c = 1; c < 128; ++c) {
    f[c * 16] = static_cast<std::uint8_t>(c);
    f[c * 16 + 15] = 0xFF;
  }
  return f;
}

class BitmapFontTest : public TextTest {
 protected:
  void WriteLabelledFiles() {
    WriteFixture("textfile/han.inf", tools::MakeHanInfo());
    WriteFixture("textfile/han.fnt", LabelledHanFont());
    WriteFixture("textfile/eng.fnt", LabelledEngFont());
  }
  // The bits of `rows` rows of a cell `cols` wide at (x, y), read back as glyph bytes.
  std::vector<std::uint8_t> Cell(int x, int y, int cols, int rows, std::uint16_t ink) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(rows * cols / 8), 0);
    const platform::Surface& s = Back()->surface();
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c)
        if (s.PixelAt(x + c, y + r) == ink) out[r * cols / 8 + c / 8] |= static_cast<std::uint8_t>(0x80 >> (c % 8));
    return out;
  }
  std::uint16_t Ink() const { return Pack(255, 255, 0); }
};

TEST_P(BitmapFontTest, SyllablesTakeTheirPartsFromTheSetsTheirShapeSelects) {
  WriteLabelledFiles();
  CFont font;
  font.SetColor(Ink());
  const struct {
    const char* syllable;
    std::vector<std::uint8_t> rows;  // initial set + 1, index; 0x10 + medial set, index; 0x20 + final set, index
  } cases[] = {
      {"가", {1, 1, 0x10, 1, 0, 0}},        // no final: initial set 0, medial set 0 after ㄱ
      {"나", {1, 3, 0x11, 1, 0, 0}},        // medial set 1 after other initials
      {"각", {6, 1, 0x12, 1, 0x20, 1}},     // final: initial set 5, medial set 2, final set 0 for ㅏ
      {"고", {2, 1, 0x10, 9, 0, 0}},        // ㅗ: initial set 1
      {"구", {3, 1, 0x10, 14, 0, 0}},       // ㅜ: initial set 2
      {"과", {4, 1, 0x10, 10, 0, 0}},       // ㅘ: initial set 3
      {"귀", {5, 1, 0x10, 17, 0, 0}},       // ㅟ: initial set 4
      {"흐", {2, 19, 0x11, 19, 0, 0}},      // ㅎ ㅡ
      {"큭", {7, 16, 0x12, 19, 0x23, 1}},   // ㅋ ㅡ ㄱ: initial set 6, medial set 2, final set 3
      {"웬", {8, 12, 0x13, 16, 0x22, 4}},   // ㅇ ㅞ ㄴ: initial set 7, medial set 3, final set 2
      {"뷁", {0, 0, 0, 0, 0, 0}},           // a syllable KS X 1001 lacks: a blank cell
      {"힝", {6, 19, 0x13, 21, 0x21, 21}},  // the last syllable of the table
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.syllable);
    Back()->surface().Fill(nullptr, 0);
    font.Puts(200, 700, 100, c.syllable);
    std::vector<std::uint8_t> cell = Cell(200, 100, 16, 16, Ink());
    EXPECT_EQ(std::vector<std::uint8_t>(cell.begin(), cell.begin() + 6), c.rows);
    EXPECT_EQ(std::vector<std::uint8_t>(cell.begin() + 6, cell.end()), std::vector<std::uint8_t>(26, 0));
    EXPECT_EQ(CountPixels(Back()->surface(), Ink(), 200, 100, 216, 116).outside, 0);
  }
}

TEST_P(BitmapFontTest, LatinAdvancesEightAndWrapsAfterPassingTheRightLimit) {
  WriteLabelledFiles();
  CFont font;
  font.SetColor(Ink());
  Back()->surface().Fill(nullptr, 0);
  font.Puts(100, 130, 50, "ABCDE");
  EXPECT_EQ(Cell(100, 50, 8, 1, Ink())[0], 'A');
  EXPECT_EQ(Cell(108, 50, 8, 1, Ink())[0], 'B');
  EXPECT_EQ(Cell(116, 50, 8, 1, Ink())[0], 'C');
  EXPECT_EQ(Cell(124, 50, 8, 1, Ink())[0], 'D');
  EXPECT_EQ(Cell(100, 66, 8, 1, Ink())[0], 'E');
  EXPECT_EQ(CountPixels(Back()->surface(), Ink(), 100, 50, 132, 82).outside, 0);
  // A syllable that starts at the limit is drawn whole; the next character goes below.
  Back()->surface().Fill(nullptr, 0);
  font.Puts(100, 116, 200, "AB가C");
  EXPECT_EQ(Cell(116, 200, 16, 1, Ink()), (std::vector<std::uint8_t>{1, 1}));
  EXPECT_EQ(Cell(100, 216, 8, 1, Ink())[0], 'C');
  // Control characters are glyphs too.
  Back()->surface().Fill(nullptr, 0);
  font.Puts(0, 700, 0, "\n\t");
  EXPECT_EQ(Cell(0, 0, 8, 1, Ink())[0], '\n');
  EXPECT_EQ(Cell(8, 0, 8, 1, Ink())[0], '\t');
}

TEST_P(BitmapFontTest, PairsOutsideTheTableAreBlankCellsAndALastLeadByteEndsTheText) {
  WriteLabelledFiles();
  CFont font;
  font.SetColor(Ink());
  const struct {
    const char* name;
    std::vector<char> text;  // exactly as long as given, NUL included, so ASan sees any overrun
    int bPosition;           // where 'B' lands, or -1
  } cases[] = {
      {"hanja", {'A', '\xCA', '\xA1', 'B', '\0'}, 124},
      {"extended syllable", {'A', '\x81', '\x41', 'B', '\0'}, 124},
      {"symbol row", {'A', '\xA1', '\xA1', 'B', '\0'}, 124},
      {"trail byte past the row", {'A', '\xC8', '\xFF', 'B', '\0'}, 124},
      {"lead byte before the NUL", {'A', '\xB0', '\0'}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Back()->surface().Fill(nullptr, 0);
    font.Puts(100, 700, 10, c.text.data());
    EXPECT_EQ(Cell(100, 10, 8, 1, Ink())[0], 'A');
    const Count ink = CountPixels(Back()->surface(), Ink(), 100, 10, 108, 26);
    if (c.bPosition < 0) {
      EXPECT_EQ(ink.outside, 0);
    } else {
      EXPECT_EQ(Cell(c.bPosition, 10, 8, 1, Ink())[0], 'B');
      EXPECT_EQ(ink.outside, 2 + 8);  // only 'B': its code row and its full last row
    }
  }
}

TEST_P(BitmapFontTest, PixelsOffTheSurfaceAreDropped) {
  WriteLabelledFiles();
  CFont font;
  font.SetColor(Ink());
  Back()->surface().Fill(nullptr, 0);
  font.Puts(796, 5000, 590, "\x7F가");
  // 'DEL' has bits 1-7 in its first row; columns 796-799 of it are on the surface.
  EXPECT_EQ(Cell(792, 590, 8, 1, Ink())[0], 0x07);
  EXPECT_EQ(CountPixels(Back()->surface(), Ink(), 796, 590, 800, 600).outside, 0);
  Back()->surface().Fill(nullptr, 0);
  font.Puts(-4, 5000, -15, "\x7F");
  EXPECT_EQ(Cell(0, 0, 8, 1, Ink())[0], 0xF0);  // its full last row, shifted left by 4
  EXPECT_EQ(CountPixels(Back()->surface(), Ink(), 0, 0, 4, 1).outside, 0);
}

TEST_P(BitmapFontTest, MissingFilesAreLoggedAndDrawBlank) {
  TakeLog();
  CFont font;
  EXPECT_EQ(TakeLog(), "CFont - LoadInfo Error\r\nCFont - LoadHan Error\r\nCFont - LoadEng Error\r\n");
  EXPECT_EQ(font.m_wColor, 0xFFFF);
  Back()->surface().Fill(nullptr, 0);
  font.Puts(0, 700, 0, "가나 ABC");
  EXPECT_EQ(CountPixels(Back()->surface(), 0xFFFF, 0, 0, 800, 600).inside, 0);
  // Only the glyphs stay blank: with the Latin file alone, Latin text draws.
  WriteFixture("textfile/eng.fnt", LabelledEngFont());
  CFont latinOnly;
  EXPECT_EQ(TakeLog(), "CFont - LoadInfo Error\r\nCFont - LoadHan Error\r\n");
  latinOnly.SetColor(Ink());
  latinOnly.Puts(0, 700, 0, "가A");
  EXPECT_EQ(Cell(16, 0, 8, 1, Ink())[0], 'A');
  EXPECT_EQ(CountPixels(Back()->surface(), Ink(), 16, 0, 24, 16).outside, 0);
}

TEST_P(BitmapFontTest, ALockFailureIsLoggedAndDrawsNothing) {
  WriteLabelledFiles();
  CFont font;
  font.SetColor(Ink());
  Back()->surface().Fill(nullptr, 0);
  TakeLog();
  Back()->surface().SetLost(true);
  font.Puts(0, 700, 0, "ABC");
  Back()->surface().SetLost(false);
  EXPECT_EQ(TakeLog(), "CFont - Puts에서 락에 실패했다.\r\n");
  EXPECT_EQ(CountPixels(Back()->surface(), Ink(), 0, 0, 800, 600).inside, 0);
}

TEST(BitmapFontFiles, TheJohabTableFollowsTheSyllableOrder) {
  const std::vector<std::uint8_t> info = tools::MakeHanInfo();
  ASSERT_EQ(info.size(), 4700u);
  const auto entry = [&](int i) { return static_cast<std::uint16_t>(info[2 * i] << 8 | info[2 * i + 1]); };
  EXPECT_EQ(entry(0), 0x8861);     // 가
  EXPECT_EQ(entry(1), 0x8862);     // 각
  EXPECT_EQ(entry(2349), 0xD3B7);  // 힝
  for (int i = 0; i < 2350; ++i) {
    const std::uint16_t code = entry(i);
    ASSERT_TRUE(code & 0x8000) << i;
    const CFont::Parts p = CFont::Split(code);
    ASSERT_GT(p.initial, 0) << i;
    ASSERT_GT(p.medial, 0) << i;
    if (i > 0) {
      ASSERT_GT(code, entry(i - 1)) << i;  // KS X 1001 order is the syllables' order
    }
  }
  EXPECT_EQ(tools::JohabOfSyllable(U'힣'), 0xD3BD);
  EXPECT_EQ(tools::JohabOfSyllable(U'A'), 0);
}

TEST(BitmapFontFiles, GlyphSetsHaveBlankFirstGlyphsAndInkElsewhere) {
  std::vector<std::uint8_t> han, eng;
  std::string err;
  ASSERT_TRUE(tools::MakeHanFont(han, err)) << err;
  ASSERT_TRUE(tools::MakeEngFont(eng, err)) << err;
  ASSERT_EQ(han.size(), 11520u);
  ASSERT_EQ(eng.size(), 2048u);
  const auto blank = [](const std::uint8_t* g, int n) {
    for (int i = 0; i < n; ++i)
      if (g[i]) return false;
    return true;
  };
  const struct {
    int offset, sets, glyphs;
  } groups[] = {{0, 8, 20}, {5120, 4, 22}, {7936, 4, 28}};
  for (const auto& g : groups)
    for (int s = 0; s < g.sets; ++s)
      for (int i = 0; i < g.glyphs; ++i) {
        const std::uint8_t* glyph = &han[g.offset + (s * g.glyphs + i) * 32];
        EXPECT_EQ(blank(glyph, 32), i == 0) << g.offset << " set " << s << " glyph " << i;
      }
  for (int c = 0; c < 128; ++c) EXPECT_EQ(blank(&eng[c * 16], 16), c <= ' ' || c == 127) << c;
}

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BitmapFontFiles, TheDataSetHoldsTheWrittenFiles) {
  std::vector<std::uint8_t> han, eng;
  std::string err;
  ASSERT_TRUE(tools::MakeHanFont(han, err));
  ASSERT_TRUE(tools::MakeEngFont(eng, err));
  const std::string dir = std::string(TELLURIVAN_DATA_DIR) + "/TextFile/";
  EXPECT_EQ(ReadAll(dir + "Han.Inf"), tools::MakeHanInfo());
  EXPECT_EQ(ReadAll(dir + "Han.Fnt"), han);
  EXPECT_EQ(ReadAll(dir + "Eng.Fnt"), eng);
}

TEST(BitmapFontFiles, TheBuilderMakesTheFilesItsSourceNames) {
  char tmpl[] = "/tmp/tv-fontdata-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::filesystem::path root = tmpl;
  std::filesystem::create_directories(root / "src/Fonts");
  {
    std::ofstream(root / "src/Fonts/a.bitmapfont") << "# note\njohab Fonts/H.inf\n\nlatin Fonts/E.fnt  # eight wide\n";
  }
  std::vector<std::string> errors;
  ASSERT_TRUE(tools::BuildDataSet((root / "src").string(), (root / "out").string(), errors));
  EXPECT_EQ(ReadAll((root / "out/Fonts/H.inf").string()), tools::MakeHanInfo());
  EXPECT_EQ(std::filesystem::file_size(root / "out/Fonts/E.fnt"), 2048u);
  {
    std::ofstream(root / "src/Fonts/a.bitmapfont") << "johab\nserif Fonts/X.fnt\nlatin A B\n";
  }
  errors.clear();
  EXPECT_FALSE(tools::BuildDataSet((root / "src").string(), (root / "out").string(), errors));
  EXPECT_EQ(errors.size(), 3u);
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

class BuiltFontTest : public TextTest {};

TEST_P(BuiltFontTest, TheBuiltFontDrawsHangulAndLatin) {
  TakeLog();
  platform::SetDataDirectory(TELLURIVAN_DATA_DIR);
  CFont font;
  platform::SetDataDirectory(m_dir);
  EXPECT_EQ(TakeLog(), "");
  font.SetColor(Pack(255, 255, 255));
  Back()->surface().Fill(nullptr, 0);
  font.Puts(10, 790, 10, "가방 Bag");
  // Each character inks its own cell.
  for (int x : {10, 26, 50, 58, 66}) {
    const int w = x < 42 ? 16 : 8;
    EXPECT_GT(CountPixels(Back()->surface(), Pack(255, 255, 255), x, 10, x + w, 26).inside, 6) << x;
  }
  EXPECT_EQ(CountPixels(Back()->surface(), Pack(255, 255, 255), 10, 10, 74, 26).outside, 0);
}

INSTANTIATE_BOTH_LAYOUTS(BitmapFontTest);
INSTANTIATE_BOTH_LAYOUTS(BuiltFontTest);

}  // namespace
