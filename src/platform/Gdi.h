// Stands in for GDI on surfaces: device contexts that draw into a platform::Surface, pixels
// converted from COLORREF by cutting the low bits, solid brushes and rectangle fills. Text,
// fonts and pattern brushes build on the same contexts and object table.
#pragma once

#include <memory>
#include <vector>

#include "platform/Surface.h"
#include "platform/Win32.h"

enum : int { TRANSPARENT = 1, OPAQUE = 2 };
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

namespace platform {

// What a device context draws on and with. Coordinates given to GDI calls are relative to
// `origin`; drawing is clipped to `clip` (surface coordinates) and to the surface.
struct DeviceContext {
  Surface* surface = nullptr;
  POINT origin{0, 0};
  RECT clip{0, 0, 0, 0};
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  HGDIOBJ font = nullptr;
  HGDIOBJ brush = nullptr;
};

// The surface that is the screen (the display's primary surface), on which windows, dialogs and
// message boxes paint; null while there is no display.
Surface* ScreenSurface();
void SetScreenSurface(Surface* surface);

// A context on `surface`; `clip` null means the whole surface.
HDC CreateSurfaceDC(Surface* surface, POINT origin = {0, 0}, const RECT* clip = nullptr);
void DeleteSurfaceDC(HDC dc);
// Null for an unknown or deleted context.
DeviceContext* GetDeviceContext(HDC dc);

// GDI objects (brushes here; fonts and others come from their own layers) live in one table so
// that SelectObject and DeleteObject serve every kind.
enum class GdiKind { kBrush, kFont, kOther };
struct GdiObject {
  virtual ~GdiObject() = default;
  virtual GdiKind Kind() const = 0;
};
HGDIOBJ AddGdiObject(std::unique_ptr<GdiObject> object);
GdiObject* FindGdiObject(HGDIOBJ handle);

struct SolidBrush : GdiObject {
  explicit SolidBrush(COLORREF c) : colour(c) {}
  GdiKind Kind() const override { return GdiKind::kBrush; }
  COLORREF colour;
};

// A brush of a picture, tiled from the context's origin (a window's client origin).
struct PatternBrush : GdiObject {
  GdiKind Kind() const override { return GdiKind::kBrush; }
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;  // top row first
};

}  // namespace platform

// The colour actually set, or CLR_INVALID outside the context.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC dc, int x, int y);
HBRUSH CreateSolidBrush(COLORREF colour);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// Outlined with the context's pen (pens are not built: always the default black one, one pixel
// wide) and filled with its brush (white while none is selected); right and bottom exclusive.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
