// A sprite: one .pic image in its own off-screen surface, drawn piece by piece onto the back
// buffer (or the screen), clipped by hand to the 800x600 screen.
#pragma once

#include "platform/DirectDraw.h"
#include "platform/Win32.h"

class CBitmap {
 public:
  // `dd` is not used: the image comes from LoadPIC. A missing file gives a sprite that draws nothing.
  CBitmap(IDirectDraw4* dd, const char* path);
  virtual ~CBitmap();

  void SetRect(int x, int y, int width, int height);
  void SetRectLTRB(int left, int top, int right, int bottom);
  void SetColorKey(COLORREF colour);

  // Copies m_rcSrc to (x, y), clipped to the screen. A cut at the left or top edge narrows
  // m_rcSrc itself, so callers set the rectangle before every draw.
  void DirectDrawDest(int x, int y, IDirectDrawSurface4* dest, BOOL key);
  // Stretched copy; a destination rectangle off the screen is refused.
  void DirectDrawSrc(int left, int top, int right, int bottom, IDirectDrawSurface4* dest, int srcLeft, int srcTop,
                     int srcRight, int srcBottom, BOOL key);
  // Pixel draws; with the key flag, black source pixels are transparent.
  void AlphaDraw(int x, int y, IDirectDrawSurface4* dest, BOOL key, int percent);
  void LightenDraw(int x, int y, IDirectDrawSurface4* dest, BOOL key);

  RECT m_rcSrc;
  IDirectDrawSurface4* m_pSurface;

 private:
  enum class PixelDraw { kAlpha, kLighten };
  void PixelDrawAt(int x, int y, IDirectDrawSurface4* dest, BOOL key, PixelDraw kind, int percent);
  // The first draw of a missing picture shows the notice; later ones only log it, since a modal
  // box on every frame would stop the game.
  void ReportMissing(int x, int y);

  bool m_bMissingNoticed = false;
};
