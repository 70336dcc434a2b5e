// The CD-catching game's figures: a member walking seen from the side in the poses of the game
// (standing, six steps of a walk, a caught CD held up, knocked over and sitting dazed), and what
// falls on them: a CD turning over as it falls, a bomb with its fuse burning, a banana peel.
#include <algorithm>
#include <cmath>

#include "common/FaceFigure.h"
#include "common/Figures.h"

namespace tools {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr Rgb kInk{40, 35, 50}, kWhite{255, 255, 255}, kStar{255, 220, 60};

// Points of a polygon turned by `degrees` about (cu, cv).
std::vector<Pt> Turned(const std::vector<Pt>& p, double cu, double cv, double degrees) {
  const double a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
  std::vector<Pt> out;
  for (const Pt& q : p) out.push_back({cu + (q.x - cu) * c - (q.y - cv) * s, cv + (q.x - cu) * s + (q.y - cv) * c});
  return out;
}

// The end of a limb of `length` from `from`, swung `degrees` from straight down (forward is +).
Pt Swing(Pt from, double length, double degrees) {
  const double a = degrees * kPi / 180;
  return {from.x + length * std::sin(a), from.y + length * std::cos(a)};
}

void Stars(const Pen& pen, double u, double v) {
  for (int k = 0; k < 3; ++k) {
    const double cu = u + 14 * std::cos(k * 2 * kPi / 3), cv = v + 5 * std::sin(k * 2 * kPi / 3);
    std::vector<Pt> star;
    for (int i = 0; i < 10; ++i) {
      const double a = -kPi / 2 + kPi * i / 5, r = i % 2 ? 2.2 : 5;
      star.push_back({cu + r * std::cos(a), cv + r * std::sin(a)});
    }
    pen.Paint(pen.NewShape().Add(pen.Poly(star)), kStar, Darker(kStar, 0.4));
  }
}

// A disc face on, squeezed to `squeeze` of its width as it turns, in a box of 100:100.
void Disc(const Pen& pen, double cu, double cv, double r, double squeeze) {
  const double ru = std::max(r * squeeze, 3.0);
  Shape disc = pen.NewShape();
  disc.Add(pen.Ellipse(cu, cv, ru, r));
  if (squeeze > 0.3) disc.Cut(pen.Ellipse(cu, cv, ru * 0.17, r * 0.17));
  pen.Pattern(disc, [=](double u, double v) {
    const double t = 0.5 + 0.5 * std::sin(3 * std::atan2(v - cv, (u - cu) / std::max(squeeze, 0.1)));
    return Mix(Rgb{170, 200, 235}, Rgb{235, 190, 225}, t);
  });
  pen.Fill(disc.Edge(), {110, 120, 150});
  if (squeeze > 0.3) {
    Shape hub = pen.NewShape();
    hub.Add(pen.Ellipse(cu, cv, ru * 0.35, r * 0.35)).Cut(pen.Ellipse(cu, cv, ru * 0.17, r * 0.17));
    pen.Paint(hub, {225, 228, 235}, {130, 135, 150});
    pen.Stroke(ArcPoints(cu, cv, ru * 0.75, r * 0.75, 200, 250), 3, kWhite);
  }
}

// The walker's design box is 100:120, facing right; the feet stand on v 118.
constexpr double kWalkW = 100, kWalkH = 120;

std::string DrawWalker(Canvas& canvas, double x, double y, double w, double h, const FigureArgs& args) {
  const int sex = args["sex"], pose = args["pose"];
  const FaceStyle& style = FaceStyleOf(sex, args["face"]);
  const Pen fitted = Pen::Fit(canvas, x, y, w, h, kWalkW, kWalkH);
  const Pen pen = args["facing"] == 0 ? fitted.Mirrored(kWalkW / 2) : fitted;
  const Rgb skin = style.skin, clothes = style.clothes;
  const Rgb legs = sex == 2 ? Mix(skin, kWhite, 0.1) : Rgb{60, 70, 110};
  const Rgb shoes = sex == 2 ? Rgb{200, 60, 90} : Rgb{70, 50, 40};
  const bool sitting = pose == 9, knocked = pose == 8;
  // The body sinks when it sits; a knocked body leans back.
  // Walking: legs and arms swing in turn through the six steps and the body bobs with them.
  const double step = (pose - 0.5) * kPi / 3;
  const bool walking = pose >= 1 && pose <= 6;
  const double phase = walking ? std::sin(step) : 0;
  const double drop = sitting ? 30 : knocked ? 6 : walking ? 1.5 + 1.5 * std::cos(step) : 0;
  const double lean = knocked ? -10 : 0;
  const Pt hip{50 + lean * 0.3, 80 + drop}, shoulder{50 + lean, 50 + drop};
  double frontLeg = 26 * phase, backLeg = -26 * phase, frontArm = -30 * phase, backArm = 30 * phase;
  if (pose == 7) frontArm = backArm = 120;  // the CD held up in front
  if (knocked) frontLeg = 30, backLeg = -12, frontArm = 160, backArm = -150;
  if (sitting) frontLeg = backLeg = 88, frontArm = 40, backArm = -30;

  auto leg = [&](double degrees, Rgb colour) {
    const Pt foot = Swing(hip, 36, degrees);
    pen.Stroke({hip, foot}, 9, colour);
    pen.Paint(pen.NewShape().Add(pen.Ellipse(foot.x + 4, foot.y, 7, 3.5)), shoes, Darker(shoes, 0.4));
  };
  auto arm = [&](double degrees) {
    const Pt hand = Swing(shoulder, 26, degrees);
    pen.Stroke({shoulder, hand}, 8, Darker(clothes, 0.15));
    pen.Ellipse(hand.x, hand.y, 4, 4, skin);
    return hand;
  };
  leg(backLeg, Darker(legs, 0.2));
  arm(backArm);
  // The trunk: a shirt, and a skirt below it on a woman.
  if (sex == 2)
    pen.Paint(pen.NewShape().Add(pen.Poly({{hip.x - 9, hip.y - 12}, {hip.x + 9, hip.y - 12}, {hip.x + 15, hip.y + 8}, {hip.x - 15, hip.y + 8}})),
              Lighter(clothes, 0.25), Darker(clothes, 0.4));
  leg(frontLeg, legs);
  pen.Paint(pen.NewShape().Add(pen.Poly({{shoulder.x - 13, shoulder.y - 4}, {shoulder.x + 13, shoulder.y - 4}, {hip.x + 12, hip.y}, {hip.x - 12, hip.y}})),
            clothes, Darker(clothes, 0.4));
  const Pt hand = arm(frontArm);
  if (pose == 7) Disc(pen, hand.x + 4, hand.y - 4, 11, 1);
  // The head on top, turned the way the walker faces; it is drawn unmirrored (its hair has a
  // side of its own), placed where the mirrored body puts it.
  const bool left = args["facing"] == 0;
  const HeadPose head{left ? kLeft : kRight, kTurnMedium};
  const int mood = pose == 7 ? kLaugh : knocked ? kSurprise : sitting ? kCry : pose == 0 ? kSmile : kNeutral;
  const double headU = left ? kWalkW - shoulder.x - 26 : shoulder.x - 26;
  const Pen headPen = fitted.Inner(headU, shoulder.y - 52, 52, 57, kHeadWidth, kHeadHeight);
  DrawHeadBack(headPen, style, sex, head, kHeadHeight);
  DrawHeadFront(headPen, style, sex, head, mood, kHeadHeight);
  if (knocked || sitting) Stars(pen, shoulder.x, shoulder.y - 50);
  return "";
}

// A CD turning over as it falls, frame 0 face on, in a box of 100:100.
std::string DrawFallingCd(Canvas& canvas, double x, double y, double w, double h, const FigureArgs& args) {
  const Pen pen = Pen::Stretch(canvas, x, y, w, h, 100, 100);
  Disc(pen, 50, 50, 47, std::abs(std::cos(args["frame"] * kPi / 6)));
  return "";
}

// A round bomb with its fuse burning down a little each frame, in a box of 100:100.
std::string DrawBomb(Canvas& canvas, double x, double y, double w, double h, const FigureArgs& args) {
  const Pen pen = Pen::Fit(canvas, x, y, w, h, 100, 100);
  const int frame = args["frame"];
  const Rgb body{45, 45, 55};
  pen.Paint(pen.NewShape().Add(pen.Ellipse(46, 60, 36, 36)), body, kInk);
  pen.Ellipse(34, 46, 9, 7, {120, 120, 135});
  pen.Paint(pen.NewShape().Add(pen.Rect(38, 18, 18, 10)), {110, 110, 120}, kInk);
  const double burnt = frame * 2.5;
  const Pt tip{72 - burnt, 14 + burnt * 0.4};
  pen.Stroke(CurvePoints({48, 18}, {56, 2}, tip), 3, {200, 170, 110});
  // The spark flickers: a star of rays that grows and shrinks.
  const double r = frame % 2 ? 10 : 7;
  std::vector<Pt> spark;
  for (int i = 0; i < 12; ++i) {
    const double a = kPi * i / 6 + frame * 0.4, k = i % 2 ? r * 0.4 : r;
    spark.push_back({tip.x + k * std::cos(a), tip.y + k * std::sin(a)});
  }
  pen.Paint(pen.NewShape().Add(pen.Poly(spark)), {255, 200, 50}, {230, 90, 30});
  return "";
}

// A banana peel spinning as it falls, a turn of 60 degrees a frame, in a box of 100:100.
std::string DrawPeel(Canvas& canvas, double x, double y, double w, double h, const FigureArgs& args) {
  const Pen pen = Pen::Fit(canvas, x, y, w, h, 100, 100);
  const double turn = args["frame"] * 60;
  const Rgb peel{245, 210, 60}, inside{250, 240, 200};
  // The fruit's peel opened into three broad flaps hanging from its stem, brown at their tips.
  for (int k = 0; k < 3; ++k) {
    const double a = turn + (k - 1) * 50;
    const std::vector<Pt> flap = Turned({{44, 50}, {32, 64}, {30, 82}, {37, 92}, {44, 86}, {48, 68}, {56, 50}}, 50, 50, a);
    pen.Paint(pen.NewShape().Add(pen.Poly(flap)), k == 1 ? inside : peel, Darker(peel, 0.5));
    pen.Poly(Turned({{31, 84}, {37, 92}, {42, 86}}, 50, 50, a), {110, 80, 30});
  }
  pen.Paint(pen.NewShape().Add(pen.Ellipse(50, 50, 10, 7)), peel, Darker(peel, 0.5));
  pen.Paint(pen.NewShape().Add(pen.Poly(Turned({{46, 46}, {54, 46}, {55, 28}, {47, 28}}, 50, 50, turn))), {150, 120, 40},
            {90, 70, 20});
  return "";
}

}  // namespace

Figure WalkerFigure() {
  return {"walker",
          {{"sex", {}, 1, 2, 1}, {"face", {}, 0, kFaceCount, 1}, {"pose", {}, 0, 9, 0}, {"facing", {"left", "right"}, 0, 0, 1}},
          DrawWalker};
}

Figure FallingCdFigure() { return {"fallingcd", {{"frame", {}, 0, 5, 0}}, DrawFallingCd}; }

Figure BombFigure() { return {"bomb", {{"frame", {}, 0, 5, 0}}, DrawBomb}; }

Figure PeelFigure() { return {"peel", {{"frame", {}, 0, 5, 0}}, DrawPeel}; }

}  // namespace tools
