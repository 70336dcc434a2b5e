// The bitmap font: 16x16 hangul composed from initial, medial and final glyph sets and 8x16 Latin
// glyphs, drawn in one 16-bit colour onto the back buffer.
#pragma once

#include <cstdint>

class CFont {
 public:
  CFont();
  ~CFont() = default;

  void SetColor(std::uint16_t color) { m_wColor = color; }
  // Draws a NUL-terminated CP949 text with its top-left corner at (x, y), wrapping below when a
  // character ends beyond `right`.
  void Puts(int x, int right, int y, const char* text);

  std::uint16_t m_wColor = 0xFFFF;
};
