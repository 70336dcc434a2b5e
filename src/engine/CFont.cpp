#include "engine/CFont.h"

CFont::CFont() : m_wColor(0xFFFF) {}

void CFont::Puts(int x, int right, int y, const char* text) {}
