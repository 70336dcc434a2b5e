/*
 * Paints a message box straight into the 16-bit pixels of the screen surface: frame, caption bar,
 * text lines and a centred row of buttons. Installing registers one shared painter, which keeps
 * its font between boxes. A paint first takes the current surface and works out a clip rectangle,
 * and the drawing helpers rely on both, so neither may be used before that step. The finished box
 * is announced to the surface and the screen is marked dirty, so that a later present shows it.
 */
#include "platform/ScreenMessageBoxPainter.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Gdi.h"
#include "platform/GlyphRaster.h"
#include "platform/Surface.h"
#include "platform/Video.h"

namespace platform {
namespace {

class ScreenPainter : public MessageBoxPainter {
 public:
  void Paint(HWND box, const char* text, const char* caption, UINT type) override {
    Surface* s = ScreenSurface();
    RECT r{};
    if (!s || !GetWindowRect(box, &r)) return;
    m_surface = s;
    // The box's rectangle cut to the surface: a box from x = -10 to 100 is clipped to 0 to 100.
    // The layout below goes on using the uncut rectangle, so a box partly off the screen keeps its
    // proportions.
    m_clip = RECT{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, s->Width()),
                  std::min<LONG>(r.bottom, s->Height())};
    if (m_clip.left >= m_clip.right || m_clip.top >= m_clip.bottom) return;
    // The font is tried once, at the first visible box. If it does not open, boxes are still
    // drawn, but without text.
    if (!m_triedFont) {
      m_triedFont = true;
      m_font.Open(GlyphRaster::DefaultFontPath(), 12);
    }
    const std::uint16_t face = Colour(212, 208, 200), dark = Colour(64, 64, 64), bar = Colour(10, 36, 106);
    const std::uint16_t white = Colour(255, 255, 255), black = Colour(0, 0, 0);
    constexpr int kBar = 20;
    Box(r.left, r.top, r.right, r.bottom, dark);
    Box(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, face);
    Box(r.left + 2, r.top + 2, r.right - 2, r.top + kBar, bar);
    Text(caption, r.left + 6, r.top + 4, white);

    // The text's own line breaks ("\r\n" or "\n") start new lines.
    int y = r.top + kBar + 10;
    const int lineHeight = m_font.IsOpen() ? m_font.LineHeight() : 14;
    std::string_view rest(text ? text : "");
    while (!rest.empty()) {
      const std::size_t nl = rest.find('\n');
      // Without a further line break `nl` is npos and substr takes all that remains. An empty line
      // draws nothing but still moves y down.
      std::string_view line = rest.substr(0, nl);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      Text(line, r.left + 12, y, black);
      y += lineHeight;
      if (nl == std::string_view::npos) break;
      rest.remove_prefix(nl + 1);
    }

    const UINT kind = type & 0xF;
    std::vector<const char*> labels;
    if (kind == MB_YESNO)
      labels = {"예", "아니요"};
    else if (kind == MB_OKCANCEL)
      labels = {"확인", "취소"};
    else
      labels = {"확인"};
    constexpr int kButtonW = 72, kButtonH = 22, kGap = 12;
    // Two buttons need 2 * 72 + 12 = 156 pixels; in a box from x = 100 to 400 they start at (500 -
    // 156) / 2 = 172, 72 pixels from either side.
    const int total = static_cast<int>(labels.size()) * kButtonW + (static_cast<int>(labels.size()) - 1) * kGap;
    int bx = (r.left + r.right - total) / 2;
    const int by = r.bottom - kButtonH - 10;
    for (const char* label : labels) {
      Box(bx, by, bx + kButtonW, by + kButtonH, dark);
      Box(bx + 1, by + 1, bx + kButtonW - 1, by + kButtonH - 1, face);
      const int w = m_font.IsOpen() ? m_font.MeasureText(label) : 0;
      Text(label, bx + (kButtonW - w) / 2, by + 4, black);
      bx += kButtonW + kGap;
    }
    s->NotifyChanged();
    MarkScreenDirty();
  }

 private:
  std::uint16_t Colour(int r, int g, int b) const { return PackPixel(m_surface->Layout(), r, g, b); }

  // The right and bottom edges are exclusive. A rectangle wholly outside the clip ends up with its
  // edges crossed, and the loops draw nothing.
  void Box(long long l, long long t, long long rr, long long b, std::uint16_t c) {
    l = std::max<long long>(l, m_clip.left);
    t = std::max<long long>(t, m_clip.top);
    rr = std::min<long long>(rr, m_clip.right);
    b = std::min<long long>(b, m_clip.bottom);
    for (long long y = t; y < b; ++y)
      for (long long x = l; x < rr; ++x) m_surface->Row(static_cast<int>(y))[x] = c;
  }

  void Text(std::string_view cp949, int x, int top, std::uint16_t c) {
    if (!m_font.IsOpen() || cp949.empty()) return;
    TextMask mask;
    if (!m_font.RenderText(cp949, mask)) return;
    for (int my = 0; my < mask.height; ++my) {
      const long long y = static_cast<long long>(top) + my;
      if (y < m_clip.top || y >= m_clip.bottom) continue;
      for (int mx = 0; mx < mask.width; ++mx) {
        const long long px = static_cast<long long>(x) + mx;
        // Stops two pixels short of the clip's right edge, so that a long line does not run over
        // the frame.
        if (px < m_clip.left || px >= m_clip.right - 2) continue;
        if (mask.mask[static_cast<std::size_t>(my) * mask.width + mx]) m_surface->Row(static_cast<int>(y))[px] = c;
      }
    }
  }

  GlyphRaster m_font;
  bool m_triedFont = false;
  Surface* m_surface = nullptr;
  RECT m_clip{};
};

std::unique_ptr<ScreenPainter> g_painter;

}  // namespace

void InstallScreenMessageBoxPainter() {
  if (!g_painter) g_painter = std::make_unique<ScreenPainter>();
  SetMessageBoxPainter(g_painter.get());
}

// Only unregisters the painter; the object and its opened font stay for the next install.
void RemoveScreenMessageBoxPainter() { SetMessageBoxPainter(nullptr); }

}  // namespace platform
