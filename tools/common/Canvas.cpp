/*
 * Rasterises outlines and text into hard-edged pixels. The point functions turn curves into corner
 * lists, Shape::Polygon scan-converts those into one byte per pixel, and Fill paints the set
 * pixels on a canvas. A Shape stores just a rectangle of the picture, which Reserve enlarges
 * before pixels are added. Polygon corners are relative to the shape's origin, while the stored
 * rectangle is in picture pixels, so shapes are combined without looking at their origins.
 * DrawText bypasses Shape and puts glyph pixels straight on the canvas.
 */
#include "common/Canvas.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "platform/GlyphRaster.h"

namespace tools {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Enough corners that a curve looks round at its size, few enough to stay fast.
int Corners(double rx, double ry) {
  // One corner per 3 pixels of the larger radius's circumference: radius 10 gives 62.8 / 3, so 20
  // corners.
  const double around = 2 * kPi * std::max(std::abs(rx), std::abs(ry));
  return std::clamp(static_cast<int>(around / 3), 12, 180);
}

}  // namespace

// Accepts exactly '#' and six hex digits of either case; "#0A1b2C" gives 10, 27, 44. On failure
// `out` is left untouched.
bool ParseHexColour(std::string_view text, Rgb& out) {
  if (text.size() != 7 || text[0] != '#') return false;
  unsigned v = 0;
  for (const char c : text.substr(1)) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * 16 + static_cast<unsigned>(d);
  }
  out = {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
  return true;
}

// Grows the stored rectangle to the union of the old and the requested one, clipped to the
// picture: columns 2..5 asked for 8..10 become 2..10. Old pixels are copied and new ones start
// clear. The buffer may be replaced, so row pointers must be fetched after this call.
void Shape::Reserve(int x0, int y0, int x1, int y1) {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, m_width), y1 = std::min(y1, m_height);
  if (x1 <= x0 || y1 <= y0) return;
  if (m_x1 > m_x0) {
    if (x0 >= m_x0 && y0 >= m_y0 && x1 <= m_x1 && y1 <= m_y1) return;
    x0 = std::min(x0, m_x0), y0 = std::min(y0, m_y0), x1 = std::max(x1, m_x1), y1 = std::max(y1, m_y1);
  }
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(x1 - x0) * static_cast<std::size_t>(y1 - y0), 0);
  for (int y = m_y0; y < m_y1; ++y)
    std::copy_n(&m_bits[Index(m_x0, y)], m_x1 - m_x0,
                &bits[static_cast<std::size_t>(y - y0) * static_cast<std::size_t>(x1 - x0) +
                      static_cast<std::size_t>(m_x0 - x0)]);
  m_bits = std::move(bits);
  m_x0 = x0, m_y0 = y0, m_x1 = x1, m_y1 = y1;
}

void Shape::Polygon(const std::vector<Pt>& pts, bool on) {
  if (pts.size() < 3) return;
  double top = pts[0].y, bottom = pts[0].y, left = pts[0].x, right = pts[0].x;
  for (const Pt& p : pts) {
    top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    left = std::min(left, p.x), right = std::max(right, p.x);
  }
  // Rows and columns relative to the origin: the same shape moved by whole pixels samples the
  // same points.
  const int y0 = static_cast<int>(std::floor(top - 0.5)), y1 = static_cast<int>(std::ceil(bottom + 0.5));
  // Only adding needs room; a cut outside the stored rectangle has nothing to clear.
  if (on)
    Reserve(static_cast<int>(std::floor(left - 0.5)) + m_originX, y0 + m_originY,
            static_cast<int>(std::ceil(right + 0.5)) + m_originX, y1 + m_originY);
  struct Crossing {
    double x;
    int dir;
  };
  std::vector<Crossing> xs;
  for (int y = std::max(y0, m_y0 - m_originY); y < std::min(y1, m_y1 - m_originY); ++y) {
    // Each row is sampled through its pixels' centres.
    const double yc = y + 0.5;
    xs.clear();
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const Pt& a = pts[i];
      const Pt& b = pts[(i + 1) % pts.size()];
      // Counting just one end of an edge as touching the row makes a corner shared by two edges
      // count correctly. It also skips horizontal edges, which would divide by zero below.
      if ((a.y <= yc) == (b.y <= yc)) continue;
      xs.push_back({a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y), a.y < b.y ? 1 : -1});
    }
    std::sort(xs.begin(), xs.end(), [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
    int winding = 0;
    const int row = y + m_originY;
    for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
      // Nonzero winding: a span is inside while the directions of the edges to its left do not
      // cancel out. Either corner order works, and parts where the outline overlaps itself in the
      // same direction stay filled.
      winding += xs[k].dir;
      if (winding == 0) continue;
      // Pixels whose centre x + 0.5 lies in [from, to).
      const int from = std::max(m_x0, static_cast<int>(std::ceil(xs[k].x - 0.5)) + m_originX);
      const int to = std::min(m_x1, static_cast<int>(std::ceil(xs[k + 1].x - 0.5)) + m_originX);
      if (to > from) std::fill_n(&m_bits[Index(from, row)], to - from, on ? 1 : 0);
    }
  }
}

Shape& Shape::Add(const std::vector<Pt>& polygon) {
  Polygon(polygon, true);
  return *this;
}

Shape& Shape::Cut(const std::vector<Pt>& polygon) {
  Polygon(polygon, false);
  return *this;
}

// Union. Both shapes must have the same picture size, because Reserve clips to this picture while
// the loop covers the whole of the other rectangle.
Shape& Shape::Add(const Shape& o) {
  Reserve(o.m_x0, o.m_y0, o.m_x1, o.m_y1);
  const int w = o.m_x1 - o.m_x0;
  for (int y = o.m_y0; y < o.m_y1; ++y) {
    const std::uint8_t* from = o.Bits(y);
    std::uint8_t* to = Bits(y) + (o.m_x0 - m_x0);
    for (int i = 0; i < w; ++i) to[i] |= from[i];
  }
  return *this;
}

// Visits just the overlap of the two rectangles, so the buffer needs no growth.
Shape& Shape::Cut(const Shape& o) {
  const int x0 = std::max(m_x0, o.m_x0), x1 = std::min(m_x1, o.m_x1);
  for (int y = std::max(m_y0, o.m_y0); y < std::min(m_y1, o.m_y1); ++y) {
    const std::uint8_t* cut = o.Bits(y) + (x0 - o.m_x0);
    std::uint8_t* bits = Bits(y) + (x0 - m_x0);
    for (int i = 0; i < x1 - x0; ++i)
      if (cut[i]) bits[i] = 0;
  }
  return *this;
}

// Intersection. The rectangle is not shrunk, so it can end up larger than the pixels still set.
Shape& Shape::Keep(const Shape& o) {
  for (int y = m_y0; y < m_y1; ++y) {
    std::uint8_t* bits = Bits(y);
    for (int x = m_x0; x < m_x1; ++x)
      if (bits[x - m_x0] && !o.Has(x, y)) bits[x - m_x0] = 0;
  }
  return *this;
}

// Keeps the set pixels that have a clear neighbour left, right, above or below; diagonals do not
// count. A solid 3x3 block away from the border yields its 8 outer pixels. `pictureEdge` decides
// whether the picture's border counts as clear.
Shape Shape::Edge(bool pictureEdge) const {
  Shape edge(m_width, m_height, m_originX, m_originY);
  // Same rectangle as the source, so index i means the same column in both rows.
  edge.Reserve(m_x0, m_y0, m_x1, m_y1);
  const int w = m_x1 - m_x0;
  // A neighbour beyond the kept rectangle lies outside the shape, or beyond the picture.
  auto beyond = [&](int x, int y) { return x < 0 || y < 0 || x >= m_width || y >= m_height ? pictureEdge : true; };
  for (int y = m_y0; y < m_y1; ++y) {
    const std::uint8_t* row = Bits(y);
    const std::uint8_t* up = y > m_y0 ? Bits(y - 1) : nullptr;
    const std::uint8_t* down = y + 1 < m_y1 ? Bits(y + 1) : nullptr;
    std::uint8_t* out = edge.Bits(y);
    for (int i = 0; i < w; ++i) {
      if (!row[i]) continue;
      const bool left = i > 0 ? !row[i - 1] : beyond(m_x0 - 1, y);
      const bool right = i + 1 < w ? !row[i + 1] : beyond(m_x1, y);
      const bool top = up ? !up[i] : beyond(m_x0 + i, m_y0 - 1);
      const bool bottom = down ? !down[i] : beyond(m_x0 + i, m_y1);
      if (left || right || top || bottom) out[i] = 1;
    }
  }
  return edge;
}

// Does no clipping of its own: the canvas must be at least as large as the picture the shape was
// made for.
void Fill(Canvas& canvas, const Shape& shape, Rgb colour) {
  const int w = shape.m_x1 - shape.m_x0;
  for (int y = shape.m_y0; y < shape.m_y1; ++y) {
    const std::uint8_t* bits = shape.Bits(y);
    std::uint8_t* px = canvas.Row(y) + static_cast<std::size_t>(shape.m_x0) * 3;
    for (int i = 0; i < w; ++i, px += 3)
      if (bits[i]) px[0] = colour.r, px[1] = colour.g, px[2] = colour.b;
  }
}

std::vector<Pt> SuperEllipsePoints(double cx, double cy, double rx, double ry, double n) {
  const int corners = Corners(rx, ry);
  std::vector<Pt> pts;
  pts.reserve(static_cast<std::size_t>(corners));
  for (int i = 0; i < corners; ++i) {
    const double a = 2 * kPi * i / corners;
    const double c = std::cos(a), s = std::sin(a);
    // n = 2 gives exponent 1, a plain ellipse; n = 4 gives 0.5, which pushes the corners outwards
    // towards a rectangle. The power is taken of the absolute value, since a negative base with a
    // fractional exponent gives NaN, and copysign then restores the quadrant.
    const double e = 2 / n;
    pts.push_back(
        {cx + rx * std::copysign(std::pow(std::abs(c), e), c), cy + ry * std::copysign(std::pow(std::abs(s), e), s)});
  }
  return pts;
}

std::vector<Pt> EllipsePoints(double cx, double cy, double rx, double ry) {
  const int corners = Corners(rx, ry);
  std::vector<Pt> pts;
  pts.reserve(static_cast<std::size_t>(corners));
  for (int i = 0; i < corners; ++i) {
    const double a = 2 * kPi * i / corners;
    pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return pts;
}

// Angles are in degrees and both ends are included. Radius 10 over 90 degrees takes 20 * 90 / 360
// + 1 = 6 steps, so 7 points.
std::vector<Pt> ArcPoints(double cx, double cy, double rx, double ry, double a0, double a1) {
  const int steps = std::max(2, static_cast<int>(Corners(rx, ry) * std::abs(a1 - a0) / 360) + 1);
  std::vector<Pt> pts;
  for (int i = 0; i <= steps; ++i) {
    const double a = (a0 + (a1 - a0) * i / steps) * kPi / 180;
    pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return pts;
}

// The two half circles face away from each other, and the edges joining them form the straight
// sides. When a and b coincide the result is a circle.
std::vector<Pt> CapsulePoints(Pt a, Pt b, double width) {
  const double r = width / 2;
  const double angle = std::atan2(b.y - a.y, b.x - a.x);
  const int half = std::clamp(static_cast<int>(kPi * r / 2), 3, 24);
  std::vector<Pt> pts;
  // Half a circle around b, then half a circle around a.
  for (int i = 0; i <= half; ++i) {
    const double t = angle - kPi / 2 + kPi * i / half;
    pts.push_back({b.x + r * std::cos(t), b.y + r * std::sin(t)});
  }
  for (int i = 0; i <= half; ++i) {
    const double t = angle + kPi / 2 + kPi * i / half;
    pts.push_back({a.x + r * std::cos(t), a.y + r * std::sin(t)});
  }
  return pts;
}

// Quadratic Bezier from a to b, pulled towards c: halfway along it is a quarter a, half c and a
// quarter b. `steps` must be at least 1, as t is divided by it.
std::vector<Pt> CurvePoints(Pt a, Pt c, Pt b, int steps) {
  std::vector<Pt> pts;
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps, u = 1 - t;
    pts.push_back({u * u * a.x + 2 * u * t * c.x + t * t * b.x, u * u * a.y + 2 * u * t * c.y + t * t * b.y});
  }
  return pts;
}

// Each segment is its own capsule, so the overlapping round ends form the joints. A lone point has
// no segment and becomes a dot; an empty line adds nothing.
Shape& AddStroke(Shape& shape, const std::vector<Pt>& line, double width) {
  if (line.size() == 1) shape.Add(EllipsePoints(line[0].x, line[0].y, width / 2, width / 2));
  for (std::size_t i = 0; i + 1 < line.size(); ++i) shape.Add(CapsulePoints(line[i], line[i + 1], width));
  return shape;
}

// Centres the text in the box, each line by its own width. Everything is measured before the first
// pixel is put, so a false return leaves the canvas unchanged and the reason in `error`.
bool DrawText(Canvas& canvas, int x0, int y0, int x1, int y1, std::string_view text, int size, bool fixedPitch,
              Rgb colour, std::string& error) {
  // Opened fonts are kept for later calls, one per pitch and size.
  static std::map<std::pair<bool, int>, std::unique_ptr<platform::GlyphRaster>> fonts;
  auto& font = fonts[{fixedPitch, size}];
  if (!font) {
    font = std::make_unique<platform::GlyphRaster>();
    const char* path =
        fixedPitch ? platform::GlyphRaster::DefaultFixedFontPath() : platform::GlyphRaster::DefaultFontPath();
    if (!font->Open(path, size)) {
      // Leaves the entry null, so the next call tries to open the font again.
      font.reset();
      error = std::string("cannot open font ") + path;
      return false;
    }
  }
  std::vector<platform::TextMask> lines;
  std::size_t from = 0;
  while (true) {
    // Empty text still gives one line, and a trailing newline adds an empty last one that counts
    // towards the height.
    const std::size_t nl = text.find('\n', from);
    platform::TextMask m;
    font->RenderText(text.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from), m);
    lines.push_back(std::move(m));
    if (nl == std::string_view::npos) break;
    from = nl + 1;
  }
  const int lineHeight = font->LineHeight();
  // The last line takes ascent plus descent rather than a full line height: 3 lines at height 20,
  // ascent 14 and descent 4 need 58.
  const int textHeight = (static_cast<int>(lines.size()) - 1) * lineHeight + font->Ascent() + font->Descent();
  int textWidth = 0;
  for (const auto& m : lines) textWidth = std::max(textWidth, m.width);
  if (textWidth > x1 - x0 || textHeight > y1 - y0) {
    error = "does not fit";
    return false;
  }
  int top = y0 + (y1 - y0 - textHeight) / 2;
  for (const auto& m : lines) {
    const int left = x0 + (x1 - x0 - m.width) / 2;
    for (int y = 0; y < m.height; ++y)
      for (int x = 0; x < m.width; ++x)
        if (m.mask[static_cast<std::size_t>(y) * m.width + x]) canvas.Put(left + x, top + y, colour);
    top += lineHeight;
  }
  return true;
}

}  // namespace tools
