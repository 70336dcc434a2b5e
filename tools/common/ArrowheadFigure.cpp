// The head of an arrow, pointing at any angle from the middle of its box: the final result's
// arrows run from a chooser to the chosen one at the angle between their seats.
#include <cmath>

#include <string>

#include "common/Figures.h"

namespace tools {
namespace {

constexpr double kPi = 3.14159265358979323846;

std::string DrawArrowheadFigure(Canvas& canvas, double x, double y, double w, double h, const FigureArgs& a) {
  const Pen p = Pen::Fit(canvas, x, y, w, h, 100, 100);
  const Rgb colour = a.ColourOr("color", {230, 40, 90});
  const double angle = a["angle"] * kPi / 180, c = std::cos(angle), s = std::sin(angle);
  // Pointing right, then turned about the middle (angles grow clockwise, as the screen's y runs
  // down).
  auto turned = [&](double u, double v) {
    return Pt{50 + (u - 50) * c - (v - 50) * s, 50 + (u - 50) * s + (v - 50) * c};
  };
  const Shape head = p.NewShape().Add(p.Poly({turned(92, 50), turned(22, 20), turned(46, 50), turned(22, 80)}));
  p.Paint(head, colour, a.ColourOr("line", Darker(colour, 0.45)));
  return "";
}

}  // namespace

Figure ArrowheadFigure() {
  return {"arrowhead",
          {{"angle", {}, -180, 180, 0}, {"color", {}, 0, 0, 0xE6285A, true}, {"line", {}, 0, 0, -1, true}},
          DrawArrowheadFigure};
}

}  // namespace tools
