// Writer of Standard MIDI files (format 0, one track), shared by the data-set builder and the
// tests' fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct MidiNote {
  int start = 0;      // in ticks from the beginning
  int length = 0;     // in ticks
  int key = 60;       // MIDI key number (60 = middle C)
  int velocity = 100; // 1-127
  int channel = 0;    // 0-15 (9 is the General MIDI drum channel)
};

struct MidiSong {
  int ticksPerQuarter = 480;
  int microsecondsPerQuarter = 500000;  // 120 beats per minute
  // General MIDI program (0-127) for each channel used; channels not listed keep program 0.
  std::vector<std::pair<int, int>> programs;  // {channel, program}
  std::vector<MidiNote> notes;
};

// A complete file: "MThd" (format 0, one track) and one "MTrk" with the tempo, the program
// changes, every note's on and off in time order and the end of the track.
std::vector<std::uint8_t> EncodeMidi(const MidiSong& song);
bool WriteMidi(const std::string& path, const MidiSong& song);

// Length of the song in ticks (the end of its last note).
int SongLengthTicks(const MidiSong& song);

}  // namespace tools
