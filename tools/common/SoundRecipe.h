// Sound recipes of the data set: synthesised placeholder effects described as text, written as
// .wav (mono, 16-bit, 22,050 Hz).
//
// A recipe file (*.sounds) holds any number of sounds, each a sequence of pieces played in order:
//
//   # comment
//   [Sounds/Clock/Clock2.wav]     output path inside the data directory ("\" or "/")
//   tone 880 120 40               a steady sine: frequency (Hz), length (ms), loudness (% , default 50)
//   bell 1760 40 60               the same, decaying to silence (a click or a bell)
//   silence 460                   a pause (ms)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct SoundRecipe {
  std::string output;  // relative, "/" separators
  std::string where;   // "file:line" of its header, for messages
  std::vector<std::int16_t> samples;
};

// Parses and synthesises every sound of one recipe file. Errors name `sourceName` and the line.
bool ParseSoundRecipes(std::string_view text, const std::string& sourceName, std::vector<SoundRecipe>& out,
                       std::vector<std::string>& errors);

}  // namespace tools
