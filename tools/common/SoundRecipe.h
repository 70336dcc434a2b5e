// Sound recipes of the data set: placeholder effects and background tracks described as text.
//
// A recipe file (*.sounds, UTF-8) holds any number of sounds; the output's extension decides
// its kind:
//
//   # comment
//   [Sounds/Cursor/Chime2.wav]    a wave file (22,050 Hz, 16-bit mono)
//   tone 1320 80                  a sine tone: frequency in Hz, length in ms
//   decay 1760 200                a tone that fades out
//   silence 40                    a pause in ms
//
//   [Sounds/Background/bgm1.mid]  a Standard MIDI file
//   tempo 96                      beats per minute (default 120)
//   program 0 4                   channel, General MIDI program (default 0 on channel 0)
//   notes 0 C4 E4 G4 - C5         channel, then one note per beat ("-" rests, "C#4", "Bb3")
//   repeat 4                      the notes so far, this many times in all
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// Parses and writes every sound of one recipe file into `outputDir`-relative temporary files
// chosen by `claim` (which answers "" when the output may not be written). Errors name the
// source and the line.
struct SoundOutput {
  std::string output;  // the data path ("/" separators)
  std::string where;   // "file:line"
  std::vector<std::uint8_t> bytes;
};
bool BuildSoundRecipes(std::string_view text, const std::string& sourceName, std::vector<SoundOutput>& out,
                       std::vector<std::string>& errors);

}  // namespace tools
