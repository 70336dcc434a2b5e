// The octopus game's figures: the octopus rising out of its hole in three steps, hit, or gone
// with a splash; and the toy hammer, raised or striking.
#include <algorithm>
#include <cmath>

#include "common/Figures.h"

namespace tools {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The octopus sheet's cell, and the hole's mouth in its lower part (the board's lowest row
// stands partly under the frame).
constexpr double kW = 160, kH = 184;
constexpr double kHoleX = 80, kHoleY = 140, kHoleRx = 68, kHoleRy = 17;
// Where the rising octopus's head starts, by step: a body point low in the middle (80, 130) is
// the octopus's in every rising step.
constexpr double kTop[3] = {98, 54, 10};
constexpr Rgb kHole{45, 30, 25}, kRim{125, 90, 60}, kWhite{255, 255, 255}, kPupil{30, 20, 30},
    kStar{255, 220, 60}, kWater{150, 205, 240};

void Star(const Pen& pen, double u, double v, double r) {
  std::vector<Pt> p;
  for (int i = 0; i < 10; ++i) {
    const double a = -kPi / 2 + kPi * i / 5, k = i % 2 ? r * 0.45 : r;
    p.push_back({u + k * std::cos(a), v + k * std::sin(a)});
  }
  pen.Paint(pen.NewShape().Add(pen.Poly(p)), kStar, Darker(kStar, 0.4));
}

void Eye(const Pen& pen, double u, double v, double r) {
  pen.Paint(pen.NewShape().Add(pen.Ellipse(u, v, r, r * 1.15)), kWhite, kPupil);
  pen.Ellipse(u + r * 0.2, v + r * 0.15, r * 0.45, r * 0.55, kPupil);
}

// The hole's front lip, in front of whatever stands in the hole.
void Lip(const Pen& pen) {
  Shape lip = pen.NewShape();
  lip.Add(pen.Ellipse(kHoleX, kHoleY + 2, kHoleRx + 2, kHoleRy + 2)).Cut(pen.Ellipse(kHoleX, kHoleY - 3, kHoleRx - 4, kHoleRy - 3));
  lip.Keep(pen.NewShape().Add(pen.Rect(0, kHoleY, kW, kH - kHoleY)));
  pen.Paint(lip, kRim, Darker(kRim, 0.4));
}

void Rising(const Pen& pen, int step, Rgb skin) {
  const double top = kTop[step];
  // The head, a dome down into the hole, cut at the hole's middle line.
  Shape body = pen.NewShape();
  body.Add(pen.Ellipse(kHoleX, top + 46, 52, 46)).Add(pen.Rect(28, top + 46, 104, kH));
  body.Keep(pen.NewShape().Add(pen.Rect(0, 0, kW, kHoleY + 4)));
  if (step == 2) {
    // Arms curling over the rim on both sides.
    for (double side : {-1.0, 1.0}) {
      std::vector<Pt> arm = CurvePoints({kHoleX + side * 40, top + 95}, {kHoleX + side * 72, top + 104}, {kHoleX + side * 66, kHoleY - 2});
      pen.Stroke(body, arm, 13);
    }
  }
  pen.Paint(body, skin, Darker(skin, 0.45));
  // Spots on the head once it shows.
  if (step >= 1) {
    pen.Ellipse(62, top + 14, 7, 5, Lighter(skin, 0.35));
    pen.Ellipse(100, top + 10, 5, 4, Lighter(skin, 0.35));
  }
  Eye(pen, 58, top + 30, 11);
  Eye(pen, 102, top + 30, 11);
  if (step >= 1) {
    // A round, pouting mouth.
    pen.Paint(pen.NewShape().Add(pen.Ellipse(kHoleX, top + 56, 7, 6)), Darker(skin, 0.3), Darker(skin, 0.55));
  }
}

void Hit(const Pen& pen, Rgb skin) {
  // Squashed and flushed, eyes crossed out, stars about its head.
  const Rgb flushed = Mix(skin, kWhite, 0.45);
  Shape body = pen.NewShape();
  body.Add(pen.Ellipse(kHoleX, 108, 62, 30)).Add(pen.Rect(18, 108, 124, 40));
  body.Keep(pen.NewShape().Add(pen.Rect(0, 0, kW, kHoleY + 4)));
  pen.Paint(body, flushed, Darker(skin, 0.45));
  pen.Paint(pen.NewShape().Add(pen.Ellipse(kHoleX, 76, 16, 12)), Lighter(flushed, 0.3), Darker(skin, 0.45));
  for (double u : {58.0, 102.0}) {
    pen.Stroke({{u - 8, 98}, {u + 8, 112}}, 4, kPupil);
    pen.Stroke({{u + 8, 98}, {u - 8, 112}}, 4, kPupil);
  }
  Star(pen, 28, 58, 14);
  Star(pen, 134, 50, 12);
  Star(pen, 84, 36, 10);
}

void Gone(const Pen& pen) {
  // A splash of drops where it went down, and a ripple on the hole.
  for (const Pt d : {Pt{50, 98}, Pt{80, 80}, Pt{112, 94}, Pt{64, 64}, Pt{98, 60}})
    pen.Paint(pen.NewShape().Add(pen.Ellipse(d.x, d.y, 6, 9)), kWater, Darker(kWater, 0.35));
  pen.Stroke(ArcPoints(kHoleX, kHoleY, 40, 8, 180, 360), 3, kWater);
}

std::string DrawOctopus(Canvas& canvas, double x, double y, double w, double h, const FigureArgs& args) {
  const Pen pen = Pen::Stretch(canvas, x, y, w, h, kW, kH);
  const int frame = args["frame"];
  const Rgb skin = args.ColourOr("color", {220, 70, 70});
  pen.Paint(pen.NewShape().Add(pen.Ellipse(kHoleX, kHoleY, kHoleRx, kHoleRy)), kHole, Darker(kRim, 0.3));
  if (frame <= 2)
    Rising(pen, frame, skin);
  else if (frame == 3)
    Hit(pen, skin);
  else
    Gone(pen);
  Lip(pen);
  return "";
}

// The hammer's box, and the half sizes of its barrel head.
constexpr double kHW = 151, kHH = 162, kHeadRu = 28, kHeadRv = 22;
constexpr Rgb kWood{175, 120, 70}, kCap{245, 240, 225};

void Barrel(const Pen& pen, double u, double v, double ru, double rv, Rgb colour) {
  pen.Paint(pen.NewShape().Add(pen.Round(u, v, ru, rv, 4)), colour, Darker(colour, 0.45));
  pen.Ellipse(u - ru * 0.35, v - rv * 0.4, ru * 0.35, rv * 0.22, Lighter(colour, 0.45));
  for (double side : {-1.0, 1.0})
    pen.Paint(pen.NewShape().Add(pen.Ellipse(u + side * (ru - 3), v, 5, rv * 0.9)), kCap, Darker(colour, 0.45));
}

std::string DrawHammer(Canvas& canvas, double x, double y, double w, double h, const FigureArgs& args) {
  const Pen pen = Pen::Stretch(canvas, x, y, w, h, kHW, kHH);
  const Rgb colour = args.ColourOr("color", {70, 110, 220});
  // The head's middle stands over the point it strikes, kept far enough inside the box for the
  // head and the marks of its blow.
  const double u = std::clamp(static_cast<double>(args["head"]), kHeadRu + 8, kHW - kHeadRu - 8);
  if (args["down"]) {
    // Struck: the head low and squashed, the handle reaching back up to the side with room.
    const double far = u < kHW / 2 ? kHW - 6 : 6;
    pen.Stroke({{u, 70}, {far, 24}}, 11, kWood);
    Barrel(pen, u, 84, kHeadRu + 4, kHeadRv - 4, colour);
    for (double side : {-1.0, 1.0}) {
      pen.Stroke({{u + side * 22, 112}, {u + side * 34, 128}}, 3, kStar);
      pen.Stroke({{u + side * 8, 116}, {u + side * 11, 134}}, 3, kStar);
    }
  } else {
    // Raised: the head up at the point, the handle hanging below it.
    pen.Stroke({{u + 2, 40}, {u + 10, kHH - 8}}, 11, kWood);
    Barrel(pen, u, kHeadRv + 2, kHeadRu, kHeadRv, colour);
  }
  return "";
}

}  // namespace

Figure OctopusFigure() {
  return {"octopus", {{"frame", {}, 0, 4, 0}, {"color", {}, 0, 0, 0xDC4646, true}}, DrawOctopus};
}

Figure HammerFigure() {
  return {"hammer", {{"down", {}, 0, 1, 0}, {"head", {}, 0, 150, 69}, {"color", {}, 0, 0, 0x466EDC, true}}, DrawHammer};
}

}  // namespace tools
