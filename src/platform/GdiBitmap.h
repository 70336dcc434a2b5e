// Stands in for GDI bitmaps as far as dialogs use them: device-independent bitmaps loaded from
// .bmp files and pattern brushes made of them.
#pragma once

#include "platform/Gdi.h"
#include "platform/Win32.h"

struct HBITMAP__;
using HBITMAP = HBITMAP__*;

enum : UINT { IMAGE_BITMAP = 0 };
enum : UINT { LR_LOADFROMFILE = 0x0010, LR_CREATEDIBSECTION = 0x2000 };

// Only LR_LOADFROMFILE bitmaps: `name` is a game path in the data directory. Uncompressed 24-
// and 32-bit and 8-bit paletted files; anything else, or a file cut short, gives null.
void* LoadImage(HINSTANCE instance, const char* name, UINT type, int cx, int cy, UINT flags);
HBRUSH CreatePatternBrush(HBITMAP bitmap);

namespace platform {

struct Bitmap : GdiObject {
  GdiKind Kind() const override { return GdiKind::kOther; }
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;  // top row first
};

// Decodes a .bmp file's bytes; false for what LoadImage refuses.
bool DecodeBmp(const std::vector<unsigned char>& bytes, Bitmap* out);

}  // namespace platform
