// The test's compatibility scores, ranks, pairs and shown values for whole rooms of answers.
#include <gtest/gtest.h>

#include <vector>

#include "meeting/MentalScore.h"

namespace {

// N marks a question without an answer; a player whose five are all N scores 0 with everyone and
// gives everyone 0.
constexpr std::int32_t O = 1, X = 2, N = 0;

struct Room {
  const char* name;
  // Slots 0-3 are the men and 4-7 the women; the columns are the five questions.
  std::int32_t answers[8][5];
  bool survival;
  // Row: the slot; column: the other sex's number, 0-3. The two directions differ: in the first
  // room a man scores 40 with a woman who scores 52 with him.
  int score[8][4];
  // The partner's number within the other sex, not a slot. Equal ranks meet: in the tie room the
  // men's bests 74, 88, 70, 88 rank 2, 0, 3, 1, and the women's 82, 70, 62, 50 rank 0 to 3, so the
  // men get 2, 0, 3, 1.
  int sel[8];
  // The result window of the slot `shownFor`.
  int shownFor;
  // The slot's own score row, with the partner's entry replaced by the best score plus 30, at most
  // 100: woman 3 of the tie room has best 62 and partner 0, so her 52 there shows as 92.
  int shown[4];
};

// Scores worked out by hand from the weight tables (own answer, then the mapped question's).
const Room kRooms[] = {
    {"all alike: every best score of a sex equal, so man k meets woman k",
     {{O, O, O, O, O}, {O, O, O, O, O}, {O, O, O, O, O}, {O, O, O, O, O},
      {X, X, X, X, X}, {X, X, X, X, X}, {X, X, X, X, X}, {X, X, X, X, X}},
     false,
     {{40, 40, 40, 40}, {40, 40, 40, 40}, {40, 40, 40, 40}, {40, 40, 40, 40},
      {52, 52, 52, 52}, {52, 52, 52, 52}, {52, 52, 52, 52}, {52, 52, 52, 52}},
     {0, 1, 2, 3, 0, 1, 2, 3},
     4,
     {82, 52, 52, 52}},
    {"men 2 and 4 tie at 88: the lower slot ranks first",
     {{O, X, O, X, O}, {X, X, O, O, X}, {O, O, X, X, O}, {X, O, X, O, X},
      {O, O, O, X, X}, {X, O, X, O, O}, {O, X, X, X, O}, {X, X, O, O, X}},
     false,
     {{54, 64, 74, 56}, {88, 60, 68, 60}, {54, 68, 70, 64}, {88, 64, 64, 68},
      {52, 82, 52, 82}, {62, 44, 70, 52}, {52, 44, 62, 54}, {50, 50, 48, 48}},
     {2, 0, 3, 1, 1, 3, 0, 2},
     6,
     {92, 44, 62, 54}},
    {"3:3: the two empty slots rank last and meet each other",
     {{O, X, O, X, O}, {X, X, O, O, X}, {O, O, X, X, O}, {N, N, N, N, N},
      {O, O, O, X, X}, {X, O, X, O, O}, {O, X, X, X, O}, {N, N, N, N, N}},
     false,
     {{54, 64, 74, 0}, {88, 60, 68, 0}, {54, 68, 70, 0}, {0, 0, 0, 0},
      {52, 82, 52, 0}, {62, 44, 70, 0}, {52, 44, 62, 0}, {0, 0, 0, 0}},
     {1, 0, 2, 3, 1, 0, 2, 3},
     0,
     {54, 100, 74, 0}},
    {"survival: every man's partner is the woman, hers the first of the best men",
     {{O, X, O, X, O}, {X, X, O, O, X}, {O, O, X, X, O}, {X, O, X, O, X},
      {O, O, O, X, X}, {N, N, N, N, N}, {N, N, N, N, N}, {N, N, N, N, N}},
     true,
     {{54, 0, 0, 0}, {88, 0, 0, 0}, {54, 0, 0, 0}, {88, 0, 0, 0},
      {52, 82, 52, 82}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
     {0, 0, 0, 0, 1, 3, 0, 2},
     2,
     {84, 0, 0, 0}},
    {"a woman who left before answering scores 0, ranks last and may still be chosen",
     {{O, X, O, X, O}, {X, X, O, O, X}, {O, O, X, X, O}, {X, O, X, O, X},
      {O, O, O, X, X}, {N, N, N, N, N}, {O, X, X, X, O}, {X, X, O, O, X}},
     false,
     {{54, 0, 74, 56}, {88, 0, 68, 60}, {54, 0, 70, 64}, {88, 0, 64, 68},
      {52, 82, 52, 82}, {0, 0, 0, 0}, {52, 44, 62, 54}, {50, 50, 48, 48}},
     {3, 0, 1, 2, 1, 2, 3, 0},
     2,
     {54, 100, 70, 64}},
};

// Copied into vectors, the rows compare by content and a failure prints their numbers.
std::vector<int> Row(const int* v, int n) { return std::vector<int>(v, v + n); }

TEST(MentalScore, RoomsOfAnswersGiveTheirScoresPairsAndShownValues) {
  for (const Room& r : kRooms) {
    int score[8][4] = {}, best[8] = {}, rank[8] = {}, sel[8], shown[4] = {};
    // 0 is a valid partner, so -1 makes a slot left unpaired stand out.
    for (int& s : sel) s = -1;
    // Each call reads what the ones before it filled in, so the order matters.
    mental::ComputeMatchScores(r.answers, mental::kAnswerWeight, score);
    mental::FindBestScores(score, best);
    mental::RankAndPair(best, r.survival, rank, sel);
    mental::ShownValues(r.shownFor, score, best, sel, r.survival, shown);
    for (int p = 0; p < 8; ++p) EXPECT_EQ(Row(score[p], 4), Row(r.score[p], 4)) << r.name << ", slot " << p;
    EXPECT_EQ(Row(sel, 8), Row(r.sel, 8)) << r.name;
    EXPECT_EQ(Row(shown, 4), Row(r.shown, 4)) << r.name;
    // Each sex's ranks are 0-3 once each; outside survival rooms the pairs are mutual.
    for (int first : {0, 4}) {
      std::vector<int> seen(4, 0);
      // at() throws on a rank outside 0-3 instead of writing past the counters.
      for (int p = first; p < first + 4; ++p) ++seen.at(rank[p]);
      EXPECT_EQ(seen, std::vector<int>(4, 1)) << r.name;
    }
    if (!r.survival) {
      // Adding 4 turns a woman's number into her slot. In a survival room all four men point at
      // slot 4, which can name only one of them back.
      for (int m = 0; m < 4; ++m) EXPECT_EQ(sel[sel[m] + 4], m) << r.name;
    }
  }
}

TEST(MentalScore, APartnersShownValueIsCappedAtOneHundred) {
  // Best scores of 69, 70 and 90 for man 1 against his partner woman 1.
  struct Case {
    int best;
    int shown;
  };
  for (const Case c : {Case{69, 99}, Case{70, 100}, Case{90, 100}}) {
    int score[8][4] = {}, best[8] = {c.best}, sel[8] = {0, 1, 2, 3, 0, 1, 2, 3}, shown[4];
    score[0][0] = c.best;
    score[0][2] = 50;
    // The 50 at number 2 is not the partner's and must come through unchanged.
    mental::ShownValues(0, score, best, sel, false, shown);
    EXPECT_EQ(Row(shown, 4), (std::vector<int>{c.shown, 0, 50, 0})) << c.best;
  }
}

}  // namespace
