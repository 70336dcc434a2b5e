// The first-impression result: the marks the players of the other sex gave me in the
// self-introduction, between the MC's lines; in a survival room the first elimination follows.
#pragma once

#include <cstdint>

#include "core/CTimer.h"

class CBitmap;
class CWavePrimary;

class IntroDisplayResult {
 public:
  IntroDisplayResult() = default;
  virtual ~IntroDisplayResult();
  IntroDisplayResult(const IntroDisplayResult&) = delete;
  IntroDisplayResult& operator=(const IntroDisplayResult&) = delete;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_JOINERINTRODISPLAY_RESULT.
  void Main();
  // The panel for my sex and the mark of each rater of the other sex.
  void DrawMarks();

  std::int32_t game_mode = 0;  // 0 the MC's ment 2 and the barrier, 1 the marks, 2 the MC's ment 3, 3 elimination

 private:
  bool m_bMentSaid = false;
  bool m_bSoundPlayed = false;
  bool m_bEliminationStarted = false;
  CTimer m_MarksTimer;
  CBitmap* m_pResult = nullptr;
  CWavePrimary* m_pSound = nullptr;
};
