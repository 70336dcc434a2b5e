#include "core/CWatch.h"

#include "core/Globals.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/CWavePrimary.h"
#include "platform/Clock.h"

namespace {

constexpr int kCell = 180;
constexpr DWORD kRingBefore = 2600;
constexpr DWORD kRingStep = 125;
constexpr int kFirstRingCell = 9;
constexpr int kRingCells = 5;

// Shared by every call, whichever screen draws the clock. The ring faces go on from where the
// last ring left them: the counter is never reset.
bool s_bTickStarted = false;
bool s_bRingStarted = false;
int s_iRingStep = 0;
DWORD s_dwLastRingStep = 0;

}  // namespace

CWatch::CWatch() {
  InitializeValue();
  InitializeResource();
}

CWatch::~CWatch() { DeleteResource(); }

void CWatch::InitializeValue() {}

void CWatch::InitializeResource() {
  m_pWatch = new CBitmap(g_pDD ? g_pDD->m_pDD4 : nullptr, "Images\\Watch\\AllWatch.pic");
  m_pWatch->SetColorKey(RGB(0, 0, 255));
  m_pTick = new CWavePrimary("Sounds\\Clock\\Clock2.wav", 10);
  m_pRing = new CWavePrimary("Sounds\\Clock\\Ttarurung.wav", 10);
}

void CWatch::DeleteResource() {
  delete m_pWatch;
  m_pWatch = nullptr;
  delete m_pTick;
  m_pTick = nullptr;
  delete m_pRing;
  m_pRing = nullptr;
}

void CWatch::Draw(int x, int y, DWORD elapsed, DWORD limit, int active) {
  if (active == 0) {
    if (m_pTick) m_pTick->Stop();
    s_bTickStarted = false;
    s_bRingStarted = false;
    return;
  }
  IDirectDrawSurface4* back = g_pDD ? g_pDD->m_pBackSurface : nullptr;
  // A limit under the ring time rings at once: the plain unsigned difference would wrap and the
  // clock would never ring.
  const DWORD countdown = limit > kRingBefore ? limit - kRingBefore : 0;
  if (elapsed < countdown) {
    int cell = static_cast<int>(static_cast<double>(elapsed) / countdown * 10.0);
    if (cell > 9) cell = 9;
    if (!s_bTickStarted) {
      if (m_pTick) m_pTick->PlayLoop();
      s_bTickStarted = true;
    }
    if (m_pWatch) {
      m_pWatch->SetRect(0, cell * kCell, kCell, kCell);
      m_pWatch->DirectDrawDest(x, y, back, TRUE);
    }
    return;
  }
  if (!s_bRingStarted) {
    if (m_pTick) m_pTick->Stop();
    if (m_pRing) m_pRing->Play();
    s_bRingStarted = true;
  }
  const DWORD now = timeGetTime();
  if (now - s_dwLastRingStep > kRingStep) {
    s_dwLastRingStep = now;
    if (++s_iRingStep >= kRingCells) s_iRingStep = 0;
  }
  if (m_pWatch) {
    m_pWatch->SetRect(0, (s_iRingStep + kFirstRingCell) * kCell, kCell, kCell);
    m_pWatch->DirectDrawDest(x, y, back, TRUE);
  }
}

void CWatch::Stop(int keep) {
  if (keep == 0 && m_pTick) m_pTick->Stop();
}
