/*
 * Runs one frame of the screen that SCREENMODE names. Main looks the mode up in kModes for its log
 * line and track, hands the frame to that screen's object through a switch, and then adds the eye
 * view, the cursor and the notice. A step moves on by writing SCREENMODE, and the new mode gets
 * its own step on the next call. RunSingleGame builds and frees the game of the two Alone modes,
 * while the loser screen stands apart: its pictures are loaded first, then DisplayLoser is
 * repeated until it answers true.
 */
#include "core/CMainGameMode.h"

#include "core/CLog.h"
#include "core/Globals.h"
#include "couple/BoundlessChat.h"
#include "couple/CAdamEve.h"
#include "couple/CEatFood.h"
#include "couple/COctopus.h"
#include "couple/COctopusSingle.h"
#include "couple/CoupleGameResult.h"
#include "couple/SelectGame.h"
#include "couple/SubwayGame.h"
#include "core/CCursor.h"
#include "core/CSea.h"
#include "core/CWatch.h"
#include "engine/CBitmap.h"
#include "engine/CDMusic.h"
#include "engine/CDirectDraw4.h"
#include "engine/CDirectInput.h"
#include "engine/NoticeBox.h"
#include "frontend/CLobby.h"
#include "frontend/CProfile.h"
#include "frontend/CProfileprint.h"
#include "frontend/CSelectAccessary.h"
#include "frontend/CSelectChar.h"
#include "frontend/IDInput.h"
#include "frontend/Shoppingmall.h"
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
#include "meeting/SpeedQuiz.h"
#include "net/CDirectPlay4.h"
#include "net/CMySocket2.h"
#include "net/CPlayer_info.h"
#include "platform/Clock.h"

namespace {

// One row of the mode table: the "Starting" log line and the background track it starts
// (0: none, the previous track keeps playing).
struct ModeRow {
  std::int16_t mode;
  const char* log;
  // Also the index into g_DMusic; PlayTrack accepts 1 to 6 and ignores the rest.
  int track;
};

// A mode without a row still runs its step in Main, but without a log line or a change of track.
constexpr ModeRow kModes[] = {
    {ID_SCREENMODE_OPENINGAVI, " Starting ID_SCREENMODE_OPENINGAVI", 0},
    {ID_SCREENMODE_START, "Starting ID_SCREENMODE_START", 1},
    {ID_SCREENMODE_ID_INPUT, "Starting ID_SCREENMODE_ID_INPUT", 0},
    {ID_SCREENMODE_SELECTCHAR, "Starting ID_SCREENMODE_SELECTCHAR", 0},
    {ID_SCREENMODE_SELECTACCESSARY, "Starting ID_SCREENMODE_SELECTACCESSARY", 4},
    {ID_SCREENMODE_LOBBY, "Starting ID_SCREENMODE_LOBBY", 4},
    {ID_SCREENMODE_MCINTRODUCE, "Starting ID_SCREENMODE_MCINTRODUCE", 0},
    {ID_SCREENMODE_JOINERINTRODISPLAY, "Starting ID_SCREENMODE_JOINERINTRODISPLAY", 3},
    {ID_SCREENMODE_COUPLEGAMESELECT_READY, "Starting ID_SCREENMODE_COUPLEGAMESELECT_READY", 2},
    {ID_SCREENMODE_COUPLEGAMESELECT, "Starting ID_SCREENMODE_COUPLEGAMESELECT", 0},
    {ID_SCREENMODE_DELETE, "Starting ID_SCREENMODE_DELETE", 0},
    {ID_SCREENMODE_QUIZ, "Starting ID_SCREENMODE_QUIZ beside SpeedQuiz", 5},
    {ID_SCREENMODE_LASTMENT, "Starting ID_SCREENMODE_LASTMENT", 0},
    {ID_SCREENMODE_LASTSELECT, "Starting ID_SCREENMODE_LASTSELECT", 5},
    {ID_SCREENMODE_LASTRESULT, "Starting ID_SCREENMODE_LASTRESULT", 2},
    {ID_SCREENMODE_MEETINGRESULT, "Starting ID_SCREENMODE_MEETINGRESULT", 1},
    {ID_SCREENMODE_LASTRESULT_MC, "Starting ID_SCREENMODE_LASTRESULT_MC", 2},
    {ID_SCREENMODE_PROFILE, "Starting ID_SCREENMODE_PROFILE", 0},
    {ID_SCREENMODE_PROFILEPRINT, "Starting ID_SCREENMODE_PROFILEPRINT", 0},
    {ID_SCREENMODE_BANANA, "Starting ID_SCREENMODE_BANANA", 5},
    {ID_SCREENMODE_EATFOOD, "Starting ID_SCREENMODE_EATFOOD", 5},
    {ID_SCREENMODE_OCTOPUS, "Starting ID_SCREENMODE_OCTOPUS", 5},
    {ID_SCREENMODE_CHATTING_TIME, "Starting ID_SCREENMODE_CHATTING_TIME", 6},
    {ID_SCREENMODE_JOINERINTRODISPLAY_RESULT, "Starting ID_SCREENMODE_JOINERINTRODISPLAY_RESULT", 0},
    {ID_SCREENMODE_MENTAL_TEST, "Starting ID_SCREENMODE_MENTAL_TEST", 4},
    {ID_SCREENMODE_BOUNDLESSCHAT, "Starting ID_SCREENMODE_BOUNDLESSCHAT", 0},
    {ID_SCREENMODE_Alone_SQ, "Starting ID_SCREENMODE_Alone_SQ", 5},
    {ID_SCREENMODE_Alone_Couple, "Starting ID_SCREENMODE_Alone_Couple", 5},
    {ID_SCREENMODE_ALONE_COUPLE_DELETE, "Starting ID_SCREENMODE_ALONE_COUPLE_DELETE", 0},
    {ID_SCREENMODE_SHOPPINGMALL, "Starting ID_SCREENMODE_SHOPPINGMALL", 0},
    {ID_SCREENMODE_COUPLEGAME_RESULT, "Starting ID_SCREENMODE_COUPLEGAME_RESULT", 0},
    {ID_SCREENMODE_COUPLEGAME_SUBWAY, "Starting ID_SCREENMODE_COUPLEGAME_SUBWAY", 5},
};

// Answers null for a mode that has no row, so the result must be tested before use.
const ModeRow* FindMode(std::int16_t mode) {
  for (const ModeRow& r : kModes)
    if (r.mode == mode) return &r;
  return nullptr;
}

// Main calls this on every frame of a mode, not just on entry. The range check turns track 0 into
// no call at all, which leaves the earlier music alone.
void PlayTrack(int track) {
  if (track >= 1 && track <= 6) g_DMusic[track].PlayBackground();
}

}  // namespace

bool IsUnflippedMode(std::int16_t mode) {
  return mode == ID_SCREENMODE_BOUNDLESSCHAT || mode == ID_SCREENMODE_SHOPPINGMALL;
}

// The major version is the low word of `version`, and the revision counts only when that is
// exactly 6. Major 6 with a high revision word of 2 is too old, with 3 it passes, and major 7
// passes whatever the revision.
bool IsDirectXTooOld(DWORD version, DWORD revision) {
  const DWORD major = version & 0xFFFF;
  return major < 6 || (major == 6 && (revision >> 16) < 3);
}


namespace {

// The loser screen's period, shared by every caller for the whole run.
CTimer& LoserTimer() {
  // Loading and drawing must use the same timer, because LoadLoserResource resets the period that
  // DisplayLoser measures.
  static CTimer timer;
  return timer;
}

}  // namespace

void CMainGameMode::LoadLoserResource() {
  g_Log.Write(" ## CMainGameMode : LoadLoserResource  - start ##");
  // Freeing the old pictures first lets this be called twice in a row without a leak.
  delete m_pLoserBack;
  delete m_pLoser;
  m_pLoserBack = new CBitmap(g_pDD ? g_pDD->m_pDD4 : nullptr, "Images\\Lsgm\\Background.pic");
  m_pLoser = new CBitmap(g_pDD ? g_pDD->m_pDD4 : nullptr, "Images\\loser1.pic");
  m_pLoser->SetColorKey(RGB(0, 0, 255));
  // A period an earlier showing left open would otherwise end this one before it is drawn.
  LoserTimer().Reset();
  g_Log.Write(" ## CMainGameMode : LoadLoserResource - end ##");
}

void CMainGameMode::UnLoadLoserResource() {
  g_Log.Write(" ### CMainGameMode : UnLoadLoserResource  - start ###");
  delete m_pLoserBack;
  // DisplayLoser tests these pointers, so the null makes it skip the drawing, and a second unload
  // does no harm.
  m_pLoserBack = nullptr;
  delete m_pLoser;
  m_pLoser = nullptr;
  g_Log.Write(" ### CMainGameMode : UnLoadLoserResource - end ###");
}

void CMainGameMode::DeleteLoserResource() { UnLoadLoserResource(); }

// Meant to be called repeatedly: each call before the period ends paints the whole screen again,
// and the call that answers true paints nothing. It works on the primary surface, so no flip is
// needed to show it.
bool CMainGameMode::DisplayLoser() {
  if (LoserTimer().IsElapsed(3000)) return true;
  IDirectDrawSurface4* primary = g_pDD ? g_pDD->m_pPrimarySurface : nullptr;
  // Drawn only while the pictures are loaded; the period runs all the same.
  if (m_pLoserBack) {
    m_pLoserBack->SetRect(0, 0, 800, 600);
    m_pLoserBack->DirectDrawDest(0, 0, primary, FALSE);
  }
  if (m_pLoser) {
    m_pLoser->SetColorKey(RGB(0, 0, 255));
    m_pLoser->SetRect(0, 0, 707, 435);
    m_pLoser->DirectDrawDest(45, 104, primary, TRUE);
    // The caption is the strip of the same picture that starts at row 435, right under the 435
    // rows drawn above.
    m_pLoser->SetRect(0, 435, 370, 26);
    m_pLoser->DirectDrawDest(210, 534, primary, TRUE);
  }
  return false;
}

// Plays one frame of the game and carries its whole life: the first frame creates the input and
// the game, later frames only run it, and the frame on which the game's Main answers 1 frees both
// and picks the next mode. `duringQuiz` decides the time limit, the log lines and where the
// program goes afterwards.
void CMainGameMode::RunSingleGame(bool duringQuiz) {
  if (!duringQuiz) g_Log.WriteIfChanged("Starting ID_SCREENMODE_Alone_Couple");
  // The flag in PI, not the pointers, decides whether to create, so it has to change together with
  // them.
  if (PI->AloneGameCreated == 0) {
    if (duringQuiz) g_Log.Write("SelectGame - New Direct Input -start");
    g_pDirectInput = NewGameInput(g_hInstance, g_hWnd);
    g_pOctopusSingle = new COctopusSingle;
    PI->AloneGameCreated = 1;
  }
  if (duringQuiz) g_Log.WriteIfChanged("Starting ID_SCREENMODE_Alone_SQ");
  PlayTrack(5);
  // During the quiz the limit is the quiz time in ms plus 10000: a g_iQuizTime of 60 gives 70000.
  // Otherwise it is fixed at 76000.
  const DWORD limit = duringQuiz ? static_cast<DWORD>(g_iQuizTime) * 1000 + 10000 : 76000;
  if (g_pOctopusSingle->Main(limit) == 1) {
    delete g_pOctopusSingle;
    // The null matters beyond this function, since Main hides the cursor as long as this pointer
    // is set.
    g_pOctopusSingle = nullptr;
    delete g_pDirectInput;
    g_pDirectInput = nullptr;
    SCREENMODE = duringQuiz ? ID_SCREENMODE_CHATTING_TIME : ID_SCREENMODE_ALONE_COUPLE_DELETE;
    // Back to 0 so that the next entry into either Alone mode builds a new game.
    PI->AloneGameCreated = 0;
  }
}

void CMainGameMode::Main() {
  static CTimer yieldTimer;
  // While a room's session runs, its thread gets the processor about every 500 ms.
  if (DP && DP->m_bThreadRunning && yieldTimer.IsElapsed(500)) Sleep(0);

  // Taken once, so the log line, the track and the step all belong to the same mode even when the
  // step changes SCREENMODE.
  const std::int16_t mode = SCREENMODE;
  const ModeRow* row = FindMode(mode);
  // The two Alone modes are left out because RunSingleGame writes their log lines and starts their
  // track itself.
  if (row && mode != ID_SCREENMODE_Alone_SQ && mode != ID_SCREENMODE_Alone_Couple) {
    g_Log.WriteIfChanged("%s", row->log);
    PlayTrack(row->track);
  }
  // Back from the lobby (its wardrobe button) into a screen of the batch the lobby freed.
  if (m_bFrontEndReleased && (mode == ID_SCREENMODE_SELECTCHAR || mode == ID_SCREENMODE_SELECTACCESSARY ||
                              mode == ID_SCREENMODE_PROFILEPRINT))
    LoadClassResource2();

  switch (mode) {
    case ID_SCREENMODE_OPENINGAVI:
      OpeningAvi();
      break;
    case ID_SCREENMODE_START:
      StartMode();
      break;
    case ID_SCREENMODE_ID_INPUT:
      g_pIDInput->Main();
      break;
    case ID_SCREENMODE_SELECTCHAR:
      g_pSelectChar->Main();
      break;
    case ID_SCREENMODE_SELECTACCESSARY:
      g_pSelectAccessary->Main();
      break;
    case ID_SCREENMODE_LOBBY:
      // Called on every lobby frame, but it returns at once when batches 1 and 2 are already out.
      ReleaseFrontEndResource();
      g_pLobby->Main();
      break;
    case ID_SCREENMODE_MCINTRODUCE:
      g_pMCMent->Main();
      break;
    case ID_SCREENMODE_JOINERINTRODISPLAY:
      g_pJoinerIntroDisplayGM->Main();
      break;
    // Lasts a single frame. It is there that track 2 starts; the selection mode that follows has
    // track 0 and lets it play on.
    case ID_SCREENMODE_COUPLEGAMESELECT_READY:
      g_pSea->Draw();
      SCREENMODE = ID_SCREENMODE_COUPLEGAMESELECT;
      break;
    case ID_SCREENMODE_COUPLEGAMESELECT:
      g_pSelectGame->Main(g_iRoomType);
      break;
    case ID_SCREENMODE_DELETE:
      g_pSea->Draw();
      // The mode stays here, drawing the sea on each frame, until MiddleSync(11) answers true.
      // Only then are the chosen game's resources freed.
      if (PI->MiddleSync(11)) {
        g_pSelectGame->DeleteSelectedGameResource(g_pSelectGame->m_iSelectedGame);
        SCREENMODE = ID_SCREENMODE_LASTMENT;
      }
      break;
    case ID_SCREENMODE_QUIZ:
      g_pSpeedQuiz->Main();
      break;
    case ID_SCREENMODE_LASTMENT:
      g_pLastMent->Main();
      break;
    case ID_SCREENMODE_LASTSELECT:
      g_pLastSelect->Main();
      break;
    case ID_SCREENMODE_LASTRESULT:
      g_pFinalResult->Main();
      break;
    case ID_SCREENMODE_MEETINGRESULT:
      g_pMeetingResult->Main();
      break;
    case ID_SCREENMODE_LASTRESULT_MC:
      g_pSea->Draw();
      // This return also skips the check for lost peers at the end, which then waits for a later
      // frame.
      if (!g_pMCMent->ShowMent(8)) return;  // the MC still speaks: no overlays this frame
      SCREENMODE = ID_SCREENMODE_LASTRESULT;
      break;
    case ID_SCREENMODE_PROFILE:
      g_pProfile->Main();
      break;
    case ID_SCREENMODE_PROFILEPRINT:
      g_pProfileprint->Main();
      break;
    case ID_SCREENMODE_BANANA:
      g_pAdamEve->Main();
      break;
    case ID_SCREENMODE_EATFOOD:
      g_pEatFood->Main();
      break;
    case ID_SCREENMODE_OCTOPUS:
      g_pOctopus->Main();
      break;
    case ID_SCREENMODE_CHATTING_TIME:
      g_pChatTime->Main();
      break;
    case ID_SCREENMODE_JOINERINTRODISPLAY_RESULT:
      g_pIntroDisplayResult->Main();
      break;
    case ID_SCREENMODE_MENTAL_TEST:
      g_pMentalTest->Main();
      break;
    case ID_SCREENMODE_BOUNDLESSCHAT:
      g_pBoundlessChat->Main();
      break;
    case ID_SCREENMODE_Alone_SQ:
      RunSingleGame(true);
      break;
    case ID_SCREENMODE_Alone_Couple:
      RunSingleGame(false);
      break;
    case ID_SCREENMODE_ALONE_COUPLE_DELETE:
      g_pSea->Draw();
      // The same sync number as in ID_SCREENMODE_DELETE, and both lead to ID_SCREENMODE_LASTMENT.
      // No game is freed here because RunSingleGame has already done it.
      if (PI->MiddleSync(11)) {
        g_Log.Write("11번 동기화 완료");
        SCREENMODE = ID_SCREENMODE_LASTMENT;
      }
      break;
    case ID_SCREENMODE_SHOPPINGMALL:
      g_pShoppingmall->Main();
      break;
    case ID_SCREENMODE_COUPLEGAME_RESULT:
      g_pCoupleGameResult->Main();
      break;
    case ID_SCREENMODE_COUPLEGAME_SUBWAY:
      g_pSubwayGame->Main();
      break;
    default:
      break;
  }

  // Overlays, decided by the mode as it stands after the step.
  g_pEyeView->Main();
  // Read again because the step may have changed it: when a step leaves ID_SCREENMODE_OCTOPUS for
  // a mode with a cursor, the cursor is drawn in that same frame.
  const std::int16_t after = SCREENMODE;
  const bool noCursor = after == ID_SCREENMODE_OPENINGAVI || after == ID_SCREENMODE_BANANA ||
                        after == ID_SCREENMODE_EATFOOD || after == ID_SCREENMODE_OCTOPUS ||
                        after == ID_SCREENMODE_BOUNDLESSCHAT || after == ID_SCREENMODE_SHOPPINGMALL ||
                        g_pOctopusSingle != nullptr;
  // Draw takes the corner of the picture, so the mouse position falls 9 pixels right of and 21
  // below that corner.
  if (!noCursor) g_pCursor->Draw(g_iMouseX - 9, g_iMouseY - 21);
  if (!IsUnflippedMode(after)) DrawNotice();
  // Checked after the overlays, so the frame is fully drawn before the box appears and the program
  // is told to quit.
  if (g_bPeerLost.load() == 1) {
    NoticeBox("다른 사용자들과 연결이 끊어졌습니다.");
    g_bQuit = 1;
  }
}

// Shows the text held in CS until the timer reports 10 seconds, then empties it. An empty first
// character means no notice, and the early return then leaves the timer alone.
void CMainGameMode::DrawNotice() {
  static CTimer noticeTimer;
  if (!CS || CS->m_szNotice[0] == '\0') return;
  IDirectDrawSurface4* target = g_pDD ? g_pDD->m_pBackSurface : nullptr;
  if (SCREENMODE == ID_SCREENMODE_BOUNDLESSCHAT && g_pBoundlessChat && g_pBoundlessChat->pBackSurface2)
    target = g_pBoundlessChat->pBackSurface2;
  if (g_pDD) g_pDD->PrintTextTo(target, 30, 550, 12, RGB(255, 0, 0), "%s", CS->m_szNotice);
  // Nothing here restarts the period when the text changes, so a notice that replaces another is
  // shown only for what is left of it.
  if (noticeTimer.IsElapsed(10000)) CS->m_szNotice[0] = '\0';
}
