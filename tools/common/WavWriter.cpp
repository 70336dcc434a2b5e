/*
 * Builds .wav files in memory, writes them out, and synthesises mono samples to fill them.
 * Encoding runs from the inside out: format and samples become chunk contents, EncodeRiff frames
 * them with ids and sizes, and the finished bytes go to disk in one write. Numbers are stored low
 * byte first, as RIFF requires. The encoder does not resample, so its format must name the rate
 * the tones were made at.
 */
#include "common/WavWriter.h"

#include <cmath>
#include <cstdio>

namespace tools {
namespace {

void PutU16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

// Ids take exactly four bytes: shorter ones are filled with spaces, longer ones cut.
void PutId(std::vector<std::uint8_t>& out, const std::string& id) {
  for (int i = 0; i < 4; ++i) out.push_back(i < static_cast<int>(id.size()) ? static_cast<std::uint8_t>(id[i]) : ' ');
}

std::int16_t Clip(double v) {
  if (v > 32767.0) return 32767;
  if (v < -32768.0) return -32768;
  return static_cast<std::int16_t>(std::lround(v));
}

}  // namespace

std::vector<std::uint8_t> FmtBytes(int formatTag, int channels, int sampleRate, int bitsPerSample, int blockAlign) {
  // A negative alignment is derived: 16-bit stereo gives 2 * 2 = 4, and so 22050 * 4 = 88200 bytes
  // per second below.
  if (blockAlign < 0) blockAlign = channels * (bitsPerSample / 8);
  std::vector<std::uint8_t> out;
  PutU16(out, static_cast<unsigned>(formatTag));
  PutU16(out, static_cast<unsigned>(channels));
  PutU32(out, static_cast<std::uint32_t>(sampleRate));
  PutU32(out, static_cast<std::uint32_t>(sampleRate * blockAlign));
  PutU16(out, static_cast<unsigned>(blockAlign));
  PutU16(out, static_cast<unsigned>(bitsPerSample));
  return out;
}

std::vector<std::uint8_t> PcmBytes(const std::vector<std::int16_t>& samples, int bitsPerSample) {
  std::vector<std::uint8_t> out;
  out.reserve(samples.size() * (bitsPerSample == 8 ? 1 : 2));
  for (std::int16_t s : samples) {
    // 8-bit samples are unsigned with silence at 128: -32768 becomes 0, 0 becomes 128 and 32767
    // becomes 255.
    if (bitsPerSample == 8)
      out.push_back(static_cast<std::uint8_t>((s >> 8) + 128));
    else
      PutU16(out, static_cast<std::uint16_t>(s));
  }
  return out;
}

std::vector<std::uint8_t> EncodeRiff(const std::string& riffId, const std::string& formType,
                                     const std::vector<RiffChunk>& chunks) {
  std::vector<std::uint8_t> body;
  PutId(body, formType);
  for (const RiffChunk& c : chunks) {
    PutId(body, c.id);
    PutU32(body, static_cast<std::uint32_t>(c.claimedSize >= 0 ? c.claimedSize : static_cast<std::int64_t>(c.data.size())));
    body.insert(body.end(), c.data.begin(), c.data.end());
    // The pad byte follows the real length and counts only in the file's size: a single 3-byte
    // chunk gives 4 + 8 + 3 + 1 = 16.
    if (c.data.size() & 1) body.push_back(0);
  }
  std::vector<std::uint8_t> out;
  PutId(out, riffId);
  PutU32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<std::uint8_t> EncodeWav(const WavFormat& format, const std::vector<std::int16_t>& samples) {
  return EncodeRiff("RIFF", "WAVE",
                    {{"fmt ", FmtBytes(1, format.channels, format.sampleRate, format.bitsPerSample)},
                     {"data", PcmBytes(samples, format.bitsPerSample)}});
}

bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so that the file is closed after a short write too; it also reports a
  // failed flush.
  return std::fclose(f) == 0 && ok;
}

bool WriteWav(const std::string& path, const WavFormat& format, const std::vector<std::int16_t>& samples) {
  return WriteFileBytes(path, EncodeWav(format, samples));
}

std::vector<std::int16_t> SineTone(double hz, int milliseconds, int sampleRate, double amplitude) {
  // The product must fit an int: 60,000 ms at 22050 Hz gives 1,323,000,000.
  const int n = sampleRate * milliseconds / 1000;
  const int fade = std::max(1, sampleRate * 5 / 1000);
  std::vector<std::int16_t> out(static_cast<std::size_t>(std::max(0, n)));
  for (int i = 0; i < n; ++i) {
    double env = 1.0;
    if (i < fade) env = static_cast<double>(i) / fade;
    // The lower ramp wins, so a tone shorter than both fades stays quieter: 4 ms is 88 samples,
    // and with 110-sample fades its envelope peaks at 43/110.
    if (n - 1 - i < fade) env = std::min(env, static_cast<double>(n - 1 - i) / fade);
    out[static_cast<std::size_t>(i)] = Clip(32767.0 * amplitude * env * std::sin(2.0 * M_PI * hz * i / sampleRate));
  }
  return out;
}

std::vector<std::int16_t> DecayingTone(double hz, int milliseconds, int sampleRate, double amplitude) {
  const int n = sampleRate * milliseconds / 1000;
  std::vector<std::int16_t> out(static_cast<std::size_t>(std::max(0, n)));
  // Five time constants span the tone whatever its length, so the envelope ends near exp(-5),
  // about 0.7%.
  const double tau = std::max(1, n) / 5.0;
  for (int i = 0; i < n; ++i) {
    // A 2 ms rise, about 44 samples at 22050 Hz, softens the start.
    const double attack = std::min(1.0, i / (sampleRate * 0.002));
    const double env = attack * std::exp(-i / tau);
    out[static_cast<std::size_t>(i)] = Clip(32767.0 * amplitude * env * std::sin(2.0 * M_PI * hz * i / sampleRate));
  }
  return out;
}

std::vector<std::int16_t> Silence(int milliseconds, int sampleRate) {
  return std::vector<std::int16_t>(static_cast<std::size_t>(std::max(0, sampleRate * milliseconds / 1000)), 0);
}

void Append(std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) { a.insert(a.end(), b.begin(), b.end()); }

}  // namespace tools
