// The item catalogue ("textfile\listbox_item2.skr"): up to 500 items with their codes, names,
// groups, prices and the values the server reports.
#pragma once

#include <cstdint>

#include "platform/Win32.h"

class CItemList {
 public:
  static constexpr int kMaxItems = 500;

  CItemList();
  virtual ~CItemList() = default;

  void ReadItemScript();
  // The catalogue index of the item with that code; 0 when there is none.
  std::int32_t FindItem(const char* code);
  void FillGroupItems(HWND listBox, std::int32_t group);

  std::uint8_t m_bValid[kMaxItems] = {};
  char m_szCode[kMaxItems][15] = {};
  char m_szName[kMaxItems][30] = {};
  char m_szGroupName[kMaxItems][30] = {};
  std::int32_t m_iPrice[kMaxItems] = {};
  std::int32_t m_iValue[kMaxItems] = {};
  char m_szText[kMaxItems][135] = {};
  char m_szImage[kMaxItems][70] = {};
  std::int32_t m_iImageNo[kMaxItems] = {};
  std::int32_t m_iBuyRate[kMaxItems] = {};
  std::int32_t m_iSellRate[kMaxItems] = {};
  std::int32_t m_bWorn[kMaxItems] = {};
  std::int32_t m_iGroup[kMaxItems] = {};
  std::int32_t m_iCount[kMaxItems] = {};
  std::int32_t m_iItemCount = 0;
};
