// The dressing room: the member's clothes lists by kind (basic plus owned) and the outfit choice.
#pragma once

#include <cstdint>

class CBitmap;

class CSelectAccessary {
 public:
  CSelectAccessary();
  virtual ~CSelectAccessary() = default;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_SELECTACCESSARY.
  void Main();

  // The entry work of the first frame: face picture, item counts and clothes tables.
  void InitializeFaceResource();
  void CountItems();
  void ReadClothScriptInfo();
  // Frees the face picture and the clothes tables; a second call without a new build does nothing.
  void DeleteClothesResource();

  std::int32_t m_iState = 0;
  // The list position shown on each category's page, by category - 1.
  std::int32_t m_iBrowse[5] = {};
  // Per kind (top, bottom, suit, shoes), tables as long as the kind's counter.
  char (*m_pszManName[4])[40] = {};
  char (*m_pszManPrice[4])[40] = {};
  char (*m_pszWomanName[4])[40] = {};
  char (*m_pszWomanPrice[4])[40] = {};
  std::int32_t* m_piImageNo[4] = {};
  CBitmap** m_ppManCloth[4] = {};
  CBitmap** m_ppManLarge[4] = {};
  CBitmap** m_ppWomanCloth[4] = {};
  CBitmap** m_ppWomanLarge[4] = {};
  CBitmap* m_pFace = nullptr;
  std::uint8_t m_bFaceLoaded = 0;
  std::uint8_t m_bClothesLoaded = 0;
  std::uint8_t m_bReturned = 0;
  std::int32_t m_bStarted = 0;
};
