// The full-screen 800x600 16-bit display: the primary surface (the screen), its back buffer that
// every frame draws into, the flip, fills, the exact copies and the hand-over to GDI.
#pragma once

#include <cstdint>
#include <set>

#include "platform/DirectDraw.h"
#include "platform/Win32.h"

// Set by the code that ran a modal GDI dialog: the next flip is skipped once.
extern std::uint8_t g_bSkipFlip;

class CDirectDraw4 {
 public:
  CDirectDraw4(HWND hWnd, short width, short height);
  virtual ~CDirectDraw4();

  BOOL InitialDirectDraw(HWND hWnd, short width, short height);
  // True when set-up succeeded and the surfaces exist.
  bool IsReady() const { return m_pDD4 && m_pPrimarySurface && m_pBackSurface; }

  void ClearSurface(IDirectDrawSurface4* surface);
  void Flip();
  void RestoreSurfaces();
  void FillSurface(IDirectDrawSurface4* surface, DWORD colour);
  void FillSurfaceRect(IDirectDrawSurface4* surface, DWORD colour, int left, int top, int right, int bottom);

  HRESULT Blit(int x, int y, IDirectDrawSurface4* source, RECT* rect, int key);
  HRESULT BlitPrimary(int x, int y, IDirectDrawSurface4* source, RECT* rect, int key);
  HRESULT BlitSrc(int x, int y, IDirectDrawSurface4* source, int left, int top, int right, int bottom, int key);

  void FlipToGdi();
  // A new system-memory surface of the display's format, or null when it cannot be made.
  IDirectDrawSurface4* CreateOffscreenSurface(int width, int height);

  DWORD DDColorMatch(IDirectDrawSurface4* surface, COLORREF colour);
  void SetSurfaceColorKey(IDirectDrawSurface4* surface, COLORREF colour);
  void PutPixel16(int x, int y, WORD value, const DDSURFACEDESC2* locked);
  // Frame-step timer: TRUE once `interval` ms have passed since `*last`; steps `*counter`
  // (when given) through 0..maximum.
  BOOL CheckInterval(DWORD* last, DWORD interval, short* counter, short maximum);

  // GDI text (CDirectDraw4Text.cpp). Colours are COLORREF; a background colour of 0 sets none.
  void DrawText(IDirectDrawSurface4* surface, int x, int y, const char* text, int height, int width, int bkMode,
                COLORREF colour, COLORREF bkColour, const char* face);
  void DrawText2(IDirectDrawSurface4* surface, int left, int top, int right, int bottom, const char* text, int height,
                 int width, int bkMode, COLORREF colour, COLORREF bkColour, const char* face);
  void InputDrawText(IDirectDrawSurface4* surface, int x, int y, const char* text, int height, int width, int bkMode,
                     COLORREF colour, COLORREF bkColour, const char* face);
  void InputDrawText2(IDirectDrawSurface4* surface, int left, int top, int right, int bottom, const char* text,
                      int height, int width, int bkMode, COLORREF colour, COLORREF bkColour, const char* face);
  void InputPasswordText(IDirectDrawSurface4* surface, int x, int y, const char* text, int height, int width,
                         int bkMode, COLORREF colour, COLORREF bkColour, const char* face);
  void DrawPasswordText(IDirectDrawSurface4* surface, int x, int y, const char* text, int height, int width,
                        int bkMode, COLORREF colour, COLORREF bkColour, const char* face);
  void DrawTextDC(HDC dc, int left, int top, int right, int bottom, const char* text, int height, int width,
                  int bkMode, COLORREF colour, COLORREF bkColour);

  // Printf-style text in "굴림체", height x height/2, transparent. Outside text (network, files,
  // keyboard) goes through the literal forms below or as the argument of "%s", never as a format.
  void PrintText(int x, int y, int height, COLORREF colour, const char* format, ...)
      __attribute__((format(printf, 6, 7)));
  void PrintTextTo(IDirectDrawSurface4* surface, int x, int y, int height, COLORREF colour, const char* format, ...)
      __attribute__((format(printf, 7, 8)));
  void PrintInputText(int x, int y, int height, COLORREF colour, const char* format, ...)
      __attribute__((format(printf, 6, 7)));
  void PrintText2(int left, int top, int right, int bottom, int height, COLORREF colour, const char* format, ...)
      __attribute__((format(printf, 8, 9)));
  void PrintText2To(IDirectDrawSurface4* surface, int left, int top, int right, int bottom, int height,
                    COLORREF colour, const char* format, ...) __attribute__((format(printf, 9, 10)));
  void PrintText2DC(HDC dc, int left, int top, int right, int bottom, int height, COLORREF colour,
                    const char* format, ...) __attribute__((format(printf, 9, 10)));
  void PrintTextLiteral(int x, int y, int height, COLORREF colour, const char* text);
  void PrintTextToLiteral(IDirectDrawSurface4* surface, int x, int y, int height, COLORREF colour, const char* text);
  void PrintInputTextLiteral(int x, int y, int height, COLORREF colour, const char* text);
  void PrintText2Literal(int left, int top, int right, int bottom, int height, COLORREF colour, const char* text);
  void PrintText2ToLiteral(IDirectDrawSurface4* surface, int left, int top, int right, int bottom, int height,
                           COLORREF colour, const char* text);
  void PrintText2DCLiteral(HDC dc, int left, int top, int right, int bottom, int height, COLORREF colour,
                           const char* text);

  IDirectDraw4* m_pDD4;
  IDirectDrawSurface4* m_pPrimarySurface;
  IDirectDrawSurface4* m_pBackSurface;
  HWND m_hWnd;
  HRESULT m_hrLastBlit;

 private:
  HRESULT BlitTo(IDirectDrawSurface4* dest, int x, int y, IDirectDrawSurface4* source, const RECT* rect, int key,
                 const char* logPrefix);

  // Copy operations that already showed the missing-source notice: each shows it once, then only
  // logs, since the frames would otherwise open a modal box on every pass (the missing picture
  // itself was reported when it failed to load).
  std::set<const char*> m_noticedMissing;
};
