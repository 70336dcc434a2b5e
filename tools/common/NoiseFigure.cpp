// The snow of a television without a picture: grey grains in random shades, with brighter and
// darker scan lines; the same seed gives the same snow.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include <string>

#include "common/Figures.h"

namespace tools {
namespace {

std::uint32_t Hash(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  std::uint32_t h = a * 0x9E3779B1u ^ b * 0x85EBCA77u ^ c * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  return h ^ (h >> 15);
}

std::string DrawNoiseFigure(Canvas& canvas, double x, double y, double w, double h, const FigureArgs& a) {
  // One design unit a pixel of the box.
  const Pen p = Pen::Stretch(canvas, x, y, w, h, w, h);
  const auto seed = static_cast<std::uint32_t>(a["seed"]);
  const int grain = a["grain"];
  p.Pattern(p.NewShape().Add(p.Rect(0, 0, w, h)), [&](double u, double v) {
    const auto gx = static_cast<std::uint32_t>(std::floor(u / grain));
    const auto gy = static_cast<std::uint32_t>(std::floor(v / grain));
    int grey = 30 + static_cast<int>(Hash(gx, gy, seed) % 200);
    // A few rows of the snow run lighter or darker, as a set's scan lines do.
    const std::uint32_t line = Hash(0x51u, gy, seed) % 16;
    if (line == 0) grey = std::min(255, grey + 60);
    if (line == 1) grey = grey / 2;
    const auto g = static_cast<std::uint8_t>(grey);
    return Rgb{g, g, g};
  });
  return "";
}

}  // namespace

Figure NoiseFigure() { return {"noise", {{"seed", {}, 0, 9999, 0}, {"grain", {}, 1, 8, 2}}, DrawNoiseFigure}; }

}  // namespace tools
