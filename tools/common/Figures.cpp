/*
 * Places design-unit drawings on a picture and reads the parameters of the figures that make them.
 * A Pen turns design points into pixel offsets from a whole-pixel origin, its shapes carry that
 * origin, and Fill sends colours through Safe before they reach the canvas. On the parameter side,
 * FindFigure looks a name up in the list of AllFigures, and ParseFigureArgs starts from the
 * figure's defaults, checks the words and stores their values in a FigureArgs for drawing.
 */
#include "common/Figures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tools {
namespace {

// Dropping the low 3 bits leaves 5 per channel, so blue 248 to 255 all count as 255.
bool SameIn16Bits(Rgb a, Rgb b) { return a.r >> 3 == b.r >> 3 && a.g >> 3 == b.g >> 3 && a.b >> 3 == b.b >> 3; }

// Rounds before clamping, so a Mix with t outside 0 to 1 saturates at 0 or 255 instead of wrapping
// round.
std::uint8_t Channel(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// Leaves `out` alone on failure. The limit of six characters, sign included, keeps the sum far
// inside an int: the extremes are 999999 and -99999.
bool ParseNumber(std::string_view s, int& out) {
  if (s.empty() || s.size() > 6) return false;
  bool negative = s.front() == '-';
  if (negative) s.remove_prefix(1);
  if (s.empty()) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = negative ? -v : v;
  return true;
}

}  // namespace

// One step of 8 lowers the 5-bit blue by exactly one: (0, 0, 255) becomes (0, 0, 247), 31 to 30.
// The keys differ in red and green too, so leaving one cannot land on the other.
Rgb Safe(Rgb c) {
  for (Rgb key : {kBlueKey, kFaceKey})
    if (SameIn16Bits(c, key)) c.b = static_cast<std::uint8_t>(c.b - 8);  // both keys' blue is 192 or more
  return c;
}

Rgb Mix(Rgb a, Rgb b, double t) {
  return {Channel(a.r + (b.r - a.r) * t), Channel(a.g + (b.g - a.g) * t), Channel(a.b + (b.b - a.b) * t)};
}

Rgb Darker(Rgb c, double amount) { return Mix(c, {0, 0, 0}, amount); }
Rgb Lighter(Rgb c, double amount) { return Mix(c, {255, 255, 255}, amount); }

// Splits the position into a whole pixel and a fraction from 0 up to 1. Floor, unlike a cast, does
// this below zero too: -2.25 gives -3 and 0.75.
Pen::Pen(Canvas& canvas, double x, double y, double sx, double sy)
    : Pen(canvas, static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), x - std::floor(x),
          y - std::floor(y), sx, sy) {}

Pen Pen::Box(Canvas& canvas, int ix, int iy, double x, double y, double w, double h, double designW, double designH,
             bool fit) {
  // Inner passes an offset that can span many pixels, so its whole part is carried into ix and iy.
  // Two boxes a whole number of pixels apart then share the same fractions.
  const double whole[2] = {std::floor(x), std::floor(y)};
  ix += static_cast<int>(whole[0]);
  iy += static_cast<int>(whole[1]);
  x -= whole[0];
  y -= whole[1];
  if (!fit) return Pen(canvas, ix, iy, x, y, w / designW, h / designH);
  // The smaller ratio fits both ways and the spare room is halved. A 100 by 110 design in a 200 by
  // 110 box gets scale 1 and a left margin of 50.
  const double s = std::min(w / designW, h / designH);
  return Pen(canvas, ix, iy, x + (w - designW * s) / 2, y + (h - designH * s) / 2, s, s);
}

Pen Pen::Fit(Canvas& canvas, double x, double y, double w, double h, double designW, double designH) {
  return Box(canvas, 0, 0, x, y, w, h, designW, designH, true);
}

Pen Pen::Stretch(Canvas& canvas, double x, double y, double w, double h, double designW, double designH) {
  return Box(canvas, 0, 0, x, y, w, h, designW, designH, false);
}

Pen Pen::Inner(double u, double v, double w, double h, double designW, double designH, bool fit) const {
  // Local is relative to m_ix and m_iy, so Box gets these along with it and goes on from the same
  // origin.
  const Pt a = Local(u, v);
  return Box(m_canvas, m_ix, m_iy, a.x, a.y, w * m_sx, h * m_sy, designW, designH, fit);
}

double Pen::Width(double units) const { return std::max(1.5, units * Scale()); }

// The points are offsets from m_ix and m_iy, not picture pixels, so they belong in a shape from
// NewShape, which is given that origin.
std::vector<Pt> Pen::Poly(const std::vector<Pt>& design) const {
  std::vector<Pt> pts;
  pts.reserve(design.size());
  for (const Pt& p : design) pts.push_back(Local(p.x, p.y));
  return pts;
}

std::vector<Pt> Pen::Ellipse(double u, double v, double ru, double rv) const {
  const Pt c = Local(u, v);
  return EllipsePoints(c.x, c.y, ru * m_sx, rv * m_sy);
}

std::vector<Pt> Pen::Round(double u, double v, double ru, double rv, double squareness) const {
  const Pt c = Local(u, v);
  return SuperEllipsePoints(c.x, c.y, ru * m_sx, rv * m_sy, squareness);
}

std::vector<Pt> Pen::Rect(double u, double v, double w, double h) const {
  return Poly({{u, v}, {u + w, v}, {u + w, v + h}, {u, v + h}});
}

Shape& Pen::Stroke(Shape& shape, const std::vector<Pt>& design, double width) const {
  return AddStroke(shape, Poly(design), Width(width));
}

// The member name hides the free function, hence the qualified call. Colours passing through here
// are moved off the keys, so callers need not do it.
void Pen::Fill(const Shape& shape, Rgb colour) const { tools::Fill(m_canvas, shape, Safe(colour)); }

void Pen::Paint(const Shape& shape, Rgb fill, Rgb line) const {
  // The fill goes down first because it covers the edge pixels too; the line is then painted over
  // them.
  Fill(shape, fill);
  Shape edge = shape.Edge();
  // Large figures get a bolder line, so that it reads the same at every size.
  if (Scale() >= 2.5) {
    // With the first edge cut away, the next ring inwards becomes the edge of what is left; adding
    // it doubles the line's thickness.
    Shape inner = shape;
    inner.Cut(edge);
    edge.Add(inner.Edge());
  }
  Fill(edge, line);
}

void Pen::Ellipse(double u, double v, double ru, double rv, Rgb colour) const {
  Fill(NewShape().Add(Ellipse(u, v, ru, rv)), colour);
}

void Pen::Poly(const std::vector<Pt>& design, Rgb colour) const { Fill(NewShape().Add(Poly(design)), colour); }

void Pen::Stroke(const std::vector<Pt>& design, double width, Rgb colour) const {
  Shape s = NewShape();
  // The argument types pick the overload that adds to a shape, not this one again.
  Fill(Stroke(s, design, width), colour);
}

// Keeps a pointer to the figure, which must outlive the arguments. m_values runs parallel to the
// figure's params, so an index found in one serves the other.
FigureArgs::FigureArgs(const Figure& figure) : m_figure(&figure) {
  for (const FigureParam& p : figure.params) m_values.push_back(p.def);
}

// Default-built arguments have no figure, so asking them for a name aborts as well.
int FigureArgs::Index(std::string_view name) const {
  if (m_figure)
    for (std::size_t i = 0; i < m_figure->params.size(); ++i)
      if (name == m_figure->params[i].name) return static_cast<int>(i);
  // A figure asking for a parameter it does not declare is a fault of its code.
  std::abort();
}

int FigureArgs::operator[](std::string_view name) const { return m_values[static_cast<std::size_t>(Index(name))]; }

Rgb FigureArgs::ColourOr(std::string_view name, Rgb otherwise) const {
  const int v = (*this)[name];
  // A negative value is the "none" of a colour parameter; black is 0 and stays a real colour.
  if (v < 0) return otherwise;
  // The casts keep the low 8 bits of each shift: 0x4775C6 gives 71, 117, 198.
  return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

// Stores the value unchecked; ParseFigureArgs tests the range before it calls this.
void FigureArgs::Set(std::string_view name, int value) { m_values[static_cast<std::size_t>(Index(name))] = value; }

const std::vector<Figure>& AllFigures() {
  // Built on the first call and kept until the program ends, so pointers from FindFigure stay
  // valid. A function listed here must not call AllFigures itself while the list is being built.
  static const std::vector<Figure> figures = {
      FaceFigure(),     BustFigure(),  FaceNameFigure(),  BodyFigure(),      AvatarFigure(), WornFigure(),
      GarmentFigure(),  DoorFigure(),  StampFigure(),     PlaceMedalFigure(), CrownFigure(), HourglassFigure(),
      McFigure(),       HeartFigure(), SparkleFigure(),   NoiseFigure(),      ArrowheadFigure(), ClockFigure(),
      MedalFigure(),    OctopusFigure(), HammerFigure(),  CdFigure(),        RamenFigure(),      TicketFigure(),
      WalkerFigure(),   FallingCdFigure(), BombFigure(),  PeelFigure(),       FoodFigure(),   StampHandFigure()};
  return figures;
}

const Figure* FindFigure(std::string_view name) {
  for (const Figure& f : AllFigures())
    if (name == f.name) return &f;
  return nullptr;
}

std::string ParseFigureArgs(const Figure& figure, const std::vector<std::string>& words, FigureArgs& out) {
  // Resets `out` before reading, so parameters not named keep their defaults. After an error it
  // still holds the words accepted so far.
  out = FigureArgs(figure);
  std::vector<bool> seen(figure.params.size());
  for (const std::string& word : words) {
    // Splits at the first equals sign: a=b=c has the key a and the value b=c.
    const std::size_t eq = word.find('=');
    if (eq == std::string::npos) return "figure parameter \"" + word + "\" wants name=value";
    const std::string_view key = std::string_view(word).substr(0, eq), value = std::string_view(word).substr(eq + 1);
    std::size_t i = 0;
    while (i < figure.params.size() && key != figure.params[i].name) ++i;
    if (i == figure.params.size()) return std::string(figure.name) + " has no parameter \"" + std::string(key) + "\"";
    if (seen[i]) return std::string(figure.name) + " parameter \"" + std::string(key) + "\" given twice";
    seen[i] = true;
    const FigureParam& p = figure.params[i];
    int v = 0;
    bool ok;
    std::string wants;
    // The kind is decided in this order: the colour flag, then a list of words, and otherwise a
    // number.
    if (p.colour) {
      Rgb c;
      ok = value == "none" || ParseHexColour(value, c);
      // -1 lies outside the packed range 0 to 0xFFFFFF, so "none" cannot be mistaken for a colour.
      v = value == "none" ? -1 : c.r << 16 | c.g << 8 | c.b;
      wants = "#RRGGBB or none";
    } else if (!p.words.empty()) {
      ok = false;
      for (std::size_t k = 0; k < p.words.size() && !ok; ++k)
        if (value == p.words[k]) v = static_cast<int>(k), ok = true;
      for (const char* w : p.words) wants += (wants.empty() ? "" : "|") + std::string(w);
    } else {
      // Both bounds are allowed values.
      ok = ParseNumber(value, v) && v >= p.lo && v <= p.hi;
      wants = std::to_string(p.lo) + "-" + std::to_string(p.hi);
    }
    if (!ok) return std::string(figure.name) + " " + std::string(key) + " wants " + wants;
    out.Set(key, v);
  }
  // Runs last, so the check sees the complete set of values, defaults included.
  return figure.check ? figure.check(out) : "";
}

}  // namespace tools
