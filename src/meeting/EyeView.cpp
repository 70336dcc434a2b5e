#include "meeting/EyeView.h"

EyeView::EyeView() { InitializeValue(); }

void EyeView::InitializeValue() {
  for (auto& text : m_szEyeChat) text[0] = '\0';
}

void EyeView::LoadResource() {}

void EyeView::DeleteResource() {}

void EyeView::Main() {}

void EyeView::ExecuteChat() {}
