/*
 * Draws the pointer and the trail that follows it, loading the pictures and the chime on the first
 * draw. OnClick only sets flags; the next draw turns them into the pressed picture and one chime,
 * whether that is Draw on the back buffer or DrawPressed on the visible surface. Both need g_pDD
 * and do nothing without it.
 */
#include "core/CCursor.h"

#include "core/Globals.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/CWavePrimary.h"

namespace {

struct Frame {
  int x, y, width, height;
};

constexpr Frame kFrames[4] = {{0, 0, 67, 50}, {67, 0, 70, 50}, {137, 0, 67, 50}, {204, 0, 80, 50}};

// Forward (+1) or backward (-1) through frames 0, 1, 2.
int s_iDirection = 1;

// Moves at most 5 pixels a call and never overshoots: from 0 to 12 it goes 5, 10, 12.
int StepTowards(int from, int to) {
  if (to > from) return (to - from > 5) ? from + 5 : to;
  if (to < from) return (from - to > 5) ? from - 5 : to;
  return from;
}

}  // namespace

CCursor::CCursor() {
  m_FrameTimer.Reset();
  m_TrailTimer.Reset();
  // A new run starts its animation forward.
  s_iDirection = 1;
}

CCursor::~CCursor() {
  delete m_pCursor;
  delete m_pTrail;
  delete m_pChime;
}

// Reads g_pDD without a check, so callers test it first.
void CCursor::Load() {
  if (m_bLoaded) return;
  m_bLoaded = 1;
  m_pCursor = new CBitmap(g_pDD->m_pDD4, "Images\\Cursor\\Cursor.pic");
  m_pCursor->SetColorKey(RGB(0, 0, 255));
  m_pChime = new CWavePrimary("Sounds\\Cursor\\Chime2.wav", 10);
  m_pTrail = new CBitmap(g_pDD->m_pDD4, "Images\\Cursor\\Finkle.pic");
  m_pTrail->SetColorKey(RGB(0, 0, 0));
}

void CCursor::Draw(int x, int y) {
  if (!g_pDD) return;
  Load();
  IDirectDrawSurface4* back = g_pDD->m_pBackSurface;
  if (!m_bPressed) {
    const Frame& f = kFrames[m_iFrame];
    m_pCursor->SetRect(f.x, f.y, f.width, f.height);
    m_pCursor->DirectDrawDest(x, y, back, TRUE);
    if (m_FrameTimer.IsElapsed(200)) {
      m_iFrame += s_iDirection;
      // Turning back to frame 1 keeps the end frames from showing twice: 0, 1, 2, 1, 0, 1.
      if (m_iFrame >= 3) {
        s_iDirection = -1;
        m_iFrame = 1;
      } else if (m_iFrame < 0) {
        s_iDirection = 1;
        m_iFrame = 1;
      }
    }
  } else {
    if (m_bChimePending) {
      m_pChime->Play();
      m_bChimePending = 0;
    }
    const Frame& f = kFrames[3];
    m_pCursor->SetRect(f.x, f.y, f.width, f.height);
    m_pCursor->DirectDrawDest(x, y, back, TRUE);
    if (m_PressedTimer.IsElapsed(200)) m_bPressed = 0;
  }

  m_iTrailX = StepTowards(m_iTrailX, x);
  // With the offsets of the draw below, a trail at rest lies 6 pixels left of x and 8 below y (-15
  // + 23).
  m_iTrailY = StepTowards(m_iTrailY, y - 15);
  m_pTrail->SetRect(44 * m_iTrailFrame, 0, 44, 42);
  m_pTrail->LightenDraw(m_iTrailX - 6, m_iTrailY + 23, back, TRUE);
  if (m_TrailTimer.IsElapsed(100)) m_iTrailFrame = (m_iTrailFrame + 1) % 5;
}

// Several clicks before the next draw give a single chime.
void CCursor::OnClick() {
  m_bPressed = 1;
  m_bChimePending = 1;
}

void CCursor::DrawPressed(int x, int y) {
  if (!g_pDD) return;
  // Normally loaded by the first frame that leaves the opening movie; loading here keeps a
  // screen that blocks earlier from drawing with nothing.
  Load();
  const Frame& f = kFrames[3];
  m_pCursor->SetRect(f.x, f.y, f.width, f.height);
  m_pCursor->DirectDrawDest(x, y, g_pDD->m_pPrimarySurface, TRUE);
  // Clearing the flag here keeps the next Draw from chiming again for the same click.
  if (m_bChimePending) {
    m_pChime->Play();
    m_bChimePending = 0;
  }
}
