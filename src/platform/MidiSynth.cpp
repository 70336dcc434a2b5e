#include "platform/MidiSynth.h"

#include <fluidsynth.h>
#include <omp.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/Settings.h"

namespace platform {
namespace {

constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
std::atomic<bool> g_saidNoSoundFont{false};

// FluidSynth's own chatter would repeat what we say once; only its panics stay on.
void QuietFluidLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    fluid_set_log_function(FLUID_ERR, nullptr, nullptr);
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
  });
}

bool IsRegularFile(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string SoundFontPath() { return Setting("soundfont", kDefaultSoundFont); }

MidiSynth::~MidiSynth() {
  Detach();
  std::lock_guard<std::mutex> lock(m_mutex);
  DeletePlayerLocked();
  if (m_synth) delete_fluid_synth(m_synth);
  if (m_settings) delete_fluid_settings(m_settings);
  m_synth = nullptr;
  m_settings = nullptr;
}

bool MidiSynth::Create() {
  QuietFluidLog();
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_settings) return true;
  m_settings = new_fluid_settings();
  if (!m_settings) return false;
  // The player follows the rendered samples, not a wall clock: no thread of its own, and a
  // test that renders on demand hears exactly the notes of that stretch.
  fluid_settings_setstr(m_settings, "player.timing-source", "sample");
  fluid_settings_setint(m_settings, "synth.cpu-cores", 1);
  // Only the samples of the instruments a piece selects are loaded, not the whole SoundFont.
  fluid_settings_setint(m_settings, "synth.dynamic-sample-loading", 1);
  // The game's pieces sound a few notes at a time; each of the default 256 voices costs 14 KB.
  fluid_settings_setint(m_settings, "synth.polyphony", 64);
  fluid_settings_setnum(m_settings, "synth.gain", 0.6);
  return true;
}

bool MidiSynth::SetOutput(Mixer* mixer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_settings || !mixer) return false;
  m_mixer = mixer;
  fluid_settings_setnum(m_settings, "synth.sample-rate", mixer->SampleRate());
  return true;
}

bool MidiSynth::CreateSynth() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_settings || !m_mixer) return false;
  if (!m_synth) m_synth = new_fluid_synth(m_settings);
  return m_synth != nullptr;
}

bool MidiSynth::LoadSoundFont(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_synth) return false;
  if (m_soundFont >= 0) return true;
  if (!path.empty() && IsRegularFile(path)) {
    // FluidSynth hands each sample of the font to an OpenMP worker; the workers it starts go on
    // spinning on their cores long after the short load. One thread loads it, and none spin.
    omp_set_num_threads(1);
    m_soundFont = fluid_synth_sfload(m_synth, path.c_str(), 1);
  }
  if (m_soundFont < 0) {
    m_soundFont = -1;
    if (!g_saidNoSoundFont.exchange(true))
      std::fprintf(stderr, "tellurivan: no SoundFont at %s; running without music\n", path.c_str());
    return false;
  }
  return true;
}

bool MidiSynth::HasGeneralMidiBank() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_synth || m_soundFont < 0) return false;
  fluid_sfont_t* font = fluid_synth_get_sfont_by_id(m_synth, m_soundFont);
  return font && fluid_sfont_get_preset(font, 0, 0) != nullptr;
}

void MidiSynth::UnloadSoundFont() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_synth && m_soundFont >= 0) {
    DeletePlayerLocked();
    fluid_synth_sfunload(m_synth, m_soundFont, 1);
  }
  m_soundFont = -1;
}

bool MidiSynth::Attach() {
  Mixer* mixer;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_synth || !m_mixer) return false;
    mixer = m_mixer;
    m_attached = true;
    m_aheadAt = m_aheadFrames = 0;
  }
  // Outside our lock: the mixer renders holding its render lock and then takes ours.
  mixer->SetMusicSource(this);
  return true;
}

void MidiSynth::Detach() {
  Mixer* mixer;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    mixer = m_attached ? m_mixer : nullptr;
    m_attached = false;
  }
  if (mixer) mixer->SetMusicSource(nullptr);
}

void MidiSynth::DeletePlayerLocked() {
  m_aheadAt = m_aheadFrames = 0;
  if (!m_player) return;
  fluid_player_stop(m_player);
  delete_fluid_player(m_player);
  m_player = nullptr;
}

namespace {
std::uint32_t Big32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 | static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}
std::uint16_t Big16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
}  // namespace

bool IsPlayableMidiFile(const std::vector<std::uint8_t>& smf) {
  const std::size_t size = smf.size();
  if (size < 14 || std::memcmp(smf.data(), "MThd", 4) != 0) return false;
  const std::uint32_t headerBytes = Big32(&smf[4]);
  const std::uint16_t format = Big16(&smf[8]), tracks = Big16(&smf[10]), division = Big16(&smf[12]);
  // Ticks per quarter note only: a time-code division is not played.
  if (headerBytes < 6 || headerBytes > size - 8 || format > 2 || tracks == 0 || division == 0 || (division & 0x8000))
    return false;
  std::size_t at = 8 + headerBytes;
  int found = 0;
  while (found < tracks) {
    if (size - at < 8) return false;
    const std::uint32_t bytes = Big32(&smf[at + 4]);
    if (bytes > size - at - 8) return false;
    if (std::memcmp(&smf[at], "MTrk", 4) == 0) ++found;
    at += 8 + bytes;  // other chunks are skipped
  }
  return true;
}

bool MidiSynth::Play(const std::vector<std::uint8_t>& smf, int playCount, const char* name) {
  if (!IsPlayableMidiFile(smf)) return false;
  Mixer* mixer;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_synth || m_soundFont < 0) return false;
    DeletePlayerLocked();
    // The new track starts on a silent, freshly reset synthesizer.
    fluid_synth_all_sounds_off(m_synth, -1);
    fluid_synth_system_reset(m_synth);
    m_player = new_fluid_player(m_synth);
    if (!m_player) return false;
    if (fluid_player_add_mem(m_player, smf.data(), smf.size()) != FLUID_OK ||
        fluid_player_set_loop(m_player, playCount < 1 ? 1 : playCount) != FLUID_OK ||
        fluid_player_play(m_player) != FLUID_OK) {
      DeletePlayerLocked();
      return false;
    }
    mixer = m_mixer;
  }
  if (mixer) mixer->NoteMusicStart(name);
  return true;
}

void MidiSynth::Stop() {
  std::lock_guard<std::mutex> lock(m_mutex);
  DeletePlayerLocked();
  if (m_synth) fluid_synth_all_sounds_off(m_synth, -1);
}

bool MidiSynth::IsPlaying() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_player) return false;
  // What has been heard, not what was rendered ahead of it.
  if (m_aheadAt < m_aheadFrames) return m_aheadPlaying[static_cast<std::size_t>(m_aheadAt / kStatusFrames)];
  return fluid_player_get_status(m_player) == FLUID_PLAYER_PLAYING;
}

void MidiSynth::RenderAheadLocked() {
  m_ahead.resize(static_cast<std::size_t>(kAheadFrames) * 2);
  m_aheadPlaying.assign(kAheadFrames / kStatusFrames + 1, false);
  m_aheadAt = 0;
  m_aheadFrames = kAheadFrames;
  auto playing = [this] { return m_player && fluid_player_get_status(m_player) == FLUID_PLAYER_PLAYING; };
  m_aheadPlaying[0] = playing();
  for (int at = 0; at < kAheadFrames; at += kStatusFrames) {
    float* out = m_ahead.data() + static_cast<std::size_t>(at) * 2;
    if (fluid_synth_write_float(m_synth, kStatusFrames, out, 0, 2, out, 1, 2) != FLUID_OK)
      std::fill(out, out + static_cast<std::size_t>(kStatusFrames) * 2, 0.0f);
    // The status after this stretch holds from the next one on.
    const int next = at + kStatusFrames;
    if (next < kAheadFrames) m_aheadPlaying[static_cast<std::size_t>(next / kStatusFrames)] = playing();
  }
}

void MidiSynth::MixInto(std::int32_t* accum, int frames) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_synth || frames <= 0) return;
  // Nothing to hear without a track; the synthesizer's tails after a track ends still are.
  while (frames > 0) {
    if (m_aheadAt == m_aheadFrames) RenderAheadLocked();
    const int n = std::min(frames, m_aheadFrames - m_aheadAt);
    const float* in = m_ahead.data() + static_cast<std::size_t>(m_aheadAt) * 2;
    for (int i = 0; i < n * 2; ++i) {
      float v = in[i] * 32767.0f;
      if (v > 32767.0f) v = 32767.0f;
      if (v < -32768.0f) v = -32768.0f;
      accum[i] += static_cast<std::int32_t>(v);
    }
    accum += static_cast<std::size_t>(n) * 2;
    frames -= n;
    m_aheadAt += n;
  }
}

}  // namespace platform
