// Music recipes of the data set: placeholder background tracks described as text.
//
// A recipe file (*.music, UTF-8) holds any number of tracks:
//
//   # comment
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

// Parses every track of one recipe file into the bytes of its file. Errors name the source and
// the line.
struct MusicOutput {
  std::string output;  // the data path ("/" separators)
  std::string where;   // "file:line"
  std::vector<std::uint8_t> bytes;
};
bool BuildMusicRecipes(std::string_view text, const std::string& sourceName, std::vector<MusicOutput>& out,
                       std::vector<std::string>& errors);

}  // namespace tools
