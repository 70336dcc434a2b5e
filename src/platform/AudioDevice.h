// Stands in for the sound card: SDL's audio device at 22,050 Hz, 16-bit stereo, pulling its
// samples from the mixer on SDL's audio thread.
#pragma once

#include <cstdint>

namespace platform {

class Mixer;

class AudioDevice {
 public:
  // Null when SDL has no audio device to open (said once on standard error).
  static AudioDevice* Open(Mixer* mixer);
  // No callback runs any more once this returns.
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

 private:
  AudioDevice() = default;
  std::uint32_t m_id = 0;
  Mixer* m_mixer = nullptr;
};

}  // namespace platform
