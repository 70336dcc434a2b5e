// Face selection: the member browses the configured faces of his or her sex with an on-screen
// remote control and picks one for the avatar.
#pragma once

#include <cstdint>

#include "platform/Win32.h"

class CBitmap;
class CWavePrimary;

class CSelectChar {
 public:
  // Fills the fixed tables; the values are set by InitializeValue.
  CSelectChar();
  virtual ~CSelectChar();

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_SELECTCHAR.
  void Main();

  // The remote's button under (x, y): 1-6 the arrows, 9 select, 100 none. Arrows win over select.
  int HitTest(int x, int y);

  // The steps of one frame, in the order Main runs them.
  void DoButton(int x, int y);
  void DrawBackground();
  void DrawRemote();
  void DrawPositionKnob();
  void DrawHover();
  void ClickRemote();
  void DrawBanner();
  void TurnBack();
  void TurnForward();
  void ShowFace();

  // The number of faces offered to the member's sex.
  static int FaceCount();

  enum : int { STATE_TURN_BACK = 100, STATE_TURN_FORWARD = 101, STATE_SHOW = 102 };
  enum : int { BUTTON_SELECT = 9, BUTTON_NONE = 100 };

  CBitmap** m_ppManFace = nullptr;
  CBitmap** m_ppWomanFace = nullptr;
  CBitmap* m_pBanner = nullptr;
  CWavePrimary* m_pRotateSound = nullptr;
  CWavePrimary* m_pArrowSound = nullptr;
  CWavePrimary* m_pSelectSound = nullptr;
  RECT m_rcHover[6] = {};
  RECT m_rcRemote = {};
  RECT m_rcSelectHover = {};
  int m_iBobY[12] = {};
  // 1 once a valid face is chosen; the dressing room's way back clears it.
  std::int32_t m_bFaceChosen = 0;
  int m_iState = STATE_TURN_BACK;
  short m_sBobStep = 0;
  int m_iFace = 0;
  std::uint8_t m_bEntered = 0;

 private:
  void Turn(short* step, DWORD* last, bool backwards);
  CBitmap* ShownFace() const;
  void FreeResources();

  // Lengths of the two face arrays, which need not match the counts read later.
  int m_iManLoaded = 0;
  int m_iWomanLoaded = 0;
  // Animation clocks: kept across visits, as the turn and the bobbing go on from where they were.
  short m_sBackStep = 0;
  DWORD m_dwBackTime = 0;
  short m_sForwardStep = 0;
  DWORD m_dwForwardTime = 0;
  DWORD m_dwBobTime = 0;
  int m_iKnobSpacing = 0;
};
