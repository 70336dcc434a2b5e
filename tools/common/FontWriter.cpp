/*
 * Builds the byte tables of a bitmap font for Korean and ASCII text from an outline font, and
 * writes bytes to a file. MakeHanInfo maps two-byte Korean codes to Johab codes, whose three 5-bit
 * fields name an initial, a medial and a final. MakeHanFont draws the glyphs for these parts in
 * several sets, shaped so that parts laid over one another form a syllable. It goes through Place,
 * which fits a jamo into a box, and PlaceMedial, which picks the boxes for a vowel.
 */
#include "common/FontWriter.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "platform/GlyphRaster.h"
#include "platform/Text.h"

namespace tools {
namespace {

// Johab code values of the 21 medials and the 28 finals (0 = none) in Unicode order.
constexpr int kMedialCode[21] = {3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 18, 19, 20, 21, 22, 23, 26, 27, 28, 29};
// The codes start at 1, which stands for no final, and jump from 17 to 19.
constexpr int kFinalCode[28] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                15, 16, 17, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};

// Compatibility jamo that show each part on its own.
constexpr char32_t kInitialJamo[19] = {0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141, 0x3142, 0x3143, 0x3145,
                                       0x3146, 0x3147, 0x3148, 0x3149, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
// Has no entry for "no final", so final f is at f - 1. ㄸ, ㅃ and ㅉ are left out because they do not
// occur as finals.
constexpr char32_t kFinalJamo[27] = {0x3131, 0x3132, 0x3133, 0x3134, 0x3135, 0x3136, 0x3137, 0x3139, 0x313A,
                                     0x313B, 0x313C, 0x313D, 0x313E, 0x313F, 0x3140, 0x3141, 0x3142, 0x3144,
                                     0x3145, 0x3146, 0x3147, 0x3148, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
constexpr char32_t kMedialJamoBase = 0x314F;  // ㅏ; the 21 medials follow in order

// In glyph pixels; right and bottom lie just outside the box, so width is right - left.
struct Box {
  int left, top, right, bottom;
};

// Decides which boxes PlaceMedial uses; the combined shapes are drawn as two jamo.
enum class Shape { kVertical, kHorizontalUp, kHorizontalDown, kCombinedUp, kCombinedDown };

// By medial (0 to 20, Unicode order): where the vowel sits against the initial.
Shape ShapeOf(int jung) {
  switch (jung) {
    case 8: case 12: case 18: return Shape::kHorizontalUp;     // ㅗ ㅛ ㅡ
    case 13: case 17: return Shape::kHorizontalDown;           // ㅜ ㅠ
    case 9: case 10: case 11: case 19: return Shape::kCombinedUp;   // ㅘ ㅙ ㅚ ㅢ
    case 14: case 15: case 16: return Shape::kCombinedDown;    // ㅝ ㅞ ㅟ
    // Medials 0 to 7 and 20, the plain upright vowels.
    default: return Shape::kVertical;
  }
}

// The two halves of a combined vowel: its horizontal and its vertical jamo.
void SplitCombined(int jung, char32_t& horizontal, char32_t& vertical) {
  const auto j = [](int n) { return kMedialJamoBase + static_cast<char32_t>(n); };
  switch (jung) {
    case 9: horizontal = j(8); vertical = j(0); break;    // ㅘ = ㅗ ㅏ
    case 10: horizontal = j(8); vertical = j(1); break;   // ㅙ = ㅗ ㅐ
    case 11: horizontal = j(8); vertical = j(20); break;  // ㅚ = ㅗ ㅣ
    case 14: horizontal = j(13); vertical = j(4); break;  // ㅝ = ㅜ ㅓ
    case 15: horizontal = j(13); vertical = j(5); break;  // ㅞ = ㅜ ㅔ
    case 16: horizontal = j(13); vertical = j(20); break; // ㅟ = ㅜ ㅣ
    default: horizontal = j(18); vertical = j(20); break; // ㅢ = ㅡ ㅣ
  }
}

// Initial boxes of the eight initial sets.
constexpr Box kInitialBox[8] = {
    {0, 1, 9, 15},  // vertical vowel
    {2, 0, 14, 8},  // ㅗ ㅛ ㅡ
    {2, 0, 14, 7},  // ㅜ ㅠ
    {0, 0, 10, 8},  // ㅘ ㅙ ㅚ ㅢ
    {0, 0, 10, 7},  // ㅝ ㅞ ㅟ
    {0, 0, 9, 9},   // vertical vowel, final below
    {2, 0, 14, 5},  // horizontal vowel, final below
    {0, 0, 10, 5},  // combined vowel, final below
};
// Starts at row 11, where the medials drawn with a final end at the latest.
constexpr Box kFinalBox = {1, 11, 15, 16};

// Draws jamo `cp` as large as it fits into `box` of the 16x16 glyph, centred.
void Place(platform::GlyphRaster& raster, char32_t cp, const Box& box, std::uint8_t* glyph) {
  const int bw = box.right - box.left, bh = box.bottom - box.top;
  // Tries sizes from large to small and draws the first whose ink fits. If none fits, the glyph is
  // left as it was.
  for (int size = 24; size >= 4; --size) {
    if (!raster.SetPixelHeight(size)) continue;
    const platform::Glyph* g = raster.GetGlyph(cp);
    if (!g) return;
    // Measures the ink itself, not the glyph's bitmap. The limits start inverted, so a mask
    // without ink leaves maxX at -1.
    int minX = g->width, maxX = -1, minY = g->height, maxY = -1;
    for (int y = 0; y < g->height; ++y)
      for (int x = 0; x < g->width; ++x)
        if (g->mask[static_cast<std::size_t>(y) * g->width + x]) {
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
          minY = std::min(minY, y);
          maxY = std::max(maxY, y);
        }
    if (maxX < 0) return;
    const int iw = maxX - minX + 1, ih = maxY - minY + 1;
    if (iw > bw || ih > bh) continue;
    // An odd spare pixel goes to the right or the bottom: ink 6 wide in a box of 9 gets 1 column
    // on the left and 2 on the right.
    const int ox = box.left + (bw - iw) / 2, oy = box.top + (bh - ih) / 2;
    for (int y = 0; y < ih; ++y)
      for (int x = 0; x < iw; ++x)
        if (g->mask[static_cast<std::size_t>(minY + y) * g->width + minX + x]) {
          const int px = ox + x, py = oy + y;
          // Two bytes a row, leftmost pixel in the top bit: px 10 is bit 0x20 of the second byte.
          // The OR keeps what an earlier Place drew, which the two halves of a combined vowel
          // need.
          glyph[py * 2 + px / 8] |= static_cast<std::uint8_t>(0x80 >> (px % 8));
        }
    return;
  }
}

void PlaceMedial(platform::GlyphRaster& raster, int jung, bool withFinal, std::uint8_t* glyph) {
  const char32_t cp = kMedialJamoBase + static_cast<char32_t>(jung);
  // With a final the upright vowel stops above row 11, leaving the rows below to kFinalBox.
  const int bottom = withFinal ? 11 : 16;
  switch (ShapeOf(jung)) {
    case Shape::kVertical: Place(raster, cp, {9, 0, 16, bottom}, glyph); break;
    case Shape::kHorizontalUp: Place(raster, cp, withFinal ? Box{0, 5, 16, 10} : Box{0, 8, 16, 15}, glyph); break;
    case Shape::kHorizontalDown: Place(raster, cp, withFinal ? Box{0, 4, 16, 11} : Box{0, 7, 16, 16}, glyph); break;
    case Shape::kCombinedUp:
    case Shape::kCombinedDown: {
      char32_t h, v;
      SplitCombined(jung, h, v);
      const bool down = ShapeOf(jung) == Shape::kCombinedDown;
      // The flat half spans columns 0 to 10 and the upright half 10 to 15, so they may touch in
      // column 10.
      const Box hb = withFinal ? Box{0, down ? 4 : 5, 11, down ? 11 : 10} : Box{0, down ? 7 : 8, 11, down ? 16 : 15};
      Place(raster, h, hb, glyph);
      Place(raster, v, {10, 0, 16, bottom}, glyph);
      break;
    }
  }
}

}  // namespace

std::uint16_t JohabOfSyllable(char32_t s) {
  if (s < 0xAC00 || s > 0xD7A3) return 0;
  const int index = static_cast<int>(s - 0xAC00);
  // Unicode orders syllables by initial, medial, final, with 588 = 21 * 28 to an initial.
  const int cho = index / 588, jung = index % 588 / 28, jong = index % 28;
  // The top bit marks a Korean code; initials count from 2. U+AC01 has index 1, so initial 0,
  // medial 0 and final 1, giving 0x8000 | 2 << 10 | 3 << 5 | 2 = 0x8862.
  return static_cast<std::uint16_t>(0x8000 | (cho + 2) << 10 | kMedialCode[jung] << 5 | kFinalCode[jong]);
}

// Covers 25 lead bytes of 94 trail bytes, 2350 entries of two bytes, high byte first. The pair B1
// A1 is entry 94, at offset 188.
std::vector<std::uint8_t> MakeHanInfo() {
  std::vector<std::uint8_t> out(kHanInfoSize, 0);
  for (int b1 = 0xB0; b1 <= 0xC8; ++b1)
    for (int b2 = 0xA1; b2 <= 0xFE; ++b2) {
      const std::size_t entry = static_cast<std::size_t>((b1 - 0xB0) * 94 + (b2 - 0xA1));
      if (entry * 2 + 1 >= out.size()) continue;
      const char pair[2] = {static_cast<char>(b1), static_cast<char>(b2)};
      const std::u32string u = platform::Cp949ToUtf32(std::string_view(pair, 2));
      // A pair that does not decode to exactly one syllable gets 0.
      const std::uint16_t code = u.size() == 1 ? JohabOfSyllable(u[0]) : 0;
      out[entry * 2] = static_cast<std::uint8_t>(code >> 8);
      out[entry * 2 + 1] = static_cast<std::uint8_t>(code);
    }
  return out;
}

bool MakeHanFont(std::vector<std::uint8_t>& out, std::string& error) {
  platform::GlyphRaster raster;
  if (!raster.Open(platform::GlyphRaster::DefaultFontPath(), 16)) {
    error = std::string("cannot open ") + platform::GlyphRaster::DefaultFontPath();
    return false;
  }
  // Place only sets bits, so the buffer must start at zero. The loops below reach up to byte
  // 11520, which kHanFontSize must cover.
  out.assign(kHanFontSize, 0);
  // A glyph takes 32 bytes and a set has 20 slots, hence 640. Slot 0 stays blank, as it does in
  // the medial and final sets.
  for (int set = 0; set < 8; ++set)
    for (int i = 1; i <= 19; ++i) Place(raster, kInitialJamo[i - 1], kInitialBox[set], &out[set * 640 + i * 32]);
  // Starts after the 8 * 640 bytes of initials, with 22 slots to a set. Sets 0 and 1 are alike,
  // for syllables without a final; sets 2 and 3 are the shorter forms above one.
  for (int set = 0; set < 4; ++set)
    for (int m = 1; m <= 21; ++m) PlaceMedial(raster, m - 1, set >= 2, &out[5120 + set * 704 + m * 32]);
  // The medials end at 5120 + 4 * 704 = 7936. The four sets of 28 slots hold the same drawings,
  // since one box serves them all.
  for (int set = 0; set < 4; ++set)
    for (int f = 1; f <= 27; ++f) Place(raster, kFinalJamo[f - 1], kFinalBox, &out[7936 + set * 896 + f * 32]);
  return true;
}

bool MakeEngFont(std::vector<std::uint8_t>& out, std::string& error) {
  platform::GlyphRaster raster;
  if (!raster.Open(platform::GlyphRaster::DefaultFixedFontPath(), 14)) {
    error = std::string("cannot open ") + platform::GlyphRaster::DefaultFixedFontPath();
    return false;
  }
  // Characters outside 0x21 to 0x7E, the space among them, keep these zeros and so are blank.
  out.assign(kEngFontSize, 0);
  constexpr int kBaseline = 12;
  for (int c = 0x21; c < 0x7F; ++c) {
    const platform::Glyph* g = raster.GetGlyph(static_cast<char32_t>(c));
    if (!g) continue;
    for (int y = 0; y < g->height; ++y) {
      // Hangs glyphs from a common baseline: one whose top is 10 begins in row 2. Rows outside the
      // cell are cut off.
      const int row = kBaseline - g->top + y;
      if (row < 0 || row >= 16) continue;
      for (int x = 0; x < g->width; ++x) {
        const int col = g->left + x;
        if (col < 0 || col >= 8 || !g->mask[static_cast<std::size_t>(y) * g->width + x]) continue;
        // A character is 16 rows of one byte, found directly by its code: 'A' (0x41) begins at
        // byte 1040.
        out[static_cast<std::size_t>(c) * 16 + row] |= static_cast<std::uint8_t>(0x80 >> col);
      }
    }
  }
  return true;
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // Replaces an existing file. If the open fails, the write does nothing and the result is false.
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

}  // namespace tools
