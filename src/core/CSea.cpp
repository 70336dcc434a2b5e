#include "core/CSea.h"

#include "core/CLog.h"
#include "core/Globals.h"
#include "engine/CDirectDraw4.h"
#include "engine/CSurfaceTable.h"
#include "engine/LoadPIC.h"
#include "meeting/MCMent.h"
#include "platform/Clock.h"

namespace {

constexpr int kUpperHeight = 273;
constexpr int kMCWidth = 305;
constexpr int kMCHeight = 61;
constexpr int kMCX = 123;
constexpr int kMCY = 20;
constexpr int kFrames = 9;
constexpr DWORD kFrameTime = 200;

// One loop for the whole run: the backdrop goes on from screen to screen and meeting to meeting.
bool s_bStarted = false;
DWORD s_dwPrevious = 0;
DWORD s_dwCurrent = 0;
DWORD s_dwAccumulated = 0;
int s_iFrame = 0;

void Load(IDirectDrawSurface4*& slot, const char* path) {
  // A second load without a release in between must not strand the first surface.
  g_pSurfaceTable->SafeRelease(slot);
  slot = LoadPIC(path);
}

}  // namespace

void CSea::InitializeResource() {
  g_Log.Write("바다 이미지 로드 - 시작");
  Load(g_pSurfaceTable->m_pSeaBackGround, "Images\\Sea\\BackGround.pic");
  Load(g_pSurfaceTable->m_pSeaBackAni, "Images\\Sea\\BackAni.pic");
  Load(g_pSurfaceTable->m_pSeaBackAniMC, "Images\\Sea\\BackAniMC.pic");
  ReleaseComposed();
  g_Log.Write("바다 이미지 로드 - 완료");
}

void CSea::DeleteResource() {
  g_Log.Write("바다 이미지 삭제- 시작");
  g_pSurfaceTable->SafeRelease(g_pSurfaceTable->m_pSeaBackGround);
  g_pSurfaceTable->SafeRelease(g_pSurfaceTable->m_pSeaBackAni);
  g_pSurfaceTable->SafeRelease(g_pSurfaceTable->m_pSeaBackAniMC);
  ReleaseComposed();
  g_Log.Write("바다 이미지 삭제- 완료");
}

void CSea::ReleaseComposed() {
  if (m_pComposed) m_pComposed->Release();
  m_pComposed = nullptr;
  m_iComposedFrame = -1;
}

bool CSea::Compose(int frame) {
  if (m_iComposedFrame == frame) return true;
  IDirectDrawSurface4* back = g_pSurfaceTable->m_pSeaBackGround;
  IDirectDrawSurface4* ani = g_pSurfaceTable->m_pSeaBackAni;
  if (!back || !ani || back->surface().Width() < 800 || back->surface().Height() < 600 ||
      ani->surface().Width() < 800 || ani->surface().Height() < kUpperHeight * kFrames)
    return false;
  if (!m_pComposed) m_pComposed = g_pDD->CreateOffscreenSurface(800, 600);
  if (!m_pComposed) return false;
  const RECT lower{0, kUpperHeight, 800, 600};
  const RECT upper{0, kUpperHeight * frame, 800, kUpperHeight * (frame + 1)};
  if (m_pComposed->BltFast(0, kUpperHeight, back, &lower, DDBLTFAST_WAIT) != DD_OK ||
      m_pComposed->BltFast(0, 0, ani, &upper, DDBLTFAST_WAIT) != DD_OK)
    return false;
  m_iComposedFrame = frame;
  return true;
}

void CSea::Draw() {
  const DWORD now = timeGetTime();
  if (!s_bStarted) {
    s_dwCurrent = now;
    s_bStarted = true;
  }
  s_dwPrevious = s_dwCurrent;
  s_dwCurrent = now;
  s_dwAccumulated += s_dwCurrent - s_dwPrevious;  // unsigned: spans the clock's wrap
  // A long pause moves the loop on by one frame only: the excess is dropped.
  if (s_dwAccumulated > kFrameTime) {
    s_dwAccumulated = 0;
    if (++s_iFrame >= kFrames) s_iFrame = 0;
  }
  if (!g_pDD || !g_pSurfaceTable) return;
  const int f = s_iFrame;
  if (Compose(f) && g_pDD->m_pBackSurface && g_pDD->m_pBackSurface->surface().Width() == 800 &&
      g_pDD->m_pBackSurface->surface().Height() == 600) {
    g_pDD->BlitSrc(0, 0, m_pComposed, 0, 0, 800, 600, 0);
  } else {
    g_pDD->BlitSrc(0, kUpperHeight, g_pSurfaceTable->m_pSeaBackGround, 0, kUpperHeight, 800, 600, 0);
    g_pDD->BlitSrc(0, 0, g_pSurfaceTable->m_pSeaBackAni, 0, kUpperHeight * f, 800, kUpperHeight * (f + 1), 0);
  }
  if (g_pMCMent && g_pMCMent->m_bSpeaking == 1)
    g_pDD->BlitSrc(kMCX, kMCY, g_pSurfaceTable->m_pSeaBackAniMC, 0, kMCHeight * f, kMCWidth, kMCHeight * (f + 1), 0);
}
