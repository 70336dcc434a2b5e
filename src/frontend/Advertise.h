// The advert banners: the game set, the clothes set and the video-chat set, nine pictures each,
// shown in turn, the next one every 3 seconds.
#pragma once

#include <cstdint>

#include "platform/DirectDraw.h"
#include "platform/Win32.h"

class CBitmap;

class Advertise {
 public:
  static constexpr int kPictures = 9;
  static constexpr DWORD kChangeMs = 3000;

  // Where a set stands in its cycle. Kept for the whole run, across the set's frees and reloads.
  struct Cycle {
    std::int32_t index = 0;
    DWORD lastChange = 0;
    // The cycle's clock starts at the set's first draw, so each run begins with its first picture.
    bool started = false;
  };

  // Also restarts the three cycles: one object lives for one run of the client.
  Advertise();
  // Frees a set still loaded at shutdown.
  virtual ~Advertise();

  // Game banners.
  void InitializeResource();
  void DeleteResource();
  void Draw(int x, int y);
  // Clothes banners.
  void InitializeResource2();
  void DeleteResource2();
  void Draw2(int x, int y);
  // Video-chat banners, drawn on the video chat's composing surface.
  void InitializeResource3();
  void DeleteResource3();
  void Draw3(int x, int y);

  // The cycles of the game, clothes and video-chat sets (0, 1, 2).
  static Cycle& CycleOf(int set);

  CBitmap** m_pGameSet = nullptr;
  CBitmap** m_pClothesSet = nullptr;
  CBitmap** m_pChatSet = nullptr;

 private:
  static CBitmap** LoadSet(const char* folder, int width, int height);
  static void FreeSet(CBitmap**& set);
  static void DrawSet(CBitmap** set, Cycle& cycle, int x, int y, IDirectDrawSurface4* dest);
};
