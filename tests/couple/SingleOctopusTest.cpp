// The single octopus game: the time the dispatcher gives it in each of its two modes, and a
// woman's game alone on the whole board with the man's hit boxes, her score on her side.
#include <algorithm>

#include "../LiveClient.h"
#include "CoupleTestSupport.h"
#include "core/CMainGameMode.h"
#include "couple/COctopusSingle.h"

namespace {

using coupletest::CoupleTest;

class SingleGameInTheClient : public LiveClient {
 protected:
  SingleGameInTheClient() {
    clockStart_ = 300000;
    recordAudio_ = true;
  }
};

TEST_F(SingleGameInTheClient, EachModeGivesTheGameItsTimeAndLeadsOn) {
  struct Row {
    std::int16_t mode;
    DWORD limit;  // the whole game: intro, start, play and end board
    const char* next;  // the log line of the mode it leads to
    bool reports;
  };
  static const Row rows[] = {
      {ID_SCREENMODE_Alone_Couple, 76000, "Starting ID_SCREENMODE_ALONE_COUPLE_DELETE", true},
      {ID_SCREENMODE_Alone_SQ, 180 * 1000 + 10000, "Starting ID_SCREENMODE_CHATTING_TIME", false},
  };
  static constexpr DWORD kStep = 250;
  static std::size_t row;
  static DWORD elapsed;
  static std::vector<DWORD> took;
  static std::vector<int> reported;
  row = 0;
  elapsed = 0;
  took.clear();
  reported.clear();
  Run([](int) {
    if (row == std::size(rows)) return false;
    const Row& r = rows[row];
    if (elapsed == 0) {
      g_iMySex = 1;
      nMyIndex = 2;
      g_iMyPlayerNo = 1;
      g_iQuizTime = 180;
      PI->InitializeValue();
      PI->CoupleGameScore[1] = PI->CoupleGameTotal[1] = -7;
      if (!DP) DP = new CDirectPlay4();  // no session: a report is only stored
      SCREENMODE = r.mode;
    }
    g_pMainGameMode->Main();
    elapsed += kStep;
    platform::AdvanceManualClock(kStep);
    if (SCREENMODE == r.mode && elapsed < 400000) return true;
    took.push_back(elapsed - kStep);
    reported.push_back(PI->CoupleGameScore[1] == 0 && PI->CoupleGameTotal[1] == 0);
    EXPECT_EQ(g_pOctopusSingle, nullptr);
    EXPECT_EQ(g_pDirectInput, nullptr);
    EXPECT_EQ(PI->AloneGameCreated, 0);
    ++row;
    elapsed = 0;
    return true;
  });
  ASSERT_EQ(took.size(), std::size(rows));
  const std::string log = Log();
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    // Each phase ends on the first frame past its length, and the start phase's timing begins a
    // frame late: a few frames beyond the limit.
    EXPECT_GT(took[i], rows[i].limit) << rows[i].mode;
    EXPECT_LE(took[i], rows[i].limit + 6 * kStep) << rows[i].mode;
    EXPECT_NE(log.find(std::string(rows[i].next) + "\r\n"), std::string::npos) << rows[i].mode;
    EXPECT_EQ(reported[i], rows[i].reports) << rows[i].mode;
  }
  EXPECT_NE(log.find("Starting ID_SCREENMODE_Alone_Couple\r\n"), std::string::npos);
  EXPECT_NE(log.find("Starting ID_SCREENMODE_Alone_SQ\r\n"), std::string::npos);
  EXPECT_NE(log.find("문어잡기 싱글 current_state=OCT_RESULT\r\n"), std::string::npos);
}

TEST_F(CoupleTest, AWomanAloneHitsWithTheMansBoxesAndScoresOnHerSide) {
  Be(2, 2);
  PI->CoupleSelect[5] = 1;  // nobody else holds it
  DP = new CDirectPlay4();   // no session
  SCREENMODE = ID_SCREENMODE_Alone_Couple;
  MakeGameInput();
  g_pOctopusSingle = new COctopusSingle();
  int result = 0;
  while (g_pOctopusSingle->current_state != COctopus::OCT_POPUP) {
    platform::AdvanceManualClock(100);
    result = g_pOctopusSingle->Main(76000);
  }
  const int hole = g_pOctopusSingle->m_iOctopusHole[0];
  ASSERT_TRUE(hole >= 1 && hole <= 16);
  // The middle of the points the man's boxes give to the hole, whatever half it lies in.
  long long sx = 0, sy = 0, n = 0;
  for (int py = 0; py < 600; py += 3)
    for (int px = 0; px < 800; px += 3)
      if (COctopus::HitHole(px, py, 1) == hole) sx += px, sy += py, ++n;
  ASSERT_GT(n, 0);
  const int x = static_cast<int>(sx / n), y = static_cast<int>(sy / n);
  AimAt(x, y);
  platform::AdvanceManualClock(20);
  g_pOctopusSingle->Main(76000);
  platform::GameInputMouseButton(0, true);
  platform::AdvanceManualClock(20);
  ClearBack();
  g_pOctopusSingle->Main(76000);
  platform::GameInputMouseButton(0, false);
  EXPECT_EQ(g_pOctopusSingle->m_iWomanScore, 50);
  EXPECT_EQ(g_pOctopusSingle->m_iManScore, 0);
  EXPECT_EQ(ReadNumber("Images\\CoupleSelect\\font.pic", 748, 49, 20, 23, 30), 50);
  EXPECT_EQ(ReadNumber("Images\\CoupleSelect\\font.pic", 115, 49, 20, 23, 30), 0);
  // The man's hammer look, down, at the cursor less 69 (kept within the board's reach).
  EXPECT_TRUE(Shows("Images\\CoupleSelect\\Octopus\\OctHammer.pic", 151, 0, 151, 162,
                    std::clamp(x, -40, 715) - 69, std::clamp(y, 45, 500)));

  while (!result) {
    platform::AdvanceManualClock(500);
    result = g_pOctopusSingle->Main(76000);
  }
  // Her score is her couple's total as well.
  EXPECT_EQ(PI->CoupleGameScore[5], 50);
  EXPECT_EQ(PI->CoupleGameTotal[5], 50);
  delete g_pOctopusSingle;
  g_pOctopusSingle = nullptr;
  const std::string log = Log();
  for (const char* line : {"문어잡기 싱글 변수 초기화 시작", "문어잡기 싱글 리소스 초기화 끝",
                           "문어잡기 싱글: 나의 번호:2, 상대방 번호 0", "문어잡기 싱글 current_state=OCT_STARTMENT로 전환",
                           "문어잡기 싱글 current_state=OCT_DELAY로 전환", "문어잡기 싱글 리소스 삭제 끝"})
    EXPECT_TRUE(Has(log, line)) << line;
}

}  // namespace
