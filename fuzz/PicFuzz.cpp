// The .pic reader: the decoder on the bytes in memory, then the whole load from a data file into
// a surface of the display.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "core/Globals.h"
#include "engine/CDirectDraw4.h"
#include "engine/LoadPIC.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  g_pDD = new CDirectDraw4(nullptr, 800, 600);
  Check565555();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int width = 0, height = 0;
  std::vector<std::uint16_t> pixels;
  const char* why = nullptr;
  for (bool is565 : {true, false}) {
    if (DecodePIC(data, size, is565, &width, &height, &pixels, &why) &&
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
      __builtin_trap();
  }
  fuzz::WriteDataFile("Images/fuzz.pic", data, size);
  if (IDirectDrawSurface4* surface = LoadPIC("Images\\fuzz.pic")) surface->Release();
  fuzz::EndInput();
  return 0;
}
