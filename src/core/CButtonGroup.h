// A row of up to ten image buttons cut from one picture, each with a normal, a hover and a
// pressed look, of which at most one is selected. Hover and clicks come from the shared mouse
// state of the main window.
#pragma once

#include <cstdint>

#include "platform/Win32.h"

class CBitmap;

class CButtonGroup {
 public:
  static constexpr int kMaxButtons = 10;
  static constexpr int kStates = 3;  // 0 normal, 1 hover, 2 pressed
  // A plain selector, and one whose buttons blink while nothing is chosen.
  static constexpr std::int32_t kModeSelect = 999;
  static constexpr std::int32_t kModeBlink = 777;

  CButtonGroup(const char* path, int count, int mode);
  virtual ~CButtonGroup();
  CButtonGroup(const CButtonGroup&) = delete;
  CButtonGroup& operator=(const CButtonGroup&) = delete;

  // Buttons numbered from 0 here.
  void SetStateRect(int button, int state, int left, int top, int right, int bottom);
  void SetButtonRect(int button, int left, int top, int right, int bottom);
  // Once a frame: the hover from the mouse, a click inside a button selects it and is consumed.
  // Answers the selection, numbered from 1 (0 = none).
  int Update();
  // Button numbered from 1, or 0 for none.
  void SetSelect(int button);
  // Every button onto the back buffer, with the picture's colour key when `key` is set.
  void Draw(BOOL key);

  CBitmap* m_pBitmap = nullptr;
  std::int32_t m_iCount = 0;
  std::int32_t m_iHover = 0;
  std::int32_t m_iSelect = 0;
  std::int32_t m_iMode = 0;
  RECT m_rcState[kStates][kMaxButtons] = {};
  RECT m_rcButton[kMaxButtons] = {};

 private:
  void DrawPiece(int button, int state, BOOL key);
};
