// The self-introduction: each player's dressed avatar and profile card in turn, marked 1-4 by the
// players of the other sex; the marks go to the room at the end.
#pragma once

#include <cstdint>

#include "core/CTimer.h"
#include "platform/Win32.h"

class CBitmap;
class CButtonGroup;
class CWavePrimary;

// How long each player is introduced, in ms.
constexpr DWORD g_iIntroTime = 10000;

class JoinerIntroDisplayGM {
 public:
  JoinerIntroDisplayGM();
  virtual ~JoinerIntroDisplayGM();
  JoinerIntroDisplayGM(const JoinerIntroDisplayGM&) = delete;
  JoinerIntroDisplayGM& operator=(const JoinerIntroDisplayGM&) = delete;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_JOINERINTRODISPLAY.
  void Main();
  // One frame of the turns: the introduced slot, its rating, and the step to the next slot.
  void ExecuteTurn();
  void DrawBackground();
  void DrawPointer();
  void DrawAvatar(int slot);
  void DrawProfile(int slot);

  std::int32_t game_mode_state = 0;  // 0 start, 1 turns, 2 waiting at the barrier
  std::int32_t nCount = 0;           // the slot introduced, 0-7; 8 once every turn is done
  // The local player's mark 1-4 for each slot (4 when not marked, for the own sex and for absent slots).
  std::int32_t m_Click[8] = {};
  std::uint8_t m_bLoaded[8] = {};
  CButtonGroup* m_pButtons = nullptr;

 private:
  bool RatesSlot(int slot) const;
  void LoadSlot(int slot);
  void FreeSlot(int slot);
  void EndTurn(int slot, DWORD now);

  CBitmap* m_pBack = nullptr;
  CBitmap* m_pStrip = nullptr;
  CBitmap* m_pLabel = nullptr;
  CBitmap* m_pWaiting = nullptr;
  CBitmap* m_pBar = nullptr;
  CBitmap* m_pFace[8] = {};
  CBitmap* m_pShirt[8] = {};
  CBitmap* m_pPent[8] = {};
  CBitmap* m_pCombi[8] = {};
  CBitmap* m_pShoes[8] = {};
  CWavePrimary* m_pTurnSound = nullptr;

  DWORD m_dwTurnStart = 0;
  bool m_bTurnStarted = false;
  std::int32_t m_iFrame = 0;  // the strip's frame, 0 (none) to 8
  DWORD m_dwFrameStep = 0;
  std::int32_t m_iPointer = 0;
  DWORD m_dwPointerStep = 0;
  CTimer m_WaitBlink;
  std::int32_t m_iWaitFrame = 0;
};
