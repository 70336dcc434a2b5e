// The .wav reader: the RIFF functions alone, then a sound loaded, played and mixed as the game
// plays its effects (on the recording audio device).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "core/Globals.h"
#include "engine/CWavePrimary.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  fuzz::StartRecordingSound(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteDataFile("Sounds/fuzz.wav", data, size);

  HMMIO file = nullptr;
  WAVEFORMATEX* format = nullptr;
  MMCKINFO riff{}, chunk{};
  if (OpenWaveFile("Sounds\\fuzz.wav", &file, &format, &riff) == 0 && FindWaveData(&file, &chunk, &riff) == 0 &&
      CheckWaveDataSize(file, &chunk) == 0) {
    std::vector<BYTE> bytes(chunk.cksize < 1u << 20 ? chunk.cksize : 1u << 20);
    UINT read = 0;
    ReadWaveData(file, static_cast<UINT>(bytes.size()), bytes.data(), &chunk, &read);
  }
  CloseWaveFile(&file, &format);

  {
    CWavePrimary sound("Sounds\\fuzz.wav", 2);
    sound.Play();
    sound.PlayLoop();
    std::vector<std::int16_t> out(2 * 1024);
    g_pDirectSound->Render(out.data(), 1024);
    sound.Stop();
  }
  fuzz::EndInput();
  return 0;
}
