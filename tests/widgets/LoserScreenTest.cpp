// The loser screen: the background, the loser picture and its caption straight on the visible
// surface for 3 seconds, then one true answer; the period shared by every caller.
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "core/CMainGameMode.h"
#include "platform/Clock.h"

class LoserScreenTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    const ExpectedPicture back = Recipe("Images/Lsgm/Loser.pics", "Images/Lsgm/Background.pic");
    const ExpectedPicture loser = Recipe("Images/Lsgm/Loser.pics", "Images/loser1.pic");
    ASSERT_EQ(back.width, 800);
    ASSERT_EQ(back.height, 600);
    ASSERT_GE(loser.width, 707);
    ASSERT_GE(loser.height, 461);
    // The screen as it should look: the background, then both pieces of loser1.pic keyed.
    m_screen = back;
    auto put = [&](int sx, int sy, int w, int h, int dx, int dy) {
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (!loser.KeyAt(sx + x, sy + y))
            m_screen.pixels[static_cast<std::size_t>(dy + y) * 800 + dx + x] = loser.At(sx + x, sy + y);
    };
    put(0, 0, 707, 435, 45, 104);
    put(0, 435, 370, 26, 210, 534);
    m_mode = new CMainGameMode;
  }
  void TearDown() override {
    m_mode->UnLoadLoserResource();
    delete m_mode;
    WidgetTest::TearDown();
  }
  // One call over a plain screen: its answer, and whether it drew the loser screen (else the
  // screen must be untouched).
  bool Call(bool* drawn) {
    Fill(Primary(), kPlain);
    Fill(Back(), kPlain);
    const bool over = m_mode->DisplayLoser();
    *drawn = Compare(Primary(), 0, 0, m_screen, 0, 0, 800, 600, false, 0).empty();
    if (!*drawn) {
      EXPECT_EQ(Uniform(Primary(), 0, 0, 800, 600, kPlain), "") << "drawn in part";
    }
    EXPECT_EQ(Uniform(Back(), 0, 0, 800, 600, kPlain), "") << "the back buffer is not used";
    return over;
  }

  static constexpr std::uint16_t kPlain = 0x0841;
  ExpectedPicture m_screen;
  CMainGameMode* m_mode = nullptr;
};

TEST_P(LoserScreenTest, ShownForThreeSecondsThenTrueOnce) {
  m_mode->LoadLoserResource();
  bool drawn = false;
  for (int i = 0; i < 2; ++i) {
    // Every frame (100 ms apart) up to 3,000 ms after the first call draws and answers false.
    for (int t = 0; t <= 3000; t += 100) {
      EXPECT_FALSE(Call(&drawn)) << "at " << t << " ms";
      EXPECT_TRUE(drawn) << "at " << t << " ms";
      platform::AdvanceManualClock(100);
    }
    // The first call past 3,000 ms answers true and draws nothing.
    EXPECT_TRUE(Call(&drawn));
    EXPECT_FALSE(drawn);
    // A further call begins a new period.
  }
}

TEST_P(LoserScreenTest, ALaterShowingStartsAFreshPeriod) {
  // The psychological test's use: one call, without looking at the answer.
  m_mode->LoadLoserResource();
  bool drawn = false;
  EXPECT_FALSE(Call(&drawn));
  EXPECT_TRUE(drawn);
  m_mode->UnLoadLoserResource();

  // A later elimination loads the pictures again and is shown in full, although the period
  // the first showing opened was never polled to its end.
  platform::AdvanceManualClock(60000);
  m_mode->LoadLoserResource();
  EXPECT_FALSE(Call(&drawn));
  EXPECT_TRUE(drawn);
  platform::AdvanceManualClock(3000);
  EXPECT_FALSE(Call(&drawn));
  EXPECT_TRUE(drawn);
  platform::AdvanceManualClock(1);
  EXPECT_TRUE(Call(&drawn));
  EXPECT_FALSE(drawn);

  // Within one showing a period that no call polled past its end answers true at once.
  EXPECT_FALSE(Call(&drawn));
  platform::AdvanceManualClock(10000);
  EXPECT_TRUE(Call(&drawn));
  EXPECT_FALSE(drawn);
}

TEST_P(LoserScreenTest, PicturesComeAndGoWithLoadAndUnload) {
  // Without the pictures nothing is drawn, and nothing breaks.
  bool drawn = true;
  Call(&drawn);
  EXPECT_FALSE(drawn);
  EXPECT_EQ(m_mode->m_pLoser, nullptr);

  m_mode->LoadLoserResource();
  ASSERT_NE(m_mode->m_pLoserBack, nullptr);
  ASSERT_NE(m_mode->m_pLoser, nullptr);
  m_mode->UnLoadLoserResource();
  EXPECT_EQ(m_mode->m_pLoserBack, nullptr);
  EXPECT_EQ(m_mode->m_pLoser, nullptr);
  m_mode->DeleteLoserResource();

  const std::vector<std::string> lines = LogLines();
  const std::vector<std::string> want = {
      " ## CMainGameMode : LoadLoserResource  - start ##", " ## CMainGameMode : LoadLoserResource - end ##",
      " ### CMainGameMode : UnLoadLoserResource  - start ###", " ### CMainGameMode : UnLoadLoserResource - end ###"};
  std::vector<std::string> got;
  for (const auto& l : lines)
    for (const auto& w : want)
      if (l.size() >= w.size() && l.compare(l.size() - w.size(), w.size(), w) == 0) got.push_back(w);
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + std::min<std::size_t>(4, got.size())), want);
}

INSTANTIATE_BOTH_LAYOUTS(LoserScreenTest);
