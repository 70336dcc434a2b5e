/*
 * Turns a sex, a face number, a pose and a mood into a cartoon head, a bust or a name caption. A
 * head is painted from back to front in two passes, first the hair behind it, then ears, face,
 * features, front hair and headwear, so that a bust can put its neck and shirt between them. Both
 * passes build their own short-lived Head from the same arguments, so they must be given the same
 * style, pose and hair end or the layers will not line up. The pose becomes a signed shift that
 * moves the features one way and the hair and the farther ear slightly the other. The figure
 * descriptions at the end tie parameter words and ranges to the drawing functions.
 */
#include "common/FaceFigure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tools {
namespace {

constexpr double kPi = 3.14159265358979323846;

constexpr Rgb kSkinLight{250, 220, 190}, kSkinMid{236, 196, 160}, kSkinTan{214, 170, 130};
constexpr Rgb kManEyes{40, 30, 20}, kWomanEyes{60, 30, 90}, kLips{190, 60, 70};
constexpr Rgb kWhite{255, 255, 255}, kInk{40, 25, 25};

// The looks of the faces offered in face selection, by sex and number: name, skin, hair, eyes,
// lips, clothes, haircut, headwear and its colour.
using Cut = HairCut;
using Wear = Headwear;
// clang-format off
const FaceStyle kMen[kFaceCount] = {
    {"민준", kSkinLight, {30, 20, 15},    kManEyes, kLips, {40, 60, 150},  Cut::kShort,       Wear::kNone, {}},
    {"서준", kSkinMid,   {90, 55, 25},    kManEyes, kLips, {20, 120, 90},  Cut::kSpiky,       Wear::kNone, {}},
    {"도윤", kSkinTan,   {200, 160, 60},  kManEyes, kLips, {90, 90, 100},  Cut::kSweptFringe, Wear::kNone, {}},
    {"예준", kSkinLight, {140, 40, 30},   kManEyes, kLips, {20, 40, 90},   Cut::kBuzz,        Wear::kNone, {}},
    {"시우", kSkinMid,   {60, 60, 60},    kManEyes, kLips, {60, 130, 200}, Cut::kFlatTop,     Wear::kNone, {}},
    {"하준", kSkinTan,   {20, 20, 60},    kManEyes, kLips, {150, 110, 40}, Cut::kShaggy,      Wear::kNone, {}},
    {"주원", kSkinLight, {170, 110, 60},  kManEyes, kLips, {30, 80, 40},   Cut::kMohawk,      Wear::kNone, {}},
    {"지호", kSkinMid,   {230, 230, 230}, kManEyes, kLips, {200, 200, 60}, Cut::kLongSides,   Wear::kNone, {}},
    {"지후", kSkinTan,   {60, 35, 25},    kManEyes, kLips, {120, 30, 30},  Cut::kUnderHat,    Wear::kFedora, {100, 30, 80}},
    {"준서", kSkinLight, {40, 90, 40},    kManEyes, kLips, {10, 10, 10},   Cut::kBowl,        Wear::kNone, {}},
};
// A row's place is its face number less one, so moving a row changes the person that a number
// draws. The values are filled by position, and the cut and the headwear are chosen separately: a
// cut drawn for a hat needs its hat named in the same row.
const FaceStyle kWomen[kFaceCount] = {
    {"서연", kSkinLight, {40, 25, 15},    kWomanEyes, kLips, {230, 100, 150}, Cut::kLongStraight, Wear::kNone, {}},
    {"서윤", kSkinMid,   {120, 70, 30},   kWomanEyes, kLips, {200, 60, 90},   Cut::kBob,          Wear::kNone, {}},
    {"지우", kSkinTan,   {230, 190, 90},  kWomanEyes, kLips, {250, 170, 190}, Cut::kSidePonytail, Wear::kNone, {}},
    {"서현", kSkinLight, {170, 50, 40},   kWomanEyes, kLips, {170, 80, 200},  Cut::kPigtails,     Wear::kRibbons, {170, 80, 200}},
    {"민서", kSkinMid,   {20, 20, 20},    kWomanEyes, kLips, {250, 120, 80},  Cut::kBun,          Wear::kNone, {}},
    {"하은", kSkinTan,   {150, 90, 160},  kWomanEyes, kLips, {240, 220, 120}, Cut::kLongWavy,     Wear::kNone, {}},
    {"하윤", kSkinLight, {190, 120, 70},  kWomanEyes, kLips, {140, 200, 230}, Cut::kPixie,        Wear::kNone, {}},
    {"윤서", kSkinMid,   {210, 210, 220}, kWomanEyes, kLips, {255, 255, 255}, Cut::kMediumFringe, Wear::kNone, {}},
    {"지유", kSkinTan,   {90, 20, 50},    kWomanEyes, kLips, {120, 200, 140}, Cut::kLongBand,     Wear::kHeadband, {120, 200, 140}},
    {"채원", kSkinLight, {60, 40, 90},    kWomanEyes, kLips, {210, 40, 40},   Cut::kLongUnderHat, Wear::kSunHat, {210, 40, 40}},
};
// clang-format on
// A shop dummy's head, for a face not chosen yet.
const FaceStyle kDummy = {
    "", {205, 195, 185}, {70, 60, 60}, {70, 60, 60}, {150, 120, 120}, {120, 120, 140}, Cut::kShort, Wear::kNone, {}};

// One head being drawn: its pen (100 by 110 units), look, turn and mood.
struct Head {
  // Pen and style are held by reference, so a Head must not outlive the arguments it was built
  // from.
  const Pen& pen;
  const FaceStyle& s;
  int sex;
  // Set by comparing addresses, not contents: a copy of kDummy would be drawn with eyes and a
  // mouth. It is declared after s because its initialiser reads s, and members are initialised in
  // declaration order.
  bool dummy;
  int tx = 0, ty = 0;  // where it looks: -1 left or up, 1 right or down
  int strength = kTurnMedium;
  double k = 1;        // the turn's reach: 0.5, 1 (medium) or 1.5
  bool back = false;
  // Lowest v that long hair may reach, in head units. It may lie below the head's own box, as a
  // bust asks for.
  double hairEnd = kHeadHeight;

  // Brings every odd value back to a drawable one before anything is indexed with it: a sex other
  // than 2 counts as 1, an unknown turn as front, an unknown strength as medium.
  Head(const Pen& p, const FaceStyle& style, int sexIn, const HeadPose& pose, double end)
      : pen(p), s(style), sex(sexIn == 2 ? 2 : 1), dummy(&s == &kDummy), hairEnd(end) {
    // Both tables are indexed by turn and follow the order of TurnWords. For example leftdown is
    // entry 7, giving tx -1 and ty 1. A new turn needs an entry in both tables and in the word
    // list.
    static constexpr int kTx[] = {0, -1, 1, 0, 0, -1, 1, -1, 1, 0};
    static constexpr int kTy[] = {0, 0, 0, -1, 1, -1, -1, 1, 1, 0};
    const int t = pose.turn >= 0 && pose.turn <= kBack ? pose.turn : kFront;
    tx = kTx[t];
    ty = kTy[t];
    // The back view has tx and ty of 0, like the front, so this flag is what tells the two apart.
    back = t == kBack;
    // Eye uses the strength as an index into a table of three, so it has to be in range from here
    // on.
    strength = pose.strength >= kTurnSlight && pose.strength <= kTurnStrong ? pose.strength : kTurnMedium;
    k = strength / 2.0;
  }
  bool woman() const { return sex == 2; }
  // The turn as a shift: tx and ty scaled by its strength.
  double kx() const { return tx * k; }
  // Positive is downward, as v grows toward the chin.
  double ky() const { return ty * k; }
  // The face's centre line and the shift of its features.
  double fx() const { return kx() * 8.0; }
  double fy() const { return ky() * 6.0; }
  Rgb hairLine() const { return Darker(s.hair, 0.45); }
  Rgb skinLine() const { return Darker(s.skin, 0.3); }
  // Hair shows a little more of the side the head turns away from (a far turn no more than a
  // plain one: a hat's brim would leave the head's box).
  Pen hairPen() const { return pen.Moved(-tx * std::min(k, 1.0) * 2.0, 0); }
};

// The skull the hair covers: centre (50, 54), 36 by 38 units.
constexpr double kSkullU = 50, kSkullV = 54, kSkullRu = 36, kSkullRv = 38;

// The top of the skull from its left side at height yl over to its right side at yr, then the
// hairline's points from right to left.
std::vector<Pt> Cap(double yl, double yr, std::vector<Pt> hairline) {
  // Turns a height into the angle where the skull's ellipse crosses it, positive below the centre.
  // The clamp matters for hair ending below the skull: height 94 gives 40/38, for which asin has
  // no result, and is held at 90 degrees.
  auto angle = [](double y) { return std::asin(std::clamp((y - kSkullV) / kSkullRv, -1.0, 1.0)) * 180 / kPi; };
  // Angles grow clockwise on the picture, with 180 at the left, 270 at the crown and 360 at the
  // right. Heights of 62 give about 12 degrees, so the arc runs from 168 to 372 and dips a little
  // below the centre on both sides. The hairline must then go from right to left, or the outline
  // would cross itself.
  std::vector<Pt> pts = ArcPoints(kSkullU, kSkullV, kSkullRu, kSkullRv, 180 - angle(yl), 360 + angle(yr));
  pts.insert(pts.end(), hairline.begin(), hairline.end());
  return pts;
}

// Walks a superellipse in 72 steps and narrows its lower half into a jaw. Ears, blush and
// hairlines are placed to suit these widths, so changing the radii means checking them too.
std::vector<Pt> FaceOutline(const Head& h) {
  const double cx = 50 + h.kx() * 1.5, cy = 60, rx = h.woman() ? 31 : 32.5, ry = 40;
  // A larger n gives a squarer face, a larger jaw a more pointed chin.
  const double jaw = h.woman() ? 0.3 : 0.2, n = h.woman() ? 2.15 : 2.5;
  std::vector<Pt> pts;
  for (int i = 0; i < 72; ++i) {
    const double a = 2 * kPi * i / 72, c = std::cos(a), sn = std::sin(a), e = 2 / n;
    // The power is taken of the absolute value and the sign put back, because a negative base with
    // a fractional exponent gives NaN.
    double x = std::copysign(std::pow(std::abs(c), e), c);
    const double y = std::copysign(std::pow(std::abs(sn), e), sn);
    // The narrowing grows with the square of the depth, so it starts smoothly at the middle. At 45
    // degrees a man's x and y are both about 0.76; x shrinks to 0.67, which puts the point 21.8
    // units from the centre line instead of 24.6.
    if (y > 0) x *= 1 - jaw * y * y;
    pts.push_back({cx + rx * x, cy + ry * y});
  }
  return pts;
}

void PaintHair(const Head& h, const Pen& p, const std::vector<Pt>& design) {
  p.Paint(p.NewShape().Add(p.Poly(design)), h.s.hair, h.hairLine());
}

void Shine(const Head& h, const Pen& p, const std::vector<Pt>& line) { p.Stroke(line, 2.2, Lighter(h.s.hair, 0.3)); }

// Long hair hanging behind the head down to `end`, `spread` units wider than the skull at the
// bottom; wavy edges when asked.
std::vector<Pt> LongPanel(double end, double spread, bool wavy) {
  // One unit larger than the skull, so that the arc ends at u 13 and 87, exactly where the two
  // sides take over.
  std::vector<Pt> pts = ArcPoints(kSkullU, kSkullV, kSkullRu + 1, kSkullRv + 1, 180, 360);
  // A straight side needs just its two ends. A wavy one has six points, with the odd ones pushed 4
  // units out. With end 108 and spread 5 the right side passes (92, 64.8) and finishes at (96,
  // 108).
  const int waves = wavy ? 5 : 1;
  for (int i = 0; i <= waves; ++i) {  // down the right side
    const double t = static_cast<double>(i) / waves;
    const double v = kSkullV + (end - kSkullV) * t;
    pts.push_back({87 + spread * t + (wavy && i % 2 ? 4 : 0), v});
  }
  // Counting down keeps the outline running in one direction round the panel.
  for (int i = waves; i >= 0; --i) {  // up the left side
    const double t = static_cast<double>(i) / waves;
    const double v = kSkullV + (end - kSkullV) * t;
    pts.push_back({13 - spread * t - (wavy && i % 2 ? 4 : 0), v});
  }
  return pts;
}

// The hair behind the face (long hair, tails), or the whole hair of a head seen from behind.
void BackHair(const Head& h) {
  const Pen p = h.hairPen();
  const double end = h.hairEnd - 2;  // clear of the box's edge
  // FrontHair is skipped for a head seen from behind, so this ellipse has to cover the whole head,
  // from v 14 to 98. It comes first so that tails and a bun lie on top of it.
  if (h.back) PaintHair(h, p, EllipsePoints(kSkullU, kSkullV + 2, kSkullRu + 1, kSkullRv + 4));
  switch (h.s.cut) {
    // The long cuts follow the hair end: 108 for a head alone, 130 on a bust. The cuts with a
    // fixed length or a min keep the same length in both.
    case HairCut::kLongStraight: PaintHair(h, p, LongPanel(end, 2, false)); break;
    case HairCut::kLongBand: PaintHair(h, p, LongPanel(end, 4, false)); break;
    case HairCut::kLongUnderHat: PaintHair(h, p, LongPanel(end - 4, 3, false)); break;
    case HairCut::kLongWavy: PaintHair(h, p, LongPanel(end, 5, true)); break;
    case HairCut::kMediumFringe: PaintHair(h, p, LongPanel(std::min(end, 96.0), 3, false)); break;
    case HairCut::kBob: PaintHair(h, p, LongPanel(94, 2, false)); break;
    case HairCut::kLongSides: PaintHair(h, p, LongPanel(88, 0, false)); break;
    case HairCut::kSidePonytail:
      // Two overlapping pieces make the tail: a curved one for its outer sweep and a polygon that
      // joins it to the head.
      PaintHair(h, p, CurvePoints({80, 30}, {104, 60}, {90, std::min(end, 104.0)}, 10));
      PaintHair(h, p, {{78, 28}, {93, 40}, {95, 70}, {90, std::min(end, 104.0)}, {86, 70}, {82, 44}});
      break;
    case HairCut::kPigtails:
      for (const Pen& q : {p, p.Mirrored(50)})
        PaintHair(h, q, {{21, 50}, {10, 62}, {6, 86}, {10, std::min(end, 106.0)}, {18, 90}, {23, 66}});
      break;
    // Centred above the crown. From the front the cap drawn later hides its lower part, while from
    // behind it lies whole over the hair.
    case HairCut::kBun: PaintHair(h, p, EllipsePoints(50, 13, 13, 11)); break;
    default: break;
  }
}

// Runs before the face is painted, so the face covers the inner half of an ear and no exact join
// is needed.
void Ears(const Head& h) {
  const Pen& p = h.pen;
  for (int side : {-1, 1}) {
    // The ear on the side the head turns to goes behind it (a slight turn still shows its
    // rim); the other comes forward.
    if (!h.back && side == h.tx && h.strength > kTurnSlight) continue;
    // Ears slide against the turn while the features slide with it, which gives the impression of
    // depth. A man's left ear sits at 17.5 facing front and at 14.5 in a medium right turn.
    const double u = 50 + side * (h.woman() ? 31 : 32.5) - (h.back ? 0 : h.kx() * 3.0);
    Shape ear = p.NewShape().Add(p.Ellipse(u, 62 + h.fy() * 0.5, 5.5, 9));
    p.Paint(ear, h.s.skin, h.skinLine());
    // The inner fold would not be seen from behind.
    if (!h.back)
      p.Stroke({{u + side * 0.5, 57}, {u + side * 2, 62}, {u + side * 0.5, 67}}, 1.4, Darker(h.s.skin, 0.18));
  }
}

// One eye at (u, v); `side` -1 for the left one. Shapes by mood.
void Eye(const Head& h, double u, double v, int side, int mood) {
  const Pen& p = h.pen;
  const Rgb lid = Mix(h.s.eyes, kInk, 0.5);
  // The eye nearer the side the head turns to is seen slanted, so narrower.
  static constexpr double kNarrow[] = {0.9, 0.78, 0.64};
  // The strength picks the factor: a man's nearer eye is 6.5 units in half width facing front and
  // 4.16 in a strong turn. With tx 0 neither side matches and both eyes stay full.
  const double narrow = h.tx != 0 && side == h.tx ? kNarrow[h.strength - kTurnSlight] : 1.0;
  const double rx = (h.woman() ? 7 : 6.5) * narrow;
  double ry = h.woman() ? 5 : 4.5;
  // Side 1 is the right eye on the picture, whatever the turn. The other eye of a wink stays open
  // and takes the ordinary path below.
  const bool winkShut = mood == kWink && side == 1;
  if (mood == kLaugh || winkShut) {  // shut, happy: an arch
    // 200 to 340 degrees passes over the top of the ellipse; the calm lid below uses 20 to 160,
    // which passes under it. The shut moods return early, so no white, iris or lash is drawn for
    // them.
    p.Stroke(ArcPoints(u, v + 2, rx, 4.5, 200, 340), 2.4, lid);
    return;
  }
  if (mood == kClosed) {  // shut, calm: a hanging curve
    p.Stroke(ArcPoints(u, v - 1, rx, 3.5, 20, 160), 2.2, lid);
    return;
  }
  if (mood == kCry) {  // squeezed shut
    // Multiplying by side mirrors the shape, so that both points face away from the nose.
    p.Stroke({{u - rx * side, v - 3}, {u + rx * 0.7 * side, v}, {u - rx * side, v + 3}}, 2.2, lid);
    return;
  }
  // Has to come before the white is built, as the lid line is also measured from ry.
  if (mood == kSurprise) ry += 2;
  Shape white = p.NewShape().Add(p.Ellipse(u, v, rx, ry));
  // Lids that droop outward (sad) or frown inward (angry) cut the eye's top.
  const double inner = u - side * rx * 1.2, outer = u + side * rx * 1.2;
  // The removed wedge is deep at the outer corner and shallow by the nose; the angry one is the
  // reverse. Both reach 1.2 times the eye's half width, so no sliver of white is left at the
  // sides.
  if (mood == kSad)
    white.Cut(p.Poly({{inner, v - ry - 2}, {outer, v - ry - 2}, {outer, v + 0.5}, {inner, v - ry + 1}}));
  if (mood == kAngry) white.Cut(p.Poly({{inner, v - ry - 2}, {outer, v - ry - 2}, {outer, v - ry + 1}, {inner, v}}));
  p.Fill(white, kWhite);
  // The iris looks where the head turns (down when shy).
  const double lookU = h.kx() * 1.8, lookV = h.ky() * 1.2 + (mood == kShy ? 1.5 : 0);
  const double ir = mood == kSurprise ? 3.0 : 3.7;
  Shape iris = p.NewShape().Add(p.Ellipse(u + lookU, v + lookV, ir * narrow, ir));
  // Clipping to the white after its lids were cut keeps a sad or angry eye from showing iris above
  // the lid. The pupil is treated alike.
  iris.Keep(white);
  p.Fill(iris, h.s.eyes);
  Shape pupil = p.NewShape().Add(p.Ellipse(u + lookU, v + lookV, 1.7 * narrow, 1.7));
  pupil.Keep(white);
  p.Fill(pupil, Darker(h.s.eyes, 0.6));
  p.Ellipse(u + lookU + 1.3, v + lookV - 1.4, 1.1, 1.1, kWhite);
  // The upper lid line, with a lash at the outer corner on a woman.
  std::vector<Pt> top = ArcPoints(u, v, rx, ry, 190, 350);
  // A straight line along the edge of the cut replaces the arc, which would otherwise float over
  // the part removed.
  if (mood == kSad) top = {{inner, v - ry + 0.5}, {outer, v + 0.5}};
  if (mood == kAngry) top = {{inner, v}, {outer, v - ry + 0.5}};
  p.Stroke(top, h.woman() ? 2.2 : 1.6, lid);
  if (h.woman()) p.Stroke({{u + side * rx * 0.85, v - ry * 0.5}, {u + side * (rx + 2.5), v - ry - 1}}, 1.8, lid);
}

// Draws a curve from three heights: the end by the nose, the middle and the outer end. The mood
// changes just these heights.
void Brow(const Head& h, double u, double v, int side, int mood) {
  const Rgb colour = h.dummy ? Darker(h.s.skin, 0.25) : Darker(h.s.hair, 0.12);
  double innerV = v, outerV = v + 1, peak = v - 2;
  switch (mood) {
    // The inner end is raised 4 units and the outer lowered 2, so the brows slope like a roof;
    // anger lifts the outer ends and drops the inner ones.
    case kSad:
    case kCry: innerV = v - 4, outerV = v + 2, peak = v - 2; break;
    case kAngry: innerV = v + 3, outerV = v - 3, peak = v - 1; break;
    case kSurprise: innerV = v - 5, outerV = v - 4, peak = v - 8; break;
    case kSmile:
    case kLaugh:
    case kWink:
    case kShy: innerV = v - 1, outerV = v, peak = v - 3.5; break;
    default: break;
  }
  const double inner = u - side * 7, outer = u + side * 8;
  h.pen.Stroke(CurvePoints({inner, innerV}, {u, peak}, {outer, outerV}, 8), h.woman() ? 2.4 : 3.4, colour);
}

// Most moods are a single curve whose middle point lies below its ends for a happy mouth and above
// them for a sad one. Open mouths close such a curve into a filled shape.
void Mouth(const Head& h, double u, double v, int mood) {
  const Pen& p = h.pen;
  const Rgb lips = h.s.lips, dark = Mix(lips, kInk, 0.6);
  switch (mood) {
    case kSmile: p.Stroke(CurvePoints({u - 10, v - 3}, {u, v + 7}, {u + 10, v - 3}), 2.6, lips); break;
    case kWink:  // a lopsided grin
      p.Stroke(CurvePoints({u - 9, v - 1}, {u + 1, v + 6}, {u + 10, v - 5}), 2.6, lips);
      break;
    case kLaugh: {
      // The curve's ends are joined by a straight edge at v - 3, which becomes the upper lip. The
      // teeth start on that same line, so the two values must move together.
      Shape open = p.NewShape().Add(p.Poly(CurvePoints({u - 11, v - 3}, {u, v + 17}, {u + 11, v - 3})));
      p.Paint(open, dark, lips);
      Shape teeth = p.NewShape().Add(p.Rect(u - 9, v - 3, 18, 3.5));
      // The teeth are a plain rectangle and the tongue a plain ellipse; keeping them to the
      // opening cuts off the corners that would stick out over the lips.
      teeth.Keep(open);
      p.Fill(teeth, kWhite);
      Shape tongue = p.NewShape().Add(p.Ellipse(u, v + 7, 5.5, 3));
      tongue.Keep(open);
      p.Fill(tongue, Mix(lips, kWhite, 0.3));
      break;
    }
    case kSad: p.Stroke(CurvePoints({u - 8, v + 4}, {u, v - 4}, {u + 8, v + 4}), 2.4, lips); break;
    case kCry: {
      // The laughing mouth turned over: the straight edge is at the bottom, the arch above.
      Shape open = p.NewShape().Add(p.Poly(CurvePoints({u - 9, v + 6}, {u, v - 12}, {u + 9, v + 6})));
      p.Paint(open, dark, lips);
      break;
    }
    case kAngry: {
      Shape grit = p.NewShape().Add(p.Round(u, v + 1, 8.5, 3.2, 3));
      p.Paint(grit, kWhite, dark);
      p.Stroke({{u - 7, v + 1}, {u + 7, v + 1}}, 1.2, Darker(kWhite, 0.3));
      break;
    }
    case kSurprise: p.Paint(p.NewShape().Add(p.Ellipse(u, v + 2, 4.5, 6)), dark, lips); break;
    case kShy: p.Stroke(CurvePoints({u - 5, v}, {u, v + 3}, {u + 5, v}), 2.0, lips); break;
    case kClosed: p.Stroke({{u - 5, v + 1}, {u + 5, v + 1}}, 2.0, lips); break;
    default: p.Stroke(CurvePoints({u - 7, v}, {u, v + 1.6}, {u + 7, v}), 2.4, lips); break;
  }
}

// The eyes, brows, nose, mouth and cheeks, within the face's outline `face`.
void Features(const Head& h, const Shape& face, int mood) {
  const Pen& p = h.pen;
  // Features share this moved centre, so a turn shifts them as a group. A strong right turn gives
  // k 1.5 and moves the centre from 50 to 62.
  const double cu = 50 + h.fx(), cv = h.fy();
  // The eyes close up as the head turns sideways. In that strong right turn they stand 12.5 from
  // the centre, at 49.5 and 74.5.
  const double eyeGap = h.tx ? 14 - h.k : 14;
  if (mood == kSmile || mood == kLaugh || mood == kShy || mood == kWink || mood == kCry) {
    const Rgb blush = Mix(h.s.skin, {240, 100, 120}, mood == kShy ? 0.6 : 0.4);
    // Clipping is needed in far turns: the right cheek then reaches 62 + 19 + 6.5 = 87.5, while a
    // man's face ends at 84.75. Blush comes before the eyes and mouth so that it stays underneath
    // them.
    for (int side : {-1, 1}) p.Fill(p.NewShape().Add(p.Ellipse(cu + side * 19, 76 + cv, 6.5, 3.8)).Keep(face), blush);
  }
  for (int side : {-1, 1}) {
    Brow(h, cu + side * eyeGap, 50 + cv, side, mood);
    Eye(h, cu + side * eyeGap, 62 + cv, side, mood);
  }
  // The nose: a short shadow, pointing where the head turns.
  const Rgb shade = Darker(h.s.skin, 0.22);
  // Without a sideways turn kx is 0 and the slanted nose would shrink to a vertical line, so the
  // front view has its own shape.
  if (h.tx == 0)
    p.Stroke({{cu + 1, 65 + cv}, {cu - 2, 74 + cv}, {cu + 2.5, 75 + cv}}, 2.0, shade);
  else
    p.Stroke({{cu - h.kx() * 1.5, 64 + cv}, {cu + h.kx() * 3.5, 74 + cv}, {cu - h.kx() * 1.0, 76 + cv}}, 2.0, shade);
  if (h.ty < 0) p.Stroke({{cu - 2.5, 76 + cv}, {cu + 2.5, 76 + cv}}, 1.6, shade);  // nostrils seen from below
  // The mouth follows up and down a little less than the eyes do.
  Mouth(h, cu, 86 + cv * 0.8, mood);
  // Tears come last so that they run over the blush.
  if (mood == kCry)
    for (int side : {-1, 1})
      p.Paint(p.NewShape().Add(p.Poly({{cu + side * 19, 66 + cv},
                                       {cu + side * 23, 80 + cv},
                                       {cu + side * 21, 92 + cv},
                                       {cu + side * 16, 92 + cv},
                                       {cu + side * 16, 80 + cv}})),
              {160, 210, 250}, {90, 150, 220});
}

// The hair over the forehead and the crown, by cut.
void FrontHair(const Head& h) {
  // Painted over the finished features, so a low fringe may hide part of a brow. The crown comes
  // from Cap for all cuts but the flat top and the mohawk's crest, and the hairline points are
  // what distinguish one cut from another.
  const Pen p = h.hairPen();
  switch (h.s.cut) {
    case HairCut::kShort:
      PaintHair(
          h, p,
          Cap(62, 62, {{87, 62}, {81, 62}, {80, 46}, {68, 38}, {50, 35}, {32, 38}, {20, 46}, {19, 62}, {13, 62}}));
      Shine(h, p, CurvePoints({34, 24}, {46, 19}, {60, 21}));
      break;
    case HairCut::kSpiky:
      // The spikes go first, so that the cap painted after them hides their roots.
      for (const auto& spike : std::vector<std::vector<Pt>>{{{16, 40}, {8, 14}, {32, 26}},
                                                            {{28, 28}, {30, 2}, {46, 22}},
                                                            {{42, 22}, {53, 1}, {60, 22}},
                                                            {{56, 22}, {74, 4}, {72, 28}},
                                                            {{68, 28}, {94, 16}, {84, 42}}})
        PaintHair(h, p, spike);
      PaintHair(h, p,
                Cap(60, 60,
                    {{87, 60},
                     {81, 60},
                     {80, 44},
                     {66, 40},
                     {58, 45},
                     {48, 37},
                     {38, 45},
                     {30, 39},
                     {20, 44},
                     {19, 60},
                     {13, 60}}));
      break;
    case HairCut::kSweptFringe:
      PaintHair(h, p, Cap(60, 60, {{87, 60}, {81, 60}, {80, 42}, {62, 36}, {36, 46}, {22, 60}, {13, 60}}));
      Shine(h, p, CurvePoints({72, 24}, {56, 26}, {36, 38}));
      break;
    case HairCut::kBuzz: {
      Shape cap =
          p.NewShape().Add(p.Poly(Cap(56, 56, {{86, 56}, {82, 56}, {80, 40}, {50, 31}, {20, 40}, {18, 56}, {14, 56}})));
      // Some skin colour is mixed in and the outline is softer than that of full hair, so it looks
      // cropped close.
      p.Paint(cap, Mix(h.s.hair, h.s.skin, 0.25), Darker(h.s.hair, 0.2));
      break;
    }
    case HairCut::kFlatTop:
      // Drawn as a plain polygon because Cap would follow the round skull and lose the flat top.
      PaintHair(
          h, p,
          {{14, 60}, {14, 12}, {20, 4}, {80, 4}, {86, 12}, {86, 60}, {81, 60}, {80, 42}, {50, 36}, {20, 42}, {19, 60}});
      Shine(h, p, {{26, 10}, {60, 10}});
      break;
    case HairCut::kShaggy:
      PaintHair(h, p,
                Cap(74, 74,
                    {{87, 74},
                     {80, 74},
                     {80, 46},
                     {72, 50},
                     {68, 40},
                     {58, 48},
                     {50, 38},
                     {42, 48},
                     {32, 40},
                     {26, 50},
                     {20, 46},
                     {20, 74},
                     {13, 74}}));
      Shine(h, p, CurvePoints({30, 24}, {46, 18}, {62, 22}));
      break;
    case HairCut::kMohawk: {
      Shape shaved = p.NewShape().Add(p.Poly(Cap(54, 54, {{86, 54}, {80, 40}, {50, 32}, {20, 40}, {14, 54}})));
      // Filled without an outline, so the shaved sides seem part of the skin; the crest is then
      // painted over the middle.
      p.Fill(shaved, Mix(h.s.skin, h.s.hair, 0.3));
      PaintHair(h, p, {{41, 38}, {40, 8}, {45, 1}, {55, 1}, {60, 8}, {59, 38}, {50, 34}});
      Shine(h, p, {{48, 6}, {47, 28}});
      break;
    }
    case HairCut::kLongSides:
      PaintHair(
          h, p,
          Cap(88, 88, {{88, 88}, {79, 88}, {80, 48}, {66, 36}, {50, 32}, {34, 36}, {20, 48}, {21, 88}, {12, 88}}));
      Shine(h, p, CurvePoints({30, 26}, {46, 19}, {62, 22}));
      break;
    case HairCut::kUnderHat:
      PaintHair(h, p, Cap(64, 64, {{87, 64}, {81, 64}, {80, 46}, {50, 42}, {20, 46}, {19, 64}, {13, 64}}));
      break;
    case HairCut::kBowl:
      PaintHair(h, p, Cap(62, 62, {{87, 62}, {81, 62}, {81, 46}, {19, 46}, {19, 62}, {13, 62}}));
      Shine(h, p, CurvePoints({28, 30}, {48, 20}, {68, 28}));
      break;
    case HairCut::kLongStraight:
    case HairCut::kLongBand:
      // Parted in the middle, falling in front of the shoulders on both sides.
      PaintHair(h, p, Cap(64, 64, {{86, 64}, {80, 44}, {66, 32}, {50, 28}, {34, 32}, {20, 44}, {14, 64}}));
      // The second pass draws the same lock mirrored about the centre line. The locks stop at 108
      // even when the hair end is lower, so on a bust just the panel behind the shoulders gets
      // longer.
      for (const Pen& q : {p, p.Mirrored(50)})
        PaintHair(h, q,
                  {{14, 46},
                   {22, 48},
                   {20, 80},
                   {22, std::min(h.hairEnd - 2, 108.0)},
                   {11, std::min(h.hairEnd - 2, 108.0)},
                   {10, 70}});
      Shine(h, p, CurvePoints({36, 22}, {44, 18}, {48, 28}));
      break;
    case HairCut::kBob:
      // Height 94 is below the skull's lowest point, so Cap's angle is held at 90 and its arc
      // makes a full turn from the bottom back to the bottom before the hairline begins.
      PaintHair(h, p, Cap(94, 94, {{88, 94}, {78, 94}, {80, 60}, {80, 44}, {20, 44}, {20, 60}, {22, 94}, {12, 94}}));
      Shine(h, p, CurvePoints({28, 30}, {46, 20}, {66, 26}));
      break;
    case HairCut::kSidePonytail:
      PaintHair(h, p, Cap(58, 58, {{86, 58}, {82, 42}, {60, 34}, {34, 40}, {20, 52}, {14, 58}}));
      p.Ellipse(84, 36, 4, 6, Darker(h.s.clothes, 0.1));  // the hair tie
      Shine(h, p, CurvePoints({30, 30}, {44, 20}, {62, 20}));
      break;
    case HairCut::kPigtails:
      PaintHair(h, p, Cap(58, 58, {{86, 58}, {82, 44}, {66, 42}, {50, 46}, {34, 42}, {18, 44}, {14, 58}}));
      break;
    case HairCut::kBun:
      PaintHair(h, p, Cap(56, 56, {{86, 56}, {80, 36}, {50, 28}, {20, 36}, {14, 56}}));
      Shine(h, p, CurvePoints({42, 8}, {50, 5}, {58, 8}));
      break;
    case HairCut::kLongWavy:
      PaintHair(h, p, Cap(64, 64, {{86, 64}, {82, 44}, {64, 34}, {40, 40}, {24, 50}, {14, 64}}));
      for (const Pen& q : {p, p.Mirrored(50)})
        PaintHair(h, q,
                  {{14, 50},
                   {22, 52},
                   {18, 72},
                   {24, 90},
                   {18, std::min(h.hairEnd - 2, 108.0)},
                   {6, std::min(h.hairEnd - 2, 108.0)},
                   {10, 88},
                   {6, 70}});
      break;
    case HairCut::kPixie:
      PaintHair(h, p, Cap(64, 64, {{86, 64}, {82, 64}, {80, 44}, {56, 40}, {30, 52}, {22, 58}, {20, 64}, {14, 64}}));
      Shine(h, p, CurvePoints({66, 24}, {50, 24}, {34, 34}));
      break;
    case HairCut::kMediumFringe:
      PaintHair(h, p, Cap(66, 66, {{86, 66}, {80, 46}, {64, 40}, {40, 50}, {24, 56}, {20, 66}, {14, 66}}));
      Shine(h, p, CurvePoints({64, 24}, {48, 24}, {32, 36}));
      break;
    case HairCut::kLongUnderHat:
      PaintHair(h, p, Cap(64, 64, {{86, 64}, {80, 46}, {50, 40}, {20, 46}, {14, 64}}));
      // These locks end 4 units higher than those of the other long cuts, matching the shorter
      // panel in BackHair.
      for (const Pen& q : {p, p.Mirrored(50)})
        PaintHair(h, q,
                  {{14, 46},
                   {22, 48},
                   {20, 80},
                   {22, std::min(h.hairEnd - 6, 104.0)},
                   {11, std::min(h.hairEnd - 6, 104.0)},
                   {10, 70}});
      break;
  }
}

// Uses the hair's pen so that a hat moves together with the hair under it. The widest brim spans u
// 3 to 97, and the hair's shift of at most 2 keeps it within 1 to 99.
void HeadWear(const Head& h) {
  const Pen p = h.hairPen();
  const Rgb c = h.s.headwearColour, line = Darker(c, 0.45);
  switch (h.s.headwear) {
    case Headwear::kFedora: {
      p.Paint(p.NewShape().Add(p.Ellipse(50, 38, 46, 7)), c, line);
      // Painted after the brim, so the front of the hat stands over it. The band is a plain strip
      // trimmed to the crown's slanting sides.
      Shape crown = p.NewShape().Add(p.Poly({{24, 38}, {27, 10}, {38, 4}, {50, 9}, {62, 4}, {73, 10}, {76, 38}}));
      p.Paint(crown, c, line);
      Shape band = p.NewShape().Add(p.Rect(20, 28, 60, 7));
      band.Keep(crown);
      p.Fill(band, Darker(c, 0.35));
      break;
    }
    case Headwear::kSunHat: {
      p.Paint(p.NewShape().Add(p.Ellipse(50, 34, 47, 8)), c, line);
      // The cut removes the rounded bottom below v 34, the brim's centre line, so the crown sits
      // flat on the brim.
      Shape crown = p.NewShape().Add(p.Round(50, 22, 25, 17, 2.6)).Cut(p.Rect(0, 34, 100, 20));
      p.Paint(crown, c, line);
      Shape band = p.NewShape().Add(p.Rect(20, 28, 60, 5));
      band.Keep(crown);
      p.Fill(band, kWhite);
      break;
    }
    case Headwear::kHeadband:
      // The arc crosses the front of the hair, so it is left out when the head is seen from
      // behind. The other headwear is drawn from both sides.
      if (!h.back) p.Stroke(ArcPoints(kSkullU, kSkullV, kSkullRu - 1, kSkullRv - 4, 195, 345), 5, c);
      break;
    case Headwear::kRibbons:
      for (const Pen& q : {p, p.Mirrored(50)}) {
        q.Paint(q.NewShape().Add(q.Poly({{15, 52}, {5, 44}, {6, 61}})), c, line);
        q.Paint(q.NewShape().Add(q.Poly({{15, 52}, {25, 44}, {24, 61}})), c, line);
        q.Paint(q.NewShape().Add(q.Ellipse(15, 52.5, 3.5, 3.5)), Lighter(c, 0.2), line);
      }
      break;
    case Headwear::kNone: break;
  }
}

// Shared by the face and the bust. Face 0 is allowed and draws the dummy. The values of turn and
// mood are places in their word lists, which must therefore stay in step with the constants used
// here.
const std::vector<FigureParam> kHeadParams = {
    {"sex", {}, 1, 2, 1},
    {"face", {}, 0, kFaceCount, 1},
    {"turn", TurnWords(), 0, 0, kFront},
    {"mood", MoodWords(), 0, 0, kNeutral},
    {"strength", {}, kTurnSlight, kTurnStrong, kTurnMedium},
};

HeadPose PoseOf(const FigureArgs& a) { return {a["turn"], a["strength"]}; }

std::string DrawFaceFigure(Canvas& canvas, double x, double y, double w, double h, const FigureArgs& a) {
  DrawHead(canvas, x, y, w, h, a["sex"], a["face"], PoseOf(a), a["mood"]);
  return "";
}

// A bust's design box is 140 by 190 units: the head (1.16 times its own size) at the top, the
// shoulders down to the bottom.
std::string DrawBustFigure(Canvas& canvas, double x, double y, double w, double h, const FigureArgs& a) {
  // The head's back, throat, shirt and head's front must be drawn in this order: long hair then
  // falls behind the shoulders, the chin covers the top of the throat and the front locks hang
  // over the neck.
  const Pen p = Pen::Fit(canvas, x, y, w, h, 140, 190);
  // Women get a narrower neck and shoulders: sh is the inset from the box's sides, so the shirt's
  // bottom spans 14 to 126 for a woman and 4 to 136 for a man.
  const int sex = a["sex"];
  const HeadPose pose = PoseOf(a);
  const FaceStyle& s = FaceStyleOf(sex, a["face"]);
  constexpr double kScale = 1.16, kHairEnd = 132;
  const Pen head = p.Inner(70 - 50 * kScale, 0, kHeadWidth * kScale, kHeadHeight * kScale, kHeadWidth, kHeadHeight);
  DrawHeadBack(head, s, sex, pose, kHairEnd);
  const Rgb clothes = a.ColourOr("clothes", s.clothes);
  const bool woman = sex == 2;
  const double neck = woman ? 11 : 13.5, sh = woman ? 22 : 12;
  Shape throat = p.NewShape().Add(p.Rect(70 - neck, 96, 2 * neck, 56));
  p.Paint(throat, s.skin, Darker(s.skin, 0.3));
  // The shadow under the chin, kept to the throat so that it does not spill past the neck.
  p.Fill(p.NewShape().Add(p.Ellipse(70, 112, neck + 3, 9)).Keep(throat), Darker(s.skin, 0.12));
  std::vector<Pt> outline = {{sh - 8, 191}, {sh - 5, 156}};
  for (const auto& piece : {CurvePoints({sh - 5, 156}, {sh, 140}, {70 - neck - 2, 137}, 8),
                            CurvePoints({70 - neck - 2, 137}, {70, 158}, {70 + neck + 2, 137}, 10),
                            CurvePoints({70 + neck + 2, 137}, {140 - sh, 140}, {145 - sh, 156}, 8)})
    outline.insert(outline.end(), piece.begin(), piece.end());
  // Ends at 191, one unit past the 190 of the design box, like the first point, so the shirt runs
  // on through the figure's lower edge.
  outline.push_back({148 - sh, 191});
  p.Paint(p.NewShape().Add(p.Poly(outline)), clothes, Darker(clothes, 0.4));
  p.Stroke(CurvePoints({70 - neck - 2, 138}, {70, 159}, {70 + neck + 2, 138}, 10), 3, Darker(clothes, 0.25));
  // Needs the same style, pose and hair end as the call for the back, or the front locks would not
  // meet the panel.
  DrawHeadFront(head, s, sex, pose, a["mood"], kHairEnd);
  return "";
}

// Writes the word for the sex, the face number and the name into the given box. Unlike the other
// drawing functions here it can fail, and it passes on the text drawing's message; an empty string
// means success.
std::string DrawFaceNameFigure(Canvas& canvas, double x, double y, double w, double h, const FigureArgs& a) {
  const int sex = a["sex"];
  char text[64];
  std::snprintf(text, sizeof text, "%s %d %s", sex == 2 ? "여자" : "남자", a["face"], FaceStyleOf(sex, a["face"]).name);
  std::string error;
  // DrawText is given the box's two corners, not a corner and a size, in whole pixels with the
  // fractions dropped.
  if (!DrawText(canvas, static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + w), static_cast<int>(y + h),
                text, a["size"], false, Safe(a.ColourOr("color", kWhite)), error))
    return error;
  return "";
}

}  // namespace

// Numbers start at 1. Zero or a number past the end gives the dummy itself by reference, which
// Head needs to recognise it. A sex other than 2 picks the men.
const FaceStyle& FaceStyleOf(int sex, int face) {
  if (face < 1 || face > kFaceCount) return kDummy;
  return (sex == 2 ? kWomen : kMen)[face - 1];
}

// The list is built on the first call, so kHeadParams can use it while this file's constants are
// still being set up.
const std::vector<const char*>& TurnWords() {
  static const std::vector<const char*> words = {"front",  "left",    "right",    "up",        "down",
                                                 "leftup", "rightup", "leftdown", "rightdown", "back"};
  return words;
}

// The place of a word is the mood's value, so new moods belong at the end, with a case in Mouth,
// Eye and Brow where the neutral look will not do.
const std::vector<const char*>& MoodWords() {
  static const std::vector<const char*> words = {"neutral", "smile",    "laugh", "sad", "cry",
                                                 "angry",   "surprise", "wink",  "shy", "closed"};
  return words;
}

void DrawHeadBack(const Pen& pen, const FaceStyle& style, int sex, HeadPose pose, double hairEnd) {
  const Head h(pen, style, sex, pose, hairEnd);
  BackHair(h);
}

// The mood has no effect on a head seen from behind or on the dummy, as Features is skipped for
// both. The face shape is kept after painting because Features clips the blush to it.
void DrawHeadFront(const Pen& pen, const FaceStyle& style, int sex, HeadPose pose, int mood, double hairEnd) {
  const Head h(pen, style, sex, pose, hairEnd);
  Ears(h);
  if (!h.back) {
    const Shape face = pen.NewShape().Add(pen.Poly(FaceOutline(h)));
    pen.Paint(face, h.s.skin, h.skinLine());
    if (!h.dummy) Features(h, face, mood);
    FrontHair(h);
  }
  HeadWear(h);
}

// Draws a head alone: nothing comes between the two passes, and long hair stops at the box's own
// height.
void DrawHead(Canvas& canvas, double x, double y, double w, double h, int sex, int face, HeadPose pose, int mood) {
  const Pen pen = Pen::Fit(canvas, x, y, w, h, kHeadWidth, kHeadHeight);
  const FaceStyle& style = FaceStyleOf(sex, face);
  DrawHeadBack(pen, style, sex, pose, kHeadHeight);
  DrawHeadFront(pen, style, sex, pose, mood, kHeadHeight);
}

Figure FaceFigure() { return {"face", kHeadParams, DrawFaceFigure}; }

Figure BustFigure() {
  // A copy, so the extra parameter does not appear on the plain face.
  std::vector<FigureParam> params = kHeadParams;
  // The default of -1 is no colour; DrawBustFigure gives the face's own clothes colour as the
  // fallback.
  params.push_back({"clothes", {}, 0, 0, -1, true});
  return {"bust", params, DrawBustFigure};
}

// Faces start at 1 here, not 0, because the dummy has no name to write.
Figure FaceNameFigure() {
  return {"facename",
          {{"sex", {}, 1, 2, 1},
           {"face", {}, 1, kFaceCount, 1},
           {"size", {}, 6, 40, 14},
           {"color", {}, 0, 0, 0xFFFFFF, true}},
          DrawFaceNameFigure};
}

}  // namespace tools
