/*
 * Turns game sounds into one stereo stream. A main buffer's bytes are converted to output-rate
 * samples when it is unlocked, Play and Stop just change flags, and Render sums the playing
 * buffers and the music in 32-bit accumulators before clamping to 16 bits. The mixer and its
 * buffers share one core object, which holds the locks and the list of live buffers, so a buffer
 * may be deleted after its mixer. Render takes renderMutex first and the buffer mutex inside it;
 * keep that order. With recording on, no device is opened, and starts and stops go to a global
 * event list.
 */
#include "platform/Mixer.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/AudioDevice.h"

namespace platform {

// Samples converted once to the output format (interleaved 16-bit stereo at 22,050 Hz) and
// shared by a main buffer and all its duplicates.
struct SoundSamples {
  std::vector<std::int16_t> frames;  // 2 values per frame
  std::size_t FrameCount() const { return frames.size() / 2; }
};

// Owned jointly through shared_ptr by the mixer and each buffer, because a buffer's destructor
// still needs the mutex and the list when the mixer is already gone.
struct MixerCore {
  // Guards the buffers; the sound calls of the game take it.
  mutable std::mutex mutex;
  // Plain pointers that own nothing; a buffer removes itself in its destructor.
  std::vector<SoundBuffer*> buffers;  // every live buffer made by this mixer
  // One render at a time; held around the music, which the sound calls never wait for: music
  // that takes long (or never returns) cannot hold up a sound effect.
  std::mutex renderMutex;
  MusicSource* music = nullptr;  // under renderMutex
  std::vector<std::int32_t> accum;  // under renderMutex
  // Set in Mixer::Open before a device exists and not changed afterwards, which is why Record
  // reads it without a lock.
  bool recording = false;
};

namespace {

// Guards the two globals below, which are shared by all mixers.
std::mutex g_recordMutex;
bool g_useRecording = false;
std::vector<AudioEvent> g_events;

void Record(const MixerCore& core, AudioEvent::Kind kind, const std::string& name) {
  if (!core.recording) return;
  std::lock_guard<std::mutex> lock(g_recordMutex);
  g_events.push_back({kind, name});
}

bool IsPcm(const WAVEFORMATEX& f) { return f.wFormatTag == WAVE_FORMAT_PCM; }

// The conversion and position code divides by the rate and by the frame size, so a format has to
// pass here before a buffer keeps it. The check gives at least one channel of 8 or 16 bits, hence
// a frame of at least one byte.
bool IsPlayableFormat(const WAVEFORMATEX& f) {
  return IsPcm(f) && f.nChannels >= 1 && f.nSamplesPerSec >= kMinSampleRate && f.nSamplesPerSec <= kMaxSampleRate &&
         (f.wBitsPerSample == 8 || f.wBitsPerSample == 16);
}

// Bytes of one source frame: the block alignment, unless it is too small for the samples.
std::size_t FrameBytes(const WAVEFORMATEX& f) {
  // For 16-bit stereo this is 4, so a header claiming a block alignment of 2 still gives 4, while
  // one claiming 6 gives a stride of 6 with 2 bytes skipped per frame.
  const std::size_t packed = static_cast<std::size_t>(f.nChannels) * (f.wBitsPerSample / 8);
  return std::max<std::size_t>(packed, f.nBlockAlign);
}

// Output frames of `bytes` bytes in format `f` once converted to the output rate.
std::uint64_t ConvertedFrames(const WAVEFORMATEX& f, std::size_t bytes) {
  const std::uint64_t inFrames = bytes / FrameBytes(f);
  const std::uint64_t rate = f.nSamplesPerSec;
  // Rounds up so that a trailing fraction keeps its frame: 101 frames at 44,100 Hz are 50.5 output
  // frames and give 51.
  return (inFrames * Mixer::kSampleRate + rate - 1) / rate;
}

std::int32_t SampleAt(const BYTE* frame, int channel, int bits) {
  // 8-bit PCM is unsigned with silence at 128, so 128 becomes 0, 0 becomes -32768 and 255 becomes
  // 32512.
  if (bits == 8) return (static_cast<std::int32_t>(frame[channel]) - 128) * 256;
  const BYTE* p = frame + channel * 2;
  // 16-bit samples are little-endian; going through uint16_t and then int16_t restores the sign.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

// Any PCM layout to 16-bit stereo at the output rate; linear interpolation between frames.
std::shared_ptr<SoundSamples> Convert(const WAVEFORMATEX& f, const std::vector<BYTE>& bytes) {
  auto out = std::make_shared<SoundSamples>();
  const std::size_t stride = FrameBytes(f);
  const std::size_t inFrames = bytes.size() / stride;
  if (inFrames == 0) return out;
  const int bits = f.wBitsPerSample;
  // Mono plays its one channel on both sides; channels beyond the second are ignored.
  const int right = f.nChannels >= 2 ? 1 : 0;
  const std::uint64_t rate = f.nSamplesPerSec;
  const std::uint64_t outFrames = ConvertedFrames(f, bytes.size());
  out->frames.resize(static_cast<std::size_t>(outFrames) * 2);
  for (std::uint64_t i = 0; i < outFrames; ++i) {
    // Source position of output frame i, in 1/65536 frames.
    const std::uint64_t fixed = (i * rate << 16) / Mixer::kSampleRate;
    // With an 11,025 Hz source, output frame 1 has fixed = 32768, so a is 0 and t is 32768:
    // halfway between source frames 0 and 1. Although the output count is rounded up, the last
    // position still lies below inFrames, so a needs no clamp.
    const std::size_t a = static_cast<std::size_t>(fixed >> 16);
    // The last source frame has no successor and is blended with itself.
    const std::size_t b = std::min(a + 1, inFrames - 1);
    // 64 bits wide because the difference of two samples times t can reach about 4.29 billion, too
    // much for 32 bits.
    const std::int64_t t = static_cast<std::int64_t>(fixed & 0xFFFF);
    const BYTE* fa = bytes.data() + a * stride;
    const BYTE* fb = bytes.data() + b * stride;
    for (int c = 0; c < 2; ++c) {
      const int ch = c == 0 ? 0 : right;
      const std::int64_t sa = SampleAt(fa, ch, bits);
      const std::int64_t sb = SampleAt(fb, ch, bits);
      out->frames[static_cast<std::size_t>(i) * 2 + c] = static_cast<std::int16_t>(sa + ((sb - sa) * t >> 16));
    }
  }
  return out;
}

}  // namespace

// ---- SoundBuffer ----

SoundBuffer::~SoundBuffer() {
  // Waits for a MixBuffers pass in progress, so the audio thread cannot be left using a deleted
  // buffer.
  std::lock_guard<std::mutex> lock(m_core->mutex);
  auto& list = m_core->buffers;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

HRESULT SoundBuffer::Lock(void** data, DWORD* bytes) {
  if (!data || !bytes) return DSERR_INVALIDPARAM;
  // Only a main buffer has bytes of its own.
  if (m_primary || m_bytes.empty()) return DSERR_INVALIDCALL;
  m_locked = true;
  *data = m_bytes.data();
  *bytes = static_cast<DWORD>(m_bytes.size());
  return DS_OK;
}

HRESULT SoundBuffer::Unlock() {
  if (!m_locked) return DSERR_INVALIDCALL;
  m_locked = false;
  // Converted before the mutex is taken, so a long sound does not stall the audio thread; under
  // the lock just the pointer is swapped.
  std::shared_ptr<const SoundSamples> samples = Convert(m_format, m_bytes);
  std::lock_guard<std::mutex> lock(m_core->mutex);
  // Replaces the pointer, not the samples behind it. A duplicate made earlier keeps the samples it
  // was given, so fill and unlock the original before duplicating it.
  m_samples = std::move(samples);
  m_position = std::min(m_position, m_samples->FrameCount());
  return DS_OK;
}

HRESULT SoundBuffer::Play(DWORD flags) {
  if (m_primary) return DS_OK;
  {
    std::lock_guard<std::mutex> lock(m_core->mutex);
    m_looping = (flags & DSBPLAY_LOOPING) != 0;
    // A buffer with no converted samples yet stays stopped. The position is left alone, so Play
    // resumes after a Stop, and on a buffer already playing it changes just the looping flag.
    m_playing = m_samples && m_samples->FrameCount() > 0;
  }
  Record(*m_core, (flags & DSBPLAY_LOOPING) ? AudioEvent::kLoop : AudioEvent::kPlay, m_name);
  return DS_OK;
}

HRESULT SoundBuffer::Stop() {
  bool wasPlaying;
  {
    std::lock_guard<std::mutex> lock(m_core->mutex);
    wasPlaying = m_playing;
    m_playing = false;
    m_looping = false;
  }
  // Only a stop that ended something is worth recording; freeing a sound stops every copy.
  if (wasPlaying) Record(*m_core, AudioEvent::kStop, m_name);
  return DS_OK;
}

HRESULT SoundBuffer::SetCurrentPosition(DWORD bytes) {
  if (m_primary) return DSERR_INVALIDCALL;
  std::lock_guard<std::mutex> lock(m_core->mutex);
  // Bytes go to whole source frames, then to output frames: 88,200 bytes of 44,100 Hz 16-bit
  // stereo are 22,050 source frames and position 11,025. A byte offset inside a frame rounds down.
  const std::uint64_t frame = bytes / FrameBytes(m_format);
  std::size_t pos = static_cast<std::size_t>(frame * Mixer::kSampleRate / std::max<DWORD>(1, m_format.nSamplesPerSec));
  if (m_samples) pos = std::min(pos, m_samples->FrameCount());
  m_position = pos;
  return DS_OK;
}

HRESULT SoundBuffer::GetCurrentPosition(DWORD* bytes) const {
  if (!bytes) return DSERR_INVALIDPARAM;
  if (m_primary) {
    *bytes = 0;
    return DS_OK;
  }
  std::lock_guard<std::mutex> lock(m_core->mutex);
  // The reverse of SetCurrentPosition; both divisions round down, so a position can read back
  // slightly lower than it was set.
  const std::uint64_t frame = static_cast<std::uint64_t>(m_position) * m_format.nSamplesPerSec / Mixer::kSampleRate;
  *bytes = static_cast<DWORD>(frame * FrameBytes(m_format));
  return DS_OK;
}

HRESULT SoundBuffer::GetStatus(DWORD* status) const {
  if (!status) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(m_core->mutex);
  *status = (m_playing ? DWORD{DSBSTATUS_PLAYING} : DWORD{0}) | (m_playing && m_looping ? DWORD{DSBSTATUS_LOOPING} : DWORD{0});
  return DS_OK;
}

HRESULT SoundBuffer::Restore() { return DS_OK; }

HRESULT SoundBuffer::SetFormat(const WAVEFORMATEX* format) {
  if (!m_primary) return DSERR_INVALIDCALL;
  if (!format || !IsPlayableFormat(*format)) return DSERR_BADFORMAT;
  m_format = *format;
  // The extra bytes that cbSize counts are not copied, so the stored record must not claim them.
  m_format.cbSize = 0;
  return DS_OK;
}

HRESULT SoundBuffer::GetFormat(WAVEFORMATEX* format) const {
  if (!format) return DSERR_INVALIDPARAM;
  *format = m_format;
  return DS_OK;
}

// ---- Mixer ----

Mixer::Mixer() : m_core(std::make_shared<MixerCore>()) {}

Mixer* Mixer::Open() {
  bool recording;
  {
    std::lock_guard<std::mutex> lock(g_recordMutex);
    recording = g_useRecording;
  }
  auto* mixer = new Mixer;
  mixer->m_core->recording = recording;
  if (!recording) {
    // Opened last, since the device may start calling Render on the mixer from its own thread.
    mixer->m_device = AudioDevice::Open(mixer);
    if (!mixer->m_device) {
      delete mixer;
      return nullptr;
    }
  }
  return mixer;
}

Mixer::~Mixer() {
  // The device first, so that no callback renders into a mixer being taken apart.
  delete m_device;
  m_device = nullptr;
  {
    // Waits for a render in progress, so the music source is no longer in use once this block
    // ends.
    std::lock_guard<std::mutex> render(m_core->renderMutex);
    m_core->music = nullptr;
  }
  std::lock_guard<std::mutex> lock(m_core->mutex);
  for (SoundBuffer* b : m_core->buffers) b->m_playing = false;
}

bool Mixer::IsRecording() const { return m_core->recording; }

HRESULT Mixer::CreateSoundBuffer(DWORD flags, DWORD bytes, const WAVEFORMATEX* format, SoundBuffer** out) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  auto* b = new SoundBuffer;
  // Set before the first possible delete: the destructor locks the core's mutex.
  b->m_core = m_core;
  if (flags & DSBCAPS_PRIMARYBUFFER) {
    if (bytes != 0 || format) {
      delete b;
      return DSERR_INVALIDPARAM;
    }
    b->m_primary = true;
    b->m_format = WAVEFORMATEX{WAVE_FORMAT_PCM, 2, kSampleRate, kSampleRate * 4, 4, 16, 0};
  } else {
    if (!format || bytes < DSBSIZE_MIN || bytes > DSBSIZE_MAX) {
      delete b;
      return DSERR_INVALIDPARAM;
    }
    if (!IsPlayableFormat(*format)) {
      delete b;
      return DSERR_BADFORMAT;
    }
    // Checked before any allocation. The largest buffer as 8-bit mono at 4,000 Hz would grow 5.5
    // times, to about 1.48 billion frames, far over the limit of 16,777,216.
    if (ConvertedFrames(*format, bytes) > kMaxConvertedFrames) {
      delete b;
      return DSERR_OUTOFMEMORY;
    }
    b->m_format = *format;
    b->m_format.cbSize = 0;
    try {
      // Fills with silence, which is 0x80 in unsigned 8-bit samples and 0 in 16-bit ones.
      b->m_bytes.assign(bytes, format->wBitsPerSample == 8 ? 0x80 : 0);
    } catch (const std::bad_alloc&) {
      delete b;
      return DSERR_OUTOFMEMORY;
    }
    b->m_samples = std::make_shared<SoundSamples>();
  }
  // Taken after the last failure path, because deleting b locks the same non-recursive mutex.
  std::lock_guard<std::mutex> lock(m_core->mutex);
  m_core->buffers.push_back(b);
  *out = b;
  return DS_OK;
}

HRESULT Mixer::DuplicateSoundBuffer(SoundBuffer* original, SoundBuffer** out) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  // A buffer of another mixer is refused: its samples pointer is guarded by that mixer's lock, not
  // this one's.
  if (!original || original->m_primary || original->m_core != m_core) return DSERR_INVALIDPARAM;
  auto* b = new SoundBuffer;
  b->m_core = m_core;
  b->m_name = original->m_name;
  b->m_format = original->m_format;
  std::lock_guard<std::mutex> lock(m_core->mutex);
  b->m_samples = original->m_samples;
  m_core->buffers.push_back(b);
  *out = b;
  return DS_OK;
}

void Mixer::SetMusicSource(MusicSource* source) {
  // Once this returns, the former source is no longer called and may be deleted. MixInto must not
  // call this itself, as Render holds the same mutex around it.
  std::lock_guard<std::mutex> render(m_core->renderMutex);
  m_core->music = source;
}

void Mixer::NoteMusicStart(const char* name) { Record(*m_core, AudioEvent::kMusic, name ? name : ""); }

void Mixer::Render(std::int16_t* out, int frames) {
  if (!out || frames <= 0) return;
  std::lock_guard<std::mutex> render(m_core->renderMutex);
  auto& accum = m_core->accum;
  accum.assign(static_cast<std::size_t>(frames) * 2, 0);
  MixBuffers(frames);
  // Runs after MixBuffers has released the buffer mutex and before clamping, so music and sounds
  // saturate together: a sum of 60,000 comes out as 32,767.
  if (m_core->music) m_core->music->MixInto(accum.data(), frames);
  for (std::size_t i = 0; i < accum.size(); ++i)
    out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(accum[i], -32768, 32767));
}

void Mixer::MixBuffers(int frames) {
  std::lock_guard<std::mutex> lock(m_core->mutex);
  auto& accum = m_core->accum;
  for (SoundBuffer* b : m_core->buffers) {
    if (!b->m_playing || !b->m_samples) continue;
    const SoundSamples& s = *b->m_samples;
    const std::size_t total = s.FrameCount();
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(frames) && b->m_playing) {
      if (b->m_position >= total) {
        // A one-shot that reached its end is free again, its cursor back at the start.
        b->m_position = 0;
        // The test for an empty sample set also ends a looping buffer, which would otherwise spin
        // here without advancing.
        if (!b->m_looping || total == 0) {
          b->m_playing = false;
          break;
        }
      }
      // Mixes up to the sound's end or the request's end, whichever is nearer. A looping sound of
      // 100 frames at position 90, asked for 256, is mixed in runs of 10, 100, 100 and 46.
      const std::size_t n = std::min(total - b->m_position, static_cast<std::size_t>(frames) - done);
      const std::int16_t* src = s.frames.data() + b->m_position * 2;
      std::int32_t* dst = accum.data() + done * 2;
      for (std::size_t i = 0; i < n * 2; ++i) dst[i] += src[i];
      b->m_position += n;
      done += n;
    }
    // A one-shot that ends exactly with this request is finished now, so GetStatus does not report
    // it as playing until the next render.
    if (b->m_playing && !b->m_looping && b->m_position >= total) {
      b->m_position = 0;
      b->m_playing = false;
    }
  }
}

// ---- Recording back end ----

void UseRecordingAudio(bool on) {
  std::lock_guard<std::mutex> lock(g_recordMutex);
  g_useRecording = on;
}

std::vector<AudioEvent> RecordedAudioEvents() {
  std::lock_guard<std::mutex> lock(g_recordMutex);
  return g_events;
}

void ClearRecordedAudio() {
  std::lock_guard<std::mutex> lock(g_recordMutex);
  g_events.clear();
}

}  // namespace platform
