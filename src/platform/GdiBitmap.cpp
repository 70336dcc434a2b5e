/*
 * Turns .bmp files into pixel arrays in the object table, and those into tiling brushes. LoadImage
 * reads the file into memory, DecodeBmp checks its headers and converts its rows, and
 * CreatePatternBrush copies the pixels so that the brush does not depend on the bitmap afterwards.
 * A failure on the way gives null and adds nothing to the table.
 */
#include "platform/GdiBitmap.h"

#include <cstdio>
#include <cstdint>
#include <memory>

#include "platform/Files.h"

namespace platform {
namespace {

// Lowest byte first, whatever the host's order. The caller must already know that at + 3 is inside
// the buffer.
std::uint32_t U32(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t U16(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

}  // namespace

bool DecodeBmp(const std::vector<unsigned char>& b, Bitmap* out) {
  // 54 is the 14-byte file header plus the smallest info header accepted, 40, so the reads at
  // fixed offsets below stay inside the buffer.
  if (!out || b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
  const std::uint32_t dataAt = U32(b, 10);
  const std::uint32_t headerSize = U32(b, 14);
  if (headerSize < 40 || 14 + static_cast<std::uint64_t>(headerSize) > b.size()) return false;
  const auto width = static_cast<std::int32_t>(U32(b, 18));
  const auto rawHeight = static_cast<std::int32_t>(U32(b, 22));
  const int bits = U16(b, 28);
  const std::uint32_t compression = U32(b, 30);
  // The lower bound on the height also makes the negation below sound, as it rules out the one
  // value that has no positive counterpart.
  if (width <= 0 || rawHeight == 0 || width > 8192 || rawHeight > 8192 || rawHeight < -8192) return false;
  if (compression != 0 || (bits != 8 && bits != 24 && bits != 32)) return false;
  const bool bottomUp = rawHeight > 0;
  const int height = bottomUp ? rawHeight : -rawHeight;
  // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 is 3, so a row
  // takes 12 bytes.
  const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
  if (dataAt + stride * height > b.size()) return false;
  std::vector<COLORREF> palette;
  if (bits == 8) {
    std::uint32_t colours = U32(b, 46);
    // Zero stands for the full 256 entries.
    if (colours == 0 || colours > 256) colours = 256;
    const std::size_t at = 14 + headerSize;
    if (at + colours * 4ull > b.size()) return false;
    for (std::uint32_t i = 0; i < colours; ++i)
      palette.push_back(RGB(b[at + i * 4 + 2], b[at + i * 4 + 1], b[at + i * 4]));
  }
  out->width = width;
  out->height = height;
  out->pixels.assign(static_cast<std::size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    // Bottom-up files hold the last row first, so row 0 of a 10-row picture is read from stored
    // row 9.
    const std::size_t row = dataAt + stride * static_cast<std::uint64_t>(bottomUp ? height - 1 - y : y);
    for (int x = 0; x < width; ++x) {
      COLORREF c = 0;
      if (bits == 8) {
        const unsigned index = b[row + x];
        // An index past a short palette becomes black.
        c = index < palette.size() ? palette[index] : 0;
      } else {
        const std::size_t p = row + static_cast<std::size_t>(x) * (bits / 8);
        c = RGB(b[p + 2], b[p + 1], b[p]);
      }
      out->pixels[static_cast<std::size_t>(y) * width + x] = c;
    }
  }
  return true;
}

}  // namespace platform

void* LoadImage(HINSTANCE, const char* name, UINT type, int, int, UINT flags) {
  if (!name || type != IMAGE_BITMAP || !(flags & LR_LOADFROMFILE)) return nullptr;
  std::FILE* f = platform::OpenDataFile(name, "rb");
  if (!f) return nullptr;
  std::vector<unsigned char> bytes;
  unsigned char chunk[8192];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + n);
    // Reading stops past 64 MB; DecodeBmp then judges only the bytes gathered so far.
    if (bytes.size() > (64u << 20)) break;
  }
  std::fclose(f);
  auto bitmap = std::make_unique<platform::Bitmap>();
  if (!platform::DecodeBmp(bytes, bitmap.get())) return nullptr;
  return platform::AddGdiObject(std::move(bitmap));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  auto* b = dynamic_cast<platform::Bitmap*>(platform::FindGdiObject(bitmap));
  if (!b || b->width <= 0 || b->height <= 0) return nullptr;
  auto brush = std::make_unique<platform::PatternBrush>();
  brush->width = b->width;
  brush->height = b->height;
  brush->pixels = b->pixels;
  return static_cast<HBRUSH>(platform::AddGdiObject(std::move(brush)));
}
