// The advert banners: the game set, the clothes set and the video-chat set, nine pictures each,
// shown in turn.
#pragma once

class CBitmap;

class Advertise {
 public:
  Advertise() = default;
  virtual ~Advertise() = default;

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

  CBitmap** m_pGameSet = nullptr;
  CBitmap** m_pClothesSet = nullptr;
  CBitmap** m_pChatSet = nullptr;
};
