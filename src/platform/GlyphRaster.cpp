/*
 * Turns CP949 text into 0/255 pixel masks through FreeType, one face at one pixel height at a
 * time. Opening a font sets up the library, the face and then the size; every later query reads
 * that state. Measuring and rendering both decode the text to code points and walk a pen along it,
 * fetching glyphs from a cache that is filled on first use. A pointer to a cached glyph lasts
 * until the height changes or the font is closed or reopened.
 */
#include "platform/GlyphRaster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <unordered_map>

#include "platform/Text.h"

namespace platform {

struct GlyphRaster::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  int pixelHeight = 0;
  std::unordered_map<char32_t, Glyph> cache;

  // The face goes first: FT_Done_FreeType also destroys the library's faces, so the reverse order
  // would release it twice.
  ~Impl() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

GlyphRaster::GlyphRaster() : m_impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
GlyphRaster::~GlyphRaster() = default;

const char* GlyphRaster::DefaultFontPath() { return "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"; }
const char* GlyphRaster::DefaultFixedFontPath() { return "/usr/share/fonts/truetype/nanum/NanumGothicCoding.ttf"; }

// Swapping in a fresh Impl frees the old face and cache, and keeps m_impl non-null for the other
// methods.
void GlyphRaster::Close() { m_impl = std::make_unique<Impl>(); }

bool GlyphRaster::IsOpen() const { return m_impl->face != nullptr; }

// The previous font is dropped first, so a failed open does not fall back to it.
bool GlyphRaster::Open(const std::string& fontPath, int pixelHeight) {
  Close();
  if (FT_Init_FreeType(&m_impl->library) != 0) {
    m_impl->library = nullptr;
    return false;
  }
  if (FT_New_Face(m_impl->library, fontPath.c_str(), 0, &m_impl->face) != 0) {
    m_impl->face = nullptr;
    Close();
    return false;
  }
  if (!SetPixelHeight(pixelHeight)) {
    Close();
    return false;
  }
  return true;
}

bool GlyphRaster::SetPixelHeight(int pixelHeight) {
  if (!m_impl->face || pixelHeight <= 0 || pixelHeight > 1000) return false;
  if (FT_Set_Pixel_Sizes(m_impl->face, 0, static_cast<FT_UInt>(pixelHeight)) != 0) return false;
  m_impl->pixelHeight = pixelHeight;
  // Cached masks and advances belong to the old size.
  m_impl->cache.clear();
  return true;
}

int GlyphRaster::PixelHeight() const { return m_impl->pixelHeight; }

int GlyphRaster::Ascent() const {
  // FreeType metrics are in 1/64 pixel; adding 63 rounds up, so 833 (just over 13) gives 14.
  return m_impl->face ? static_cast<int>((m_impl->face->size->metrics.ascender + 63) >> 6) : 0;
}

int GlyphRaster::Descent() const {
  return m_impl->face ? static_cast<int>((-m_impl->face->size->metrics.descender + 63) >> 6) : 0;
}

int GlyphRaster::LineHeight() const {
  return m_impl->face ? static_cast<int>((m_impl->face->size->metrics.height + 63) >> 6) : 0;
}

const Glyph* GlyphRaster::GetGlyph(char32_t codepoint) {
  FT_Face face = m_impl->face;
  if (!face) return nullptr;
  auto it = m_impl->cache.find(codepoint);
  if (it != m_impl->cache.end()) return &it->second;

  Glyph g;
  const FT_UInt index = FT_Get_Char_Index(face, codepoint);
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0) {
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    // Rounds to the nearest pixel: 543 gives 8, 544 (8.5) gives 9.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.mask.assign(static_cast<std::size_t>(g.width) * g.height, 0);
    for (int y = 0; y < g.height; ++y) {
      // A negative pitch means the bottom row is stored first, so rows are mirrored to keep the
      // mask top-down.
      const int row = bm.pitch >= 0 ? y : g.height - 1 - y;
      const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * std::abs(bm.pitch);
      for (int x = 0; x < g.width; ++x) {
        bool on;
        // Mono rows pack eight pixels per byte, highest bit first: x = 10 is bit 5 of byte 1.
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
          on = (src[x >> 3] >> (7 - (x & 7))) & 1;
        else
          on = src[x] >= 128;
        g.mask[static_cast<std::size_t>(y) * g.width + x] = on ? 255 : 0;
      }
    }
  }
  // A glyph that failed to load is cached too, empty and with zero advance, so it is not tried
  // again.
  return &m_impl->cache.emplace(codepoint, std::move(g)).first->second;
}

int GlyphRaster::MeasureText(std::string_view cp949) {
  if (!IsOpen()) return 0;
  int pen = 0;
  for (char32_t c : Cp949ToUtf32(cp949))
    if (const Glyph* g = GetGlyph(c)) pen += g->advance;
  return pen;
}

bool GlyphRaster::RenderText(std::string_view cp949, TextMask& out) {
  out = TextMask{};
  if (!IsOpen()) return false;
  const std::u32string text = Cp949ToUtf32(cp949);
  // The mask spans the pen advance and any ink that overhangs it on the right.
  int pen = 0, right = 0;
  for (char32_t c : text) {
    const Glyph* g = GetGlyph(c);
    // With advance 8, left 1 and width 9, a lone glyph's ink ends at 10, so the mask is 10 wide,
    // not 8.
    right = std::max(right, pen + g->left + g->width);
    pen += g->advance;
  }
  out.width = std::max(pen, right);
  out.baseline = Ascent();
  out.height = Ascent() + Descent();
  out.mask.assign(static_cast<std::size_t>(out.width) * out.height, 0);
  pen = 0;
  for (char32_t c : text) {
    const Glyph* g = GetGlyph(c);
    for (int y = 0; y < g->height; ++y) {
      // Baseline 14 and top 10 put the glyph's first row at 4; ink outside the mask is clipped.
      const int dy = out.baseline - g->top + y;
      if (dy < 0 || dy >= out.height) continue;
      for (int x = 0; x < g->width; ++x) {
        const int dx = pen + g->left + x;
        if (dx < 0 || dx >= out.width) continue;
        // Only set pixels are written, so a glyph's blank area cannot erase an overlapping
        // neighbour.
        if (g->mask[static_cast<std::size_t>(y) * g->width + x]) out.mask[static_cast<std::size_t>(dy) * out.width + dx] = 255;
      }
    }
    pen += g->advance;
  }
  return true;
}

}  // namespace platform
