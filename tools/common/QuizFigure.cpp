// The speed quiz's figures: the judgement stamps, the place medals, the hourglass of a wait, the
// leaders' crown.
#include <cmath>

#include <string>

#include "common/Figures.h"

namespace tools {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr Rgb kInk{40, 30, 30}, kWhite{255, 255, 255}, kGold{240, 190, 40};

const std::vector<const char*> kStampWords = {"correct", "wrong", "foul", "pass"};

// A ring of radius r and thickness t around (u, v), as one shape.
Shape Ring(const Pen& pen, double u, double v, double r, double t) {
  Shape ring = pen.NewShape().Add(pen.Ellipse(u, v, r, r));
  ring.Cut(pen.Ellipse(u, v, r - t, r - t));
  return ring;
}

// The stamps of a judgement, in a box of 100 by 100.
std::string DrawStampFigure(Canvas& canvas, double x, double y, double w, double h, const FigureArgs& a) {
  const Pen pen = Pen::Fit(canvas, x, y, w, h, 100, 100);
  switch (a["kind"]) {
    case 0: {  // a red O
      const Rgb red{220, 40, 50};
      pen.Paint(Ring(pen, 50, 50, 46, 16), red, Darker(red));
      break;
    }
    case 1: {  // a blue X
      const Rgb blue{40, 90, 200};
      Shape cross = pen.NewShape();
      pen.Stroke(cross, {{14, 14}, {86, 86}}, 17);
      pen.Stroke(cross, {{86, 14}, {14, 86}}, 17);
      pen.Paint(cross, blue, Darker(blue));
      break;
    }
    case 2: {  // a yellow card held up, tilted
      const double c = std::cos(-12 * kPi / 180), s = std::sin(-12 * kPi / 180);
      auto at = [&](double u, double v) {
        return Pt{50 + (u - 50) * c - (v - 50) * s, 50 + (u - 50) * s + (v - 50) * c};
      };
      const Shape card = pen.NewShape().Add(pen.Poly({at(24, 8), at(76, 8), at(76, 92), at(24, 92)}));
      pen.Paint(card, {250, 210, 30}, kInk);
      break;
    }
    default: {  // a green arrow leaping over a bar
      const Rgb green{50, 170, 70};
      pen.Paint(pen.NewShape().Add(pen.Rect(40, 62, 20, 30)), {150, 110, 70}, kInk);
      Shape arrow = pen.NewShape();
      pen.Stroke(arrow, CurvePoints({10, 78}, {50, -6}, {78, 60}), 12);
      arrow.Add(pen.Poly({{64, 60}, {94, 50}, {86, 82}}));
      pen.Paint(arrow, green, Darker(green));
      break;
    }
  }
  return "";
}

// A place's medal on its ribbon, in a box of 100 by 110: gold, silver, bronze, then plain blue.
std::string DrawMedalFigure(Canvas& canvas, double x, double y, double w, double h, const FigureArgs& a) {
  static constexpr Rgb kMetal[4] = {{240, 190, 40}, {200, 205, 215}, {205, 130, 70}, {110, 150, 220}};
  const Rgb metal = kMetal[a["place"] - 1];
  const Pen pen = Pen::Fit(canvas, x, y, w, h, 100, 110);
  pen.Paint(pen.NewShape().Add(pen.Poly({{22, 0}, {44, 0}, {60, 46}, {40, 50}})), {200, 50, 60}, kInk);
  pen.Paint(pen.NewShape().Add(pen.Poly({{78, 0}, {56, 0}, {40, 46}, {60, 50}})), {40, 80, 180}, kInk);
  pen.Paint(pen.NewShape().Add(pen.Ellipse(50, 72, 36, 36)), metal, Darker(metal, 0.5));
  pen.Paint(Ring(pen, 50, 72, 28, 4), Lighter(metal), Lighter(metal));
  return "";
}

// An hourglass in its frame, the sand run mostly down, in a box of 60 by 100.
std::string DrawHourglassFigure(Canvas& canvas, double x, double y, double w, double h, const FigureArgs&) {
  const Pen pen = Pen::Fit(canvas, x, y, w, h, 60, 100);
  const Rgb wood{150, 95, 50}, glass{215, 235, 245}, sand{235, 195, 110};
  pen.Paint(pen.NewShape().Add(pen.Poly({{10, 8}, {50, 8}, {32, 50}, {50, 92}, {10, 92}, {28, 50}})), glass, kInk);
  pen.Poly({{22, 26}, {38, 26}, {31, 44}, {29, 44}}, sand);
  pen.Poly({{30, 66}, {46, 90}, {14, 90}}, sand);
  pen.Stroke({{30, 46}, {30, 88}}, 1.5, sand);
  pen.Paint(pen.NewShape().Add(pen.Rect(2, 0, 56, 9)), wood, kInk);
  pen.Paint(pen.NewShape().Add(pen.Rect(2, 91, 56, 9)), wood, kInk);
  return "";
}

// The leaders' crown with three points and its jewels, in a box of 100 by 60.
std::string DrawCrownFigure(Canvas& canvas, double x, double y, double w, double h, const FigureArgs&) {
  const Pen pen = Pen::Fit(canvas, x, y, w, h, 100, 60);
  pen.Paint(pen.NewShape().Add(pen.Poly({{4, 14}, {28, 34}, {50, 4}, {72, 34}, {96, 14}, {88, 58}, {12, 58}})), kGold,
            Darker(kGold, 0.5));
  for (double u : {4.0, 50.0, 96.0}) pen.Ellipse(u, u == 50 ? 6 : 14, 5, 5, kGold);
  pen.Ellipse(30, 48, 5, 5, {220, 40, 60});
  pen.Ellipse(50, 48, 5, 5, {40, 140, 220});
  pen.Ellipse(70, 48, 5, 5, {220, 40, 60});
  return "";
}

}  // namespace

Figure StampFigure() { return {"stamp", {{"kind", kStampWords, 0, 0, 0}}, DrawStampFigure}; }
Figure PlaceMedalFigure() { return {"placemedal", {{"place", {}, 1, 4, 1}}, DrawMedalFigure}; }
Figure HourglassFigure() { return {"hourglass", {}, DrawHourglassFigure}; }
Figure CrownFigure() { return {"crown", {}, DrawCrownFigure}; }

}  // namespace tools
