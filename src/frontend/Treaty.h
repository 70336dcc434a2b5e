// The terms-of-use dialog, shown modally over the display until the member agrees.
#pragma once

#include <cstdint>

#include "platform/Controls.h"
#include "platform/Win32.h"

class CBitmap;

class Treaty {
 public:
  Treaty();
  virtual ~Treaty();

  // Shows the dialog; returns 1 once the member has pressed YES, the dialog's only way to close.
  int Main();

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  void RunTreatyDialog();
  static LRESULT TreatyProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
  void ReadTreatyScript(HWND dialog);
  void DrawListItem(HWND dialog, int controlId, const DRAWITEMSTRUCT* item);

  HBRUSH m_hSkinBrush = nullptr;
  CBitmap* m_pButton = nullptr;
  std::int32_t m_bAgree = 0;
  std::int32_t m_iType = 0;
};
