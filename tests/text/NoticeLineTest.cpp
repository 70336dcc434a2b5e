/*
 * Checks where and how CMainGameMode::DrawNotice puts the text held in CS->m_szNotice on screen,
 * once per pixel layout. The fixture adds the socket and chat objects to TextTest's display; the
 * test then sets SCREENMODE, draws, and takes the text records to see the text, position and
 * surface used. For the lobby it also counts pixels, so the record is backed by what reached the
 * surface.
 */
#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "core/CMainGameMode.h"
#include "core/Globals.h"
#include "core/ScreenModes.h"
#include "couple/BoundlessChat.h"
#include "engine/CDirectDraw4.h"
#include "net/CMySocket2.h"
#include "platform/Text.h"

namespace {

class NoticeLineTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    CS = new CMySocket2;
    g_pBoundlessChat = new BoundlessChat;
    m_savedMode = SCREENMODE;
  }
  void TearDown() override {
    SCREENMODE = m_savedMode;
    delete g_pBoundlessChat;
    g_pBoundlessChat = nullptr;
    delete CS;
    CS = nullptr;
    TextTest::TearDown();
  }
  decltype(SCREENMODE) m_savedMode{};
};

TEST_P(NoticeLineTest, TheNoticeIsDrawnLiterallyInRedOnTheBackBufferOrTheChatsSurface) {
  // Passing this text through a printf-style format would alter it, so getting it back unchanged
  // shows it was drawn literally.
  platform::CopyText(CS->m_szNotice, "[공지] 100% 당첨 %s %d");
  CMainGameMode mode;
  SCREENMODE = ID_SCREENMODE_LOBBY;
  Back()->surface().Fill(nullptr, 0);
  mode.DrawNotice();
  auto rec = platform::TakeTextRecords();
  ASSERT_EQ(rec.size(), 1u);
  EXPECT_EQ(rec[0].text, "[공지] 100% 당첨 %s %d");
  EXPECT_EQ(rec[0].surface, &Back()->surface());
  EXPECT_EQ(rec[0].x, 30);
  EXPECT_EQ(rec[0].y, 550);
  EXPECT_EQ(rec[0].height, 12);
  EXPECT_EQ(rec[0].colour, RGB(255, 0, 0));
  // The rows 550 to 561 are the 12 of the text height.
  const Count red = CountPixels(Back()->surface(), Pack(255, 0, 0), 30, 550, 800, 562);
  EXPECT_GT(red.inside, 50);
  EXPECT_EQ(red.outside, 0);

  // The video chat draws it on its composing surface when that exists.
  SCREENMODE = ID_SCREENMODE_BOUNDLESSCHAT;
  mode.DrawNotice();
  rec = platform::TakeTextRecords();
  ASSERT_EQ(rec.size(), 1u);
  EXPECT_EQ(rec[0].surface, &Back()->surface());
  IDirectDrawSurface4* chat = MakeSurface(800, 600);
  g_pBoundlessChat->pBackSurface2 = chat;
  mode.DrawNotice();
  rec = platform::TakeTextRecords();
  ASSERT_EQ(rec.size(), 1u);
  EXPECT_EQ(rec[0].surface, &chat->surface());
  // Detached before the release, so the chat object deleted in TearDown holds no pointer to a
  // released surface.
  g_pBoundlessChat->pBackSurface2 = nullptr;
  chat->Release();

  // No text, nothing drawn.
  CS->m_szNotice[0] = '\0';
  mode.DrawNotice();
  EXPECT_TRUE(platform::TakeTextRecords().empty());
}

INSTANTIATE_BOTH_LAYOUTS(NoticeLineTest);

}  // namespace
