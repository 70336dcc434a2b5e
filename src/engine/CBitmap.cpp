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

}  // namespace

CBitmap::CBitmap(IDirectDraw4*, const char* path) : m_rcSrc{0, 0, 0, 0}, m_pSurface(LoadPIC(path)) {}

CBitmap::~CBitmap() {
  if (m_pSurface) {
    m_pSurface->Release();
    m_pSurface = nullptr;
  }
}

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
  DDCOLORKEY ck{value, value};
  m_pSurface->SetColorKey(DDCKEY_SRCBLT, &ck);
}

void CBitmap::ReportMissing(int x, int y) {
  if (!m_bMissingNoticed) {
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
  if (static_cast<long long>(x) + m_rcSrc.right - m_rcSrc.left > kScreenWidth)
    m_rcSrc.right = Sum(kScreenWidth - x, m_rcSrc.left);
  if (static_cast<long long>(y) + m_rcSrc.bottom - m_rcSrc.top > kScreenHeight)
    m_rcSrc.bottom = Sum(kScreenHeight - y, m_rcSrc.top);
  if (!dest) return;
  dest->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), m_pSurface, &m_rcSrc,
                key ? DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY : DDBLTFAST_WAIT);
}

void CBitmap::DirectDrawSrc(int left, int top, int right, int bottom, IDirectDrawSurface4* dest, int srcLeft,
                            int srcTop, int srcRight, int srcBottom, BOOL key) {
  const RECT src{srcLeft, srcTop, srcRight, srcBottom};
  if (!m_pSurface) {
    const RECT kept = m_rcSrc;
    m_rcSrc = src;
    ReportMissing(left, top);
    m_rcSrc = kept;
    return;
  }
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
  const long long width = std::min<long long>(right - left, dst.Width() - dx);
  const long long height = std::min<long long>(bottom - top, dst.Height() - dy);
  if (width <= 0 || height <= 0) return;

  DDSURFACEDESC2 s{};
  s.dwSize = sizeof s;
  if (m_pSurface->Lock(nullptr, &s, DDLOCK_WAIT, nullptr) != DD_OK) {
    g_Log.Write("CBitmap - AlphaDraw락1에 실패했습니다.");
    return;
  }
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof d;
  // Only the drawn rectangle is locked: the rest of the target is known unchanged.
  RECT drawn{static_cast<LONG>(dx), static_cast<LONG>(dy), static_cast<LONG>(dx + width), static_cast<LONG>(dy + height)};
  if (dest->Lock(&drawn, &d, DDLOCK_WAIT, nullptr) != DD_OK) {
    if (m_pSurface->Unlock(nullptr) != DD_OK) g_Log.Write("CBitmap - AlphaDraw Unlock에 실패 했습니다.");
    g_Log.Write("CBitmap - AlphaDraw락2에 실패했습니다.");
    return;
  }
  const bool is565 = g_b565 != 0;
  const int p = std::clamp(percent, 0, 100);
  for (long long row = 0; row < height; ++row) {
    const auto* sp = reinterpret_cast<const std::uint16_t*>(static_cast<const std::uint8_t*>(s.lpSurface) +
                                                            (top + row) * s.lPitch) + left;
    auto* dp = reinterpret_cast<std::uint16_t*>(static_cast<std::uint8_t*>(d.lpSurface) + row * d.lPitch);
    for (long long col = 0; col < width; ++col) {
      const std::uint16_t sv = sp[col];
      if (key && sv == 0) continue;
      dp[col] = kind == PixelDraw::kAlpha ? BlendPixel16In(is565, sv, dp[col], p) : MaxPixel16In(is565, sv, dp[col]);
    }
  }
  if (dest->Unlock(nullptr) != DD_OK) g_Log.Write("CBitmap - AlphaDraw Unlock에 실패 했습니다.");
  if (m_pSurface->Unlock(nullptr) != DD_OK) g_Log.Write("CBitmap - AlphaDraw Unlock에 실패 했습니다.");
}
