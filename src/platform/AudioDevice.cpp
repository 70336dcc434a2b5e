/*
 * Connects a Mixer to SDL audio output: Open starts the audio subsystem and a device, whose
 * callback then has the mixer fill each buffer. The mixer is borrowed and must outlive the device.
 */
#include "platform/AudioDevice.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>

#include "platform/Mixer.h"

namespace platform {
namespace {

// Shared by both failure paths, so repeated attempts print one message.
std::atomic<bool> g_saidNoDevice{false};

void Callback(void* user, Uint8* stream, int len) {
  auto* mixer = static_cast<Mixer*>(user);
  // A stereo frame of 16-bit samples takes 4 bytes: 4,096 bytes are 1,024 frames.
  mixer->Render(reinterpret_cast<std::int16_t*>(stream), len / 4);
}

}  // namespace

AudioDevice* AudioDevice::Open(Mixer* mixer) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (!g_saidNoDevice.exchange(true))
      std::fprintf(stderr, "tellurivan: no audio device (%s); running without sound\n", SDL_GetError());
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = Mixer::kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = Callback;
  want.userdata = mixer;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware takes.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    if (!g_saidNoDevice.exchange(true))
      std::fprintf(stderr, "tellurivan: no audio device (%s); running without sound\n", SDL_GetError());
    // Balances the successful init above.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  auto* device = new AudioDevice;
  device->m_id = id;
  device->m_mixer = mixer;
  // SDL opens devices paused; this starts the callbacks.
  SDL_PauseAudioDevice(id, 0);
  return device;
}

AudioDevice::~AudioDevice() {
  if (m_id != 0) {
    SDL_CloseAudioDevice(m_id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

}  // namespace platform
