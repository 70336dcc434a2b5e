#include "common/PictureRecipe.h"

#include <map>
#include <memory>
#include <sstream>

#include "platform/GlyphRaster.h"
#include "platform/Text.h"

namespace tools {
namespace {

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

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

bool ParseColour(const std::vector<std::string>& a, std::size_t from, Rgb& out) {
  if (a.size() == from + 1 && a[from].size() == 7 && a[from][0] == '#') {
    unsigned v = 0;
    for (std::size_t i = 1; i < 7; ++i) {
      const char c = a[from][i];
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
  if (sizes.empty()) return total / count * i;
  int at = 0;
  for (int k = 0; k < i; ++k) at += sizes[static_cast<std::size_t>(k)];
  return at;
}

// UTF-8 to CP949; false when a character has no CP949 form.
bool ToCp949(std::string_view utf8, std::string& out) {
  out = platform::Utf8ToCp949(utf8);
  return platform::Cp949ToUtf8(out) == utf8;
}

// A cell setting; `rest` is the text after the key (for labels). Returns an error or "".
std::string ApplyCellSetting(CellStyle& s, const std::vector<std::string>& a, std::size_t k, std::string_view rest) {
  const std::string& key = a[k];
  if (key == "fill" || key == "border") {
    bool& has = key == "fill" ? s.hasFill : s.hasBorder;
    Rgb& colour = key == "fill" ? s.fill : s.border;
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
  if (key == "label") {
    std::string text;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] == '\\' && i + 1 < rest.size() && rest[i + 1] == 'n') {
        text.push_back('\n');
        ++i;
      } else {
        text.push_back(rest[i]);
      }
    }
    return ToCp949(text, s.label) ? "" : "label has a character without a CP949 form";
  }
  return "unknown setting \"" + key + "\"";
}

// The text after the first `n` words of `line`.
std::string_view AfterWords(std::string_view line, int n) {
  line = Trim(line);
  for (int i = 0; i < n; ++i) {
    std::size_t p = line.find_first_of(" \t");
    if (p == std::string_view::npos) return {};
    line = Trim(line.substr(p));
  }
  return line;
}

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
    const int line = std::stoi(r.where.substr(r.where.rfind(':') + 1));
    if (!cur->hasSize) {
      fail(line, "picture without size");
    } else if ((r.columnWidths.empty() && r.width % r.columns != 0) ||
               (r.rowHeights.empty() && r.height % r.rows != 0)) {
      fail(line, "size is not a whole number of cells");
    } else if (!SumsTo(r.columnWidths, r.width) || !SumsTo(r.rowHeights, r.height)) {
      fail(line, "columns or rows do not add up to the size");
    } else {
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
  while (pos <= text.size()) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    const std::string_view line = Trim(text.substr(pos, nl - pos));
    pos = nl + 1;
    ++lineNo;
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      finish();
      if (line.back() != ']' || line.size() < 3) {
        fail(lineNo, "bad picture header");
        continue;
      }
      std::string path(Trim(line.substr(1, line.size() - 2)));
      for (char& c : path)
        if (c == '\\') c = '/';
      const bool pic = path.size() > 4 && (path.ends_with(".pic") || path.ends_with(".bmp"));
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
      r.columnWidths.clear();
      r.rowHeights.clear();
    } else if (key == "columns" || key == "rows") {
      std::vector<int>& sizes = key == "columns" ? r.columnWidths : r.rowHeights;
      sizes.clear();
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
    } else if (key == "cell") {
      int cell = 0;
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
  auto put = [&](int x, int y, Rgb c) {
    std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * r.width + x) * 3];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
  };
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) put(x, y, r.background);

  static std::map<std::pair<bool, int>, std::unique_ptr<platform::GlyphRaster>> fonts;
  for (int i = 0; i < static_cast<int>(r.cells.size()); ++i) {
    const CellStyle& s = r.cells[static_cast<std::size_t>(i)];
    const int col = i % r.columns, row = i / r.columns;
    int x0 = Edge(r.columnWidths, r.columns, r.width, col) + r.inset;
    int y0 = Edge(r.rowHeights, r.rows, r.height, row) + r.inset;
    int x1 = Edge(r.columnWidths, r.columns, r.width, col + 1) - r.inset;
    int y1 = Edge(r.rowHeights, r.rows, r.height, row + 1) - r.inset;
    if (s.hasPlace) {
      x0 = std::min(s.x, r.width) + r.inset;
      y0 = std::min(s.y, r.height) + r.inset;
      x1 = std::min(s.x + s.w, r.width) - r.inset;
      y1 = std::min(s.y + s.h, r.height) - r.inset;
    }
    if (x1 <= x0 || y1 <= y0) continue;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        if (s.arrow) {
          // A pointer: a right triangle from the top-left corner, with a short tail.
          const int dx = x - x0, dy = y - y0, hh = y1 - y0;
          const bool head = dy < hh * 3 / 4 && dx <= dy * 2 / 3;
          const bool tail = dy >= hh / 2 && dx >= dy / 3 && dx <= dy / 3 + hh / 8;
          if (!head && !tail) continue;
          const bool edge = dx == 0 || dx == dy * 2 / 3 || dy == hh * 3 / 4 - 1;
          put(x, y, s.hasBorder && edge ? s.border : s.fill);
          continue;
        }
        const bool edge = x == x0 || y == y0 || x == x1 - 1 || y == y1 - 1;
        if (s.hasBorder && edge) put(x, y, s.border);
        else if (s.hasFill) put(x, y, s.fill);
      }
    if (s.label.empty()) continue;

    auto& font = fonts[{s.fixedPitch, s.font}];
    if (!font) {
      font = std::make_unique<platform::GlyphRaster>();
      const char* path = s.fixedPitch ? platform::GlyphRaster::DefaultFixedFontPath() : platform::GlyphRaster::DefaultFontPath();
      if (!font->Open(path, s.font)) {
        font.reset();
        error = r.where + ": cannot open font " + path;
        return false;
      }
    }
    std::vector<platform::TextMask> lines;
    std::size_t from = 0;
    while (true) {
      const std::size_t nl = s.label.find('\n', from);
      platform::TextMask m;
      font->RenderText(std::string_view(s.label).substr(from, nl == std::string::npos ? std::string::npos : nl - from), m);
      lines.push_back(std::move(m));
      if (nl == std::string::npos) break;
      from = nl + 1;
    }
    const int lineHeight = font->LineHeight();
    const int textHeight = (static_cast<int>(lines.size()) - 1) * lineHeight + font->Ascent() + font->Descent();
    int textWidth = 0;
    for (const auto& m : lines) textWidth = std::max(textWidth, m.width);
    if (textWidth > x1 - x0 || textHeight > y1 - y0) {
      error = r.where + ": label of cell " + std::to_string(i + 1) + " does not fit " + r.output;
      return false;
    }
    int top = y0 + (y1 - y0 - textHeight) / 2;
    for (const auto& m : lines) {
      const int left = x0 + (x1 - x0 - m.width) / 2;
      for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
          if (m.mask[static_cast<std::size_t>(y) * m.width + x]) put(left + x, top + y, s.color);
      top += lineHeight;
    }
  }
  return true;
}

}  // namespace tools
