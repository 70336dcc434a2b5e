// The shopping mall: composes its frames on a surface of its own and copies them onto the visible
// surface with pure blue left out, so that its four list boxes, child windows of the main window
// painted there, show through. Screen and drawing in Shoppingmall.cpp, lists in
// ShoppingmallLists.cpp, buttons and trades in ShoppingmallTrades.cpp, the assistant's balloon
// and the new items in ShoppingmallMent.cpp.
#pragma once

#include <cstdint>

#include "core/CTimer.h"
#include "platform/Win32.h"

class CBitmap;
class IDirectDrawSurface4;
class CWavePrimary;
class Script;

enum : std::int32_t {
  SHOP_STATE_INIT = 1,
  SHOP_STATE_BROWSE = 2,
  SHOP_STATE_CONFIRM = 3,
  SHOP_STATE_LEAVE = 4,
};

// The list the shown item comes from (the categories and their items both give 4).
enum : std::int32_t {
  SHOP_LIST_MY_ITEMS = 1,
  SHOP_LIST_NEW_ITEMS = 2,
  SHOP_LIST_GROUP_ITEMS = 4,
};

// The assistant's balloon events (m_iEvent); 0 is no balloon.
enum : std::int32_t {
  SHOP_EVENT_IN = 1,
  SHOP_EVENT_BUY = 2,
  SHOP_EVENT_SELL = 3,
  SHOP_EVENT_OUT = 4,
  SHOP_EVENT_LACK = 5,
  SHOP_EVENT_NO_MORE_TO_SELL = 8,
  SHOP_EVENT_WORN = 9,
  SHOP_EVENT_APPLY = 10,
  SHOP_EVENT_ORDER_RESULT = 11,
  SHOP_EVENT_NOT_OWNED = 12,
  SHOP_EVENT_NO_ITEM = 13,
};

// The confirm panel's trades (m_iConfirmKind).
enum : std::int32_t {
  SHOP_CONFIRM_BUY = 1,
  SHOP_CONFIRM_SELL = 2,
  SHOP_CONFIRM_ORDER = 3,
};

class Shoppingmall {
 public:
  // Control ids of the lists: owned items, new items, categories, the items of a category.
  enum : int { ID_MY_ITEMS = 11, ID_NEW_ITEMS = 12, ID_CATEGORIES = 13, ID_GROUP_ITEMS = 14 };

  Shoppingmall();
  virtual ~Shoppingmall();
  Shoppingmall(const Shoppingmall&) = delete;
  Shoppingmall& operator=(const Shoppingmall&) = delete;

  // The reset for a new visit.
  void InitializeValue();
  // One frame of ID_SCREENMODE_SHOPPINGMALL, drawn on the visible surface.
  void Main();
  // The mall's first picture, drawn by the lobby's mall button while the lobby dialog is open.
  void DrawEnterScreen();
  void InitializeResource();
  void DeleteResource();

  // The frame (Shoppingmall.cpp).
  void DrawBackground();
  void DrawSelectedItem();
  void DrawAdverts();
  void DrawGirlIdle();
  void DrawGirl();
  void DrawNumber(int x, int y, std::int32_t value);
  void DrawDigit(int x, int y, int digit);
  // The number of decimal digits of a value (1 for 0 and below), and its n-th digit from the
  // right; 64-bit, so ten-digit money has all its digits.
  static int CountDigits(std::int64_t value);
  static int GetDigit(int n, std::int64_t value);
  void PresentFrame();

  // The lists (ShoppingmallLists.cpp).
  void CreateListBoxes();
  void FillMyItemList(HWND listBox);
  void FillNewItemList(HWND listBox);
  void FillCategoryList(HWND listBox);
  void FillGroupItemList(HWND listBox);
  // The main window's list-box messages; each acts on controls 11 to 14 only.
  void OnCommand(WPARAM wParam, LPARAM lParam);
  LRESULT OnDrawItem(WPARAM wParam, LPARAM lParam);
  void OnMeasureItem(WPARAM wParam, LPARAM lParam);
  HBRUSH OnCtlColorListBox(WPARAM wParam, LPARAM lParam);
  // True while the four list boxes exist (the window procedure forwards their messages then).
  bool HasListBoxes() const { return m_hMyItemList && m_hNewItemList && m_hCategoryList && m_hGroupItemList; }

  // Buttons, the confirm panel and the trades (ShoppingmallTrades.cpp).
  void UpdateButtons();
  void DrawConfirm();
  void UpdateConfirm();
  // After a sale: keeps the dressing room's chosen outfit on the same pictures once its lists are
  // built without the sold item; 1 when a chosen number changed.
  int RemoveSoldCloth(const char* code);
  // The server confirmed the sale of `code` (already taken out of the owned items).
  void OnItemSold(const char* code);
  // The price of a trade: the server's value times a percentage, truncated, held within 32 bits.
  static std::int32_t TradePrice(std::int32_t value, std::int32_t percent);

  // The assistant (ShoppingmallMent.cpp).
  void ReadNewItemScript();
  void ReadMentScript();
  void DrawBalloon();
  void RestartBalloon();

  IDirectDrawSurface4* m_pSurface = nullptr;
  HWND m_hMyItemList = nullptr;
  HWND m_hNewItemList = nullptr;
  HWND m_hCategoryList = nullptr;
  HWND m_hGroupItemList = nullptr;
  HFONT m_hListFont = nullptr;
  HGDIOBJ m_hOldFont = nullptr;
  // The text of the assistant's balloon.
  char m_szMessage[100] = {};
  std::int32_t m_iListIndex[20] = {};
  std::int32_t m_iSelectIndex = 0;
  std::int32_t m_iEvent = 0;
  CBitmap* m_pBack = nullptr;
  CBitmap* m_pGirl = nullptr;
  CBitmap* m_pButton = nullptr;
  CBitmap* m_pItemPicture = nullptr;
  CBitmap* m_pBuySell = nullptr;
  CBitmap** m_ppAdvert1 = nullptr;
  CBitmap** m_ppAdvert2 = nullptr;
  Script* m_pMentScript = nullptr;
  CTimer m_BalloonTimer;
  CWavePrimary* m_pOverSound = nullptr;
  CWavePrimary* m_pClickSound = nullptr;
  CWavePrimary* m_pItemSound = nullptr;
  std::int32_t m_bOverBuy = 1;
  std::int32_t m_bOverSell = 1;
  std::int32_t m_bOverExit = 1;
  std::int32_t m_bOverYes = 1;
  std::int32_t m_bOverNo = 1;
  RECT m_rcScreen = {0, 0, 800, 600};
  std::int32_t m_iState = SHOP_STATE_INIT;
  std::int32_t m_iMyItemLine = 0;
  std::int32_t m_iNewItemLine = 0;
  std::int32_t m_iCategoryLine = 0;
  std::int32_t m_iGroupItemLine = 0;
  std::int32_t m_iActiveList = SHOP_LIST_MY_ITEMS;
  std::int32_t m_iMakerListCount = 0;
  std::int32_t m_iAdvertCount1 = 10;
  std::int32_t m_iAdvertCount2 = 10;
  std::int32_t m_iAdvertIndex1 = 0;
  std::int32_t m_iAdvertIndex2 = 0;
  std::int32_t m_iMentNo = 0;
  std::int32_t m_iMentVariant = 0;
  std::int32_t m_bMentPicked = 0;
  std::int32_t m_bBalloonHidden = 0;
  char (*m_pszMakerList)[15] = nullptr;
  std::int32_t m_bConfirmOpen = 0;
  std::int32_t m_iDealPrice = 0;
  std::int32_t m_bItemPictureLoaded = 0;
  std::int32_t m_iConfirmKind = 0;
  std::int32_t m_iMentCount = 0;
  // Money missing for the purchase or order refused for lack of money, told in the balloon.
  std::int32_t m_iShortfall = 0;
  // The balloon's text as the last frame drew it; empty while no balloon shows.
  char m_szBalloonShown[160] = {};

 private:
  void Leave();
  // The composing surface could not be made: the member is told and goes back to the lobby.
  void GiveUp();
  void FreePicture(CBitmap*& picture);
  void DropItemPicture();
  void PlaySound(CWavePrimary* sound);
  void Pause();
  void ClosePanel();
  // The shown item's server price for the open panel's trade.
  std::int32_t PanelPrice() const;
  void SendPriceQueryIfUnpriced();
  bool ShownItemValid() const;
  void ConfirmBuy();
  void ConfirmSell();
  void ConfirmOrder();
  // Raises the lack-of-money balloon for a trade of `price`.
  void RaiseLack(std::int32_t price);
  HBRUSH* BrushOf(HWND listBox);

  // Kept from one visit to the next: the adverts' and the assistant's animation clocks, and
  // whether the pointer has once been placed on a confirm panel.
  DWORD m_dwAdvertTime = 0;
  DWORD m_dwIdleTime = 0;
  DWORD m_dwTalkTime = 0;
  short m_nIdleFrame = 0;
  short m_nTalkFrame = 0;
  bool m_bCursorPlaced = false;
  // The lists' background brushes, made on the first request and kept.
  HBRUSH m_hListBrush[4] = {};
};
