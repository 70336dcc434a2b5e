// The show's MC: a cheerful host in a tuxedo with a bow tie, holding his microphone to his mouth
// with one hand; the other hangs, waves or presents the show.
#include "common/FaceFigure.h"

namespace tools {
namespace {

// Every coordinate below is in this 100 by 220 box, which Pen::Fit gets together with the target
// rectangle. The line x = 50 is the body's centre, so the mirrored parts turn about it.
constexpr double kW = 100, kH = 220;  // design units
constexpr Rgb kShirt{250, 250, 250}, kBowTie{210, 30, 50}, kSkin{250, 215, 180}, kMetal{200, 205, 215};

const FaceStyle kMcStyle = {"", kSkin, {45, 30, 25}, {40, 30, 20}, {190, 60, 70}, {30, 30, 40},
                            HairCut::kSweptFringe, Headwear::kNone, {}};

// The order must match the words of "pose" in McFigure, since the switch compares the argument
// with these values: "present" is the third word and so 2, kPresent.
enum Pose { kHang, kWave, kPresent };

// The arm runs from shoulder to wrist: the cuff goes on its last point, so a reversed list would
// put the cuff at the shoulder. Call it before Hand, which then covers part of the cuff.
void Sleeve(const Pen& p, const std::vector<Pt>& arm, Rgb suit) {
  Shape sleeve = p.NewShape();
  p.Stroke(sleeve, arm, 11);
  p.Paint(sleeve, suit, Lighter(suit, 0.35));
  const Pt end = arm.back();
  p.Paint(p.NewShape().Add(p.Ellipse(end.x, end.y, 4.5, 4.5)), kShirt, Darker(kShirt, 0.3));
}

void Hand(const Pen& p, Pt at, bool open) {
  p.Paint(p.NewShape().Add(p.Ellipse(at.x, at.y, 5, 5.5)), kSkin, Darker(kSkin, 0.3));
  if (!open) return;
  // Spread fingers above the palm.
  for (int i = -2; i <= 2; ++i) {
    Shape finger = p.NewShape();
    // The fingers fan out because the tips spread wider than the roots, and the outer two are 3
    // units shorter. For i = 2 the root is 3.6 right of the palm's centre and the tip 5.2 right
    // and 6 up; the middle finger reaches 9 up.
    p.Stroke(finger, {{at.x + i * 1.8, at.y - 3}, {at.x + i * 2.6, at.y - 9 + (i == -2 || i == 2 ? 3 : 0)}}, 2.4);
    p.Paint(finger, kSkin, Darker(kSkin, 0.3));
  }
}

// Nothing is sorted by depth: later parts cover earlier ones, so the order of the calls is the
// layering, from the trousers to the hand on the microphone.
std::string DrawMcFigure(Canvas& canvas, double x, double y, double w, double h, const FigureArgs& a) {
  const Pen p = Pen::Fit(canvas, x, y, w, h, kW, kH);
  const Rgb suit = a.ColourOr("suit", {32, 32, 40});
  const Rgb edge = Lighter(suit, 0.35), satin = Lighter(suit, 0.2);
  // Trousers with the satin stripe, and polished shoes.
  for (const std::vector<Pt>& leg : {std::vector<Pt>{{32, 134}, {50, 134}, {49, 206}, {35, 206}},
                                     std::vector<Pt>{{50, 134}, {68, 134}, {65, 206}, {51, 206}}})
    p.Paint(p.NewShape().Add(p.Poly(leg)), suit, edge);
  p.Stroke({{34, 140}, {36, 204}}, 1.6, satin);
  p.Stroke({{66, 140}, {64, 204}}, 1.6, satin);
  for (double u : {40.0, 60.0}) {
    // Each shoe is moved 2 units outward from its leg, to x = 38 and 62, so that the toes point
    // apart.
    p.Paint(p.NewShape().Add(p.Ellipse(u + (u < 50 ? -2 : 2), 210, 10, 5)), {20, 20, 24}, {90, 90, 100});
    p.Stroke({{u - 4, 207.5}, {u + 2, 207.5}}, 1.2, {150, 150, 160});
  }
  // The jacket, the shirt front between the lapels, the buttons and the bow tie.
  p.Paint(p.NewShape().Add(p.Poly({{22, 72}, {28, 65}, {43, 61}, {57, 61}, {72, 65}, {78, 72}, {76, 132}, {68, 140},
                                   {32, 140}, {24, 132}})),
          suit, edge);
  p.Paint(p.NewShape().Add(p.Poly({{42, 62}, {58, 62}, {54, 98}, {50, 112}, {46, 98}})), kShirt, Darker(kShirt, 0.25));
  for (const Pen& q : {p, p.Mirrored(50)})
    q.Paint(q.NewShape().Add(q.Poly({{42, 62}, {46, 98}, {50, 112}, {37, 86}, {35, 68}})), satin, edge);
  for (double v : {117.0, 127.0}) p.Ellipse(50, v, 1.8, 1.8, Lighter(suit, 0.5));
  p.Stroke({{50, 76}, {50, 96}}, 0.8, Darker(kShirt, 0.2));
  // The neck under the chin, then the head.
  p.Paint(p.NewShape().Add(p.Rect(44, 52, 12, 11)), kSkin, Darker(kSkin, 0.3));
  // The head has its own units, kHeadWidth by kHeadHeight, laid over the box 60 wide and 66 high
  // at the top. It comes after the neck so that the chin overlaps it, and before the bow tie,
  // which sits in front.
  const Pen head = p.Inner(20, 0, 60, 66, kHeadWidth, kHeadHeight);
  DrawHeadBack(head, kMcStyle, 1, {}, kHeadHeight);
  DrawHeadFront(head, kMcStyle, 1, {}, a["mood"], kHeadHeight);
  for (const Pen& q : {p, p.Mirrored(50)})
    q.Paint(q.NewShape().Add(q.Poly({{50, 66}, {41, 61}, {41, 72}})), kBowTie, Darker(kBowTie, 0.4));
  p.Paint(p.NewShape().Add(p.Ellipse(50, 66.5, 2.6, 3)), Darker(kBowTie, 0.1), Darker(kBowTie, 0.45));
  // The free arm.
  switch (a["pose"]) {
    case kWave:
      Sleeve(p, {{72, 70}, {88, 74}, {92, 48}}, suit);
      Hand(p, {92, 43}, true);
      break;
    case kPresent:
      Sleeve(p, {{72, 70}, {83, 96}, {90, 85}}, suit);
      Hand(p, {92, 81}, true);
      break;
    // Covers kHang: the arm hangs down with a closed hand.
    default:
      Sleeve(p, {{72, 70}, {79, 102}, {81, 124}}, suit);
      Hand(p, {81, 129}, false);
      break;
  }
  // The microphone held up to the mouth.
  Sleeve(p, {{28, 70}, {20, 100}, {31, 86}}, suit);
  p.Paint(p.NewShape().Add(p.Poly({{32.5, 86}, {36.5, 86}, {40, 60}, {37, 60}})), {40, 40, 45}, {110, 110, 120});
  // The ball is kept as a shape because the grille bars are cut to it. A bar is 11 wide, the full
  // diameter, but at 2.5 above the centre the ball is only about 9.8 wide, so an uncut bar would
  // stick out on both sides.
  Shape ball = p.NewShape().Add(p.Ellipse(39.5, 55, 5.5, 5.5));
  p.Paint(ball, kMetal, Darker(kMetal, 0.45));
  for (double v : {52.5, 55.0, 57.5})
    p.Fill(p.NewShape().Add(p.Rect(34, v - 0.4, 11, 0.8)).Keep(ball), Darker(kMetal, 0.25));
  // Drawn last so that the fist closes over the lower end of the microphone's handle and the cuff.
  Hand(p, {33.5, 84}, false);
  return "";
}

}  // namespace

Figure McFigure() {
  return {"mc",
          {{"pose", {"hang", "wave", "present"}, 0, 0, kHang},
           {"mood", MoodWords(), 0, 0, kSmile},
           {"suit", {}, 0, 0, -1, true}},
          DrawMcFigure};
}

}  // namespace tools
