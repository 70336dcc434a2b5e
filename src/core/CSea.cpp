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
  g_Log.Write("바다 이미지 로드 - 완료");
}

void CSea::DeleteResource() {
  g_Log.Write("바다 이미지 삭제- 시작");
  g_pSurfaceTable->SafeRelease(g_pSurfaceTable->m_pSeaBackGround);
  g_pSurfaceTable->SafeRelease(g_pSurfaceTable->m_pSeaBackAni);
  g_pSurfaceTable->SafeRelease(g_pSurfaceTable->m_pSeaBackAniMC);
  g_Log.Write("바다 이미지 삭제- 완료");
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
  g_pDD->BlitSrc(0, kUpperHeight, g_pSurfaceTable->m_pSeaBackGround, 0, kUpperHeight, 800, 600, 0);
  g_pDD->BlitSrc(0, 0, g_pSurfaceTable->m_pSeaBackAni, 0, kUpperHeight * f, 800, kUpperHeight * (f + 1), 0);
  if (g_pMCMent && g_pMCMent->m_bSpeaking == 1)
    g_pDD->BlitSrc(kMCX, kMCY, g_pSurfaceTable->m_pSeaBackAniMC, 0, kMCHeight * f, kMCWidth, kMCHeight * (f + 1), 0);
}
