// The frame dispatcher: one call of Main is one frame of the current screen mode, with the
// overlays common to every screen. It also owns the start screens and the resource batches.
#pragma once

#include <cstdint>

#include "core/CTimer.h"
#include "engine/CAviSurface.h"
#include "platform/Win32.h"

class CBitmap;
class CWavePrimary;

class CMainGameMode {
 public:
  CMainGameMode();
  virtual ~CMainGameMode();

  void Main();
  void DrawNotice();

  void InitializeValue();
  void InitializeAllClassValue();

  // Resource batches.
  void LoadClassResource1();
  void LoadClassResource2();
  void UnloadClassResource12();
  void LoadClassResource3();
  void UnloadClassResource3();
  void LoadClassResource5();
  void UnloadClassResource5();
  void LoadClassResource6();
  void UnloadClassResource6();
  void UnloadClassResource7();
  void LoadClassResource8();
  void UnloadClassResource8();
  // The way back to the lobby at the end of a meeting, once the caller has freed what it holds:
  // the room's session is left first, so that no late message of the old room reaches the reset
  // screens; then every screen is reset, batches 1 and 2 come back and the lobby follows.
  void BackToLobby();
  // The lobby frees the front end's batches while it shows, and the screens it leads back to
  // (the dressing room, then face selection or the card) load batch 2 again on entry.
  void ReleaseFrontEndResource();

  // Start screens.
  void OpeningAvi();
  void StartMode();
  void InitializeStartResource();
  void DeleteStartResource();
  void DrawLogoAni();
  void StaffShow();
  void DrawProgressBar(IDirectDrawSurface4* surface, int step, int total, int x, int y);

  // Loser screen.
  void LoadLoserResource();
  void UnLoadLoserResource();
  // The same as UnLoadLoserResource.
  void DeleteLoserResource();
  // Draws the loser screen on the visible surface; true once its 3 seconds are over.
  bool DisplayLoser();

  std::uint8_t m_bProgressBarLoaded = 0;
  CBitmap* m_pProgressBar = nullptr;
  CBitmap* m_pLoserBack = nullptr;  // "Images\Lsgm\Background.pic", 800x600
  CBitmap* m_pLoser = nullptr;      // "Images\loser1.pic": the picture (0,0)-(707,435), the caption below

  // Opening movie and start screen.
  CAviSurface m_AviSurface;
  std::uint8_t m_bMovieStarted = 0;
  CBitmap* m_pLogoAni = nullptr;
  CBitmap* m_pStaff = nullptr;
  CWavePrimary* m_pClickSound = nullptr;
  CWavePrimary* m_pMoveSound = nullptr;
  RECT m_rcButton[5][3] = {};
  POINT m_ptButton[5] = {};
  std::int32_t m_iStartState = 1;
  std::uint8_t m_bButtonHover[5] = {};
  CTimer m_LogoDelay;
  std::uint8_t m_bLogoOn = 0;
  std::int32_t m_iStaffPage = 0;
  std::int32_t m_iDots = 0;
  std::int32_t m_iLogoFrame = 0;
  DWORD m_dwLogoNow = 0;
  DWORD m_dwLogoLast = 0;
  DWORD m_dwLogoInterval = 150;

 private:
  void RunSingleGame(bool duringQuiz);
  void ResetAllScreens();
  void FreeBatch1();
  // Without the dressing room's clothes lists when `keepClothesLists`: only their pictures go.
  void FreeBatch2(bool keepClothesLists);
  bool StaffPageStep(int page);

  // Which batches are loaded, so that a batch asked for twice is not loaded over itself.
  bool m_bBatchLoaded[9] = {};
  // Set while batch 2 is out because the lobby freed it (not before face selection first loads it).
  bool m_bFrontEndReleased = false;
  bool m_bStartModeLogged = false;
  // The staff pages' own state, kept for the whole run.
  struct StaffPageState {
    int phase = 0;
    bool secondHalf = false;
    int counter = 0;
    bool held = false;
  };
  StaffPageState m_Staff[10];
};

// The modes whose screens draw on the visible surface themselves: the main loop does not flip.
bool IsUnflippedMode(std::int16_t mode);

// The start-up gate on the platform's DirectX version: true when the version is older than
// 6.1a (low word of the version below 6, or 6 with the revision's high word below 3).
bool IsDirectXTooOld(DWORD version, DWORD revision);
