// A hidden edit control that collects keyboard and Hangul text for a screen, which reads it
// every frame and draws it itself; Tab and Enter raise flags instead of entering the text.
#pragma once

#include <cstdint>

#include "platform/Edit.h"
#include "platform/Win32.h"

class InputBox {
 public:
  // `imeMode`: 0 Hangul at first, then as the user sets it; 1 always Hangul; 2 always
  // alphanumeric. `limit` is in bytes (at most 498).
  InputBox(int controlId, int limit, int imeMode, bool enterAllowed);
  virtual ~InputBox();
  InputBox(const InputBox&) = delete;
  InputBox& operator=(const InputBox&) = delete;

  const char* GetText();
  void Clear();
  void SetText(const char* text);
  void ApplyImeMode();
  bool IsEnterPressed();
  bool IsTabPressed();

  HWND m_hWnd = nullptr;
  std::int32_t m_iLimit = 0;
  std::int32_t m_iImeMode = 0;
  std::int32_t m_iApplyImeMode = 1;
  bool m_bEnterAllowed = false;
  HIMC m_hImc = nullptr;
  WNDPROC m_pOldProc = nullptr;
  char m_szText[500] = {};
  std::int32_t m_iControlId = 0;
  std::uint8_t m_bTab = 0;
  std::uint8_t m_bEnter = 0;
  InputBox* m_pSelf = nullptr;

 private:
  void SetImeMode(DWORD conversion);
  void CaretToEnd();
};

// The box that receives the Tab and Enter flags: the last one made or read.
extern InputBox* g_pActiveInputBox;

LRESULT InputBoxEditproc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
