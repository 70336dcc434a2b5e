// The video chat of a matched couple: the two webcam pictures, a typed chat, expressions, the
// partner's avatar and profile, and presents. Each frame is composed on the chat's own surface
// and copied onto the visible one with pure blue as the transparent colour, so the partner's
// picture, the own capture window and the present list show through.
#pragma once

#include <cstdint>

#include "net/DPlayTypes.h"
#include "platform/Win32.h"

class CBitmap;
class CWavePrimary;
class IDirectDrawSurface4;
class InputBox;

class BoundlessChat {
 public:
  BoundlessChat() { RegisterProbes(); }
  virtual ~BoundlessChat();
  BoundlessChat(const BoundlessChat&) = delete;
  BoundlessChat& operator=(const BoundlessChat&) = delete;

  void InitializeValue();
  // Creates / frees the composing surface and the chat's pictures, sounds and input box.
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_BOUNDLESSCHAT, drawn on the visible surface.
  void Main();
  // Takes the partner's identity, face, clothes and profile from the room record; false when the
  // record names no partner of the other sex.
  bool CopyPartnerInfo();

  // Refills the present list with the member's items; nothing while the list does not exist.
  void RefreshItemList();
  int OnDrawItem(WPARAM wParam, LPARAM lParam);
  HBRUSH OnCtlColor(WPARAM wParam, LPARAM lParam);
  int OnItemListCommand(WPARAM wParam, LPARAM lParam);

  // Null until the chat's resources are loaded.
  IDirectDrawSurface4* pBackSurface2 = nullptr;
  CBitmap* m_pChatButton = nullptr;
  CBitmap* m_pPresentBox = nullptr;
  CBitmap* m_pNoise[2] = {};
  CBitmap* m_pBackground = nullptr;
  CBitmap* m_pWomanBody = nullptr;
  CBitmap* m_pMyFace = nullptr;
  CBitmap* m_pPartnerFace = nullptr;
  CBitmap* m_pPartnerShirt = nullptr;
  CBitmap* m_pPartnerPants = nullptr;
  CBitmap* m_pPartnerSuit = nullptr;
  CBitmap* m_pPartnerShoes = nullptr;
  CBitmap* m_pItemPicture = nullptr;
  CWavePrimary* m_pOverSound = nullptr;
  CWavePrimary* m_pClickSound = nullptr;
  std::int32_t m_bHoverArmed[10] = {};
  std::int32_t m_bClickArmed[3] = {};
  InputBox* m_pInputBox = nullptr;
  DPID m_dpidPartner = 0;
  char m_szChatLine[53] = {};
  char m_szPartnerName[9] = {};
  char m_szPartnerID[13] = {};
  char m_szPartnerAge[7] = {};
  char m_szPartnerAddress[57] = {};
  char m_szPartnerHeight[7] = {};
  char m_szPartnerWeight[7] = {};
  char m_szPartnerBlood[5] = {};
  char m_szPartnerHobby[21] = {};
  char m_szPartnerSpecial[21] = {};
  char m_szPartnerJob[37] = {};
  char m_szPartnerWorkplace[37] = {};
  std::int32_t m_iInit = 0;  // 0 entering, 1 chatting, 2 leaving
  RECT m_rcScreen = {};
  std::int32_t m_iMySex = 0;  // 0 man, 1 woman
  std::int32_t m_iMyFace = 1;
  std::int32_t m_iPartnerFace = 1;
  std::int32_t m_iPartnerUp = 0;
  std::int32_t m_iPartnerDown = 0;
  std::int32_t m_iPartnerOne = 0;
  std::int32_t m_iPartnerShoes = 0;
  char m_szMyName[9] = {};
  std::int32_t m_iExpression = 0;
  std::int32_t m_iExpressionHover = 0;
  std::int32_t m_iExpressionButton = 1;
  std::int32_t m_iBottomHover = -1;
  std::int32_t m_iBottomClick = -1;
  std::int32_t m_bPartnerHidden = 0;
  std::int32_t m_bMyCameraHover = 0;
  std::int32_t m_bPartnerCameraHover = 0;
  std::int32_t m_iNoiseFrame = 0;
  // The present panel.
  std::int32_t m_bGiftPanel = 0;
  std::int32_t m_bGiftHover = 0;
  std::int32_t m_bGiftConfirmed = 0;
  std::int32_t m_bGiveHover = 0;
  std::int32_t m_bCloseHover = 0;
  DWORD m_dwConfirmNow = 0;
  DWORD m_dwConfirmStart = 0;
  // The present list box (control 100); null while the panel is closed.
  HWND m_hItemList = nullptr;
  HFONT m_hListFont = nullptr;
  HFONT m_hOldFont = nullptr;
  std::int32_t m_bListCreated = 0;
  std::int32_t m_iPartnerExpression = 0;
  std::int32_t m_bCamera = 0;
  std::int32_t m_bPartnerCamera = 0;
  std::int32_t m_bCameraOn = 0;
  std::int32_t m_bPartnerCameraOn = 0;
  std::uint8_t m_bGoneNoticePosted = 0;
  char m_szGiftNotice[100] = {};
  std::int32_t m_bItemPictureLoaded = 0;
  std::int32_t m_bGiftMade = 0;
  std::int32_t m_iSelectedItem = 0;
  std::int32_t m_iSelectedLine = 0;

 private:
  // Probe "videochat".
  static void RegisterProbes();
  // Hover areas, by their index in m_bHoverArmed.
  enum Area { kExpression1, kExpression2, kExpression3, kExit, kSecond, kMyCamera, kPartnerCamera, kGift, kGive, kClose };

  void Enter();
  void Leave();
  void SelectExpression();
  void CameraButtons();
  void BottomButtons();
  void DrawMyExpression();
  void DrawScreen();
  void DrawPartner();
  void DrawExpressionButtons();
  void DrawCameraButtons();
  void DrawVideo();
  void DrawBottomButtons();
  void ChatInput();
  void DrawProfile();
  void CopyToPrimary();
  void CheckExit();
  // The present panel.
  void GiftButton();
  void DrawGiftButton();
  void OpenGiftPanel();
  void CreateItemList();
  void DestroyItemList();
  void DrawGiftPanel();
  void DrawSelectedItem();
  void GiftPanelButtons();
  void GiveGift();
  void DrawGiftPanelButtons();

  // True when the pointer is over the area; plays the hover sound once each time it enters.
  bool Hover(Area area, int left, int top, int right, int bottom);
  bool PartnerGone() const;
  int PartnerSlot() const;
  void Cell(CBitmap* b, int sx, int sy, int w, int h, int x, int y, bool key);
  void Text(int x, int y, const char* text, COLORREF colour, const char* face = nullptr);
  void ClearLine();

  bool m_bEnteredLogged = false;
  bool m_bCloseClicked = false;
  DWORD m_dwNoiseStep = 0;
};
