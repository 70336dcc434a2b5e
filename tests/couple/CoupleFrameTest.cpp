// The couple games' shared frame: numbers of any size and sign from the digit sheets, the seat
// cells, the top bar and the end board on a man's and on a woman's client, and the phases' lengths.
#include <climits>

#include "CoupleTestSupport.h"

namespace {

using coupletest::CoupleTest;

constexpr const char* kFont = "Images\\CoupleSelect\\font.pic";
constexpr const char* kTotal = "Images\\CoupleSelect\\TotalScore.pic";

class CoupleFrameTest : public CoupleTest {
 protected:
  void SetUp() override {
    CoupleTest::SetUp();
    g_pOctopus->InitializeResource();
    ClearBack();
  }
};

TEST_F(CoupleFrameTest, DigitsOfAnySizeAndSign) {
  struct Row {
    int value;
    int digits;
    const char* fromTheRight;
  };
  const Row rows[] = {
      {0, 1, "0"},           {9, 1, "9"},
      {10, 2, "01"},         {99, 2, "99"},
      {100, 3, "001"},       {1250, 4, "0521"},
      {2147483647, 10, "7463847412"},
      {-5, 1, "5"},          {-1250, 4, "0521"},
      {INT_MIN, 10, "8463847412"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(CoupleGameFrame::CountDigits(r.value), r.digits) << r.value;
    std::string got;
    for (int n = 1; n <= r.digits; ++n) got += static_cast<char>('0' + CoupleGameFrame::GetDigit(n, r.value));
    EXPECT_EQ(got, r.fromTheRight) << r.value;
    EXPECT_EQ(CoupleGameFrame::GetDigit(r.digits + 1, r.value), 0) << r.value;
  }
}

TEST_F(CoupleFrameTest, NumbersAreDrawnRightToLeftFromTheirSheets) {
  struct Row {
    int value, style, x, y;
    const char* sheet;
    int w, h, gap;
  };
  const Row rows[] = {
      {0, CoupleGameFrame::STYLE_MAN, 115, 49, kFont, 20, 23, 30},
      {1250, CoupleGameFrame::STYLE_MAN, 115, 49, kFont, 20, 23, 30},
      {-37, CoupleGameFrame::STYLE_WOMAN, 748, 49, kFont, 20, 23, 30},
      {2147483647, CoupleGameFrame::STYLE_BOARD, 471, 219, kTotal, 14, 20, 18},
      {INT_MIN, CoupleGameFrame::STYLE_BOARD, 471, 256, kTotal, 14, 20, 18},
  };
  for (const Row& r : rows) {
    ClearBack();
    g_pOctopus->DrawNumber(r.x, r.y, r.value, r.style);
    EXPECT_EQ(ReadNumber(r.sheet, r.x, r.y, r.w, r.h, r.gap), r.value) << r.value;
  }
  // 1250: the 1 stands 90 pixels left of the units digit.
  ClearBack();
  g_pOctopus->DrawNumber(115, 49, 1250, CoupleGameFrame::STYLE_MAN);
  EXPECT_TRUE(Shows(kFont, 20, 0, 20, 23, 25, 49));
  // Cells the sheets do not hold and styles of no sheet draw nothing.
  ClearBack();
  g_pOctopus->DrawDigit(100, 100, 11, CoupleGameFrame::STYLE_MAN);
  g_pOctopus->DrawDigit(100, 100, -1, CoupleGameFrame::STYLE_BOARD);
  g_pOctopus->DrawNumber(300, 300, 77, 4);
  for (int y = 0; y < 600; y += 7)
    for (int x = 0; x < 800; x += 7) ASSERT_EQ(Back()->surface().PixelAt(x, y), kUnder) << x << "," << y;
}

TEST_F(CoupleFrameTest, SeatsInTheTopBarAndOnTheEndBoard) {
  EXPECT_EQ(CoupleGameFrame::SeatCellX(1), 16);
  EXPECT_EQ(CoupleGameFrame::SeatCellX(2), 34);
  EXPECT_EQ(CoupleGameFrame::SeatCellX(3), 52);
  EXPECT_EQ(CoupleGameFrame::SeatCellX(4), 70);
  EXPECT_EQ(CoupleGameFrame::SeatCellX(0), 0);

  // A woman, seat 2, whose partner is man 3 (slot 2): the man's side stays on the left.
  Be(2, 2);
  PI->CoupleSelect[5] = PI->CoupleSelect[2] = 3;
  g_pOctopus->SetSeatNumberOffsets("문어잡기: 나의 번호:%d, 상대방 번호 %d", true);
  EXPECT_EQ(g_pOctopus->m_iMySeatCellX, 34);
  EXPECT_EQ(g_pOctopus->m_iPartnerSeatCellX, 52);
  g_pOctopus->m_iManScore = 150;
  g_pOctopus->m_iWomanScore = 50;
  g_pOctopus->DrawTopBar();
  EXPECT_EQ(ReadNumber(kFont, 115, 49, 20, 23, 30), 150);
  EXPECT_EQ(ReadNumber(kFont, 748, 49, 20, 23, 30), 50);
  EXPECT_TRUE(Shows(kFont, 52, 43, 18, 20, 85, 17));  // the man's seat 3
  EXPECT_TRUE(Shows(kFont, 34, 23, 18, 20, 724, 17));  // my seat 2
  ClearBack();
  g_pOctopus->DrawResultBoard();
  EXPECT_EQ(ReadNumber(kTotal, 352, 219, 14, 20, 18), 3);
  EXPECT_EQ(ReadNumber(kTotal, 352, 256, 14, 20, 18), 2);
  EXPECT_EQ(ReadNumber(kTotal, 471, 219, 14, 20, 18), 150);
  EXPECT_EQ(ReadNumber(kTotal, 471, 256, 14, 20, 18), 50);
  EXPECT_EQ(ReadNumber(kTotal, 471, 317, 14, 20, 18), 200);

  // A man, seat 4, whose game no woman holds: his partner's seat is 0.
  Be(1, 4);
  PI->CoupleSelect[3] = 1;
  g_pOctopus->SetSeatNumberOffsets("문어잡기: 나의 번호:%d, 상대방 번호 %d", true);
  EXPECT_EQ(g_pOctopus->m_iMySeatCellX, 70);
  EXPECT_EQ(g_pOctopus->m_iPartnerSeatCellX, 0);
  ClearBack();
  g_pOctopus->DrawResultBoard();
  EXPECT_EQ(ReadNumber(kTotal, 352, 219, 14, 20, 18), 4);
  EXPECT_EQ(ReadNumber(kTotal, 352, 256, 14, 20, 18), 0);
  const std::string log = Log();
  EXPECT_TRUE(Has(log, "문어잡기: 나의 번호:2, 상대방 번호 3"));
  EXPECT_TRUE(Has(log, "문어잡기: 나의 번호:34, 상대방 번호 52"));
  EXPECT_TRUE(Has(log, "문어잡기: 나의 번호:4, 상대방 번호 0"));
}

TEST_F(CoupleFrameTest, PhasesLastTheirTimeAndTheStartPhaseFromItsSecondFrame) {
  // The octopus game at one frame every 100 ms: the phase after each frame.
  SCREENMODE = ID_SCREENMODE_OCTOPUS;
  std::vector<std::pair<DWORD, int>> changes;  // time since the first frame, new state
  int last = g_pOctopus->current_state;
  DWORD t = 0;
  for (; t <= 70000 && SCREENMODE == ID_SCREENMODE_OCTOPUS; t += 100) {
    g_pOctopus->Main();
    if (g_pOctopus->current_state != last && g_pOctopus->current_state != COctopus::OCT_POPUP &&
        !(last == COctopus::OCT_POPUP && g_pOctopus->current_state == COctopus::OCT_DELAY)) {
      changes.emplace_back(t, g_pOctopus->current_state);
    }
    last = g_pOctopus->current_state;
    platform::AdvanceManualClock(100);
  }
  const std::vector<std::pair<DWORD, int>> expected = {
      {8100, COctopus::OCT_STARTMENT},  // more than 8000 ms after the first frame
      {13400, COctopus::OCT_DELAY},     // the start sound's frame, then more than 5000 ms
      {58600, COctopus::OCT_RESULT},    // more than 45000 ms of play
  };
  EXPECT_EQ(changes, expected);
  EXPECT_EQ(t - 100, 63800u);  // the end board's 5000 ms, then the result screen
  EXPECT_EQ(SCREENMODE, ID_SCREENMODE_COUPLEGAME_RESULT);
  EXPECT_EQ(Plays("ocps-init.wav"), 1);
  EXPECT_EQ(g_pOctopus->current_state2, COctopus::OCT_RESULT);
  const std::string log = Log();
  EXPECT_TRUE(Has(log, "문어잡기 current_state && current_state2 = OCT_STARTMENT로 전환"));
  EXPECT_TRUE(Has(log, "문어잡기 current_state && current_state2 = OCT_DELAY로 전환"));
  EXPECT_TRUE(Has(log, "문어잡기 current_state && current_state2 =OCT_RESULT로 전환"));
  EXPECT_TRUE(Has(log, "문어잡기 SCREENMODE=ID_SCREENMODE_COUPLEGAME_RESULT로 전환"));
}

}  // namespace
