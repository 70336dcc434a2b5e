// Writes the seed corpora of the fuzz targets with the data set's own writers:
//   fuzz_seeds SOURCE_DIR OUTPUT_DIR
// makes OUTPUT_DIR/<target>/ for pic, skr, wav, midi, font, avi, server and peer. Each seed is a
// valid input of its target (with the target's leading control bytes where it has them).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/FontWriter.h"
#include "common/MidiWriter.h"
#include "common/MovieRecipe.h"
#include "common/PacketFramer.h"
#include "common/PicWriter.h"
#include "common/SkrWriter.h"
#include "common/WavWriter.h"
#include "net/PeerMessages.h"
#include "net/ServerPackets.h"
#include "platform/Text.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

std::string g_out;
// Cleared on a reported failure and never set again; the remaining writers still run, and main
// turns it into exit code 1.
bool g_ok = true;

void Seed(const std::string& target, const std::string& name, const Bytes& bytes) {
  const fs::path dir = fs::path(g_out) / target;
  fs::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state too, so this one check covers both opening
  // and writing.
  if (!out) {
    std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", (dir / name).c_str());
    g_ok = false;
  }
}

// The left operand is taken by value and extended, so nested calls build a seed from left to right
// without changing the caller's buffers.
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Low byte first, the order in which fuzz::Reader::U16 reads it back: 799 is 0x031F and becomes 1F
// 03. Higher bits are dropped.
Bytes U16(unsigned v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }

// Rows from the top, three bytes a pixel, each value wrapping at 256. With step 60, the pixel at x
// 4, y 2 gets 240, 120 and 360 - 256 = 104; step 0 makes every pixel the same.
Bytes Rgb(int w, int h, int step) {
  Bytes rgb;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      rgb.push_back(static_cast<std::uint8_t>(x * step));
      rgb.push_back(static_cast<std::uint8_t>(y * step));
      rgb.push_back(static_cast<std::uint8_t>((x + y) * step));
    }
  return rgb;
}

void Pictures() {
  Seed("pic", "gradient", tools::EncodePic(5, 3, Rgb(5, 3, 60)));
  Seed("pic", "runs", tools::EncodePic(100, 2, Rgb(100, 2, 0)));
  // 192 is 64 pixels of three bytes; the buffer has to match the width and height passed with it.
  Seed("pic", "bright", tools::EncodePic(64, 1, Bytes(192, 0xF0)));
  Seed("pic", "pixel", tools::EncodePic(1, 1, {255, 0, 0}));
}

void Scripts(const std::string& source) {
  const fs::path dir = fs::path(source) / "data" / "TextFile";
  int n = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // The length test comes first because substr with a wrapped-around start would throw on a name
    // shorter than the 8 characters of the suffix.
    if (name.size() < 8 || name.substr(name.size() - 8) != ".skr.txt") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text;
    for (char c : ss.str()) {
      // Each line feed gets a carriage return before it. This is done on the UTF-8 text, where the
      // byte 0x0A can only be a line feed.
      if (c == '\n') text += '\r';
      text += c;
    }
    std::string cp949 = platform::Utf8ToCp949(text);
    // The first records are enough to start from, and keep each run short.
    if (cp949.size() > 3000) cp949.resize(cp949.find('>', 3000) == std::string::npos ? 3000 : cp949.find('>', 3000) + 1);
    // A text over 3000 bytes has by now been cut just after the first '>' at or past offset 3000,
    // so that it ends on a closed record: a '>' at 3012 keeps 3013 bytes. With no such '>' it is
    // cut at 3000 exactly.
    const std::string skr = tools::EncodeSkr(cp949);
    // The script target takes the low bit of the first byte as its plain-text flag, so 0 goes
    // before scrambled data and 1 before the plain seed below.
    Seed("skr", name, Cat({0}, Bytes(skr.begin(), skr.end())));
    ++n;
  }
  // Edge cases in one short text: an empty field, a number too large for 32 bits, and a last
  // record that is opened but not closed.
  const std::string plain = "<1#one#-12#>\r\n<2##99999999999#three>\r\n<";
  Seed("skr", "plain", Cat({1}, Bytes(plain.begin(), plain.end())));
  if (n == 0) {
    std::fprintf(stderr, "fuzz_seeds: no scripts in %s\n", dir.c_str());
    g_ok = false;
  }
}

void Sounds() {
  Seed("wav", "mono16", tools::EncodeWav({22050, 1, 16}, tools::SineTone(440, 30)));
  Seed("wav", "stereo8", tools::EncodeWav({11025, 2, 8}, tools::SineTone(220, 20, 11025)));
  const Bytes pcm = tools::PcmBytes(tools::DecayingTone(330, 10), 16);
  // The data chunk stands before the format chunk, behind an unrelated one, so a reader has to
  // find chunks by their id and not by position.
  Seed("wav", "chunks", tools::EncodeRiff("RIFF", "WAVE",
                                          {{"LIST", {'I', 'N', 'F', 'O', 1, 2}},
                                           {"data", pcm},
                                           {"fmt ", tools::FmtBytes(1, 1, 22050, 16)}}));
  // Format tag 2 is Microsoft ADPCM. The four bytes added to the format are little-endian: 2 for
  // the size of the extension, then 0x01F4, which is 500 samples a block; that fits a 256-byte
  // mono block, 2 + (256 - 7) * 2.
  Seed("wav", "adpcm", tools::EncodeRiff("RIFF", "WAVE",
                                         {{"fmt ", Cat(tools::FmtBytes(2, 1, 22050, 4, 256), {2, 0, 0xF4, 0x01})},
                                          {"data", pcm}}));
}

void Music() {
  tools::MidiSong song;
  song.programs = {{0, 0}, {1, 40}};
  // Each step starts two notes together at i * 240 and a third 120 later, so the notes of the last
  // step start at 1200 and 1320.
  for (int i = 0; i < 6; ++i) {
    song.notes.push_back({i * 240, 200, 60 + i, 100, 0});
    song.notes.push_back({i * 240 + 120, 100, 48 + i, 90, 1});
    song.notes.push_back({i * 240, 60, 36, 120, 9});
  }
  // The leading byte is the repeat count, of which the MIDI target keeps the low two bits: 0 here,
  // 1 for the single note.
  Seed("midi", "tune", Cat({0}, tools::EncodeMidi(song)));
  tools::MidiSong single;
  single.notes.push_back({0, 480, 72, 100, 0});
  Seed("midi", "note", Cat({1}, tools::EncodeMidi(single)));
}

void Font() {
  Bytes han, eng;
  std::string error;
  // The second font is not attempted when the first fails, so error holds the message of the one
  // that did.
  if (!tools::MakeHanFont(han, error) || !tools::MakeEngFont(eng, error)) {
    std::fprintf(stderr, "fuzz_seeds: bitmap font: %s\n", error.c_str());
    g_ok = false;
    return;
  }
  const Bytes info = tools::MakeHanInfo();
  const Bytes header = Cat(Cat(Cat(U16(static_cast<unsigned>(info.size())), U16(static_cast<unsigned>(han.size()))),
                               Cat(U16(0), U16(0))),
                           U16(799));
  Seed("font", "whole", Cat(Cat(Cat(header, info), han), eng));
  // The first two words agree with the 100 and 640 bytes copied below. Those copies, and the 300
  // bytes of eng, need sources at least that long, as the iterators are not checked.
  const Bytes edge = Cat(Cat(Cat(U16(100), U16(640)), Cat(U16(0xFFF8), U16(592))), U16(40));
  Seed("font", "short", Cat(Cat(Cat(edge, Bytes(info.begin(), info.begin() + 100)), Bytes(han.begin(), han.begin() + 640)),
                            Bytes(eng.begin(), eng.begin() + 300)));
}

void Movie() {
  tools::MovieRecipe recipe;
  recipe.width = 24;
  recipe.height = 18;
  recipe.fps = 15;
  recipe.frames = 3;
  // WriteMovie wants a path, so the movie goes through a temporary file directly under the output
  // directory, which main has already made.
  const std::string path = (fs::path(g_out) / "movie.tmp").string();
  std::string error;
  if (!tools::WriteMovie(path, recipe, error)) {
    std::fprintf(stderr, "fuzz_seeds: movie: %s\n", error.c_str());
    g_ok = false;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(path);
  Seed("avi", "movie", bytes);
}

void ServerStream() {
  // The server target's control byte: 8 and 16 ask for the lobby and the room dialog, and the low
  // three bits, 0 here, pick the lobby screen mode.
  Bytes all = {8 | 16};
  for (const ServerPacketInfo& p : kServerPackets) {
    const Bytes packet = tools::MakePacket(p.id);
    // Each packet alone, in the lobby with its dialog, and the stream of all of them.
    Seed("server", p.name, Cat({8}, packet));
    all = Cat(all, packet);
  }
  Seed("server", "all", all);
}

void PeerEvents() {
  static const DWORD kTypes[] = {
      DPMSG_ROOM_CHAT, DPMSG_GAME_START, DPMSG_ERROR_SAME_PLAYER, DPMSG_OPP_LEAVE, DPMSG_JOIN_PROFILE,
      DPMSG_GAME_SYNC, DPMSG_DELAY_SYNC, DPMSG_EMOTION, DPMSG_VIEW, DPMSG_EYEVIEW_CHAT, DPMSG_INTRO_RESULT,
      DPMSG_CHAT, DPMSG_COUPLE_SELECT, DPMSG_COUPLE_SELECT_RESULT, DPMSG_COUPLE_SELECT_RANDOM,
      DPMSG_COUPLE_GAME_RESULT, DPMSG_MENTAL_ANSWER, DPMSG_LAST_MENT, DPMSG_LAST_SELECT, DPMSG_VIEW_HISTORY,
      DPMSG_SQ_HINT, DPMSG_SQ_ANSWER, DPMSG_SQ_STATE, DPMSG_SQ_SCORE, DPMSG_SQ_QUESTION, DPMSG_DROP_NUMBER,
      DPMSG_AE_SCORE, DPMSG_AE_DIRECTION, DPMSG_AE_ITEM, DPMSG_AE_POSITION, DPMSG_AE_STATE, DPMSG_EAT_STATE,
      DPMSG_EAT_SCORE, DPMSG_OCT_SCORE, DPMSG_OCT_HOLE, DPMSG_OCT_FRAME, DPMSG_OCT_HAMMER, DPMSG_OCT_HAMMER_POS,
      DPMSG_SW_DYNAMIC_STATE_SYNC, DPMSG_BL_CHAT, DPMSG_CAMERA_FRAME, DPMSG_BL_EXPRESSION, DPMSG_CAMERA_YES,
      DPMSG_CAMERA_ONOFF};
  for (DWORD type : kTypes) {
    const std::uint32_t size = PeerMessageSize(type);
    Bytes m(size, 0);
    // The type fills the first four bytes, lowest first, and the rest stay zero; PeerMessageSize
    // must therefore give at least 4 for each type listed.
    for (int i = 0; i < 4; ++i) m[i] = static_cast<std::uint8_t>(type >> (8 * i));
    // From slot 5, from the host and from a stranger, in the chat time (mode index 15).
    Bytes seed = {15, 0};
    // An event is a sender byte, a 16-bit length and the message. The high nibble 0 marks a
    // message. For one of 12 bytes each event takes 15, and the seed 2 + 3 * 15 = 47.
    for (std::uint8_t sender : {5, 9, 8}) seed = Cat(Cat(Cat(seed, {sender}), U16(size)), m);
    char name[32];
    std::snprintf(name, sizeof name, "type-%04x", static_cast<unsigned>(type));
    Seed("peer", name, seed);
  }
  // Players coming and going and the host moving, in the lobby.
  Seed("peer", "system", {0, 0, 0x11, 0x12, 0x21, 0x30});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzz_seeds SOURCE_DIR OUTPUT_DIR\n");
    return 2;
  }
  g_out = argv[2];
  // Made before the writers run because Movie puts its temporary file here without creating a
  // directory.
  fs::create_directories(g_out);
  Pictures();
  Scripts(argv[1]);
  Sounds();
  Music();
  Font();
  Movie();
  ServerStream();
  PeerEvents();
  return g_ok ? 0 : 1;
}
