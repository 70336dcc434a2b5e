// The meeting result's rank, nine steps from bronze to a crown: medals of bronze, silver and
// gold on a red ribbon (ranks 0-2), cups of the three metals (3-5) and crowns (6-8, the last with
// a laurel), those six trimmed in the member's colour: blue for a man, pink for a woman.
#include <cmath>

#include <string>

#include "common/Figures.h"

namespace tools {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr Rgb kBronze{205, 127, 50}, kSilver{200, 205, 215}, kGold{245, 195, 50};
constexpr Rgb kRibbon{200, 40, 50}, kManTrim{60, 110, 220}, kWomanTrim{235, 100, 160}, kLaurel{70, 150, 60};

// Ten points, 36 degrees apart, alternate between the full radius and 0.45 of it. Starting at -90
// degrees puts the first tip straight up, as y grows downward: Star(50, 67, 15) begins at (50, 52)
// and its inner corners lie 6.75 from the centre.
std::vector<Pt> Star(double u, double v, double r) {
  std::vector<Pt> pts;
  for (int i = 0; i < 10; ++i) {
    const double angle = -kPi / 2 + kPi * i / 5, reach = i % 2 ? r * 0.45 : r;
    pts.push_back({u + std::cos(angle) * reach, v + std::sin(angle) * reach});
  }
  return pts;
}

// The two ribbon tails cross at the centre and end near y = 45. The disc, whose top is at y = 37,
// is painted after them and hides those ends.
void Medal(const Pen& p, Rgb metal) {
  for (const Pen& q : {p, p.Mirrored(50)}) {
    q.Paint(q.NewShape().Add(q.Poly({{26, 2}, {42, 2}, {56, 44}, {44, 46}})), kRibbon, Darker(kRibbon, 0.4));
    q.Stroke({{34, 2}, {49, 45}}, 2.5, {250, 245, 240});
  }
  p.Paint(p.NewShape().Add(p.Ellipse(50, 66, 29, 29)), metal, Darker(metal, 0.45));
  p.Stroke(EllipsePoints(50, 66, 22, 22), 2, Darker(metal, 0.2));
  p.Paint(p.NewShape().Add(p.Poly(Star(50, 67, 15))), Lighter(metal, 0.35), Darker(metal, 0.3));
}

void Cup(const Pen& p, Rgb metal, Rgb trim) {
  // The handles come first so that the bowl covers their inner ends.
  for (const Pen& q : {p, p.Mirrored(50)}) q.Stroke(ArcPoints(24, 30, 12, 14, 90, 270), 4, Darker(metal, 0.15));
  // The outline runs along the rim from left to right, down the right side to (50, 62) and back up
  // the left side; the two curves must be appended in this order or the polygon would cross
  // itself.
  std::vector<Pt> bowl = {{20, 12}, {80, 12}};
  const std::vector<Pt> curve = CurvePoints({80, 12}, {78, 58}, {50, 62}, 10);
  const std::vector<Pt> back = CurvePoints({50, 62}, {22, 58}, {20, 12}, 10);
  bowl.insert(bowl.end(), curve.begin(), curve.end());
  bowl.insert(bowl.end(), back.begin(), back.end());
  p.Paint(p.NewShape().Add(p.Poly(bowl)), metal, Darker(metal, 0.45));
  p.Stroke({{30, 18}, {32, 42}}, 3, Lighter(metal, 0.5));
  p.Paint(p.NewShape().Add(p.Poly(HeartPoints(41, 25, 22, 20))), trim, Darker(trim, 0.4));
  // The stem spans y = 61 to 77, overlapping the bowl's bottom at 62 and the foot's top at 76, so
  // no gap shows.
  p.Paint(p.NewShape().Add(p.Rect(45, 61, 10, 16)), Darker(metal, 0.1), Darker(metal, 0.45));
  p.Paint(p.NewShape().Add(p.Poly({{32, 76}, {68, 76}, {74, 96}, {26, 96}})), trim, Darker(trim, 0.45));
  p.Paint(p.NewShape().Add(p.Rect(38, 81, 24, 9)), metal, Darker(metal, 0.4));
}

void Crown(const Pen& p, Rgb metal, Rgb trim, bool laurel) {
  if (laurel)
    for (const Pen& q : {p, p.Mirrored(50)})
      for (int i = 0; i < 6; ++i) {
        // The leaves climb the left side from 115 to 225 degrees in steps of 22: the first is near
        // (32, 89), the last near (20, 34). The mirrored pen makes the right branch, and the crown
        // painted later lies over both.
        const double angle = (115 + 22 * i) * kPi / 180;
        const double u = 50 + std::cos(angle) * 42, v = 58 + std::sin(angle) * 34;
        q.Paint(q.NewShape().Add(q.Ellipse(u, v, 5, 8)), kLaurel, Darker(kLaurel, 0.4));
      }
  std::vector<Pt> crown = {{16, 82}, {14, 30}, {30, 50}, {40, 22}, {50, 44}, {60, 22}, {70, 50}, {86, 30}, {84, 82}};
  p.Paint(p.NewShape().Add(p.Poly(crown)), metal, Darker(metal, 0.45));
  for (Pt tip : std::vector<Pt>{{14, 28}, {40, 20}, {60, 20}, {86, 28}})
    p.Paint(p.NewShape().Add(p.Ellipse(tip.x, tip.y, 4, 4)), Lighter(metal, 0.4), Darker(metal, 0.4));
  p.Paint(p.NewShape().Add(p.Rect(15, 66, 70, 16)), Darker(metal, 0.12), Darker(metal, 0.45));
  // A ruby in the middle between two stones of the member's colour.
  for (int i = 0; i < 3; ++i) {
    const bool middle = i == 1;
    p.Paint(p.NewShape().Add(p.Ellipse(30 + 20 * i, 74, middle ? 6 : 4.5, middle ? 5.5 : 4.5)),
            middle ? Rgb{220, 30, 40} : trim, Darker(trim, 0.45));
  }
  // The star hangs above the gap between the two middle peaks, its top tip at y = 3, still inside
  // the 100-unit box.
  if (laurel) p.Paint(p.NewShape().Add(p.Poly(Star(50, 12, 9))), {255, 240, 150}, Darker(kGold, 0.3));
}

std::string DrawMedalFigure(Canvas& canvas, double x, double y, double w, double h, const FigureArgs& a) {
  const Pen p = Pen::Fit(canvas, x, y, w, h, 100, 100);
  const int rank = a["rank"];
  // Medals take no trim, so this shows only from rank 3 up.
  const Rgb trim = a["sex"] == 2 ? kWomanTrim : kManTrim;
  // One metal per rank, matching the 0 to 8 declared for "rank" in MedalFigure; a further rank
  // needs an entry here too. Ranks 7 and 8 are both gold, so only the laurel and star tell them
  // apart.
  static constexpr Rgb kMetal[9] = {kBronze, kSilver, kGold, kBronze, kSilver, kGold, kSilver, kGold, kGold};
  if (rank < 3)
    Medal(p, kMetal[rank]);
  else if (rank < 6)
    Cup(p, kMetal[rank], trim);
  else
    Crown(p, kMetal[rank], trim, rank == 8);
  return "";
}

}  // namespace

// The default sex of 1 gives the man's trim.
Figure MedalFigure() { return {"medal", {{"rank", {}, 0, 8, 0}, {"sex", {}, 1, 2, 1}}, DrawMedalFigure}; }

}  // namespace tools
