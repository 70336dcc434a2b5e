// The .mid reader: a track file bound and played as the background music, then rendered by the
// synthesizer into the recording audio device for a while.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "core/Globals.h"
#include "engine/CDMusic.h"
#include "engine/CWavePrimary.h"
#include "platform/MidiSynth.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  fuzz::StartRecordingSound(true);
  g_DMusic[1].Init(1, "Sounds\\Background\\fuzz.mid");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reader in(data, size);
  const WORD repeats = in.Byte() & 3;
  const std::vector<std::uint8_t> file = in.Rest();
  (void)platform::IsPlayableMidiFile(file);
  fuzz::WriteDataFile("Sounds/Background/fuzz.mid", file.data(), file.size());
  g_DMusic[1].Play(repeats);
  // Two seconds of music, a block at a time as the device asks for it.
  std::vector<std::int16_t> out(2 * 2048);
  for (int i = 0; i < 22; ++i) g_pDirectSound->Render(out.data(), 2048);
  g_pDirectMusic->Stop();
  fuzz::EndInput();
  return 0;
}
