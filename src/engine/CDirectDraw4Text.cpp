// GDI text on the display's surfaces: the font of each call, the blinking carets of the input lines
// and the star rows of passwords.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/CLog.h"
#include "engine/CDirectDraw4.h"
#include "platform/Clock.h"
#include "platform/GdiText.h"
#include "platform/RecentlyUsed.h"
#include "platform/Settings.h"
#include "platform/Text.h"

namespace {

constexpr std::size_t kWorkSize = 1000;
// Lines break at words, and the edit-control flag leaves out a last line that only partly fits the
// rectangle.
constexpr UINT kWrapFormat = DT_WORDBREAK | DT_EDITCONTROL;
// The two star rows are also limits: the password functions take the largest number of stars from
// sizeof less the terminator, so changing a row changes what can show.
const char kStars24[] = "************************";
const char kStars21[] = "*********************";
const char kPrintFace[] = "굴림체";

// One per caret-drawing operation, shared by all its callers and never reset, so a caret keeps
// its phase from one screen to the next.
struct CaretState {
  DWORD last = 0;
  bool visible = false;
};
CaretState g_caretInputDrawText;
CaretState g_caretInputDrawText2;
CaretState g_caretPrintInputText;
CaretState g_caretInputPasswordText;

// Flips the caret at most once a call, after more than 300 ms: with `last` at 1000, a call at 1300
// changes nothing and one at 1301 flips. The unsigned difference also holds when the clock wraps:
// from 0xFFFFFFF0 to 0x140 it is 336.
bool StepCaret(CaretState& state) {
  const DWORD now = timeGetTime();
  if (now - state.last > 300) {
    state.visible = !state.visible;
    state.last = now;
  }
  return state.visible;
}

// The working text: `text` cut on a character boundary so that the caret still fits, then "|"
// while the caret shows.
void WithCaret(char (&work)[kWorkSize], const char* text, bool caret) {
  // The capacity is given one byte short so that the "|" still has room before the terminator. A
  // null text becomes an empty line that can still show the caret.
  platform::CopyText(work, kWorkSize - 1, text ? text : "");
  if (caret) std::strcat(work, "|");
}

// A formatted text, ending on a character boundary when the buffer cut it.
void Format(char (&work)[kWorkSize], const char* format, va_list args) {
  const int n = std::vsnprintf(work, kWorkSize, format ? format : "", args);
  // A negative result means the formatting failed and the buffer's contents cannot be relied on,
  // so the text becomes empty.
  if (n < 0) {
    work[0] = '\0';
    return;
  }
  // A cut at the buffer's end can fall inside a multi-byte character, whose leftover first byte
  // would garble the end of the line.
  work[platform::BoundaryPrefix(std::string_view(work, std::strlen(work)), kWorkSize - 1)] = '\0';
}

// The fonts of the last few sizes and faces asked for. Every text of every frame asks for one, and
// a screen uses only a handful, so they are kept rather than made and deleted each time. Each
// thread keeps its own: a font in use on one is never deleted by another.
class FontCache {
 public:
  // As a thread_local of WithFont, a cache is destroyed when its thread ends, and its fonts go
  // with it. The handles belong to the cache, so callers of Get must not delete them.
  ~FontCache() {
    m_fonts.ForEach([](Entry& e) { DeleteObject(e.font); });
  }
  // Returns the font kept for this height, width, face and settings generation, or makes one in
  // the slot that Replace gives up. The handle is good only until a later Get reuses its slot.
  HFONT Get(int height, int width, const char* face) {
    // A reading of the settings may move a face to another file.
    const unsigned generation = platform::SettingsGeneration();
    if (Entry* e = m_fonts.Find([&](const Entry& e) {
          return e.height == height && e.width == width && e.generation == generation &&
                 std::strncmp(e.face, face, sizeof e.face) == 0;
        }))
      return e->font;
    Entry& slot = m_fonts.Replace();
    // The slot's old font has to go before its handle is overwritten, or it would leak. WithFont
    // has deselected it by then, which matters because GDI does not delete a font that is still
    // selected.
    if (slot.font) DeleteObject(slot.font);
    slot.font = CreateFontA(height, width, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, face);
    slot.height = height;
    slot.width = width;
    slot.generation = generation;
    platform::CopyText(slot.face, face);
    return slot.font;
  }

 private:
  struct Entry {
    HFONT font = nullptr;
    int height = 0, width = 0;
    unsigned generation = 0;
    char face[LF_FACESIZE] = {};
  };
  platform::RecentlyUsed<Entry, 8> m_fonts;
};

// Takes the surface's context, selects the font, sets the colours and mode, runs `draw`, and
// gives the context back.
template <typename Draw>
void WithFont(IDirectDrawSurface4* surface, int height, int width, int bkMode, COLORREF colour, COLORREF bkColour,
              const char* face, const char* logLine, Draw draw) {
  HDC dc = nullptr;
  // Without a surface or a context nothing is drawn and only the log tells; the null test comes
  // first so that GetDC is not called on a null surface.
  if (!surface || surface->GetDC(&dc) != DD_OK) {
    g_Log.Write("%s", logLine);
    return;
  }
  // A local of a template exists once per instantiation, so LineOn and RectOn, with their
  // different lambda types, each have their own cache of eight fonts in a thread.
  thread_local FontCache fonts;
  HGDIOBJ old = SelectObject(dc, fonts.Get(height, width, face ? face : ""));
  SetTextColor(dc, colour);
  if (bkColour != 0) SetBkColor(dc, bkColour);
  SetBkMode(dc, bkMode);
  draw(dc);
  // The old font goes back before the context is released, so that the cache can later delete its
  // own. A null here means the selection failed and there is nothing to restore.
  if (old) SelectObject(dc, old);
  // DirectDraw keeps the surface locked while its context is out, so a successful GetDC needs this
  // release before the surface can be blitted or flipped.
  surface->ReleaseDC(dc);
}

// Draws one unwrapped line. The length is passed apart from the text so that a caller can draw
// just the beginning of a longer string, as DrawPasswordText does.
void LineOn(IDirectDrawSurface4* surface, int x, int y, const char* text, std::size_t length, int height, int width,
            int bkMode, COLORREF colour, COLORREF bkColour, const char* face, const char* logLine) {
  WithFont(surface, height, width, bkMode, colour, bkColour, face, logLine,
           [&](HDC dc) { TextOutA(dc, x, y, text, static_cast<int>(length)); });
}

void RectOn(IDirectDrawSurface4* surface, int left, int top, int right, int bottom, const char* text, int height,
            int width, int bkMode, COLORREF colour, COLORREF bkColour, const char* face, const char* logLine) {
  WithFont(surface, height, width, bkMode, colour, bkColour, face, logLine, [&](HDC dc) {
    RECT r{left, top, right, bottom};
    DrawTextA(dc, text, -1, &r, kWrapFormat);
  });
}

}  // namespace

void CDirectDraw4::DrawText(IDirectDrawSurface4* surface, int x, int y, const char* text, int height, int width,
                            int bkMode, COLORREF colour, COLORREF bkColour, const char* face) {
  const char* t = text ? text : "";
  LineOn(surface, x, y, t, std::strlen(t), height, width, bkMode, colour, bkColour, face, "DrawText Get DC 실패");
}

void CDirectDraw4::DrawText2(IDirectDrawSurface4* surface, int left, int top, int right, int bottom, const char* text,
                             int height, int width, int bkMode, COLORREF colour, COLORREF bkColour,
                             const char* face) {
  RectOn(surface, left, top, right, bottom, text ? text : "", height, width, bkMode, colour, bkColour, face,
         "DrawText2 Get DC 실패");
}

void CDirectDraw4::InputDrawText(IDirectDrawSurface4* surface, int x, int y, const char* text, int height, int width,
                                 int bkMode, COLORREF colour, COLORREF bkColour, const char* face) {
  char work[kWorkSize];
  WithCaret(work, text, StepCaret(g_caretInputDrawText));
  LineOn(surface, x, y, work, std::strlen(work), height, width, bkMode, colour, bkColour, face,
         "InputDrawText Get DC 실패");
}

void CDirectDraw4::InputDrawText2(IDirectDrawSurface4* surface, int left, int top, int right, int bottom,
                                  const char* text, int height, int width, int bkMode, COLORREF colour,
                                  COLORREF bkColour, const char* face) {
  char work[kWorkSize];
  WithCaret(work, text, StepCaret(g_caretInputDrawText2));
  RectOn(surface, left, top, right, bottom, work, height, width, bkMode, colour, bkColour, face,
         "InputDrawText2 Get DC 실패");
}

void CDirectDraw4::InputPasswordText(IDirectDrawSurface4* surface, int x, int y, const char* text, int height,
                                     int width, int bkMode, COLORREF colour, COLORREF bkColour, const char* face) {
  const bool caret = StepCaret(g_caretInputPasswordText);
  const std::size_t n = std::strlen(text ? text : "");
  char work[kWorkSize];
  // Stars count bytes, not characters, up to 24: 5 bytes give 5 stars and 30 give 24, with the
  // caret after them.
  const std::size_t stars = n < sizeof kStars24 - 1 ? n : sizeof kStars24 - 1;
  std::memcpy(work, kStars24, stars);
  // memcpy brings no terminator here, and strcat needs one to find the end.
  work[stars] = '\0';
  if (caret) std::strcat(work, "|");
  LineOn(surface, x, y, work, std::strlen(work), height, width, bkMode, colour, bkColour, face,
         "InputPasswordText Get DC 실패");
}

void CDirectDraw4::DrawPasswordText(IDirectDrawSurface4* surface, int x, int y, const char* text, int height,
                                    int width, int bkMode, COLORREF colour, COLORREF bkColour, const char* face) {
  const std::size_t n = std::strlen(text ? text : "");
  // Up to 21 stars and no caret. The row is drawn by length straight from the constant, so no
  // buffer is needed.
  const std::size_t stars = n < sizeof kStars21 - 1 ? n : sizeof kStars21 - 1;
  LineOn(surface, x, y, kStars21, stars, height, width, bkMode, colour, bkColour, face, "DrawPasswordText Get DC 실패");
}

void CDirectDraw4::DrawTextDC(HDC dc, int left, int top, int right, int bottom, const char* text, int height,
                              int width, int bkMode, COLORREF colour, COLORREF bkColour) {
  // The caller owns `dc`: it is not released here, its current font is the one used, and the
  // colours and mode stay changed after the call.
  SetTextColor(dc, colour);
  if (bkColour != 0) SetBkColor(dc, bkColour);
  SetBkMode(dc, bkMode);
  RECT r{left, top, right, bottom};
  DrawTextA(dc, text ? text : "", -1, &r, kWrapFormat);
}

// --- Literal forms ------------------------------------------------------------------------------

void CDirectDraw4::PrintTextLiteral(int x, int y, int height, COLORREF colour, const char* text) {
  PrintTextToLiteral(m_pBackSurface, x, y, height, colour, text);
}

void CDirectDraw4::PrintTextToLiteral(IDirectDrawSurface4* surface, int x, int y, int height, COLORREF colour,
                                      const char* text) {
  char work[kWorkSize];
  platform::CopyText(work, text ? text : "");
  // The width is half the height in integer division, so a height of 15 gives 7.
  DrawText(surface, x, y, work, height, height / 2, TRANSPARENT, colour, 0, kPrintFace);
}

void CDirectDraw4::PrintInputTextLiteral(int x, int y, int height, COLORREF colour, const char* text) {
  char work[kWorkSize];
  // This operation has its own caret state and goes on through DrawText, since InputDrawText would
  // add a second caret.
  WithCaret(work, text, StepCaret(g_caretPrintInputText));
  DrawText(m_pBackSurface, x, y, work, height, height / 2, TRANSPARENT, colour, 0, kPrintFace);
}

void CDirectDraw4::PrintText2Literal(int left, int top, int right, int bottom, int height, COLORREF colour,
                                     const char* text) {
  PrintText2ToLiteral(m_pBackSurface, left, top, right, bottom, height, colour, text);
}

void CDirectDraw4::PrintText2ToLiteral(IDirectDrawSurface4* surface, int left, int top, int right, int bottom,
                                       int height, COLORREF colour, const char* text) {
  char work[kWorkSize];
  platform::CopyText(work, text ? text : "");
  DrawText2(surface, left, top, right, bottom, work, height, height / 2, TRANSPARENT, colour, 0, kPrintFace);
}

void CDirectDraw4::PrintText2DCLiteral(HDC dc, int left, int top, int right, int bottom, int height, COLORREF colour,
                                       const char* text) {
  char work[kWorkSize];
  platform::CopyText(work, text ? text : "");
  DrawTextDC(dc, left, top, right, bottom, work, height, height / 2, TRANSPARENT, colour, 0);
}

// --- Printf-style forms -------------------------------------------------------------------------

#define TELLURIVAN_FORMAT_WORK(last)     \
  char work[kWorkSize];                  \
  va_list args;                          \
  va_start(args, last);                  \
  Format(work, format, args);            \
  va_end(args)

void CDirectDraw4::PrintText(int x, int y, int height, COLORREF colour, const char* format, ...) {
  // The macro has to expand inside each variadic function, as va_start needs that function's own
  // last named parameter. The result goes to the literal form, so a percent sign brought in by an
  // argument is not read as a format again.
  TELLURIVAN_FORMAT_WORK(format);
  PrintTextToLiteral(m_pBackSurface, x, y, height, colour, work);
}

void CDirectDraw4::PrintTextTo(IDirectDrawSurface4* surface, int x, int y, int height, COLORREF colour,
                               const char* format, ...) {
  TELLURIVAN_FORMAT_WORK(format);
  PrintTextToLiteral(surface, x, y, height, colour, work);
}

void CDirectDraw4::PrintInputText(int x, int y, int height, COLORREF colour, const char* format, ...) {
  TELLURIVAN_FORMAT_WORK(format);
  PrintInputTextLiteral(x, y, height, colour, work);
}

void CDirectDraw4::PrintText2(int left, int top, int right, int bottom, int height, COLORREF colour,
                              const char* format, ...) {
  TELLURIVAN_FORMAT_WORK(format);
  PrintText2ToLiteral(m_pBackSurface, left, top, right, bottom, height, colour, work);
}

void CDirectDraw4::PrintText2To(IDirectDrawSurface4* surface, int left, int top, int right, int bottom, int height,
                                COLORREF colour, const char* format, ...) {
  TELLURIVAN_FORMAT_WORK(format);
  PrintText2ToLiteral(surface, left, top, right, bottom, height, colour, work);
}

void CDirectDraw4::PrintText2DC(HDC dc, int left, int top, int right, int bottom, int height, COLORREF colour,
                                const char* format, ...) {
  TELLURIVAN_FORMAT_WORK(format);
  PrintText2DCLiteral(dc, left, top, right, bottom, height, colour, work);
}

#undef TELLURIVAN_FORMAT_WORK
