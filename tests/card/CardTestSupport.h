// Shared helpers of the profile card and banner tests: pixel comparisons on the back buffer and
// solid stand-in pictures.
#pragma once

#include <cstdint>
#include <string>

#include "core/Globals.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/LoadPIC.h"
#include "platform/Mixer.h"
#include "platform/Surface.h"

namespace cardtest {

inline platform::Surface& Back() { return g_pDD->m_pBackSurface->surface(); }

inline int Blue() { return PackRGB16(g_b565 != 0, 0, 0, 255); }

// True when `on` (the back buffer by default) at (x, y) shows `r` of `src`; source pixels equal
// to `key` (when given) are not compared, and at least one pixel must be.
inline bool Shows(platform::Surface& src, RECT r, int x, int y, int key = -1, platform::Surface* on = nullptr) {
  platform::Surface& dest = on ? *on : Back();
  int compared = 0;
  for (int sy = r.top; sy < r.bottom; ++sy)
    for (int sx = r.left; sx < r.right; ++sx) {
      const std::uint16_t p = src.PixelAt(sx, sy);
      if (key >= 0 && p == key) continue;
      if (dest.PixelAt(x + sx - r.left, y + sy - r.top) != p) return false;
      ++compared;
    }
  return compared > 0;
}

// A picture of one colour, big enough for any avatar layer.
inline CBitmap* Solid(unsigned r, unsigned g, unsigned b) {
  CBitmap* bitmap = new CBitmap(g_pDD->m_pDD4, "Images\\Profile\\PrintButton.pic");
  g_pDD->FillSurface(bitmap->m_pSurface, PackRGB16(g_b565 != 0, r, g, b));
  return bitmap;
}

inline std::uint16_t Colour(unsigned r, unsigned g, unsigned b) { return PackRGB16(g_b565 != 0, r, g, b); }

// Plays of one sound file recorded so far.
inline int Plays(const char* file) {
  int n = 0;
  for (const platform::AudioEvent& e : platform::RecordedAudioEvents())
    if (e.kind == platform::AudioEvent::kPlay && e.name.find(file) != std::string::npos) ++n;
  return n;
}

}  // namespace cardtest
