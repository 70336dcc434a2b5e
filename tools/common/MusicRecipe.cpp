/*
 * Reads music recipes line by line and turns each track with notes into the bytes of a MIDI file.
 * Settings collect in one Pending track, which Finish encodes when the next header or the end of
 * the text arrives. Errors do not stop the reading, so one pass reports as many as it can, and
 * tracks already encoded stay in the caller's list even when the result is false.
 */
#include "common/MusicRecipe.h"

#include <cctype>
#include <cstdint>
#include <sstream>

#include "common/MidiWriter.h"

namespace tools {
namespace {

// "C4" -> 60, "C#4" -> 61, "Bb3" -> 58; -1 when it is no note.
int NoteKey(const std::string& name) {
  // Semitones above C, since octaves are counted from C; A and B therefore sit at the top.
  static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2) return -1;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (letter < 'A' || letter > 'G') return -1;
  int key = base[letter - 'A'];
  std::size_t i = 1;
  if (name[i] == '#') {
    ++key;
    ++i;
  } else if (name[i] == 'b') {
    --key;
    ++i;
  }
  // An accidental alone is not enough: "C#" has no octave and is refused.
  if (i >= name.size()) return -1;
  int octave = 0;
  for (; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
    octave = octave * 10 + (name[i] - '0');
  }
  // Octave 4 starts at 5 * 12 = 60. An accidental may cross into the next octave, so "Cb4" is 59.
  const int k = (octave + 1) * 12 + key;
  return (k >= 0 && k <= 127) ? k : -1;
}

struct Pending {
  std::string output, where;
  MidiSong song;
  int beat = 0;  // next beat, per the notes lines so far
  // Each channel counts its own beats, so channels play side by side and a later notes line
  // carries on where that channel stopped.
  std::vector<int> beats = std::vector<int>(16, 0);
};

bool Finish(Pending& p, std::vector<MusicOutput>& out, std::vector<std::string>& errors) {
  // No path means no valid header came before, so there is nothing to encode.
  if (p.output.empty()) return true;
  MusicOutput o{p.output, p.where, {}};
  if (p.song.notes.empty()) {
    errors.push_back(p.where + ": a track needs notes");
    return false;
  }
  o.bytes = EncodeMidi(p.song);
  out.push_back(std::move(o));
  return true;
}

}  // namespace

bool BuildMusicRecipes(std::string_view text, const std::string& sourceName, std::vector<MusicOutput>& out,
                       std::vector<std::string>& errors) {
  const std::size_t before = errors.size();
  std::istringstream in{std::string(text)};
  Pending p;
  int lineNo = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where = sourceName + ":" + std::to_string(lineNo);
    std::istringstream words(line);
    std::string cmd;
    if (!(words >> cmd) || cmd[0] == '#') continue;
    if (cmd.front() == '[') {
      // The previous track must be encoded before p is reset. The result can be ignored, because a
      // failure is already in errors.
      Finish(p, out, errors);
      p = Pending{};
      // cmd is only the first word of the line, so a path with a space in it fails here.
      if (cmd.back() != ']' || cmd.size() < 3) {
        errors.push_back(where + ": a header is [path]");
        continue;
      }
      p.output = cmd.substr(1, cmd.size() - 2);
      for (char& c : p.output)
        if (c == '\\') c = '/';
      p.where = where;
      const bool midi = p.output.size() > 4 && p.output.compare(p.output.size() - 4, 4, ".mid") == 0;
      if (!midi) errors.push_back(where + ": a track is a .mid");
      // With slashes added at both ends, one search finds ".." as the first, a middle or the last
      // part, while a name such as "a..b" passes.
      if (p.output.front() == '/' || ("/" + p.output + "/").find("/../") != std::string::npos)
        errors.push_back(where + ": the path leaves the data directory");
      continue;
    }
    if (p.output.empty()) {
      errors.push_back(where + ": a setting before any [path]");
      continue;
    }
    if (cmd == "tempo") {
      int bpm = 0;
      if (!(words >> bpm) || bpm < 20 || bpm > 300) {
        errors.push_back(where + ": tempo 20-300");
        continue;
      }
      // 96 beats per minute become 625000 microseconds.
      p.song.microsecondsPerQuarter = 60000000 / bpm;
    } else if (cmd == "program") {
      int channel = -1, program = -1;
      if (!(words >> channel >> program) || channel < 0 || channel > 15 || program < 0 || program > 127) {
        errors.push_back(where + ": program CHANNEL(0-15) PROGRAM(0-127)");
        continue;
      }
      p.song.programs.emplace_back(channel, program);
    } else if (cmd == "notes") {
      int channel = -1;
      if (!(words >> channel) || channel < 0 || channel > 15) {
        errors.push_back(where + ": notes CHANNEL NOTE...");
        continue;
      }
      const int q = p.song.ticksPerQuarter;
      for (std::string n; words >> n;) {
        int& beat = p.beats[static_cast<std::size_t>(channel)];
        if (n != "-") {
          const int key = NoteKey(n);
          if (key < 0) {
            errors.push_back(where + ": not a note: " + n);
            break;
          }
          // A note sounds for nine tenths of its beat, 432 of 480 ticks, so a repeated key is
          // released before it is struck again.
          p.song.notes.push_back(MidiNote{beat * q, q * 9 / 10, key, 90, channel});
        }
        ++beat;
      }
    } else if (cmd == "repeat") {
      int times = 0;
      if (!(words >> times) || times < 1 || times > 64) {
        errors.push_back(where + ": repeat 1-64");
        continue;
      }
      const int length = SongLengthTicks(p.song);
      // The loop appends to the same vector, so it has to read from a copy. It starts at 1 because
      // the original notes are the first round.
      const std::vector<MidiNote> once = p.song.notes;
      for (int t = 1; t < times; ++t)
        for (MidiNote n : once) {
          n.start += t * length;
          p.song.notes.push_back(n);
        }
    } else {
      errors.push_back(where + ": unknown setting " + cmd);
    }
  }
  Finish(p, out, errors);
  return errors.size() == before;
}

}  // namespace tools
