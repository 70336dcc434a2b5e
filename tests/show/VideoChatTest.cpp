// The video chat in the running client, on the manual clock: the composing surface and its
// keyed copy, the partner leaving, presents, and the way in and out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../LiveClient.h"
#include "PartnerPicture.h"
#include "core/CMainGameMode.h"
#include "couple/BoundlessChat.h"
#include "engine/CCamera.h"
#include "engine/CDirectDraw4.h"
#include "frontend/CItemList.h"
#include "net/CMySocket2.h"
#include "net/CPlayer_info.h"
#include "net/ServerPackets.h"
#include "platform/GdiText.h"
#include "platform/Surface.h"
#include "platform/Text.h"

namespace {

class VideoChat : public LiveClient {
 protected:
  VideoChat() {
    clockStart_ = 500000;
    withServer_ = true;
  }
};

// Man 2 (slot 1) and woman 3 (slot 6) chose each other; no peer session.
void EnterCouple() {
  g_iMySex = 1;
  nMyIndex = 2;
  g_iMyPlayerNo = 1;
  g_iRoomType = ROOM_TYPE_4_4;
  PI->InitializeValue();
  for (int s = 0; s < 8; ++s) {
    PI->GameSync[s] = 1;
    PI->Face[s] = s % 4 + 1;
  }
  PI->FinalSelect[1] = 3;
  PI->FinalSelect[6] = 2;
  PI->BlPartner = 7;
  platform::CopyText(PI->ID[6], "woman3");
  platform::CopyText(PI->Name[1], "민준");
  g_pBoundlessChat->InitializeValue();
  SCREENMODE = ID_SCREENMODE_BOUNDLESSCHAT;
  g_iClickX = g_iClickY = 0;
  g_iMouseX = g_iMouseY = 5;
}

void Frame() { g_pBoundlessChat->Main(); }

TEST_F(VideoChat, ThePartnersPictureShowsThroughTheKeyedCopyDoubled) {
  static std::vector<WORD> shown;
  static WORD composed;
  Run([](int n) {
    if (n == 0) {
      EnterCouple();
      return true;
    }
    Frame();  // entering
    // The partner's webcam is set up and on, and a picture has come.
    const std::vector<WORD> frame = ReceivePartnerPicture();
    for (int i = 0; i < 3; ++i) {
      platform::AdvanceManualClock(50);
      Frame();
    }
    // Column 5, row 7 of the picture covers the 2x2 block at (421 + 10, 169 + 14).
    platform::Surface& screen = g_pDD->m_pPrimarySurface->surface();
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) shown.push_back(screen.PixelAt(431 + dx, 183 + dy));
    shown.push_back(frame[5 * CCamera::FRAME_HEIGHT + 7]);
    composed = g_pBoundlessChat->pBackSurface2->surface().PixelAt(431, 183);
    return false;
  });
  ASSERT_EQ(shown.size(), 5u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(shown[i], shown[4]) << i;
  EXPECT_EQ(composed, 0x1F);  // the composing surface leaves the area transparent
}

TEST_F(VideoChat, APartnerWhoLeftIsNoticedOnceAndLinesStillGoToTheOwnLog) {
  static std::string probe;
  Run([](int n) {
    if (n == 0) {
      EnterCouple();
      return true;
    }
    Frame();
    PI->GameSync[6] = -1;
    for (int i = 0; i < 5; ++i) Frame();
    probe = platform::RunAutomationCommand("probe videochat");
    return false;
  });
  EXPECT_EQ(probe, platform::Cp949ToUtf8("    ***  당신의 파트너는 접속이 끊어졌습니다. ***"));
}

TEST_F(VideoChat, TheLogIsDrawnOnTheChatsOwnSurfaceInEachKindsColour) {
  static std::vector<platform::TextRecord> drawn;
  Run([](int n) {
    if (n == 0) {
      EnterCouple();
      return true;
    }
    Frame();
    PI->AddBlChat(1, "hi %s");
    PI->AddBlChat(2, "hello");
    PI->AddBlChat(0, "notice");
    platform::StartTextRecording();
    platform::TakeTextRecords();
    Frame();
    for (const platform::TextRecord& r : platform::TakeTextRecords())
      // The log's rows above the chat line; its empty rows draw nothing to see.
      if (r.x == 242 && r.y < 540 && !r.text.empty() && r.surface == &g_pBoundlessChat->pBackSurface2->surface())
        drawn.push_back(r);
    platform::StopTextRecording();
    return false;
  });
  // The newest line last, at the log's bottom row.
  ASSERT_EQ(drawn.size(), 3u);
  const struct {
    const char* text;
    int y;
    COLORREF colour;
  } want[] = {{"[남] hi %s", 306 + 13 * 14, RGB(100, 255, 100)},
              {"[여] hello", 306 + 13 * 15, RGB(255, 255, 0)},
              {"notice", 306 + 13 * 16, RGB(255, 0, 0)}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(drawn[i].text, want[i].text);
    EXPECT_EQ(drawn[i].y, want[i].y);
    EXPECT_EQ(drawn[i].colour, want[i].colour);
  }
}

TEST_F(VideoChat, WithoutAPartnerWhoChoseMeTheChatIsNotEnteredAndTheLobbyFollows) {
  static std::int16_t modeAfter;
  Run([](int n) {
    if (n == 0) {
      EnterCouple();
      PI->FinalSelect[6] = 1;  // she chose man 1
      return true;
    }
    Frame();
    modeAfter = SCREENMODE;
    return false;
  });
  EXPECT_EQ(modeAfter, ID_SCREENMODE_LOBBY);
}

TEST_F(VideoChat, APresentLeavesTheGiversItemsOnlyOnceSentAndAnUnknownItemStays) {
  static std::vector<std::string> itemsAfter, expected;
  static std::string unknownKept, given;
  static int start;
  Run([](int n) {
    if (n == 0) {
      EnterCouple();
      PI->MyLevel = 12;
      PI->MyItemCount = 2;
      platform::CopyText(PI->MyItemCode[0], g_pItemList->m_szCode[3]);
      platform::CopyText(PI->MyItemCode[1], g_pItemList->m_szCode[5]);
      expected = {g_pItemList->m_szCode[3]};
      given = g_pItemList->m_szCode[5];
      return true;
    }
    if (!CS || !CS->m_bConnected) return n < 2000;
    if (start == 0) {
      start = n;
      Frame();  // entering
    }
    auto click = [](int x, int y) {
      g_iClickX = x;
      g_iClickY = y;
      Frame();
    };
    click(700, 340);  // the present button
    g_pBoundlessChat->m_iSelectedLine = 1;
    click(680, 580);  // give
    for (int i = 0; i < 3; ++i) {
      platform::AdvanceManualClock(300);
      Frame();
    }
    for (int i = 0; i < PI->MyItemCount; ++i) itemsAfter.push_back(PI->MyItemCode[i]);
    // An owned code the catalogue does not hold is not given.
    platform::CopyText(PI->MyItemCode[0], "Zzzz999");
    click(700, 340);
    g_pBoundlessChat->m_iSelectedLine = 0;
    click(680, 580);
    for (int i = 0; i < 3; ++i) {
      platform::AdvanceManualClock(300);
      Frame();
    }
    unknownKept = PI->MyItemCount == 1 ? PI->MyItemCode[0] : "";
    return false;
  });
  EXPECT_EQ(itemsAfter, expected);  // the second line was given
  EXPECT_EQ(unknownKept, "Zzzz999");
  for (int i = 0; i < 200 && server_.CountReceived(PKT_PRESENT::ID) == 0; ++i) ::usleep(10000);
  tools::LocalGameServer::Packet p;
  ASSERT_TRUE(server_.TakeReceived(PKT_PRESENT::ID, &p));
  PKT_PRESENT present{};
  std::memcpy(&present, p.bytes.data(), sizeof present);
  EXPECT_STREQ(present.szID, "woman3");
  EXPECT_EQ(std::string(present.szCode), given);
  EXPECT_EQ(server_.CountReceived(PKT_PRESENT::ID), 0);
}

}  // namespace
