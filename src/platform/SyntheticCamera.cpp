/*
 * Draws each picture from the clock and the stored size alone, so two grabs within the same 10 ms
 * step are identical. A new size shows from the next grab on.
 */
#include "platform/SyntheticCamera.h"

#include "platform/Clock.h"

namespace platform {

namespace {

constexpr std::uint8_t kBars[8][3] = {
    {255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
    {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0},
};

}  // namespace

bool SyntheticCamera::SetFrameSize(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  m_width = width;
  m_height = height;
  return true;
}

bool SyntheticCamera::GrabLatest(CaptureFrame* out) {
  const DWORD now = timeGetTime();
  const int w = m_width, h = m_height;
  // At w = 320, a clock of 3210 gives 321 % 320 = 1, so column 0 shows bar column 1.
  const int shift = static_cast<int>((now / 10) % static_cast<DWORD>(w));
  const int stripTop = h - h / 4;
  out->width = w;
  out->height = h;
  out->rgb.resize(static_cast<std::size_t>(w) * h * 3);
  std::uint8_t* p = out->rgb.data();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x, p += 3) {
      const int u = (x + shift) % w;
      const std::uint8_t* c;
      if (y < stripTop)
        c = kBars[u * 8 / w];
      else
        c = ((u / 8 + (y - stripTop) / 8) & 1) ? kBars[7] : kBars[0];
      p[0] = c[0];
      p[1] = c[1];
      p[2] = c[2];
    }
  }
  return true;
}

}  // namespace platform
