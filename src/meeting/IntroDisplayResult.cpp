/*
 * Shows the player the marks received from the other sex, one frame per Main call. The scene waits
 * for the MC's line and then for MiddleSync, shows the marks for a fixed time, and lets the MC
 * speak again. An ordinary room then moves to the mental test screen, while a survival room hands
 * each further frame to g_pSelectPartner. The marks come from PI->IntroResult, which must be
 * filled before DrawMarks runs.
 */
#include "meeting/IntroDisplayResult.h"

#include "core/CLog.h"
#include "core/CMainGameMode.h"
#include "core/CSea.h"
#include "core/Globals.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/CWavePrimary.h"
#include "meeting/EyeView.h"
#include "meeting/MCMent.h"
#include "meeting/SelectPartner.h"
#include "net/CPlayer_info.h"

namespace {

constexpr DWORD kMarksMs = 7000;
constexpr int kMarkX[4] = {233, 315, 407, 491};

}  // namespace

IntroDisplayResult::~IntroDisplayResult() { DeleteResource(); }

void IntroDisplayResult::InitializeValue() {
  g_Log.Write("IntroDisplayResult - InitializeValue - start");
  game_mode = 0;
  m_bMentSaid = false;
  m_bSoundPlayed = false;
  m_bEliminationStarted = false;
  m_MarksTimer.Reset();
  g_Log.Write("IntroDisplayResult - InitializeValue - end");
}

void IntroDisplayResult::InitializeResource() {
  g_Log.Write("IntroDisplayResult - InitializeResource - start");
  DeleteResource();
  m_pResult = new CBitmap(g_pDD ? g_pDD->m_pDD4 : nullptr, "Images\\IntroDisplay\\IntroDisplayResult.pic");
  m_pSound = new CWavePrimary("Sounds\\FirstSelect\\Select2.wav", 10);
  g_Log.Write("IntroDisplayResult - InitializeResource - end");
}

void IntroDisplayResult::DeleteResource() {
  // Both pointers are cleared after deletion, so a repeated call ends here.
  if (!m_pResult && !m_pSound) return;
  g_Log.Write("IntroDisplayResult - DeleteResource - start");
  delete m_pResult;
  m_pResult = nullptr;
  delete m_pSound;
  m_pSound = nullptr;
  g_Log.Write("IntroDisplayResult - DeleteResource - end");
}

void IntroDisplayResult::DrawMarks() {
  if (!m_pResult || !g_pDD || g_iMyPlayerNo < 0 || g_iMyPlayerNo > 7 || !PI) return;
  IDirectDrawSurface4* back = g_pDD->m_pBackSurface;
  const bool man = g_iMySex == 1;
  m_pResult->SetRect(0, man ? 0 : 119, 401, 119);
  m_pResult->DirectDrawDest(189, 332, back, FALSE);
  // IntroResult is indexed by rated slot, then rater slot. A man reads raters 4-7, a woman 0-3.
  const int firstRater = man ? 4 : 0;
  for (int c = 1; c <= 4; ++c) {
    const int r = PI->IntroResult[g_iMyPlayerNo][firstRater + c - 1];
    // A value outside 1-4 is no mark, and its place on the panel stays empty.
    if (r < 1 || r > 4) continue;
    // The marks lie below two panels of 119 pixels each, hence 238. Columns go by rater and rows
    // by mark: rater 3 giving 2 is cut from (110, 293) and drawn at x 407.
    m_pResult->SetRect(55 * (c - 1), 238 + 55 * (r - 1), 55, 55);
    m_pResult->DirectDrawDest(kMarkX[c - 1], 384, back, FALSE);
  }
}

void IntroDisplayResult::Main() {
  if (g_pSea) g_pSea->Draw();
  switch (game_mode) {
    case 0:
      // Once the line is over, the flag stops further ShowMent calls while MiddleSync is asked
      // again each frame.
      if (!m_bMentSaid && g_pMCMent->ShowMent(2)) {
        m_bMentSaid = true;
        g_Log.Write("첫인상 평가 결과에서 엠씨 멘트2가 끝났다");
      }
      if (m_bMentSaid && PI->MiddleSync(4)) {
        game_mode = 1;
        m_bMentSaid = false;
        g_Log.Write("첫인상 평가 결과에서 동기화 완료 - game_mode 1 세팅");
      }
      break;
    case 1:
      if (!m_bSoundPlayed) {
        if (m_pSound) m_pSound->Play();
        m_bSoundPlayed = true;
      }
      DrawMarks();
      if (m_MarksTimer.IsElapsed(kMarksMs)) {
        game_mode = 2;
        m_bSoundPlayed = false;
        g_Log.Write("첫인상 평가 결과에서 시간이 지났다. game_mode =2로 세팅");
      }
      break;
    case 2:
      if (g_iRoomType == ROOM_TYPE_SURVIVAL) {
        // The MC's first line of ment 3 starts here; the elimination goes on with the sequence.
        game_mode = 3;
        g_pMCMent->ShowMent(3);
        break;
      }
      // Called each frame until it returns true; only then does the scene unload and change
      // screens.
      if (g_pMCMent->ShowMent(3)) {
        g_Log.Write("첫인상 평가 결과에서 엠씨 멘트3 끝났다");
        g_pEyeView->SetMode(0);
        g_pMainGameMode->UnloadClassResource3();
        SCREENMODE = ID_SCREENMODE_MENTAL_TEST;
        g_Log.Write("첫인상 평가 결과에서 엠씨 이미지와 첫인상 평가와 평가 결과 이미지 삭제");
        g_Log.Write("그리고 스크린 모드 ID_SCREENMODE_MENTAL_TEST으로 변경");
      }
      break;
    default:
      // The handover must happen once, since repeating InitializeValue would restart the
      // elimination on each frame.
      if (!m_bEliminationStarted) {
        m_bEliminationStarted = true;
        g_pEyeView->SetMode(0);
        g_pMainGameMode->UnloadClassResource3();
        g_pSelectPartner->InitializeValue();
      }
      g_pSelectPartner->Main();
      break;
  }
}
