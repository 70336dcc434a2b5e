// The shopping mall: composes its frames on a surface of its own beside four list boxes that are
// child windows of the main window.
#pragma once

#include <cstdint>

#include "core/CTimer.h"
#include "platform/Win32.h"

class CBitmap;

enum : std::int32_t {
  SHOP_EVENT_IN = 1,
  SHOP_EVENT_LACK = 5,
};

class Shoppingmall {
 public:
  Shoppingmall();
  virtual ~Shoppingmall() = default;

  // The reset for a new visit.
  void InitializeValue();
  // One frame of ID_SCREENMODE_SHOPPINGMALL, drawn on the visible surface.
  void Main();
  // The mall's first picture, drawn by the lobby's mall button while the lobby dialog is open.
  void DrawEnterScreen();

  // The main window's list-box messages for controls 11 to 14.
  void OnCommand(WPARAM wParam, LPARAM lParam);
  void OnDrawItem(WPARAM wParam, LPARAM lParam);
  void OnMeasureItem(WPARAM wParam, LPARAM lParam);
  HBRUSH OnCtlColorListBox(WPARAM wParam, LPARAM lParam);
  void FillMyItemList(HWND listBox);

  // True while the four list boxes exist (the window procedure forwards their messages then).
  bool HasListBoxes() const {
    return m_hMyItemList && m_hNewItemList && m_hCategoryList && m_hGroupItemList;
  }

  HWND m_hMyItemList = nullptr;
  HWND m_hNewItemList = nullptr;
  HWND m_hCategoryList = nullptr;
  HWND m_hGroupItemList = nullptr;
  // The assistant's balloon text.
  char m_szMessage[100] = {};
  std::int32_t m_iListIndex[20] = {};
  std::int32_t m_iSelectIndex = 0;
  std::int32_t m_iEvent = 0;
  std::int32_t m_iDealPrice = 0;
  std::int32_t m_iShortfall = 0;
  // Non-null from DrawEnterScreen until the mall frees its pictures.
  CBitmap* m_pBackdrop = nullptr;
  CTimer m_BalloonTimer;
  std::int32_t m_iState = 1;
};
