#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "core/Globals.h"
#include "engine/CDirectDraw4.h"
#include "platform/GdiText.h"
#include "platform/GlyphRaster.h"
#include "platform/Settings.h"

namespace {

class GdiTextTest : public TextTest {
 protected:
  // A context on the back buffer with a font selected; released by the destructor.
  struct Dc {
    // A failure here is reported with EXPECT because ASSERT returns from the function, which a
    // constructor does not allow. The font that was selected before is kept in old for the
    // destructor.
    Dc(IDirectDrawSurface4* s, const char* face, int h, int w) : surface(s) {
      EXPECT_EQ(s->GetDC(&dc), DD_OK);
      font = CreateFontA(h, w, 0, 0, FW_DONTCARE, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
      old = SelectObject(dc, font);
    }
    // The order matters: the font must be out of the context before it is deleted, and the context
    // is given back last because SelectObject still needs it.
    ~Dc() {
      SelectObject(dc, old);
      DeleteObject(font);
      surface->ReleaseDC(dc);
    }
    SIZE Extent(const char* text) {
      SIZE s{};
      EXPECT_TRUE(GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &s));
      return s;
    }
    IDirectDrawSurface4* surface;
    HDC dc = nullptr;
    HFONT font = nullptr;
    HGDIOBJ old = nullptr;
  };
};

TEST_P(GdiTextTest, TextOutInksOnlyItsCellInTheTextColour) {
  const std::uint16_t bg = Pack(0, 0, 255);
  Back()->surface().Fill(nullptr, bg);
  const char* text = "공지 Notice";
  SIZE ext{};
  {
    Dc dc(Back(), "굴림", 12, 6);
    ext = dc.Extent(text);
    SetTextColor(dc.dc, RGB(255, 0, 0));
    SetBkMode(dc.dc, TRANSPARENT);
    EXPECT_TRUE(TextOutA(dc.dc, 100, 200, text, static_cast<int>(std::strlen(text))));
  }
  EXPECT_EQ(ext.cy, 12);
  EXPECT_GT(ext.cx, 40);
  const platform::Surface& s = Back()->surface();
  const Count red = CountPixels(s, Pack(255, 0, 0), 100, 200, 100 + ext.cx, 200 + ext.cy);
  EXPECT_GT(red.inside, 30);
  EXPECT_EQ(red.outside, 0);
  // Monochrome: every pixel is the text colour or the untouched background.
  const Count blue = CountPixels(s, bg, 0, 0, 800, 600);
  // Red and background together must cover all 480000 pixels, so a single smoothed edge pixel
  // would fail the test.
  EXPECT_EQ(blue.inside + red.inside, 800 * 600);
}

TEST_P(GdiTextTest, OpaqueFillsTheExtentWithTheBackgroundColour) {
  Back()->surface().Fill(nullptr, 0);
  SIZE ext{};
  {
    Dc dc(Back(), "굴림", 14, 0);
    ext = dc.Extent("가나다");
    SetTextColor(dc.dc, RGB(255, 255, 255));
    SetBkColor(dc.dc, RGB(0, 255, 0));
    EXPECT_EQ(SetBkMode(dc.dc, OPAQUE), OPAQUE);  // new contexts start opaque, as in GDI
    TextOutA(dc.dc, 10, 20, "가나다", 6);
  }
  const platform::Surface& s = Back()->surface();
  const Count green = CountPixels(s, Pack(0, 255, 0), 10, 20, 10 + ext.cx, 20 + ext.cy);
  const Count white = CountPixels(s, Pack(255, 255, 255), 10, 20, 10 + ext.cx, 20 + ext.cy);
  EXPECT_EQ(green.outside, 0);
  EXPECT_EQ(white.outside, 0);
  EXPECT_GT(white.inside, 20);
  // The glyphs and the fill behind them must share out the measured rectangle exactly, so
  // GetTextExtentPoint32A and TextOutA have to agree on the size to the pixel.
  EXPECT_EQ(green.inside + white.inside, ext.cx * ext.cy);
}

TEST_P(GdiTextTest, FixedFacesUseHalfCellsAndDoubleCellsForHangul) {
  Dc dc(Back(), "굴림체", 13, 6);
  // A width of 6 is the half cell: "abc" is 3 * 6 = 18, "가나" is 2 * 12 = 24 and "a가" is 6 + 12 =
  // 18. The height stays at the 13 requested whatever the text.
  EXPECT_EQ(dc.Extent("abc").cx, 18);
  EXPECT_EQ(dc.Extent("가나").cx, 24);
  EXPECT_EQ(dc.Extent("a가").cx, 18);
  EXPECT_EQ(dc.Extent("a가").cy, 13);
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(dc.dc, &tm));
  EXPECT_EQ(tm.tmHeight, 13);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, 13);
}

TEST_P(GdiTextTest, NegativeHeightIsTheEmAndPositiveTheCell) {
  // Both contexts are open on the back buffer at the same time, so GetDC has to succeed while
  // another one is held.
  Dc cell(Back(), "굴림", 16, 0);
  Dc em(Back(), "굴림", -16, 0);
  EXPECT_EQ(cell.Extent("가").cy, 16);
  EXPECT_GT(em.Extent("가").cy, 16);  // the gothic's cell is taller than its em
}

TEST_P(GdiTextTest, FacesResolveToTheGothicFiles) {
  const std::string gothic = platform::GlyphRaster::DefaultFontPath();
  const std::string fixed = platform::GlyphRaster::DefaultFixedFontPath();
  // In a list joined with '&' the first name decides: "굴림체 & 굴림" gives the fixed file, while the
  // list that starts with "굴림" gives the proportional one although it also names "굴림체". Since "굴림"
  // is the beginning of "굴림체", a name has to be compared as a whole. Spaces around a name do not
  // count.
  const struct {
    const char* face;
    std::string path;
    bool fixed;
  } cases[] = {
      {"굴림", gothic, false},
      {"돋움", gothic, false},
      {"굴림체", fixed, true},
      {"돋움체", fixed, true},
      {"굴림 & 굴림체 & 돋움 & 돋움체", gothic, false},
      {"굴림체 & 굴림", fixed, true},
      {" 돋움체 ", fixed, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    const platform::FaceFile f = platform::ResolveFace(c.face);
    EXPECT_EQ(f.path, c.path);
    EXPECT_EQ(f.fixed, c.fixed);
    EXPECT_TRUE(std::filesystem::exists(f.path));
  }
  // Other names go to the system's matcher, which always answers an installed file.
  EXPECT_TRUE(std::filesystem::exists(platform::ResolveFace("DejaVu Sans").path));
  EXPECT_TRUE(std::filesystem::exists(platform::ResolveFace("No Such Face 123").path));
}

TEST_P(GdiTextTest, SettingsOverrideTheGothicPaths) {
  setenv("TELLURIVAN_FONT_GOTHIC", "/usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf", 1);
  setenv("TELLURIVAN_FONT_GOTHIC_FIXED", "/usr/share/fonts/truetype/nanum/NanumGothicCodingBold.ttf", 1);
  // Changing the environment is not enough by itself; the new paths are looked up after this
  // reload.
  platform::ReloadSettings();
  EXPECT_EQ(platform::ResolveFace("굴림").path, "/usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf");
  EXPECT_EQ(platform::ResolveFace("굴림체").path, "/usr/share/fonts/truetype/nanum/NanumGothicCodingBold.ttf");
  // A path that is no font still draws, in the gothic.
  setenv("TELLURIVAN_FONT_GOTHIC", "/nonexistent/font.ttf", 1);
  platform::ReloadSettings();
  Back()->surface().Fill(nullptr, 0);
  g_pDD->DrawText(Back(), 0, 0, "가", 12, 0, TRANSPARENT, RGB(255, 255, 255), 0, "굴림");
  EXPECT_GT(CountPixels(Back()->surface(), Pack(255, 255, 255), 0, 0, 16, 16).inside, 5);
  // The environment belongs to the whole process, so a path left behind would change the fonts of
  // later tests. The checks above are all EXPECTs, so a failed one still reaches this cleanup.
  unsetenv("TELLURIVAN_FONT_GOTHIC");
  unsetenv("TELLURIVAN_FONT_GOTHIC_FIXED");
  platform::ReloadSettings();
}

// Every character one unit wide per byte, so widths read as byte counts.
int ByteAdvance(void*, const char*, std::size_t len) { return static_cast<int>(len); }

TEST(BreakLines, WrapsLikeAnEditControl) {
  // In "ab cd ef" at width 5 the first line takes five bytes, the space at the break is dropped
  // and "ef" follows. "가나다라" at width 5 has no space, so it breaks after two characters: a third
  // would need 6. A line takes at least one character even at width 0, so the loop over the text
  // always moves on. A lead byte with nothing after it counts as a character of one byte.
  const struct {
    const char* name;
    std::string text;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"fits", "ab cd", 5, {"ab cd"}},
      {"at a space", "ab cd ef", 5, {"ab cd", "ef"}},
      {"spaces at the break dropped", "abc   def", 4, {"abc", "def"}},
      {"trailing spaces stay on the line", "abc   ", 3, {"abc   "}},
      {"over-long word broken", "abcdefgh", 3, {"abc", "def", "gh"}},
      {"over-long hangul word between characters", "가나다라", 5, {"가나", "다라"}},
      {"hangul never split at an odd width", "가나다", 3, {"가", "나", "다"}},
      {"hangul words at spaces", "가나 다라 마", 9, {"가나 다라", "마"}},
      {"LF", "ab\ncd", 10, {"ab", "cd"}},
      {"CR LF", "ab\r\ncd", 10, {"ab", "cd"}},
      {"CR", "ab\rcd", 10, {"ab", "cd"}},
      {"blank line", "ab\n\ncd", 10, {"ab", "", "cd"}},
      {"empty", "", 10, {""}},
      {"one character per line when nothing fits", "가a", 0, {"가", "a"}},
      {"lead byte at the end", std::string("ab\xB0"), 2, {"ab", "\xB0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> got;
    // Lines come back as begin and end offsets into the text, with end not included, so dropped
    // spaces and line breaks simply lie between two lines.
    for (const auto& l : platform::BreakLines(c.text, c.width, true, ByteAdvance, nullptr))
      got.push_back(c.text.substr(l.begin, l.end - l.begin));
    EXPECT_EQ(got, c.lines);
  }
}

TEST(BreakLines, WithoutWordBreakOnlyLineBreaksSplit) {
  std::vector<std::string> got;
  const std::string text = "abc def\nghi";
  // The width of 2 has no effect here: "abc def" is seven units long and still stays whole.
  for (const auto& l : platform::BreakLines(text, 2, false, ByteAdvance, nullptr))
    got.push_back(text.substr(l.begin, l.end - l.begin));
  EXPECT_EQ(got, (std::vector<std::string>{"abc def", "ghi"}));
}

TEST_P(GdiTextTest, DrawTextWrapsAndLeavesOutACutLastLine) {
  HDC dc = nullptr;
  ASSERT_EQ(Back()->GetDC(&dc), DD_OK);
  HFONT font = CreateFontA(12, 6, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "굴림체");
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  // 60 pixels: ten half cells or five Hangul a line.
  const char* text = "가나다 라마바 사아자 차카타";
  RECT r{0, 0, 60, 30};  // two whole lines and half of a third
  // One word is 36 pixels wide and two with a space are 78, so the 60-pixel rectangle gets one
  // word a line: four lines, 4 * 12 = 48 high. The result is that full height, although only the
  // two lines ending by row 24 are drawn; the third would run from 24 to 36, past the bottom at
  // 30.
  EXPECT_EQ(DrawTextA(dc, text, -1, &r, DT_WORDBREAK | DT_EDITCONTROL), 48);
  std::vector<platform::TextRecord> rec = platform::TakeTextRecords();
  ASSERT_EQ(rec.size(), 2u);
  EXPECT_EQ(rec[0].text, "가나다");
  EXPECT_EQ(rec[1].text, "라마바");
  EXPECT_EQ(rec[1].y, 12);
  // Without the edit-control rule the third line is drawn, clipped to the rectangle.
  Back()->surface().Fill(nullptr, 0);
  SetTextColor(dc, RGB(255, 255, 255));
  DrawTextA(dc, text, -1, &r, DT_WORDBREAK);
  rec = platform::TakeTextRecords();
  // All four lines are recorded, even the last one, which starts at row 36 below the rectangle.
  // Clipping acts on the pixels, not on the records.
  ASSERT_EQ(rec.size(), 4u);
  EXPECT_EQ(rec[2].text, "사아자");
  const Count ink = CountPixels(Back()->surface(), Pack(255, 255, 255), 0, 0, 60, 30);
  EXPECT_GT(ink.inside, 0);
  EXPECT_EQ(ink.outside, 0);
  // Measuring draws nothing and gives the height of all lines.
  RECT calc{0, 0, 60, 0};
  EXPECT_EQ(DrawTextA(dc, text, -1, &calc, DT_WORDBREAK | DT_CALCRECT), 48);
  EXPECT_EQ(calc.bottom, 48);
  EXPECT_TRUE(platform::TakeTextRecords().empty());
  SelectObject(dc, old);
  DeleteObject(font);
  Back()->ReleaseDC(dc);
}

TEST_P(GdiTextTest, DrawTextAlignsSingleLines) {
  HDC dc = nullptr;
  ASSERT_EQ(Back()->GetDC(&dc), DD_OK);
  HFONT font = CreateFontA(12, 6, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "돋움체");
  HGDIOBJ old = SelectObject(dc, font);
  RECT r{100, 100, 200, 140};
  // "abcd" is 24 by 12 in a rectangle of 100 by 40. Centred, it starts at 100 + 76 / 2 = 138 and
  // 100 + 28 / 2 = 114; right and bottom aligned, it starts at 200 - 24 = 176 and 140 - 12 = 128.
  DrawTextA(dc, "abcd", -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  DrawTextA(dc, "abcd", -1, &r, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
  const auto rec = platform::TakeTextRecords();
  ASSERT_EQ(rec.size(), 2u);
  EXPECT_EQ(rec[0].x, 138);
  EXPECT_EQ(rec[0].y, 114);
  EXPECT_EQ(rec[1].x, 176);
  EXPECT_EQ(rec[1].y, 128);
  SelectObject(dc, old);
  DeleteObject(font);
  Back()->ReleaseDC(dc);
}

// Fonts, their opened faces and wrapped lines are kept between calls: what is drawn still follows
// the settings, the rectangle's width and faces closed in between.
TEST_P(GdiTextTest, KeptFontsFacesAndLinesDrawWhatNewOnesWould) {
  auto pixels = [&] {
    const platform::Surface& s = Back()->surface();
    std::vector<std::uint16_t> out;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 120; ++x) out.push_back(s.PixelAt(x, y));
    return out;
  };
  // Clears the back buffer before each draw, so two pictures differ only through what the draw
  // itself did.
  auto drawn = [&](auto draw) {
    Back()->surface().Fill(nullptr, 0);
    draw();
    return pixels();
  };
  auto line = [&] { g_pDD->DrawText(Back(), 0, 0, "가나다 abc", 16, 0, TRANSPARENT, RGB(255, 255, 255), 0, "굴림"); };
  const auto gothic = drawn(line);
  // The font for this line has already been used, so a kept face that ignored the setting would
  // show here. The file has to be installed: a path that is no font draws in the gothic, and the
  // two pictures would be equal.
  setenv("TELLURIVAN_FONT_GOTHIC", "/usr/share/fonts/truetype/nanum/NanumMyeongjo.ttf", 1);
  platform::ReloadSettings();
  EXPECT_NE(drawn(line), gothic) << "the setting's face";
  unsetenv("TELLURIVAN_FONT_GOTHIC");
  platform::ReloadSettings();
  EXPECT_EQ(drawn(line), gothic);

  auto wrapped = [&](int width) {
    return [&, width] {
      g_pDD->DrawText2(Back(), 0, 0, width, 40, "가나다 라마바", 12, 6, TRANSPARENT, RGB(255, 255, 255), 0, "굴림체");
    };
  };
  // The same text needs 36 + 6 + 36 = 78 pixels. It fits on one line at 120 and wraps at 40, so
  // kept lines must depend on the width as well as on the text.
  const auto wide = drawn(wrapped(120)), narrow = drawn(wrapped(40));
  EXPECT_NE(wide, narrow);

  // Enough sizes to close every opened face, then the first font again.
  Dc held(Back(), "굴림", 16, 0);
  const auto first = drawn([&] { TextOutA(held.dc, 0, 0, "가나다", 6); });
  // Each pass opens the font in a new size, measures with it and deletes it again, 80 sizes in
  // all. The font in held stays selected throughout and must draw the same pixels afterwards, even
  // if its face had to be opened again.
  for (int h = 20; h < 100; ++h) Dc(Back(), "굴림", h, 0).Extent("가");
  EXPECT_EQ(drawn([&] { TextOutA(held.dc, 0, 0, "가나다", 6); }), first);
  EXPECT_EQ(drawn(wrapped(40)), narrow);
  EXPECT_EQ(drawn(line), gothic);
}

TEST_P(GdiTextTest, ContextsClipTextAtTheSurfaceEdges) {
  IDirectDrawSurface4* small = MakeSurface(20, 10, 0);
  // The first text runs over the right and bottom edges of the 20 by 10 surface, the second begins
  // left of and above it, so both ends of the clipping are used.
  g_pDD->DrawText(small, 12, 4, "가나다라", 16, 0, OPAQUE, RGB(255, 255, 255), RGB(0, 0, 255), "굴림");
  g_pDD->DrawText(small, -8, -6, "가나다라", 16, 0, OPAQUE, RGB(255, 255, 255), RGB(0, 0, 255), "굴림");
  EXPECT_GT(CountPixels(small->surface(), Pack(0, 0, 255), 0, 0, 20, 10).inside, 0);
  small->Release();
}

// Supplies the parameter for the TEST_P cases of this fixture. The BreakLines cases are plain
// TESTs that touch no surface, and they run once without it.
INSTANTIATE_BOTH_LAYOUTS(GdiTextTest);

}  // namespace
