/*
 * Runs a row of image buttons cut from one bitmap. The owner sets a source rectangle for each
 * state and a screen rectangle for each button, then calls Update to test the mouse and Draw to
 * paint the result. The setters count buttons from 0, while hover, selection and Update's result
 * count from 1, with 0 for none.
 */
#include "core/CButtonGroup.h"

#include "core/CTimer.h"
#include "core/Globals.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"

namespace {

constexpr DWORD kBlinkPeriod = 100;

// One blink phase for every blinking group, so rows on the same screen blink together.
int s_iBlinkPhase = 0;

// Right and bottom are exclusive, so buttons that touch never share a point and an empty rectangle
// holds none.
bool Contains(const RECT& r, int x, int y) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; }

}  // namespace

CButtonGroup::CButtonGroup(const char* path, int count, int mode) {
  m_pBitmap = new CBitmap(g_pDD ? g_pDD->m_pDD4 : nullptr, path);
  // Bounded: the rectangles are kept for ten buttons only.
  m_iCount = count < 0 ? 0 : (count > kMaxButtons ? kMaxButtons : count);
  m_iMode = mode;
  m_iHover = 0;
  m_iSelect = 0;
}

CButtonGroup::~CButtonGroup() {
  delete m_pBitmap;
  m_pBitmap = nullptr;
}

void CButtonGroup::SetStateRect(int button, int state, int left, int top, int right, int bottom) {
  if (button < 0 || button >= kMaxButtons || state < 0 || state >= kStates) return;
  m_rcState[state][button] = RECT{left, top, right, bottom};
}

void CButtonGroup::SetButtonRect(int button, int left, int top, int right, int bottom) {
  if (button < 0 || button >= kMaxButtons) return;
  m_rcButton[button] = RECT{left, top, right, bottom};
}

// Hover is worked out afresh, but a selection stays until another click or SetSelect. Where
// rectangles overlap, the last button gets the hover and the first the click.
int CButtonGroup::Update() {
  m_iHover = 0;
  for (int b = 0; b < m_iCount; ++b) {
    if (Contains(m_rcButton[b], g_iMouseX, g_iMouseY)) m_iHover = b + 1;
    // (0, 0) is no click, whatever rectangle holds that point.
    const bool click = g_iClickX != 0 || g_iClickY != 0;
    if (click && Contains(m_rcButton[b], g_iClickX, g_iClickY)) {
      m_iSelect = b + 1;
      // Using up the click keeps later buttons and groups from taking it too; one that hits no
      // button is left in place.
      g_iClickX = 0;
      g_iClickY = 0;
    }
  }
  return m_iSelect;
}

void CButtonGroup::SetSelect(int button) {
  if (button < 0 || button > m_iCount) return;
  m_iSelect = button;
}

// Indexes are not checked here; Draw passes only buttons below m_iCount.
void CButtonGroup::DrawPiece(int button, int state, BOOL key) {
  if (!m_pBitmap) return;
  const RECT& src = m_rcState[state][button];
  m_pBitmap->SetRectLTRB(src.left, src.top, src.right, src.bottom);
  m_pBitmap->DirectDrawDest(m_rcButton[button].left, m_rcButton[button].top, g_pDD ? g_pDD->m_pBackSurface : nullptr,
                            key);
}

void CButtonGroup::Draw(BOOL key) {
  // Out-of-range values an owner wrote straight into the fields draw as none.
  const int hover = m_iHover >= 1 && m_iHover <= m_iCount ? m_iHover : 0;
  const int select = m_iSelect >= 1 && m_iSelect <= m_iCount ? m_iSelect : 0;
  if (m_iMode == kModeSelect) {
    // Pieces are laid over each other, so on a button both hovered and selected the selected piece
    // ends on top.
    for (int b = 0; b < m_iCount; ++b) {
      DrawPiece(b, 0, key);
      if (hover == b + 1) DrawPiece(b, 1, key);
      if (select == b + 1) DrawPiece(b, 2, key);
    }
  } else if (m_iMode == kModeBlink) {
    // One timer for all groups, like the phase, so several groups drawn together do not speed up
    // the blinking.
    static CTimer s_blinkTimer;
    if (s_blinkTimer.IsElapsed(kBlinkPeriod)) s_iBlinkPhase ^= 1;
    for (int b = 0; b < m_iCount; ++b) {
      int state = 0;
      // A selection stops the blinking. Otherwise all buttons blink, or only the hovered one: with
      // hover 2, button index 1 follows the phase and the rest stay at state 0.
      if (select != 0) state = select == b + 1 ? 2 : 0;
      else if (hover == 0 || hover == b + 1) state = s_iBlinkPhase;
      DrawPiece(b, state, key);
    }
  }
}
