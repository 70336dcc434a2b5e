/*
 * Turns .pic files into 16-bit DirectDraw surfaces. Check565555 has to run before LoadPIC, because
 * the g_b565 it sets decides how the pixels are packed. LoadPIC reads the whole file into memory,
 * has DecodePIC expand it into a plain pixel array, and then copies that into a new surface.
 * DecodePIC touches no surface or global and reports its faults through `why`, which LoadPIC logs.
 */
#include "engine/LoadPIC.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/CLog.h"
#include "core/Globals.h"
#include "engine/CDirectDraw4.h"
#include "engine/NoticeBox.h"
#include "engine/ddutil.h"
#include "platform/Files.h"
#include "platform/Gdi.h"

void Check565555() {
  if (!g_pDD || !g_pDD->m_pBackSurface) {
    g_Log.Write("Check565555 - 락에서 실패");
    return;
  }
  IDirectDrawSurface4* back = g_pDD->m_pBackSurface;
  HDC dc = nullptr;
  if (back->GetDC(&dc) == DD_OK) {
    // GDI writes white as all ones of the surface's own layout: bit 15 is set only in 565.
    SetPixel(dc, 0, 0, RGB(255, 255, 255));
    // The DC keeps the surface locked, so it must be released before the Lock below.
    back->ReleaseDC(dc);
  } else {
    g_Log.Write("CheckGet565555 Get DC 실패");
  }
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  if (back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) {
    g_Log.Write("Check565555 - 락에서 실패");
    return;
  }
  const std::uint16_t pixel = GetPixel16(0, 0, &desc);
  if (back->Unlock(nullptr) != DD_OK) g_Log.Write("CheckGet565 Unlock에 실패 했습니다.");
  // White reads back as 0xFFFF in 565 and as 0x7FFF in 555.
  g_b565 = (pixel & 0x8000) ? 1 : 0;
  g_Log.Write(g_b565 ? "565다.." : "555다..");
}

namespace {

// The line holds `width` red bytes, then the green, then the blue. Red 255, green 128, blue 8
// becomes 0xFC01 in 565 and 0x7E01 in 555.
void ConvertLine(const std::uint8_t* line, int width, bool is565, std::uint16_t* out) {
  const std::uint8_t* r = line;
  const std::uint8_t* g = line + width;
  const std::uint8_t* b = line + 2 * width;
  if (is565) {
    for (int x = 0; x < width; ++x)
      out[x] = static_cast<std::uint16_t>((r[x] >> 3) << 11 | (g[x] >> 2) << 5 | (b[x] >> 3));
  } else {
    for (int x = 0; x < width; ++x)
      out[x] = static_cast<std::uint16_t>((r[x] >> 3) << 10 | (g[x] >> 3) << 5 | (b[x] >> 3));
  }
}

}  // namespace

bool DecodePIC(const std::uint8_t* data, std::size_t size, bool is565, int* width, int* height,
               std::vector<std::uint16_t>* pixels, const char** why) {
  const char* dummy;
  // Lets the code below set the reason without testing for null each time.
  if (!why) why = &dummy;
  if (!data || size < 4) {
    *why = "shorter than its header";
    return false;
  }
  // Little-endian words: 0x80 0x02 is 640.
  const int w = data[0] | data[1] << 8;
  const int h = data[2] | data[3] << 8;
  if (w < 1 || h < 1 || w > 32767 || h > 32767) {
    *why = "width or height out of range";
    return false;
  }
  const std::uint8_t* code = data + 4;
  const std::size_t n = size - 4;
  const std::size_t lineBytes = static_cast<std::size_t>(w) * 3;
  // Every item is at least one byte of code and gives at most 63 bytes of a line: a file too
  // short to hold the picture is refused before anything is allocated for it.
  if (n < static_cast<std::size_t>(h) * ((lineBytes + 62) / 63)) {
    *why = "code ends before the last scan line";
    return false;
  }
  try {
    pixels->assign(static_cast<std::size_t>(w) * h, 0);
    std::vector<std::uint8_t> line(lineBytes);
    std::size_t p = 0;
    for (int y = 0; y < h; ++y) {
      std::size_t k = 0;
      while (k < lineBytes) {
        if (p >= n) {
          *why = "code ends before the last scan line";
          return false;
        }
        const std::uint8_t c = code[p++];
        // Bytes up to 0xC0 stand for themselves; above that, the low six bits count repeats of the
        // next byte. 0xC5 0x10 gives five bytes of 0x10, and a value such as 0xC8 has to be
        // written as a run of one, 0xC1 0xC8.
        if (c <= 0xC0) {
          line[k++] = c;
          continue;
        }
        const std::size_t count = c - 0xC0u;
        if (p >= n) {
          *why = "code ends before the last scan line";
          return false;
        }
        // Tested before the fill, which would otherwise write past `line`. A run may pass from one
        // colour plane into the next, but not into the next scan line.
        if (k + count > lineBytes) {
          *why = "a run crosses the end of a scan line";
          return false;
        }
        std::memset(&line[k], code[p++], count);
        k += count;
      }
      ConvertLine(line.data(), w, is565, pixels->data() + static_cast<std::size_t>(y) * w);
    }
  } catch (const std::bad_alloc&) {
    *why = "out of memory";
    return false;
  }
  *width = w;
  *height = h;
  return true;
}

// The caller owns the returned surface and must release it.
IDirectDrawSurface4* LoadPIC(const char* path) {
  if (!path) return nullptr;
  std::FILE* f = platform::OpenDataFile(path, "rb");
  if (!f) {
    NoticeBox("%s 파일이 없습니다.", path);
    return nullptr;
  }
  std::vector<std::uint8_t> bytes;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long len = std::ftell(f);
    if (len > 0) {
      bytes.resize(static_cast<std::size_t>(len));
      std::rewind(f);
      // Shrinks to the bytes actually read. If the size could not be found the vector stays empty,
      // and DecodePIC refuses it.
      bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    }
  }
  std::fclose(f);

  int width = 0, height = 0;
  std::vector<std::uint16_t> pixels;
  const char* why = "";
  if (!DecodePIC(bytes.data(), bytes.size(), g_b565 != 0, &width, &height, &pixels, &why)) {
    g_Log.Write("LoadPIC - %s : %s", path, why);
    return nullptr;
  }

  IDirectDrawSurface4* surface = g_pDD ? g_pDD->CreateOffscreenSurface(width, height) : nullptr;
  if (!surface) return nullptr;

  DDSURFACEDESC2 locked{};
  locked.dwSize = sizeof locked;
  if (surface->Lock(nullptr, &locked, 0, nullptr) != DD_OK) {
    g_Log.Write("LoadPIC - 락에 실패 했습니다");
    // Released here because the caller gets null and could not do it.
    surface->Release();
    return nullptr;
  }
  // Copied row by row because the surface's pitch can be wider than width * 2 bytes.
  for (int y = 0; y < height; ++y)
    std::memcpy(static_cast<std::uint8_t*>(locked.lpSurface) + static_cast<std::size_t>(y) * locked.lPitch,
                pixels.data() + static_cast<std::size_t>(y) * width, static_cast<std::size_t>(width) * 2);
  if (surface->Unlock(nullptr) != DD_OK) g_Log.Write("LoadPIC Unlock에 실패 했습니다.");
  return surface;
}
