/*
 * Reads movie recipes from text, draws their frames in code and writes them out as an AVI.
 * ParseMovieRecipes adds recipes to the caller's list only when the whole text is free of errors.
 * RenderMovieFrame works from the recipe and the frame number, keeping only opened fonts between
 * calls, so frames can be drawn in any order. WriteMovie runs it over the frames in sequence with
 * one shared pixel buffer and stops at the first failure.
 */
#include "common/MovieRecipe.h"

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>

#include "platform/AviWriter.h"
#include "platform/GlyphRaster.h"
#include "platform/Text.h"

namespace tools {
namespace {

std::string Trim(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return std::string(s.substr(a, b - a));
}

// Succeeds only when the text holds exactly `count` integers; a word left over is an error too, so
// "300 300 5" is no size.
bool ReadInts(const std::string& rest, int* values, int count) {
  std::istringstream in(rest);
  for (int i = 0; i < count; ++i)
    if (!(in >> values[i])) return false;
  std::string extra;
  return !(in >> extra);
}

// A fixed little generator, so every build draws the same sky.
std::uint32_t NextRandom(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  // The low bits of such a generator repeat after short cycles, and callers take remainders of the
  // result, so the lowest eight are dropped.
  return state >> 8;
}

struct Canvas {
  int w, h;
  std::vector<std::uint8_t>& rgb;
  void Put(int x, int y, int r, int g, int b) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
    p[0] = static_cast<std::uint8_t>(std::clamp(r, 0, 255));
    p[1] = static_cast<std::uint8_t>(std::clamp(g, 0, 255));
    p[2] = static_cast<std::uint8_t>(std::clamp(b, 0, 255));
  }
  // Mixes (r, g, b) over the pixel by `a` of 256.
  void Blend(int x, int y, int r, int g, int b, int a) {
    // Pixels outside the frame are skipped, so shapes may hang over its edges. The colour itself
    // is not clamped and must lie in 0 to 255. Mixing 200 over 100 with a = 64 gives (100 * 192 +
    // 200 * 64) >> 8 = 125.
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
    std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
    a = std::min(a, 256);
    p[0] = static_cast<std::uint8_t>((p[0] * (256 - a) + r * a) >> 8);
    p[1] = static_cast<std::uint8_t>((p[1] * (256 - a) + g * a) >> 8);
    p[2] = static_cast<std::uint8_t>((p[2] * (256 - a) + b * a) >> 8);
  }
  // A four-pointed star of radius `r` at (cx, cy).
  void Star(int cx, int cy, int radius, int r, int g, int b) {
    for (int d = -radius; d <= radius; ++d) {
      // Dividing by radius + 1 leaves the tips faintly lit: radius 3 gives 256, 192, 128 and 64
      // from the centre outwards.
      const int a = 256 - 256 * (d < 0 ? -d : d) / (radius + 1);
      Blend(cx + d, cy, r, g, b, a);
      // The centre belongs to both arms and is blended only once.
      if (d != 0) Blend(cx, cy + d, r, g, b, a);
    }
  }
};

}  // namespace

bool ParseMovieRecipes(std::string_view text, const std::string& sourceName, std::vector<MovieRecipe>& out,
                       std::vector<std::string>& errors) {
  // The caller's list may already hold errors from other sources, so success is judged by growth
  // from here.
  const std::size_t before = errors.size();
  std::vector<MovieRecipe> parsed;
  std::istringstream in{std::string(text)};
  int lineNo = 0;
  auto fail = [&](const std::string& msg) { errors.push_back(sourceName + ":" + std::to_string(lineNo) + ": " + msg); };
  for (std::string raw; std::getline(in, raw);) {
    ++lineNo;
    // Some editors begin UTF-8 files with a byte order mark, which would hide a header or a
    // comment sign on the first line.
    if (lineNo == 1 && raw.starts_with("\xEF\xBB\xBF")) raw.erase(0, 3);
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 3) {
        fail("a header is [path]");
        continue;
      }
      MovieRecipe r;
      r.output = line.substr(1, line.size() - 2);
      std::replace(r.output.begin(), r.output.end(), '\\', '/');
      r.where = sourceName + ":" + std::to_string(lineNo);
      parsed.push_back(r);
      continue;
    }
    if (parsed.empty()) {
      fail("a setting before the first [path]");
      continue;
    }
    MovieRecipe& r = parsed.back();
    const std::size_t space = line.find_first_of(" \t");
    const std::string key = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : Trim(std::string_view(line).substr(space));
    int v[2] = {};
    if (key == "size") {
      // Nothing is stored from a bad line, so a size of 0 still means "not set" in the check after
      // the loop.
      if (!ReadInts(rest, v, 2) || v[0] < 1 || v[1] < 1 || v[0] > 800 || v[1] > 600)
        fail("size is WIDTH HEIGHT, at most 800 600");
      else
        r.width = v[0], r.height = v[1];
    } else if (key == "fps") {
      if (!ReadInts(rest, v, 1) || v[0] < 1 || v[0] > 120)
        fail("fps is 1 to 120");
      else
        r.fps = v[0];
    } else if (key == "frames") {
      if (!ReadInts(rest, v, 1) || v[0] < 1 || v[0] > 3000)
        fail("frames is 1 to 3000");
      else
        r.frames = v[0];
    } else if (key == "title") {
      const std::string cp949 = platform::Utf8ToCp949(rest);
      // The title is converted to CP949 and back; a character without a CP949 form does not
      // survive the trip and shows up as a difference.
      if (rest.empty() || platform::Cp949ToUtf8(cp949) != rest)
        fail("the title must be UTF-8 text with a CP949 form");
      else
        r.title = cp949;
    } else {
      fail("unknown setting " + key);
    }
  }
  for (const auto& r : parsed) {
    if (r.width == 0) errors.push_back(r.where + ": " + r.output + " has no size");
    if (r.frames == 0) errors.push_back(r.where + ": " + r.output + " has no frames");
    if (r.title.empty()) errors.push_back(r.where + ": " + r.output + " has no title");
  }
  if (errors.size() != before) return false;
  out.insert(out.end(), parsed.begin(), parsed.end());
  return true;
}

bool RenderMovieFrame(const MovieRecipe& recipe, int frame, std::vector<std::uint8_t>& rgb, std::string& error) {
  const int w = recipe.width, h = recipe.height, n = std::max(recipe.frames, 1);
  rgb.assign(static_cast<std::size_t>(w) * h * 3, 0);
  Canvas c{w, h, rgb};

  // Night sky: deep blue at the top to violet at the bottom.
  for (int y = 0; y < h; ++y) {
    // t runs from 0 at the top to at most 255. Halfway down it is 128, which gives the colour (40,
    // 16, 84).
    const int t = y * 256 / h;
    for (int x = 0; x < w; ++x) c.Put(x, y, 16 + t * 48 / 256, 12 + t * 8 / 256, 64 + t * 40 / 256);
  }
  // Stars that twinkle, each on its own beat.
  std::uint32_t seed = 20261218u;
  // The seed starts afresh in each call, so a star keeps its place and beat from frame to frame
  // and only its glow changes. Adding or reordering draws here would move the stars.
  for (int i = 0; i < 40; ++i) {
    const int x = static_cast<int>(NextRandom(seed) % static_cast<std::uint32_t>(w));
    const int y = static_cast<int>(NextRandom(seed) % static_cast<std::uint32_t>(h));
    const int beat = static_cast<int>(NextRandom(seed) % 16u);
    const int phase = (frame + beat) % 16;
    // The glow climbs from 0 to 8 and falls again over 16 frames: phase 5 gives 5, phase 13 gives
    // 3.
    const int glow = phase < 8 ? phase : 16 - phase;
    c.Star(x, y, 1 + glow / 3, 255, 255, 200 + glow * 6);
  }

  // The title rises from below into the upper middle over the first third and fades in.
  static std::map<int, std::unique_ptr<platform::GlyphRaster>> fonts;
  // Opened fonts are kept by pixel size, so the frames of a movie share one. A width of 300 asks
  // for size 50.
  const int em = std::max(12, w / 6);
  auto& font = fonts[em];
  if (!font) {
    font = std::make_unique<platform::GlyphRaster>();
    if (!font->Open(platform::GlyphRaster::DefaultFontPath(), em)) {
      // Emptying the slot makes the next call try again instead of using a font that never opened.
      font.reset();
      error = recipe.where + ": no font for the title";
      return false;
    }
  }
  platform::TextMask mask;
  if (!font->RenderText(recipe.title, mask) || mask.width > w || mask.height > h) {
    error = recipe.where + ": the title does not fit " + std::to_string(w) + "x" + std::to_string(h);
    return false;
  }
  const int rise = std::max(1, n / 3);
  const int step = std::min(frame, rise);
  const int restY = h * 2 / 5 - mask.height / 2;
  // At step 0 the title's top is at h, just below the frame, and at step == rise it is at restY.
  // With h = 300, a mask 50 high and rise = 20, restY is 95 and step 10 puts the top at 197, with
  // alpha 128.
  const int ty = restY + (h - restY) * (rise - step) / rise;
  const int tx = (w - mask.width) / 2;
  const int alpha = 256 * step / rise;
  // After the rise a band of light sweeps across the title from left to right.
  const int sweepFrames = std::max(1, n / 3);
  // The band starts 20 pixels left of the title and is 20 past its right edge after sweepFrames.
  // During the rise, -1000 keeps it out of reach of the letters.
  const int sweep = frame >= rise ? (frame - rise) * (mask.width + 40) / sweepFrames - 20 : -1000;
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x) {
      if (!mask.mask[static_cast<std::size_t>(y) * mask.width + x]) continue;
      const int d = x - sweep;
      // The light is 80 in the middle of the band and loses 6 a pixel, down to 14 at its edges.
      const int light = (d > -12 && d < 12) ? 80 - (d < 0 ? -d : d) * 6 : 0;
      // A dark shadow first, then the warm gold letters.
      c.Blend(tx + x + 2, ty + y + 2, 20, 8, 40, alpha / 2);
      c.Blend(tx + x, ty + y, 255, 200 + light / 2, 90 + light * 2, alpha);
    }

  // A blue star and a pink star glide in from the sides and meet under the title.
  const int meetY = restY + mask.height + h / 8;
  // Travel stops at three quarters of the movie, so the stars then stay where they met.
  const int travel = std::min(frame, n * 3 / 4);
  const int span = w / 2 - w / 10;
  // The offset shrinks from span to 0. For w = 300 the left star starts at x = 15 and stops at
  // 135, a twentieth of the width short of the middle.
  const int offset = span - span * travel / std::max(1, n * 3 / 4);
  const int big = std::max(3, w / 20);
  c.Star(w / 2 - w / 20 - offset, meetY, big, 120, 180, 255);
  c.Star(w / 2 + w / 20 + offset, meetY, big, 255, 140, 190);
  if (frame >= n * 3 / 4) {
    // Once met, a ring of light spreads from where they meet.
    const int r = (frame - n * 3 / 4) * 3 + 2;
    // The ring is gone after 22 frames, when the fade reaches 0 and Blend draws nothing.
    const int fade = std::max(0, 256 - (frame - n * 3 / 4) * 12);
    for (int a = 0; a < 360; ++a) {
      static const int kSin[91] = {
          0,   4,   9,   13,  18,  22,  27,  31,  36,  40,  44,  49,  53,  58,  62,  66,  71,  75,  79,
          83,  88,  92,  96,  100, 104, 108, 112, 116, 120, 124, 128, 132, 136, 139, 143, 147, 150, 154,
          158, 161, 165, 168, 171, 175, 178, 181, 184, 187, 190, 193, 196, 199, 202, 204, 207, 210, 212,
          215, 217, 219, 222, 224, 226, 228, 230, 232, 234, 236, 237, 239, 241, 242, 243, 245, 246, 247,
          248, 249, 250, 251, 252, 253, 254, 254, 255, 255, 255, 256, 256, 256, 256};
      // Sine scaled to 256, for degrees from 0 up; the table holds one quarter and the others
      // mirror or negate it, so 200 gives -kSin[20] = -88. Asking for a + 90 yields the cosine.
      auto sine = [&](int deg) {
        deg %= 360;
        if (deg < 90) return kSin[deg];
        if (deg < 180) return kSin[180 - deg];
        if (deg < 270) return -kSin[deg - 180];
        return -kSin[360 - deg];
      };
      // Two radii one pixel apart make the ring thicker.
      for (int k = 0; k < 2; ++k)
        c.Blend(w / 2 + (r + k) * sine(a + 90) / 256, meetY + (r + k) * sine(a) / 256, 255, 230, 240, fade);
    }
  }
  return true;
}

bool WriteMovie(const std::string& path, const MovieRecipe& recipe, std::string& error) {
  platform::AviWriter writer;
  if (!writer.Open(path, recipe.width, recipe.height, 1, static_cast<std::uint32_t>(recipe.fps))) {
    error = recipe.where + ": cannot start " + recipe.output;
    return false;
  }
  std::vector<std::uint8_t> rgb;
  for (int f = 0; f < recipe.frames; ++f) {
    if (!RenderMovieFrame(recipe, f, rgb, error)) return false;
    if (!writer.WriteFrame(rgb.data())) {
      error = recipe.where + ": cannot write frame " + std::to_string(f) + " of " + recipe.output;
      return false;
    }
  }
  // Closing can fail as well, and the movie counts as written only after it succeeds.
  if (!writer.Close()) {
    error = recipe.where + ": cannot finish " + recipe.output;
    return false;
  }
  return true;
}

}  // namespace tools
