#include "frontend/CItemList.h"

CItemList::CItemList() {
  // Groups are unknown until the catalogue is read.
  for (std::int32_t& group : m_iGroup) group = -1;
}

void CItemList::ReadItemScript() {}

std::int32_t CItemList::FindItem(const char* code) { return 0; }

void CItemList::FillGroupItems(HWND listBox, std::int32_t group) {}
