/*
 * Supplies what the couple games share: loading keyed pictures, drawing numbers, the screen frame,
 * the start and end boards and the top bar, and timing the phases. A game loads the frame
 * resources and calls ResetFrame before its first phase, then draws its board and lays the frame
 * over it. The phases share one timer, which is reset as each ends, while the play has its own.
 * The score fields kept here feed both the top bar and the end board.
 */
#include "couple/CoupleGameFrame.h"

#include <algorithm>
#include <climits>

#include "core/CLog.h"
#include "core/Globals.h"
#include "couple/SelectGame.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/CWavePrimary.h"
#include "engine/OpaqueBands.h"
#include "platform/Surface.h"

namespace couplegame {

// Pure blue is the transparent colour. The caller owns the bitmap and deletes it.
CBitmap* Keyed(const char* path) {
  CBitmap* b = new CBitmap(g_pDD ? g_pDD->m_pDD4 : nullptr, path);
  b->SetColorKey(RGB(0, 0, 255));
  return b;
}

void Draw(CBitmap* b, int sx, int sy, int w, int h, int x, int y, BOOL key) {
  // A picture that is not loaded is skipped, so drawing needs no check at the call.
  if (!b) return;
  b->SetRect(sx, sy, w, h);
  b->DirectDrawDest(x, y, g_pDD ? g_pDD->m_pBackSurface : nullptr, key);
}

}  // namespace couplegame

namespace {

using couplegame::Draw;
using couplegame::Keyed;

// The magnitude of any int, INT_MIN included.
long long Magnitude(int value) { return value < 0 ? -static_cast<long long>(value) : value; }

// The seats of the end board: the man's and the woman's, 0 for a partner nobody is.
void BoardSeats(int* man, int* woman) {
  // The partner's slot counts from 0 with the men first: for a woman slot 1 is man 2, for a man
  // slot 5 is woman 2.
  const int partner = g_pSelectGame ? g_pSelectGame->GetPartnerSlot() : -1;
  if (g_iMySex == 2) {
    *man = partner < 0 ? 0 : partner + 1;
    *woman = nMyIndex;
  } else {
    *man = nMyIndex;
    *woman = partner < 0 ? 0 : partner - 3;
  }
}

}  // namespace

CoupleGameFrame::~CoupleGameFrame() { FreeFrameResource(); }

void CoupleGameFrame::LoadFrameResource(const char* startPicture, const char* endPicture) {
  FreeFrameResource();
  m_pFrame = Keyed("Images\\CoupleSelect\\CoupleGameScreen.pic");
  m_pFont = Keyed("Images\\CoupleSelect\\font.pic");
  m_pTotalScore = Keyed("Images\\CoupleSelect\\TotalScore.pic");
  m_pStartImage = Keyed(startPicture);
  m_pEndImage = Keyed(endPicture);
}

void CoupleGameFrame::FreeFrameResource() {
  for (CBitmap** b : {&m_pFrame, &m_pFont, &m_pTotalScore, &m_pStartImage, &m_pEndImage}) {
    delete *b;
    *b = nullptr;
  }
  // The bands describe the picture just deleted; forgetting them makes the next frame picture be
  // scanned afresh.
  m_FrameBands.clear();
  m_bFrameBandsFound = false;
}

void CoupleGameFrame::EnterGame(DPID partner) {
  m_dpidPartner = partner;
  m_iMySide = g_iMySex - 1;
}

// Clears scores and timing only; the side and the partner set by EnterGame stay.
void CoupleGameFrame::ResetFrame() {
  m_iManScore = m_iWomanScore = 0;
  m_PhaseTimer.Reset();
  m_PlayTimer.Reset();
  m_dwPlayed = 0;
  m_bStartSoundPlayed = false;
}

// Zero counts as one digit, so DrawNumber still draws a 0. The sign is not counted.
int CoupleGameFrame::CountDigits(int value) {
  long long m = Magnitude(value);
  int n = 1;
  while (m >= 10) {
    m /= 10;
    ++n;
  }
  return n;
}

// Digits count from the right: for 472, n = 1 gives 2 and n = 3 gives 4. Past the last digit the
// answer is 0.
int CoupleGameFrame::GetDigit(int n, int value) {
  if (n < 1) return 0;
  long long m = Magnitude(value);
  for (int i = 1; i < n && m > 0; ++i) m /= 10;
  return static_cast<int>(m % 10);
}

void CoupleGameFrame::DrawDigit(int x, int y, int digit, int style) {
  if (digit < 0 || digit > MINUS_CELL) return;
  if (style == STYLE_MAN || style == STYLE_WOMAN)
    Draw(m_pFont, 20 * digit, 0, 20, 23, x, y, TRUE);
  else if (style == STYLE_BOARD)
    Draw(m_pTotalScore, 14 * digit, 0, 14, 20, x, y, TRUE);
}

// `x` is the place of the last digit and the number grows to the left: 250 at x 115 in the man's
// style puts 0 at 115, 5 at 85 and 2 at 55. A minus takes the next place, and an unknown style
// draws nothing.
void CoupleGameFrame::DrawNumber(int x, int y, int value, int style) {
  const int gap = style == STYLE_MAN || style == STYLE_WOMAN ? 30 : style == STYLE_BOARD ? 18 : 0;
  const int n = CountDigits(value);
  for (int i = 0; i < n; ++i) DrawDigit(x - gap * i, y, GetDigit(i + 1, value), style);
  if (value < 0) DrawDigit(x - gap * n, y, MINUS_CELL, style);
}

void CoupleGameFrame::FindFrameBands() {
  // The flag, not an empty list, marks the scan as done, so a picture without bands is not scanned
  // every frame. With no picture loaded the flag stays unset and a later call tries again.
  if (m_bFrameBandsFound || !m_pFrame) return;
  m_FrameBands = OpaqueBands(m_pFrame->m_pSurface, RECT{0, 0, 800, 600});
  m_bFrameBandsFound = true;
}

void CoupleGameFrame::DrawFrame() {
  // Only the frame's visible parts: its board is a transparent hole as big as most of the screen.
  FindFrameBands();
  // Without bands the whole picture is drawn, keyed, at the cost of a full-screen blit.
  if (m_FrameBands.empty()) {
    Draw(m_pFrame, 0, 0, 800, 600, 0, 0, TRUE);
    return;
  }
  for (const RECT& r : m_FrameBands)
    Draw(m_pFrame, r.left, r.top, r.right - r.left, r.bottom - r.top, r.left, r.top, TRUE);
}

// Restores the frame over areas that were just redrawn, by drawing where an area and a band
// overlap: x 0-100 and x 80-200 give 80-100. Unlike DrawFrame it draws nothing when there are no
// bands.
void CoupleGameFrame::DrawFrameOver(const std::vector<RECT>& areas) {
  FindFrameBands();
  for (const RECT& a : areas)
    for (const RECT& b : m_FrameBands) {
      const RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                   std::min(a.bottom, b.bottom)};
      if (r.left < r.right && r.top < r.bottom)
        Draw(m_pFrame, r.left, r.top, r.right - r.left, r.bottom - r.top, r.left, r.top, TRUE);
    }
}

// Joins board and frame into one 800x600 surface that can be drawn without a colour key. The
// caller owns the result and must release it. It returns null when the joined picture could differ
// from drawing the two separately, so the caller needs that way as a fallback. The checks read up
// to 480000 pixels, too many to repeat every frame.
IDirectDrawSurface4* CoupleGameFrame::MakeFramedBoard(CBitmap* board, int w, int h, int x, int y) {
  if (!g_pDD || !m_pFrame || !m_pFrame->m_pSurface || !board || !board->m_pSurface) return nullptr;
  const platform::Surface& frame = m_pFrame->m_pSurface->surface();
  const platform::Surface& pic = board->m_pSurface->surface();
  if (frame.Width() != 800 || frame.Height() != 600 || !frame.HasColorKey() || !pic.Contains(RECT{0, 0, w, h}) ||
      x < 0 || y < 0 || x + w > 800 || y + h > 600)
    return nullptr;
  // A transparent pixel in the board would have to show what lies behind it, which a joined
  // picture cannot do.
  if (pic.HasColorKey())
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col)
        if (pic.PixelAt(col, row) == pic.ColorKey()) return nullptr;
  // Each transparent pixel of the frame must lie over the board; elsewhere the new surface would
  // show pixels nobody has written.
  for (int row = 0; row < 600; ++row)
    for (int col = 0; col < 800; ++col)
      if (frame.PixelAt(col, row) == frame.ColorKey() && (col < x || col >= x + w || row < y || row >= y + h))
        return nullptr;
  IDirectDrawSurface4* whole = g_pDD->CreateOffscreenSurface(800, 600);
  if (!whole) return nullptr;
  const RECT cell{0, 0, w, h}, all{0, 0, 800, 600};
  // The board goes down first and the keyed frame over it, so the frame's edges cover the board as
  // they do on screen.
  if (whole->BltFast(x, y, board->m_pSurface, &cell, DDBLTFAST_WAIT) != DD_OK ||
      whole->BltFast(0, 0, m_pFrame->m_pSurface, &all, DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY) != DD_OK) {
    whole->Release();
    return nullptr;
  }
  return whole;
}

void CoupleGameFrame::DrawStartImage() { Draw(m_pStartImage, 0, 0, 342, 293, 230, 127, m_bKeyedBoards); }

void CoupleGameFrame::DrawResultBoard() {
  // The picture comes first, since the numbers below are drawn on top of it.
  Draw(m_pEndImage, 0, 0, 342, 293, 230, 127, m_bKeyedBoards);
  DrawNumber(115, 49, m_iManScore, STYLE_MAN);
  DrawNumber(748, 49, m_iWomanScore, STYLE_WOMAN);
  int man = 0, woman = 0;
  BoardSeats(&man, &woman);
  DrawNumber(352, 219, man, STYLE_BOARD);
  DrawNumber(352, 256, woman, STYLE_BOARD);
  DrawNumber(471, 219, m_iManScore, STYLE_BOARD);
  DrawNumber(471, 256, m_iWomanScore, STYLE_BOARD);
  DrawNumber(471, 317, CoupleTotal(), STYLE_BOARD);
}

int CoupleGameFrame::CoupleTotal() const {
  // Wide: two large received scores must not overflow.
  return static_cast<int>(std::clamp<long long>(static_cast<long long>(m_iManScore) + m_iWomanScore, INT_MIN, INT_MAX));
}

void CoupleGameFrame::DrawTopBar() {
  if (g_iMySex != 1 && g_iMySex != 2) return;
  DrawNumber(115, 49, m_iManScore, STYLE_MAN);
  DrawNumber(748, 49, m_iWomanScore, STYLE_WOMAN);
  Draw(m_pFont, 88, 23, 112, 31, 26, 10, TRUE);
  Draw(m_pFont, 88, 54, 112, 31, 662, 10, TRUE);
  const bool man = g_iMySex == 1;
  // The left place shows the man's seat and the right one the woman's on both clients, so which
  // cell is mine depends on my sex.
  Draw(m_pFont, man ? m_iMySeatCellX : m_iPartnerSeatCellX, 43, 18, 20, 85, 17, TRUE);
  Draw(m_pFont, man ? m_iPartnerSeatCellX : m_iMySeatCellX, 23, 18, 20, 724, 17, TRUE);
}

// Seat 3 gives 16 + 18 * 2 = 52; a seat outside 1-4, such as 0 for no partner, gives 0.
int CoupleGameFrame::SeatCellX(int seat) { return seat >= 1 && seat <= 4 ? 16 + 18 * (seat - 1) : 0; }

void CoupleGameFrame::SetSeatNumberOffsets(const char* logFormat, bool logCells) {
  const int slot = g_pSelectGame ? g_pSelectGame->GetPartnerSlot() : -1;
  const int partnerSeat = slot < 0 ? 0 : g_iMySex == 2 ? slot + 1 : slot - 3;
  m_iMySeatCellX = SeatCellX(nMyIndex);
  m_iPartnerSeatCellX = SeatCellX(partnerSeat);
  g_Log.Write(logFormat, nMyIndex, partnerSeat);
  // The same format is used for the cell offsets, so it must take exactly two integers.
  if (logCells) g_Log.Write(logFormat, m_iMySeatCellX, m_iPartnerSeatCellX);
}

bool CoupleGameFrame::PhaseOver(DWORD length) {
  if (!m_PhaseTimer.IsElapsed(length)) return false;
  // The next phase uses the same timer and must count from its own beginning.
  m_PhaseTimer.Reset();
  return true;
}

// The first call only plays the sound; the phase is timed from the second call on. Clearing the
// flag at the end lets the sound play again in the next game.
bool CoupleGameFrame::StartPhaseOver(CWavePrimary* startSound, DWORD length) {
  if (!m_bStartSoundPlayed) {
    if (startSound) startSound->Play();
    m_bStartSoundPlayed = true;
    return false;
  }
  if (!PhaseOver(length)) return false;
  m_bStartSoundPlayed = false;
  return true;
}

bool CoupleGameFrame::PlayOver(DWORD length) {
  const bool over = m_PlayTimer.IsElapsed(length);
  // Read before the reset below. On the last frame it is set to the full length, so the game clock
  // ends exactly there even when the frame came late.
  m_dwPlayed = over ? length : m_PlayTimer.m_dwElapsed;
  if (over) m_PlayTimer.Reset();
  return over;
}
