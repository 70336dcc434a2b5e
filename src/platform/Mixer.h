// Stands in for DirectSound: the mixer that feeds the one audio device (22,050 Hz, 16-bit stereo),
// its sound buffers and their duplicates (which share samples but keep their own play position,
// looping flag and status), and the recording back end that tests use instead of a device.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Mmio.h"
#include "platform/Win32.h"

using HRESULT = std::int32_t;

constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DSERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DSERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032u);
constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064u);
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078u);

// Buffer capabilities.
enum : DWORD {
  DSBCAPS_PRIMARYBUFFER = 0x00000001,
  DSBCAPS_STATIC = 0x00000002,
};
enum : DWORD { DSBPLAY_LOOPING = 0x00000001 };
enum : DWORD {
  DSBSTATUS_PLAYING = 0x00000001,
  DSBSTATUS_BUFFERLOST = 0x00000002,
  DSBSTATUS_LOOPING = 0x00000004,
};
enum : DWORD { DSBLOCK_ENTIREBUFFER = 0x00000002 };
// The smallest and largest secondary buffer.
constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;

namespace platform {
// The sample rates a sound card plays; others are refused as unsupported formats.
constexpr DWORD kMinSampleRate = 4000;
constexpr DWORD kMaxSampleRate = 96000;
// The most output frames one buffer converts to (about 12 minutes): a buffer that would grow past
// it is refused.
constexpr std::uint64_t kMaxConvertedFrames = 1u << 24;
}  // namespace platform

namespace platform {

struct MixerCore;
struct SoundSamples;
class AudioDevice;

// One sound buffer: either a main buffer that holds the file's bytes (locked, filled, unlocked:
// the samples are then converted to the mixer's format) or a duplicate that plays those samples.
// The primary buffer only carries the output format.
class SoundBuffer {
 public:
  ~SoundBuffer();
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  // The whole buffer, in the format it was made with.
  HRESULT Lock(void** data, DWORD* bytes);
  // Ends a lock; the bytes become the samples every duplicate plays.
  HRESULT Unlock();
  // flags 0 plays once from the current position, DSBPLAY_LOOPING loops until stopped.
  HRESULT Play(DWORD flags);
  // Stops where it stands; the position stays.
  HRESULT Stop();
  // Position in bytes of the buffer's own format.
  HRESULT SetCurrentPosition(DWORD bytes);
  HRESULT GetCurrentPosition(DWORD* bytes) const;
  HRESULT GetStatus(DWORD* status) const;
  // Buffers are never lost here.
  HRESULT Restore();
  // Primary buffer only: the output format asked for (the device keeps 22,050 Hz 16-bit stereo).
  HRESULT SetFormat(const WAVEFORMATEX* format);
  HRESULT GetFormat(WAVEFORMATEX* format) const;

  bool IsPrimary() const { return m_primary; }
  // What the recording back end reports for this buffer's plays; duplicates inherit it.
  void SetName(const char* name) { m_name = name ? name : ""; }
  const std::string& Name() const { return m_name; }

 private:
  friend class Mixer;
  friend struct MixerCore;
  SoundBuffer() = default;

  std::shared_ptr<MixerCore> m_core;
  bool m_primary = false;
  std::string m_name;
  WAVEFORMATEX m_format{};
  std::vector<BYTE> m_bytes;  // a main buffer's bytes as made
  bool m_locked = false;
  // Written under the core's lock (the audio thread reads them).
  std::shared_ptr<const SoundSamples> m_samples;
  std::size_t m_position = 0;  // in output frames
  bool m_playing = false;
  bool m_looping = false;
};

// A music renderer mixed into the output (the MIDI synthesizer).
class MusicSource {
 public:
  virtual ~MusicSource() = default;
  // Adds `frames` stereo frames to `accum` (interleaved left, right; 16-bit scale). Called from
  // the audio thread or a test, one render at a time, outside the lock the sound buffers take.
  virtual void MixInto(std::int32_t* accum, int frames) = 0;
};

class Mixer {
 public:
  static constexpr int kSampleRate = 22050;

  // Opens the output: the SDL audio device, or the recording back end while recording is on.
  // Null when no audio device can be opened (said once on standard error).
  static Mixer* Open();
  // Closes the device. Buffers that outlive the mixer stay valid and silent.
  ~Mixer();

  // A secondary buffer of `bytes` bytes in `format` (any PCM: 8 or 16 bits, any rate, any
  // channel count), or with DSBCAPS_PRIMARYBUFFER the primary buffer (0 bytes, no format).
  HRESULT CreateSoundBuffer(DWORD flags, DWORD bytes, const WAVEFORMATEX* format, SoundBuffer** out);
  // A new buffer that shares the original's samples, stopped at position 0.
  HRESULT DuplicateSoundBuffer(SoundBuffer* original, SoundBuffer** out);

  // The music mixed in from now on (null: none). Returns after any render in progress.
  void SetMusicSource(MusicSource* source);
  // Records a music start in the recording back end.
  void NoteMusicStart(const char* name);

  int SampleRate() const { return kSampleRate; }
  bool IsRecording() const;

  // Mixes `frames` stereo frames of every playing buffer and the music into `out`.
  void Render(std::int16_t* out, int frames);

 private:
  Mixer();
  void MixBuffers(int frames);
  std::shared_ptr<MixerCore> m_core;
  AudioDevice* m_device = nullptr;
};

// The recording back end: what was started and stopped (a stop only when it ended a play), in order.
struct AudioEvent {
  enum Kind { kPlay, kLoop, kStop, kMusic };
  Kind kind;
  std::string name;
};
// Takes effect at the next Mixer::Open.
void UseRecordingAudio(bool on);
std::vector<AudioEvent> RecordedAudioEvents();
void ClearRecordedAudio();

}  // namespace platform
