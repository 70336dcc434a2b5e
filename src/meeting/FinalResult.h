// The final result: every player's choice grows as an arrow toward the chosen face, then the
// players who chose each other are shown as couples.
#pragma once

#include <cstdint>

#include "core/CTimer.h"
#include "platform/Win32.h"

class CBitmap;
class CWavePrimary;

class FinalResult {
 public:
  FinalResult();
  virtual ~FinalResult();
  FinalResult(const FinalResult&) = delete;
  FinalResult& operator=(const FinalResult&) = delete;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_LASTRESULT.
  void Main();
  // True when no man is in a couple.
  bool CompareResult();

  // Couples from the eight final choices (1-4 the chosen number, anything else none): in-couple
  // flags and couple numbers (the man's index) per slot.
  static void FindCouples(const std::int32_t select[8], bool inCouple[8], std::int32_t coupleNo[8]);

  std::int32_t game_mode_state = 0;  // 0 compute, 1 arrows, 2 couples, 3 leave
  std::int32_t m_iSelect[8] = {};
  std::int32_t m_iGameSync[8] = {};
  bool m_bFaceLoaded[8] = {};
  bool m_bInCouple[8] = {};
  std::int32_t m_iCoupleNo[8] = {};
  std::int32_t m_iArrow = 0;
  std::int32_t m_iGrowingArrow = -1;
  std::int32_t m_iArrowSteps = 0;
  std::int32_t m_iHeartFrame = 0;

 private:
  bool ChoicesArrived();
  void Compute();
  void DrawFaces(bool looks);
  void DrawFrame();
  void DrawArrows();
  void DrawArrow(int slot, int dots, bool head);

  CBitmap* m_pFace[8] = {};
  CBitmap* m_pBackground = nullptr;
  CBitmap* m_pHeart = nullptr;
  CBitmap* m_pArrow = nullptr;
  CBitmap* m_pDisconnect = nullptr;
  CWavePrimary* m_pChime = nullptr;
  CWavePrimary* m_pCongra = nullptr;
  CWavePrimary* m_pVoice[8] = {};

  bool m_bChimePlayed = false;
  bool m_bFirstVoicePlayed = false;
  DWORD m_dwHeartStep = 0;
  CTimer m_ArrowTimer;
  CTimer m_EndTimer;
  CTimer m_CongraTimer;
  CTimer m_GrowTimer;
  // The wait for choices still on their way, bounded.
  CTimer m_WaitTimer;
};
