// A sparkle: thin pointed rays round a bright core, the glint of the chat window's burst and of
// a chosen face.
#include <cmath>

#include <string>

#include "common/Figures.h"

namespace tools {
namespace {

constexpr double kPi = 3.14159265358979323846;

std::string DrawSparkleFigure(Canvas& canvas, double x, double y, double w, double h, const FigureArgs& a) {
  const Pen p = Pen::Fit(canvas, x, y, w, h, 100, 100);
  const Rgb colour = a.ColourOr("color", {255, 250, 220});
  const int rays = a["rays"];
  Shape star = p.NewShape();
  for (int i = 0; i < rays; ++i) {
    // The first ray points up; with more than four, every other ray is shorter.
    const double angle = -kPi / 2 + 2 * kPi * i / rays;
    const double reach = rays > 4 && i % 2 ? 30 : 49, half = rays > 4 ? 5 : 7;
    const double c = std::cos(angle), s = std::sin(angle);
    star.Add(p.Poly({{50 + c * reach, 50 + s * reach}, {50 - s * half, 50 + c * half}, {50 - c * 4, 50 - s * 4},
                     {50 + s * half, 50 - c * half}}));
  }
  star.Add(p.Ellipse(50, 50, 10, 10));
  p.Fill(star, colour);
  p.Ellipse(50, 50, 5, 5, Lighter(colour, 0.7));
  return "";
}

}  // namespace

Figure SparkleFigure() {
  return {"sparkle", {{"rays", {}, 4, 8, 4}, {"color", {}, 0, 0, 0xFFFADC, true}}, DrawSparkleFigure};
}

}  // namespace tools
