#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "DisplayTestSupport.h"
#include "common/PicWriter.h"
#include "core/Globals.h"
#include "engine/LoadPIC.h"
#include "platform/Window.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Vector {
  const char* name;
  Bytes file;
  std::vector<std::uint16_t> want565;
  std::vector<std::uint16_t> want555;
};

TEST(PicDecode, VectorsInBothLayouts) {
  const Vector cases[] = {
      {"red then blue", {0x02, 0x00, 0x01, 0x00, 0xC1, 0xFF, 0xC4, 0x00, 0xC1, 0xFF}, {0xF800, 0x001F}, {0x7C00, 0x001F}},
      // One run over the green and blue planes: G = 0 0, B = 0 ... red ends before it.
      {"run across planes", {0x02, 0x00, 0x01, 0x00, 0x10, 0x20, 0xC4, 0x00}, {0x1000, 0x2000}, {0x0800, 0x1000}},
      {"0xC0 is a literal", {0x01, 0x00, 0x01, 0x00, 0xC0, 0xC0, 0xC0}, {0xC618}, {0x6318}},
      {"bytes after the last line ignored", {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x12, 0x34}, {0x0000}, {0x0000}},
      // Cut, not rounded: 7 -> 0, 8 -> 1; green 4 is 1 in 565 and 0 in 555.
      {"channel cuts", {0x02, 0x00, 0x01, 0x00, 0x07, 0x08, 0x04, 0x04, 0x00, 0x00}, {0x0020, 0x0820}, {0x0000, 0x0400}},
      {"pure blue", {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0xC1, 0xFF}, {0x001F}, {0x001F}},
      {"two lines", {0x01, 0x00, 0x02, 0x00, 0xC1, 0xFF, 0x00, 0x00, 0x00, 0xC1, 0xFF, 0x00}, {0xF800, 0x07E0}, {0x7C00, 0x03E0}},
  };
  for (const Vector& c : cases) {
    for (bool is565 : {true, false}) {
      int w = 0, h = 0;
      std::vector<std::uint16_t> px;
      const char* why = nullptr;
      ASSERT_TRUE(DecodePIC(c.file.data(), c.file.size(), is565, &w, &h, &px, &why)) << c.name << ": " << why;
      EXPECT_EQ(px, is565 ? c.want565 : c.want555) << c.name << (is565 ? " 565" : " 555");
    }
  }
}

TEST(PicDecode, RunOfSixtyThreeFillsAWholeLine) {
  // 63 pixels: the red plane from FF 80, the green from FF 00, the blue from FF C8.
  Bytes f = {63, 0, 1, 0, 0xFF, 0x80, 0xFF, 0x00, 0xFF, 0xC8};
  int w = 0, h = 0;
  std::vector<std::uint16_t> px;
  ASSERT_TRUE(DecodePIC(f.data(), f.size(), true, &w, &h, &px, nullptr));
  ASSERT_EQ(w, 63);
  for (std::uint16_t p : px) EXPECT_EQ(p, (0x80 >> 3) << 11 | (0xC8 >> 3));
}

TEST(PicDecode, MalformedFilesAreRefused) {
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"empty", {}},
      {"three bytes", {1, 0, 1}},
      {"zero width", {0, 0, 1, 0, 0, 0, 0}},
      {"zero height", {1, 0, 0, 0, 0, 0, 0}},
      {"width above 32767", {0x00, 0x80, 1, 0, 0, 0, 0}},
      {"height above 32767", {1, 0, 0xFF, 0xFF, 0, 0, 0}},
      {"no code", {1, 0, 1, 0}},
      {"code ends mid line", {2, 0, 1, 0, 1, 2, 3}},
      {"run without its value", {1, 0, 1, 0, 0x00, 0x00, 0xC1}},
      {"run crosses the line end", {1, 0, 2, 0, 0xC6, 0x11}},
      {"run crosses the end of the last line", {1, 0, 1, 0, 0x00, 0xC3, 0x11}},
      {"second line missing", {1, 0, 2, 0, 0, 0, 0}},
      // Far too short for its size: refused before anything is allocated.
      {"huge picture, tiny file", {0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x00}},
  };
  for (const auto& c : cases) {
    int w = 0, h = 0;
    std::vector<std::uint16_t> px;
    const char* why = nullptr;
    EXPECT_FALSE(DecodePIC(c.file.data(), c.file.size(), true, &w, &h, &px, &why)) << c.name;
    EXPECT_NE(why, nullptr) << c.name;
  }
}

// Pictures whose lines mix runs of every length, bytes above 0xC0 alone and 0xC0 itself.
Bytes Pattern(int w, int h, unsigned seed) {
  Bytes rgb(static_cast<std::size_t>(w) * h * 3);
  unsigned s = seed;
  for (std::size_t i = 0; i < rgb.size();) {
    s = s * 1103515245u + 12345u;
    const std::size_t run = 1 + (s >> 16) % 90;
    const std::uint8_t v = static_cast<std::uint8_t>((s >> 8) % 3 == 0 ? 0xC0 + (s >> 20) % 64 : (s >> 4));
    for (std::size_t k = 0; k < run && i < rgb.size(); ++k) rgb[i++] = v;
  }
  return rgb;
}

TEST(PicWriter, RoundTripsThroughTheDecoder) {
  const struct {
    int w, h;
  } sizes[] = {{1, 1}, {2, 3}, {21, 4}, {64, 2}, {100, 7}, {333, 5}};
  for (const auto& sz : sizes) {
    const Bytes rgb = Pattern(sz.w, sz.h, static_cast<unsigned>(sz.w * 31 + sz.h));
    const Bytes file = tools::EncodePic(sz.w, sz.h, rgb);
    ASSERT_GE(file.size(), 4u);
    // Literals only up to 0xC0, counts 1..63: every code byte above 0xC0 is followed by a value.
    for (std::size_t p = 4; p < file.size(); ++p)
      if (file[p] > 0xC0) ++p;
    for (bool is565 : {true, false}) {
      int w = 0, h = 0;
      std::vector<std::uint16_t> px;
      ASSERT_TRUE(DecodePIC(file.data(), file.size(), is565, &w, &h, &px, nullptr)) << sz.w << "x" << sz.h;
      ASSERT_EQ(w, sz.w);
      ASSERT_EQ(h, sz.h);
      for (int i = 0; i < sz.w * sz.h; ++i)
        ASSERT_EQ(px[i], PackRGB16(is565, rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2])) << "pixel " << i;
    }
  }
}

TEST(PicWriter, EncodesRunsWithinEachLineExactly) {
  // One pixel per line, all bytes 0xFF: each line is the pair C3 FF, never one run of 6.
  const Bytes file = tools::EncodePic(1, 2, Bytes(6, 0xFF));
  EXPECT_EQ(file, (Bytes{1, 0, 2, 0, 0xC3, 0xFF, 0xC3, 0xFF}));
  // A lone 0xC1 is a run of one; 0xC0 stays a literal.
  EXPECT_EQ(tools::EncodePic(1, 1, Bytes{0xC1, 0xC0, 0x05}), (Bytes{1, 0, 1, 0, 0xC1, 0xC1, 0xC0, 0x05}));
  // 66 equal bytes: a run of 63, then one of 3.
  EXPECT_EQ(tools::EncodePic(22, 1, Bytes(66, 0x07)), (Bytes{22, 0, 1, 0, 0xFF, 0x07, 0xC3, 0x07}));
  EXPECT_TRUE(tools::EncodePic(0, 1, {}).empty());
  EXPECT_TRUE(tools::EncodePic(2, 1, Bytes(5)).empty());
}

class LoadPicTest : public DisplayTest {};

TEST_P(LoadPicTest, LoadsIntoASurfaceInTheDisplaysLayout) {
  // A fixture folder spelled differently from the game path.
  WriteFixture("images/Sub/Test.PIC", tools::EncodePic(3, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255,  //
                                                           255, 255, 255, 0, 0, 0, 8, 4, 8}));
  IDirectDrawSurface4* s = LoadPIC("Images\\sub\\test.pic");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->surface().Width(), 3);
  EXPECT_EQ(s->surface().Height(), 2);
  EXPECT_EQ(s->surface().Layout(), GetParam());
  EXPECT_FALSE(s->surface().HasColorKey());
  const std::uint16_t want[] = {Pack(255, 0, 0), Pack(0, 255, 0), 0x001F, White(), 0, Pack(8, 4, 8)};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Px(s, i % 3, i / 3), want[i]) << i;
  EXPECT_TRUE(BoxTexts().empty());
  s->Release();
}

TEST_P(LoadPicTest, MissingFileShowsTheNoticeAndGivesNull) {
  EXPECT_EQ(LoadPIC("Images\\Nowhere.pic"), nullptr);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Images\\Nowhere.pic 파일이 없습니다.\r\n"});
  EXPECT_EQ(platform::RecordedMessageBox(0).caption, std::string("공지"));
}

TEST_P(LoadPicTest, MalformedFileIsLoggedNotShown) {
  WriteFixture("Images/Bad.pic", {2, 0, 1, 0, 0xC7, 0x00});
  EXPECT_EQ(LoadPIC("Images\\Bad.pic"), nullptr);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_NE(TakeLog().find("LoadPIC - Images\\Bad.pic"), std::string::npos);
}

INSTANTIATE_BOTH_LAYOUTS(LoadPicTest);

}  // namespace
