// Colour keys and pixel access on 16-bit surfaces: the surface's own value for an RGB colour,
// pixels of a locked surface, and the per-channel blend and maximum in the layout of g_b565.
#pragma once

#include <cstdint>

#include "platform/DirectDraw.h"
#include "platform/Gdi.h"
#include "platform/Win32.h"

// The surface's pixel value for `colour`, or CLR_INVALID when it cannot be found. The pixel at
// (0, 0) is changed only for the time of the call. `unlockFailLog` is the line logged when the
// unlock fails.
DWORD DDColorMatch(IDirectDrawSurface4* surface, COLORREF colour);
DWORD DDColorMatchLogged(IDirectDrawSurface4* surface, COLORREF colour, const char* unlockFailLog);

// Unchecked: the caller keeps (x, y) inside the locked surface.
inline void PutPixel16(int x, int y, std::uint16_t value, const DDSURFACEDESC2* locked) {
  auto* row = static_cast<std::uint8_t*>(locked->lpSurface) + static_cast<std::ptrdiff_t>(y) * locked->lPitch;
  reinterpret_cast<std::uint16_t*>(row)[x] = value;
}
inline std::uint16_t GetPixel16(int x, int y, const DDSURFACEDESC2* locked) {
  const auto* row = static_cast<const std::uint8_t*>(locked->lpSurface) + static_cast<std::ptrdiff_t>(y) * locked->lPitch;
  return reinterpret_cast<const std::uint16_t*>(row)[x];
}

// `percent` of the source and 100 - percent of the destination, channel by channel.
std::uint16_t BlendPixel16(std::uint16_t s, std::uint16_t d, int percent);
std::uint16_t MaxPixel16(std::uint16_t s, std::uint16_t d);

// The same two, with the layout given, for the sprite loops that hoist the g_b565 test.
inline std::uint16_t BlendPixel16In(bool is565, std::uint16_t s, std::uint16_t d, int p) {
  const int q = 100 - p;
  if (is565) {
    const int r = ((s & 0xF800) >> 11) * p / 100 + ((d & 0xF800) >> 11) * q / 100;
    const int g = ((s & 0x07E0) >> 5) * p / 100 + ((d & 0x07E0) >> 5) * q / 100;
    const int b = (s & 0x001F) * p / 100 + (d & 0x001F) * q / 100;
    return static_cast<std::uint16_t>(r << 11 | g << 5 | b);
  }
  const int r = ((s & 0x7C00) >> 10) * p / 100 + ((d & 0x7C00) >> 10) * q / 100;
  const int g = ((s & 0x03E0) >> 5) * p / 100 + ((d & 0x03E0) >> 5) * q / 100;
  const int b = (s & 0x001F) * p / 100 + (d & 0x001F) * q / 100;
  return static_cast<std::uint16_t>(r << 10 | g << 5 | b);
}
inline std::uint16_t MaxPixel16In(bool is565, std::uint16_t s, std::uint16_t d) {
  const unsigned m0 = is565 ? 0xF800 : 0x7C00, m1 = is565 ? 0x07E0 : 0x03E0, m2 = 0x001F;
  unsigned out = 0;
  for (unsigned m : {m0, m1, m2}) {
    const unsigned a = s & m, b = d & m;
    out |= a > b ? a : b;
  }
  return static_cast<std::uint16_t>(out);
}
