// The avatar of the dressing room and the profile card: a body of each sex, the garments it
// wears and the table of garments by kind and image number. Everything is drawn in the avatar's
// design box, 200 by 440 units, so that a garment drawn alone on an overlay lines up with the
// body drawn under it.
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "common/FaceFigure.h"

namespace tools {
namespace {

// Design units, with v running down the figure. GarmentExtent also takes these two as the pixel
// size of its trial canvas, so they must stay whole numbers.
constexpr double kAvatarWidth = 200, kAvatarHeight = 440;
constexpr double kPi = 3.14159265358979323846;
constexpr Rgb kWhite{255, 255, 255}, kBodySkin{236, 196, 160}, kShadow{70, 70, 85};

// The values index kGarments, kKindWords and the names in CheckOutfit, so a new kind must take the
// same place in those three, and kKindCount must stay last because it sizes the tables.
enum Kind { kTop, kBottom, kSuit, kShoes, kKindCount };

// A limb from joint a through b to c, `w` wide at each.
struct Limb {
  // The joints run from the body outwards: shoulder or hip, the bend, then the wrist or ankle. The
  // widths are full widths, and Along blends them evenly between joints.
  Pt a, b, c;
  double wa, wb, wc;
};

struct Row {
  // Half and Torso walk the rows from top to bottom, so a torso must list them with v rising.
  double v, half;  // the torso's half width at height v
};

// The left half of a body (the right is its mirror about the centre line).
struct Body {
  // The line that Sides mirrors about. It need not be the middle of the 200 units: the woman's is
  // 98.5, so her shoulder at 60 appears on the other side at 137.
  double cu;
  // Left, top, width and height. DrawFaceAt fits the whole head into this rectangle, and the
  // shadow figure sizes its plain oval from it.
  double faceU, faceV, faceW, faceH;  // where the face picture lies
  double neckHalf, neckTop, neckBase;
  std::vector<Row> torso;  // from the neck's base down to the crotch
  // Garments measure hems, belts and waist seams from these two heights and from neckBase, so
  // moving one of them moves the clothes as well as the body.
  double waist, crotch;
  Limb arm, leg;
  Pt hand;
  double handRx, handRy;
  Pt foot;
  double footRx, footRy;
};

// In the avatar's units: the dressing room's avatar is drawn one unit a pixel from (33, 134).
// clang-format off
const Body kMan = {
    100, /* face */ 56, 4, 87, 87, /* neck */ 13, 70, 100,
    {{98, 13}, {103, 34}, {109, 45}, {118, 49}, {148, 40}, {190, 36}, {216, 34}, {246, 38}, {262, 38}},
    /* waist, crotch */ 216, 262,
    /* arm */ {{52, 122}, {45, 192}, {41, 262}, 21, 17, 14},
    /* leg */ {{81, 250}, {81, 330}, {83, 408}, 36, 27, 20},
    /* hand */ {41, 270}, 8, 11,
    /* foot */ {82, 413}, 12, 7,
};
// Values follow the order of the fields in Body. The face box is centred on the centre line (51 +
// 95 / 2 = 98.5); moving one without the other would put the head off the neck.
const Body kWoman = {
    98.5, /* face */ 51, 11, 95, 107, /* neck */ 10.5, 96, 124,
    {{122, 10.5}, {127, 28}, {132, 36}, {140, 38}, {168, 31}, {184, 32}, {222, 25}, {256, 37}, {276, 37}},
    /* waist, crotch */ 222, 276,
    /* arm */ {{60, 140}, {53, 206}, {49.5, 270}, 16, 13, 11},
    /* leg */ {{78.5, 266}, {81.5, 340}, {84.5, 404}, 34, 24, 16},
    /* hand */ {49, 277}, 6.5, 9,
    /* foot */ {84, 409}, 9, 6,
};
// clang-format on

const Body& BodyOf(int sex) { return sex == 2 ? kWoman : kMan; }

// Finds the half width at a height by straight interpolation between the two rows around it. For
// the man at 231, between the rows (216, 34) and (246, 38), it gives 34 + 4 * 15 / 30 = 36.
double Half(const Body& b, double v) {
  const auto& t = b.torso;
  // Heights above the first row take its width, and those below the last row take the last one's.
  // Tops start 3 units above the neck's base and trousers end 2 below the crotch, so both ends are
  // reached.
  if (v <= t.front().v) return t.front().half;
  for (std::size_t i = 1; i < t.size(); ++i)
    if (v <= t[i].v) return t[i - 1].half + (t[i].half - t[i - 1].half) * (v - t[i - 1].v) / (t[i].v - t[i - 1].v);
  return t.back().half;
}

// The torso between heights v0 and v1, `grow` units wider each side.
std::vector<Pt> Torso(const Body& b, double v0, double v1, double grow) {
  // Collects the heights where the outline may bend: both ends and the rows strictly between them.
  // Leaving out a row equal to v0 or v1 avoids a doubled point. For the man from 216 to 262 the
  // heights are 216, 246 and 262, giving six points.
  std::vector<double> vs = {v0};
  for (const Row& r : b.torso)
    if (r.v > v0 && r.v < v1) vs.push_back(r.v);
  vs.push_back(v1);
  std::vector<Pt> pts;
  for (double v : vs) pts.push_back({b.cu - Half(b, v) - grow, v});
  // Goes back up the right side in reverse, so the outline runs once round the torso instead of
  // crossing itself.
  for (auto it = vs.rbegin(); it != vs.rend(); ++it) pts.push_back({b.cu + Half(b, *it) + grow, *it});
  return pts;
}

// The point and width at fraction t (0 to 1) of a limb's length.
void Along(const Limb& l, double t, Pt& at, double& width) {
  // The fraction is measured along the real length of both segments, not by joint. The man's arm
  // is about 70.4 + 70.1 units long, so t = 0.36 lies 50.6 units down the upper part, at a height
  // near 172 and a width near 18.
  const double l1 = std::hypot(l.b.x - l.a.x, l.b.y - l.a.y), l2 = std::hypot(l.c.x - l.b.x, l.c.y - l.b.y);
  // Clamping means a fraction outside 0 to 1 gives an end of the limb rather than a point beyond
  // it.
  const double s = std::clamp(t, 0.0, 1.0) * (l1 + l2);
  if (s <= l1) {
    // A segment of no length would divide by zero; its start point and width are used instead.
    const double k = l1 > 0 ? s / l1 : 0;
    at = {l.a.x + (l.b.x - l.a.x) * k, l.a.y + (l.b.y - l.a.y) * k};
    width = l.wa + (l.wb - l.wa) * k;
  } else {
    const double k = l2 > 0 ? (s - l1) / l2 : 0;
    at = {l.b.x + (l.c.x - l.b.x) * k, l.b.y + (l.c.y - l.b.y) * k};
    width = l.wb + (l.wc - l.wb) * k;
  }
}

// The part t0..t1 of a limb, `grow` units wider each side, with square ends.
std::vector<Pt> LimbPart(const Limb& l, double t0, double t1, double grow) {
  // Samples thirteen places along the part and sets a point on either side of the middle line at
  // each. More steps follow the bend more closely at the cost of larger polygons.
  constexpr int kSteps = 12;
  std::vector<Pt> left, right;
  for (int i = 0; i <= kSteps; ++i) {
    const double t = t0 + (t1 - t0) * i / kSteps;
    Pt p, q;
    double w, dummy;
    Along(l, t, p, w);
    // The direction at p is taken from a point 0.02 ahead to one 0.02 behind, so it turns
    // gradually across the joint and the edges do not break there. At the limb's ends one of the
    // two falls back on the end itself.
    Along(l, std::min(1.0, t + 0.02), q, dummy);
    Pt r;
    Along(l, std::max(0.0, t - 0.02), r, dummy);
    const double dx = q.x - r.x, dy = q.y - r.y, n = std::hypot(dx, dy);
    // The direction turned by a quarter. For a limb hanging straight down it is (-1, 0), so `left`
    // gets the smaller u. A limb of no length has no direction and takes (1, 0).
    const double nx = n > 0 ? -dy / n : 1, ny = n > 0 ? dx / n : 0;
    const double half = w / 2 + grow;
    left.push_back({p.x + nx * half, p.y + ny * half});
    right.push_back({p.x - nx * half, p.y - ny * half});
  }
  // One edge down and the other back up closes the part into a single polygon, with straight cuts
  // at t0 and t1.
  left.insert(left.end(), right.rbegin(), right.rend());
  return left;
}

// Chooses an outline that shows against the cloth: dark colours get a lighter line, others a
// darker one. Black {35, 35, 40} weighs 105 + 210 + 40 = 355, under 700, so its line is lighter;
// white {245, 245, 240} weighs 2445 and gets a darker one.
Rgb LineOf(Rgb c) {
  const int light = c.r * 3 + c.g * 6 + c.b;
  return light < 700 ? Lighter(c, 0.3) : Darker(c, 0.45);
}

// Both sides of a symmetric part: the pen, and the pen mirrored about the centre line.
std::vector<Pen> Sides(const Pen& p, const Body& b) { return {p, p.Mirrored(b.cu)}; }

// --- the body ---

void DrawBodyShape(const Pen& p, const Body& b, int sex, Rgb skin, bool shadow) {
  // Parts are laid from back to front: neck, arms, hands, legs, feet, then the torso over the
  // places where they join, and last the underwear. Changing the order would bring the outlines of
  // the joints into view.
  const Rgb line = Darker(skin, 0.3);
  // As a shadow, parts are filled in one flat colour with no outline, so they merge into a single
  // silhouette.
  auto part = [&](const Shape& s) {
    if (shadow) p.Fill(s, kShadow);
    else p.Paint(s, skin, line);
  };
  // The neck runs 6 units below its base, and the torso starts 2 above it, so the two overlap and
  // leave no gap.
  Shape neck = p.NewShape().Add(p.Rect(b.cu - b.neckHalf, b.neckTop, 2 * b.neckHalf, b.neckBase - b.neckTop + 6));
  part(neck);
  if (!shadow) {
    // The chin's shadow, where the face picture meets the neck.
    Shape chin = p.NewShape().Add(p.Ellipse(b.cu, b.neckTop, b.neckHalf + 2, 9));
    // Kept to the neck because the ellipse is 2 units wider than it on both sides and would
    // otherwise darken the background.
    p.Fill(chin.Keep(neck), Darker(skin, 0.12));
  }
  for (const Pen& q : Sides(p, b)) {
    // A disc as wide as the arm rounds off the square end that LimbPart leaves at the shoulder.
    part(q.NewShape()
             .Add(q.Poly(LimbPart(b.arm, 0, 1, 0)))
             .Add(q.Ellipse(b.arm.a.x, b.arm.a.y, b.arm.wa / 2, b.arm.wa / 2)));
    part(q.NewShape().Add(q.Ellipse(b.hand.x, b.hand.y, b.handRx, b.handRy)));
    part(q.NewShape().Add(q.Poly(LimbPart(b.leg, 0, 1, 0))));
    part(q.NewShape().Add(q.Ellipse(b.foot.x, b.foot.y, b.footRx, b.footRy)));
  }
  // Painted after the limbs, so it covers their upper ends and the outlines across them.
  part(p.NewShape().Add(p.Poly(Torso(b, b.neckBase - 2, b.crotch, 0))));
  if (shadow) return;
  // Underwear: a vest or a camisole, and shorts.
  const Rgb vest = sex == 2 ? Rgb{240, 200, 215} : Rgb{245, 245, 240};
  // Starts at height 164 on the woman and 108 on the man, and runs to 16 below the waist, so the
  // shorts starting 10 below it overlap it and no skin shows between them.
  Shape top = p.NewShape().Add(p.Poly(Torso(b, b.neckBase + (sex == 2 ? 40 : 8), b.waist + 16, 0.5)));
  if (sex != 2) {
    // The man's vest gets its neckline and armholes by cutting. The woman's starts lower and is
    // held by the two straps stroked further down.
    top.Cut(p.Ellipse(b.cu, b.neckBase, b.neckHalf + 8, 14));
    for (const Pen& q : Sides(p, b)) top.Cut(q.Ellipse(b.cu - Half(b, b.neckBase + 12) - 2, b.neckBase + 22, 14, 30));
  }
  p.Paint(top, vest, Darker(vest, 0.3));
  if (sex == 2)
    for (const Pen& q : Sides(p, b)) q.Stroke({{b.cu - 14, b.neckBase + 4}, {b.cu - 20, b.neckBase + 42}}, 2.5, vest);
  const Rgb shorts = sex == 2 ? Rgb{240, 200, 215} : Rgb{90, 110, 150};
  // Trunk and legs are joined into one shape before painting, so the outline runs round the shorts
  // and not across the top of the legs.
  Shape pants = p.NewShape().Add(p.Poly(Torso(b, b.waist + 10, b.crotch, 1)));
  for (const Pen& q : Sides(p, b)) pants.Add(q.NewShape().Add(q.Poly(LimbPart(b.leg, 0, sex == 2 ? 0.16 : 0.28, 1.5))));
  p.Paint(pants, shorts, Darker(shorts, 0.35));
  p.Stroke({{b.cu - Half(b, b.waist + 12), b.waist + 12}, {b.cu + Half(b, b.waist + 12), b.waist + 12}}, 3,
           Lighter(shorts, 0.5));
}

// --- the garments ---

enum class Cut {
  // The cut picks the drawing code within the function for its kind. A cut listed under a kind
  // whose function has no case for it falls to `default` there and draws nothing.
  kShirt,
  kTee,
  kHoodie,
  kKnit,
  kPolo,
  kSweatshirt,
  kBlouse,
  kSleeveless,
  kCardigan,
  kLeather,
  kDenimJacket,
  kVNeck,
  kTrousers,
  kJeans,
  kShorts,
  kCargo,
  kTrack,
  kSkirt,
  kFlare,
  kLongSkirt,
  kMini,
  kPleated,
  kSkinny,
  kSuit,
  kTuxedo,
  kBlazer,
  kDress,
  kSleevelessDress,
  kTwoPiece,
  kDressShoes,
  kSneakers,
  kSandals,
  kBoots,
  kHighTops,
  kPumps,
  kHeels,
  kHeelSandals,
};
// Stripes, checks and washed cloth are coloured point by point in Cloth. Flowers and cables are
// laid over a flat fill in PaintCloth. Lace gets a flat fill there too, and its edging comes from
// the blouse's case in DrawTop.
enum class Pattern { kPlain, kStripes, kCheck, kFlowers, kLace, kCable, kWashed };

struct Garment {
  const char* name;  // as the lists name it, a note for the reader
  Cut cut;
  // What `second` colours depends on the cut: the trim of a hoodie, the belt of trousers, the
  // thread of jeans, the tie of a suit or the sole of a dress shoe.
  Rgb main, second;
  // Rows in the table that leave this out are plain.
  Pattern pattern = Pattern::kPlain;
};

// By sex, kind and image number - 1: the basic clothes (1-10, 1-3 suits, 1-5 shoes), then the
// catalogue's.
const std::vector<Garment> kGarments[2][kKindCount] = {
    {
        {
            {"흰 셔츠", Cut::kShirt, {245, 245, 240}, {220, 225, 235}},
            {"하늘색 셔츠", Cut::kShirt, {150, 200, 240}, {235, 245, 255}},
            {"검정 티셔츠", Cut::kTee, {35, 35, 40}, {70, 70, 80}},
            {"회색 후드티", Cut::kHoodie, {150, 150, 155}, {110, 110, 115}},
            {"줄무늬 셔츠", Cut::kShirt, {240, 240, 245}, {40, 60, 130}, Pattern::kStripes},
            {"남색 니트", Cut::kKnit, {40, 50, 100}, {60, 75, 130}},
            {"빨간 티셔츠", Cut::kTee, {210, 40, 40}, {240, 240, 240}},
            {"체크 셔츠", Cut::kShirt, {190, 40, 40}, {40, 30, 30}, Pattern::kCheck},
            {"녹색 맨투맨", Cut::kSweatshirt, {60, 140, 70}, {40, 100, 50}},
            {"노란 폴로셔츠", Cut::kPolo, {240, 210, 60}, {250, 250, 245}},
            {"체크 남방", Cut::kShirt, {70, 110, 180}, {230, 235, 245}, Pattern::kCheck},
            {"줄무늬 티셔츠", Cut::kTee, {240, 240, 240}, {30, 60, 140}, Pattern::kStripes},
            {"브이넥 스웨터", Cut::kVNeck, {150, 60, 70}, {120, 40, 50}},
            {"가죽 재킷", Cut::kLeather, {50, 40, 35}, {235, 235, 230}},
            {"청재킷", Cut::kDenimJacket, {70, 110, 170}, {225, 175, 90}},
        },
        {
            {"청바지", Cut::kJeans, {60, 90, 150}, {220, 170, 90}},
            {"검정 면바지", Cut::kTrousers, {40, 40, 45}, {25, 25, 30}},
            {"베이지 바지", Cut::kTrousers, {210, 190, 150}, {120, 90, 60}},
            {"회색 정장바지", Cut::kTrousers, {120, 120, 125}, {40, 40, 45}},
            {"반바지", Cut::kShorts, {160, 150, 110}, {90, 70, 50}},
            {"카고 바지", Cut::kCargo, {110, 110, 70}, {80, 80, 50}},
            {"갈색 바지", Cut::kTrousers, {120, 80, 50}, {60, 40, 25}},
            {"흰 바지", Cut::kTrousers, {240, 240, 235}, {140, 110, 80}},
            {"남색 바지", Cut::kTrousers, {40, 50, 90}, {25, 25, 30}},
            {"트레이닝 바지", Cut::kTrack, {50, 50, 60}, {240, 240, 240}},
            {"일자 청바지", Cut::kJeans, {50, 80, 140}, {220, 170, 90}},
            {"워싱 청바지", Cut::kJeans, {100, 140, 190}, {220, 170, 90}, Pattern::kWashed},
            {"베이지 면바지", Cut::kTrousers, {220, 200, 160}, {150, 110, 70}},
        },
        {
            {"남색 양복", Cut::kSuit, {35, 45, 90}, {190, 40, 50}},
            {"턱시도", Cut::kTuxedo, {22, 22, 28}, {10, 10, 12}},
            {"캐주얼 정장", Cut::kBlazer, {170, 130, 90}, {240, 240, 235}},
            {"검정 정장", Cut::kSuit, {30, 30, 35}, {160, 160, 170}},
            {"회색 정장", Cut::kSuit, {130, 130, 135}, {40, 60, 120}},
        },
        {
            {"검정 구두", Cut::kDressShoes, {30, 30, 30}, {20, 20, 20}},
            {"갈색 구두", Cut::kDressShoes, {120, 70, 40}, {60, 35, 20}},
            {"운동화", Cut::kSneakers, {235, 235, 235}, {200, 50, 50}},
            {"샌들", Cut::kSandals, {140, 100, 60}, {90, 60, 35}},
            {"부츠", Cut::kBoots, {110, 75, 45}, {50, 35, 25}},
            {"검정 구두", Cut::kDressShoes, {25, 25, 28}, {15, 15, 15}},
            {"흰 운동화", Cut::kSneakers, {245, 245, 245}, {200, 200, 205}},
            {"농구화", Cut::kHighTops, {200, 50, 40}, {245, 245, 245}},
        },
    },
    {
        {
            {"흰 블라우스", Cut::kBlouse, {250, 250, 245}, {230, 230, 235}},
            {"분홍 티셔츠", Cut::kTee, {245, 160, 190}, {250, 230, 240}},
            {"노란 니트", Cut::kKnit, {240, 210, 80}, {220, 180, 50}},
            {"하늘색 셔츠", Cut::kShirt, {160, 205, 240}, {235, 245, 255}},
            {"줄무늬 티셔츠", Cut::kTee, {245, 245, 245}, {200, 50, 70}, Pattern::kStripes},
            {"검정 니트", Cut::kKnit, {35, 35, 40}, {60, 60, 70}},
            {"민소매 티", Cut::kSleeveless, {150, 220, 200}, {110, 180, 160}},
            {"꽃무늬 블라우스", Cut::kBlouse, {250, 232, 238}, {220, 80, 120}, Pattern::kFlowers},
            {"회색 후드티", Cut::kHoodie, {150, 150, 155}, {110, 110, 115}},
            {"빨간 카디건", Cut::kCardigan, {200, 40, 50}, {250, 250, 245}},
            {"레이스 블라우스", Cut::kBlouse, {250, 245, 235}, {225, 215, 200}, Pattern::kLace},
            {"쉬폰 블라우스", Cut::kBlouse, {250, 205, 215}, {240, 180, 195}},
            {"꽈배기 니트", Cut::kKnit, {230, 220, 195}, {200, 185, 155}, Pattern::kCable},
        },
        {
            {"청치마", Cut::kSkirt, {70, 110, 170}, {220, 170, 90}},
            {"검정 치마", Cut::kSkirt, {35, 35, 40}, {60, 60, 70}},
            {"플레어 치마", Cut::kFlare, {130, 90, 170}, {100, 65, 140}},
            {"청바지", Cut::kJeans, {60, 90, 150}, {220, 170, 90}},
            {"흰 바지", Cut::kTrousers, {245, 245, 240}, {150, 120, 90}},
            {"체크 치마", Cut::kSkirt, {180, 40, 50}, {40, 35, 40}, Pattern::kCheck},
            {"반바지", Cut::kShorts, {200, 170, 120}, {140, 110, 70}},
            {"긴 치마", Cut::kLongSkirt, {60, 90, 75}, {40, 65, 50}},
            {"분홍 치마", Cut::kSkirt, {245, 160, 190}, {220, 120, 160}},
            {"회색 바지", Cut::kTrousers, {130, 130, 135}, {60, 60, 65}},
            {"주름 치마", Cut::kPleated, {50, 60, 110}, {30, 40, 80}},
            {"미니 스커트", Cut::kMini, {200, 40, 60}, {150, 25, 40}},
            {"스키니 청바지", Cut::kSkinny, {40, 60, 110}, {220, 170, 90}},
        },
        {
            {"흰 원피스", Cut::kDress, {250, 250, 248}, {225, 225, 230}},
            {"빨간 원피스", Cut::kSleevelessDress, {210, 40, 50}, {150, 20, 30}},
            {"정장 투피스", Cut::kTwoPiece, {70, 80, 110}, {250, 250, 245}},
            {"꽃무늬 원피스", Cut::kDress, {250, 220, 120}, {220, 80, 120}, Pattern::kFlowers},
            {"검정 원피스", Cut::kSleevelessDress, {30, 30, 35}, {90, 90, 100}},
        },
        {
            {"검정 구두", Cut::kPumps, {30, 30, 30}, {20, 20, 20}},
            {"분홍 구두", Cut::kPumps, {240, 150, 180}, {200, 100, 140}},
            {"운동화", Cut::kSneakers, {240, 240, 240}, {240, 130, 170}},
            {"샌들", Cut::kSandals, {200, 160, 110}, {150, 110, 70}},
            {"부츠", Cut::kBoots, {110, 70, 40}, {60, 40, 25}},
            {"하이힐", Cut::kHeels, {190, 25, 45}, {120, 10, 25}},
            {"샌들", Cut::kHeelSandals, {230, 205, 160}, {170, 140, 100}},
        },
    },
};

// Garment numbers count from 1. An unknown kind, or a number outside the list, gives null, which
// callers use both to refuse a request and to draw nothing. The pointer leads into the constant
// table, so it stays good for the whole run and must not be freed.
const Garment* FindGarment(int sex, int kind, int n) {
  if (kind < 0 || kind >= kKindCount) return nullptr;
  const auto& list = kGarments[sex == 2 ? 1 : 0][kind];
  return n >= 1 && n <= static_cast<int>(list.size()) ? &list[static_cast<std::size_t>(n) - 1] : nullptr;
}

// The colour of a garment's cloth at design point (u, v), by its pattern.
Rgb Cloth(const Garment& g, double u, double v) {
  // The patterns depend on the design position alone, so they run on unbroken from the trunk into
  // the sleeves. The 400 added before fmod keeps the value positive for points somewhat left of or
  // above the box, where fmod would give negative remainders and widen the bands.
  switch (g.pattern) {
    // Bands of 5 units in every 12: at v = 104 the remainder of 504 is 0, a stripe, and at v = 100
    // it is 8, the main colour.
    case Pattern::kStripes: return std::fmod(v + 400, 12) < 5 ? g.second : g.main;
    case Pattern::kCheck: {
      // Bands of 5 in every 16 both ways. Where two cross the second colour counts for 0.8, on a
      // single band for 0.45, which gives the woven look.
      const bool a = std::fmod(u + 400, 16) < 5, b = std::fmod(v + 400, 16) < 5;
      return a && b ? Mix(g.main, g.second, 0.8) : a || b ? Mix(g.main, g.second, 0.45) : g.main;
    }
    case Pattern::kWashed:
      // Pale strips 12 units wide repeat every 40, for example from u = 54 to 66 and from 94 to
      // 106.
      return std::fmod(u + 400, 40) > 14 && std::fmod(u + 400, 40) < 26 ? Lighter(g.main, 0.25) : g.main;
    default: return g.main;
  }
}

// Fills a piece of cloth in its pattern and outlines it.
void PaintCloth(const Pen& p, const Shape& s, const Garment& g) {
  // Works from the base up: cloth colour, then motifs, then the outline, which has to come last or
  // motifs reaching the edge would cover it.
  if (g.pattern == Pattern::kStripes || g.pattern == Pattern::kCheck || g.pattern == Pattern::kWashed)
    p.Pattern(s, [&](double u, double v) { return Cloth(g, u, v); });
  else p.Fill(s, g.main);
  if (g.pattern == Pattern::kFlowers) {
    // Small five-petalled flowers on a staggered grid, kept inside the cloth.
    for (int row = 0; row < 40; ++row)
      for (int col = 0; col < 14; ++col) {
        // Odd rows shift by 8, half the column step of 16. The grid reaches past the design box to
        // the right and below, so it covers a garment wherever it lies.
        const double u = col * 16 + (row % 2) * 8, v = 60 + row * 14;
        Shape flower = p.NewShape();
        for (int k = 0; k < 5; ++k) {
          const double a = k * 2 * kPi / 5;
          flower.Add(p.Ellipse(u + 3 * std::cos(a), v + 3 * std::sin(a), 2.2, 2.2));
        }
        // Clipping is done flower by flower, so one on the border is cut off at the cloth's edge
        // instead of spilling onto the skin.
        flower.Keep(s);
        p.Fill(flower, g.second);
        Shape middle = p.NewShape().Add(p.Ellipse(u, v, 1.3, 1.3));
        p.Fill(middle.Keep(s), {250, 230, 90});
      }
  }
  if (g.pattern == Pattern::kCable)
    for (double u = 20; u < 200; u += 14)
      for (double v = 60; v < 440; v += 12) {
        // Two slanted strokes go 6 units right and then back while dropping 12. The next cell
        // begins where this one ends, so a column reads as one unbroken zigzag.
        Shape twist = p.NewShape();
        p.Stroke(twist, {{u - 3, v}, {u + 3, v + 6}}, 1.6);
        p.Stroke(twist, {{u + 3, v + 6}, {u - 3, v + 12}}, 1.6);
        p.Fill(twist.Keep(s), g.second);
      }
  // Uses the main colour even for patterned cloth, so the outline is the same all the way round.
  p.Fill(s.Edge(), LineOf(g.main));
}

// A line drawn on the garment only.
void Seam(const Pen& p, const Shape& cloth, const std::vector<Pt>& line, double width, Rgb colour) {
  // The line is first built as a shape so that it can be cut to the cloth. Callers rely on this
  // and pass ends beyond the hem, such as hem + 4, to be sure the seam reaches the edge.
  Shape s = p.NewShape();
  p.Stroke(s, line, width);
  p.Fill(s.Keep(cloth), colour);
}

// These choose what TopShape cuts from the top edge; kNone leaves it whole, as for the shirt under
// a suit, where a collar is painted over it.
enum class Neck { kCrew, kV, kDeepV, kScoop, kNone };

// A top: the torso from the shoulders to `hem`, sleeves over `sleeve` of the arms (0 none).
Shape TopShape(const Pen& p, const Body& b, double sleeve, double hem, double grow, Neck neck) {
  // Builds one joined shape out of trunk and sleeves, then cuts the neck out of it. The cut must
  // come last, or a part added later could close the opening again. Sleeves are widened by 0.7 of
  // `grow`, so they sit a little closer than the trunk.
  Shape s = p.NewShape().Add(p.Poly(Torso(b, b.neckBase - 3, hem, grow)));
  for (const Pen& q : Sides(p, b))
    if (sleeve > 0)
      s.Add(q.NewShape()
                .Add(q.Poly(LimbPart(b.arm, 0, sleeve, grow * 0.7)))
                .Add(q.Ellipse(b.arm.a.x, b.arm.a.y, b.arm.wa / 2 + grow * 0.7, b.arm.wa / 2 + grow * 0.7)));
    else  // armholes: the shoulder cut in
      s.Cut(q.Ellipse(b.cu - Half(b, b.neckBase + 14) - 6, b.neckBase + 26, 12, 26));
  const double n = b.neckHalf;
  switch (neck) {
    case Neck::kCrew: s.Cut(p.Ellipse(b.cu, b.neckBase - 4, n + 3, 9)); break;
    case Neck::kScoop: s.Cut(p.Ellipse(b.cu, b.neckBase - 2, n + 12, 18)); break;
    case Neck::kV:
      // The triangle starts 12 units above the neck's base, clear of the cloth's top edge, so the
      // opening has no strip left across it. Its point lies 28 below the base, and collars and
      // ribs drawn by hand end at the same place.
      s.Cut(p.Poly({{b.cu - n - 3, b.neckBase - 12}, {b.cu + n + 3, b.neckBase - 12}, {b.cu, b.neckBase + 28}}));
      break;
    case Neck::kDeepV:
      // The point 70 units below the base is shared by the lapels of suits and by the buttons,
      // which start beneath it; a change here has to be carried over to them.
      s.Cut(p.Poly({{b.cu - n - 5, b.neckBase - 12}, {b.cu + n + 5, b.neckBase - 12}, {b.cu, b.neckBase + 70}}));
      break;
    case Neck::kNone: break;
  }
  return s;
}

// Legs of trousers down to `length` of the legs, from the waist.
Shape TrouserShape(const Pen& p, const Body& b, double length, double grow) {
  // The trunk reaches 2 units below the crotch and the legs start above it, so they overlap and
  // join without a gap.
  Shape s = p.NewShape().Add(p.Poly(Torso(b, b.waist - 4, b.crotch + 2, grow)));
  for (const Pen& q : Sides(p, b)) s.Add(q.NewShape().Add(q.Poly(LimbPart(b.leg, 0, length, grow))));
  return s;
}

// A skirt from the waist to `hem`, its half width there `flare` units beyond the hips.
Shape SkirtShape(const Pen& p, const Body& b, double hem, double flare) {
  // Six corners: waist, hips, hem and back. On the woman the hip half width is 37, so a plain
  // skirt with flare 9 is 2 * (37 + 9) = 92 units wide at its hem.
  const double top = b.waist - 4, hip = Half(b, b.crotch);
  return p.NewShape().Add(p.Poly({{b.cu - Half(b, top) - 2, top},
                                  {b.cu + Half(b, top) + 2, top},
                                  {b.cu + hip + 3, b.crotch - 10},
                                  {b.cu + hip + flare, hem},
                                  {b.cu - hip - flare, hem},
                                  {b.cu - hip - 3, b.crotch - 10}}));
}

// The end is included: from 84 to 104 in steps of 20 there are two buttons. The step must be above
// zero or the loop would not end.
void Buttons(const Pen& p, double u, double v0, double v1, double step, Rgb colour) {
  for (double v = v0; v <= v1; v += step) p.Ellipse(u, v, 1.8, 1.8, colour);
}

// One leaf is drawn and its mirror makes the other. They are painted over the cloth, so this has
// to be called after PaintCloth.
void ShirtCollar(const Pen& p, const Body& b, Rgb colour) {
  for (const Pen& q : Sides(p, b))
    q.Paint(q.NewShape().Add(q.Poly({{b.cu - 1, b.neckBase + 6},
                                     {b.cu - b.neckHalf - 7, b.neckBase - 8},
                                     {b.cu - b.neckHalf - 5, b.neckBase + 8}})),
            colour, LineOf(colour));
}

// A band across the end of each sleeve (cuffs) or along the hem (ribbing).
void Cuffs(const Pen& p, const Body& b, const Shape& cloth, double sleeve, Rgb colour) {
  // Colours the last 0.06 of the arm up to `sleeve`, so the value must match the one given to
  // TopShape for the same garment; a larger one would put the band beyond the cloth, where it is
  // clipped away.
  for (const Pen& q : Sides(p, b)) {
    Shape band = q.NewShape().Add(q.Poly(LimbPart(b.arm, sleeve - 0.06, sleeve, 2)));
    p.Fill(band.Keep(cloth), colour);
  }
}

// The band spans the full width of the box and gets its form from the cloth. It reaches 4 units
// below `hem` so that the lower edge is covered; `hem` must be the one the shape was built with.
void Hem(const Pen& p, const Shape& cloth, double hem, double depth, Rgb colour) {
  Shape band = p.NewShape().Add(p.Rect(0, hem - depth, kAvatarWidth, depth + 4));
  p.Fill(band.Keep(cloth), colour);
}

void DrawTop(const Pen& p, const Body& b, const Garment& g, int sex) {
  const Rgb line = LineOf(g.main), trim = g.second;
  // Gives 256 on the man and 258 on the woman, well below the waistband, so a top worn with
  // trousers hides the belt.
  const double hem = b.waist + (sex == 2 ? 36 : 40);
  switch (g.cut) {
    case Cut::kShirt: {
      const Shape s = TopShape(p, b, 1, hem, 3, Neck::kV);
      PaintCloth(p, s, g);
      // Cuffs are one solid colour, taken from the pattern at (0, 0). For a striped shirt the
      // remainder of 400 by 12 is 4, which is inside a stripe, so they come out in the stripe's
      // colour, slightly darkened.
      Cuffs(p, b, s, 1, Darker(Cloth(g, 0, 0), 0.08));
      Seam(p, s, {{b.cu, b.neckBase + 24}, {b.cu, hem + 4}}, 1.4, line);
      Buttons(p, b.cu + 3, b.neckBase + 32, hem - 8, 18, line);
      ShirtCollar(p, b, g.pattern == Pattern::kPlain ? Lighter(g.main, 0.3) : g.main);
      break;
    }
    case Cut::kTee: {
      const Shape s = TopShape(p, b, 0.36, hem, 3, Neck::kCrew);
      PaintCloth(p, s, g);
      // Follows the very ellipse that the crew neck cuts out, so the band sits on the edge of the
      // opening. Changing one without the other would pull them apart.
      p.Stroke(ArcPoints(b.cu, b.neckBase - 4, b.neckHalf + 3, 9, 10, 170), 2.5,
               g.pattern == Pattern::kStripes ? g.second : Darker(g.main, 0.2));
      break;
    }
    case Cut::kPolo: {
      const Shape s = TopShape(p, b, 0.36, hem, 3, Neck::kV);
      PaintCloth(p, s, g);
      Seam(p, s, {{b.cu, b.neckBase + 10}, {b.cu, b.neckBase + 36}}, 1.4, line);
      Buttons(p, b.cu + 3, b.neckBase + 22, b.neckBase + 34, 12, trim);
      ShirtCollar(p, b, g.main);
      Cuffs(p, b, s, 0.36, Darker(g.main, 0.12));
      break;
    }
    case Cut::kHoodie: {
      // The hood lies on the shoulders behind the neck.
      Shape hood = p.NewShape().Add(p.Ellipse(b.cu, b.neckBase - 2, b.neckHalf + 18, 16));
      // Hollowing the hood leaves a ring round the neck. It is painted before the body of the
      // garment, which then covers its lower front.
      hood.Cut(p.Ellipse(b.cu, b.neckBase - 6, b.neckHalf + 2, 10));
      p.Paint(hood, Darker(g.main, 0.1), line);
      const Shape s = TopShape(p, b, 1, hem, 4, Neck::kCrew);
      PaintCloth(p, s, g);
      Hem(p, s, hem, 8, trim);
      Cuffs(p, b, s, 1, trim);
      Shape pocket = p.NewShape().Add(
          p.Poly({{b.cu - 24, b.waist - 6}, {b.cu + 24, b.waist - 6}, {b.cu + 30, hem - 10}, {b.cu - 30, hem - 10}}));
      p.Paint(pocket, Darker(g.main, 0.06), line);
      for (int side : {-1, 1})
        p.Stroke({{b.cu + side * 6, b.neckBase + 2}, {b.cu + side * 7, b.neckBase + 30}}, 2, kWhite);
      break;
    }
    case Cut::kKnit:
    case Cut::kSweatshirt:
    case Cut::kVNeck: {
      // Knits and sweatshirts take the same path and differ by their colours and pattern in the
      // table; the V-neck changes the opening and its rib.
      const Shape s = TopShape(p, b, 1, hem, 4, g.cut == Cut::kVNeck ? Neck::kV : Neck::kCrew);
      PaintCloth(p, s, g);
      const Rgb rib = Darker(g.main, 0.15);
      Hem(p, s, hem, 9, rib);
      Cuffs(p, b, s, 1, rib);
      // One unit outside the crew neck's cut in both directions, so the stroke of 4 lies across
      // the edge of the cloth.
      if (g.cut != Cut::kVNeck) p.Stroke(ArcPoints(b.cu, b.neckBase - 4, b.neckHalf + 4, 10, 10, 170), 4, rib);
      else
        for (int side : {-1, 1})
          p.Stroke({{b.cu + side * (b.neckHalf + 3), b.neckBase - 10}, {b.cu, b.neckBase + 28}}, 3.5, rib);
      // Ribbing lines across the bands.
      for (double u = 0; u < kAvatarWidth; u += 5) Seam(p, s, {{u, hem - 8}, {u, hem + 3}}, 1.0, Darker(rib, 0.15));
      break;
    }
    case Cut::kBlouse: {
      const bool lace = g.pattern == Pattern::kLace;
      // Flowered and lace blouses have full sleeves, the others sleeves over 0.4 of the arm.
      const Shape s = TopShape(p, b, g.pattern == Pattern::kFlowers || lace ? 1 : 0.4, hem, 4, Neck::kCrew);
      PaintCloth(p, s, g);
      if (lace) {
        // Discs of radius 4.5 set 8 apart overlap by one unit and form an unbroken edging.
        // Clipping removes what hangs below the cloth, leaving arches along the trunk's hem.
        Shape scallops = p.NewShape();
        for (double u = 0; u < kAvatarWidth; u += 8) scallops.Add(p.Ellipse(u, hem, 4.5, 4.5));
        scallops.Keep(s);
        p.Fill(scallops, g.second);
        for (double u = 4; u < kAvatarWidth; u += 8)
          p.Fill(p.NewShape().Add(p.Ellipse(u, hem - 8, 1.4, 1.4)).Keep(s), Darker(g.second, 0.2));
      }
      // A rounded collar of two halves and a bow at the throat.
      for (const Pen& q : Sides(p, b))
        q.Paint(q.NewShape().Add(q.Ellipse(b.cu - b.neckHalf + 2, b.neckBase + 1, 9, 6)), Lighter(g.main, 0.4), line);
      p.Paint(
          p.NewShape().Add(p.Poly({{b.cu, b.neckBase + 6}, {b.cu - 7, b.neckBase + 1}, {b.cu - 7, b.neckBase + 11}})),
          trim, line);
      p.Paint(
          p.NewShape().Add(p.Poly({{b.cu, b.neckBase + 6}, {b.cu + 7, b.neckBase + 1}, {b.cu + 7, b.neckBase + 11}})),
          trim, line);
      Buttons(p, b.cu, b.neckBase + 20, hem - 8, 16, line);
      break;
    }
    case Cut::kSleeveless: {
      // A sleeve of 0 makes TopShape cut armholes instead of adding sleeves.
      const Shape s = TopShape(p, b, 0, hem, 2, Neck::kScoop);
      PaintCloth(p, s, g);
      break;
    }
    case Cut::kCardigan: {
      // A tee under it, then the cardigan open over it.
      const Shape tee = TopShape(p, b, 0.3, hem - 4, 2, Neck::kCrew);
      p.Paint(tee, trim, LineOf(trim));
      const Shape s = TopShape(p, b, 1, hem, 4, Neck::kDeepV);
      PaintCloth(p, s, g);
      Hem(p, s, hem, 7, Darker(g.main, 0.15));
      Cuffs(p, b, s, 1, Darker(g.main, 0.15));
      // Starts at 76 below the neck's base, just under the V's point at 70, so no button floats
      // over the tee.
      Buttons(p, b.cu + 4, b.neckBase + 76, hem - 6, 14, trim);
      break;
    }
    case Cut::kLeather:
    case Cut::kDenimJacket: {
      const bool leather = g.cut == Cut::kLeather;
      const Shape tee = TopShape(p, b, 0.3, hem - 4, 2, Neck::kCrew);
      if (leather) p.Paint(tee, trim, LineOf(trim));
      // Jackets are cut 4 units longer and looser than other tops. The same hem + 4 goes to Hem
      // below, and the two have to stay equal.
      const Shape s = TopShape(p, b, 1, hem + 4, 5, leather ? Neck::kDeepV : Neck::kV);
      PaintCloth(p, s, g);
      for (const Pen& q : Sides(p, b)) {
        // Lapels or a shirt collar, and the chest pockets of the denim one.
        if (leather)
          q.Paint(q.NewShape().Add(q.Poly({{b.cu - b.neckHalf - 4, b.neckBase - 10},
                                           {b.cu - b.neckHalf - 16, b.neckBase + 6},
                                           {b.cu - 6, b.neckBase + 56},
                                           {b.cu - 4, b.neckBase + 64}})),
                  Lighter(g.main, 0.12), line);
        else {
          // The pocket lies on the left half and the mirrored pen adds its twin; the stroke after
          // it marks the flap in the thread's colour.
          q.Paint(q.NewShape().Add(q.Rect(b.cu - 30, b.neckBase + 30, 18, 16)), g.main, g.second);
          q.Stroke({{b.cu - 31, b.neckBase + 36}, {b.cu - 11, b.neckBase + 36}}, 1.2, g.second);
        }
      }
      if (!leather) {
        ShirtCollar(p, b, Lighter(g.main, 0.1));
        Seam(p, s, {{b.cu, b.neckBase + 28}, {b.cu, hem + 6}}, 1.4, g.second);
        Buttons(p, b.cu + 3, b.neckBase + 36, hem, 16, {200, 200, 205});
      } else {
        for (const Pen& q : Sides(p, b))
          Seam(q, s, {{b.cu - 5, b.neckBase + 66}, {b.cu - 5, hem + 6}}, 1.4, {170, 170, 175});
        for (const Pen& q : Sides(p, b))
          Seam(q, s, {{b.cu - 30, b.neckBase + 30}, {b.cu - 36, b.neckBase + 70}}, 2, Lighter(g.main, 0.3));
      }
      Hem(p, s, hem + 4, 7, Darker(g.main, 0.15));
      Cuffs(p, b, s, 1, Darker(g.main, 0.15));
      break;
    }
    default: break;
  }
}

void DrawBottom(const Pen& p, const Body& b, const Garment& g) {
  const Rgb line = LineOf(g.main);
  auto waistband = [&](const Shape& s, bool belt) {
    // Covers 4 units either side of the waist. Trousers and skirts start at waist - 4, so the band
    // begins exactly at their top edge; the clipping gives it their width.
    Shape band = p.NewShape().Add(p.Rect(0, b.waist - 4, kAvatarWidth, 8));
    p.Fill(band.Keep(s), belt ? Darker(g.second, 0.2) : Darker(g.main, 0.12));
    if (belt) p.Paint(p.NewShape().Add(p.Rect(b.cu - 5, b.waist - 4, 10, 8)), {200, 190, 140}, {120, 110, 70});
  };
  auto legLines = [&](const Shape& s, double length, Rgb colour) {
    for (const Pen& q : Sides(p, b)) {
      // Along returns the middle of the leg, so the crease runs from the hip over the knee to the
      // end. The width it also returns is not needed here.
      Pt knee, end;
      double w;
      Along(b.leg, 0.45, knee, w);
      Along(b.leg, length, end, w);
      Seam(q, s, {{b.leg.a.x, b.waist + 20}, knee, end}, 1.2, colour);
    }
  };
  switch (g.cut) {
    case Cut::kTrousers:
    case Cut::kJeans:
    case Cut::kCargo:
    case Cut::kTrack:
    case Cut::kSkinny:
    case Cut::kShorts: {
      // Shorts stop at 0.42 of the leg: on the man about 66 units below the hip joint, at a height
      // near 316, some 14 above the knee.
      const double length = g.cut == Cut::kShorts ? 0.42 : 1.0;
      const Shape s = TrouserShape(p, b, length, g.cut == Cut::kSkinny ? 1 : g.cut == Cut::kCargo ? 4 : 3);
      PaintCloth(p, s, g);
      // Denim cuts use the second colour as sewing thread for the fly and the curved pocket seams;
      // on trousers it colours the belt.
      const bool denim = g.cut == Cut::kJeans || g.cut == Cut::kSkinny;
      waistband(s, g.cut == Cut::kTrousers);
      Seam(p, s, {{b.cu, b.waist + 4}, {b.cu, b.crotch - 6}}, 1.3, denim ? g.second : line);
      if (denim)
        for (const Pen& q : Sides(p, b))
          Seam(q, s,
               CurvePoints({b.cu - Half(b, b.waist) + 2, b.waist + 6}, {b.cu - 18, b.waist + 10},
                           {b.cu - 14, b.waist + 2}),
               1.2, g.second);
      if (g.cut == Cut::kTrousers) legLines(s, 0.98, Darker(g.main, 0.18));
      if (g.cut == Cut::kCargo)
        for (const Pen& q : Sides(p, b)) {
          Pt at;
          double w;
          // The pocket is hung on the leg's outer edge: it begins 6 units outside it and, being 14
          // wide, reaches 8 inside. It is not clipped, so it stands out beyond the cloth.
          Along(b.leg, 0.38, at, w);
          q.Paint(q.NewShape().Add(q.Rect(at.x - w / 2 - 6, at.y - 12, 14, 22)), Darker(g.main, 0.08), line);
          q.Stroke({{at.x - w / 2 - 6, at.y - 6}, {at.x - w / 2 + 8, at.y - 6}}, 1.2, line);
        }
      if (g.cut == Cut::kTrack)
        for (const Pen& q : Sides(p, b)) {
          Pt top, bottom;
          double w0, w1;
          Along(b.leg, 0.0, top, w0);
          Along(b.leg, 1.0, bottom, w1);
          // Centred 1 unit outside the leg's own edge and 4 wide, so it stays within the 3 units
          // by which the trousers are wider than the leg.
          Seam(q, s, {{top.x - w0 / 2 - 1, top.y}, {bottom.x - w1 / 2 - 1, bottom.y}}, 4, g.second);
        }
      break;
    }
    case Cut::kSkirt:
    case Cut::kFlare:
    case Cut::kLongSkirt:
    case Cut::kMini:
    case Cut::kPleated: {
      // The long skirt's hem is a fixed height, just above the end of the woman's leg at 404. The
      // others follow the crotch: on her 298 for a mini and 332 for the rest.
      const double hem = g.cut == Cut::kLongSkirt ? 394 : g.cut == Cut::kMini ? b.crotch + 22 : b.crotch + 56;
      const double flare = g.cut == Cut::kFlare ? 14 : g.cut == Cut::kLongSkirt ? 12 : g.cut == Cut::kMini ? 5 : 9;
      const Shape s = SkirtShape(p, b, hem, flare);
      PaintCloth(p, s, g);
      waistband(s, false);
      if (g.cut == Cut::kPleated || g.cut == Cut::kFlare || g.cut == Cut::kLongSkirt)
        for (int k = -3; k <= 3; ++k) {
          // Folds start 6 units apart at the waist and fan out. The outermost ends at 3 / 3.6 of
          // the half width at the hem, so it stays inside the edge: 42.5 of 51 for a flared skirt
          // on the woman.
          const double spread = Half(b, b.crotch) + flare;
          Seam(p, s, {{b.cu + k * 6.0, b.waist + 8}, {b.cu + k * spread / 3.6, hem}}, 1.2, Darker(g.main, 0.2));
        }
      // Tells denim by colour: blue must exceed red by more than 40. {70, 110, 170} passes and
      // gets the front seam, black {35, 35, 40} does not. Another plain-cut skirt this blue added
      // to the table would get the seam too.
      if (g.main.b > g.main.r + 40 && g.cut == Cut::kSkirt)  // denim
        Seam(p, s, {{b.cu, b.waist + 4}, {b.cu, hem}}, 1.3, g.second);
      break;
    }
    default: break;
  }
}

void DrawSuit(const Pen& p, const Body& b, const Garment& g) {
  const Rgb line = LineOf(g.main);
  switch (g.cut) {
    case Cut::kSuit:
    case Cut::kTuxedo:
    case Cut::kBlazer: {
      const bool tux = g.cut == Cut::kTuxedo, casual = g.cut == Cut::kBlazer;
      // Suits have no trousers of their own in the table, so a passing garment is made up in the
      // jacket's colour, paler for a blazer, and drawn by DrawBottom. Its second colour is the
      // jacket's, which DrawBottom darkens for the belt.
      const Garment trousers = {"", Cut::kTrousers, casual ? Lighter(g.main, 0.35) : g.main, g.main};
      DrawBottom(p, b, trousers);
      // The shirt, with a tie or a bow tie, in the jacket's opening.
      const Rgb shirt = casual ? g.second : kWhite;
      // Reaches just to the waist, since the jacket laid over it leaves nothing below the V in
      // view. Without a blazer the neck is left uncut and the collar covers it.
      const Shape under = TopShape(p, b, 0.3, b.waist, 2, casual ? Neck::kCrew : Neck::kNone);
      p.Paint(under, shirt, LineOf(shirt));
      if (!casual) ShirtCollar(p, b, shirt);
      if (g.cut == Cut::kSuit)
        p.Paint(p.NewShape().Add(p.Poly({{b.cu, b.neckBase + 6},
                                         {b.cu - 4, b.neckBase + 14},
                                         {b.cu - 3, b.neckBase + 54},
                                         {b.cu, b.neckBase + 60},
                                         {b.cu + 3, b.neckBase + 54},
                                         {b.cu + 4, b.neckBase + 14}})),
                g.second, Darker(g.second, 0.4));
      if (tux) {
        p.Poly({{b.cu, b.neckBase + 7}, {b.cu - 9, b.neckBase + 2}, {b.cu - 9, b.neckBase + 12}}, g.second);
        p.Poly({{b.cu, b.neckBase + 7}, {b.cu + 9, b.neckBase + 2}, {b.cu + 9, b.neckBase + 12}}, g.second);
      }
      // Comes below the crotch, so the jacket covers the belt and the top of the trousers painted
      // earlier.
      const double hem = b.crotch + 6;
      const Shape jacket = TopShape(p, b, 1, hem, 5, Neck::kDeepV);
      PaintCloth(p, jacket, g);
      // The lapels run along the edges of the deep V and end at its point, 70 below the neck's
      // base, where the front seam takes over.
      for (const Pen& q : Sides(p, b))
        q.Paint(q.NewShape().Add(q.Poly({{b.cu - b.neckHalf - 5, b.neckBase - 10},
                                         {b.cu - b.neckHalf - 18, b.neckBase + 10},
                                         {b.cu - 6, b.neckBase + 64},
                                         {b.cu - 3, b.neckBase + 70}})),
                tux ? Lighter(g.main, 0.15) : Darker(g.main, 0.15), line);
      Seam(p, jacket, {{b.cu, b.neckBase + 70}, {b.cu + 4, hem + 6}}, 1.4, line);
      Buttons(p, b.cu - 3, b.neckBase + 84, b.neckBase + 104, 20, tux ? Lighter(g.main, 0.4) : Darker(g.main, 0.4));
      for (const Pen& q : Sides(p, b)) q.Stroke({{b.cu - 30, b.waist + 16}, {b.cu - 14, b.waist + 16}}, 2, line);
      if (casual) Cuffs(p, b, jacket, 1, Darker(g.main, 0.12));
      break;
    }
    case Cut::kDress:
    case Cut::kSleevelessDress:
    case Cut::kTwoPiece: {
      const bool sleeveless = g.cut == Cut::kSleevelessDress, jacket = g.cut == Cut::kTwoPiece;
      // On the woman 276 + 64 = 340, the height of her knee joint.
      const double hem = b.crotch + 64;
      if (jacket) {
        const Shape blouse = TopShape(p, b, 0, b.waist, 2, Neck::kCrew);
        p.Paint(blouse, g.second, LineOf(g.second));
      }
      // Skirt and upper part are joined before painting, so no outline crosses the waist. The
      // upper part ends 6 below the waist and the skirt begins 4 above it, which makes them
      // overlap.
      Shape s = SkirtShape(p, b, hem, jacket ? 8 : 13);
      s.Add(TopShape(p, b,
                     jacket       ? 1
                     : sleeveless ? 0
                                  : 0.34,
                     b.waist + 6, sleeveless ? 1 : 3,
                     jacket       ? Neck::kDeepV
                     : sleeveless ? Neck::kV
                                  : Neck::kScoop));
      PaintCloth(p, s, g);
      if (jacket) {
        for (const Pen& q : Sides(p, b))
          q.Paint(q.NewShape().Add(q.Poly({{b.cu - b.neckHalf - 5, b.neckBase - 10},
                                           {b.cu - b.neckHalf - 14, b.neckBase + 8},
                                           {b.cu - 4, b.neckBase + 62},
                                           {b.cu - 2, b.neckBase + 68}})),
                  Darker(g.main, 0.12), line);
        // Skirt and jacket are one shape here, so this line stands for the jacket's lower edge. It
        // is drawn wider than the cloth and clipped to it.
        Seam(p, s, {{b.cu - 50, b.crotch + 2}, {b.cu + 50, b.crotch + 2}}, 1.6, line);
        // On the woman this runs from 200 to 232 in steps of 14, giving three buttons at 200, 214
        // and 228.
        Buttons(p, b.cu, b.neckBase + 76, b.waist + 10, 14, Lighter(g.main, 0.5));
        Cuffs(p, b, s, 1, Darker(g.main, 0.12));
      } else {
        // A sash at the waist.
        Shape sash = p.NewShape().Add(p.Rect(0, b.waist - 2, kAvatarWidth, 7));
        p.Fill(sash.Keep(s), g.pattern == Pattern::kFlowers ? g.second : Darker(g.main, 0.2));
        // Leaves out k = 0, so the middle of the skirt stays smooth with two folds on either side.
        for (int k = -2; k <= 2; ++k)
          if (k) Seam(p, s, {{b.cu + k * 8.0, b.waist + 14}, {b.cu + k * 17.0, hem}}, 1.2, Darker(g.main, 0.12));
      }
      break;
    }
    default: break;
  }
}

void DrawShoes(const Pen& p, const Body& b, const Garment& g, int sex) {
  const Rgb line = LineOf(g.main);
  for (const Pen& q : Sides(p, b)) {
    // Coordinates are those of the left foot, where smaller u is the outer side; the mirrored pen
    // turns them round for the other one.
    const Pt f = b.foot;
    const double rx = b.footRx, ry = b.footRy;
    // A shoe seen from the front: the toe box, pointing a little outward, over the foot.
    auto toe = [&](double grow, double point) {
      // Six corners round the foot, widened by `grow`. `point` moves the outer corners alone,
      // which makes the toe of the high heels point outwards.
      return q.Poly({{f.x - rx - grow - point, f.y + 1},
                     {f.x - rx * 0.6 - grow, f.y - ry - grow},
                     {f.x + rx * 0.6 + grow, f.y - ry - grow},
                     {f.x + rx + grow, f.y + 1},
                     {f.x + rx * 0.7 + grow, f.y + ry + grow},
                     {f.x - rx * 0.7 - grow - point * 0.5, f.y + ry + grow}});
    };
    // Takes the leg from t0 down to its end, so a smaller t0 gives a taller shaft.
    auto ankle = [&](double t0, double grow) { return q.Poly(LimbPart(b.leg, t0, 1.0, grow)); };
    switch (g.cut) {
      case Cut::kDressShoes:
      case Cut::kPumps: {
        Shape shoe = q.NewShape().Add(toe(3, 0)).Add(q.Rect(f.x - rx * 0.7, f.y - ry - 4, rx * 1.4, 6));
        if (g.cut == Cut::kPumps) shoe.Cut(q.Ellipse(f.x, f.y - ry - 1, rx * 0.55, ry * 0.55));
        q.Paint(shoe, g.main, line);
        q.Stroke({{f.x - rx + 1, f.y + ry + 2}, {f.x + rx - 1, f.y + ry + 2}}, 2.2, g.second);
        q.Stroke({{f.x - rx * 0.5, f.y - 1}, {f.x - rx * 0.1, f.y - 3}}, 1.8, Lighter(g.main, 0.55));
        break;
      }
      case Cut::kSneakers:
      case Cut::kHighTops: {
        Shape shoe = q.NewShape().Add(toe(4, 0)).Add(ankle(g.cut == Cut::kHighTops ? 0.9 : 0.97, 3));
        q.Paint(shoe, g.main, line);
        // Deliberately wider than the shoe: keeping it to the shoe's shape gives the sole the
        // right outline at the sides.
        Shape sole = q.NewShape().Add(q.Rect(f.x - rx - 6, f.y + ry - 2, 2 * rx + 12, 8));
        q.Paint(sole.Keep(shoe), g.cut == Cut::kHighTops ? g.second : Darker(g.main, 0.05), line);
        for (int k = 0; k < 3; ++k)
          q.Stroke({{f.x - 4, f.y - ry + k * 3.0}, {f.x + 4, f.y - ry + k * 3.0}}, 1.3, Darker(g.main, 0.3));
        Seam(q, shoe, {{f.x - rx - 2, f.y + 2}, {f.x + rx + 2, f.y - 2}}, 2.6, g.second);
        break;
      }
      case Cut::kSandals:
      case Cut::kHeelSandals: {
        // Sandals have no closed upper. A flat sole goes under the foot and straps across it, so
        // the foot painted with the body shows between them.
        q.Paint(q.NewShape().Add(q.Ellipse(f.x, f.y + ry - 1, rx + 3, 3)), g.second, Darker(g.second, 0.3));
        for (double dv : {-2.0, 3.0}) q.Stroke({{f.x - rx, f.y + dv}, {f.x + rx, f.y + dv - 1}}, 2.6, g.main);
        q.Stroke({{f.x - rx * 0.6, f.y - ry - 4}, {f.x + rx * 0.6, f.y - ry - 4}}, 2.4, g.main);
        if (g.cut == Cut::kHeelSandals) q.Fill(q.NewShape().Add(q.Rect(f.x - rx - 2, f.y + ry, 3, 8)), g.second);
        break;
      }
      case Cut::kBoots: {
        // The woman's boots start at 0.55 of the leg, about height 342 and just below her knee;
        // the man's at 0.78 cover the lower shin.
        Shape boot = q.NewShape().Add(toe(3, 0)).Add(ankle(sex == 2 ? 0.55 : 0.78, 3));
        q.Paint(boot, g.main, line);
        Shape sole = q.NewShape().Add(q.Rect(f.x - rx - 6, f.y + ry - 1, 2 * rx + 12, 6));
        q.Fill(sole.Keep(boot), g.second);
        Pt top;
        double w;
        // A hundredth below the start of the shaft, so the band lies on the boot and not on its
        // upper edge.
        Along(b.leg, sex == 2 ? 0.56 : 0.79, top, w);
        Seam(q, boot, {{top.x - w / 2 - 4, top.y + 3}, {top.x + w / 2 + 4, top.y + 3}}, 3, Darker(g.main, 0.2));
        break;
      }
      case Cut::kHeels: {
        Shape shoe = q.NewShape().Add(toe(2, 4));
        shoe.Cut(q.Ellipse(f.x + 1, f.y - ry, rx * 0.6, ry * 0.7));
        q.Paint(shoe, g.main, line);
        q.Paint(q.NewShape().Add(q.Poly({{f.x + rx - 2, f.y + ry},
                                         {f.x + rx + 2, f.y + ry},
                                         {f.x + rx + 1, f.y + ry + 9},
                                         {f.x + rx - 1, f.y + ry + 9}})),
                g.second, Darker(g.second, 0.3));
        q.Stroke({{f.x - rx * 0.6, f.y}, {f.x - rx * 0.2, f.y - 2}}, 1.6, Lighter(g.main, 0.5));
        break;
      }
      default: break;
    }
  }
}

// A number that is not in the table draws nothing and reports nothing. Requests are refused
// earlier by CheckGarment and CheckOutfit, and GarmentExtent finds an empty area in that case.
void DrawGarment(const Pen& p, int sex, int kind, int n) {
  const Garment* g = FindGarment(sex, kind, n);
  if (!g) return;
  const Body& b = BodyOf(sex);
  switch (kind) {
    case kTop: DrawTop(p, b, *g, sex); break;
    case kBottom: DrawBottom(p, b, *g); break;
    case kSuit: DrawSuit(p, b, *g); break;
    // FindGarment has already turned away other kinds, so what is left here is shoes.
    default: DrawShoes(p, b, *g, sex); break;
  }
}

// --- the figures ---

const std::vector<const char*> kKindWords = {"top", "bottom", "suit", "shoes"};

// The body, avatar and worn figures take their pen from here. Given the same box, a garment
// overlay therefore falls on the same pixels as the body; using another fit in one of them would
// shift the layers.
Pen AvatarPen(Canvas& canvas, double x, double y, double w, double h) {
  return Pen::Stretch(canvas, x, y, w, h, kAvatarWidth, kAvatarHeight);
}

void DrawFaceAt(const Pen& p, const Body& b, int sex, int face, int turn, int mood) {
  // Back and front share one pen, so they line up, and the back goes first because the front is
  // laid over it.
  const Pen head = p.Inner(b.faceU, b.faceV, b.faceW, b.faceH, kHeadWidth, kHeadHeight);
  const FaceStyle& style = FaceStyleOf(sex, face);
  DrawHeadBack(head, style, sex, {turn, kTurnMedium}, kHeadHeight);
  DrawHeadFront(head, style, sex, {turn, kTurnMedium}, mood, kHeadHeight);
}

std::string DrawBodyFigure(Canvas& canvas, double x, double y, double w, double h, const FigureArgs& a) {
  const int sex = a["sex"], face = a["face"];
  const Body& b = BodyOf(sex);
  const Pen p = AvatarPen(canvas, x, y, w, h);
  const bool shadow = a["shadow"] == 1;
  DrawBodyShape(p, b, sex, a.ColourOr("skin", kBodySkin), shadow);
  if (shadow) {
    // A plain oval replaces the head, whichever face was asked for. It is somewhat smaller than
    // the face box: 0.4 of its width and 0.46 of its height from the centre.
    p.Fill(p.NewShape().Add(p.Ellipse(b.faceU + b.faceW / 2, b.faceV + b.faceH * 0.52, b.faceW * 0.4, b.faceH * 0.46)),
           kShadow);
  } else if (face) {
    // Face 0, the default of this figure, leaves the body without a head so that one can be laid
    // over it.
    DrawFaceAt(p, b, sex, face, kFront, kNeutral);
  }
  return "";
}

std::string DrawAvatarFigure(Canvas& canvas, double x, double y, double w, double h, const FigureArgs& a) {
  const int sex = a["sex"], face = a["face"];
  const Body& b = BodyOf(sex);
  const Pen p = AvatarPen(canvas, x, y, w, h);
  DrawBodyShape(p, b, sex, a.ColourOr("skin", kBodySkin), false);
  // In the dressing room's order: the face, the shoes, then a suit or the bottom and the top.
  if (face) DrawFaceAt(p, b, sex, face, a["turn"], a["mood"]);
  // Shoes go on before trousers and skirts, so long hems fall over them. A number of 0 means the
  // item is not worn.
  if (a["shoes"]) DrawGarment(p, sex, kShoes, a["shoes"]);
  // A suit takes the place of both other garments; a top or a bottom given along with it is
  // ignored.
  if (a["suit"]) {
    DrawGarment(p, sex, kSuit, a["suit"]);
  } else {
    // The bottom comes first because the top hangs over its waistband.
    if (a["bottom"]) DrawGarment(p, sex, kBottom, a["bottom"]);
    if (a["top"]) DrawGarment(p, sex, kTop, a["top"]);
  }
  return "";
}

std::string DrawWornFigure(Canvas& canvas, double x, double y, double w, double h, const FigureArgs& a) {
  // Draws the garment alone, at its place in the avatar's box, without a body.
  DrawGarment(AvatarPen(canvas, x, y, w, h), a["sex"], a["kind"], a["n"]);
  return "";
}

// The rectangle a garment covers on an avatar of its own size (200 by 440 pixels).
struct Extent {
  int x0, y0, x1, y1;
};

Extent GarmentExtent(int sex, int kind, int n) {
  // The result depends on the key alone, as the table is constant, so it is kept for the rest of
  // the run. This saves drawing the garment a second time and looking through 200 * 440 = 88,000
  // pixels for a repeated request.
  static std::map<std::tuple<int, int, int>, Extent> known;
  const auto key = std::make_tuple(sex, kind, n);
  if (const auto it = known.find(key); it != known.end()) return it->second;
  std::vector<std::uint8_t> scratch(static_cast<std::size_t>(kAvatarWidth) * kAvatarHeight * 3, 0);
  // The loop below fills `scratch` after the canvas is made, so the canvas has to work on this
  // very buffer, three bytes a pixel, and the buffer has to outlive it.
  Canvas trial(static_cast<int>(kAvatarWidth), static_cast<int>(kAvatarHeight), scratch);
  // Pure blue stands for "not painted": no figure paints it.
  for (std::size_t i = 2; i < scratch.size(); i += 3) scratch[i] = 255;
  // With no offset and a scale of 1 a design unit is a pixel, so the extent found can be used
  // directly as design coordinates.
  DrawGarment(Pen(trial, 0, 0, 1, 1), sex, kind, n);
  // Starts turned inside out, so the first painted pixel sets all four sides. If nothing is
  // painted it stays that way, with x1 below x0, which the caller takes as empty.
  Extent e = {trial.Width(), trial.Height(), 0, 0};
  for (int py = 0; py < trial.Height(); ++py)
    for (int px = 0; px < trial.Width(); ++px)
      if (!(trial.Get(px, py) == kBlueKey)) {
        e.x0 = std::min(e.x0, px), e.y0 = std::min(e.y0, py);
        // The right and lower sides are one past the last painted pixel, so x1 - x0 is the width
        // in pixels.
        e.x1 = std::max(e.x1, px + 1), e.y1 = std::max(e.y1, py + 1);
      }
  return known[key] = e;
}

std::string DrawGarmentFigure(Canvas& canvas, double x, double y, double w, double h, const FigureArgs& a) {
  // The garment's extent as worn by an avatar of its own size, then the garment fitted to the box.
  const auto [x0, y0, x1, y1] = GarmentExtent(a["sex"], a["kind"], a["n"]);
  // An empty extent also covers a garment that does not exist, so this must stay ahead of the
  // FindGarment result being dereferenced below.
  if (x1 <= x0) return "";
  // Fits an area the size of the extent into the box, then shifts the origin so that the extent's
  // corner lands on the box's corner. The drawing code below can go on using the avatar's
  // coordinates.
  const Pen fit = Pen::Fit(canvas, x, y, w, h, x1 - x0, y1 - y0).Moved(-x0, -y0);
  // Laid out alone, a top or a suit shows its inside at the neck rather than a hole.
  const int kind = a["kind"];
  if (kind == kTop || kind == kSuit) {
    const Body& b = BodyOf(a["sex"]);
    const Garment& g = *FindGarment(a["sex"], kind, a["n"]);
    // Painted before the garment and made 4 units narrower than the body, so it appears through
    // the neck opening and not beside the cloth.
    Shape inside = fit.NewShape().Add(fit.Poly(Torso(b, b.neckBase - 3, b.neckBase + 80, -4)));
    // Limits the lining to a strip a little wider than the neck; the ellipse added next forms the
    // back of the neckline.
    inside.Keep(fit.NewShape().Add(fit.Rect(b.cu - b.neckHalf - 8, b.neckBase - 14, 2 * b.neckHalf + 16, 100)));
    inside.Add(fit.Ellipse(b.cu, b.neckBase - 4, b.neckHalf + 4, 12));
    fit.Fill(inside, Darker(g.main, 0.35));
  }
  DrawGarment(fit, a["sex"], kind, a["n"]);
  return "";
}

std::string CheckGarment(const FigureArgs& a) {
  // An empty text means the arguments are accepted; otherwise it says what is wrong. The figure
  // admits numbers up to 99, far more than the lists hold, so this lookup is what keeps out the
  // rest.
  if (FindGarment(a["sex"], a["kind"], a["n"])) return "";
  return "no garment " + std::to_string(a["n"]) + " of kind " + kKindWords[static_cast<std::size_t>(a["kind"])];
}

std::string CheckOutfit(const FigureArgs& a) {
  // These words are at once the argument names read from the request and the order of Kind, so
  // they must agree with the parameters of AvatarFigure and with the enum.
  const char* names[kKindCount] = {"top", "bottom", "suit", "shoes"};
  for (int k = 0; k < kKindCount; ++k)
    if (a[names[k]] && !FindGarment(a["sex"], k, a[names[k]]))
      return "no garment " + std::to_string(a[names[k]]) + " of kind " + names[k];
  return "";
}

}  // namespace

// The default face is 0, so a bare request gives a body in underwear without a head; in
// AvatarFigure the default is face 1.
Figure BodyFigure() {
  return {"body",
          {{"sex", {}, 1, 2, 1}, {"face", {}, 0, kFaceCount, 0}, {"shadow", {}, 0, 1, 0}, {"skin", {}, 0, 0, -1, true}},
          DrawBodyFigure};
}

// The four garment arguments default to 0, not worn. Their names must match those read in
// DrawAvatarFigure and CheckOutfit.
Figure AvatarFigure() {
  return {"avatar",
          {{"sex", {}, 1, 2, 1},
           {"face", {}, 0, kFaceCount, 1},
           {"turn", TurnWords(), 0, 0, kFront},
           {"mood", MoodWords(), 0, 0, kNeutral},
           {"top", {}, 0, 99, 0},
           {"bottom", {}, 0, 99, 0},
           {"suit", {}, 0, 99, 0},
           {"shoes", {}, 0, 99, 0},
           {"skin", {}, 0, 0, -1, true}},
          DrawAvatarFigure,
          CheckOutfit};
}

// Takes the same arguments as GarmentFigure but keeps the garment at its place on the body, for
// laying over a body drawn in the same box.
Figure WornFigure() {
  return {"worn",
          {{"sex", {}, 1, 2, 1}, {"kind", kKindWords, 0, 0, kTop}, {"n", {}, 1, 99, 1}},
          DrawWornFigure,
          CheckGarment};
}

// Enlarges or shrinks the garment to fill its own box, so its place and scale no longer match a
// body's.
Figure GarmentFigure() {
  return {"garment",
          {{"sex", {}, 1, 2, 1}, {"kind", kKindWords, 0, 0, kTop}, {"n", {}, 1, 99, 1}},
          DrawGarmentFigure,
          CheckGarment};
}

}  // namespace tools
