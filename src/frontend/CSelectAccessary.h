// The dressing room: the member's clothes lists by kind (basic plus owned), the wardrobe with
// its category pages, and the outfit put on the avatar and handed on to the profile card.
#pragma once

#include <cstdint>

#include "platform/Win32.h"

class CBitmap;
class CWavePrimary;

class CSelectAccessary {
 public:
  // Kinds of clothes, the index of every per-kind table.
  enum : int { KIND_TOP = 0, KIND_BOTTOM = 1, KIND_SUIT = 2, KIND_SHOES = 3, KIND_COUNT = 4 };
  // Pages: category numbers (1-based, m_iCategory) of the wardrobe's compartments.
  enum : int { CATEGORY_TOP = 1, CATEGORY_BOTTOM = 2, CATEGORY_SUIT = 3, CATEGORY_ACCESSARY = 4, CATEGORY_SHOES = 5 };
  enum : int { STATE_DOOR = 501, STATE_HUB = 502, STATE_PAGE = 503 };
  static constexpr int kDoorSteps = 42;
  // The basic clothes every member has, by kind.
  static constexpr int kBasicCount[KIND_COUNT] = {10, 10, 3, 5};
  // Owned goods never exceed the owned-item list, so no kind grows beyond this.
  static constexpr int kMaxEntries = 10 + 100;
  static constexpr int kTextSize = 40;

  CSelectAccessary();
  virtual ~CSelectAccessary();

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_SELECTACCESSARY.
  void Main();

  // The entry work of the first frame: face picture, item counts and clothes tables.
  void InitializeFaceResource();
  void CountItems();
  void ReadClothScriptInfo();
  // Appends the owned clothes found in the catalogue and applies the lobby's preselection.
  void Read_BuyAndSellItemInfo();
  // Frees the face picture and the clothes tables; a second call without a new build does nothing.
  void DeleteClothesResource();
  // Frees the face and clothes pictures but keeps the lists (names, prices, picture numbers);
  // the next entry builds everything again.
  void DeleteClothesPictures();

  // Steps of Main.
  void DrawRoom();
  void DrawFace();
  void OpenDoor();
  void RunHub();
  void RunCategoryPage();
  void DrawInfoBox();
  void DrawAvatar();
  void Leave();
  void ClearSelection();
  // The pages.
  void RunTopPage();
  void RunBottomPage();
  void RunSuitPage();
  void RunShoesPage();
  void DrawPageText(int category);

  // The kind of a category (-1 for the accessories), the category of a kind.
  static int KindOfCategory(int category);
  static int CategoryOfKind(int kind);
  // The length of the member's list of a kind: the table's own length while the tables exist.
  int ListLength(int kind) const;
  // True when the entry at the 1-based position has a picture to wear.
  bool IsWearable(int kind, int position) const;
  // The image number stored for the entry at the 1-based position (0 when it cannot be worn).
  int ImageNumber(int kind, int position) const;
  // The avatar overlay of the entry, or null.
  CBitmap* Overlay(int kind, int position) const;
  CBitmap* Large(int kind, int position) const;
  const char* EntryName(int kind, int position) const;
  const char* EntryPrice(int kind, int position) const;

  CWavePrimary* m_pTurnOnSound = nullptr;
  CWavePrimary* m_pNextClothSound = nullptr;
  CWavePrimary* m_pClothSelectSound = nullptr;
  CWavePrimary* m_pNextClickSound = nullptr;
  CWavePrimary* m_pBackClickSound = nullptr;
  std::uint8_t m_bFaceLoaded = 0;
  std::int32_t m_iState = STATE_DOOR;
  std::int32_t m_iDoorStep = 0;
  // The list position shown on each category's page, by category - 1 (0 for an empty list).
  std::int32_t m_iPagePos[5] = {};
  std::int32_t m_iHover = 1;
  std::int32_t m_iCategory = 0;
  std::int32_t m_bSuitChosen = 0;
  std::int32_t m_bTopChosen = 0;
  std::int32_t m_bBottomChosen = 0;
  std::int32_t m_bShoesChosen = 0;
  std::int32_t m_bAccessaryChosen = 0;
  std::int32_t m_iChosenSuit = 0;
  std::int32_t m_iChosenTop = 0;
  std::int32_t m_iChosenBottom = 0;
  std::int32_t m_iChosenShoes = 0;
  std::int32_t m_iChosenAccessary = 0;
  std::int32_t m_bInfoBox = 0;
  char m_szPageName[kTextSize] = {};
  char m_szPagePrice[kTextSize] = {};
  // Per kind (top, bottom, suit, shoes), tables by list position - 1.
  CBitmap** m_ppManCloth[KIND_COUNT] = {};
  CBitmap** m_ppManClothLarge[KIND_COUNT] = {};
  CBitmap** m_ppWomanCloth[KIND_COUNT] = {};
  CBitmap** m_ppWomanClothLarge[KIND_COUNT] = {};
  CBitmap* m_pFace = nullptr;
  char (*m_pszWomanClothName[KIND_COUNT])[kTextSize] = {};
  char (*m_pszWomanClothPrice[KIND_COUNT])[kTextSize] = {};
  char (*m_pszManClothName[KIND_COUNT])[kTextSize] = {};
  char (*m_pszManClothPrice[KIND_COUNT])[kTextSize] = {};
  std::uint8_t m_bClothesLoaded = 0;
  std::int32_t* m_piImageNo[KIND_COUNT] = {};
  std::uint8_t m_bReturned = 0;
  std::int32_t m_bStarted = 0;

 private:
  // Lengths and sex the tables were built with: freeing them depends neither on the counters
  // nor on the member's sex, which the lobby and the shop may change in between.
  std::int32_t m_iTableLength[KIND_COUNT] = {};
  std::int32_t m_iTableSex = 0;

  void FreeTables();
  void DeleteEntryPictures();
  void FreeSounds();
  void FreeRoomResources();
  void LoadEntryPictures(int kind, int index, int imageNo);
  // One frame of the page of `category` (1, 2, 3 or 5).
  void RunPage(int category);
  void StoreOutfit(bool suit);
  // The avatar's pieces of the member's sex (drawn where the profile card draws them too).
  bool Man() const;
};
