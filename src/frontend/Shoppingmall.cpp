#include "frontend/Shoppingmall.h"

Shoppingmall::Shoppingmall() { InitializeValue(); }

void Shoppingmall::InitializeValue() {
  m_iState = 1;
  m_iEvent = SHOP_EVENT_IN;
  m_iSelectIndex = 0;
  m_iDealPrice = 0;
  m_iShortfall = 0;
  for (std::int32_t& index : m_iListIndex) index = 0;
  m_szMessage[0] = '\0';
}

void Shoppingmall::Main() {}

void Shoppingmall::DrawEnterScreen() {}

void Shoppingmall::OnCommand(WPARAM wParam, LPARAM lParam) {}

void Shoppingmall::OnDrawItem(WPARAM wParam, LPARAM lParam) {}

void Shoppingmall::OnMeasureItem(WPARAM wParam, LPARAM lParam) {}

HBRUSH Shoppingmall::OnCtlColorListBox(WPARAM wParam, LPARAM lParam) { return nullptr; }

void Shoppingmall::FillMyItemList(HWND listBox) {}
