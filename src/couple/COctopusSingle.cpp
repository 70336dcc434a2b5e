/*
 * Plays the octopus game alone, reusing the base's phases and play step with rules that open all
 * 16 holes and send no play messages. The constructor resets the values and loads the resources,
 * so the caller only calls Main each frame until it returns 1. Unlike the couple game it leaves
 * the screen mode alone and reports its end through that return value.
 */
#include "couple/COctopusSingle.h"

#include "core/CLog.h"
#include "core/Globals.h"
#include "meeting/EyeView.h"
#include "net/CDirectPlay4.h"
#include "platform/Window.h"

COctopusSingle::COctopusSingle() : COctopus(Quiet{}) {
  InitializeValue();
  InitializeResource();
}

// The base destructor frees again afterwards, which does nothing because the pointers are already
// null.
COctopusSingle::~COctopusSingle() { DeleteResource(); }

void COctopusSingle::InitializeValue() {
  g_Log.Write("문어잡기 싱글 변수 초기화 시작");
  ResetOctopus();
  g_Log.Write("문어잡기 싱글 변수 초기화 끝");
}

void COctopusSingle::InitializeResource() {
  g_Log.Write("문어잡기 싱글 리소스 초기화 시작");
  LoadOctopusResource("Images\\CoupleSelect\\Octopus\\OCTSStart.pic");
  g_Log.Write("문어잡기 싱글 리소스 초기화 끝");
}

void COctopusSingle::DeleteResource() {
  g_Log.Write("문어잡기 싱글 리소스 삭제 시작");
  FreeOctopusResource();
  g_Log.Write("문어잡기 싱글 리소스 삭제 끝");
}

// The limit is read anew on each call, so the caller should pass the same value throughout: 60000
// gives 42000 ms of play, 12000 gives none. The states stay at OCT_RESULT after the end, so a
// further call would run the end board again.
int COctopusSingle::Main(DWORD limitMs) {
  // A limit shorter than the frame phases leaves no play rather than wrapping round.
  const DWORD playTime = limitMs > FRAME_PHASES ? limitMs - FRAME_PHASES : 0;
  int over = 0;
  if (current_state == OCT_INTRO || current_state2 == OCT_INTRO) {
    if (g_pEyeView) g_pEyeView->SetMode(0);
    Intro("문어잡기 싱글: 나의 번호:%d, 상대방 번호 %d", "문어잡기 싱글 current_state=OCT_STARTMENT로 전환");
  } else if (current_state == OCT_STARTMENT || current_state2 == OCT_STARTMENT) {
    // The system cursor is shown from the start of play and hidden again when the end board
    // closes; the two calls must stay paired.
    if (Start("문어잡기 싱글 current_state=OCT_DELAY로 전환")) ShowCursor(TRUE);
  } else if (current_state == OCT_RESULT || current_state2 == OCT_RESULT) {
    if (EndBoard()) {
      // Only a player without a couple game reports: his score is his couple's total too.
      if (SCREENMODE == ID_SCREENMODE_Alone_Couple && DP) DP->SendCoupleGameResult(MyScore(), MyScore());
      ShowCursor(FALSE);
      over = 1;
    }
  } else if (Play(Rules{true, 0, 1, playTime})) {
    SetBothStates(OCT_RESULT);
    g_Log.Write("문어잡기 싱글 current_state=OCT_RESULT");
  }
  DrawTopBar();
  return over;
}
