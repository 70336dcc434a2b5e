// The chat time in the running client, on the manual clock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../LiveClient.h"
#include "core/CMainGameMode.h"
#include "meeting/ChatTime.h"
#include "meeting/EyeView.h"
#include "meeting/MCMent.h"
#include "net/CPlayer_info.h"

namespace {

class ChatTimeScreen : public LiveClient {
 protected:
  ChatTimeScreen() { clockStart_ = 400000; }
};

// Man 1 of a room of `type`, the show's first batch loaded, entering the chat time.
void EnterChatTime(int type) {
  g_iMySex = 1;
  nMyIndex = 1;
  g_iMyPlayerNo = 0;
  g_iRoomType = type;
  PI->InitializeValue();
  for (int s = 0; s < 8; ++s) PI->GameSync[s] = type == ROOM_TYPE_SURVIVAL && s > 4 ? -1 : 1;
  g_pMainGameMode->LoadClassResource3();
  g_pEyeView->m_iViewState = 1;
  g_pChatTime->InitializeValue();
  g_dwMentLastStep = 0;
  SCREENMODE = ID_SCREENMODE_CHATTING_TIME;
}

TEST_F(ChatTimeScreen, TheNoticeComesOnceAtSeventySecondsAndTheChoiceFollowsTheHundredth) {
  static int notices, noticeAt;
  static DWORD chatStart, leftAt;
  static std::int16_t modeAfter;
  Run([](int n) {
    if (n == 0) {
      EnterChatTime(ROOM_TYPE_4_4);
      return true;
    }
    for (DWORD t = 0; t < 200000 && SCREENMODE == ID_SCREENMODE_CHATTING_TIME; t += 50) {
      platform::AdvanceManualClock(50);
      g_pChatTime->Main();
      if (g_pChatTime->game_mode == 1 && chatStart == 0) chatStart = t;
      int now = 0;
      for (int i = 0; i < 10; ++i)
        now += std::strcmp(PI->ChatText[i], "채팅 종료 30초 전입니다.") == 0 && PI->ChatLine[i].number == 0;
      if (now > notices) {
        notices = now;
        noticeAt = static_cast<int>(t - chatStart);
      }
      leftAt = t - chatStart;
    }
    modeAfter = SCREENMODE;
    return false;
  });
  EXPECT_EQ(notices, 1);
  EXPECT_GT(noticeAt, 70000);
  EXPECT_LE(noticeAt, 70200);  // the clock reads the previous frame's poll
  EXPECT_EQ(modeAfter, ID_SCREENMODE_COUPLEGAMESELECT_READY);
  EXPECT_GT(leftAt, 100000u);
  EXPECT_LT(leftAt, 102000u);  // then the window closes in eleven steps
}

TEST_F(ChatTimeScreen, ASurvivalRoomWaitsAtItsBarrierWithTheEyeViewHiddenBeforeTheElimination) {
  static int stateAtEnd, request;
  Run([](int n) {
    if (n == 0) {
      EnterChatTime(ROOM_TYPE_SURVIVAL);
      PI->GameSync[1] = 8;  // man 2 has not reached the barrier
      return true;
    }
    for (DWORD t = 0; t < 110000; t += 50) {
      platform::AdvanceManualClock(50);
      g_pChatTime->Main();
    }
    stateAtEnd = g_pChatTime->m_bSurvivalSynced;  // still waiting for man 2
    PI->GameSync[1] = 10;
    platform::AdvanceManualClock(50);
    g_pChatTime->Main();
    request = g_pEyeView->m_iViewRequest;
    return false;
  });
  EXPECT_EQ(stateAtEnd, 0);
  EXPECT_EQ(request, 0);
}

}  // namespace
