// Monochrome text rasteriser over FreeType: a font file by path, CP949 text in, coverage masks
// (0 or 255 per pixel) and metrics out. Monochrome so that colour-keyed copies of text keep no
// fringe.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One glyph's mask and its placement relative to the pen on the baseline.
struct Glyph {
  int width = 0;
  int height = 0;
  int left = 0;     // pen position to the mask's first column
  int top = 0;      // baseline up to the mask's first row
  int advance = 0;  // pen advance in pixels
  std::vector<std::uint8_t> mask;  // width*height, top row first, 0 or 255
};

// One line of text rendered into a single mask.
struct TextMask {
  int width = 0;
  int height = 0;    // ascent + descent of the font
  int baseline = 0;  // row of the baseline, from the top
  std::vector<std::uint8_t> mask;  // width*height, top row first, 0 or 255
};

class GlyphRaster {
 public:
  GlyphRaster();
  ~GlyphRaster();
  GlyphRaster(const GlyphRaster&) = delete;
  GlyphRaster& operator=(const GlyphRaster&) = delete;

  // fonts-nanum's proportional and fixed-pitch gothic faces.
  static const char* DefaultFontPath();
  static const char* DefaultFixedFontPath();

  // Opens a font file; `pixelHeight` is the em height in pixels. False when the file is not a
  // usable font (the raster is then closed).
  bool Open(const std::string& fontPath, int pixelHeight);
  bool SetPixelHeight(int pixelHeight);
  bool IsOpen() const;
  void Close();

  int PixelHeight() const;
  int Ascent() const;      // pixels above the baseline
  int Descent() const;     // pixels below the baseline (positive)
  int LineHeight() const;  // baseline-to-baseline distance

  // The glyph of a Unicode code point (cached); null when closed. A code point the font lacks
  // gives the font's missing-glyph shape.
  const Glyph* GetGlyph(char32_t codepoint);

  // Pen advance of one line of CP949 text.
  int MeasureText(std::string_view cp949);
  // Renders one line of CP949 text; false when closed.
  bool RenderText(std::string_view cp949, TextMask& out);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
