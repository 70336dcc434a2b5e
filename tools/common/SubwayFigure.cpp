// The subway game's figure: the ticket attendant's arm in its uniform sleeve, holding the ticket
// stamp raised or pressing it, or with the open palm that stops a passenger without a ticket.
#include "common/Figures.h"

namespace tools {
namespace {

constexpr Rgb kSkin{245, 205, 170}, kStampHandle{150, 95, 50}, kStampFoot{60, 60, 70}, kCuff{235, 235, 240};

// A fist round a stamp's handle at (u, v); the stamp points `down` (its foot below) or up.
void Stamp(const Pen& pen, double u, double v, double r, bool footDown, Rgb ink) {
  const double dir = footDown ? 1 : -1;
  pen.Paint(pen.NewShape().Add(pen.Rect(u - r * 0.35, footDown ? v : v - r * 1.6, r * 0.7, r * 1.6)), kStampHandle,
            Darker(kStampHandle, 0.5));
  const double foot = v + dir * r * 1.6;
  pen.Paint(pen.NewShape().Add(pen.Rect(u - r, footDown ? foot : foot - r * 0.5, r * 2, r * 0.5)), kStampFoot,
            Darker(kStampFoot, 0.5));
  pen.Fill(pen.NewShape().Add(pen.Rect(u - r * 0.9, footDown ? foot + r * 0.5 : foot - r * 0.7, r * 1.8, r * 0.2)), ink);
  pen.Paint(pen.NewShape().Add(pen.Ellipse(u, v, r * 0.8, r * 0.7)), kSkin, Darker(kSkin, 0.4));
  // The knuckles over the handle.
  for (double k : {-0.4, 0.0, 0.4}) pen.Stroke({{u + k * r, v - r * 0.3}, {u + k * r, v + r * 0.2}}, 1.2, Darker(kSkin, 0.3));
}

// An open palm at (u, v), fingers up.
void Palm(const Pen& pen, double u, double v, double r) {
  Shape hand = pen.NewShape();
  hand.Add(pen.Round(u, v, r * 0.75, r * 0.8, 0.5));
  for (int f = 0; f < 4; ++f) {
    const double x = u - r * 0.55 + f * r * 0.37;
    pen.Stroke(hand, {{x, v - r * 0.4}, {x, v - r * (f == 0 || f == 3 ? 1.45 : 1.7)}}, r * 0.3);
  }
  pen.Stroke(hand, {{u + r * 0.5, v + r * 0.1}, {u + r * 1.15, v - r * 0.55}}, r * 0.32);
  pen.Paint(hand, kSkin, Darker(kSkin, 0.4));
}

// The sleeve from (a) to (b), `w` wide, with its white cuff at b; it enters through the edge of
// the box `boxW` by `boxH` and is cut there, so that it stays in its cell of the sheet.
void Sleeve(const Pen& pen, Pt a, Pt b, double w, Rgb cloth, double boxW, double boxH) {
  Shape arm = pen.NewShape();
  pen.Stroke(arm, {a, b}, w);
  arm.Keep(pen.NewShape().Add(pen.Rect(0, 0, boxW, boxH)));
  pen.Paint(arm, cloth, Darker(cloth, 0.5));
  const double t = 0.12;
  Shape cuff = pen.NewShape();
  pen.Stroke(cuff, {{b.x + (a.x - b.x) * t, b.y + (a.y - b.y) * t}, b}, w * 1.05);
  pen.Paint(cuff, kCuff, Darker(kCuff, 0.4));
}

// Design boxes: raised 187:105, stamp 98:180, stop 96:127, palm 161:254 (the cells of the
// attendant's sheet), each stretched to its box; `flip` mirrors it for the right-hand booth.
std::string DrawStampHand(Canvas& canvas, double x, double y, double w, double h, const FigureArgs& args) {
  const int pose = args["pose"];
  static constexpr double kW[4] = {187, 98, 96, 161}, kH[4] = {105, 180, 127, 254};
  const Pen box = Pen::Stretch(canvas, x, y, w, h, kW[pose], kH[pose]);
  const Pen pen = args["flip"] ? box.Mirrored(kW[pose] / 2) : box;
  const Rgb cloth = args.ColourOr("sleeve", {60, 90, 150});
  const Rgb ink = args.ColourOr("ink", {200, 40, 40});
  switch (pose) {
    case 0:  // raised: the arm from the lower left, the stamp lifted over the counter
      Sleeve(pen, {-10, 120}, {130, 58}, 34, cloth, kW[pose], kH[pose]);
      Stamp(pen, 150, 50, 20, true, ink);
      break;
    case 1:  // stamping: the arm from below pressing the stamp onto the ticket above
      Sleeve(pen, {49, 200}, {49, 80}, 40, cloth, kW[pose], kH[pose]);
      Stamp(pen, 49, 62, 24, false, ink);
      break;
    case 2:  // stop, raised: the palm shown low
      Sleeve(pen, {40, 140}, {48, 78}, 34, cloth, kW[pose], kH[pose]);
      Palm(pen, 48, 58, 26);
      break;
    default:  // stop, reaching up into the window
      Sleeve(pen, {60, 270}, {86, 110}, 44, cloth, kW[pose], kH[pose]);
      Palm(pen, 88, 78, 42);
      break;
  }
  return "";
}

}  // namespace

Figure StampHandFigure() {
  return {"stamphand",
          {{"pose", {"raised", "stamp", "stop", "palm"}, 0, 0, 0},
           {"flip", {}, 0, 1, 0},
           {"sleeve", {}, 0, 0, 0x3C5A96, true},
           {"ink", {}, 0, 0, 0xC82828, true}},
          DrawStampHand};
}

}  // namespace tools
