// The bitmap font: 16x16 hangul composed from initial, medial and final glyph sets (8x4x4 johab
// sets chosen by the syllable's shape) and 8x16 Latin glyphs, drawn in one 16-bit colour onto the
// back buffer with a transparent background.
#pragma once

#include <cstdint>

#include "platform/DirectDraw.h"

// Johab codes of the 2,350 KS X 1001 syllables ("TextFile\Han.Inf"), in KS X 1001 order; shared
// by the program.
constexpr int kHanSyllableCount = 2350;
extern std::uint16_t g_wHanJohab[kHanSyllableCount];

class CFont {
 public:
  CFont();
  ~CFont();

  bool LoadInfo(const char* path);
  bool LoadHan(const char* path);
  bool LoadEng(const char* path);

  // Already in the display's pixel layout.
  void SetColor(std::uint16_t color) { m_wColor = color; }
  // Draws a NUL-terminated CP949 text with its top-left corner at (x, y), wrapping below when a
  // character ends beyond `right`.
  void Puts(int x, int right, int y, const char* text);

  // Glyph indices of a johab code and the sets its shape selects.
  struct Parts {
    int initial, medial, final;
    int initialSet, medialSet, finalSet;
  };
  static Parts Split(std::uint16_t johab);
  // The composed 16x16 glyph (32 bytes) of a johab code.
  void Compose(std::uint16_t johab, std::uint8_t out[32]) const;

  std::uint8_t m_Initial[8][20][32];
  std::uint8_t m_Medial[4][22][32];
  std::uint8_t m_Final[4][28][32];
  std::uint8_t m_Eng[128][16];
  std::uint16_t m_wColor;
  DDSURFACEDESC2 m_ddsd;
};
