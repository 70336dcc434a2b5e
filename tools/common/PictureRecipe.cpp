/*
 * Turns recipe text into pictures in two stages. The parser reads line by line, gathers one
 * picture at a time and completes it at the next header or at the end of the text, because grid
 * checks and cell numbers need the final size and grid. The renderer then paints background, cells
 * and drawing lines, in that order, into one RGB buffer. It relies on the parser's checks: nonzero
 * grid counts, sizes that divide or add up, and DrawOp values pushed in the order in which the
 * renderer indexes them.
 */
#include "common/PictureRecipe.h"

#include <algorithm>
#include <memory>
#include <sstream>

#include "platform/Text.h"

namespace tools {
namespace {

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// A trailing carriage return goes too, so files with CRLF line ends parse like those with LF. The
// result is a view into the argument and lives no longer than its text.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Takes plain digits without a sign. The limit of nine characters keeps v at 999999999 or below,
// so the sum cannot overflow an int before the range check. On failure `out` keeps its old value.
bool ParseInt(const std::string& s, int lo, int hi, int& out) {
  if (s.empty() || s.size() > 9) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}

// The colour has to reach the end of `a`: one word starting with "#" or exactly three numbers
// after `from`. Words left over make it fail, which is how cell settings reject trailing text.
bool ParseColour(const std::vector<std::string>& a, std::size_t from, Rgb& out) {
  if (a.size() == from + 1 && !a[from].empty() && a[from][0] == '#') return ParseHexColour(a[from], out);
  int r, g, b;
  if (a.size() != from + 3 || !ParseInt(a[from], 0, 255, r) || !ParseInt(a[from + 1], 0, 255, g) ||
      !ParseInt(a[from + 2], 0, 255, b))
    return false;
  out = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
  return true;
}

// True when no sizes are given or they add up to `total`.
bool SumsTo(const std::vector<int>& sizes, int total) {
  if (sizes.empty()) return true;
  long long sum = 0;
  for (int v : sizes) sum += v;
  return sum == total;
}

// Start of column or row `i` (0 to count): explicit sizes or an equal division.
int Edge(const std::vector<int>& sizes, int count, int total, int i) {
  // Dividing first loses nothing, since finish() refuses a size that is not a multiple of the
  // count. With total 300 and count 3, edge 2 is 200 and edge 3 is 300, the end of the last
  // column.
  if (sizes.empty()) return total / count * i;
  int at = 0;
  for (int k = 0; k < i; ++k) at += sizes[static_cast<std::size_t>(k)];
  return at;
}

// UTF-8 to CP949; false when a character has no CP949 form.
bool ToCp949(std::string_view utf8, std::string& out) {
  out = platform::Utf8ToCp949(utf8);
  // The conversion is checked by a round trip: a character that was dropped or replaced comes back
  // different, and the text is refused.
  return platform::Cp949ToUtf8(out) == utf8;
}

// A text with "\\n" standing for a line break.
std::string LineBreaks(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash before another character, or at the very end, is kept as it stands.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out.push_back('\n');
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// A cell setting; `rest` is the text after the key (for labels). Returns an error or "".
std::string ApplyCellSetting(CellStyle& s, const std::vector<std::string>& a, std::size_t k, std::string_view rest) {
  // `k` is the index of the setting's key: 0 for a line that applies to all cells, 2 for a "cell N
  // key ..." line. The word counts below are relative to it, so one function serves both forms.
  const std::string& key = a[k];
  if (key == "fill" || key == "border") {
    bool& has = key == "fill" ? s.hasFill : s.hasBorder;
    Rgb& colour = key == "fill" ? s.fill : s.border;
    // "none" clears the flag and leaves the colour alone. A bad colour returns before the flag is
    // set, so the flag changes only on a well-formed line.
    if (a.size() == k + 2 && a[k + 1] == "none") {
      has = false;
      return "";
    }
    if (!ParseColour(a, k + 1, colour)) return "bad colour";
    has = true;
    return "";
  }
  if (key == "color") return ParseColour(a, k + 1, s.color) ? "" : "bad colour";
  if (key == "font") return a.size() == k + 2 && ParseInt(a[k + 1], 6, 200, s.font) ? "" : "font wants a size 6-200";
  if (key == "face") {
    if (a.size() == k + 2 && (a[k + 1] == "gothic" || a[k + 1] == "coding")) {
      s.fixedPitch = a[k + 1] == "coding";
      return "";
    }
    return "face wants gothic or coding";
  }
  if (key == "shape") {
    if (a.size() == k + 2 && (a[k + 1] == "arrow" || a[k + 1] == "box")) {
      s.arrow = a[k + 1] == "arrow";
      return "";
    }
    return "shape wants arrow or box";
  }
  if (key == "at") {
    if (a.size() == k + 5 && ParseInt(a[k + 1], 0, 4096, s.x) && ParseInt(a[k + 2], 0, 4096, s.y) &&
        ParseInt(a[k + 3], 1, 4096, s.w) && ParseInt(a[k + 4], 1, 4096, s.h)) {
      s.hasPlace = true;
      return "";
    }
    return "at wants x y width height";
  }
  // Labels use `rest` instead of the split words, so that runs of spaces inside the text survive.
  if (key == "label") return ToCp949(LineBreaks(rest), s.label) ? "" : "label has a character without a CP949 form";
  return "unknown setting \"" + key + "\"";
}

// The text after the first `n` words of `line`.
std::string_view AfterWords(std::string_view line, int n) {
  // Trimming before each step keeps the line at the start of a word. For "cell 2 label Hi  all"
  // and n = 3 the result is "Hi  all". It is empty when the words run out.
  line = Trim(line);
  for (int i = 0; i < n; ++i) {
    std::size_t p = line.find_first_of(" \t");
    if (p == std::string_view::npos) return {};
    line = Trim(line.substr(p));
  }
  return line;
}

bool ParseSigned(const std::string& s, int lo, int hi, int& out) {
  if (!s.empty() && s[0] == '-') {
    int v = 0;
    // The magnitude of a negative number may go up to -lo: with lo = -720, "-90" parses 90 and
    // stores -90. With lo = 0 or 1 a number such as "-5" fails here, because 5 exceeds the upper
    // limit.
    if (!ParseInt(s.substr(1), 0, -lo, v)) return false;
    out = -v;
    return true;
  }
  return ParseInt(s, std::max(lo, 0), hi, out);
}

// A colour at word `i` ("R G B" or "#RRGGBB"), stepping past it.
bool ReadColour(const std::vector<std::string>& a, std::size_t& i, Rgb& out) {
  // The first character decides how many words the colour takes. Only those are copied out,
  // because ParseColour wants the colour to end its list. `i` moves on success alone, past one
  // word or three.
  const std::size_t n = i < a.size() && !a[i].empty() && a[i][0] == '#' ? 1 : 3;
  if (i + n > a.size()) return false;
  if (!ParseColour(std::vector<std::string>(a.begin() + static_cast<std::ptrdiff_t>(i),
                                            a.begin() + static_cast<std::ptrdiff_t>(i + n)),
                   0, out))
    return false;
  i += n;
  return true;
}

// A drawing line (`a` its words, a[0] "draw"); returns an error or "".
std::string ParseDraw(const std::vector<std::string>& a, std::string_view line, DrawOp& op) {
  if (a.size() < 2) return "draw wants a shape or a figure";
  const std::string& what = a[1];
  // `i` is the next unread word and is shared by the lambdas below, so the order of their calls is
  // the grammar of the line. Numbers go to op.values in that same order.
  std::size_t i = 2;
  auto ints = [&](int count, int lo = -4096, int hi = 8192) -> bool {
    for (int k = 0; k < count; ++k, ++i) {
      int v = 0;
      if (i >= a.size() || !ParseSigned(a[i], lo, hi, v)) return false;
      op.values.push_back(v);
    }
    return true;
  };
  // The corner may lie outside the picture, from -4096 to 8192, but width and height must be at
  // least 1.
  auto box = [&]() { return ints(2) && ints(2, 1, 4096); };
  // "fill C|none [border C]" to the end of the line.
  auto paint = [&]() -> std::string {
    if (i >= a.size() || a[i] != "fill") return "draw " + what + " wants fill";
    ++i;
    if (i < a.size() && a[i] == "none") {
      op.hasFill = false;
      ++i;
    } else if (!ReadColour(a, i, op.fill)) {
      return "bad colour";
    }
    if (i < a.size() && a[i] == "border") {
      ++i;
      if (!ReadColour(a, i, op.border)) return "bad colour";
      op.hasBorder = true;
    }
    // Words left after the optional border are an error, so a misspelt "border" is reported
    // instead of ignored.
    return i == a.size() ? "" : "unexpected \"" + a[i] + "\"";
  };
  if (what == "rect" || what == "ellipse") {
    op.kind = what == "rect" ? DrawOp::kRect : DrawOp::kEllipse;
    if (!box()) return "draw " + what + " wants x y width height";
    return paint();
  }
  if (what == "round") {
    op.kind = DrawOp::kRound;
    if (!box() || !ints(1, 0, 2048)) return "draw round wants x y width height radius";
    return paint();
  }
  if (what == "poly") {
    op.kind = DrawOp::kPoly;
    if (!ReadColour(a, i, op.fill)) return "draw poly wants a colour first";
    // Each corner takes two numbers, hence an even count of at least six. After "draw poly
    // #FF0000" three words are read, and "0 0 10 0 5 8" leaves six, a triangle.
    const std::size_t left = a.size() - i;
    if (left < 6 || left % 2 != 0 || !ints(static_cast<int>(left))) return "draw poly wants three x y corners or more";
    return "";
  }
  if (what == "line") {
    op.kind = DrawOp::kLine;
    if (!ints(4) || !ints(1, 1, 512)) return "draw line wants x1 y1 x2 y2 width";
    if (!ReadColour(a, i, op.fill) || i != a.size()) return "bad colour";
    return "";
  }
  if (what == "arc") {
    op.kind = DrawOp::kArc;
    if (!box() || !ints(2, -720, 720) || !ints(1, 1, 512)) return "draw arc wants x y width height from to width";
    if (!ReadColour(a, i, op.fill) || i != a.size()) return "bad colour";
    return "";
  }
  if (what == "text") {
    op.kind = DrawOp::kText;
    if (!box() || !ints(1, 6, 200)) return "draw text wants x y width height size";
    if (!ReadColour(a, i, op.fill)) return "bad colour";
    if (i == a.size()) return "draw text wants words";
    // `i` equals the number of words read so far, so the raw line is cut right after the colour.
    // In "draw text 0 0 100 20 16 #FFFFFF Hi there" it is 8, which leaves "Hi there".
    const std::string text = LineBreaks(AfterWords(line, static_cast<int>(i)));
    return ToCp949(text, op.text) ? "" : "text has a character without a CP949 form";
  }
  // A word that is no built-in shape is looked up as a figure. The words after its box are handed
  // over as name=value parameters, and the figure's own parser judges them.
  op.kind = DrawOp::kFigure;
  op.figure = FindFigure(what);
  if (!op.figure) return "no shape or figure \"" + what + "\"";
  if (!box()) return "draw " + what + " wants x y width height";
  const std::vector<std::string> params(a.begin() + static_cast<std::ptrdiff_t>(i), a.end());
  return ParseFigureArgs(*op.figure, params, op.args);
}

// A box with corners rounded to radius r, as a polygon.
std::vector<Pt> RoundedBox(double x, double y, double w, double h, double r) {
  // The radius is held to half the shorter side so that neighbouring corners cannot overlap: a 40
  // by 20 box with radius 30 gets 10. Radius 0 gives the plain four corners, which is how
  // rectangles are drawn.
  r = std::min({r, w / 2, h / 2});
  if (r <= 0) return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  std::vector<Pt> pts;
  // The centres run clockwise from the top right, matching the quarter arcs below: -90 to 0
  // degrees, 0 to 90, 90 to 180 and 180 to 270, with 90 pointing down. In another order the joined
  // outline would cross itself.
  const Pt centres[4] = {{x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
  for (int c = 0; c < 4; ++c) {
    const std::vector<Pt> arc = ArcPoints(centres[c].x, centres[c].y, r, r, -90 + 90 * c, 90 * c);
    pts.insert(pts.end(), arc.begin(), arc.end());
  }
  return pts;
}

// The picture being read. Settings of single cells wait in `overrides` until finish(), as the grid
// and the base style can still change on later lines.
struct Pending {
  PictureRecipe recipe;
  CellStyle base;
  struct Override {
    int cell;
    std::vector<std::string> words;
    std::string rest;
    int line;
  };
  std::vector<Override> overrides;
  bool hasSize = false;
};

}  // namespace

// Reading goes on after an error, so one pass reports as many as it can. The result tells whether
// this call added errors; `out` may hold pictures even when it is false, and earlier entries in
// `errors` do not count.
bool ParsePictureRecipes(std::string_view text, const std::string& sourceName, std::vector<PictureRecipe>& out,
                         std::vector<std::string>& errors) {
  const std::size_t errorsBefore = errors.size();
  std::unique_ptr<Pending> cur;
  auto fail = [&](int line, const std::string& msg) {
    errors.push_back(sourceName + ":" + std::to_string(line) + ": " + msg);
  };
  auto finish = [&]() {
    if (!cur) return;
    PictureRecipe& r = cur->recipe;
    // The header's line number is read back from the text after the last colon, so a source name
    // may itself contain colons. `where` must therefore keep its "name:line" form.
    const int line = std::stoi(r.where.substr(r.where.rfind(':') + 1));
    if (!cur->hasSize) {
      fail(line, "picture without size");
    } else if ((r.columnWidths.empty() && r.width % r.columns != 0) ||
               (r.rowHeights.empty() && r.height % r.rows != 0)) {
      fail(line, "size is not a whole number of cells");
    } else if (!SumsTo(r.columnWidths, r.width) || !SumsTo(r.rowHeights, r.height)) {
      fail(line, "columns or rows do not add up to the size");
    } else {
      // Each cell starts as a copy of the base style, then the overrides are applied in file
      // order, so the later of two wins. A base setting written below a "cell" line still reaches
      // that cell unless the override sets the same thing.
      r.cells.assign(static_cast<std::size_t>(r.columns) * r.rows, cur->base);
      bool ok = true;
      for (const auto& o : cur->overrides) {
        if (o.cell < 1 || o.cell > static_cast<int>(r.cells.size())) {
          fail(o.line, "no cell " + std::to_string(o.cell));
          ok = false;
          continue;
        }
        const std::string err = ApplyCellSetting(r.cells[static_cast<std::size_t>(o.cell) - 1], o.words, 2, o.rest);
        if (!err.empty()) {
          fail(o.line, err);
          ok = false;
        }
      }
      if (ok) out.push_back(std::move(r));
    }
    cur.reset();
  };

  int lineNo = 0;
  std::size_t pos = 0;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
  // At pos == size one last empty line is read and skipped. After it pos is size + 1, which ends
  // the loop.
  while (pos <= text.size()) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    const std::string_view line = Trim(text.substr(pos, nl - pos));
    pos = nl + 1;
    ++lineNo;
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // The previous picture is completed before the new header is checked. After a bad header
      // there is no current picture, so the settings that follow it are reported as outside a
      // picture.
      finish();
      if (line.back() != ']' || line.size() < 3) {
        fail(lineNo, "bad picture header");
        continue;
      }
      std::string path(Trim(line.substr(1, line.size() - 2)));
      for (char& c : path)
        if (c == '\\') c = '/';
      const bool pic = path.size() > 4 && (path.ends_with(".pic") || path.ends_with(".bmp"));
      // Slashes added at both ends let one search find a ".." part anywhere: "../a.pic" becomes
      // "/../a.pic/", while "a..b.pic" passes. The test of `pic` comes first and rules out an
      // empty path before front() is called.
      if (!pic || path.front() == '/' || ("/" + path + "/").find("/../") != std::string::npos ||
          ("/" + path + "/").find("/./") != std::string::npos || path.find("//") != std::string::npos) {
        fail(lineNo, "picture path must be a relative .pic or .bmp path: " + path);
        continue;
      }
      cur = std::make_unique<Pending>();
      cur->recipe.output = path;
      cur->recipe.where = sourceName + ":" + std::to_string(lineNo);
      continue;
    }
    if (!cur) {
      fail(lineNo, "setting outside a picture");
      continue;
    }
    const std::vector<std::string> a = Words(line);
    PictureRecipe& r = cur->recipe;
    const std::string& key = a[0];
    if (key == "size") {
      if (a.size() != 3 || !ParseInt(a[1], 1, 4096, r.width) || !ParseInt(a[2], 1, 4096, r.height))
        fail(lineNo, "size wants width and height 1-4096");
      else
        cur->hasSize = true;
    } else if (key == "grid") {
      if (a.size() != 3 || !ParseInt(a[1], 1, 256, r.columns) || !ParseInt(a[2], 1, 256, r.rows))
        fail(lineNo, "grid wants columns and rows 1-256");
      // A "grid" line drops explicit sizes given earlier, so "columns" and "rows" take effect only
      // when they stand below it.
      r.columnWidths.clear();
      r.rowHeights.clear();
    } else if (key == "columns" || key == "rows") {
      std::vector<int>& sizes = key == "columns" ? r.columnWidths : r.rowHeights;
      sizes.clear();
      // The key word itself counts, so 257 words are 256 sizes.
      bool ok = a.size() >= 2 && a.size() <= 257;
      for (std::size_t i = 1; ok && i < a.size(); ++i) {
        int v = 0;
        ok = ParseInt(a[i], 1, 4096, v);
        sizes.push_back(v);
      }
      if (!ok) {
        sizes.clear();
        fail(lineNo, key + " wants 1-256 sizes of 1-4096 pixels");
      } else {
        (key == "columns" ? r.columns : r.rows) = static_cast<int>(sizes.size());
      }
    } else if (key == "background") {
      if (!ParseColour(a, 1, r.background)) fail(lineNo, "bad colour");
    } else if (key == "inset") {
      if (a.size() != 2 || !ParseInt(a[1], 0, 2048, r.inset)) fail(lineNo, "inset wants a number of pixels");
    } else if (key == "draw") {
      DrawOp op;
      op.line = lineNo;
      const std::string err = ParseDraw(a, line, op);
      if (!err.empty())
        fail(lineNo, err);
      else
        r.draws.push_back(std::move(op));
    } else if (key == "cell") {
      int cell = 0;
      // 65536 is the largest grid, 256 by 256; finish() checks the number against the picture's
      // real grid. Three words at least guarantee that the setting's key at index 2 exists.
      if (a.size() < 3 || !ParseInt(a[1], 1, 65536, cell))
        fail(lineNo, "cell wants a number and a setting");
      else
        cur->overrides.push_back({cell, a, std::string(AfterWords(line, 3)), lineNo});
    } else {
      const std::string err = ApplyCellSetting(cur->base, a, 0, AfterWords(line, 1));
      if (!err.empty()) fail(lineNo, err);
    }
  }
  finish();
  return errors.size() == errorsBefore;
}

bool RenderPicture(const PictureRecipe& r, std::vector<std::uint8_t>& rgb, std::string& error) {
  rgb.assign(static_cast<std::size_t>(r.width) * r.height * 3, 0);
  Canvas canvas(r.width, r.height, rgb);
  for (std::size_t i = 0; i < rgb.size(); i += 3)
    rgb[i] = r.background.r, rgb[i + 1] = r.background.g, rgb[i + 2] = r.background.b;

  for (int i = 0; i < static_cast<int>(r.cells.size()); ++i) {
    const CellStyle& s = r.cells[static_cast<std::size_t>(i)];
    // Cells run left to right, then down: in a grid of three columns index 4, the recipe's cell 5,
    // is column 1 of row 1.
    const int col = i % r.columns, row = i / r.columns;
    int x0 = Edge(r.columnWidths, r.columns, r.width, col) + r.inset;
    int y0 = Edge(r.rowHeights, r.rows, r.height, row) + r.inset;
    int x1 = Edge(r.columnWidths, r.columns, r.width, col + 1) - r.inset;
    int y1 = Edge(r.rowHeights, r.rows, r.height, row + 1) - r.inset;
    // A cell with its own place ignores the grid but keeps the inset. With width 300 and inset 2,
    // x 204 and w 80 give columns 206 to 281. Clipping at the right and bottom is enough, since x
    // and y are not negative.
    if (s.hasPlace) {
      x0 = std::min(s.x, r.width) + r.inset;
      y0 = std::min(s.y, r.height) + r.inset;
      x1 = std::min(s.x + s.w, r.width) - r.inset;
      y1 = std::min(s.y + s.h, r.height) - r.inset;
    }
    // When the inset uses up the whole box, the cell is skipped together with its label.
    if (x1 <= x0 || y1 <= y0) continue;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        if (s.arrow) {
          // A pointer: a right triangle from the top-left corner, with a short tail.
          const int dx = x - x0, dy = y - y0, hh = y1 - y0;
          // With a box 40 pixels high the head fills rows 0 to 29 and widens to dx 19. The tail
          // starts at row 20 and leans right, covering dx 13 to 18 in row 39.
          const bool head = dy < hh * 3 / 4 && dx <= dy * 2 / 3;
          const bool tail = dy >= hh / 2 && dx >= dy / 3 && dx <= dy / 3 + hh / 8;
          if (!head && !tail) continue;
          const bool edge = dx == 0 || dx == dy * 2 / 3 || dy == hh * 3 / 4 - 1;
          canvas.Put(x, y, s.hasBorder && edge ? s.border : s.fill);
          continue;
        }
        const bool edge = x == x0 || y == y0 || x == x1 - 1 || y == y1 - 1;
        if (s.hasBorder && edge) canvas.Put(x, y, s.border);
        else if (s.hasFill) canvas.Put(x, y, s.fill);
      }
    if (s.label.empty()) continue;
    if (!DrawText(canvas, x0, y0, x1, y1, s.label, s.font, s.fixedPitch, s.color, error)) {
      // Cells are numbered from 1 in messages, as in the recipe. Other errors from DrawText keep
      // their text and just get the header's place in front.
      if (error == "does not fit") error = "label of cell " + std::to_string(i + 1) + " does not fit " + r.output;
      error = r.where + ": " + error;
      return false;
    }
  }

  const std::string source = r.where.substr(0, r.where.rfind(':'));
  for (const DrawOp& op : r.draws) {
    const std::vector<int>& v = op.values;
    Shape shape(r.width, r.height);
    switch (op.kind) {
      case DrawOp::kRect: shape.Add(RoundedBox(v[0], v[1], v[2], v[3], 0)); break;
      case DrawOp::kRound: shape.Add(RoundedBox(v[0], v[1], v[2], v[3], v[4])); break;
      case DrawOp::kEllipse:
        shape.Add(EllipsePoints(v[0] + v[2] / 2.0, v[1] + v[3] / 2.0, v[2] / 2.0, v[3] / 2.0));
        break;
      case DrawOp::kPoly: {
        std::vector<Pt> pts;
        for (std::size_t k = 0; k + 1 < v.size(); k += 2) pts.push_back({double(v[k]), double(v[k + 1])});
        shape.Add(pts);
        break;
      }
      // A line's ends are pixel centres, so that a line one pixel wide covers one row or column.
      case DrawOp::kLine: AddStroke(shape, {{v[0] + 0.5, v[1] + 0.5}, {v[2] + 0.5, v[3] + 0.5}}, v[4]); break;
      // v[4] and v[5] are the angles and v[6] the stroke width, in the order ParseDraw pushed
      // them.
      case DrawOp::kArc:
        AddStroke(shape, ArcPoints(v[0] + v[2] / 2.0, v[1] + v[3] / 2.0, v[2] / 2.0, v[3] / 2.0, v[4], v[5]), v[6]);
        break;
      case DrawOp::kText:
        if (!DrawText(canvas, v[0], v[1], v[0] + v[2], v[1] + v[3], op.text, v[4], false, op.fill, error)) {
          error = source + ":" + std::to_string(op.line) + ": text " + error + " " + r.output;
          return false;
        }
        // Text and figures paint straight onto the canvas, so they skip the shape filling below
        // the switch.
        continue;
      case DrawOp::kFigure:
        error = op.figure->draw(canvas, v[0], v[1], v[2], v[3], op.args);
        if (!error.empty()) {
          error = source + ":" + std::to_string(op.line) + ": " + op.figure->name + " " + error + " " + r.output;
          return false;
        }
        continue;
    }
    // The border comes second, or the fill would cover it. Polygons, lines and arcs keep the
    // defaults of a fill and no border, so their one colour is op.fill.
    if (op.hasFill) Fill(canvas, shape, op.fill);
    if (op.hasBorder) Fill(canvas, shape.Edge(true), op.border);
  }
  return true;
}

}  // namespace tools
