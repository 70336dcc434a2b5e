// Every test program runs headless, silent and unpaced unless its environment says otherwise, on
// the built data set unless a test points it elsewhere.
#include <cstdlib>

namespace {
const int kDefaults = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("TELLURIVAN_FRAME_PACING", "0", 0);
  setenv("TELLURIVAN_DATA", TELLURIVAN_DATA_DIR, 0);
  return 0;
}();
}  // namespace
