// The speed quiz's rules without the running program: the foul check of a hint, the couples'
// places, the result's order and ties, and the prize codes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "meeting/SpeedQuiz.h"
#include "net/CPlayer_info.h"

namespace {

TEST(SpeedQuizRules, FoulHints) {
  struct Row {
    const char* hint;
    const char* word;
    bool foul;
  };
  const Row rows[] = {
      {"빨간 과일", "사과", false},
      {"ㄱ", "사과", true},                  // one lone consonant
      {"빨간 ㅅ", "사과", true},             // ending in one
      {"ㅏ로 시작", "사과", true},           // a lone vowel
      {"아침 사과", "사과", true},           // 2 of 2 syllables
      {"사람", "사과", false},               // 1 of 2
      {"배가 고파", "배", true},             // 1 of 1
      {"자동 판매기", "자동차", true},       // 2 of 3
      {"자석", "자동차", false},             // 1 of 3
      {"된장 찌개", "된장찌개", true},       // 4 of 4
      {"된장 국", "된장찌개", false},        // 2 of 4
      {"찌개 된장국", "된장찌개", true},     // 4 of 4, in another order
      {"된장찌", "된장찌개", true},          // 3 of 4
      {"아이스 음료", "아이스크림", false},  // 3 of 5
      {"아이스크", "아이스크림", true},      // 4 of 5
      {"가나다", "가나다라마바", false},     // 3 of 6
      {"가나다라", "가나다라마바", true},    // 4 of 6
      {"", "사과", false},
      {"apple", "사과", false},
      // Other two-byte characters are stepped over whole: a middle dot or an extended syllable
      // ending in 0xA4 does not make the next syllable a lone letter, and the trail byte of one
      // character with the lead byte of the next is no syllable of the word.
      {"·가", "나무", false},
      {"겇다", "나무", false},
      {"굅가", "같", false},
      {"같다", "같", true},
  };
  for (const Row& r : rows) EXPECT_EQ(SpeedQuiz::IsFoulHint(r.hint, r.word), r.foul) << r.hint << " / " << r.word;
  EXPECT_TRUE(SpeedQuiz::IsMarker("13689585"));
  EXPECT_TRUE(SpeedQuiz::IsMarker("24325324"));
  EXPECT_FALSE(SpeedQuiz::IsMarker("136895851"));
}

// Places during play: equal counts share a place and the next one is skipped.
TEST(SpeedQuizRules, PlacesOfTheCouples) {
  struct Row {
    std::int32_t correct[4];
    std::vector<std::int32_t> places;
  };
  const Row rows[] = {
      {{5, 5, 3, 1}, {1, 1, 3, 4}},
      {{0, 0, 0, 0}, {1, 1, 1, 1}},
      {{1, 2, 3, 4}, {4, 3, 2, 1}},
      {{2, 7, 2, 2}, {2, 1, 2, 2}},
  };
  for (const Row& r : rows) {
    std::int32_t place[4];
    SpeedQuiz::RankPlaces(r.correct, place);
    EXPECT_EQ(std::vector<std::int32_t>(place, place + 4), r.places);
  }
}

class SpeedQuizResult : public ::testing::Test {
 protected:
  void SetUp() override {
    PI = new CPlayer_info();
    PI->InitializeValue();
    quiz_ = std::make_unique<SpeedQuiz>();
    quiz_->InitializeValue();
  }
  void TearDown() override {
    quiz_.reset();
    delete PI;
    PI = nullptr;
    g_iRoomType = ROOM_TYPE_4_4;
    g_iMyPlayerNo = 0;
    g_iMySex = 1;
  }
  // The prize code the member in `slot` records after the result of these counts.
  int PrizeOf(int slot, const std::int32_t correct[4]) {
    g_iMyPlayerNo = slot;
    g_iMySex = slot < 4 ? 1 : 2;
    for (int s = 0; s < 8; ++s) PI->IncreaseMoneyType[s][0] = 0;
    for (int k = 0; k < 4; ++k) quiz_->m_iCorrect[k] = correct[k];
    quiz_->DrawResult();
    quiz_->GivePrize();
    return PI->IncreaseMoneyType[slot][0];
  }
  std::unique_ptr<SpeedQuiz> quiz_;
};

TEST_F(SpeedQuizResult, TheFirstCouplesAndTheirTiesWinTheQuizPrize) {
  // Man k's partner is woman kWoman[k] (slot kWoman[k] + 4).
  static constexpr int kWoman[4] = {2, 0, 3, 1};
  struct Row {
    const char* name;
    int roomType;
    std::int32_t correct[4];
    std::vector<std::int32_t> order;
    int ties;
    std::vector<int> prize;  // by slot 0-7
  };
  const Row rows[] = {
      {"men 2 and 3 share the first place", ROOM_TYPE_4_4, {3, 5, 5, 1}, {1, 2, 0, 3}, 1, {0, 11, 11, 0, 21, 0, 0, 21}},
      {"one first couple", ROOM_TYPE_4_4, {1, 0, 4, 2}, {2, 3, 0, 1}, 0, {0, 0, 11, 0, 0, 0, 0, 21}},
      {"nobody scored: all tie", ROOM_TYPE_4_4, {0, 0, 0, 0}, {0, 1, 2, 3}, 3, {11, 11, 11, 11, 21, 21, 21, 21}},
      {"two first, two lower tied", ROOM_TYPE_4_4, {4, 4, 2, 2}, {0, 1, 2, 3}, 1, {11, 11, 0, 0, 21, 0, 21, 0}},
      {"survival: the woman always wins",
       ROOM_TYPE_SURVIVAL,
       {1, 3, 3, 0},
       {1, 2, 0, 3},
       1,
       {0, 11, 11, 0, 25, 0, 0, 0}},
  };
  for (const Row& r : rows) {
    g_iRoomType = r.roomType;
    for (int k = 0; k < 4; ++k) {
      PI->MentalCouple[k] = kWoman[k];
      PI->MentalCouple[kWoman[k] + 4] = k;
    }
    std::vector<int> prize;
    for (int slot = 0; slot < 8; ++slot) prize.push_back(PrizeOf(slot, r.correct));
    EXPECT_EQ(std::vector<std::int32_t>(quiz_->m_iOrder, quiz_->m_iOrder + 4), r.order) << r.name;
    EXPECT_EQ(quiz_->m_iTieCount, r.ties) << r.name;
    EXPECT_EQ(prize, r.prize) << r.name;
  }
}

}  // namespace
