// Parameterised figures of the data set's pictures, drawn by code into a box of a picture: a
// recipe line `draw NAME X Y W H key=value ...` (PictureRecipe.h) names one. Each figure is one
// function with its parameters, listed by name in Figures.cpp; to add one (the MC, a game's
// object), write its function in its own file, declare it below and list it there.
//
// A figure draws through a Pen, which maps the figure's own design units onto its box, keeps
// every colour clear of the colour keys and paints hard-edged shapes only.
#pragma once

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "common/Canvas.h"

namespace tools {

// The colour keys of the game's pictures: pure blue, and the face selection's own.
inline constexpr Rgb kBlueKey{0, 0, 255};
inline constexpr Rgb kFaceKey{71, 117, 198};

// `c` moved off both keys as the game's 16-bit pixels see them (5 bits per channel).
Rgb Safe(Rgb c);
Rgb Mix(Rgb a, Rgb b, double t);  // t 0 gives a, 1 gives b
Rgb Darker(Rgb c, double amount = 0.35);
Rgb Lighter(Rgb c, double amount = 0.35);

class Pen {
 public:
  // Design point (0, 0) at pixel (x, y); one design unit is sx by sy pixels.
  Pen(Canvas& canvas, double x, double y, double sx, double sy);
  // A pen for the design box `w` by `h` units fitted into the pixel box (the same scale both
  // ways, centred), or stretched to fill it.
  static Pen Fit(Canvas& canvas, double x, double y, double w, double h, double designW, double designH);
  static Pen Stretch(Canvas& canvas, double x, double y, double w, double h, double designW, double designH);
  // A pen for the box u, v, w, h of this pen's design space holding a design box designW by designH.
  Pen Inner(double u, double v, double w, double h, double designW, double designH, bool fit = true) const;
  // The same pen moved by du, dv units, or mirrored about the line u = axis.
  Pen Moved(double du, double dv) const {
    return Pen(m_canvas, m_ix, m_iy, m_x + du * m_sx, m_y + dv * m_sy, m_sx, m_sy);
  }
  Pen Mirrored(double axis) const { return Pen(m_canvas, m_ix, m_iy, m_x + 2 * axis * m_sx, m_y, -m_sx, m_sy); }

  // A pixel centre of the picture in design units.
  Pt Design(double px, double py) const { return {(px - m_ix - m_x) / m_sx, (py - m_iy - m_y) / m_sy}; }
  double Scale() const { return (std::abs(m_sx) + std::abs(m_sy)) / 2; }
  // A design length in pixels, never thinner than a line that stays unbroken.
  double Width(double units) const;

  // Shapes of this pen. Their points are kept relative to a whole pixel, so that a figure moved
  // by whole pixels covers the same pixels, moved.
  Shape NewShape() const { return Shape(m_canvas.Width(), m_canvas.Height(), m_ix, m_iy); }
  std::vector<Pt> Poly(const std::vector<Pt>& design) const;
  std::vector<Pt> Ellipse(double u, double v, double ru, double rv) const;
  std::vector<Pt> Round(double u, double v, double ru, double rv, double squareness) const;
  std::vector<Pt> Rect(double u, double v, double w, double h) const;
  // A stroke of `width` units along a design polyline.
  Shape& Stroke(Shape& shape, const std::vector<Pt>& design, double width) const;

  void Fill(const Shape& shape, Rgb colour) const;
  // Filled, then its edge in `line` (the edge is one pixel, or more on a large figure).
  void Paint(const Shape& shape, Rgb fill, Rgb line) const;
  // Each pixel of the shape in the colour `colour(u, v)` gives at its design point.
  template <typename F>
  void Pattern(const Shape& shape, F colour) const {
    for (int y = shape.Top(); y < shape.Bottom(); ++y)
      for (int x = shape.Left(); x < shape.Right(); ++x)
        if (shape.Has(x, y)) {
          const Pt d = Design(x + 0.5, y + 0.5);
          m_canvas.Put(x, y, Safe(colour(d.x, d.y)));
        }
  }
  // Shorthands: a filled ellipse, polygon or stroke in one colour.
  void Ellipse(double u, double v, double ru, double rv, Rgb colour) const;
  void Poly(const std::vector<Pt>& design, Rgb colour) const;
  void Stroke(const std::vector<Pt>& design, double width, Rgb colour) const;

 private:
  Pen(Canvas& canvas, int ix, int iy, double x, double y, double sx, double sy)
      : m_canvas(canvas), m_ix(ix), m_iy(iy), m_x(x), m_y(y), m_sx(sx), m_sy(sy) {}
  static Pen Box(Canvas& canvas, int ix, int iy, double x, double y, double w, double h, double designW, double designH,
                 bool fit);
  Pt Local(double u, double v) const { return {m_x + u * m_sx, m_y + v * m_sy}; }
  Canvas& m_canvas;
  int m_ix, m_iy;   // the whole pixel the design space is placed from
  double m_x, m_y;  // design point (0, 0) relative to it
  double m_sx, m_sy;
};

// One parameter: a word parameter lists its words and takes the index of one; a number
// parameter takes lo..hi; a colour parameter takes #RRGGBB (or "none", -1).
struct FigureParam {
  const char* name;
  std::vector<const char*> words;
  int lo = 0, hi = 0;
  int def = 0;
  bool colour = false;
};

struct Figure;

class FigureArgs {
 public:
  FigureArgs() = default;
  explicit FigureArgs(const Figure& figure);
  // The parameter's value (a word's index, a number, a colour as 0xRRGGBB or -1); the figure
  // must have that parameter.
  int operator[](std::string_view name) const;
  Rgb ColourOr(std::string_view name, Rgb otherwise) const;
  void Set(std::string_view name, int value);

 private:
  int Index(std::string_view name) const;
  const Figure* m_figure = nullptr;
  std::vector<int> m_values;
};

struct Figure {
  const char* name;
  std::vector<FigureParam> params;
  // Draws the figure in the box; a message when it cannot (a name plate too small), or "".
  std::string (*draw)(Canvas& canvas, double x, double y, double w, double h, const FigureArgs& args);
  // Checks that go beyond each value's range (an unknown garment number): a message, or "".
  std::string (*check)(const FigureArgs& args) = nullptr;
};

// The outline of a heart filling the box (HeartFigure.cpp), for figures that carry one.
std::vector<Pt> HeartPoints(double x, double y, double w, double h);

const std::vector<Figure>& AllFigures();
const Figure* FindFigure(std::string_view name);
// Reads `key=value` words into `out` (defaults for the others); a message, or "".
std::string ParseFigureArgs(const Figure& figure, const std::vector<std::string>& words, FigureArgs& out);

// The figures, each defined in its own file.
Figure FaceFigure();      // FaceFigure.cpp: a head with its hair, turn and mood
Figure BustFigure();      // FaceFigure.cpp: the head on a neck and shoulders in the face's clothes colour
Figure FaceNameFigure();  // FaceFigure.cpp: the face's name plate text ("남자 1 민준")
Figure BodyFigure();      // AvatarFigure.cpp: the avatar's body in underwear, or its shadow
Figure AvatarFigure();    // AvatarFigure.cpp: body, face and worn garments
Figure WornFigure();      // AvatarFigure.cpp: one garment as worn by an avatar in the box
Figure GarmentFigure();   // AvatarFigure.cpp: one garment alone, fitted to the box
Figure DoorFigure();      // DoorFigure.cpp: a panelled door with a sign, shut or opening in three steps
Figure StampFigure();     // QuizFigure.cpp: a judgement's stamp, a red O, a blue X, a yellow card or a leap
Figure PlaceMedalFigure();  // QuizFigure.cpp: a place's medal on its ribbon
Figure HourglassFigure();  // QuizFigure.cpp: an hourglass in its frame
Figure CrownFigure();     // QuizFigure.cpp: a crown with three points
Figure McFigure();        // McFigure.cpp: the show's MC in his tuxedo with a microphone
Figure HeartFigure();     // HeartFigure.cpp: a heart, or one of the stage barrier's eight pieces of it
Figure SparkleFigure();   // SparkleFigure.cpp: a sparkle of pointed rays round a bright core
Figure NoiseFigure();     // NoiseFigure.cpp: the snow of a television without a picture
Figure ArrowheadFigure(); // ArrowheadFigure.cpp: an arrow's head pointing at any angle
Figure ClockFigure();     // ClockFigure.cpp: the alarm clock with its hand and time left, still or ringing
Figure MedalFigure();     // MedalFigure.cpp: the nine ranks from a bronze medal to a crown
Figure OctopusFigure();   // OctopusFigure.cpp: the octopus rising from its hole, hit, or gone
Figure HammerFigure();    // OctopusFigure.cpp: the toy hammer, raised or striking
Figure CdFigure();        // CoupleGameFigure.cpp: a compact disc
Figure RamenFigure();     // CoupleGameFigure.cpp: a bowl of ramen with chopsticks
Figure TicketFigure();    // CoupleGameFigure.cpp: a subway ticket
Figure WalkerFigure();    // AdamEveFigure.cpp: a member walking seen from the side, catching or knocked over
Figure FallingCdFigure(); // AdamEveFigure.cpp: a CD turning over as it falls
Figure BombFigure();      // AdamEveFigure.cpp: a bomb with its fuse burning
Figure PeelFigure();      // AdamEveFigure.cpp: a banana peel spinning as it falls
Figure FoodFigure();      // EatFoodFigure.cpp: water, cold noodles, pickled radish or kimchi, on its dish or as a bite
Figure StampHandFigure(); // SubwayFigure.cpp: the ticket attendant's arm with its stamp or open palm

}  // namespace tools
