// The psychological test: five O/X questions answered by walking through one of two doors, a
// personality text built from the answers, the stage barrier, and the partner of the other sex
// whose compatibility rank equals the own one.
#pragma once

#include <cstdint>

#include "core/CTimer.h"
#include "meeting/MentalScore.h"
#include "platform/Win32.h"

class CBitmap;
class CWavePrimary;

class MentalTest {
 public:
  static constexpr int kTextSize = 200;
  static constexpr int kResultSize = 1000;

  MentalTest();
  virtual ~MentalTest();
  MentalTest(const MentalTest&) = delete;
  MentalTest& operator=(const MentalTest&) = delete;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_MENTAL_TEST.
  void Main();

  void LoadMentalScript();
  void CheckDoorClick();
  void DrawBasicFrame();
  void DrawQuestion();
  // One frame of a door's opening; true once it has finished.
  bool OpenODoor();
  bool OpenXDoor();
  void DrawResultText();
  void CheckLastDoorClick();
  void OpenLastDoor();
  // True, drawing nothing, when every player of the other sex has left.
  bool DrawResultWindow();
  void DrawFace(int number);
  void DrawPartnerWindow();
  void DrawValues();
  void DrawNumber(int x, int y, int value);
  static int CountDigits(int value);
  static int GetDigit(int n, int value);
  bool IsOppositeSexGone() const;

  // Scoring and pairing over the room's answer rows (CPlayer_info::MentalAnswer).
  void ComputeMatchScores();
  void FindPartners();
  void RankAndPair();

  // 1 questions, 2 reading and barrier, 3 result, 4 leaving.
  std::int32_t m_GameMode = 1;
  std::int32_t m_Question = 0;    // 0-4 the current question, 5 all answered
  std::int32_t m_iDoorState = 0;  // 0 none opening, 1 the O door, 2 the X door
  std::int32_t m_iMyAnswer[5] = {};  // 0 none, 1 O, 2 X

  // Texts of "TextFile\Mental.skr": [variant][question or line][text].
  char (*m_pQuestionText)[5][kTextSize] = nullptr;
  char (*m_pAnswerTextO)[5][kTextSize] = nullptr;
  char (*m_pAnswerTextX)[5][kTextSize] = nullptr;
  char (*m_pFinalAnswerText)[3][kTextSize] = nullptr;
  std::int32_t m_iQuestionCount = 0;
  std::int32_t m_iAnswerCount = 0;  // shared by the O and the X table
  std::int32_t m_iFinalAnswerCount = 0;
  std::int32_t m_iQuestionVariant[5] = {};
  char m_szResult[kResultSize] = {};

  int m_iAnswerWeight[mental::kWeightCount] = {};
  int m_iMatchScore[8][4] = {};
  int m_iBestScore[8] = {};
  int m_iRank[8] = {};
  int Sel[8] = {};
  int m_iShownValue[8] = {};

  RECT m_rcODoor = {};
  RECT m_rcXDoor = {};
  RECT m_rcLastDoor = {};

  std::int32_t m_iBasicFrame = 0;  // 0-6
  std::int32_t m_iODoorFrame = 0;  // 0-3
  std::int32_t m_iXDoorFrame = 0;
  std::int32_t m_iLastFrame = 0;
  std::int32_t m_iFaceTick = 0;
  std::int32_t m_iFaceStep = 0;
  POINT m_ptFace = {0, 225};

  bool m_bResourceLoaded = false;
  bool m_bSyncPassed = false;
  bool m_bVariantChosen = false;
  bool m_bResultBuilt = false;
  bool m_bLastDoorOpen = false;
  bool m_bLastDoorSound = false;
  bool m_bFaceSound = false;
  bool m_bAni3 = false;
  bool m_bFacePresent[4] = {};
  bool m_bLoserShown = false;

 private:
  // True, taking the step, when more than `period` ms have passed since the last step; the
  // first call only starts the clock.
  static bool StepDue(DWORD& last, bool& started, DWORD period);
  bool OpenDoor(std::int32_t& frame, const int (&frames)[4]);
  void LeaveAsLoser();
  void FreeResources();
  void FreeTexts();

  CBitmap* m_pBasic[7] = {};
  CBitmap* m_pDoors = nullptr;
  CBitmap* m_pLastDoor[4] = {};
  CBitmap* m_pResultBack = nullptr;
  CBitmap* m_pResultWindow = nullptr;
  CBitmap* m_pValue = nullptr;
  CBitmap* m_pFace[4] = {};
  CWavePrimary* m_pDoorOpen = nullptr;
  CWavePrimary* m_pCharOut = nullptr;
  CWavePrimary* m_pCharMove = nullptr;

  CTimer m_QuestionTimer;
  CTimer m_LastDoorTimer;
  CTimer m_PartnerTimer;
  DWORD m_dwBasicStep = 0;
  bool m_bBasicStarted = false;
  DWORD m_dwDoorStep = 0;
  bool m_bDoorStarted = false;
  DWORD m_dwLastStep = 0;
  bool m_bLastStarted = false;
  DWORD m_dwFaceTick = 0;
};
