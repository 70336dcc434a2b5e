/*
 * Runs the room's timed talk one frame at a time. Main draws g_pSea, then does the step for
 * game_mode: the MC's line and the opening of the eye view's chat window, the chat under the stage
 * clock, the closing, and last either the next screen or, in a survival room, the partner
 * selection. A step repeats until it reports that it is done, so InitializeValue has to run before
 * the stage is entered again.
 */
#include "meeting/ChatTime.h"

#include <string>

#include "core/CLog.h"
#include "core/CSea.h"
#include "core/CWatch.h"
#include "core/Globals.h"
#include "meeting/EyeView.h"
#include "meeting/MCMent.h"
#include "meeting/SelectPartner.h"
#include "net/CPlayer_info.h"
#include "platform/Automation.h"

ChatTime::ChatTime() {
  InitializeValue();
  platform::RegisterProbe("chatlog", [] {
    CPlayer_info::DrawnLine lines[9];
    const int n = PI ? PI->ChatLinesToDraw(lines) : 0;
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? "|" : "") + std::string(lines[i].text);
    return out;
  });
}

void ChatTime::InitializeValue() {
  g_Log.Write("ChatTime - InitializeValue - start");
  game_mode = 0;
  m_bMentSaid = m_bNoticeGiven = m_bSurvivalSynced = 0;
  m_ChatTimer.Reset();
  g_Log.Write("ChatTime - InitializeValue - end");
}

void ChatTime::Main() {
  g_pSea->Draw();
  switch (game_mode) {
    case 0:
      if (!m_bMentSaid) {
        if (!g_pMCMent->ShowMent(5)) return;
        m_bMentSaid = 1;
        g_Log.Write("채팅 타임 MC멘트 종료");
      }
      if (!g_pEyeView->DisplayChat()) return;
      g_Log.Write("채팅 타임 DisplayChat 완료");
      g_pEyeView->SetMode(1);
      g_pWatch->Draw(0, 0, 0, 0, 0);
      game_mode = 1;
      g_Log.Write("채팅 타임 game_mode = 1 세팅");
      return;
    case 1: {
      g_pEyeView->ExecuteChat();
      // With the 20000 ms unit the limit is 100000 ms, so the notice comes once more than 70000 ms
      // have passed. The subtraction below is unsigned: the limit must stay at 30000 or more, or
      // it wraps.
      const DWORD limit = 5 * g_iChatTime;
      g_pWatch->Draw(50, 150, m_ChatTimer.m_dwElapsed, limit, 1);
      if (m_ChatTimer.m_dwElapsed > limit - 30000 && !m_bNoticeGiven) {
        g_Log.Write("채팅 타임 - 채팅 종료 30초전 메시지 출력 - start");
        if (PI) PI->AddChat(g_iMySex, 0, 0, "채팅 종료 30초 전입니다.");
        g_Log.Write("채팅 타임 - 채팅 종료 30초전 메시지 출력 - start");
        m_bNoticeGiven = 1;
      }
      if (m_ChatTimer.IsElapsed(limit)) {
        game_mode = 2;
        g_Log.Write("채팅 타임 - 시간 종료 game_mode 2 세팅");
      }
      return;
    }
    case 2:
      if (!g_pEyeView->HideChat()) return;
      g_Log.Write("채팅 타임 - Display Chat 완료");
      if (g_iRoomType == ROOM_TYPE_SURVIVAL)
        game_mode = 3;
      else
        SCREENMODE = ID_SCREENMODE_COUPLEGAMESELECT_READY;
      return;
    default:
      // The selection waits for the sync; its state is cleared once here, and its Main then runs
      // on every later frame.
      if (!m_bSurvivalSynced) {
        if (!PI || !PI->MiddleSync(10)) return;
        g_pEyeView->SetMode(0);
        g_pSelectPartner->InitializeValue();
        m_bSurvivalSynced = 1;
        g_Log.Write("서바이벌 미팅 채팅모드에서 동기화 완료");
      }
      g_pSelectPartner->Main();
      return;
  }
}
