// A heart filling its box, with a shine on its left lobe, or one of its eight pieces: the stage
// barrier's heart fills piece by piece as the players arrive, the men's four on its left half and
// the women's four on its right, each piece inside the box the barrier draws it from.
#include <cmath>

#include <string>

#include "common/Figures.h"

namespace tools {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kW = 137, kH = 120;  // design units: the barrier's heart, one unit a pixel
constexpr double kMid = 68;  // the men's half and the women's, on whole pixels

// The rectangles each piece is cut from (x0, y0, x1, y1), two for the pieces that step round a
// lobe. Piece 1 is the left lobe's top, 2 its outer side, 3 the middle and 4 the point's half;
// 5-8 the same on the right.
struct Cut {
  double x0, y0, x1, y1;
};
constexpr Cut kPieces[8][2] = {
    {{0, 0, kMid, 38}, {}},
    {{0, 38, 30, kH}, {}},
    {{30, 38, kMid, 76}, {}},
    {{30, 76, kMid, kH}, {}},
    {{kMid, 0, 112, 40}, {112, 0, kW, 4}},
    {{112, 4, kW, 74}, {}},
    {{kMid, 40, 112, 76}, {112, 74, kW, 76}},
    {{kMid, 76, kW, kH}, {}},
};

std::string DrawHeartFigure(Canvas& canvas, double x, double y, double w, double h, const FigureArgs& a) {
  const Pen pen = Pen::Stretch(canvas, x, y, w, h, kW, kH);
  const Rgb colour = a.ColourOr("color", {224, 64, 110});
  const Rgb line = a.ColourOr("line", Darker(colour, 0.4));
  Shape heart = pen.NewShape().Add(pen.Poly(HeartPoints(0, 0, kW, kH)));
  const int piece = a["piece"];
  if (piece > 0) {
    Shape part = pen.NewShape();
    for (const Cut& c : kPieces[piece - 1])
      if (c.x1 > c.x0) part.Add(pen.Rect(c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0));
    heart.Keep(part);
  }
  pen.Paint(heart, colour, line);
  if (a["shine"]) {
    Shape shine = pen.NewShape().Add(pen.Ellipse(36, 30, 13, 8));
    shine.Cut(pen.Ellipse(40, 34, 13, 8));
    shine.Keep(heart);
    pen.Fill(shine, Lighter(colour, 0.6));
  }
  return "";
}

}  // namespace

std::vector<Pt> HeartPoints(double x, double y, double w, double h) {
  // The classic heart curve, stretched over the box.
  constexpr int kSteps = 160;
  constexpr double kTop = 11.923247, kBottom = -17;  // the curve's highest and lowest y
  std::vector<Pt> pts;
  for (int i = 0; i < kSteps; ++i) {
    const double t = 2 * kPi * i / kSteps;
    const double u = 16 * std::pow(std::sin(t), 3);
    const double v = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    pts.push_back({x + (u + 16) / 32 * w, y + (kTop - v) / (kTop - kBottom) * h});
  }
  return pts;
}

Figure HeartFigure() {
  return {"heart",
          {{"color", {}, 0, 0, 0xE0406E, true},
           {"line", {}, 0, 0, -1, true},
           {"shine", {}, 0, 1, 1},
           {"piece", {}, 0, 8, 0}},
          DrawHeartFigure};
}

}  // namespace tools
