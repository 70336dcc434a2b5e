// The final choice: the last words of the other sex are read one by one, then each player picks
// one player of the other sex (or nobody) by the face.
#pragma once

#include <cstdint>

#include "platform/Win32.h"

class CBitmap;
class CWavePrimary;

class LastSelect {
 public:
  LastSelect();
  virtual ~LastSelect();
  LastSelect(const LastSelect&) = delete;
  LastSelect& operator=(const LastSelect&) = delete;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_LASTSELECT.
  void Main();

  // The slot of the other sex's player with number 1-4 on this screen.
  static int SlotOf(int number);

  std::int32_t game_mode_state = 0;  // 0 entry, 1 last words, 2 choice, 3 send and leave
  std::int32_t m_iSpeaker = 1;       // 1-4, 5 when every last word has been shown
  bool m_bFaceMoving = true;
  std::int32_t m_iMoveStep = 0;
  std::int32_t m_iChoice = 0;  // 0 none yet, 1-4, 5 no choice in time
  std::int32_t m_iHover = 0;
  std::int32_t m_iHeartCell = 0;
  std::int32_t m_iHighlightCell = 0;
  RECT m_rcFace[4] = {};
  bool m_bPresent[4] = {};

 private:
  bool Present(int number) const;
  void DrawBackdrop();
  void DrawHeart();
  void DrawFace(int number, int x, int y, int cell);
  void DrawFaces(bool withLooks);
  void DrawTags();
  void Entry();
  void LastWords();
  void Choice();
  void SendAndLeave();

  CBitmap* m_pFace[4] = {};
  CBitmap* m_pBackground = nullptr;
  CBitmap* m_pHeart = nullptr;
  CBitmap* m_pReflection = nullptr;
  CBitmap* m_pWindow = nullptr;
  CWavePrimary* m_pHeartbeat = nullptr;
  CWavePrimary* m_pMoveBalloon = nullptr;
  CWavePrimary* m_pMouseMove = nullptr;
  CWavePrimary* m_pMouseClick = nullptr;

  bool m_bLoaded = false;
  bool m_bHeartStarted = false;
  bool m_bSpeakerStarted = false;
  bool m_bChoiceClockStarted = false;
  bool m_bChoiceHandled = false;
  bool m_bHoverSounded = false;
  DWORD m_dwLastFrame = 0;
  DWORD m_dwHeartStep = 0;
  DWORD m_dwSpeakerTime = 0;
  DWORD m_dwChoosing = 0;
  DWORD m_dwSinceChoice = 0;
  DWORD m_dwHighlightTime = 0;
};
