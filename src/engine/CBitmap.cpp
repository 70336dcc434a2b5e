/*
 * Loads one picture into a surface and draws rectangles of it onto a destination surface, by plain
 * copy, stretched copy or pixel blend. The plain copy and the blends read the stored m_rcSrc and
 * cut that same rectangle at the screen edges, so a cut made by one draw carries into the next
 * until the rectangle is set again. The stretched copy takes its own source rectangle instead. The
 * two blends share PixelDrawAt, which passes the destination surface a blend function and one
 * packed integer.
 */
#include "engine/CBitmap.h"

#include <algorithm>
#include <climits>

#include "core/CLog.h"
#include "core/Globals.h"
#include "engine/LoadPIC.h"
#include "engine/NoticeBox.h"
#include "engine/ddutil.h"

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// Sums of caller coordinates saturate instead of wrapping.
LONG Sum(long long a, long long b) { return static_cast<LONG>(std::clamp<long long>(a + b, INT_MIN, INT_MAX)); }

// The blends of the pixel draws; the parameter is the percentage times two plus 1 for 565.
std::uint16_t AlphaBlend(std::uint16_t s, std::uint16_t d, int param) {
  return BlendPixel16In((param & 1) != 0, s, d, param >> 1);
}
// Reads just the 565 bit of the parameter. It has the same signature as AlphaBlend so that
// PixelDrawAt can pick either through one function pointer.
std::uint16_t LightenBlend(std::uint16_t s, std::uint16_t d, int param) {
  return MaxPixel16In((param & 1) != 0, s, d);
}

}  // namespace

// The stored rectangle starts empty, so a blend drawn before it is set finds no width and returns.
CBitmap::CBitmap(IDirectDraw4*, const char* path) : m_rcSrc{0, 0, 0, 0}, m_pSurface(LoadPIC(path)) {}

CBitmap::~CBitmap() {
  if (m_pSurface) {
    m_pSurface->Release();
    m_pSurface = nullptr;
  }
}

// Right and bottom are exclusive: SetRect(10, 20, 30, 40) stores 10, 20, 40, 60.
void CBitmap::SetRect(int x, int y, int width, int height) {
  m_rcSrc = RECT{x, y, Sum(x, width), Sum(y, height)};
}

void CBitmap::SetRectLTRB(int left, int top, int right, int bottom) { m_rcSrc = RECT{left, top, right, bottom}; }

void CBitmap::SetColorKey(COLORREF colour) {
  if (!m_pSurface) return;
  const DWORD value = DDColorMatch(m_pSurface, colour);
  // A failed match must not make CLR_INVALID the key.
  if (value == CLR_INVALID) {
    g_Log.Write("CBitmap - SetColorKey DDColorMatch 실패");
    return;
  }
  // Low and high ends are equal, so the key is one exact pixel value and not a range.
  DDCOLORKEY ck{value, value};
  m_pSurface->SetColorKey(DDCKEY_SRCBLT, &ck);
}

void CBitmap::ReportMissing(int x, int y) {
  if (!m_bMissingNoticed) {
    // Set before the box opens, so a draw that comes in while the box is still up goes to the log
    // instead of opening another.
    m_bMissingNoticed = true;
    NoticeBox("x:%d, y:%d Rect %d,%d,%d,%d -> 찍을 표면이 생성되지 않았습니다.", x, y, static_cast<int>(m_rcSrc.left),
              static_cast<int>(m_rcSrc.top), static_cast<int>(m_rcSrc.right), static_cast<int>(m_rcSrc.bottom));
    return;
  }
  g_Log.Write("x:%d, y:%d Rect %d,%d,%d,%d -> 찍을 표면이 생성되지 않았습니다.", x, y, static_cast<int>(m_rcSrc.left),
              static_cast<int>(m_rcSrc.top), static_cast<int>(m_rcSrc.right), static_cast<int>(m_rcSrc.bottom));
}

void CBitmap::DirectDrawDest(int x, int y, IDirectDrawSurface4* dest, BOOL key) {
  if (!m_pSurface) {
    ReportMissing(x, y);
    return;
  }
  if (x < 0) {
    // A cut at the left moves the source edge by the hidden columns: x = -10 with source 0..50
    // becomes x = 0 with source 10..50.
    m_rcSrc.left = Sum(m_rcSrc.left, -static_cast<long long>(x));
    x = 0;
  }
  if (x >= kScreenWidth) {
    g_Log.Write("DirectDrawDest - Exception Error : Rect Over , x : %d, y : %d", x, y);
    return;
  }
  if (y < 0) {
    m_rcSrc.top = Sum(m_rcSrc.top, -static_cast<long long>(y));
    y = 0;
  }
  if (y >= kScreenHeight) {
    g_Log.Write("DirectDrawDest - Exception Error : Rect Over , x : %d, y : %d", x, y);
    return;
  }
  // Widened to 64 bits so that extreme coordinates cannot overflow before the comparison. With x =
  // 780 and source 0..50 the end would be 830, so right becomes 20.
  if (static_cast<long long>(x) + m_rcSrc.right - m_rcSrc.left > kScreenWidth)
    m_rcSrc.right = Sum(kScreenWidth - x, m_rcSrc.left);
  if (static_cast<long long>(y) + m_rcSrc.bottom - m_rcSrc.top > kScreenHeight)
    m_rcSrc.bottom = Sum(kScreenHeight - y, m_rcSrc.top);
  // Tested after the clipping, so m_rcSrc is narrowed even when there is no destination.
  if (!dest) return;
  // BltFast does no clipping of its own, and its unsigned position relies on x and y having been
  // raised to 0 above.
  dest->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), m_pSurface, &m_rcSrc,
                key ? DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY : DDBLTFAST_WAIT);
}

void CBitmap::DirectDrawSrc(int left, int top, int right, int bottom, IDirectDrawSurface4* dest, int srcLeft,
                            int srcTop, int srcRight, int srcBottom, BOOL key) {
  const RECT src{srcLeft, srcTop, srcRight, srcBottom};
  if (!m_pSurface) {
    // ReportMissing prints m_rcSrc, so the caller's rectangle is put there for the message and the
    // stored one restored afterwards.
    const RECT kept = m_rcSrc;
    m_rcSrc = src;
    ReportMissing(left, top);
    m_rcSrc = kept;
    return;
  }
  // Right and bottom are exclusive, so a rectangle ending exactly at 800 or 600 is still drawn.
  if (left < 0 || top < 0 || bottom > kScreenHeight || right > kScreenWidth) {
    g_Log.Write("DirectDrawSrc - Exception Error : Rect Over , x1 : %d, y1 : %d", left, top);
    return;
  }
  if (!dest) return;
  const RECT dst{left, top, right, bottom};
  dest->Blt(&dst, m_pSurface, &src, key ? DDBLT_WAIT | DDBLT_KEYSRC : DDBLT_WAIT, nullptr);
}

void CBitmap::AlphaDraw(int x, int y, IDirectDrawSurface4* dest, BOOL key, int percent) {
  PixelDrawAt(x, y, dest, key, PixelDraw::kAlpha, percent);
}

void CBitmap::LightenDraw(int x, int y, IDirectDrawSurface4* dest, BOOL key) {
  PixelDrawAt(x, y, dest, key, PixelDraw::kLighten, 0);
}

void CBitmap::PixelDrawAt(int x, int y, IDirectDrawSurface4* dest, BOOL key, PixelDraw kind, int percent) {
  if (!m_pSurface) {
    ReportMissing(x, y);
    return;
  }
  // The screen clip narrows the stored rectangle, as the copy does, but never refuses.
  if (x < 0) {
    m_rcSrc.left = Sum(m_rcSrc.left, -static_cast<long long>(x));
    x = 0;
  }
  if (y < 0) {
    m_rcSrc.top = Sum(m_rcSrc.top, -static_cast<long long>(y));
    y = 0;
  }
  // Positions past the screen are not refused earlier: x = 900 with source 0..50 gives right =
  // -100, and the width test below ends the draw.
  if (static_cast<long long>(x) + m_rcSrc.right - m_rcSrc.left > kScreenWidth)
    m_rcSrc.right = Sum(kScreenWidth - static_cast<long long>(x), m_rcSrc.left);
  if (static_cast<long long>(y) + m_rcSrc.bottom - m_rcSrc.top > kScreenHeight)
    m_rcSrc.bottom = Sum(kScreenHeight - static_cast<long long>(y), m_rcSrc.top);
  if (!dest) return;

  // These draws read and write memory directly: the rectangle is also kept inside the sprite's
  // own surface and the destination's real size, which the screen clip alone does not ensure.
  const platform::Surface& src = m_pSurface->surface();
  const platform::Surface& dst = dest->surface();
  long long left = m_rcSrc.left, top = m_rcSrc.top;
  long long dx = x, dy = y;
  // Source columns left of the sprite do not exist, so the destination moves right by as many:
  // left = -5 at x = 0 starts at column 0 of the sprite and dx = 5.
  if (left < 0) {
    dx -= left;
    left = 0;
  }
  if (top < 0) {
    dy -= top;
    top = 0;
  }
  const long long right = std::min<long long>(m_rcSrc.right, src.Width());
  const long long bottom = std::min<long long>(m_rcSrc.bottom, src.Height());
  // The smaller of what the sprite still has and what the destination still has room for; either
  // can be negative, which the next test catches.
  const long long width = std::min<long long>(right - left, dst.Width() - dx);
  const long long height = std::min<long long>(bottom - top, dst.Height() - dy);
  if (width <= 0 || height <= 0) return;

  // The blend is one drawing of the target's, so that an unchanged frame is found unchanged.
  if (src.IsLost() || src.IsLocked()) {
    g_Log.Write("CBitmap - AlphaDraw락1에 실패했습니다.");
    return;
  }
  const int p = std::clamp(percent, 0, 100);
  // Packs both settings into the one integer the blend receives: 50 percent on a 565 display is
  // 101, which AlphaBlend splits back into 1 and 50. The clamp keeps the range at 0 to 201.
  const int param = p * 2 + (g_b565 != 0 ? 1 : 0);
  const platform::Surface::PixelBlend blend = kind == PixelDraw::kAlpha ? AlphaBlend : LightenBlend;
  const RECT from{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + width),
                  static_cast<LONG>(top + height)};
  if (dest->surface().BlendFrom(static_cast<int>(dx), static_cast<int>(dy), src, from, key != 0, blend, param) !=
      platform::SurfaceResult::kOk)
    g_Log.Write("CBitmap - AlphaDraw락2에 실패했습니다.");
}
