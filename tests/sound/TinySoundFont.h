// A SoundFont of one preset (a square wave) for tests of the SoundFont setting.
#pragma once

#include <cstdint>
#include <vector>

// The preset sits at `bank`, program 0; bank 0 makes it a General MIDI piano stand-in.
std::vector<std::uint8_t> TinySoundFont(int bank);
