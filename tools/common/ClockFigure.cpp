// The stage's alarm clock: a round clock on two feet with two bells, its hand at the time that
// has passed and the time left as a coloured wedge that turns from green to red; ringing, it
// rocks to one side or shakes upright, its hammer striking one bell.
#include <cmath>

#include <string>

#include "common/Figures.h"

namespace tools {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kCu = 50, kCv = 56, kRim = 38, kDial = 31;  // design units
constexpr Rgb kDialColour{255, 252, 240}, kInk{40, 35, 45}, kBell{240, 200, 60};

enum Ring { kStill, kLeft, kRight, kShakeLeft, kShakeRight };

std::string DrawClockFigure(Canvas& canvas, double x, double y, double w, double h, const FigureArgs& a) {
  // A margin round the 100 by 100 clock for its ringing marks.
  const Pen p = Pen::Fit(canvas, x, y, w, h, 110, 110).Moved(5, 5);
  const Rgb rim = a.ColourOr("color", {220, 50, 50});
  const int ring = a["ring"];
  const double tilt = ring == kLeft ? -14 : ring == kRight ? 14 : 0;
  const double tc = std::cos(tilt * kPi / 180), ts = std::sin(tilt * kPi / 180);
  // Design points of the upright clock, rocked about its middle.
  auto at = [&](double u, double v) {
    return Pt{kCu + (u - kCu) * tc - (v - kCv) * ts, kCv + (u - kCu) * ts + (v - kCv) * tc};
  };
  auto rockedEllipse = [&](double u, double v, double ru, double rv) {
    std::vector<Pt> pts;
    for (const Pt& q : EllipsePoints(u, v, ru, rv)) pts.push_back(at(q.x, q.y));
    return pts;
  };
  // The ringing marks beside the bells, which stay upright.
  if (ring != kStill)
    for (const Pen& q : {p, p.Mirrored(kCu)})
      for (int i = 0; i < 3; ++i) {
        const double angle = (195 + 25 * i) * kPi / 180, c = std::cos(angle), s = std::sin(angle);
        q.Stroke({{kCu - 25 + c * 15, 20 + s * 15}, {kCu - 25 + c * 21, 20 + s * 21}}, 2.6, kInk);
      }
  // Feet, bells and the hammer behind the body.
  for (int side : {-1, 1}) {
    p.Stroke({at(kCu + side * 22, 86), at(kCu + side * 29, 97)}, 5, kInk);
    p.Paint(p.NewShape().Add(p.Poly(rockedEllipse(kCu + side * 25, 20, 13, 11))), kBell, Darker(kBell, 0.45));
  }
  const double swing = ring == kStill ? 0 : ring == kLeft || ring == kShakeLeft ? -9 : 9;
  p.Stroke({at(kCu, 20), at(kCu + swing, 8)}, 2.6, kInk);
  p.Ellipse(at(kCu + swing, 8).x, at(kCu + swing, 8).y, 3.5, 3.5, kInk);
  // The body and the dial with its wedge of time left, its marks and its hand.
  p.Paint(p.NewShape().Add(p.Ellipse(kCu, kCv, kRim, kRim)), rim, Darker(rim, 0.45));
  const Shape dial = p.NewShape().Add(p.Ellipse(kCu, kCv, kDial, kDial));
  p.Fill(dial, kDialColour);
  const double passed = a["elapsed"] / 100.0;
  const double hand = -90 + 360 * passed + tilt;
  if (passed < 1) {
    std::vector<Pt> wedge = {{kCu, kCv}};
    const std::vector<Pt> arc = ArcPoints(kCu, kCv, kDial - 3, kDial - 3, hand, 270 + tilt);
    wedge.insert(wedge.end(), arc.begin(), arc.end());
    p.Fill(p.NewShape().Add(p.Poly(wedge)), passed < 0.5 ? Mix({90, 200, 90}, {250, 210, 60}, passed * 2)
                                                         : Mix({250, 210, 60}, {240, 70, 60}, passed * 2 - 1));
  }
  for (int i = 0; i < 12; ++i) {
    const double angle = (i * 30 + tilt) * kPi / 180, c = std::cos(angle), s = std::sin(angle);
    const double inner = i % 3 ? 26 : 23;
    p.Stroke({{kCu + c * inner, kCv + s * inner}, {kCu + c * 29, kCv + s * 29}}, i % 3 ? 1.6 : 2.8, kInk);
  }
  const double ha = hand * kPi / 180;
  p.Stroke({{kCu, kCv}, {kCu + std::cos(ha) * 24, kCv + std::sin(ha) * 24}}, 3.4, kInk);
  p.Ellipse(kCu, kCv, 3.6, 3.6, kInk);
  p.Ellipse(kCu, kCv, 1.5, 1.5, rim);
  p.Stroke(ArcPoints(kCu, kCv, kRim - 3.5, kRim - 3.5, 200 + tilt, 250 + tilt), 2.4, Lighter(rim, 0.45));
  return "";
}

}  // namespace

Figure ClockFigure() {
  return {"clock",
          {{"elapsed", {}, 0, 100, 0}, {"ring", {"still", "left", "right", "shakeleft", "shakeright"}, 0, 0, kStill},
           {"color", {}, 0, 0, 0xDC3232, true}},
          DrawClockFigure};
}

}  // namespace tools
