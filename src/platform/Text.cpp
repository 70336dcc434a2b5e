/*
 * Cuts and converts CP949 text. A bounded copy first measures its source, then trims that length
 * back to a character boundary before it moves any bytes. The four conversions share one iconv
 * loop, which opens and closes its own converter on each call and grows its output as needed. The
 * UTF-32 pair goes through a little-endian byte string on the way.
 */
#include "platform/Text.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <mutex>

namespace platform {

std::size_t BoundaryPrefix(std::string_view text, std::size_t max) {
  std::size_t i = 0;
  const std::size_t n = text.size() < max ? text.size() : max;
  while (i < n) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(c)) {
      // A lead byte whose second byte lies beyond n is left out: B0 A1 B0 with n = 3 gives 2.
      if (i + 2 > n) break;
      i += 2;
    } else {
      ++i;
    }
  }
  return i;
}

std::size_t FieldLength(const char* field, std::size_t max) {
  if (!field) return 0;
  const void* nul = std::memchr(field, 0, max);
  return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : max;
}

std::size_t CopyText(char* dst, std::size_t size, const char* src, std::size_t srcMax) {
  if (!dst || size == 0) return 0;
  if (!src) {
    dst[0] = '\0';
    return 0;
  }
  // Looks at no more than size bytes of src, since more could not fit; an unterminated src is thus
  // read only within both limits.
  const std::size_t len = FieldLength(src, srcMax < size ? srcMax : size);
  const std::size_t n = BoundaryPrefix(std::string_view(src, len), size - 1);
  // memmove, so that src and dst may overlap.
  std::memmove(dst, src, n);
  dst[n] = '\0';
  return n;
}

namespace {

std::string Convert(const char* to, const char* from, std::string_view in, std::string_view replacement) {
  // Edits ask for their (mostly empty) composition every frame: no converter for nothing.
  if (in.empty()) return {};
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  out.resize(in.size() * 4 + 8);
  char* inPtr = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  while (inLeft > 0) {
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      // Growing may move the buffer, so outPtr is rebuilt from its offset. iconv has already
      // advanced inPtr past what it converted, and the next round goes on from there.
      const std::size_t used = static_cast<std::size_t>(outPtr - out.data());
      out.resize(out.size() * 2);
      outPtr = out.data() + used;
      outLeft = out.size() - used;
      continue;
    }
    // Invalid or incomplete input: skip one byte and put the replacement.
    const std::size_t rl = replacement.size();
    if (outLeft < rl) {
      const std::size_t used = static_cast<std::size_t>(outPtr - out.data());
      out.resize(out.size() * 2 + rl);
      outPtr = out.data() + used;
      outLeft = out.size() - used;
    }
    std::memcpy(outPtr, replacement.data(), rl);
    outPtr += rl;
    outLeft -= rl;
    ++inPtr;
    --inLeft;
  }
  out.resize(static_cast<std::size_t>(outPtr - out.data()));
  iconv_close(cd);
  return out;
}

}  // namespace

std::string Cp949ToUtf8(std::string_view cp949) { return Convert("UTF-8", "CP949", cp949, "?"); }
std::string Utf8ToCp949(std::string_view utf8) { return Convert("CP949", "UTF-8", utf8, "?"); }

std::u32string Cp949ToUtf32(std::string_view cp949) {
  // The replacement is one whole UTF-32LE unit. Its length is given because a view made from the
  // bare literal would end at the first NUL, after one byte.
  const std::string raw = Convert("UTF-32LE", "CP949", cp949, std::string_view("?\0\0\0", 4));
  std::u32string out;
  out.resize(raw.size() / 4);
  std::memcpy(out.data(), raw.data(), out.size() * 4);
  return out;
}

std::string Utf32ToCp949(const std::u32string& utf32) {
  std::string raw(utf32.size() * 4, '\0');
  for (std::size_t i = 0; i < utf32.size(); ++i) {
    const char32_t c = utf32[i];
    // Lowest byte first, as UTF-32LE wants: U+AC00 becomes 00 AC 00 00.
    raw[i * 4] = static_cast<char>(c & 0xFF);
    raw[i * 4 + 1] = static_cast<char>((c >> 8) & 0xFF);
    raw[i * 4 + 2] = static_cast<char>((c >> 16) & 0xFF);
    raw[i * 4 + 3] = static_cast<char>((c >> 24) & 0xFF);
  }
  return Convert("CP949", "UTF-32LE", raw, "?");
}

}  // namespace platform
