#include "couple/BoundlessChat.h"

void BoundlessChat::InitializeValue() { m_iInit = 0; }

void BoundlessChat::InitializeResource() {}

void BoundlessChat::DeleteResource() {}

void BoundlessChat::Main() {}

void BoundlessChat::RefreshItemList() {}

int BoundlessChat::OnDrawItem(WPARAM wParam, LPARAM lParam) { return 0; }

HBRUSH BoundlessChat::OnCtlColor(WPARAM wParam, LPARAM lParam) { return nullptr; }

int BoundlessChat::OnItemListCommand(WPARAM wParam, LPARAM lParam) { return 0; }
