// A heart: the marks of the first impressions and the beat of a choice.
#include <string>

#include "common/Figures.h"

namespace tools {
namespace {

constexpr Rgb kHeartRed{220, 40, 90};

std::string DrawHeartFigure(Canvas& canvas, double x, double y, double w, double h, const FigureArgs& a) {
  const Pen p = Pen::Fit(canvas, x, y, w, h, 100, 100);
  const Rgb fill = a.ColourOr("color", kHeartRed);
  // Two lobes over a point, the sides of the point meeting the lobes where they are widest.
  Shape heart = p.NewShape();
  heart.Add(p.Ellipse(28, 28, 28, 26)).Add(p.Ellipse(72, 28, 28, 26)).Add(p.Poly({{0.5, 34}, {99.5, 34}, {50, 96}}));
  p.Fill(heart, fill);
  // The shine on the left lobe.
  p.Ellipse(25, 22, 8, 6, Lighter(fill, 0.5));
  return "";
}

}  // namespace

Figure HeartFigure() { return {"heart", {{"color", {}, 0, 0, 0xDC285A, true}}, DrawHeartFigure}; }

}  // namespace tools
