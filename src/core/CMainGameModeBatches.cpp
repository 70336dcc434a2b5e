// The resource batches of the frame dispatcher and the reset of every screen.
#include "core/CLog.h"
#include "core/CMainGameMode.h"
#include "core/CSea.h"
#include "core/CWatch.h"
#include "core/Globals.h"
#include "couple/BoundlessChat.h"
#include "couple/CAdamEve.h"
#include "couple/CEatFood.h"
#include "couple/COctopus.h"
#include "couple/SelectGame.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "frontend/Advertise.h"
#include "frontend/CItemList.h"
#include "frontend/CLobby.h"
#include "frontend/CProfile.h"
#include "frontend/CProfileprint.h"
#include "frontend/CSelectAccessary.h"
#include "frontend/CSelectChar.h"
#include "frontend/IDInput.h"
#include "meeting/ChatTime.h"
#include "meeting/EyeView.h"
#include "meeting/FinalResult.h"
#include "meeting/IntroDisplayResult.h"
#include "meeting/JoinerIntroDisplayGM.h"
#include "meeting/LastMent.h"
#include "meeting/LastSelect.h"
#include "meeting/MCMent.h"
#include "meeting/MeetingResult.h"
#include "meeting/MentalTest.h"
#include "net/CDirectPlay4.h"
#include "meeting/SpeedQuiz.h"
#include "net/CPlayer_info.h"
#include "platform/Memory.h"

namespace {

// Across an 800 pixel wide screen, 272 centres the 255 pixel frame: (800 - 255) / 2 = 272.
constexpr int kBarX = 272, kBarY = 290;

// The batches load without a flip between their steps, so the bar has to go straight onto the
// visible surface to be seen.
IDirectDrawSurface4* Visible() { return g_pDD ? g_pDD->m_pPrimarySurface : nullptr; }

}  // namespace

// Calls InitializeValue on this object and on the screens, and goes through their global pointers
// without a check, so all of them, PI included, must exist before the first call.
void CMainGameMode::ResetAllScreens() {
  InitializeValue();
  g_pProfile->InitializeValue();
  g_pIDInput->InitializeValue();
  g_pSelectChar->InitializeValue();
  g_pSelectAccessary->InitializeValue();
  g_pProfileprint->InitializeValue();
  g_pLobby->InitializeValue();
  PI->InitializeValue();
  g_pEyeView->InitializeValue();
  g_pMCMent->InitializeValue();
  g_pJoinerIntroDisplayGM->InitializeValue();
  g_pWatch->InitializeValue();
  g_pIntroDisplayResult->InitializeValue();
  g_pMentalTest->InitializeValue();
  g_pChatTime->InitializeValue();
  g_pSpeedQuiz->InitializeValue();
  g_pSelectGame->InitializeValue();
  g_pAdamEve->InitializeValue();
  g_pEatFood->InitializeValue();
  g_pOctopus->InitializeValue();
  g_pLastMent->InitializeValue();
  g_pLastSelect->InitializeValue();
  g_pFinalResult->InitializeValue();
  g_pMeetingResult->InitializeValue();
  g_pBoundlessChat->InitializeValue();
}

void CMainGameMode::InitializeAllClassValue() {
  g_Log.Write(" ## InitializeAllClassValue - Start ##");
  ResetAllScreens();
  g_Log.Write(" ## InitializeAllClassValue - End ##");
}

// The order counts: the session goes first, then the screens are reset, and only then is the lobby
// set as the mode.
void CMainGameMode::BackToLobby() {
  delete DP;
  // Main tests DP before it reads the session, so the pointer must not be left on the deleted
  // object.
  DP = nullptr;
  InitializeAllClassValue();
  SCREENMODE = ID_SCREENMODE_LOBBY;
  // This resets the screens once more, even if batch 1 is still loaded. The first lobby frame in
  // Main then gives both batches to ReleaseFrontEndResource.
  LoadClassResource1();
  LoadClassResource2();
}

// A total of 0 asks for the empty frame, any other total for the fill alone, so a caller draws the
// frame once and then lays growing fills over it. The picture is loaded on the first call, which
// needs g_pDD.
void CMainGameMode::DrawProgressBar(IDirectDrawSurface4* surface, int step, int total, int x, int y) {
  if (!m_bProgressBarLoaded) {
    m_pProgressBar = new CBitmap(g_pDD->m_pDD4, "Images\\ProgressBar.pic");
    m_pProgressBar->SetColorKey(RGB(0, 0, 255));
    m_bProgressBarLoaded = 1;
  }
  // This branch also keeps a total of 0 away from the division below.
  if (total == 0) {
    m_pProgressBar->SetRect(0, 0, 255, 24);
    m_pProgressBar->DirectDrawDest(x, y, surface, TRUE);
    return;
  }
  // A step past the total would read beside the bar's fill.
  if (step > total) step = total;
  if (step < 0) step = 0;
  // The full bar is 213 pixels wide: step 2 of 5 gives 426 / 5 = 85 pixels.
  const int width = step * 213 / total;
  if (width <= 0) return;
  // The fill lies in the same picture, directly under the 24 rows of the frame, and goes 21 pixels
  // in and 7 down from the frame's corner.
  m_pProgressBar->SetRect(0, 24, width, 10);
  m_pProgressBar->DirectDrawDest(x + 21, y + 7, surface, TRUE);
}

// Each batch loads only when it is not loaded already: the way back to the lobby reloads batch 2
// and face selection asks for it again on its first frame.
void CMainGameMode::LoadClassResource1() {
  g_Log.Write(" ## 메인 게임 모드 - LoadClassResource1 - start ##");
  // Outside the check on purpose of order: the screens are reset on every call, and before their
  // resources are loaded.
  ResetAllScreens();
  if (!m_bBatchLoaded[1]) {
    m_bBatchLoaded[1] = true;
    g_pItemList->ReadItemScript();
    InitializeStartResource();
    g_pProfile->InitializeResource();
    g_pIDInput->InitializeResource();
  }
  g_Log.Write(" ## 메인 게임 모드 - LoadClassResource1 - end ##");
}

void CMainGameMode::LoadClassResource2() {
  g_Log.Write(" ## 메인 게임 모드 - LoadClassResource2 - start ##");
  if (!m_bBatchLoaded[2]) {
    m_bBatchLoaded[2] = true;
    // With the batch back, Main's check on entry to the dressing room and its neighbours must stop
    // asking for it.
    m_bFrontEndReleased = false;
    // The call with total 0 paints the frame; the fills then go from 1 to 5, each drawn before the
    // next load, and the last one when everything is in.
    DrawProgressBar(Visible(), 0, 0, kBarX, kBarY);
    DrawProgressBar(Visible(), 1, 5, kBarX, kBarY);
    g_pSelectChar->InitializeResource();
    DrawProgressBar(Visible(), 2, 5, kBarX, kBarY);
    g_pSelectAccessary->InitializeResource();
    DrawProgressBar(Visible(), 3, 5, kBarX, kBarY);
    g_pProfileprint->InitializeResource();
    DrawProgressBar(Visible(), 4, 5, kBarX, kBarY);
    g_pAdvertise->InitializeResource2();
    DrawProgressBar(Visible(), 5, 5, kBarX, kBarY);
  }
  g_Log.Write(" ## 메인 게임 모드 - LoadClassResource2 - end ##");
}

// The full free: passing false lets the clothes lists go too, including those the lobby had kept.
void CMainGameMode::UnloadClassResource12() {
  g_Log.Write(" ### 메인 게임 모드 - UnloadClassResource12 - start ###");
  FreeBatch1();
  FreeBatch2(false);
  g_Log.Write(" ### 메인 게임 모드 - UnloadClassResource12 - end ###");
}

void CMainGameMode::FreeBatch1() {
  // Makes a second free harmless, for instance when UnloadClassResource12 follows a release by the
  // lobby.
  if (!m_bBatchLoaded[1]) return;
  DeleteStartResource();
  g_pProfile->DeleteResource();
  g_pIDInput->DeleteResource();
  m_bBatchLoaded[1] = false;
}

void CMainGameMode::FreeBatch2(bool keepClothesLists) {
  // The clothes step below runs whatever this flag says. After the lobby's release the flag is
  // already false while the lists still exist, and a later call with false must still reach
  // DeleteClothesResource.
  const bool loaded = m_bBatchLoaded[2];
  if (loaded) {
    g_pSelectChar->DeleteResource();
    g_pSelectAccessary->DeleteResource();
  }
  // The clothes lists may outlive the batch (the lobby keeps them); they go with the next full free.
  if (keepClothesLists)
    g_pSelectAccessary->DeleteClothesPictures();
  else
    g_pSelectAccessary->DeleteClothesResource();
  if (loaded) {
    g_pProfileprint->DeleteResource();
    g_pAdvertise->DeleteResource2();
  }
  m_bBatchLoaded[2] = false;
}

// Nothing the lobby shows comes from batches 1 and 2 (a quarter of the client's memory), and no
// screen after it draws them: the start, login and registration screens are behind it, and the
// way back to the dressing room (its wardrobe button) passes through the mode check in Main. The
// clothes lists stay, because the mall's sale of a worn garment looks it up there.
void CMainGameMode::ReleaseFrontEndResource() {
  // The lobby calls this on each of its frames, so everything below runs only when there is
  // something to free.
  if (!m_bBatchLoaded[1] && !m_bBatchLoaded[2]) return;
  // Has to come before FreeBatch2, which clears the flag tested here. Main reads the mark later to
  // know that batch 2 must be loaded again.
  if (m_bBatchLoaded[2]) m_bFrontEndReleased = true;
  FreeBatch1();
  FreeBatch2(true);
  platform::ReturnFreedMemory();
}

// Loads the resources of two lifetimes at once: the MC, the introductions and their result are
// freed by UnloadClassResource3, the rest by UnloadClassResource7. Only flag 3 is checked, so both
// unloads belong before another load.
void CMainGameMode::LoadClassResource3() {
  g_Log.Write(" ## 메인 게임 모드 - LoadClassResource3 - start ##");
  if (!m_bBatchLoaded[3]) {
    m_bBatchLoaded[3] = true;
    DrawProgressBar(Visible(), 0, 0, kBarX, kBarY);
    DrawProgressBar(Visible(), 1, 8, kBarX, kBarY);
    g_pSea->InitializeResource();
    DrawProgressBar(Visible(), 2, 8, kBarX, kBarY);
    g_pEyeView->LoadResource();
    DrawProgressBar(Visible(), 3, 8, kBarX, kBarY);
    g_pAdvertise->InitializeResource();
    DrawProgressBar(Visible(), 4, 8, kBarX, kBarY);
    PI->InitializeBmp();
    DrawProgressBar(Visible(), 5, 8, kBarX, kBarY);
    g_pMCMent->InitializeResource();
    DrawProgressBar(Visible(), 6, 8, kBarX, kBarY);
    g_pJoinerIntroDisplayGM->InitializeResource();
    DrawProgressBar(Visible(), 7, 8, kBarX, kBarY);
    g_pIntroDisplayResult->InitializeResource();
    DrawProgressBar(Visible(), 8, 8, kBarX, kBarY);
    m_bBatchLoaded[7] = true;  // the sea, eye view, banners and players' pictures stay until batch 7 frees them
  }
  g_Log.Write(" ## 메인 게임 모드 - LoadClassResource3 - end ##");
}

// Flag 7 stays set, because what batch 7 holds is still in use by later screens such as those that
// draw the sea.
void CMainGameMode::UnloadClassResource3() {
  g_Log.Write(" ### 메인 게임 모드 - UnloadClassResource3 - start ###");
  if (m_bBatchLoaded[3]) {
    g_pMCMent->DeleteResource();
    g_pJoinerIntroDisplayGM->DeleteResource();
    g_pIntroDisplayResult->DeleteResource();
    m_bBatchLoaded[3] = false;
  }
  g_Log.Write(" ### 메인 게임 모드 - UnloadClassResource3 - end ###");
}

void CMainGameMode::LoadClassResource5() {
  g_Log.Write(" ## 메인 게임 모드 - LoadClassResource5 - start ##");
  if (!m_bBatchLoaded[5]) {
    m_bBatchLoaded[5] = true;
    DrawProgressBar(Visible(), 0, 0, kBarX, kBarY);
    DrawProgressBar(Visible(), 1, 4, kBarX, kBarY);
    g_pSpeedQuiz->InitializeResource();
    DrawProgressBar(Visible(), 2, 4, kBarX, kBarY);
    // UnloadClassResource5 makes the same test, so g_iRoomType must keep its value between the
    // load and the free for the two to match.
    if (g_iRoomType != ROOM_TYPE_SURVIVAL) g_pSelectGame->InitializeResource();
    DrawProgressBar(Visible(), 3, 4, kBarX, kBarY);
    g_pLastMent->InitializeResource();
    DrawProgressBar(Visible(), 4, 4, kBarX, kBarY);
  }
  g_Log.Write(" ## 메인 게임 모드 - LoadClassResource5 - end ##");
}

void CMainGameMode::UnloadClassResource5() {
  g_Log.Write(" ### 메인 게임 모드 - UnloadClassResource5 - start ###");
  // The flag makes the free a no-op when the batch is not loaded, so it may be called twice.
  if (m_bBatchLoaded[5]) {
    g_pSpeedQuiz->DeleteResource();
    if (g_iRoomType != ROOM_TYPE_SURVIVAL) g_pSelectGame->DeleteResource();
    g_pLastMent->DeleteResource();
    m_bBatchLoaded[5] = false;
  }
  g_Log.Write(" ### 메인 게임 모드 - UnloadClassResource5 - end ###");
}

void CMainGameMode::LoadClassResource6() {
  g_Log.Write(" ## 메인 게임 모드 - LoadClassResource6 - start ##");
  if (!m_bBatchLoaded[6]) {
    m_bBatchLoaded[6] = true;
    DrawProgressBar(Visible(), 0, 0, kBarX, kBarY);
    // With a total of 3 the fill grows by 71 pixels a step: 71, 142, 213.
    DrawProgressBar(Visible(), 1, 3, kBarX, kBarY);
    g_pLastSelect->InitializeResource();
    DrawProgressBar(Visible(), 2, 3, kBarX, kBarY);
    g_pFinalResult->InitializeResource();
    DrawProgressBar(Visible(), 3, 3, kBarX, kBarY);
  }
  g_Log.Write(" ## 메인 게임 모드 - LoadClassResource6 - end ##");
}

void CMainGameMode::UnloadClassResource6() {
  g_Log.Write(" ### 메인 게임 모드 - UnloadClassResource6 - start ###");
  if (m_bBatchLoaded[6]) {
    g_pLastSelect->DeleteResource();
    g_pFinalResult->DeleteResource();
    m_bBatchLoaded[6] = false;
  }
  g_Log.Write(" ### 메인 게임 모드 - UnloadClassResource6 - end ###");
}

void CMainGameMode::UnloadClassResource7() {
  g_Log.Write(" ### 메인 게임 모드 - UnloadClassResource7 - start ###");
  // The meeting result loads its own pictures on its first frame; they always go here.
  g_pMeetingResult->DeleteResource();
  // Only LoadClassResource3 sets this flag; there is no load function for batch 7.
  if (m_bBatchLoaded[7]) {
    g_pEyeView->DeleteResource();
    g_pAdvertise->DeleteResource();
    PI->DeleteResource();
    g_pSea->DeleteResource();
    m_bBatchLoaded[7] = false;
  }
  g_Log.Write(" ### 메인 게임 모드 - UnloadClassResource7 - end ###");
}

void CMainGameMode::LoadClassResource8() {
  g_Log.Write(" ## 메인 게임 모드 - LoadClassResource8 - start ##");
  if (!m_bBatchLoaded[8]) {
    m_bBatchLoaded[8] = true;
    DrawProgressBar(Visible(), 0, 0, kBarX, kBarY);
    DrawProgressBar(Visible(), 1, 3, kBarX, kBarY);
    g_pBoundlessChat->InitializeResource();
    DrawProgressBar(Visible(), 2, 3, kBarX, kBarY);
    // g_pAdvertise has three separate sets, in batches 2, 3 and 8, and each must be freed by the
    // delete call with the same ending.
    g_pAdvertise->InitializeResource3();
    DrawProgressBar(Visible(), 3, 3, kBarX, kBarY);
  }
  g_Log.Write(" ## 메인 게임 모드 - LoadClassResource8 - end ##");
}

void CMainGameMode::UnloadClassResource8() {
  g_Log.Write(" ### 메인 게임 모드 - UnloadClassResource8 - start ###");
  if (m_bBatchLoaded[8]) {
    g_pBoundlessChat->DeleteResource();
    // Frees only the third set; the banners loaded with batch 3 stay until UnloadClassResource7.
    g_pAdvertise->DeleteResource3();
    m_bBatchLoaded[8] = false;
  }
  g_Log.Write(" ### 메인 게임 모드 - UnloadClassResource8 - end ###");
}
