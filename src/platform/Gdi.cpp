/*
 * Draws pixels, filled rectangles and outlined boxes into surfaces that are reached through
 * numeric handles. Contexts and drawing objects sit in two tables sharing one counter and one
 * mutex. A drawing call looks up its handles, shifts its coordinates by the context's origin, cuts
 * them to the clip and the surface, writes 16-bit pixels and then tells the surface it changed.
 * The mutex covers the tables and the screen pointer, not the drawing done through the pointers
 * handed out, so a context or object has to stay undeleted while a call is using it.
 */
#include "platform/Gdi.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace platform {
namespace {

// Handles are numbers that are never reused, so a stale handle finds nothing.
std::mutex g_mutex;
// Contexts and objects both take their numbers here, so the two kinds never share one. Starting
// above zero keeps every handle distinct from null.
std::uintptr_t g_next = 0x1000;
std::map<std::uintptr_t, std::unique_ptr<DeviceContext>> g_dcs;
std::map<std::uintptr_t, std::unique_ptr<GdiObject>> g_objects;
// Not owned: whoever sets it has to set another, or null, before the surface goes away.
Surface* g_screen = nullptr;

// The context's clip in surface coordinates, already cut to the surface.
RECT EffectiveClip(const DeviceContext& dc) {
  // A clip from -5 to 700 on a surface 640 wide becomes 0 to 640. One that lies wholly off the
  // surface comes out empty or inside out, which the callers' edge comparisons treat as nothing to
  // draw.
  RECT r = dc.clip;
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min<LONG>(r.right, dc.surface->Width());
  r.bottom = std::min<LONG>(r.bottom, dc.surface->Height());
  return r;
}

}  // namespace

Surface* ScreenSurface() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_screen;
}

void SetScreenSurface(Surface* surface) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_screen = surface;
}

HDC CreateSurfaceDC(Surface* surface, POINT origin, const RECT* clip) {
  if (!surface) return nullptr;
  auto dc = std::make_unique<DeviceContext>();
  dc->surface = surface;
  dc->origin = origin;
  // The rectangle is copied and need not outlive the call; the surface is held by pointer and must
  // outlive the context.
  dc->clip = clip ? *clip : RECT{0, 0, surface->Width(), surface->Height()};
  std::lock_guard<std::mutex> lock(g_mutex);
  const std::uintptr_t h = g_next++;
  g_dcs[h] = std::move(dc);
  return reinterpret_cast<HDC>(h);
}

void DeleteSurfaceDC(HDC dc) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_dcs.erase(reinterpret_cast<std::uintptr_t>(dc));
}

DeviceContext* GetDeviceContext(HDC dc) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_dcs.find(reinterpret_cast<std::uintptr_t>(dc));
  // Points at the table's own entry. Map nodes do not move when others are added, so it holds
  // until this handle is erased.
  return it == g_dcs.end() ? nullptr : it->second.get();
}

HGDIOBJ AddGdiObject(std::unique_ptr<GdiObject> object) {
  if (!object) return nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  const std::uintptr_t h = g_next++;
  g_objects[h] = std::move(object);
  return reinterpret_cast<HGDIOBJ>(h);
}

GdiObject* FindGdiObject(HGDIOBJ handle) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_objects.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == g_objects.end() ? nullptr : it->second.get();
}

}  // namespace platform

using platform::DeviceContext;

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour) {
  DeviceContext* dc = platform::GetDeviceContext(hdc);
  if (!dc) return CLR_INVALID;
  // Widened before adding, as a large coordinate plus the origin could overflow an int.
  const long long sx = static_cast<long long>(x) + dc->origin.x, sy = static_cast<long long>(y) + dc->origin.y;
  const RECT clip = platform::EffectiveClip(*dc);
  if (sx < clip.left || sy < clip.top || sx >= clip.right || sy >= clip.bottom) return CLR_INVALID;
  const std::uint16_t p =
      platform::PackPixel(dc->surface->Layout(), GetRValue(colour), GetGValue(colour), GetBValue(colour));
  dc->surface->Row(static_cast<int>(sy))[sx] = p;
  dc->surface->NotifyChanged();
  // Unpacked from the stored pixel, so the result shows the colour after its low bits were cut and
  // may differ from the one asked for.
  return platform::UnpackPixel(dc->surface->Layout(), p);
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  DeviceContext* dc = platform::GetDeviceContext(hdc);
  if (!dc) return CLR_INVALID;
  const long long sx = static_cast<long long>(x) + dc->origin.x, sy = static_cast<long long>(y) + dc->origin.y;
  const RECT clip = platform::EffectiveClip(*dc);
  if (sx < clip.left || sy < clip.top || sx >= clip.right || sy >= clip.bottom) return CLR_INVALID;
  return platform::UnpackPixel(dc->surface->Layout(), dc->surface->Row(static_cast<int>(sy))[sx]);
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  return static_cast<HBRUSH>(platform::AddGdiObject(std::make_unique<platform::SolidBrush>(colour)));
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  DeviceContext* dc = platform::GetDeviceContext(hdc);
  platform::GdiObject* object = platform::FindGdiObject(brush);
  // Both brush classes report kBrush, so only the concrete type tells them apart. A font or bitmap
  // handle matches neither.
  auto* b = dynamic_cast<platform::SolidBrush*>(object);
  auto* pattern = dynamic_cast<platform::PatternBrush*>(object);
  if (!dc || !rect || (!b && !pattern)) return 0;
  const RECT clip = platform::EffectiveClip(*dc);
  const long long left = std::max<long long>(static_cast<long long>(rect->left) + dc->origin.x, clip.left);
  const long long top = std::max<long long>(static_cast<long long>(rect->top) + dc->origin.y, clip.top);
  const long long right = std::min<long long>(static_cast<long long>(rect->right) + dc->origin.x, clip.right);
  const long long bottom = std::min<long long>(static_cast<long long>(rect->bottom) + dc->origin.y, clip.bottom);
  if (pattern && pattern->width > 0 && pattern->height > 0 && left < right && top < bottom) {
    const auto layout = dc->surface->Layout();
    for (long long y = top; y < bottom; ++y) {
      // Adding the height keeps the remainder from being negative above the origin: with height 8
      // and a distance of -3, -3 % 8 is -3 and -3 + 8 is row 5, so the tiling continues without a
      // seam.
      const long long py = ((y - dc->origin.y) % pattern->height + pattern->height) % pattern->height;
      std::uint16_t* row = dc->surface->Row(static_cast<int>(y));
      for (long long x = left; x < right; ++x) {
        const long long px = ((x - dc->origin.x) % pattern->width + pattern->width) % pattern->width;
        const COLORREF c = pattern->pixels[static_cast<std::size_t>(py * pattern->width + px)];
        row[x] = platform::PackPixel(layout, GetRValue(c), GetGValue(c), GetBValue(c));
      }
    }
    dc->surface->NotifyChanged();
    return 1;
  }
  if (b && left < right && top < bottom) {
    const std::uint16_t p =
        platform::PackPixel(dc->surface->Layout(), GetRValue(b->colour), GetGValue(b->colour), GetBValue(b->colour));
    for (long long y = top; y < bottom; ++y)
      std::fill(dc->surface->Row(static_cast<int>(y)) + left, dc->surface->Row(static_cast<int>(y)) + right, p);
    dc->surface->NotifyChanged();
  }
  // A rectangle clipped away entirely still counts as success, but the surface is not notified.
  return 1;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = platform::GetDeviceContext(hdc);
  if (!dc || right <= left || bottom <= top) return FALSE;
  static HBRUSH pen = nullptr, white = nullptr;
  // Kept between calls, yet looked up each time, because DeleteObject may have removed them since;
  // new ones are then made.
  if (!pen || !platform::FindGdiObject(pen)) pen = CreateSolidBrush(RGB(0, 0, 0));
  if (!white || !platform::FindGdiObject(white)) white = CreateSolidBrush(RGB(255, 255, 255));
  // The pen colour fills the whole box and the inside is painted over it one pixel in, which
  // leaves the outline. A box two pixels wide has no inside and stays all pen colour.
  const RECT outline{left, top, right, bottom};
  FillRect(hdc, &outline, pen);
  const RECT inside{left + 1, top + 1, right - 1, bottom - 1};
  const auto brush = static_cast<HBRUSH>(dc->brush && platform::FindGdiObject(dc->brush) ? dc->brush : white);
  if (inside.left < inside.right && inside.top < inside.bottom) FillRect(hdc, &inside, brush);
  return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  DeviceContext* dc = platform::GetDeviceContext(hdc);
  platform::GdiObject* o = platform::FindGdiObject(object);
  if (!dc || !o) return nullptr;
  HGDIOBJ* slot = nullptr;
  switch (o->Kind()) {
    case platform::GdiKind::kBrush: slot = &dc->brush; break;
    case platform::GdiKind::kFont: slot = &dc->font; break;
    // Bitmaps report this kind, so they cannot be selected.
    case platform::GdiKind::kOther: return nullptr;
  }
  // Null at the first selection, so a null result does not by itself mean failure.
  HGDIOBJ old = *slot;
  *slot = object;
  return old;
}

BOOL DeleteObject(HGDIOBJ object) {
  // A context may still have this handle selected. Its later lookups find nothing, and since
  // numbers are not reused it cannot come to mean another object.
  std::lock_guard<std::mutex> lock(platform::g_mutex);
  return platform::g_objects.erase(reinterpret_cast<std::uintptr_t>(object)) ? TRUE : FALSE;
}
