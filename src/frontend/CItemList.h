// The item catalogue ("textfile\listbox_item2.skr"): up to 500 items with their codes, names,
// groups, prices and pictures, the values the server reports for them and the worn flags.
#pragma once

#include <cstdint>

#include "platform/Win32.h"

// An item code: at most 14 characters and the NUL. Its first four characters are the kind, its
// first nine the group prefix.
constexpr int ITEM_CODE_SIZE = 15;
constexpr int ITEM_KIND_LENGTH = 4;
constexpr int ITEM_GROUP_PREFIX_LENGTH = 9;

class CItemList {
 public:
  static constexpr int kMaxItems = 500;
  // The shop's item list records at most this many catalogue indexes (Shoppingmall::m_iListIndex).
  static constexpr int kMaxGroupLines = 20;

  CItemList();
  virtual ~CItemList() = default;

  // Reads the catalogue file and builds the groups; the server data and worn flags are kept.
  void ReadItemScript();
  void BuildGroups();
  // The catalogue index of the item with that code; 0 when there is none, so a display shows the
  // first item for an unknown code. Trades use FindItemIndex instead.
  std::int32_t FindItem(const char* code);
  // The catalogue index of the item with that code, or -1 when there is none.
  std::int32_t FindItemIndex(const char* code) const;
  // True for an index of a record read from the file (0 .. m_iItemCount - 1).
  bool IsValidIndex(std::int64_t index) const { return index >= 0 && index < m_iItemCount; }
  // The label of a four-character kind ("[남상의]"), or null for a text that is no kind. The text
  // lives in one buffer of the catalogue that the next call overwrites.
  const char* GetKindLabel(const char* kind);
  // One line per group (kind label and group name); line n is group n.
  void FillGroupList(HWND listBox);
  // The names of the group's items, their catalogue indexes into the shop's line table.
  void FillGroupItems(HWND listBox, std::int32_t group);

  std::uint8_t m_bValid[kMaxItems] = {};
  char m_szCode[kMaxItems][ITEM_CODE_SIZE] = {};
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

 private:
  char m_szKindLabel[32] = {};
};
