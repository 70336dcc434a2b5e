// CP949 text helpers: bounded copies that never split a double-byte character, and the
// conversions to and from Unicode used at the platform's edges (fonts, SDL text, terminal).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// True when `c` starts a two-byte CP949 character.
constexpr bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Length of the longest prefix of `text` (at most `max` bytes) that ends on a character boundary.
std::size_t BoundaryPrefix(std::string_view text, std::size_t max);

// Copies `src` into `dst[size]`: at most size-1 bytes, cut on a character boundary, always
// NUL-terminated (when size > 0). `src` need not be terminated within `srcMax` bytes.
// Returns the number of bytes copied.
std::size_t CopyText(char* dst, std::size_t size, const char* src, std::size_t srcMax = static_cast<std::size_t>(-1));

template <std::size_t N>
std::size_t CopyText(char (&dst)[N], const char* src, std::size_t srcMax = static_cast<std::size_t>(-1)) {
  return CopyText(dst, N, src, srcMax);
}

// Length of a possibly unterminated field: up to the first NUL or `max`.
std::size_t FieldLength(const char* field, std::size_t max);

// Conversions; invalid sequences become '?'.
std::string Cp949ToUtf8(std::string_view cp949);
std::string Utf8ToCp949(std::string_view utf8);
std::u32string Cp949ToUtf32(std::string_view cp949);
std::string Utf32ToCp949(const std::u32string& utf32);

}  // namespace platform
