/*
 * Sets up an exclusive full-screen 16-bit display with a chain of flipping surfaces, and supplies
 * the copies, fills and colour keys used to draw on it. The constructor runs the whole set-up, and
 * most methods then test the pointers they need, as a set-up that stopped early leaves the later
 * ones null. Blit and BlitSrc draw on the back surface, which Flip brings to the screen, while
 * BlitPrimary writes straight to the visible one. These three go through BlitTo, which keeps the
 * result of the last copy in m_hrLastBlit.
 */
#include "engine/CDirectDraw4.h"

#include <cstring>

#include "core/CLog.h"
#include "engine/NoticeBox.h"
#include "engine/ddutil.h"
#include "platform/Clock.h"

// Nonzero drops the next Flip only, which sets it back to 0.
std::uint8_t g_bSkipFlip = 0;

// The result of the set-up is not kept. A failure at any step leaves m_pBackSurface null, which is
// how it can be told afterwards. The pointers are nulled first because an early return does not
// touch them.
CDirectDraw4::CDirectDraw4(HWND hWnd, short width, short height)
    : m_pDD4(nullptr), m_pPrimarySurface(nullptr), m_pBackSurface(nullptr), m_hWnd(hWnd), m_hrLastBlit(DD_OK) {
  InitialDirectDraw(hWnd, width, height);
}

// Surfaces go before the device that made them. The back surface has its own Release because
// GetAttachedSurface adds a reference for the caller.
CDirectDraw4::~CDirectDraw4() {
  if (m_pBackSurface) {
    m_pBackSurface->Release();
    m_pBackSurface = nullptr;
  }
  if (m_pPrimarySurface) {
    m_pPrimarySurface->Release();
    m_pPrimarySurface = nullptr;
  }
  if (m_pDD4) {
    m_pDD4->Release();
    m_pDD4 = nullptr;
  }
}

BOOL CDirectDraw4::InitialDirectDraw(HWND hWnd, short width, short height) {
  g_Log.Write("DirectDraw - InitialDirectDraw 시작");
  IDirectDraw* dd = nullptr;
  if (DirectDrawCreate(nullptr, &dd, nullptr) != DD_OK || !dd) return FALSE;
  g_Log.Write("DirectDraw - DirectDrawCreate");
  const HRESULT qi = dd->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(&m_pDD4));
  // The first interface is only needed to reach IDirectDraw4.
  dd->Release();
  if (qi != DD_OK) {
    m_pDD4 = nullptr;
    return FALSE;
  }
  g_Log.Write("DirectDraw - QueryInterface");
  // Must come before the mode change and the primary surface: DirectDraw wants the exclusive level
  // for a flipping chain.
  if (m_pDD4->SetCooperativeLevel(hWnd, DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_NOWINDOWCHANGES | DDSCL_EXCLUSIVE) !=
      DD_OK)
    return FALSE;
  g_Log.Write("DirectDraw - SetCooperativeLevel");
  // Only the depth of 16 bits is asked for, not whether the pixels are laid out as 555 or 565.
  m_pDD4->SetDisplayMode(static_cast<DWORD>(width), static_cast<DWORD>(height), 16, 0, 0);
  g_Log.Write("DirectDraw - SetdisplayMode");

  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  // Two back buffers and the primary make a chain of three.
  desc.dwBackBufferCount = 2;
  const HRESULT created = m_pDD4->CreateSurface(&desc, &m_pPrimarySurface, nullptr);
  g_Log.Write("DirectDraw - Create Primary Surface");
  if (created != DD_OK) {
    m_pPrimarySurface = nullptr;
    return FALSE;
  }
  DDSCAPS2 caps{};
  caps.dwCaps = DDSCAPS_BACKBUFFER;
  if (m_pPrimarySurface->GetAttachedSurface(&caps, &m_pBackSurface) != DD_OK) {
    m_pBackSurface = nullptr;
    return FALSE;
  }
  g_Log.Write("DirectDraw - Attach Back Surface");
  ClearSurface(m_pPrimarySurface);
  ClearSurface(m_pBackSurface);
  g_Log.Write("DirectDraw - Clear Surface");
  return TRUE;
}

// Zero bytes are black in both 16-bit layouts, so the fill needs no knowledge of the pixel format.
void CDirectDraw4::ClearSurface(IDirectDrawSurface4* surface) {
  if (!surface) return;
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  if (surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) {
    g_Log.Write("CDirectDraw4 - ClearSurface락에 실패했다.");
    return;
  }
  // The pitch can be larger than the visible row, so the size comes from pitch times height and
  // not from the width.
  std::memset(desc.lpSurface, 0, static_cast<std::size_t>(desc.lPitch) * desc.dwHeight);
  if (surface->Unlock(nullptr) != DD_OK) g_Log.Write("CDirectDraw4 ClearSurface Unlock에 실패 했습니다.");
}

void CDirectDraw4::Flip() {
  if (g_bSkipFlip) {
    g_bSkipFlip = 0;
    return;
  }
  if (!m_pPrimarySurface) return;
  // Flipping exchanges the memory behind the surfaces, not the objects, so m_pBackSurface remains
  // the one to draw on. A lost surface is restored but this flip is not repeated; the picture
  // appears with a later one.
  if (m_pPrimarySurface->Flip(nullptr, 0) == DDERR_SURFACELOST) RestoreSurfaces();
}

// Restore brings back the memory but not the pixels, so the contents have to be drawn again.
void CDirectDraw4::RestoreSurfaces() {
  for (IDirectDrawSurface4* s : {m_pPrimarySurface, m_pBackSurface})
    if (s && s->IsLost() == DDERR_SURFACELOST) s->Restore();
}

// The colour is a raw pixel value in the surface's own format, not a COLORREF. The null rectangle
// fills the whole surface.
void CDirectDraw4::FillSurface(IDirectDrawSurface4* surface, DWORD colour) {
  if (!surface) return;
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = colour;
  surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

void CDirectDraw4::FillSurfaceRect(IDirectDrawSurface4* surface, DWORD colour, int left, int top, int right,
                                   int bottom) {
  if (!surface) return;
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  fx.dwFillColor = colour;
  const RECT rect{left, top, right, bottom};
  surface->Blt(&rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

// Copies without clipping, so the position and rectangle must fit the destination. A null
// rectangle means the whole source. Only key == 1 turns on the colour key; other nonzero values
// copy opaquely.
HRESULT CDirectDraw4::BlitTo(IDirectDrawSurface4* dest, int x, int y, IDirectDrawSurface4* source, const RECT* rect,
                             int key, const char* logPrefix) {
  if (!source) {
    const RECT r = rect ? *rect : RECT{0, 0, 0, 0};
    // The insert succeeds only the first time a prefix is seen, so each calling method shows one
    // box at most, whichever picture is missing. The log line below is written every time.
    if (m_noticedMissing.insert(logPrefix).second)
      NoticeBox("x:%d, y:%d Rect %d,%d,%d,%d -> 찍을 표면이 생성되지 않았습니다.", x, y, static_cast<int>(r.left),
                static_cast<int>(r.top), static_cast<int>(r.right), static_cast<int>(r.bottom));
    g_Log.Write("%sx:%d, y:%d Rect %d,%d,%d,%d -> 찍을 표면이 생성되지 않았습니다.", logPrefix, x, y,
                static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right), static_cast<int>(r.bottom));
    // Nothing was copied, so the caller gets the result of the previous copy, or DD_OK if there
    // was none.
    return m_hrLastBlit;
  }
  if (!dest) return m_hrLastBlit;
  m_hrLastBlit = dest->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), source, rect,
                               key == 1 ? DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY : DDBLTFAST_WAIT);
  return m_hrLastBlit;
}

HRESULT CDirectDraw4::Blit(int x, int y, IDirectDrawSurface4* source, RECT* rect, int key) {
  return BlitTo(m_pBackSurface, x, y, source, rect, key, "CdirectDraw, Blit Exception error, ");
}

HRESULT CDirectDraw4::BlitPrimary(int x, int y, IDirectDrawSurface4* source, RECT* rect, int key) {
  return BlitTo(m_pPrimarySurface, x, y, source, rect, key, "BlitPrimary exception error : ");
}

HRESULT CDirectDraw4::BlitSrc(int x, int y, IDirectDrawSurface4* source, int left, int top, int right, int bottom,
                              int key) {
  const RECT r{left, top, right, bottom};
  return BlitTo(m_pBackSurface, x, y, source, &r, key, "BlitSrc exception error : ");
}

// Makes the surface that GDI draws on the visible one, so that ordinary windows and message boxes
// can be seen over the full-screen display.
void CDirectDraw4::FlipToGdi() {
  if (m_pDD4) m_pDD4->FlipToGDISurface();
}

// The caller owns the returned surface and must release it. No pixel format is given, so
// DirectDraw uses that of the display mode. A size below 1 or a failed creation gives null.
IDirectDrawSurface4* CDirectDraw4::CreateOffscreenSurface(int width, int height) {
  if (!m_pDD4 || width < 1 || height < 1) return nullptr;
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  IDirectDrawSurface4* surface = nullptr;
  if (m_pDD4->CreateSurface(&desc, &surface, nullptr) != DD_OK) return nullptr;
  return surface;
}

DWORD CDirectDraw4::DDColorMatch(IDirectDrawSurface4* surface, COLORREF colour) {
  return DDColorMatchLogged(surface, colour, "CDirectDraw - DDColorMatch Unlock에 실패 했습니다.");
}

void CDirectDraw4::SetSurfaceColorKey(IDirectDrawSurface4* surface, COLORREF colour) {
  if (!surface) return;
  const DWORD value = DDColorMatch(surface, colour);
  // A failed match must not make CLR_INVALID the key.
  if (value == CLR_INVALID) {
    g_Log.Write("SetSurfaceColorKey - DDColorMatch 실패");
    return;
  }
  DDCOLORKEY key{value, value};
  surface->SetColorKey(DDCKEY_SRCBLT, &key);
}

// The leading :: reaches the free function; without it the name would find this method again and
// recurse.
void CDirectDraw4::PutPixel16(int x, int y, WORD value, const DDSURFACEDESC2* locked) { ::PutPixel16(x, y, value, locked); }

// Returns TRUE once more than interval milliseconds have passed since *last, then restarts from
// now, so a late call counts as one step and missed ones are not made up.
BOOL CDirectDraw4::CheckInterval(DWORD* last, DWORD interval, short* counter, short maximum) {
  if (!last) return FALSE;
  const DWORD now = timeGetTime();
  // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
  // The test is strict, so an interval of 500 fires at 501.
  if (now - *last <= interval) return FALSE;
  *last = now;
  if (counter) {
    // The counter runs through 0 to maximum inclusive: with a maximum of 3 it goes 1, 2, 3, 0.
    ++*counter;
    if (*counter > maximum) *counter = 0;
  }
  return TRUE;
}
