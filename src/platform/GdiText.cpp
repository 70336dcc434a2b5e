/*
 * Measures and draws CP949 text on surfaces with FreeType. A font's file is chosen when the font
 * is made and opened when FaceOf first needs it; each call then splits its text into one- and
 * two-byte characters, adds up their advances and passes lines to DrawLine, which gives the
 * surface a keyed drawing whose callback runs RasteriseLine. Faces, glyphs, ink boxes and broken
 * lines are cached under g_textMutex. Pointers into the face cache are kept together with
 * g_facesGeneration and count as stale once it has moved on.
 */
#include "platform/GdiText.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>
#include <iconv.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "platform/GlyphRaster.h"
#include "platform/RecentlyUsed.h"
#include "platform/Settings.h"
#include "platform/Text.h"

namespace platform {
namespace {

// One mutex for the face caches, the decoder and the recorder: text is drawn on the main thread,
// but nothing here relies on that.
std::recursive_mutex g_textMutex;

bool g_recording = false;
// Grows with each line drawn while recording. Stopping keeps what was gathered; taking the records
// or starting again empties it.
std::vector<TextRecord> g_records;

// --- CP949 characters -------------------------------------------------------------------------

// Length in bytes of the character at `p` (never past `end`): a lead byte takes its trail byte.
std::size_t CharLength(const char* p, const char* end) {
  // A lead byte at the end of the text or before a terminator counts as one byte, so a character
  // cut in half does not pull in what follows it.
  if (IsLeadByte(static_cast<unsigned char>(*p)) && p + 1 < end && p[1] != '\0') return 2;
  return 1;
}

char32_t DecodeChar(const char* p, std::size_t len) {
  const auto c = static_cast<unsigned char>(p[0]);
  // A single byte above ASCII is half of a character and shows as a question mark.
  if (len == 1) return c < 0x80 ? c : U'?';
  // The cache and the converter are shared by all callers, which hold g_textMutex when they get
  // here.
  static std::unordered_map<std::uint16_t, char32_t> cache;
  static iconv_t cd = iconv_open("UTF-32LE", "CP949");
  // Lead byte high, trail byte low: 0xB0 followed by 0xA1 gives 0xB0A1.
  const std::uint16_t key = static_cast<std::uint16_t>(c << 8 | static_cast<unsigned char>(p[1]));
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  char32_t out = U'?';
  // Without a CP949 converter every two-byte character becomes a question mark.
  if (cd != reinterpret_cast<iconv_t>(-1)) {
    char in[2] = {p[0], p[1]};
    char buf[8];
    char* ip = in;
    char* op = buf;
    std::size_t il = 2, ol = sizeof buf;
    // Puts the converter back in its initial state, so that an earlier failed conversion cannot
    // affect this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Accepted only if both bytes were used up and exactly one 32-bit code point came out.
    if (iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1) && il == 0 && ol == 4) {
      std::uint32_t v;
      std::memcpy(&v, buf, 4);
      out = static_cast<char32_t>(v);
    }
  }
  // Failures are kept as well, so a pair with no character is converted only once.
  cache.emplace(key, out);
  return out;
}

// --- Faces ------------------------------------------------------------------------------------

struct MonoGlyph {
  // Sizes are in pixels. `left` runs from the pen to the bitmap's first column, and `top` from the
  // baseline up to its first row.
  int width = 0, height = 0, left = 0, top = 0, advance = 0;
  // One byte per pixel, 1 for ink, top row first.
  std::vector<std::uint8_t> mask;
};

// A font file at one size; the game creates and deletes fonts on every call, so these outlive
// the font objects and are shared by all fonts of the same file and size.
struct SizedFace {
  // Closed by the destructor, so emptying g_faces closes the files and ends every SizedFace
  // pointer handed out before.
  FT_Face face = nullptr;
  std::string path;  // with the three below, what OpenSized was asked for
  LONG height = 0, width = 0;
  bool fixed = false;
  int cellHeight = 0;
  // Rows from the cell's top to the baseline, at most cellHeight.
  int ascent = 0;
  int halfCell = 0;  // advance of a single-byte character in a fixed-pitch face
  int aveWidth = 0;
  // Filled by GlyphOf as characters turn up. References to its entries stay good while more are
  // added, because an unordered_map does not move its elements.
  std::unordered_map<char32_t, MonoGlyph> glyphs;
  ~SizedFace() {
    if (face) FT_Done_Face(face);
  }
};

FT_Library Library() {
  // Tried once per process; if FreeType cannot start, no font file can be opened afterwards.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

using FaceKey = std::tuple<std::string, bool, LONG, LONG>;
// An entry may be null: a file that failed to open is remembered, and not tried again until the
// cache is emptied.
std::map<FaceKey, std::unique_ptr<SizedFace>> g_faces;
unsigned g_facesGeneration = 1;  // moves on whenever opened faces are closed

// Sizes follow GDI: a positive height is the cell (ascent + descent), a negative one the em; a
// width scales the face so that its average character is that wide.
SizedFace* OpenSized(const std::string& path, bool fixed, LONG height, LONG width) {
  const FaceKey key{path, fixed, height, width};
  auto it = g_faces.find(key);
  if (it != g_faces.end()) return it->second.get();
  // The cache is emptied as a whole, so all face pointers die together. Raising the generation
  // tells the fonts, ink boxes and broken lines that hold such pointers to stop using them.
  if (g_faces.size() >= 64) {
    g_faces.clear();
    ++g_facesGeneration;
  }

  auto sized = std::make_unique<SizedFace>();
  // FreeType maps the file: only the pages of the glyphs drawn become resident, and they stay
  // the page cache's rather than a private copy per process.
  if (!Library() || FT_New_Face(Library(), path.c_str(), 0, &sized->face) != 0) {
    // There is no open face here, so the destructor must find null.
    sized->face = nullptr;
    return g_faces.emplace(key, nullptr).first->second.get();
  }
  FT_Face f = sized->face;
  FT_Select_Charmap(f, FT_ENCODING_UNICODE);
  // Keeps the divisions below from dividing by zero for a font that states no em size.
  const double upem = f->units_per_EM > 0 ? f->units_per_EM : 1000;
  // FreeType gives the descender as a negative number below the baseline; it is negated to match
  // the positive usWinDescent.
  double winAsc = f->ascender, winDesc = -f->descender, avg = upem / 2;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2))) {
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      winAsc = os2->usWinAscent;
      winDesc = os2->usWinDescent;
    }
    if (os2->xAvgCharWidth > 0) avg = os2->xAvgCharWidth;
  }
  if (winAsc + winDesc <= 0) winAsc = upem;
  double cell, em;
  // With 1000 units per em, ascent 900 and descent 300, a height of 16 gives a 16-pixel cell and
  // an em of 16 * 1000 / 1200 = 13.3. A height of -16 gives an em of 16 and a cell of 16 * 1200 /
  // 1000 = 19.2, rounded to 19 below. A height of 0 takes an em of 12.
  if (height > 0) {
    cell = height;
    em = cell * upem / (winAsc + winDesc);
  } else {
    em = height < 0 ? -static_cast<double>(height) : 12.0;
    cell = em * (winAsc + winDesc) / upem;
  }
  em = std::clamp(em, 1.0, 1000.0);
  double xem = em;
  // Only the horizontal size follows the width: if the average character is 500 of 1000 units, a
  // width of 8 needs a horizontal em of 8 * 1000 / 500 = 16.
  if (width > 0) xem = std::clamp(width * upem / avg, 1.0, 1000.0);
  // FreeType takes sizes in 64ths of a point, and at 72 dots per inch a point is one pixel.
  FT_Set_Char_Size(f, static_cast<FT_F26Dot6>(xem * 64 + 0.5), static_cast<FT_F26Dot6>(em * 64 + 0.5), 72, 72);
  sized->fixed = fixed;
  sized->path = path;
  sized->height = height;
  sized->width = width;
  sized->cellHeight = std::max(1, static_cast<int>(cell + 0.5));
  // Splits the cell in the font's own proportions: 900 of 1200 units in a 16-pixel cell puts 12
  // rows above the baseline and leaves 4 below.
  sized->ascent = std::min(sized->cellHeight, static_cast<int>(winAsc * sized->cellHeight / (winAsc + winDesc) + 0.5));
  sized->aveWidth = width > 0 ? static_cast<int>(width) : std::max(1, static_cast<int>(avg * xem / upem + 0.5));
  // Half the em unless a width was asked for, so that a two-byte character, which takes two of
  // these, is about one em wide.
  sized->halfCell = width > 0 ? static_cast<int>(width) : std::max(1, static_cast<int>(xem / 2 + 0.5));
  return g_faces.emplace(key, std::move(sized)).first->second.get();
}

const MonoGlyph& GlyphOf(SizedFace& s, char32_t cp) {
  auto it = s.glyphs.find(cp);
  if (it != s.glyphs.end()) return it->second;
  MonoGlyph g;
  // A glyph that cannot be loaded stays empty with no advance, and is cached in that form like any
  // other.
  if (s.face && FT_Load_Char(s.face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0) {
    const FT_GlyphSlot slot = s.face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    // The advance is in 64ths of a pixel and is rounded: 435 (6.8 pixels) gives (435 + 32) >> 6 =
    // 7.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.mask.assign(static_cast<std::size_t>(g.width) * g.height, 0);
    for (int y = 0; y < g.height; ++y) {
      // A negative pitch marks rows stored from the bottom up, so the row number is turned round
      // and the pitch used without its sign.
      const int row = bm.pitch >= 0 ? y : g.height - 1 - y;
      const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * std::abs(bm.pitch);
      for (int x = 0; x < g.width; ++x) {
        // In mono mode a byte holds eight pixels, the highest bit leftmost: x = 10 is in byte 1 at
        // bit 7 - 2 = 5. Any other mode is read as one byte of coverage per pixel, inked from 128
        // up.
        const bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((src[x >> 3] >> (7 - (x & 7))) & 1) : src[x] >= 128;
        g.mask[static_cast<std::size_t>(y) * g.width + x] = on ? 1 : 0;
      }
    }
  }
  return s.glyphs.emplace(cp, std::move(g)).first->second;
}

// The pen advance of one character and where its glyph sits in its cell.
int Advance(SizedFace& s, const char* p, std::size_t len, int* offset = nullptr) {
  const MonoGlyph& g = GlyphOf(s, DecodeChar(p, len));
  if (!s.fixed) {
    if (offset) *offset = 0;
    return g.advance;
  }
  // A fixed-pitch cell depends on the byte count and not on the glyph, so a two-byte character
  // lines up with two single-byte ones. With a half cell of 7 it gets 14 pixels, and a glyph that
  // advances 12 is shifted right by (14 - 12) / 2 = 1. A glyph wider than its cell gets a negative
  // shift.
  const int cell = s.halfCell * static_cast<int>(len);
  if (offset) *offset = (cell - g.advance) / 2;
  return cell;
}

// Fits Advance to the plain function pointer that BreakLines takes; `ctx` must be a SizedFace.
int AdvanceThunk(void* ctx, const char* ch, std::size_t len) { return Advance(*static_cast<SizedFace*>(ctx), ch, len); }

// Sums pen advances, not ink, so a glyph may reach beyond the result. It has to step through the
// text just as InkOf and RasteriseLine do, or alignment and background widths would not match what
// is drawn.
int MeasureLine(SizedFace& s, const char* text, std::size_t n) {
  int w = 0;
  for (std::size_t i = 0; i < n;) {
    const std::size_t len = CharLength(text + i, text + n);
    w += Advance(s, text + i, len);
    i += len;
  }
  return w;
}

const LOGFONTA& DefaultLogFont() {
  static const LOGFONTA lf = [] {
    LOGFONTA l{};
    l.lfHeight = 12;
    l.lfCharSet = DEFAULT_CHARSET;
    CopyText(l.lfFaceName, "굴림");
    return l;
  }();
  return lf;
}

// The sized face of the context's current font.
SizedFace* FaceOf(DeviceContext& dc, const LOGFONTA** lfOut = nullptr) {
  const LOGFONTA* lf = &DefaultLogFont();
  std::string path;
  bool fixed = false;
  // A null or deleted handle finds nothing and an object of another kind fails the cast; either
  // way the default font serves.
  auto* font = dynamic_cast<Font*>(FindGdiObject(dc.font));
  if (font) {
    lf = &font->lf;
    // Set before the early return, since callers need the LOGFONTA on that path too.
    if (lfOut) *lfOut = lf;
    // Once the generation has moved on, the kept pointer names a closed face and must not be
    // followed.
    if (font->opened && font->openedGeneration == g_facesGeneration) return static_cast<SizedFace*>(font->opened);
    path = font->path;
    fixed = font->fixed;
  } else {
    static const FaceFile def = ResolveFace(DefaultLogFont().lfFaceName);
    path = def.path;
    fixed = def.fixed;
  }
  if (lfOut) *lfOut = lf;
  SizedFace* s = OpenSized(path, fixed, lf->lfHeight, lf->lfWidth);
  // A file that cannot be read falls back to the gothic, as a font mapper would.
  if (!s || !s->face) s = OpenSized(GlyphRaster::DefaultFontPath(), fixed, lf->lfHeight, lf->lfWidth);
  s = s && s->face ? s : nullptr;
  // The fallback is remembered too, so a font whose own file cannot be read does not repeat both
  // lookups on every call.
  if (font && s) {
    font->opened = s;
    font->openedGeneration = g_facesGeneration;
  }
  return s;
}

// One line's glyphs on a surface: its cell's top-left at (sx, sy), clipped to `clip`.
struct LineDrawing {
  // Holds plain values and no pointers, so the drawing's callback can carry a copy that outlives
  // the context's current state.
  int sx = 0, sy = 0;
  RECT clip{};
  COLORREF textColor = 0, bkColor = 0;
  int bkMode = 0;
};

void RasteriseLine(Surface& surf, SizedFace& s, const LineDrawing& d, const char* text, std::size_t n) {
  const RECT& clip = d.clip;
  // Locked to the clip (within the line's box) only, so that the surface counts just it as drawn
  // on, not whole rows.
  std::uint16_t* bits = nullptr;
  int pitch = 0;
  const bool locked = surf.Lock(&bits, &pitch, &clip) == SurfaceResult::kOk;
  auto rowAt = [&](long long y) {
    // Both branches give rows indexed by surface coordinates, so the locked pointer is taken as
    // the surface's top-left corner and not the clip's. The pitch counts bytes, hence the cast
    // before adding it.
    return locked ? reinterpret_cast<std::uint16_t*>(reinterpret_cast<std::uint8_t*>(bits) + y * pitch)
                  : surf.Row(static_cast<int>(y));
  };
  const PixelLayout layout = surf.Layout();
  const long long sx = d.sx, sy = d.sy;
  // The background of the whole line goes down before any glyph, so ink that leans into a
  // neighbouring cell is not painted over.
  if (d.bkMode == OPAQUE) {
    const std::uint16_t bk = PackPixel(layout, GetRValue(d.bkColor), GetGValue(d.bkColor), GetBValue(d.bkColor));
    const long long l = std::max<long long>(sx, clip.left), t = std::max<long long>(sy, clip.top);
    const long long r = std::min<long long>(sx + MeasureLine(s, text, n), clip.right);
    const long long b = std::min<long long>(sy + s.cellHeight, clip.bottom);
    for (long long yy = t; yy < b; ++yy) {
      std::uint16_t* row = rowAt(yy);
      for (long long xx = l; xx < r; ++xx) row[xx] = bk;
    }
  }
  const std::uint16_t fg = PackPixel(layout, GetRValue(d.textColor), GetGValue(d.textColor), GetBValue(d.textColor));
  long long pen = sx;
  const long long baseline = sy + s.ascent;
  for (std::size_t i = 0; i < n;) {
    const std::size_t len = CharLength(text + i, text + n);
    int offset = 0;
    const int adv = Advance(s, text + i, len, &offset);
    const MonoGlyph& g = GlyphOf(s, DecodeChar(text + i, len));
    for (int gy = 0; gy < g.height; ++gy) {
      // Glyph rows count up from the baseline and surface rows count down: with the baseline at 12
      // and a top of 9, the first glyph row lands on 12 - 9 = 3.
      const long long py = baseline - g.top + gy;
      if (py < clip.top || py >= clip.bottom) continue;
      std::uint16_t* row = rowAt(py);
      for (int gx = 0; gx < g.width; ++gx) {
        const long long px = pen + offset + g.left + gx;
        if (px < clip.left || px >= clip.right) continue;
        if (g.mask[static_cast<std::size_t>(gy) * g.width + gx]) row[px] = fg;
      }
    }
    pen += adv;
    i += len;
  }
  // Nothing between Lock and here may return early, or the surface would stay locked.
  if (locked) surf.Unlock();
}

// Where a line's glyphs ink, from its pen's start on the baseline, and how far its pen moves: the
// game draws the same lines every frame, so the last few are kept. Called under g_textMutex.
struct LineInk {
  const SizedFace* face = nullptr;
  // Needed beside the pointer: a new face may be allocated where a closed one was, and would
  // otherwise match its old entry.
  unsigned generation = 0;
  std::string text;
  bool any = false;  // some glyph has pixels
  long long left = 0, top = 0, right = 0, bottom = 0;
  long long advance = 0;
};
RecentlyUsed<LineInk, 32> g_inks;

// The result refers to a cache slot, so a later call may overwrite it; use it before asking for
// another line.
const LineInk& InkOf(SizedFace& s, const char* text, std::size_t n) {
  const std::string_view line(text, n);
  if (const LineInk* k = g_inks.Find([&](const LineInk& k) {
        return k.face == &s && k.generation == g_facesGeneration && k.text == line;
      }))
    return *k;
  LineInk ink;
  ink.face = &s;
  ink.generation = g_facesGeneration;
  ink.text.assign(line);
  // Starts inside out, so the first inked glyph sets all four edges. If no glyph has pixels these
  // extremes remain, and the edges mean something only when `any` is true.
  ink.left = ink.top = LLONG_MAX;
  ink.right = ink.bottom = LLONG_MIN;
  long long pen = 0;
  for (std::size_t i = 0; i < n;) {
    const std::size_t len = CharLength(text + i, text + n);
    int offset = 0;
    const int adv = Advance(s, text + i, len, &offset);
    const MonoGlyph& g = GlyphOf(s, DecodeChar(text + i, len));
    if (g.width > 0 && g.height > 0) {
      ink.any = true;
      ink.left = std::min(ink.left, pen + offset + g.left);
      // Rows are relative to a baseline at 0 and negative above it: a glyph with top 9 and height
      // 11 spans -9 to 2.
      ink.top = std::min<long long>(ink.top, -g.top);
      ink.right = std::max(ink.right, pen + offset + g.left + g.width);
      ink.bottom = std::max<long long>(ink.bottom, -g.top + g.height);
    }
    pen += adv;
    i += len;
  }
  ink.advance = pen;
  LineInk& slot = g_inks.Replace();
  slot = std::move(ink);
  return slot;
}

// Draws one line with its cell's top-left at (x, y) in context coordinates, clipped to `clip`
// (surface coordinates). The glyphs are one drawing of the surface's, named by everything they
// depend on, so that an unchanged frame of text is found unchanged rather than drawn again.
void DrawLine(DeviceContext& dc, SizedFace& s, const LOGFONTA& lf, int x, int y, const char* text, std::size_t n,
              RECT clip) {
  Surface& surf = *dc.surface;
  clip = Intersection(clip, RECT{0, 0, surf.Width(), surf.Height()});
  const long long sx = static_cast<long long>(x) + dc.origin.x, sy = static_cast<long long>(y) + dc.origin.y;
  // Recorded ahead of the clipping tests, so the records show what was asked for, even where none
  // of it is visible.
  if (g_recording) {
    TextRecord r;
    r.surface = &surf;
    r.x = static_cast<int>(sx);
    r.y = static_cast<int>(sy);
    r.text.assign(text, n);
    r.face = lf.lfFaceName;
    r.height = lf.lfHeight;
    r.width = lf.lfWidth;
    r.colour = dc.textColor;
    r.bkColor = dc.bkColor;
    r.bkMode = dc.bkMode;
    g_records.push_back(std::move(r));
  }
  if (clip.left >= clip.right || clip.top >= clip.bottom) return;
  // Far off the surface: nothing of it can show.
  if (sx < -0x40000000LL || sx > 0x40000000LL || sy < -0x40000000LL || sy > 0x40000000LL) return;
  // The box the line draws in: its cell when the background is opaque, and its glyphs' pixels.
  const long long baseline = sy + s.ascent;
  long long left = LLONG_MAX, top = LLONG_MAX, right = LLONG_MIN, bottom = LLONG_MIN;
  auto take = [&](long long l, long long t, long long r, long long b) {
    left = std::min(left, l);
    top = std::min(top, t);
    right = std::max(right, r);
    bottom = std::max(bottom, b);
  };
  const LineInk& ink = InkOf(s, text, n);
  // Both boxes count, because ink can reach outside its cell and a transparent background leaves
  // the cell itself undrawn.
  if (dc.bkMode == OPAQUE) take(sx, sy, sx + ink.advance, sy + s.cellHeight);
  if (ink.any) take(sx + ink.left, baseline + ink.top, sx + ink.right, baseline + ink.bottom);
  const RECT area{static_cast<LONG>(std::max<long long>(left, clip.left)),
                  static_cast<LONG>(std::max<long long>(top, clip.top)),
                  static_cast<LONG>(std::min<long long>(right, clip.right)),
                  static_cast<LONG>(std::min<long long>(bottom, clip.bottom))};
  if (area.left >= area.right || area.top >= area.bottom) return;
  LineDrawing d;
  // Fits an int, as positions beyond 0x40000000 either way have been turned away above.
  d.sx = static_cast<int>(sx);
  d.sy = static_cast<int>(sy);
  d.clip = area;
  d.textColor = dc.textColor;
  d.bkColor = dc.bkColor;
  d.bkMode = dc.bkMode;
  std::string key;
  key.reserve(64 + s.path.size() + n);
  // Whatever changes the pixels has to be in the key; a property left out would let a changed line
  // pass for the old one. The numbers have a fixed size, and the zero byte after the path keeps
  // path "a" with text "bc" apart from path "ab" with text "c".
  for (long long v : {sx, sy, static_cast<long long>(area.left), static_cast<long long>(area.top),
                      static_cast<long long>(area.right), static_cast<long long>(area.bottom),
                      static_cast<long long>(d.textColor), static_cast<long long>(d.bkColor),
                      static_cast<long long>(d.bkMode), static_cast<long long>(s.height),
                      static_cast<long long>(s.width), static_cast<long long>(s.fixed)})
    key.append(reinterpret_cast<const char*>(&v), sizeof v);
  key.append(s.path);
  key.push_back('\0');
  key.append(text, n);
  // Everything is captured by value, because the callback may run when the caller's text and the
  // face used for measuring are gone.
  surf.Draw(std::move(key), area,
            [d, path = s.path, fixed = s.fixed, height = s.height, width = s.width,
             line = std::string(text, n)](Surface& on, const RECT& within) {
              // Locked here for runs outside the text call that made the drawing; as the mutex is
              // recursive, a run inside that call works as well.
              std::lock_guard<std::recursive_mutex> lock(g_textMutex);
              // The face by what it was opened as: the cache may have been emptied since.
              SizedFace* face = OpenSized(path, fixed, height, width);
              LineDrawing cut = d;
              // Only the part that the surface asks for is drawn, and never more than the area the
              // key was made for.
              cut.clip = Intersection(d.clip, within);
              if (face && face->face && cut.clip.left < cut.clip.right && cut.clip.top < cut.clip.bottom)
                RasteriseLine(on, *face, cut, line.data(), line.size());
            },
            true);  // each pixel it sets takes the text's or the background's colour
}

std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string Trimmed(const std::string& s) {
  // Bytes can be trimmed without regard to characters, since neither a space nor a tab occurs as a
  // CP949 trail byte.
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

}  // namespace

FaceFile ResolveFace(const std::string& faceCp949) {
  // Fonts are made for every text drawn: the two paths are read once per reading of the settings.
  static unsigned generation = ~0u;
  static std::string gothicSetting, fixedSetting;
  std::string gothic, fixedGothic;
  {
    std::lock_guard<std::recursive_mutex> lock(g_textMutex);
    if (generation != SettingsGeneration()) {
      generation = SettingsGeneration();
      gothicSetting = Setting("font-gothic", GlyphRaster::DefaultFontPath());
      fixedSetting = Setting("font-gothic-fixed", GlyphRaster::DefaultFixedFontPath());
    }
    // Copied out under the lock, as another thread may reread the settings once it is released.
    gothic = gothicSetting;
    fixedGothic = fixedSetting;
  }
  // Names compare as CP949 bytes: this file's literals are CP949 at run time.
  static const std::pair<const char*, bool> kTable[] = {
      {"굴림", false}, {"돋움", false}, {"굴림체", true}, {"돋움체", true}};
  std::size_t start = 0;
  // The name may be several joined by '&', and the first part found in the table wins. An empty
  // name, or one ending in '&', gives one last empty part that matches nothing, after which amp +
  // 1 is past the size and ends the loop.
  while (start <= faceCp949.size()) {
    std::size_t amp = faceCp949.find('&', start);
    if (amp == std::string::npos) amp = faceCp949.size();
    const std::string name = Trimmed(faceCp949.substr(start, amp - start));
    for (const auto& [known, fixed] : kTable)
      if (name == known) return FaceFile{fixed ? fixedGothic : gothic, fixed};
    start = amp + 1;
  }
  // No part was known, so the whole name, any '&' included, goes to Fontconfig.
  const std::string name = Trimmed(faceCp949);
  if (!name.empty()) {
    std::lock_guard<std::recursive_mutex> lock(g_textMutex);
    // Answers are kept by name, so Fontconfig is asked once for each.
    static std::map<std::string, FaceFile> matched;
    auto it = matched.find(LowerAscii(name));
    if (it != matched.end()) return it->second;
    // Stands as the answer when Fontconfig cannot start or names no file.
    FaceFile result{gothic, false};
    static const bool fcReady = [] {
      if (!FcInit()) return false;
      // Fontconfig's own set-up is freed only by FcFini.
      std::atexit(FcFini);
      return true;
    }();
    if (fcReady) {
      const std::string utf8 = Cp949ToUtf8(name);
      FcPattern* pat = FcPatternCreate();
      FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.c_str()));
      // FcFontMatch expects a pattern that has been through both substitutions, the
      // configuration's rules first and then the defaults.
      FcConfigSubstitute(nullptr, pat, FcMatchPattern);
      FcDefaultSubstitute(pat);
      FcResult res;
      if (FcPattern* match = FcFontMatch(nullptr, pat, &res)) {
        FcChar8* file = nullptr;
        int spacing = 0;
        // The string belongs to `match`, so it is copied into the result before the pattern is
        // destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
          result.path = reinterpret_cast<const char*>(file);
        // Dual-width fonts rank below FC_MONO and so count as proportional.
        if (FcPatternGetInteger(match, FC_SPACING, 0, &spacing) == FcResultMatch) result.fixed = spacing >= FC_MONO;
        FcPatternDestroy(match);
      }
      FcPatternDestroy(pat);
    }
    matched.emplace(LowerAscii(name), result);
    return result;
  }
  return FaceFile{gothic, false};
}

void StartTextRecording() {
  std::lock_guard<std::recursive_mutex> lock(g_textMutex);
  g_recording = true;
  g_records.clear();
}

void StopTextRecording() {
  std::lock_guard<std::recursive_mutex> lock(g_textMutex);
  g_recording = false;
}

std::vector<TextRecord> TakeTextRecords() {
  std::lock_guard<std::recursive_mutex> lock(g_textMutex);
  // Leaves the recording switched as it was, so calling this repeatedly gives each time only the
  // lines drawn since the last call.
  return std::exchange(g_records, {});
}

// Returns byte ranges into `text` that leave out line ends. Each paragraph gives at least one
// range, so empty text gives one empty line and "a\n" gives {0, 1} and {2, 2}. `maxWidth` and
// `advance` matter only when `wordBreak` is set.
std::vector<LineRange> BreakLines(const std::string& text, int maxWidth, bool wordBreak,
                                  int (*advance)(void* ctx, const char* ch, std::size_t len), void* ctx) {
  std::vector<LineRange> lines;
  const char* base = text.data();
  const char* end = base + text.size();
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (true) {
    // One paragraph: up to CR, LF or CR LF.
    std::size_t paraEnd = i;
    while (paraEnd < n && text[paraEnd] != '\r' && text[paraEnd] != '\n') paraEnd += CharLength(base + paraEnd, end);
    paraEnd = std::min(paraEnd, n);
    std::size_t lineStart = i;
    if (!wordBreak) {
      lines.push_back({i, paraEnd});
    } else {
      do {
        int width = 0;
        // Where the latest run of spaces begins and where it ends. Wrapping there leaves the
        // spaces out of both lines.
        std::size_t breakAt = std::string::npos, resume = std::string::npos;
        std::size_t j = lineStart;
        bool wrapped = false;
        while (j < paraEnd) {
          // Spaces add to the width but do not wrap by themselves; a run may pass the limit, and
          // the next character that does not fit then causes the break.
          if (text[j] == ' ') {
            breakAt = j;
            while (j < paraEnd && text[j] == ' ') width += advance(ctx, base + j++, 1);
            resume = j;
            continue;
          }
          const std::size_t len = CharLength(base + j, base + paraEnd);
          const int w = advance(ctx, base + j, len);
          // With 6-pixel characters and a limit of 24, the 'd' of "ab cd" would reach 30, so the
          // line ends at 2 and the next starts at 3. Requiring j > lineStart leaves at least one
          // character on each line, so the loop advances even when the limit is narrower than a
          // character.
          if (width + w > maxWidth && j > lineStart) {
            if (breakAt != std::string::npos && breakAt > lineStart) {
              lines.push_back({lineStart, breakAt});
              lineStart = resume;
            } else {
              // With no space to break at, the word is split before this character, never between
              // the two bytes of one.
              lines.push_back({lineStart, j});
              lineStart = j;
            }
            wrapped = true;
            break;
          }
          width += w;
          j += len;
        }
        if (!wrapped) {
          lines.push_back({lineStart, paraEnd});
          lineStart = paraEnd;
        }
      } while (lineStart < paraEnd);
    }
    if (paraEnd >= n) break;
    i = paraEnd + ((text[paraEnd] == '\r' && paraEnd + 1 < n && text[paraEnd + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

namespace {

// The lines of the last few texts broken: the game draws the same wrapped texts every frame.
struct Broken {
  const SizedFace* face = nullptr;
  // Compared for the same reason as in LineInk: the address of a closed face may be used again.
  unsigned generation = 0;
  int maxWidth = 0;
  bool wordBreak = false;
  std::string text;
  std::vector<LineRange> lines;
  std::vector<int> widths;  // of each line
};
RecentlyUsed<Broken, 8> g_broken;

// BreakLines of `text` in face `s` and the lines' widths, kept; valid until the next call. Called
// under g_textMutex.
const Broken& BrokenLines(SizedFace& s, std::string_view text, int maxWidth, bool wordBreak) {
  if (const Broken* b = g_broken.Find([&](const Broken& b) {
        return b.face == &s && b.generation == g_facesGeneration && b.maxWidth == maxWidth &&
               b.wordBreak == wordBreak && b.text == text;
      }))
    return *b;
  Broken& slot = g_broken.Replace();
  slot.face = &s;
  slot.generation = g_facesGeneration;
  slot.maxWidth = maxWidth;
  slot.wordBreak = wordBreak;
  slot.text.assign(text);
  // Broken from the slot's own copy. The ranges are offsets, so they apply equally to the caller's
  // identical text.
  slot.lines = BreakLines(slot.text, maxWidth, wordBreak, AdvanceThunk, &s);
  // The slot may still hold the widths of the text it had before.
  slot.widths.clear();
  for (const LineRange& l : slot.lines)
    slot.widths.push_back(MeasureLine(s, slot.text.data() + l.begin, l.end - l.begin));
  return slot;
}

}  // namespace

}  // namespace platform

using platform::DeviceContext;

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const char* face) {
  // Height, width and face name are what decide the drawing here; the other values are just
  // carried in the font's LOGFONTA.
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // A null face becomes an empty name, which ResolveFace answers with the proportional gothic.
  platform::CopyText(lf.lfFaceName, face ? face : "");
  return CreateFontIndirectA(&lf);
}

HFONT CreateFontIndirectA(const LOGFONTA* lf) {
  if (!lf) return nullptr;
  auto font = std::make_unique<platform::Font>(*lf);
  // A face name from a caller need not be terminated.
  platform::CopyText(font->lf.lfFaceName, lf->lfFaceName, LF_FACESIZE);
  // The file is settled once per font, here; opening it waits until the font is first used.
  const platform::FaceFile file = platform::ResolveFace(font->lf.lfFaceName);
  font->path = file.path;
  font->fixed = file.fixed;
  return static_cast<HFONT>(platform::AddGdiObject(std::move(font)));
}

COLORREF SetTextColor(HDC hdc, COLORREF colour) {
  DeviceContext* dc = platform::GetDeviceContext(hdc);
  if (!dc) return CLR_INVALID;
  // Gives back the previous colour, so a caller can restore it afterwards.
  return std::exchange(dc->textColor, colour);
}

COLORREF GetTextColor(HDC hdc) {
  DeviceContext* dc = platform::GetDeviceContext(hdc);
  return dc ? dc->textColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC hdc, COLORREF colour) {
  DeviceContext* dc = platform::GetDeviceContext(hdc);
  if (!dc) return CLR_INVALID;
  // The colour shows only while the background mode is OPAQUE.
  return std::exchange(dc->bkColor, colour);
}

COLORREF GetBkColor(HDC hdc) {
  DeviceContext* dc = platform::GetDeviceContext(hdc);
  return dc ? dc->bkColor : CLR_INVALID;
}

int SetBkMode(HDC hdc, int mode) {
  DeviceContext* dc = platform::GetDeviceContext(hdc);
  // Zero is neither of the two modes, so it can mark failure.
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(dc->bkMode, mode);
}

int GetBkMode(HDC hdc) {
  DeviceContext* dc = platform::GetDeviceContext(hdc);
  return dc ? dc->bkMode : 0;
}

BOOL TextOutA(HDC hdc, int x, int y, const char* text, int length) {
  DeviceContext* dc = platform::GetDeviceContext(hdc);
  if (!dc || length < 0 || (length > 0 && !text)) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(platform::g_textMutex);
  const LOGFONTA* lf = nullptr;
  platform::SizedFace* s = platform::FaceOf(*dc, &lf);
  if (!s) return FALSE;
  // Drawn as a single line: line ends in the text are not acted on, as they are in DrawTextA.
  platform::DrawLine(*dc, *s, *lf, x, y, text, static_cast<std::size_t>(length), dc->clip);
  dc->surface->NotifyChanged();
  return TRUE;
}

int DrawTextA(HDC hdc, const char* text, int length, RECT* rect, UINT format) {
  DeviceContext* dc = platform::GetDeviceContext(hdc);
  if (!dc || !rect || !text) return 0;
  // A negative length means the text ends at its terminating zero.
  const std::size_t n = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
  std::lock_guard<std::recursive_mutex> lock(platform::g_textMutex);
  const LOGFONTA* lf = nullptr;
  platform::SizedFace* s = platform::FaceOf(*dc, &lf);
  if (!s) return 0;

  // A single line skips the breaking altogether, so CR and LF are measured and drawn like other
  // characters.
  const bool single = format & DT_SINGLELINE;
  std::vector<platform::LineRange> singleLine;
  std::vector<int> singleWidth;
  if (single) {
    singleLine.push_back({0, n});
    singleWidth.push_back(platform::MeasureLine(*s, text, n));
  }
  // Refers to a cache slot that the next BrokenLines call may overwrite; the mutex, held to the
  // end, keeps other threads from making one.
  const platform::Broken* broken =
      single ? nullptr
             : &platform::BrokenLines(*s, std::string_view(text, n), rect->right - rect->left, format & DT_WORDBREAK);
  const std::vector<platform::LineRange>& lines = broken ? broken->lines : singleLine;
  const std::vector<int>& widths = broken ? broken->widths : singleWidth;
  const int lineH = s->cellHeight;
  const int total = lineH * static_cast<int>(lines.size());

  // Only measures: the rectangle is adjusted, nothing is drawn and the surface is not notified.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const int w : widths) widest = std::max(widest, w);
    // Unwrapped text sets the width to its widest line. Wrapped text was broken to the given
    // width, so it keeps that and grows only if some line is still wider.
    if (!(format & DT_WORDBREAK) || single)
      rect->right = rect->left + widest;
    else
      rect->right = std::max<LONG>(rect->right, rect->left + widest);
    rect->bottom = rect->top + total;
    return total;
  }

  int y = rect->top;
  // A 16-pixel line in a 30-pixel rectangle starts (30 - 16) / 2 = 7 rows down. If DT_BOTTOM is
  // given too, it wins.
  if (single && (format & DT_VCENTER)) y = rect->top + (rect->bottom - rect->top - lineH) / 2;
  if (single && (format & DT_BOTTOM)) y = rect->bottom - lineH;
  RECT clip = dc->clip;
  // The context's clip is in surface coordinates and the rectangle is not, so the origin is added
  // before they are cut together.
  if (!(format & DT_NOCLIP))
    clip = platform::Intersection(clip, RECT{rect->left + dc->origin.x, rect->top + dc->origin.y,
                                          rect->right + dc->origin.x, rect->bottom + dc->origin.y});
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const platform::LineRange& l = lines[i];
    // An edit control shows no partly visible last line.
    if ((format & DT_EDITCONTROL) && y + lineH > rect->bottom) break;
    const int w = widths[i];
    int x = rect->left;
    // A 40-pixel line in a 100-pixel rectangle starts 30 in. A line wider than the rectangle
    // starts left of it and loses both ends to the clip, unless DT_NOCLIP is set.
    if (format & DT_CENTER) x = rect->left + (rect->right - rect->left - w) / 2;
    if (format & DT_RIGHT) x = rect->right - w;
    // A blank line draws nothing but still moves y down by a full line.
    if (l.end > l.begin) platform::DrawLine(*dc, *s, *lf, x, y, text + l.begin, l.end - l.begin, clip);
    y += lineH;
  }
  dc->surface->NotifyChanged();
  // Counts every line, including those that DT_EDITCONTROL left undrawn.
  return total;
}

BOOL GetTextExtentPoint32A(HDC hdc, const char* text, int length, SIZE* size) {
  DeviceContext* dc = platform::GetDeviceContext(hdc);
  if (!dc || !size || length < 0 || (length > 0 && !text)) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(platform::g_textMutex);
  platform::SizedFace* s = platform::FaceOf(*dc);
  if (!s) return FALSE;
  // Measured as one line, whatever line ends the text holds.
  size->cx = platform::MeasureLine(*s, text, static_cast<std::size_t>(length));
  size->cy = s->cellHeight;
  return TRUE;
}

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* tm) {
  DeviceContext* dc = platform::GetDeviceContext(hdc);
  if (!dc || !tm) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(platform::g_textMutex);
  platform::SizedFace* s = platform::FaceOf(*dc);
  if (!s) return FALSE;
  *tm = TEXTMETRICA{};
  tm->tmHeight = s->cellHeight;
  tm->tmAscent = s->ascent;
  // Taken as the remainder, so ascent and descent add up to the height exactly.
  tm->tmDescent = s->cellHeight - s->ascent;
  tm->tmAveCharWidth = s->aveWidth;
  // In a fixed-pitch face the widest character is a two-byte one, two half cells. For a
  // proportional face this is an estimate from the average, not a measured maximum.
  tm->tmMaxCharWidth = s->fixed ? 2 * s->halfCell : 2 * s->aveWidth;
  return TRUE;
}
