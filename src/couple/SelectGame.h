// The couple-game choice: each player picks one of the four games on a 2x2 panel within 30
// seconds; the session's host decides every request, so that no two players of one sex hold the
// same game. The man and the woman holding one game play it together; a player left alone plays
// the single octopus game.
#pragma once

#include <cstdint>

#include "core/CTimer.h"
#include "net/DPlayTypes.h"
#include "platform/Win32.h"

class CBitmap;
class CWavePrimary;

class SelectGame {
 public:
  SelectGame();
  virtual ~SelectGame();
  SelectGame(const SelectGame&) = delete;
  SelectGame& operator=(const SelectGame&) = delete;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_COUPLEGAMESELECT for the room type.
  void Main(int roomType);

  // The first slot of the other sex holding my game, -1 when none.
  int GetPartnerSlot();
  // That slot's player id; -1 (with the display switched to GDI) when there is none.
  DPID GetPartnerDpid();
  // Loads the chosen game (1-4), hands it its partner, creates the game input and sets the mode.
  void LoadSelectedGameResource(int game);
  // Frees that game's resources and the game input.
  void DeleteSelectedGameResource(int game);
  // True when a player of the slot's sex (the slot included) holds the game.
  bool IsGameTaken(int slot, int game);

  CBitmap* m_pPanel = nullptr;    // "Images\CoupleSelect\SelPanel.pic", 346x519
  CBitmap* m_pChoice = nullptr;   // "Images\CoupleSelect\SelChoice.pic": 120x106 looks, unavailable and hovered
  CBitmap* m_pZoom[4] = {};       // "Images\CoupleSelect\SelZoom0.pic" to "SelZoom3.pic", 800x600
  CWavePrimary* m_pSelectSound = nullptr;  // "Sounds\CoupleSelect\Select2.wav"
  // The 30-second count has begun; the time-out request has gone out.
  std::uint8_t m_bClockStarted = 0;
  std::uint8_t m_bRandomSent = 0;
  // 0 waiting for the MC, 1 choosing, 2 zoomed and waiting at the barrier.
  std::int32_t game_mode_state = 0;
  // The panel cell under the mouse in the sheet's row order: 1 top-left, 2 bottom-left,
  // 3 top-right, 4 bottom-right, 0 none.
  std::int32_t m_iHover = 0;
  // The game asked of the host and not yet answered (or refused and still shown), 0 none.
  std::int32_t m_iPendingGame = 0;
  std::int32_t m_iZoomStep = 0;
  CTimer m_RefuseTimer;
  // The game assigned to me (1-4), 0 none; the dispatcher frees it in ID_SCREENMODE_DELETE.
  std::int32_t m_iSelectedGame = 0;
  // The 30-second count: the time of its last step and the milliseconds counted.
  DWORD m_dwCountLast = 0;
  DWORD m_dwCountElapsed = 0;
  // When the time-out request last went out.
  DWORD m_dwRandomSentAt = 0;

 private:
  void Choose(int roomType);
  // Steps the 30-second count and draws the stage clock; true once the count has run out.
  bool CountDown();
  void HoverAndClick(int roomType);
  void DrawLook(int game, bool unavailable);
  void DrawTaken(int roomType);
  void Zoom();
  void FreeResource();
};
