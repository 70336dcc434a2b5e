/*
 * Runs the last-message screen, one frame for each call of Main. The outer phase in game_mode
 * waits for the eye view, then lets m_state slide the window in, take the text until the time is
 * up and slide the window out, and at last leaves. The text is copied from the input box while
 * writing lasts and is handed over once, at the moment writing ends. InitializeValue puts both
 * counters and both slides back to their starting values, which a fresh run of the screen depends
 * on.
 */
#include "meeting/LastMent.h"

#include <string>

#include "core/CLog.h"
#include "core/CMainGameMode.h"
#include "core/CSea.h"
#include "core/CWatch.h"
#include "core/Globals.h"
#include "core/InputBox.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "meeting/EyeView.h"
#include "net/CDirectPlay4.h"
#include "net/CPlayer_info.h"
#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/Gdi.h"
#include "platform/Text.h"

namespace {
constexpr const char* kFaceList = "굴림 & 굴림체 & 돋움 & 돋움체";
constexpr DWORD kSlideStepMs = 30;

// True (and the step time taken) when more than a slide step has passed since `last`.
bool StepDue(DWORD& last) {
  // The unsigned difference stays right when timeGetTime wraps. A step is due after 31 ms, not at
  // exactly 30, and a long frame still gives one step, so late steps are not caught up.
  const DWORD now = timeGetTime();
  if (now - last <= kSlideStepMs) return false;
  last = now;
  return true;
}
}  // namespace

LastMent::LastMent() {
  InitializeValue();
  platform::RegisterProbe("lastment", [] {
    std::string out;
    for (int s = 0; s < 8; ++s) out += (s ? "|" : "") + std::string(PI ? PI->LastMentText[s] : "");
    return out;
  });
}

LastMent::~LastMent() { DeleteResource(); }

void LastMent::InitializeValue() {
  g_Log.Write("LastMent - InitializeValue - start");
  m_szLastMent[0] = '\0';
  game_mode = 0;
  m_state = 0;
  // With a step time of 0 the first slide-in check normally passes at once and lifts -1 to 0, so
  // the window starts at x = 610.
  m_iSlideIn = -1;
  m_dwSlideIn = 0;
  m_iSlideOut = 11;
  m_dwSlideOut = 0;
  m_WriteTimer.Reset();
  g_Log.Write("LastMent - InitializeValue - end");
}

void LastMent::InitializeResource() {
  g_Log.Write("LastMent - InitializeResource - start");
  // Frees an earlier set first, so loading twice does not leak the bitmap or the input box.
  DeleteResource();
  m_pWindow = new CBitmap(g_pDD ? g_pDD->m_pDD4 : nullptr, "Images\\Lsgm\\LastMent.pic");
  m_pWindow->SetColorKey(RGB(0, 0, 255));
  m_pInputBox = new InputBox(2400, 200, 1, true);
  m_pInputBox->ApplyImeMode();
  g_Log.Write("LastMent - InitializeResource - end");
}

void LastMent::DeleteResource() {
  if (!m_pWindow && !m_pInputBox) return;
  g_Log.Write("LastMent - DeleteResource - start");
  delete m_pWindow;
  m_pWindow = nullptr;
  delete m_pInputBox;
  m_pInputBox = nullptr;
  g_Log.Write("LastMent - DeleteResource - end");
}

void LastMent::DrawWindow(int x) {
  if (!m_pWindow || !g_pDD) return;
  m_pWindow->SetRect(0, 0, 592, 216);
  m_pWindow->DirectDrawDest(x, 44, g_pDD->m_pBackSurface, TRUE);
}

void LastMent::Leave() {
  g_Log.Write("LastMent - 스피드 퀴즈/셀렉트 게임/ 라스트 멘트 리소스 삭제 - start");
  g_pMainGameMode->UnloadClassResource5();
  g_Log.Write("LastMent - 스피드 퀴즈/셀렉트 게임/ 라스트 멘트 리소스 삭제 - end");
  bool otherSexLeft = PI != nullptr;
  // The other sex holds slots 4-7 when g_iMySex is 1, otherwise 0-3. One slot whose GameSync is
  // not -1 is enough to go on to the final choice; without PI the final choice is taken as well.
  const int first = g_iMySex == 1 ? 4 : 0;
  for (int s = first; s < first + 4 && PI; ++s)
    if (PI->GameSync[s] != -1) otherSexLeft = false;
  if (otherSexLeft) {
    g_Log.Write("LastMent - 다른 성별의 사람들의 접속이 다 끊어 져서 모드를 Meetingresult로 모드 변경");
    SCREENMODE = ID_SCREENMODE_MEETINGRESULT;
  } else {
    g_Log.Write("LastMent - LastSelect로 모드 변경");
    SCREENMODE = ID_SCREENMODE_LASTSELECT;
  }
}

void LastMent::Main() {
  g_pSea->Draw();
  switch (game_mode) {
    case 0:
      // Asked again each frame until the eye view reports that mode 1 is reached; until then the
      // sea alone is drawn here.
      if (!g_pEyeView->SetMode(1)) return;
      g_Log.Write("LastMent - game_mode = 0에서 아이뷰 1되고 클럭 초기화");
      g_pWatch->Draw(0, 0, 0, 0, 0);
      game_mode = 1;
      g_Log.Write("LastMent - game_mode = 0에서 game_mode = 1 세팅");
      return;
    case 1:
      break;
    default:
      Leave();
      return;
  }
  switch (m_state) {
    case 0:
      // Steps 0 to 10 draw at 610, 560 and so on to 110. Step 11 ends the slide and the window
      // rests at 61.
      if (StepDue(m_dwSlideIn)) ++m_iSlideIn;
      if (m_iSlideIn < 11) {
        DrawWindow(610 - 50 * m_iSlideIn);
        return;
      }
      DrawWindow(61);
      m_iSlideIn = 0;
      m_state = 1;
      g_Log.Write("LastMent - 라스트 멘트 쓰는 창이 다 나왔다. - m_state 1세팅");
      return;
    case 1:
      DrawWindow(61);
      if (m_pInputBox) platform::CopyText(m_szLastMent, m_pInputBox->GetText());
      if (g_pDD)
        g_pDD->InputDrawText2(g_pDD->m_pBackSurface, 132, 119, 532, 201, m_szLastMent, 14, 7, TRANSPARENT,
                              RGB(255, 255, 255), 0, kFaceList);
      g_pWatch->Draw(100, 450, m_WriteTimer.m_dwElapsed, 3 * g_iLastMentTime, 1);
      // Three units of 10000 ms give 30 s, the same limit the watch is drawn with.
      if (m_WriteTimer.IsElapsed(3 * g_iLastMentTime)) {
        g_Log.Write("마지막 멘트를 보낸다, DP- Send..");
        // Without a DirectPlay link the text goes straight into the own slot, after a range check
        // on the player number.
        if (DP)
          DP->SendLastMent(m_szLastMent);
        else if (PI && g_iMyPlayerNo >= 0 && g_iMyPlayerNo < 8)
          platform::CopyText(PI->LastMentText[g_iMyPlayerNo], m_szLastMent);
        m_state = 2;
        g_Log.Write("LastMent - 라스트 멘트 쓰는 창 시간제한이 다 되었다. - m_state 2 세팅");
      }
      return;
    default:
      // The mirror of the slide-in: the first step normally gives 10, x = 110, and step 1 gives
      // 560. At 0 nothing is drawn, and game_mode 2 makes the next frame call Leave.
      if (StepDue(m_dwSlideOut)) --m_iSlideOut;
      if (m_iSlideOut <= 0) {
        m_iSlideOut = 11;
        game_mode = 2;
        g_Log.Write("LastMent - 라스트 멘트 쓰는 창이 다 나왔다. - 게임 모드 2 세팅");
        return;
      }
      DrawWindow(610 - 50 * m_iSlideOut);
      return;
  }
}
