#include "engine/ddutil.h"

#include "core/CLog.h"
#include "core/Globals.h"

DWORD DDColorMatch(IDirectDrawSurface4* surface, COLORREF colour) {
  return DDColorMatchLogged(surface, colour, "ddutil - DDColorMatch Unlock에 실패 했습니다.");
}

DWORD DDColorMatchLogged(IDirectDrawSurface4* surface, COLORREF colour, const char* unlockFailLog) {
  DWORD answer = CLR_INVALID;
  if (!surface) return answer;
  // What writing the colour and reading it back gives, without touching the surface: a key set
  // every frame must not count as a change of the picture.
  const platform::Surface& pixels = surface->surface();
  if (colour != CLR_INVALID && !pixels.IsLost() && !pixels.IsLocked())
    return platform::PackPixel(pixels.Layout(), GetRValue(colour), GetGValue(colour), GetBValue(colour));
  COLORREF kept = CLR_INVALID;
  bool haveKept = false;
  HDC dc = nullptr;
  if (colour != CLR_INVALID && surface->GetDC(&dc) == DD_OK) {
    kept = GetPixel(dc, 0, 0);
    haveKept = true;
    SetPixel(dc, 0, 0, colour);
    surface->ReleaseDC(dc);
  } else {
    g_Log.Write("DDColorMatch Get DC 실패");
  }

  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  HRESULT hr;
  while ((hr = surface->Lock(nullptr, &desc, 0, nullptr)) == DDERR_WASSTILLDRAWING) {
  }
  if (hr == DD_OK) {
    // Only the pixel's own bytes: a 1-pixel-wide surface has no 32-bit word to read.
    answer = *static_cast<const std::uint16_t*>(desc.lpSurface);
    if (surface->Unlock(nullptr) != DD_OK) g_Log.Write("%s", unlockFailLog);
  }

  if (haveKept) {
    if (surface->GetDC(&dc) == DD_OK) {
      SetPixel(dc, 0, 0, kept);
      surface->ReleaseDC(dc);
    } else {
      g_Log.Write("DDColorMatch Get DC 실패");
    }
  }
  return answer;
}

std::uint16_t BlendPixel16(std::uint16_t s, std::uint16_t d, int percent) {
  return BlendPixel16In(g_b565 != 0, s, d, percent);
}

std::uint16_t MaxPixel16(std::uint16_t s, std::uint16_t d) { return MaxPixel16In(g_b565 != 0, s, d); }
