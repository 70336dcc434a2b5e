/*
 * Draws text on the DirectDraw back buffer from bitmap glyphs held in memory. The constructor
 * fills the glyph arrays and the shared code table from three data files, and a file that fails to
 * open is logged without stopping the others. For a two-byte character, Puts turns the byte pair
 * into a table entry, Compose merges up to three partial glyphs for it, and Split picks those
 * parts from the code's bit fields. Characters below 0x80 skip all that and index m_Eng directly.
 * SetColor affects the Puts calls that come after it.
 */
#include "engine/CFont.h"

#include <cstdio>
#include <cstring>

#include "core/CLog.h"
#include "core/Globals.h"
#include "engine/CDirectDraw4.h"
#include "platform/Files.h"

// One table for the whole program, so each CFont constructed loads it again for all the others.
std::uint16_t g_wHanJohab[kHanSyllableCount];

namespace {

// Johab code values to glyph indices.
constexpr std::int8_t kInitialIndex[32] = {0, 0, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                           15, 16, 17, 18, 19, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// The used codes have gaps: 3-7, 10-15, 18-23 and 26-29 map to 1-21, and the rest give 0, meaning
// no medial.
constexpr std::int8_t kMedialIndex[32] = {0, 0, 0,  1,  2,  3,  4,  5,  0,  0,  6,  7,  8,  9,  10, 11,
                                          0, 0, 12, 13, 14, 15, 16, 17, 0,  0,  18, 19, 20, 21, 0,  0};
// Code 1 means no final and gives 0; code 18 is a hole, so 17 maps to 16 and 19 to 17.
constexpr std::int8_t kFinalIndex[32] = {0,  0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                         15, 16, 0, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 0,  0};

// Set choices by the syllable's shape.
constexpr std::int8_t kInitialSet[2][22] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3, 3, 3, 1, 2, 4, 4, 4, 2, 1, 3, 0},
    {0, 5, 5, 5, 5, 5, 5, 5, 5, 6, 7, 7, 7, 6, 6, 7, 7, 7, 6, 6, 7, 5}};
// First index is 1 when the syllable has a final, second is the initial's glyph index.
constexpr std::int8_t kMedialSet[2][20] = {{0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1},
                                           {0, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 3, 3, 3}};
// Indexed by the medial alone.
constexpr std::int8_t kFinalSet[22] = {0, 0, 2, 0, 2, 1, 2, 1, 2, 3, 0, 2, 1, 3, 3, 1, 2, 1, 3, 3, 1, 1};

// Reads exactly `size` bytes; a short file leaves the rest blank.
bool ReadInto(std::FILE* f, void* dst, std::size_t size) {
  // Cleared first, so the bytes a short read does not reach are zero, which draw as unset pixels.
  std::memset(dst, 0, size);
  return std::fread(dst, 1, size, f) == size;
}

}  // namespace

CFont::CFont() : m_wColor(0xFFFF), m_ddsd{} {
  std::memset(m_Initial, 0, sizeof m_Initial);
  std::memset(m_Medial, 0, sizeof m_Medial);
  std::memset(m_Final, 0, sizeof m_Final);
  std::memset(m_Eng, 0, sizeof m_Eng);
  if (!LoadInfo("TextFile\\Han.Inf")) g_Log.Write("CFont - LoadInfo Error");
  if (!LoadHan("TextFile\\Han.Fnt")) g_Log.Write("CFont - LoadHan Error");
  if (!LoadEng("TextFile\\Eng.Fnt")) g_Log.Write("CFont - LoadEng Error");
}

CFont::~CFont() = default;

bool CFont::LoadInfo(const char* path) {
  std::FILE* f = platform::OpenDataFile(path, "rb");
  if (!f) {
    // Without its table every syllable draws blank.
    std::memset(g_wHanJohab, 0, sizeof g_wHanJohab);
    return false;
  }
  // Two bytes per syllable, high byte first whatever the host order: 0x88 0x61 becomes 0x8861.
  std::uint8_t raw[kHanSyllableCount * 2];
  ReadInto(f, raw, sizeof raw);
  std::fclose(f);
  for (int i = 0; i < kHanSyllableCount; ++i)
    g_wHanJohab[i] = static_cast<std::uint16_t>(raw[2 * i] << 8 | raw[2 * i + 1]);
  return true;
}

bool CFont::LoadHan(const char* path) {
  std::FILE* f = platform::OpenDataFile(path, "rb");
  if (!f) return false;
  // The three arrays lie back to back in the file, so the order of these reads and the array
  // dimensions are the file format.
  ReadInto(f, m_Initial, sizeof m_Initial);
  ReadInto(f, m_Medial, sizeof m_Medial);
  ReadInto(f, m_Final, sizeof m_Final);
  std::fclose(f);
  return true;
}

bool CFont::LoadEng(const char* path) {
  std::FILE* f = platform::OpenDataFile(path, "rb");
  if (!f) return false;
  ReadInto(f, m_Eng, sizeof m_Eng);
  std::fclose(f);
  return true;
}

CFont::Parts CFont::Split(std::uint16_t johab) {
  Parts p{};
  // Five bits each for initial, medial and final, from bit 14 down. 0x8861 holds 2, 3 and 1,
  // giving indices 1, 1 and 0, with set 0 for each part. 0x8862 has final code 2, index 1, so the
  // initial moves to set 5 and the medial to set 2.
  p.initial = kInitialIndex[(johab >> 10) & 0x1F];
  p.medial = kMedialIndex[(johab >> 5) & 0x1F];
  p.final = kFinalIndex[johab & 0x1F];
  const int f = p.final != 0 ? 1 : 0;
  p.initialSet = kInitialSet[f][p.medial];
  p.medialSet = kMedialSet[f][p.initial];
  p.finalSet = kFinalSet[p.medial];
  return p;
}

void CFont::Compose(std::uint16_t johab, std::uint8_t out[32]) const {
  const Parts p = Split(johab);
  // The initial is copied, which overwrites whatever `out` held; the other parts are then ORed
  // over it, and index 0 means the part is absent.
  std::memcpy(out, m_Initial[p.initialSet][p.initial], 32);
  if (p.medial)
    for (int i = 0; i < 32; ++i) out[i] |= m_Medial[p.medialSet][p.medial][i];
  if (p.final)
    for (int i = 0; i < 32; ++i) out[i] |= m_Final[p.finalSet][p.final][i];
}

void CFont::Puts(int x, int right, int y, const char* text) {
  if (!g_pDD || !g_pDD->m_pBackSurface || !text) return;
  IDirectDrawSurface4* back = g_pDD->m_pBackSurface;
  std::memset(&m_ddsd, 0, sizeof m_ddsd);
  // DirectDraw requires dwSize to be set before Lock.
  m_ddsd.dwSize = sizeof m_ddsd;
  if (back->Lock(nullptr, &m_ddsd, DDLOCK_WAIT, nullptr) != DD_OK) {
    g_Log.Write("CFont - Puts에서 락에 실패했다.");
    return;
  }
  const int width = static_cast<int>(m_ddsd.dwWidth), height = static_cast<int>(m_ddsd.dwHeight);
  // Pixels off the surface are dropped one by one.
  auto plot = [&](const std::uint8_t* rows, int bytesPerRow, int px, int py) {
    for (int r = 0; r < 16; ++r) {
      // Widened so that adding to a coordinate near the int limit cannot overflow before the range
      // test.
      const long long yy = static_cast<long long>(py) + r;
      if (yy < 0 || yy >= height) continue;
      for (int c = 0; c < bytesPerRow * 8; ++c) {
        // The high bit of each byte is the leftmost pixel; clear bits are skipped, which keeps the
        // background.
        if (!((rows[r * bytesPerRow + c / 8] >> (7 - c % 8)) & 1)) continue;
        const long long xx = static_cast<long long>(px) + c;
        if (xx < 0 || xx >= width) continue;
        g_pDD->PutPixel16(static_cast<int>(xx), static_cast<int>(yy), m_wColor, &m_ddsd);
      }
    }
  };

  const int firstX = x;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    const unsigned char c = *p++;
    if (c >= 0x80) {
      // A lead byte that ends the text draws nothing and ends it.
      const unsigned char b2 = *p;
      // Leaves the loop rather than the function, because the surface must still be unlocked
      // below.
      if (b2 == 0) break;
      ++p;
      std::uint8_t glyph[32] = {};
      // Only the KS X 1001 syllables have codes; any other pair is a blank cell.
      if (c >= 0xB0 && c <= 0xC8 && b2 >= 0xA1 && b2 <= 0xFE) {
        // Each lead byte covers 94 trail bytes: 0xB0A1 is entry 0, 0xB1A1 is 94 and 0xC8FE is
        // 2349, the last.
        const int entry = (c - 0xB0) * 94 + (b2 - 0xA1);
        if (entry < kHanSyllableCount) Compose(g_wHanJohab[entry], glyph);
      }
      plot(glyph, 2, x, y);
      x += 16;
    } else {
      plot(m_Eng[c], 1, x, y);
      x += 8;
    }
    // x is now the left edge of the next cell. From x = 0 with right = 16, a second 16-pixel cell
    // is still drawn at 16, and the wrap comes at 32.
    if (x > right) {
      x = firstX;
      y += 16;
    }
  }
  if (back->Unlock(nullptr) != DD_OK) g_Log.Write("CFont - Puts Unlock에 실패 했습니다.");
}
