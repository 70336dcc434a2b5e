// The program's .pic pictures: a 24-bit image, run-length coded by scan line in red, green and
// blue planes, loaded into an off-screen surface in the display's 16-bit layout; and the probe of
// that layout (g_b565).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/DirectDraw.h"

// Probes the back buffer's 16-bit layout and sets g_b565.
void Check565555();

// A new system-memory surface holding the picture, or null (a missing file shows the notice box;
// a malformed one is logged).
IDirectDrawSurface4* LoadPIC(const char* path);

// The decoder alone: `data` is the whole file. On success `pixels` holds width*height words in
// the 565 or 555 layout, top row first. On failure `why` names the fault.
bool DecodePIC(const std::uint8_t* data, std::size_t size, bool is565, int* width, int* height,
               std::vector<std::uint16_t>* pixels, const char** why);

// One 24-bit colour in a 16-bit layout, channels cut (not rounded).
constexpr std::uint16_t PackRGB16(bool is565, unsigned r, unsigned g, unsigned b) {
  return is565 ? static_cast<std::uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3))
               : static_cast<std::uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}
