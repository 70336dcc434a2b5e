// The bitmap font's files: the syllable table, the hangul part glyphs and the Latin glyphs, of
// any length, then a text of every kind of character drawn with them across the back buffer's
// edges. Input: two 16-bit lengths, the table, the hangul font, then the Latin font.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/Globals.h"
#include "engine/CDirectDraw4.h"
#include "engine/CFont.h"

namespace {

// The first and last syllable of every lead byte, a pair outside the syllables, every ASCII
// character, a lone trail byte and a lead byte that ends the text.
std::string SampleText() {
  std::string s;
  for (int lead = 0xB0; lead <= 0xC8; ++lead) {
    s += static_cast<char>(lead);
    s += static_cast<char>(0xA1);
    s += static_cast<char>(lead);
    s += static_cast<char>(0xFE);
  }
  s += "\x81\x41\xA1\xA1\xC9\xA1";
  for (int c = 1; c < 0x80; ++c) s += static_cast<char>(c);
  s += "\xFF";
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  g_pDD = new CDirectDraw4(nullptr, 800, 600);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string text = SampleText();
  fuzz::Reader in(data, size);
  const std::size_t infoLength = in.U16(), hanLength = in.U16();
  const int x = static_cast<std::int16_t>(in.U16()), y = static_cast<std::int16_t>(in.U16());
  const int right = static_cast<std::int16_t>(in.U16());
  const std::vector<std::uint8_t> info = in.Take(infoLength), han = in.Take(hanLength), eng = in.Rest();
  fuzz::WriteDataFile("TextFile/Han.Inf", info.data(), info.size());
  fuzz::WriteDataFile("TextFile/Han.Fnt", han.data(), han.size());
  fuzz::WriteDataFile("TextFile/Eng.Fnt", eng.data(), eng.size());
  CFont font;
  font.SetColor(0xFFFF);
  font.Puts(x, right, y, text.c_str());
  font.Puts(0, 799, 0, text.c_str());
  std::uint8_t glyph[32];
  font.Compose(static_cast<std::uint16_t>(x), glyph);
  fuzz::EndInput();
  return 0;
}
