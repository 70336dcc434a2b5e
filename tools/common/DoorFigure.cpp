// The door of the psychological test: a panelled leaf hung on its left hinge with a sign on its
// upper panel, swinging open toward the viewer in three steps onto the lit room behind it.
#include <cmath>

#include <string>

#include "common/Figures.h"

namespace tools {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kW = 150, kH = 310;  // design units of the doorway
constexpr Rgb kDark{40, 30, 50}, kLight{255, 240, 200}, kSpark{255, 255, 250}, kSign{255, 255, 255}, kKnob{250, 210, 80};

enum Sign { kNone, kO, kX, kHeart };

// A point of the leaf: u across it from the hinge (0) to the free edge (1), v down it (0 to 1).
// Opening, the free edge comes toward the viewer: it draws nearer the hinge and stands taller.
Pt LeafPoint(int open, double u, double v) {
  const double reach = 1.0 - 0.3 * open;
  const double grow = 0.02 * open * u * kH;
  const double top = -grow, bottom = kH + grow;
  return {u * reach * kW, top + (bottom - top) * v};
}

std::vector<Pt> LeafQuad(int open, double u0, double v0, double u1, double v1) {
  return {LeafPoint(open, u0, v0), LeafPoint(open, u1, v0), LeafPoint(open, u1, v1), LeafPoint(open, u0, v1)};
}

// A four-pointed glint of the light behind.
void Glint(const Pen& pen, double u, double v, double r) {
  const double k = r / 3;
  pen.Poly({{u, v - r}, {u + k, v - k}, {u + r, v}, {u + k, v + k}, {u, v + r}, {u - k, v + k}, {u - r, v}, {u - k, v - k}},
           kSpark);
}

void DrawSign(const Pen& pen, int open, int sign) {
  // Centred on the upper panel, squeezed with the leaf as it turns.
  auto at = [open](double du, double dv) { return LeafPoint(open, 0.5 + du, 0.265 + dv); };
  switch (sign) {
    case kO: {
      std::vector<Pt> outer, inner;
      for (int i = 0; i < 48; ++i) {
        const double a = 2 * kPi * i / 48;
        outer.push_back(at(0.17 * std::cos(a), 0.085 * std::sin(a)));
        inner.push_back(at(0.11 * std::cos(a), 0.055 * std::sin(a)));
      }
      Shape ring = pen.NewShape();
      ring.Add(pen.Poly(outer)).Cut(pen.Poly(inner));
      pen.Fill(ring, kSign);
      break;
    }
    case kX:
      pen.Stroke({at(-0.15, -0.075), at(0.15, 0.075)}, 9, kSign);
      pen.Stroke({at(0.15, -0.075), at(-0.15, 0.075)}, 9, kSign);
      break;
    case kHeart: {
      std::vector<Pt> heart;
      for (int i = 0; i < 60; ++i) {
        const double t = 2 * kPi * i / 60;
        const double x = 16 * std::pow(std::sin(t), 3);
        const double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        heart.push_back(at(x / 16 * 0.2, -y / 17 * 0.09));
      }
      pen.Fill(pen.NewShape().Add(pen.Poly(heart)), {230, 60, 110});
      break;
    }
    default:
      break;
  }
}

std::string DrawDoorFigure(Canvas& canvas, double x, double y, double w, double h, const FigureArgs& args) {
  const Pen pen = Pen::Stretch(canvas, x, y, w, h, kW, kH);
  const int open = args["open"];
  const Rgb leaf = args.ColourOr("color", {200, 120, 96});
  // The doorway: dark while shut, the lit room beyond once the leaf moves.
  const Rgb beyond = open ? kLight : kDark;
  pen.Paint(pen.NewShape().Add(pen.Rect(0, 0, kW, kH)), beyond, Darker(beyond, 0.25));
  if (open >= 2) {
    Glint(pen, 112, 90, 14);
    Glint(pen, 128, 200, 9);
  }
  if (open == 3) Glint(pen, 80, 150, 18);
  // The leaf, its two sunken panels, its knob and its sign.
  pen.Paint(pen.NewShape().Add(pen.Poly(LeafQuad(open, 0, 0, 1, 1))), leaf, Darker(leaf, 0.5));
  for (double top : {0.07, 0.53})
    pen.Paint(pen.NewShape().Add(pen.Poly(LeafQuad(open, 0.14, top, 0.86, top + 0.39))), Darker(leaf, 0.12),
              Darker(leaf, 0.4));
  const Pt knob = LeafPoint(open, 0.9, 0.5);
  pen.Ellipse(knob.x, knob.y, 5 * (1.0 - 0.3 * open) + 1, 6, kKnob);
  DrawSign(pen, open, args["sign"]);
  return "";
}

}  // namespace

Figure DoorFigure() {
  return {"door",
          {{"open", {}, 0, 3, 0}, {"color", {}, 0, 0, 0xC87860, true}, {"sign", {"none", "o", "x", "heart"}, 0, 0, 0}},
          DrawDoorFigure};
}

}  // namespace tools
