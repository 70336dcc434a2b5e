// Writers of the bitmap font's files: the johab table of the 2,350 KS X 1001 syllables
// ("TextFile\Han.Inf"), the hangul part glyphs in their 8x4x4 sets ("TextFile\Han.Fnt") and the
// 128 Latin glyphs ("TextFile\Eng.Fnt"), rasterised from fonts-nanum at build time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

inline constexpr std::size_t kHanInfoSize = 4700;
inline constexpr std::size_t kHanFontSize = 11520;
inline constexpr std::size_t kEngFontSize = 2048;

// Big-endian johab codes in KS X 1001 order; entry (b1 - 0xB0) * 94 + (b2 - 0xA1) is the
// syllable with CP949 bytes b1 b2.
std::vector<std::uint8_t> MakeHanInfo();
// The johab code of a modern syllable (U+AC00 to U+D7A3); 0 for anything else.
std::uint16_t JohabOfSyllable(char32_t syllable);

// Initial sets at 0, medial sets at 5,120, final sets at 7,936; glyph 0 of each set blank.
bool MakeHanFont(std::vector<std::uint8_t>& out, std::string& error);
// 16 bytes per character code 0 to 127; control codes blank.
bool MakeEngFont(std::vector<std::uint8_t>& out, std::string& error);

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace tools
