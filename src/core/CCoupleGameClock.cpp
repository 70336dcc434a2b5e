/*
 * Draws the clock for one frame from the elapsed time and the limit, and starts and stops the
 * sounds that go with it. Draw has three phases: inactive, counting down with a looping tick, and
 * ringing once less than 2600 ms remain. The flags that keep a sound from starting again on every
 * frame are shared by all instances, and only a Draw with active 0 clears them, so that call has
 * to come between two runs.
 */
#include "core/CCoupleGameClock.h"

#include "core/Globals.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/CWavePrimary.h"
#include "platform/Clock.h"

namespace {

constexpr int kFaceWidth = 67;
constexpr int kFaceHeight = 64;
constexpr int kFaceX = 244;
constexpr int kFaceY = 0;
constexpr int kStepWidth = 11;
constexpr int kBarHeight = 19;
constexpr int kFullBarWidth = 215;
constexpr int kFullBarHeight = 21;
constexpr int kFullBarX = 313;
constexpr int kFullBarY = 20;
constexpr DWORD kRingBefore = 2600;
constexpr DWORD kRingStep = 125;
constexpr int kRingFaces = 3;

// Shared by every call; the ring faces go on from where the last ring left them.
bool s_bTickStarted = false;
bool s_bRingStarted = false;
int s_iRingStep = 0;
DWORD s_dwLastRingStep = 0;

}  // namespace

CCoupleGameClock::CCoupleGameClock() {
  InitializeValue();
  InitializeResource();
}

CCoupleGameClock::~CCoupleGameClock() { DeleteResource(); }

void CCoupleGameClock::InitializeValue() {}

// Call DeleteResource before loading a second time, because the four pointers are overwritten
// without a delete.
void CCoupleGameClock::InitializeResource() {
  IDirectDraw4* dd = g_pDD ? g_pDD->m_pDD4 : nullptr;
  m_pFace = new CBitmap(dd, "Images\\CoupleSelect\\CoupleGameClock\\AllWatch.pic");
  m_pFace->SetColorKey(RGB(0, 0, 255));
  m_pBar = new CBitmap(dd, "Images\\CoupleSelect\\CoupleGameClock\\Bar.pic");
  m_pTick = new CWavePrimary("Sounds\\Clock\\Clock2.wav", 10);
  m_pRing = new CWavePrimary("Sounds\\Clock\\Ttarurung.wav", 10);
}

void CCoupleGameClock::DeleteResource() {
  delete m_pFace;
  m_pFace = nullptr;
  delete m_pBar;
  m_pBar = nullptr;
  delete m_pTick;
  m_pTick = nullptr;
  delete m_pRing;
  m_pRing = nullptr;
}

void CCoupleGameClock::Draw(int x, int y, DWORD elapsed, DWORD limit, int active) {
  if (active == 0) {
    if (m_pTick) m_pTick->Stop();
    s_bTickStarted = false;
    s_bRingStarted = false;
    return;
  }
  IDirectDrawSurface4* back = g_pDD ? g_pDD->m_pBackSurface : nullptr;
  // A limit under the ring time rings at once instead of wrapping the difference.
  const DWORD countdown = limit > kRingBefore ? limit - kRingBefore : 0;
  if (elapsed < countdown) {
    // With a limit of 62600 the countdown is 60000, so 30000 ms elapsed gives step 10 and a bar
    // 110 pixels wide. The division cannot meet a zero, since elapsed is below countdown here.
    int step = static_cast<int>(static_cast<double>(elapsed) / countdown * 20.0);
    if (step > 19) step = 19;
    if (!s_bTickStarted) {
      if (m_pTick) m_pTick->PlayLoop();
      s_bTickStarted = true;
    }
    if (m_pFace) {
      m_pFace->SetRect(0, 0, kFaceWidth, kFaceHeight);
      m_pFace->DirectDrawDest(kFaceX, kFaceY, back, TRUE);
    }
    // The bar grows 11 pixels a step; at step 0 there is nothing to draw.
    if (m_pBar && step > 0) {
      m_pBar->SetRect(0, 0, step * kStepWidth, kBarHeight);
      m_pBar->DirectDrawDest(x, y, back, FALSE);
    }
    return;
  }
  if (!s_bRingStarted) {
    if (m_pTick) m_pTick->Stop();
    if (m_pRing) m_pRing->Play();
    s_bRingStarted = true;
  }
  const DWORD now = timeGetTime();
  // The unsigned difference stays right when timeGetTime wraps round to 0.
  if (now - s_dwLastRingStep > kRingStep) {
    s_dwLastRingStep = now;
    if (++s_iRingStep >= kRingFaces) s_iRingStep = 0;
  }
  if (m_pFace) {
    m_pFace->SetRect(kFaceWidth * s_iRingStep, 0, kFaceWidth, kFaceHeight);
    m_pFace->DirectDrawDest(kFaceX, kFaceY, back, TRUE);
  }
  // The ringing phase ignores x and y and puts the full bar at its own fixed place.
  if (m_pBar) {
    m_pBar->SetRect(0, 0, kFullBarWidth, kFullBarHeight);
    m_pBar->DirectDrawDest(kFullBarX, kFullBarY, back, FALSE);
  }
}

// The started flags stay set, so a tick loop stopped here is not started again until a Draw with
// active 0.
void CCoupleGameClock::Stop(int keep) {
  if (keep == 0 && m_pTick) m_pTick->Stop();
}
