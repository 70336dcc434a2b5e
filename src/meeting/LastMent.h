// The last words: each player writes a message to the room before the final choice.
#pragma once

#include <cstdint>

#include "core/CTimer.h"
#include "platform/Win32.h"

class CBitmap;
class InputBox;

// The writing unit in ms; the writing lasts three units.
constexpr DWORD g_iLastMentTime = 10000;

class LastMent {
 public:
  LastMent();
  virtual ~LastMent();
  LastMent(const LastMent&) = delete;
  LastMent& operator=(const LastMent&) = delete;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_LASTMENT.
  void Main();

  std::int32_t game_mode = 0;  // 0 waiting for the eye view, 1 the writing window, 2 leave
  std::int32_t m_state = 0;    // 0 the window slides in, 1 writing, 2 it slides out
  char m_szLastMent[204] = {};
  InputBox* m_pInputBox = nullptr;

 private:
  void DrawWindow(int x);
  void Leave();

  CBitmap* m_pWindow = nullptr;
  std::int32_t m_iSlideIn = -1;
  DWORD m_dwSlideIn = 0;
  std::int32_t m_iSlideOut = 11;
  DWORD m_dwSlideOut = 0;
  CTimer m_WriteTimer;
};
