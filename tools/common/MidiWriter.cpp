/*
 * Flattens a song's tempo, programs and notes into one list of events at absolute ticks, sorts it,
 * and writes it out as a track of delta times and messages. The track is built before the header
 * around it, because its chunk states its byte count first.
 */
#include "common/MidiWriter.h"

#include <algorithm>
#include <cstdio>

namespace tools {
namespace {

struct Event {
  int tick;
  int order;  // note-offs before note-ons at the same tick
  std::vector<std::uint8_t> bytes;
};

// Writes v in groups of seven bits, highest group first, with the top bit set on all but the last
// byte. The groups come off v lowest first, so they are gathered in buf and emitted backwards. 480
// becomes 0x83 0x60.
void PutVarLen(std::vector<std::uint8_t>& out, std::uint32_t v) {
  std::uint8_t buf[5];
  int n = 0;
  buf[n++] = static_cast<std::uint8_t>(v & 0x7F);
  while (v >>= 7) buf[n++] = static_cast<std::uint8_t>(0x80 | (v & 0x7F));
  while (n--) out.push_back(buf[n]);
}

void PutU32BE(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

std::uint8_t Clamp7(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 127)); }

}  // namespace

int SongLengthTicks(const MidiSong& song) {
  int end = 0;
  for (const MidiNote& n : song.notes) end = std::max(end, n.start + n.length);
  return end;
}

std::vector<std::uint8_t> EncodeMidi(const MidiSong& song) {
  std::vector<Event> events;
  const std::uint32_t tempo = static_cast<std::uint32_t>(song.microsecondsPerQuarter);
  events.push_back({0, 0, {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(tempo >> 16),
                           static_cast<std::uint8_t>(tempo >> 8), static_cast<std::uint8_t>(tempo)}});
  for (const auto& [channel, program] : song.programs)
    events.push_back({0, 1, {static_cast<std::uint8_t>(0xC0 | (channel & 0x0F)), Clamp7(program)}});
  for (const MidiNote& n : song.notes) {
    const std::uint8_t ch = static_cast<std::uint8_t>(n.channel & 0x0F);
    // MIDI reads a note-on with velocity 0 as a note-off, so the velocity is at least 1.
    events.push_back({n.start, 3, {static_cast<std::uint8_t>(0x90 | ch), Clamp7(n.key), Clamp7(std::max(1, n.velocity))}});
    // At least one tick keeps a note's off behind its own on; at the same tick the off would sort
    // first and the note would hang.
    events.push_back({n.start + std::max(1, n.length), 2, {static_cast<std::uint8_t>(0x80 | ch), Clamp7(n.key), 0}});
  }
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });

  std::vector<std::uint8_t> track;
  int now = 0;
  for (const Event& e : events) {
    PutVarLen(track, static_cast<std::uint32_t>(std::max(0, e.tick - now)));
    now = std::max(now, e.tick);
    track.insert(track.end(), e.bytes.begin(), e.bytes.end());
  }
  PutVarLen(track, 0);
  track.insert(track.end(), {0xFF, 0x2F, 0x00});

  std::vector<std::uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1};
  // A set top bit would mark the division as SMPTE time.
  out.push_back(static_cast<std::uint8_t>((song.ticksPerQuarter >> 8) & 0x7F));
  out.push_back(static_cast<std::uint8_t>(song.ticksPerQuarter & 0xFF));
  out.insert(out.end(), {'M', 'T', 'r', 'k'});
  PutU32BE(out, static_cast<std::uint32_t>(track.size()));
  out.insert(out.end(), track.begin(), track.end());
  return out;
}

bool WriteMidi(const std::string& path, const MidiSong& song) {
  const std::vector<std::uint8_t> bytes = EncodeMidi(song);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The file is closed even after a short write, and a failed close counts as failure because
  // buffered bytes can be lost there.
  return std::fclose(f) == 0 && ok;
}

}  // namespace tools
