// The couple games' emblems on the choice panel and their pictures: a CD, a bowl of ramen and a
// subway ticket (the octopus game has its octopus and hammer, OctopusFigure.cpp).
#include <cmath>

#include "common/Figures.h"

namespace tools {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr Rgb kInk{40, 35, 50}, kWhite{255, 255, 255};

// A compact disc seen face on, its rainbow sheen turning round the middle, in a box of 100:100.
std::string DrawCd(Canvas& canvas, double x, double y, double w, double h, const FigureArgs&) {
  const Pen pen = Pen::Fit(canvas, x, y, w, h, 100, 100);
  Shape disc = pen.NewShape();
  disc.Add(pen.Ellipse(50, 50, 48, 48)).Cut(pen.Ellipse(50, 50, 8, 8));
  pen.Pattern(disc, [](double u, double v) {
    const double a = std::atan2(v - 50, u - 50);
    const double t = 0.5 + 0.5 * std::sin(3 * a);
    const Rgb cool{170, 200, 235}, warm{235, 190, 225};
    return Mix(cool, warm, t);
  });
  pen.Fill(disc.Edge(), {110, 120, 150});
  Shape hub = pen.NewShape();
  hub.Add(pen.Ellipse(50, 50, 17, 17)).Cut(pen.Ellipse(50, 50, 8, 8));
  pen.Paint(hub, {225, 228, 235}, {130, 135, 150});
  pen.Stroke(ArcPoints(50, 50, 36, 36, 200, 250), 4, kWhite);
  return "";
}

// A bowl of ramen with its noodles, an egg, a spring onion leaf, chopsticks and steam, in a box
// of 120:100.
std::string DrawRamen(Canvas& canvas, double x, double y, double w, double h, const FigureArgs&) {
  const Pen pen = Pen::Fit(canvas, x, y, w, h, 120, 100);
  const Rgb bowl{215, 60, 50}, soup{235, 175, 90}, noodle{250, 230, 150}, egg{255, 250, 240}, yolk{250, 180, 40};
  for (double u : {44.0, 60.0, 76.0})
    pen.Stroke(CurvePoints({u, 40}, {u + 8, 26}, {u - 2, 8}), 4, {235, 235, 240});
  // The bowl: its open top as the soup, its body a half ellipse, a foot below.
  pen.Paint(pen.NewShape().Add(pen.Rect(46, 88, 28, 8)), Darker(bowl, 0.2), Darker(bowl, 0.5));
  Shape body = pen.NewShape();
  body.Add(pen.Ellipse(60, 56, 54, 36)).Keep(pen.NewShape().Add(pen.Rect(0, 56, 120, 44)));
  pen.Paint(body, bowl, Darker(bowl, 0.5));
  pen.Stroke({{20, 74}, {100, 74}}, 3, kWhite);
  pen.Paint(pen.NewShape().Add(pen.Ellipse(60, 56, 54, 12)), soup, Darker(bowl, 0.5));
  for (double v : {52.0, 57.0, 62.0})
    pen.Stroke({{24, v}, {36, v - 3}, {48, v + 2}, {60, v - 3}, {72, v + 2}, {84, v - 3}, {96, v}}, 2.5, noodle);
  pen.Paint(pen.NewShape().Add(pen.Ellipse(82, 53, 10, 7)), egg, Darker(egg, 0.3));
  pen.Ellipse(82, 53, 4, 3, yolk);
  pen.Ellipse(40, 54, 8, 4, {90, 170, 70});
  // The chopsticks across the bowl.
  pen.Stroke({{28, 30}, {112, 58}}, 3, {160, 110, 60});
  pen.Stroke({{34, 24}, {114, 52}}, 3, {160, 110, 60});
  return "";
}

// A subway ticket: a card with its magnetic stripe, a little train and a punched hole, in a box
// of 140:80.
std::string DrawTicket(Canvas& canvas, double x, double y, double w, double h, const FigureArgs& args) {
  const Pen pen = Pen::Fit(canvas, x, y, w, h, 140, 80);
  const Rgb card = args.ColourOr("color", {120, 200, 140});
  Shape face = pen.NewShape();
  face.Add(pen.Round(70, 40, 68, 38, 8)).Cut(pen.Ellipse(122, 40, 6, 6));
  pen.Paint(face, card, Darker(card, 0.5));
  pen.Fill(pen.NewShape().Add(pen.Rect(4, 60, 132, 10)), kInk);
  // The train: a rounded carriage with windows on a rail.
  pen.Paint(pen.NewShape().Add(pen.Round(50, 32, 34, 16, 5)), kWhite, kInk);
  for (double u : {28.0, 44.0, 60.0}) pen.Fill(pen.NewShape().Add(pen.Rect(u - 5, 24, 10, 9)), {90, 140, 210});
  pen.Fill(pen.NewShape().Add(pen.Rect(74, 22, 8, 20)), {90, 140, 210});
  for (double u : {30.0, 70.0}) pen.Ellipse(u, 49, 4, 4, kInk);
  pen.Stroke({{12, 54}, {96, 54}}, 2, kInk);
  return "";
}

}  // namespace

Figure CdFigure() { return {"cd", {}, DrawCd}; }

Figure RamenFigure() { return {"ramen", {}, DrawRamen}; }

Figure TicketFigure() { return {"ticket", {{"color", {}, 0, 0, 0x78C88C, true}}, DrawTicket}; }

}  // namespace tools
