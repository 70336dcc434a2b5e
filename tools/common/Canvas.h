// Hard-edged drawing on the RGB pictures of the data set. A shape covers the pixels whose centres
// lie inside it, with no blending, so that a colour-keyed copy of a figure keeps no fringe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// "#RRGGBB" to a colour; false when it is not one.
bool ParseHexColour(std::string_view text, Rgb& out);

struct Pt {
  double x = 0, y = 0;
};

// A picture being drawn: width*height pixels, 3 bytes each, top row first.
class Canvas {
 public:
  Canvas(int width, int height, std::vector<std::uint8_t>& rgb) : m_width(width), m_height(height), m_rgb(rgb) {}
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  Rgb Get(int x, int y) const {
    const std::uint8_t* p = &m_rgb[(static_cast<std::size_t>(y) * m_width + x) * 3];
    return {p[0], p[1], p[2]};
  }
  // Ignores pixels outside the picture.
  void Put(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    std::uint8_t* p = &m_rgb[(static_cast<std::size_t>(y) * m_width + x) * 3];
    p[0] = c.r, p[1] = c.g, p[2] = c.b;
  }
  std::uint8_t* Row(int y) { return &m_rgb[static_cast<std::size_t>(y) * m_width * 3]; }

 private:
  int m_width, m_height;
  std::vector<std::uint8_t>& m_rgb;
};

// A set of pixels of a picture, built from polygons (filled by the non-zero rule) whose points
// are relative to the pixel (x, y). It keeps only the part of the picture its pixels lie in.
class Shape {
 public:
  Shape(int width, int height, int x = 0, int y = 0) : m_width(width), m_height(height), m_originX(x), m_originY(y) {}
  Shape& Add(const std::vector<Pt>& polygon);
  Shape& Cut(const std::vector<Pt>& polygon);
  Shape& Add(const Shape& other);
  Shape& Cut(const Shape& other);
  Shape& Keep(const Shape& other);  // intersection
  bool Has(int x, int y) const { return x >= m_x0 && y >= m_y0 && x < m_x1 && y < m_y1 && m_bits[Index(x, y)] != 0; }
  // Pixels of the shape next to a pixel outside it; the picture's edge counts as outside only
  // when asked, so that a figure cut by the edge is not framed there.
  Shape Edge(bool pictureEdge = false) const;
  // The rectangle the shape's pixels lie in (it may hold none).
  int Left() const { return m_x0; }
  int Top() const { return m_y0; }
  int Right() const { return m_x1; }
  int Bottom() const { return m_y1; }

 private:
  friend void Fill(Canvas& canvas, const Shape& shape, Rgb colour);
  void Polygon(const std::vector<Pt>& polygon, bool on);
  const std::uint8_t* Bits(int y) const { return &m_bits[Index(m_x0, y)]; }
  std::uint8_t* Bits(int y) { return &m_bits[Index(m_x0, y)]; }
  // Makes room for the rectangle x0..x1, y0..y1 (cut to the picture).
  void Reserve(int x0, int y0, int x1, int y1);
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y - m_y0) * static_cast<std::size_t>(m_x1 - m_x0) +
           static_cast<std::size_t>(x - m_x0);
  }
  int m_width, m_height;
  int m_originX, m_originY;
  int m_x0 = 0, m_y0 = 0, m_x1 = 0, m_y1 = 0;
  std::vector<std::uint8_t> m_bits;  // the rectangle's pixels, row by row
};

void Fill(Canvas& canvas, const Shape& shape, Rgb colour);

// Outlines of shapes as polygons, in pixels.
std::vector<Pt> EllipsePoints(double cx, double cy, double rx, double ry);
// |x/rx|^n + |y/ry|^n = 1: n 2 an ellipse, larger n squarer.
std::vector<Pt> SuperEllipsePoints(double cx, double cy, double rx, double ry, double n);
// The arc from angle a0 to a1 (degrees, 0 to the right, 90 down), as a polyline.
std::vector<Pt> ArcPoints(double cx, double cy, double rx, double ry, double a0, double a1);
// A segment `width` wide with round ends.
std::vector<Pt> CapsulePoints(Pt a, Pt b, double width);
// A quadratic curve from a through the pull of c to b, as a polyline.
std::vector<Pt> CurvePoints(Pt a, Pt c, Pt b, int steps = 12);
// A polyline `width` wide (round joints and ends).
Shape& AddStroke(Shape& shape, const std::vector<Pt>& polyline, double width);

// One line or several ("\n") of CP949 text centred in the box x0..x1, y0..y1 in one colour, from
// the proportional or the fixed-pitch face at `size` pixels. False (with a message) when it does
// not fit or the font cannot be opened.
bool DrawText(Canvas& canvas, int x0, int y0, int x1, int y1, std::string_view cp949, int size, bool fixedPitch,
              Rgb colour, std::string& error);

}  // namespace tools
