// The couple-game result: the couples ranked by the scores the board shows, ties sharing the
// first place and its prize code, the prize figure of the member's sex, and the way on.
#include "CoupleTestSupport.h"
#include "platform/Automation.h"

namespace {

using coupletest::CoupleTest;

constexpr const char* kSheet = "Images\\GameResult.pic";

struct Couples {
  int select[8];
  int score[8];
  int total[4];  // each man's own report
};

class CoupleGameResultTest : public CoupleTest {
 protected:
  static void Fill(const Couples& c) {
    for (int s = 0; s < 8; ++s) {
      PI->CoupleSelect[s] = c.select[s];
      PI->CoupleGameScore[s] = c.score[s];
      PI->IncreaseMoneyType[s][1] = 0;
    }
    for (int i = 0; i < 4; ++i) PI->CoupleGameTotal[i] = c.total[i];
  }
  // Frames of the board until it leaves, 100 ms apart; answers the frames it took.
  static int Show() {
    SCREENMODE = ID_SCREENMODE_COUPLEGAME_RESULT;
    int frames = 0;
    while (SCREENMODE == ID_SCREENMODE_COUPLEGAME_RESULT && frames < 1000) {
      ClearBack();
      g_pCoupleGameResult->Main();
      platform::AdvanceManualClock(100);
      ++frames;
    }
    return frames;
  }
  // The board of the last frame it was drawn on: one frame of it again.
  static void DrawBoard() {
    ClearBack();
    g_pCoupleGameResult->DrawPanel();
    g_pCoupleGameResult->DrawResult();
  }
};

TEST_F(CoupleGameResultTest, RankingTiesAndPrizeCodes) {
  struct Row {
    const char* name;
    Couples couples;
    const char* ranking;
    int jointFirst;
    // The prize code stored for each slot when it is the local member.
    int codes[8];
  };
  const Row rows[] = {
      {"two couples share the first place",
       {{1, 2, 3, 4, 1, 2, 3, 4}, {100, 250, 300, 50, 200, 250, 200, 50}, {300, 500, 500, 100}},
       "1:500 2:500 0:300 3:100", 1, {0, 12, 12, 0, 0, 22, 22, 0}},
      {"nobody scored: all share it",
       {{1, 2, 3, 4, 1, 2, 3, 4}, {}, {}},
       "0:0 1:0 2:0 3:0", 3, {12, 12, 12, 12, 22, 22, 22, 22}},
      // A man's report of his total that his couple's two scores do not make is not what ranks.
      {"ranked by the scores shown",
       {{1, 2, 3, 4, 1, 2, 3, 4}, {100, 200, 0, 0, 100, 0, 0, 0}, {200, 999, 0, 0}},
       "0:200 1:200 2:0 3:0", 1, {12, 12, 0, 0, 22, 22, 0, 0}},
      // Man 2 played alone (no woman holds his game): his own score is his couple's.
      {"a man who played alone",
       {{3, 1, 2, 4, 3, 2, 4, 0}, {100, 300, 0, 0, 100, 0, 0, 0}, {200, 300, 0, 0}},
       "1:300 0:200 2:0 3:0", 0, {0, 12, 0, 0, 0, 0, 0, 0}},
  };
  for (const Row& r : rows) {
    for (int slot = 0; slot < 8; ++slot) {
      Be(slot < 4 ? 1 : 2, slot % 4 + 1);
      Fill(r.couples);
      Show();
      EXPECT_EQ(platform::RunAutomationCommand("probe gameresult"), r.ranking) << r.name;
      EXPECT_EQ(g_pCoupleGameResult->m_iJointFirst, r.jointFirst) << r.name;
      EXPECT_EQ(PI->IncreaseMoneyType[slot][1], r.codes[slot]) << r.name << ", slot " << slot;
      EXPECT_EQ(SCREENMODE, ID_SCREENMODE_DELETE);
    }
  }
}

TEST_F(CoupleGameResultTest, TheBoardShowsWhatItRanks) {
  // A woman member: the prize figure is hers, 100, on the first row and beside the shared one.
  Be(2, 3);
  Fill({{1, 2, 3, 4, 1, 2, 3, 4}, {100, 250, 300, 50, 200, 250, 200, 50}, {300, 500, 500, 100}});
  SCREENMODE = ID_SCREENMODE_COUPLEGAME_RESULT;
  g_pCoupleGameResult->Main();  // set-up
  g_pCoupleGameResult->Main();
  DrawBoard();
  EXPECT_TRUE(Shows(kSheet, 20, 307, 547, 40, 27, 199));  // the panel's title
  const int men[4] = {1, 2, 0, 3};
  for (int k = 0; k < 4; ++k) {
    const int i = men[k];
    EXPECT_TRUE(Shows(kSheet, 21 * k, 610, 21, 22, 43, 319 + 32 * k)) << k;
    EXPECT_TRUE(Shows(kSheet, 350 + 16 * i, 611, 16, 19, 102, 318 + 32 * k)) << k;
    EXPECT_TRUE(Shows(kSheet, 350 + 16 * i, 592, 16, 19, 153, 318 + 32 * k)) << k;
    const int y = 325 + 31 * k;
    EXPECT_EQ(ReadNumber(kSheet, 240, y, 15, 15, 15, 592, 200, 530), PI->CoupleGameScore[i]) << k;
    EXPECT_EQ(ReadNumber(kSheet, 325, y, 15, 15, 15, 607, 200, 530), PI->CoupleGameScore[i + 4]) << k;
    EXPECT_EQ(ReadNumber(kSheet, 411, y, 15, 15, 15, 622, 200, 530), PI->CoupleGameScore[i] + PI->CoupleGameScore[i + 4])
        << k;
  }
  EXPECT_EQ(ReadNumber(kSheet, 512, 319, 20, 18, 18, 592), 100);
  // The joint-first mark on the second row (its left part: the prize figure stands on the rest).
  EXPECT_TRUE(Shows(kSheet, 414, 619, 40, 27, 434, 346));
  EXPECT_EQ(ReadNumber(kSheet, 512, 351, 20, 18, 18, 592), 100);
  EXPECT_FALSE(Shows(kSheet, 414, 619, 40, 27, 434, 378));

  // A man member sees 20; a score that is negative keeps its sign.
  Be(1, 1);
  PI->CoupleGameScore[3] = -70;
  PI->CoupleSelect[7] = 0;
  g_pCoupleGameResult->Main();
  DrawBoard();
  EXPECT_EQ(ReadNumber(kSheet, 512, 319, 20, 18, 18, 592), 20);
  EXPECT_EQ(ReadNumber(kSheet, 240, 325 + 31 * 3, 15, 15, 15, 592, 200, 530), -70);
}

TEST_F(CoupleGameResultTest, ThirteenSecondsThenThePrizeOnceAndTheWayOn) {
  Fill({{1, 2, 3, 4, 1, 2, 3, 4}, {}, {}});
  SCREENMODE = ID_SCREENMODE_COUPLEGAME_RESULT;
  g_pCoupleGameResult->Main();  // set-up: the display starts with the next frame
  g_pCoupleGameResult->Main();
  platform::AdvanceManualClock(13000);
  g_pCoupleGameResult->Main();  // 13,000 ms are not more
  EXPECT_EQ(g_pCoupleGameResult->m_iState, 1);
  platform::AdvanceManualClock(1);
  g_pCoupleGameResult->Main();
  EXPECT_EQ(g_pCoupleGameResult->m_iState, 2);
  EXPECT_EQ(PI->IncreaseMoneyType[0][1], 12);
  EXPECT_EQ(SCREENMODE, ID_SCREENMODE_COUPLEGAME_RESULT);
  g_pCoupleGameResult->Main();
  EXPECT_EQ(SCREENMODE, ID_SCREENMODE_DELETE);
  EXPECT_EQ(g_pCoupleGameResult->m_iState, 0);
  const std::string log = Log();
  const std::string once = "커플게임 결과 SendMoney() 호출 전\r\n";
  EXPECT_NE(log.find(once), std::string::npos);
  EXPECT_EQ(log.find(once), log.rfind(once));
  EXPECT_TRUE(Has(log, "남자 1번 돈받음, IncreaseMoney = 12"));
  EXPECT_TRUE(Has(log, "공동1위 0 == 0"));
  EXPECT_TRUE(Has(log, "Couple Game Result - Delete End"));
}

}  // namespace
