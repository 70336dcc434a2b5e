// Writer of .wav files (RIFF WAVE, PCM), shared by the data-set builder and the tests' fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct WavFormat {
  int sampleRate = 22050;
  int channels = 1;       // 1 mono, 2 stereo (samples interleaved left, right)
  int bitsPerSample = 16; // 16 (signed) or 8 (unsigned, converted from the 16-bit values)
};

// A complete file: "RIFF" "WAVE", a 16-byte PCM "fmt " chunk, then "data" with `samples`
// (16-bit values, interleaved by channel).
std::vector<std::uint8_t> EncodeWav(const WavFormat& format, const std::vector<std::int16_t>& samples);
bool WriteWav(const std::string& path, const WavFormat& format, const std::vector<std::int16_t>& samples);

// Mono sound helpers for synthesised effects (16-bit values at `sampleRate`):
// a sine tone with 5 ms fades at both ends, `amplitude` from 0 to 1.
std::vector<std::int16_t> SineTone(double hz, int milliseconds, int sampleRate = 22050, double amplitude = 0.5);
// Like SineTone but decaying exponentially to silence (a bell or a click).
std::vector<std::int16_t> DecayingTone(double hz, int milliseconds, int sampleRate = 22050, double amplitude = 0.5);
// `ms` milliseconds of silence.
std::vector<std::int16_t> Silence(int milliseconds, int sampleRate = 22050);
// `b` appended to `a`.
void Append(std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b);

// Builds a RIFF file from raw chunks, in order, for fixtures that need an unusual layout:
// each chunk is a four-character id and its contents (padded to an even length).
struct RiffChunk {
  std::string id;  // 4 characters
  std::vector<std::uint8_t> data;
  // When set, the size written in the header instead of data.size().
  std::int64_t claimedSize = -1;
};
std::vector<std::uint8_t> EncodeRiff(const std::string& riffId, const std::string& formType,
                                     const std::vector<RiffChunk>& chunks);
// The 16 bytes of a "fmt " chunk.
std::vector<std::uint8_t> FmtBytes(int formatTag, int channels, int sampleRate, int bitsPerSample,
                                   int blockAlign = -1);
// `samples` as the bytes of a "data" chunk at 8 or 16 bits.
std::vector<std::uint8_t> PcmBytes(const std::vector<std::int16_t>& samples, int bitsPerSample);

bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace tools
