/*
 * Turns the eight players' five O/X answers into compatibility scores and then into couples.
 * ComputeMatchScores fills an 8 by 4 table, FindBestScores reduces each row to its maximum,
 * RankAndPair turns those maxima into ranks and partners, and ShownValues prepares one player's
 * display. The steps pass data only through their array arguments, so a caller must run them in
 * that order.
 */
#include "meeting/MentalScore.h"

namespace mental {

const int kAnswerWeight[kWeightCount] = {
    // Men.
    12, 8, 10, 20,  //
    20, 10, 16, 10,  //
    20, 12, 16, 16,  //
    20, 10, 10, 16,  //
    20, 0, 8, 12,  //
    // Women.
    16, 10, 12, 4,  //
    20, 10, 4, 4,  //
    16, 10, 20, 4,  //
    20, 4, 12, 16,  //
    16, 4, 4, 20,  //
};

// Inverse to each other, so the two sexes' question texts come in corresponding pairs.
const int kQuestionMap[2][5] = {{4, 3, 1, 2, 5}, {3, 4, 2, 1, 5}};

namespace {

bool Answered(std::int32_t a) { return a == 1 || a == 2; }
bool IsMan(int slot) { return slot < 4; }

}  // namespace

void ComputeMatchScores(const std::int32_t answers[8][5], const int weight[kWeightCount], int score[8][4]) {
  for (int p = 0; p < 8; ++p) {
    const int half = IsMan(p) ? 0 : 1;
    for (int j = 0; j < 4; ++j) {
      const int other = IsMan(p) ? j + 4 : j;
      int sum = 0;
      for (int q = 0; q < 5; ++q) {
        const std::int32_t a = answers[p][q];
        const std::int32_t b = answers[other][kQuestionMap[half][q] - 1];
        // A man's O on his first question against a woman's X on her fourth reads index 0 + 0 + 0
        // + 1, weight 8.
        if (Answered(a) && Answered(b)) sum += weight[half * 20 + q * 4 + (a - 1) * 2 + (b - 1)];
      }
      score[p][j] = sum;
    }
  }
}

void FindBestScores(const int score[8][4], int best[8]) {
  for (int p = 0; p < 8; ++p) {
    best[p] = score[p][0];
    for (int j = 1; j < 4; ++j)
      if (score[p][j] > best[p]) best[p] = score[p][j];
  }
}

void RankAndPair(const int best[8], bool survival, int rank[8], int sel[8]) {
  for (int p = 0; p < 8; ++p) {
    const int first = IsMan(p) ? 0 : 4;
    int counter = 3;
    for (int o = first; o < first + 4; ++o) {
      if (o == p) continue;
      // Counting down for everyone beaten, with ties broken by slot, keeps the four ranks
      // distinct, so each man finds one woman. Bests of 40, 60, 60 and 10 give ranks 2, 0, 1 and
      // 3.
      if (best[o] < best[p] || (best[o] == best[p] && o > p)) --counter;
    }
    rank[p] = counter;
  }
  for (int m = 0; m < 4; ++m)
    for (int w = 4; w < 8; ++w)
      if (rank[m] == rank[w]) {
        sel[m] = survival ? 0 : w - 4;
        sel[w] = m;
      }
}

void ShownValues(int p, const int score[8][4], const int best[8], const int sel[8], bool survival, int shown[4]) {
  for (int j = 0; j < 4; ++j) {
    if (j == sel[p])
      shown[j] = best[p] + 30 > 100 ? 100 : best[p] + 30;
    else
      shown[j] = score[p][j];
    if (survival && IsMan(p) && j > 0) shown[j] = 0;
  }
}

}  // namespace mental
