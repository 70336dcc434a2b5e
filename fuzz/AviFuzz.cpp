// The .avi reader: the movie player opened on the file, its first frames decoded in order, one
// out of order, and each copied into its surface and drawn, as the opening movie's ticks do.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/CAviSurface.h"
#include "platform/DirectDraw.h"

namespace {
IDirectDraw4* g_dd = nullptr;
IDirectDrawSurface4* g_dest = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  if (DirectDrawCreate(nullptr, &g_dd, nullptr) != DD_OK) __builtin_trap();
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  desc.dwWidth = 800;
  desc.dwHeight = 600;
  if (g_dd->CreateSurface(&desc, &g_dest, nullptr) != DD_OK) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteDataFile("Avi/fuzz.avi", data, size);
  CAviSurface player;
  player.Open("Avi\\fuzz.avi", g_dd, 1);
  // Played by hand instead of by the timer thread: the same decode, one frame per tick.
  player.m_bPlaying = 1;
  for (int i = 0; i < 6; ++i) {
    player.DecodeFrame(i);
    player.Draw(0, 0, g_dest);
  }
  player.DecodeFrame(static_cast<int>(player.m_lFrames) - 1);
  player.DecodeFrame(1);
  player.Draw(790, 590, g_dest);
  player.m_bPlaying = 0;
  player.Close();
  fuzz::EndInput();
  return 0;
}
