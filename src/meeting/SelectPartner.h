// The survival room's elimination: the woman drops one of the men still in the show. It has no
// screen mode of its own: the first-impression result (64) and the chat time (60) drive it, each
// calling InitializeValue once when its elimination begins and then Main every frame after the
// sea backdrop, as long as the mode stays theirs. Main ends the elimination itself: the dropped
// man (and everybody when nobody is picked) goes back to the lobby, the others go on to the
// psychological test from 64 or to the last words from 60.
#pragma once

#include <cstdint>

#include "core/CTimer.h"
#include "platform/Win32.h"

class CBitmap;
class CWavePrimary;
class Script;

class SelectPartner {
 public:
  static constexpr int kTextSize = 50;

  SelectPartner();
  virtual ~SelectPartner();
  SelectPartner(const SelectPartner&) = delete;
  SelectPartner& operator=(const SelectPartner&) = delete;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  void Main();

  // A received pick of the woman's: taken only while an elimination chooses or shows its result,
  // only of a man still in the show, and never over a pick already known.
  void TakeDropNumber(int number);
  // A new meeting begins: nobody has been dropped from it yet.
  void ForgetDropped();

  std::int32_t m_iState = 0;  // 0 no elimination, 1 load, 2 choose, 3 result, 4 finish
  // Seat 1-4 of the dropped man (0 none yet, 5 nobody picked in time).
  std::int32_t m_iDropNumber = 0;
  // The dropped seat as received from the woman's client (-1 before).
  std::int32_t m_iDropNumberRecv = -1;
  std::int32_t m_iHover = 0;
  RECT m_rcFace[4] = {};
  bool m_bPresent[4] = {};
  // The seats dropped so far in this meeting.
  bool m_bDropped[4] = {};
  char m_szDrop[kTextSize] = {};
  char m_szFail[kTextSize] = {};
  char m_szSurvive[4][kTextSize] = {};
  char m_szSuccess[4][kTextSize] = {};
  Script* m_pLoserScript = nullptr;

 private:
  void ReadTexts();
  bool Present(int number) const;
  bool Picked() const { return m_iDropNumber >= 1 && m_iDropNumber <= 4; }
  bool IAmDropped() const;
  void Drop(int number);
  void Choose(DWORD delta);
  void ShowResult();
  void Finish();
  void LeaveMeeting();
  void DrawFace(int number, int row);
  void DrawTags();
  void DrawHeart(DWORD now);
  void DrawPrompt(DWORD now);
  void Pick();
  void RunClock(DWORD delta);

  CBitmap* m_pFace[4] = {};
  CBitmap* m_pBackground = nullptr;
  CBitmap* m_pLoser[2] = {};
  CBitmap* m_pReflection = nullptr;
  CBitmap* m_pResultWindow = nullptr;
  CBitmap* m_pHeart = nullptr;
  CBitmap* m_pLoserMent = nullptr;
  CWavePrimary* m_pHeartbeat = nullptr;
  CWavePrimary* m_pMouseMove = nullptr;
  CWavePrimary* m_pMouseClick = nullptr;
  CTimer m_ResultTimer;

  DWORD m_dwLastFrame = 0;
  DWORD m_dwChoosing = 0;    // ms of the choice so far
  DWORD m_dwKnown = 0;       // ms since the drop number became known
  DWORD m_dwHoverStep = 0;   // ms since the highlight's last step
  std::int32_t m_iKnown = 0;  // the drop number m_dwKnown counts for
  std::int32_t m_iHeartStep = 0;
  DWORD m_dwHeartStep = 0;
  std::int32_t m_iHighlight = 0;
  bool m_bPromptOn = true;
  DWORD m_dwPromptStep = 0;
  bool m_bHeartbeatStarted = false;
  bool m_bClockStopped = false;
  bool m_bHoverSounded = false;
  bool m_bConsolationSent = false;
};
