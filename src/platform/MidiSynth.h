// Stands in for the DirectMusic performance and its software synthesizer port: Standard MIDI
// files played by FluidSynth with a General MIDI SoundFont, rendered into the mixer.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Mixer.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;

namespace platform {

// The SoundFont to use: the setting "soundfont", else Debian's TimGM6mb.
std::string SoundFontPath();

// Whether `smf` is a Standard MIDI file the synthesizer may be given: a header of at least six
// bytes naming format 0 to 2, at least one track and a division in ticks, followed by that many
// "MTrk" chunks, each wholly inside the file (other chunks are skipped). A file that fails could
// make the synthesizer's player spin inside its render.
bool IsPlayableMidiFile(const std::vector<std::uint8_t>& smf);

class MidiSynth : public MusicSource {
 public:
  MidiSynth() = default;
  ~MidiSynth() override;
  MidiSynth(const MidiSynth&) = delete;
  MidiSynth& operator=(const MidiSynth&) = delete;

  // FluidSynth's settings; false when it cannot start.
  bool Create();
  // Renders for this mixer's output rate; false without a mixer.
  bool SetOutput(Mixer* mixer);
  // The synthesizer itself; false when FluidSynth cannot make one.
  bool CreateSynth();
  // Loads the instruments; false (said once on standard error) when the file is missing or is
  // not a SoundFont.
  bool LoadSoundFont(const std::string& path);
  bool HasSoundFont() const { return m_soundFont >= 0; }
  // Whether the loaded SoundFont has a General MIDI melodic bank (bank 0, program 0).
  bool HasGeneralMidiBank() const;
  void UnloadSoundFont();
  // Mixed into the output from now on / no longer.
  bool Attach();
  void Detach();
  bool IsAttached() const { return m_attached; }

  // Plays a Standard MIDI file held in memory `playCount` times in all, then falls silent. It
  // replaces whatever played at once (all notes off, controllers reset). `name` is what the
  // recording back end reports. False when the bytes are not a MIDI file or nothing can play.
  bool Play(const std::vector<std::uint8_t>& smf, int playCount, const char* name);
  void Stop();
  bool IsPlaying() const;

  void MixInto(std::int32_t* accum, int frames) override;

 private:
  void DeletePlayerLocked();
  // Renders the next kAheadFrames into m_ahead.
  void RenderAheadLocked();

  // The synthesizer renders ahead of the output in long stretches: each waking of the audio
  // thread costs it far more than the samples themselves, so it wakes a quarter as often. What
  // is heard does not change: a new track, a stop or a detach drops what was rendered ahead.
  static constexpr int kAheadFrames = 4096;
  // Whether the track still played is kept at this spacing, for IsPlaying.
  static constexpr int kStatusFrames = 256;

  mutable std::mutex m_mutex;
  _fluid_hashtable_t* m_settings = nullptr;
  _fluid_synth_t* m_synth = nullptr;
  _fluid_player_t* m_player = nullptr;
  Mixer* m_mixer = nullptr;
  int m_soundFont = -1;
  bool m_attached = false;
  std::vector<float> m_ahead;  // interleaved stereo
  int m_aheadAt = 0;           // frames of m_ahead already mixed
  int m_aheadFrames = 0;       // frames held in m_ahead
  // Whether the track played at each kStatusFrames of m_ahead (the first before any of it).
  std::vector<bool> m_aheadPlaying;
};

}  // namespace platform
