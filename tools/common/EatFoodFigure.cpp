// The ramen game's four foods: a glass of water, a bowl of cold noodles, a plate of pickled radish
// and a plate of kimchi, each whole on its dish or as the bite a player lifts to the mouth.
#include "common/Figures.h"

namespace tools {
namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kGlass{200, 230, 245}, kWater{120, 185, 235};
constexpr Rgb kSteel{200, 200, 190}, kBroth{225, 200, 150}, kNoodle{150, 120, 100};
constexpr Rgb kRadish{250, 220, 60}, kKimchi{215, 45, 35}, kCabbage{245, 225, 190};
constexpr Rgb kPlate{245, 245, 240}, kChopstick{170, 120, 60};

enum Kind { kWaterKind, kNoodles, kRadishKind, kKimchiKind };

// A small round plate seen from the front, its rim at v 52..76 of a 100:80 box.
void Plate(const Pen& pen) {
  pen.Paint(pen.NewShape().Add(pen.Ellipse(50, 64, 46, 13)), kPlate, Darker(kPlate, 0.45));
  pen.Ellipse(50, 63, 32, 8, Darker(kPlate, 0.08));
}

void RadishSlice(const Pen& pen, double u, double v, double r) {
  Shape s = pen.NewShape();
  s.Add(pen.Ellipse(u, v, r, r * 0.55)).Cut(pen.NewShape().Add(pen.Rect(u - r, v - r, 2 * r, r * 0.7)));
  pen.Paint(s, kRadish, Darker(kRadish, 0.4));
}

void KimchiPiece(const Pen& pen, double u, double v, double s) {
  Shape leaf = pen.NewShape();
  leaf.Add(pen.Poly({{u - 10 * s, v + 4 * s}, {u - 4 * s, v - 8 * s}, {u + 9 * s, v - 6 * s}, {u + 11 * s, v + 5 * s}}));
  pen.Paint(leaf, kKimchi, Darker(kKimchi, 0.45));
  pen.Stroke({{u - 6 * s, v + 2 * s}, {u + 6 * s, v - 3 * s}}, 2.5 * s, kCabbage);
}

void Chopsticks(const Pen& pen, double tipU, double tipV) {
  pen.Stroke({{tipU + 44, tipV - 36}, {tipU, tipV - 2}}, 3, kChopstick);
  pen.Stroke({{tipU + 48, tipV - 30}, {tipU + 2, tipV + 2}}, 3, kChopstick);
}

// Each food in a box of 100:80.
void Whole(const Pen& pen, int kind) {
  switch (kind) {
    case kWaterKind: {
      Shape glass = pen.NewShape();
      glass.Add(pen.Poly({{30, 4}, {70, 4}, {64, 76}, {36, 76}}));
      pen.Paint(glass, kGlass, Darker(kGlass, 0.45));
      pen.Fill(pen.NewShape().Add(pen.Poly({{33, 24}, {67, 24}, {64, 73}, {36, 73}})), kWater);
      pen.Stroke({{38, 30}, {40, 66}}, 3, kWhite);
      break;
    }
    case kNoodles: {
      Shape bowl = pen.NewShape();
      bowl.Add(pen.Ellipse(50, 36, 48, 40)).Keep(pen.NewShape().Add(pen.Rect(0, 36, 100, 44)));
      pen.Paint(bowl, kSteel, Darker(kSteel, 0.45));
      pen.Paint(pen.NewShape().Add(pen.Ellipse(50, 36, 48, 12)), kBroth, Darker(kSteel, 0.45));
      for (double v : {31.0, 36.0, 41.0})
        pen.Stroke({{12, v}, {26, v - 3}, {40, v + 2}, {54, v - 3}, {68, v + 2}, {84, v - 2}}, 2.5, kNoodle);
      pen.Paint(pen.NewShape().Add(pen.Ellipse(60, 30, 9, 6)), kWhite, Darker(kWhite, 0.3));
      pen.Ellipse(60, 30, 4, 3, {250, 180, 40});
      pen.Stroke({{28, 30}, {40, 27}}, 3, {90, 170, 70});
      pen.Stroke({{72, 40}, {84, 37}}, 3, {90, 170, 70});
      pen.Stroke({{20, 58}, {80, 58}}, 3, kWhite);
      break;
    }
    case kRadishKind:
      Plate(pen);
      RadishSlice(pen, 34, 58, 14);
      RadishSlice(pen, 56, 55, 14);
      RadishSlice(pen, 66, 63, 13);
      break;
    default:
      Plate(pen);
      KimchiPiece(pen, 36, 58, 1.3);
      KimchiPiece(pen, 60, 54, 1.3);
      KimchiPiece(pen, 54, 64, 1.1);
      break;
  }
}

// The bite on its way to the mouth, in the same box: the glass tipped, or the chopsticks holding
// noodles, a slice or a leaf.
void Bite(const Pen& pen, int kind) {
  switch (kind) {
    case kWaterKind: {
      Shape glass = pen.NewShape();
      glass.Add(pen.Poly({{18, 24}, {48, 2}, {90, 58}, {68, 74}}));
      pen.Paint(glass, kGlass, Darker(kGlass, 0.45));
      pen.Fill(pen.NewShape().Add(pen.Poly({{40, 30}, {60, 16}, {86, 58}, {69, 70}})), kWater);
      break;
    }
    case kNoodles:
      Chopsticks(pen, 30, 40);
      for (double u : {24.0, 30.0, 36.0}) pen.Stroke({{u + 6, 38}, {u + 2, 54}, {u + 5, 70}}, 2.5, kNoodle);
      break;
    case kRadishKind:
      Chopsticks(pen, 30, 40);
      RadishSlice(pen, 30, 46, 14);
      break;
    default:
      Chopsticks(pen, 30, 40);
      KimchiPiece(pen, 30, 46, 1.4);
      break;
  }
}

std::string DrawFood(Canvas& canvas, double x, double y, double w, double h, const FigureArgs& args) {
  const Pen pen = Pen::Fit(canvas, x, y, w, h, 100, 80);
  if (args["bite"])
    Bite(pen, args["kind"]);
  else
    Whole(pen, args["kind"]);
  return "";
}

}  // namespace

Figure FoodFigure() {
  return {"food", {{"kind", {"water", "noodles", "radish", "kimchi"}, 0, 0, 0}, {"bite", {}, 0, 1, 0}}, DrawFood};
}

}  // namespace tools
