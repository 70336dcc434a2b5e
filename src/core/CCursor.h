// The software cursor: an animated pointer with a sparkle trail drawn into every frame, and a
// pressed pointer with a chime after each left click.
#pragma once

#include <cstdint>

#include "core/CTimer.h"

class CBitmap;
class CWavePrimary;

class CCursor {
 public:
  CCursor();
  virtual ~CCursor();

  // One frame of the cursor into the back buffer; (x, y) is the pointer picture's corner.
  void Draw(int x, int y);
  void OnClick();
  // The pressed pointer straight onto the visible surface, for the moment before a screen blocks.
  void DrawPressed(int x, int y);

  CTimer m_FrameTimer;
  std::int32_t m_iFrame = 0;
  CTimer m_TrailTimer;
  std::int32_t m_iTrailFrame = 0;
  CBitmap* m_pCursor = nullptr;
  CBitmap* m_pTrail = nullptr;
  CWavePrimary* m_pChime = nullptr;
  std::uint8_t m_bChimePending = 0;
  std::int32_t m_iTrailX = 0;
  std::int32_t m_iTrailY = 0;
  std::uint8_t m_bPressed = 0;

 private:
  void Load();

  // The pressed frame's 200 ms, and whether the pictures and the chime are loaded.
  CTimer m_PressedTimer;
  std::uint8_t m_bLoaded = 0;
};
