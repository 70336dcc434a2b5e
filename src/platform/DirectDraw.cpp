/*
 * Provides DirectDraw display and surface objects on top of platform::Surface, with 16-bit pixels.
 * DirectDrawCreate gives the display object, SetDisplayMode stores the screen size, and
 * CreateSurface then makes a primary of that size or an off-screen surface of the caller's. The
 * primary is what the screen reads from: its pixels are registered as the screen source, and Flip
 * exchanges it with its back buffer and presents. The display object lists its surfaces; a surface
 * leaves the list on its last Release, and those left are deleted with the display object.
 */
#include "platform/DirectDraw.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <new>

#include "platform/Gdi.h"
#include "platform/ScreenMessageBoxPainter.h"
#include "platform/Video.h"

namespace {

std::atomic<bool> g_createFails{false};
// How many of the coming off-screen creations are to fail; CreateSurface counts it down to zero.
std::atomic<int> g_offscreenFailures{0};

HRESULT ToHresult(platform::SurfaceResult r) {
  switch (r) {
    case platform::SurfaceResult::kOk: return DD_OK;
    case platform::SurfaceResult::kInvalidRect: return DDERR_INVALIDRECT;
    case platform::SurfaceResult::kBusy: return DDERR_SURFACEBUSY;
    case platform::SurfaceResult::kLost: return DDERR_SURFACELOST;
    case platform::SurfaceResult::kInvalidParams: return DDERR_INVALIDPARAMS;
  }
  return DDERR_GENERIC;
}

constexpr HRESULT DDERR_NOTFOUND = MakeDDError(255);
constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = MakeDDError(564);

// Masks tell the caller how to pack a pixel: 565 has six green bits and white is 0xFFFF, 555 has
// five and white is 0x7FFF. Blue is the low five bits in both.
void DescribeFormat(platform::PixelLayout layout, DDPIXELFORMAT* pf) {
  std::memset(pf, 0, sizeof *pf);
  pf->dwSize = sizeof *pf;
  pf->dwFlags = DDPF_RGB;
  pf->dwRGBBitCount = 16;
  if (layout == platform::PixelLayout::k565) {
    pf->dwRBitMask = 0xF800;
    pf->dwGBitMask = 0x07E0;
  } else {
    pf->dwRBitMask = 0x7C00;
    pf->dwGBitMask = 0x03E0;
  }
  pf->dwBBitMask = 0x001F;
}

}  // namespace

namespace platform {
void SetDirectDrawCreateFails(bool fail) { g_createFails.store(fail); }
void FailNextOffscreenSurfaces(int count) { g_offscreenFailures.store(count < 0 ? 0 : count); }
}  // namespace platform

// ---- surfaces ----

IDirectDrawSurface4::IDirectDrawSurface4(IDirectDraw4* owner, std::unique_ptr<platform::Surface> surface, DWORD caps)
    : m_owner(owner), m_surface(std::move(surface)), m_caps(caps) {}

// Contexts still out draw on m_surface, so they are deleted here, before the member itself is
// destroyed.
IDirectDrawSurface4::~IDirectDrawSurface4() {
  for (HDC dc : m_dcs) platform::DeleteSurfaceDC(dc);
}

ULONG IDirectDrawSurface4::AddRef() { return ++m_refs; }

ULONG IDirectDrawSurface4::Release() {
  // Stops the unsigned count from wrapping below zero.
  if (m_refs == 0) return 0;
  if (--m_refs > 0) return m_refs;
  // The screen reads this surface's pixels directly, so it must let go before they are freed.
  if (m_caps & DDSCAPS_PRIMARYSURFACE) {
    platform::SetScreenSource(nullptr, 0, 0, 0, true);
    platform::SetScreenSurface(nullptr);
    platform::RemoveScreenMessageBoxPainter();
  }
  // The primary holds one reference on its back buffer. Dropping it frees the buffer unless a
  // caller took another through GetAttachedSurface.
  if (m_attached) {
    IDirectDrawSurface4* back = m_attached;
    m_attached = nullptr;
    back->Release();
  }
  // Leaves the display object's list before deletion, or that object's destructor would delete
  // this surface again.
  if (m_owner) m_owner->Forget(this);
  delete this;
  return 0;
}

// Copies without scaling. A null source rectangle means the whole source, and the colour key is
// used only with DDBLTFAST_SRCCOLORKEY.
HRESULT IDirectDrawSurface4::BltFast(DWORD x, DWORD y, IDirectDrawSurface4* src, const RECT* srcRect, DWORD flags) {
  if (!src) return DDERR_INVALIDPARAMS;
  // A negative position arrives as a huge unsigned value: off the surface, refused.
  if (x > static_cast<DWORD>(INT_MAX) || y > static_cast<DWORD>(INT_MAX)) return DDERR_INVALIDRECT;
  const platform::Surface& s = *src->m_surface;
  const RECT whole{0, 0, s.Width(), s.Height()};
  return ToHresult(m_surface->CopyFrom(static_cast<int>(x), static_cast<int>(y), s, srcRect ? *srcRect : whole,
                                       (flags & DDBLTFAST_SRCCOLORKEY) != 0));
}

HRESULT IDirectDrawSurface4::Blt(const RECT* dstRect, IDirectDrawSurface4* src, const RECT* srcRect, DWORD flags,
                                 const DDBLTFX* fx) {
  // A fill needs no source and uses the low 16 bits of the colour, one pixel's worth.
  if (flags & DDBLT_COLORFILL) {
    if (!fx) return DDERR_INVALIDPARAMS;
    return ToHresult(m_surface->Fill(dstRect, static_cast<std::uint16_t>(fx->dwFillColor)));
  }
  if (!src) return DDERR_INVALIDPARAMS;
  const platform::Surface& s = *src->m_surface;
  const RECT wholeSrc{0, 0, s.Width(), s.Height()};
  const RECT wholeDst{0, 0, m_surface->Width(), m_surface->Height()};
  // Scales whenever the two rectangles differ in size; a null rectangle stands for the whole
  // surface on its side.
  return ToHresult(m_surface->StretchFrom(dstRect ? *dstRect : wholeDst, s, srcRect ? *srcRect : wholeSrc,
                                          (flags & DDBLT_KEYSRC) != 0));
}

HRESULT IDirectDrawSurface4::Lock(const RECT* rect, DDSURFACEDESC2* desc, DWORD flags, void* event) {
  if (!desc) return DDERR_INVALIDPARAMS;
  // Checked before locking, so a refused rectangle leaves the surface unlocked.
  if (rect && !m_surface->Contains(*rect)) return DDERR_INVALIDRECT;
  std::uint16_t* bits = nullptr;
  int pitch = 0;
  // A locked rectangle is all the caller may change.
  const HRESULT hr = ToHresult(m_surface->Lock(&bits, &pitch, rect));
  if (FAILED(hr)) return hr;
  // Clears the whole description, so the pointer and its flag have to be set after it.
  GetSurfaceDesc(desc);
  auto* start = reinterpret_cast<std::uint8_t*>(bits);
  // `bits` is the surface's first pixel; pitch is in bytes and a pixel takes two. With pitch 1280,
  // left 10 and top 2 the start moves 2 * 1280 + 10 * 2 = 2580 bytes.
  if (rect) start += static_cast<std::size_t>(rect->top) * pitch + static_cast<std::size_t>(rect->left) * 2;
  desc->lpSurface = start;
  desc->dwFlags |= DDSD_LPSURFACE;
  return DD_OK;
}

// The rectangle is ignored: one call ends the lock, whichever part was locked.
HRESULT IDirectDrawSurface4::Unlock(const RECT*) {
  return m_surface->IsLocked() ? ToHresult(m_surface->Unlock()) : DDERR_NOTLOCKED;
}

HRESULT IDirectDrawSurface4::GetSurfaceDesc(DDSURFACEDESC2* desc) {
  if (!desc) return DDERR_INVALIDPARAMS;
  // Wipes what the caller passed in, dwSize included, so no stale field survives.
  std::memset(desc, 0, sizeof *desc);
  desc->dwSize = sizeof *desc;
  desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  desc->dwWidth = static_cast<DWORD>(m_surface->Width());
  desc->dwHeight = static_cast<DWORD>(m_surface->Height());
  desc->lPitch = m_surface->Pitch();
  desc->ddsCaps.dwCaps = m_caps;
  if (m_surface->HasColorKey()) {
    desc->dwFlags |= DDSD_CKSRCBLT;
    // The key is a single colour, not a range, so both ends are the same.
    desc->ddckCKSrcBlt.dwColorSpaceLowValue = desc->ddckCKSrcBlt.dwColorSpaceHighValue = m_surface->ColorKey();
  }
  DescribeFormat(m_surface->Layout(), &desc->ddpfPixelFormat);
  return DD_OK;
}

HRESULT IDirectDrawSurface4::GetDC(HDC* dc) {
  if (!dc) return DDERR_INVALIDPARAMS;
  if (m_surface->IsLost()) return DDERR_SURFACELOST;
  *dc = platform::CreateSurfaceDC(m_surface.get());
  if (!*dc) return DDERR_GENERIC;
  // Remembered so that ReleaseDC accepts only contexts from this surface and the destructor can
  // delete those never given back.
  m_dcs.push_back(*dc);
  return DD_OK;
}

HRESULT IDirectDrawSurface4::ReleaseDC(HDC dc) {
  auto it = std::find(m_dcs.begin(), m_dcs.end(), dc);
  if (it == m_dcs.end()) return DDERR_INVALIDPARAMS;
  m_dcs.erase(it);
  platform::DeleteSurfaceDC(dc);
  // Drawing through the context may have changed pixels, so the surface is told once the context
  // is gone.
  m_surface->NotifyChanged();
  return DD_OK;
}

HRESULT IDirectDrawSurface4::SetColorKey(DWORD flags, const DDCOLORKEY* key) {
  if (!(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
  // Only the low end of the range is used; a null key removes the colour key.
  if (key)
    m_surface->SetColorKey(static_cast<std::uint16_t>(key->dwColorSpaceLowValue));
  else
    m_surface->ClearColorKey();
  return DD_OK;
}

HRESULT IDirectDrawSurface4::GetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (!key || !(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
  if (!m_surface->HasColorKey()) return DDERR_NOCOLORKEY;
  key->dwColorSpaceLowValue = key->dwColorSpaceHighValue = m_surface->ColorKey();
  return DD_OK;
}

HRESULT IDirectDrawSurface4::IsLost() { return m_surface->IsLost() ? DDERR_SURFACELOST : DD_OK; }

HRESULT IDirectDrawSurface4::Restore() { return ToHresult(m_surface->Restore()); }

// Both arguments are ignored, since there is just one back buffer to flip to. Only a primary that
// was created with one can flip.
HRESULT IDirectDrawSurface4::Flip(IDirectDrawSurface4*, DWORD) {
  if (!(m_caps & DDSCAPS_PRIMARYSURFACE) || !m_attached) return DDERR_NOTFLIPPABLE;
  platform::Surface& back = *m_attached->m_surface;
  if (m_surface->IsLost() || back.IsLost()) return DDERR_SURFACELOST;
  if (m_surface->IsLocked() || back.IsLocked()) return DDERR_SURFACEBUSY;
  // Comes after the checks, so a flip that is refused returns without waiting.
  platform::WaitDisplayTick();
  // The buffers change places; the back buffer still reads as the frame it held (the screens that
  // draw only part of a frame draw onto the last one), see Surface::FlipTo.
  back.FlipTo(*m_surface);
  const platform::Surface& screen = *m_surface;
  // Registered anew after the exchange, because the primary's pixels may now be at another
  // address.
  platform::SetScreenSource(screen.Pixels(), screen.Pitch(), screen.Width(), screen.Height(), screen.Is565());
  platform::PresentScreen();
  return DD_OK;
}

HRESULT IDirectDrawSurface4::GetAttachedSurface(const DDSCAPS2* caps, IDirectDrawSurface4** out) {
  if (!caps || !out) return DDERR_INVALIDPARAMS;
  if (!(caps->dwCaps & DDSCAPS_BACKBUFFER) || !m_attached) return DDERR_NOTFOUND;
  // The caller gets a reference of its own and must release it.
  m_attached->AddRef();
  *out = m_attached;
  return DD_OK;
}

// ---- the display object ----

IDirectDraw4::IDirectDraw4() : m_layout(platform::ConfiguredPixelLayout()) {}

IDirectDraw4::~IDirectDraw4() {
  // Surfaces their owners still hold go with the display object.
  std::vector<IDirectDrawSurface4*> left;
  // Emptied first, so nothing can reach the surfaces through m_surfaces while they are deleted.
  left.swap(m_surfaces);
  if (m_primary) {
    platform::SetScreenSource(nullptr, 0, 0, 0, true);
    platform::SetScreenSurface(nullptr);
    platform::RemoveScreenMessageBoxPainter();
  }
  // All links are cut before the first delete, so no surface points at one already freed.
  // Reference counts are not consulted: a caller must not use a surface after the display object's
  // last Release.
  for (IDirectDrawSurface4* s : left) {
    s->m_owner = nullptr;
    s->m_attached = nullptr;
  }
  for (IDirectDrawSurface4* s : left) delete s;
}

ULONG IDirectDraw4::AddRef() { return ++m_refs; }

ULONG IDirectDraw4::Release() {
  if (m_refs == 0) return 0;
  if (--m_refs > 0) return m_refs;
  delete this;
  return 0;
}

HRESULT IDirectDraw4::QueryInterface(DDInterfaceId iid, void** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  // The one interface offered is this object itself, returned with a reference added; `out` is
  // left untouched on failure.
  if (iid != IID_IDirectDraw4) return DDERR_GENERIC;
  AddRef();
  *out = this;
  return DD_OK;
}

HRESULT IDirectDraw4::SetCooperativeLevel(HWND, DWORD flags) {
  return (flags & (DDSCL_EXCLUSIVE | DDSCL_NORMAL)) ? DD_OK : DDERR_INVALIDPARAMS;
}

// Accepts 16 bits per pixel only and sizes from 1 to 4096. It just stores the size for the next
// primary; a primary that already exists keeps its own.
HRESULT IDirectDraw4::SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD, DWORD) {
  if (bpp != 16 || width == 0 || height == 0 || width > 4096 || height > 4096) return DDERR_INVALIDPARAMS;
  m_width = static_cast<int>(width);
  m_height = static_cast<int>(height);
  return DD_OK;
}

HRESULT IDirectDraw4::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface4** out, void*) {
  if (!desc || !out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  // A description without DDSD_CAPS asks for a plain off-screen surface.
  const DWORD caps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : DDSCAPS_OFFSCREENPLAIN;
  try {
    if (caps & DDSCAPS_PRIMARYSURFACE) {
      // One primary at a time; Forget clears m_primary when it is released, and a new one can then
      // be made.
      if (m_primary) return DDERR_PRIMARYSURFACEALREADYEXISTS;
      auto* primary = new IDirectDrawSurface4(this, std::make_unique<platform::Surface>(m_width, m_height, m_layout), caps);
      m_surfaces.push_back(primary);
      m_primary = primary;
      // Whatever count above zero is asked for, one back buffer is made, of the same size and
      // layout so the two can change places.
      if ((caps & DDSCAPS_FLIP) && (desc->dwFlags & DDSD_BACKBUFFERCOUNT) && desc->dwBackBufferCount > 0) {
        auto* back = new IDirectDrawSurface4(this, std::make_unique<platform::Surface>(m_width, m_height, m_layout),
                                             DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX);
        m_surfaces.push_back(back);
        primary->m_attached = back;
      }
      platform::Surface& screen = primary->surface();
      screen.SetDeferrable(false);
      // Drawing straight onto the primary involves no Flip, so the change itself has to mark the
      // screen for showing.
      screen.SetChangeHook([] { platform::MarkScreenDirty(); });
      platform::SetScreenSource(screen.Pixels(), screen.Pitch(), screen.Width(), screen.Height(), screen.Is565());
      platform::SetScreenSurface(&screen);
      platform::InstallScreenMessageBoxPainter();
      *out = primary;
      return DD_OK;
    }
    if (!(desc->dwFlags & DDSD_WIDTH) || !(desc->dwFlags & DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
    if (desc->dwWidth < 1 || desc->dwHeight < 1 || desc->dwWidth > 32767 || desc->dwHeight > 32767)
      return DDERR_INVALIDPARAMS;
    // Takes one failure from the count without a lock. If another thread changed the count,
    // compare_exchange_weak reloads `left` and the loop tries again or stops at zero. After a
    // count of 2, two creations fail and the third goes on.
    for (int left = g_offscreenFailures.load(); left > 0;)
      if (g_offscreenFailures.compare_exchange_weak(left, left - 1)) return DDERR_OUTOFMEMORY;
    auto* s = new IDirectDrawSurface4(
        this,
        std::make_unique<platform::Surface>(static_cast<int>(desc->dwWidth), static_cast<int>(desc->dwHeight), m_layout),
        caps);
    m_surfaces.push_back(s);
    *out = s;
    return DD_OK;
  } catch (const std::bad_alloc&) {
    return DDERR_OUTOFMEMORY;
  }
}

// No buffers are exchanged; the screen is only marked to be shown again.
HRESULT IDirectDraw4::FlipToGDISurface() {
  platform::MarkScreenDirty();
  return DD_OK;
}

// Called by a surface on its last Release; it removes the entry but leaves the deletion to the
// surface.
void IDirectDraw4::Forget(IDirectDrawSurface4* surface) {
  if (surface == m_primary) m_primary = nullptr;
  m_surfaces.erase(std::remove(m_surfaces.begin(), m_surfaces.end(), surface), m_surfaces.end());
}

// `out` is set to null first, so a failed creation never leaves an old pointer in it.
HRESULT DirectDrawCreate(void*, IDirectDraw** out, void*) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (g_createFails.load()) return DDERR_GENERIC;
  *out = new IDirectDraw4();
  return DD_OK;
}
