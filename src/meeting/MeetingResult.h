// The meeting result: the member's report card of the show (charm, statistics, medal and level,
// whom the other sex looked at, a closing text with the prize), then the video chat for a
// member of a couple or the lobby for everyone else.
#pragma once

#include <cstdint>

#include "platform/Win32.h"

class CBitmap;

class MeetingResult {
 public:
  static constexpr int kTextSize = 200;

  MeetingResult();
  virtual ~MeetingResult();
  MeetingResult(const MeetingResult&) = delete;
  MeetingResult& operator=(const MeetingResult&) = delete;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_MEETINGRESULT; loads its own pictures on its first frame.
  void Main();
  void DrawBar(int x, int y, int value, int style);
  void LoadTexts();
  void ShowResultText();

  // The bars' scalings, shared with the tests.
  static int Quickness(int score);
  static int Knowledge(int correct);
  static int Charm(int sum);
  static int Couple(int total, int knowledge);
  // Medal 0-8 and the filled level steps 0-9 of a level.
  static int Medal(int level);
  static int LevelSteps(int level);

  CBitmap* m_pBack = nullptr;
  CBitmap* m_pButton = nullptr;
  CBitmap* m_pMedal = nullptr;
  char (*m_pOutcomeText)[kTextSize] = nullptr;
  char (*m_pGradeText)[kTextSize] = nullptr;
  char m_szResultText[1000] = {};
  POINT m_ptName[4] = {};
  POINT m_ptInterest[4] = {};
  RECT m_rcExit = {};
  std::int32_t m_bHover = 0;
  std::int32_t m_bExit = 0;
  std::uint8_t m_bSetUp = 0;
  std::uint8_t m_bResultText = 0;
  std::uint8_t m_bAverage = 0;
  std::uint8_t m_bCouple = 0;
  std::uint8_t m_bKnowledge = 0;
  std::uint8_t m_bCharm = 0;
  std::uint8_t m_bQuickness = 0;
  std::int32_t m_iCharm[8] = {};
  std::int32_t m_iQuickness[8] = {};
  std::int32_t m_iCoupleScore[8] = {};
  std::int32_t m_iKnowledge[8] = {};
  std::int32_t m_iCoupleTotal[8] = {};
  std::int32_t m_iAverage[8] = {};
  std::int32_t m_iInterest[8][175] = {};
  // 1 for each slot that ended the meeting in a couple; set by the final result.
  std::int32_t m_iCoupleFlag[8] = {};
  std::int32_t m_iTextCount = 0;
  std::int32_t m_iChosenCount = 0;
  DWORD m_dwNow = 0;
  DWORD m_dwStart = 0;

 private:
  void SetUp();
  void DrawBars();
  void DrawMedalAndLevel();
  void DrawInterest();
  void ExitButton();
  void Leave();
  void FreeTexts();
  bool InCouple() const;
};
