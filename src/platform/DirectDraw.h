// Stands in for DirectDraw 4: the display object, its surfaces (primary with back buffer, and
// off-screen system-memory surfaces), result codes and flags, over platform::Surface. The primary
// surface is the screen the presenter shows. A flip exchanges the two buffers without copying; after
// it the primary shows what the back buffer held and the back buffer still holds that same frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Surface.h"
#include "platform/Win32.h"

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;

constexpr HRESULT MakeDDError(unsigned code) { return static_cast<HRESULT>(0x88760000u | code); }
constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DDERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DDERR_INVALIDOBJECT = MakeDDError(130);
constexpr HRESULT DDERR_INVALIDRECT = MakeDDError(150);
constexpr HRESULT DDERR_NOCOLORKEY = MakeDDError(215);
constexpr HRESULT DDERR_SURFACEBUSY = MakeDDError(430);
constexpr HRESULT DDERR_SURFACELOST = MakeDDError(450);
constexpr HRESULT DDERR_WASSTILLDRAWING = MakeDDError(540);
constexpr HRESULT DDERR_NOTLOCKED = MakeDDError(584);
constexpr HRESULT DDERR_NOTFLIPPABLE = MakeDDError(582);
#ifndef FAILED
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#endif

enum : DWORD {
  DDSCL_FULLSCREEN = 0x1,
  DDSCL_ALLOWREBOOT = 0x2,
  DDSCL_NOWINDOWCHANGES = 0x4,
  DDSCL_NORMAL = 0x8,
  DDSCL_EXCLUSIVE = 0x10,
};
enum : DWORD {
  DDSD_CAPS = 0x1,
  DDSD_HEIGHT = 0x2,
  DDSD_WIDTH = 0x4,
  DDSD_PITCH = 0x8,
  DDSD_BACKBUFFERCOUNT = 0x20,
  DDSD_CKSRCBLT = 0x10000,
  DDSD_LPSURFACE = 0x800,
  DDSD_PIXELFORMAT = 0x1000,
};
enum : DWORD {
  DDSCAPS_BACKBUFFER = 0x4,
  DDSCAPS_COMPLEX = 0x8,
  DDSCAPS_FLIP = 0x10,
  DDSCAPS_OFFSCREENPLAIN = 0x40,
  DDSCAPS_PRIMARYSURFACE = 0x200,
  DDSCAPS_SYSTEMMEMORY = 0x800,
};
enum : DWORD {
  DDBLTFAST_NOCOLORKEY = 0x0,
  DDBLTFAST_SRCCOLORKEY = 0x1,
  DDBLTFAST_DESTCOLORKEY = 0x2,
  DDBLTFAST_WAIT = 0x10,
};
enum : DWORD {
  DDBLT_COLORFILL = 0x400,
  DDBLT_KEYSRC = 0x8000,
  DDBLT_WAIT = 0x1000000,
};
enum : DWORD { DDLOCK_WAIT = 0x1 };
enum : DWORD { DDCKEY_SRCBLT = 0x8 };
enum : DWORD { DDFLIP_WAIT = 0x1 };
enum : DWORD { DDPF_RGB = 0x40 };

struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
};
struct DDSCAPS2 {
  DWORD dwCaps;
  DWORD dwCaps2;
  DWORD dwCaps3;
  DWORD dwCaps4;
};
struct DDPIXELFORMAT {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwFourCC;
  DWORD dwRGBBitCount;
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
  DWORD dwRGBAlphaBitMask;
};
struct DDSURFACEDESC2 {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  LONG lPitch;
  DWORD dwBackBufferCount;
  void* lpSurface;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS2 ddsCaps;
};
struct DDBLTFX {
  DWORD dwSize;
  DWORD dwFillColor;
};

enum class DDInterfaceId { kDirectDraw4 };
inline constexpr DDInterfaceId IID_IDirectDraw4 = DDInterfaceId::kDirectDraw4;

class IDirectDraw4;

class IDirectDrawSurface4 {
 public:
  IDirectDrawSurface4(const IDirectDrawSurface4&) = delete;
  IDirectDrawSurface4& operator=(const IDirectDrawSurface4&) = delete;

  ULONG AddRef();
  ULONG Release();

  // Exact copy to (x, y); refused (nothing drawn) unless both rectangles lie wholly on their
  // surfaces. `srcRect` null means the whole source.
  HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface4* src, const RECT* srcRect, DWORD flags);
  // Copy with stretch (nearest neighbour) or, with DDBLT_COLORFILL, a fill of `dstRect`.
  HRESULT Blt(const RECT* dstRect, IDirectDrawSurface4* src, const RECT* srcRect, DWORD flags, const DDBLTFX* fx);
  // The whole surface only (`rect` must be null).
  HRESULT Lock(const RECT* rect, DDSURFACEDESC2* desc, DWORD flags, void* event);
  HRESULT Unlock(const RECT* rect);
  HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc);
  HRESULT GetDC(HDC* dc);
  HRESULT ReleaseDC(HDC dc);
  HRESULT SetColorKey(DWORD flags, const DDCOLORKEY* key);
  HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key);
  HRESULT IsLost();
  HRESULT Restore();
  // On the primary surface: waits for the display tick, shows the back buffer, presents. The back
  // buffer keeps the frame just shown, so a screen may draw only what changed onto it.
  HRESULT Flip(IDirectDrawSurface4* target, DWORD flags);
  HRESULT GetAttachedSurface(const DDSCAPS2* caps, IDirectDrawSurface4** out);

  platform::Surface& surface() { return *m_surface; }
  DWORD Caps() const { return m_caps; }

 private:
  friend class IDirectDraw4;
  IDirectDrawSurface4(IDirectDraw4* owner, std::unique_ptr<platform::Surface> surface, DWORD caps);
  ~IDirectDrawSurface4();

  IDirectDraw4* m_owner;
  std::unique_ptr<platform::Surface> m_surface;
  DWORD m_caps;
  ULONG m_refs = 1;
  IDirectDrawSurface4* m_attached = nullptr;  // the primary's back buffer
  std::vector<HDC> m_dcs;                     // contexts handed out by GetDC
};

class IDirectDraw4 {
 public:
  IDirectDraw4(const IDirectDraw4&) = delete;
  IDirectDraw4& operator=(const IDirectDraw4&) = delete;

  ULONG AddRef();
  // The last release destroys every surface still made by this object, as the device does.
  ULONG Release();
  HRESULT QueryInterface(DDInterfaceId iid, void** out);
  HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags);
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD refresh, DWORD flags);
  HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface4** out, void* outer);
  // The primary surface is always the one window controls and message boxes paint on; this
  // only has the presenter show it.
  HRESULT FlipToGDISurface();

  platform::PixelLayout Layout() const { return m_layout; }
  int DisplayWidth() const { return m_width; }
  int DisplayHeight() const { return m_height; }

 private:
  friend class IDirectDrawSurface4;
  friend HRESULT DirectDrawCreate(void* guid, IDirectDraw4** out, void* outer);
  IDirectDraw4();
  ~IDirectDraw4();
  void Forget(IDirectDrawSurface4* surface);

  ULONG m_refs = 1;
  platform::PixelLayout m_layout;
  int m_width = 800;
  int m_height = 600;
  IDirectDrawSurface4* m_primary = nullptr;
  std::vector<IDirectDrawSurface4*> m_surfaces;
};

// The first interface is the same object as IDirectDraw4 here; QueryInterface adds a reference.
using IDirectDraw = IDirectDraw4;
// `guid` null: the default display driver.
HRESULT DirectDrawCreate(void* guid, IDirectDraw** out, void* outer);

namespace platform {
// Test hook: the next DirectDrawCreate calls fail (for the display set-up failure path).
void SetDirectDrawCreateFails(bool fail);
// Test hook: the next `count` off-screen surfaces asked for are refused as out of memory.
void FailNextOffscreenSurfaces(int count);
}  // namespace platform
