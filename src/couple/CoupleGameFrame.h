// What every couple game shares: the frame picture over the board, the top bar with both scores
// and seat numbers (the man's always on the left), the start picture and the end board, the
// number routines, and the timing of the phases (start picture, start sound, play, end board)
// before the scores are handed over. The games derive from it and run their own play.
#pragma once

#include <cstdint>
#include <vector>

#include "core/CTimer.h"
#include "net/DPlayTypes.h"
#include "platform/Win32.h"

class CBitmap;
class CWavePrimary;
struct IDirectDrawSurface4;

// Pictures of the couple games: loaded with pure blue as the colour key, and cells drawn onto the
// back surface.
namespace couplegame {
CBitmap* Keyed(const char* path);
void Draw(CBitmap* b, int sx, int sy, int w, int h, int x, int y, BOOL key = TRUE);
}  // namespace couplegame

class CoupleGameFrame {
 public:
  CoupleGameFrame() = default;
  virtual ~CoupleGameFrame();
  CoupleGameFrame(const CoupleGameFrame&) = delete;
  CoupleGameFrame& operator=(const CoupleGameFrame&) = delete;

  // Number styles: 1 and 2 the top bar's digits (font.pic, 30 px apart), 3 the end board's
  // (TotalScore.pic, 18 px apart).
  enum { STYLE_MAN = 1, STYLE_WOMAN = 2, STYLE_BOARD = 3 };
  // The cell right of the digit 9 in both digit sheets holds a minus sign.
  static constexpr int MINUS_CELL = 10;

  // The frame, the digit sheets and the game's start and end pictures (342x293 each), all keyed
  // with pure blue; FreeFrameResource releases them.
  void LoadFrameResource(const char* startPicture, const char* endPicture);
  void FreeFrameResource();

  // The couple-game choice hands the game over: its partner and, from now on, this client's side,
  // so that a partner who starts playing first lands on his own side of the board.
  void EnterGame(DPID partner);

  // The number's units digit at x, growing to the left; a negative number gets a minus sign
  // before its digits.
  void DrawNumber(int x, int y, int value, int style);
  // One cell of the style's sheet: digits 0-9 or MINUS_CELL; anything else draws nothing.
  void DrawDigit(int x, int y, int digit, int style);
  // Decimal digits of the number's magnitude (0 has one).
  static int CountDigits(int value);
  // The n-th decimal digit from the right of the magnitude (n from 1), 0 beyond the number.
  static int GetDigit(int n, int value);

  void DrawFrame();
  // The frame over a board picture (`w` x `h` at (x, y) on the screen) as one 800x600 picture, or
  // null unless the two cover the whole screen: the board has no transparent pixel and the
  // frame none outside the board. A play frame can then start with a whole copy of it, draw its
  // sprites and put the frame back over them only (DrawFrameOver): the same pixels as the board,
  // the sprites and the whole frame, with no part of the last frame read.
  IDirectDrawSurface4* MakeFramedBoard(CBitmap* board, int w, int h, int x, int y);
  // The frame's visible parts inside `areas` (screen rectangles).
  void DrawFrameOver(const std::vector<RECT>& areas);
  void DrawStartImage();
  void DrawResultBoard();
  void DrawTopBar();
  // The seat cells of the top bar from my seat and my partner's; logs them with `logFormat`
  // ("...나의 번호:%d, 상대방 번호 %d"), a second time with the cells when `logCells`.
  void SetSeatNumberOffsets(const char* logFormat, bool logCells);
  // The cell x of a seat 1-4 in font.pic; 0 for any other seat.
  static int SeatCellX(int seat);

  // Phase timing. Each answers true on the first frame on which its phase has lasted more than
  // `length` (a phase is timed from its first polled frame) and readies the timer for the next.
  bool PhaseOver(DWORD length);
  // The start phase: its first frame plays the start sound and is not timed.
  bool StartPhaseOver(CWavePrimary* startSound, DWORD length);
  bool PlayOver(DWORD length);

  // My own score as counted here, and the couple's total as this client shows it.
  int MyScore() const { return m_iMySide == 1 ? m_iWomanScore : m_iManScore; }
  int CoupleTotal() const;

  DPID m_dpidPartner = 0;
  // 0 this client plays the man's side, 1 the woman's.
  std::int32_t m_iMySide = 0;
  std::int32_t m_iManScore = 0;
  std::int32_t m_iWomanScore = 0;
  std::int32_t m_iMySeatCellX = 0;
  std::int32_t m_iPartnerSeatCellX = 0;

  CBitmap* m_pFrame = nullptr;       // "Images\CoupleSelect\CoupleGameScreen.pic", 800x600
  CBitmap* m_pFont = nullptr;        // "Images\CoupleSelect\font.pic": top-bar digits, seats, plates
  CBitmap* m_pTotalScore = nullptr;  // "Images\CoupleSelect\TotalScore.pic": end-board digits
  CBitmap* m_pStartImage = nullptr;
  CBitmap* m_pEndImage = nullptr;

  // The intro, start and end-board phases share one timer; the play has its own, whose elapsed
  // time feeds the couple clock.
  CTimer m_PhaseTimer;
  CTimer m_PlayTimer;
  // The play's milliseconds as of the last PlayOver.
  DWORD m_dwPlayed = 0;
  bool m_bStartSoundPlayed = false;
  // The start picture and the end board are drawn with the colour key.
  BOOL m_bKeyedBoards = FALSE;

 protected:
  // Back to the first frame of a game: both scores 0 and the timers stopped.
  void ResetFrame();

 private:
  // The frame's parts around its transparent board, found at its first draw.
  std::vector<RECT> m_FrameBands;
  bool m_bFrameBandsFound = false;
  void FindFrameBands();
};
