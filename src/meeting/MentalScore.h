// The psychological test's compatibility scores and the pairing of equal ranks. Pure functions
// of the eight answer rows: every client of a room computes the same pairs.
#pragma once

#include <cstdint>

namespace mental {

constexpr int kWeightCount = 40;
// Two halves, men's then women's; per question the weights of the cases OO, OX, XO, XX (own
// answer first, then the other player's).
extern const int kAnswerWeight[kWeightCount];
// Per sex (0 men, 1 women) and own question, the other sex's question (1-5) it is compared with.
extern const int kQuestionMap[2][5];

// score[p][j]: slot p against the other sex's player j (0-3). Answers other than 1 (O) and
// 2 (X) add nothing, so an empty slot scores 0 and is scored 0.
void ComputeMatchScores(const std::int32_t answers[8][5], const int weight[kWeightCount], int score[8][4]);
void FindBestScores(const int score[8][4], int best[8]);
// Ranks 0-3 within each sex by best score (ties to the lower slot) and pairs the man and the
// woman of equal rank: sel[m] = w - 4 (0 in a survival room), sel[w] = m.
void RankAndPair(const int best[8], bool survival, int rank[8], int sel[8]);
// The four values of slot p's result window: the partner's column shows the best score plus
// 30, at most 100; the others the score against that player; a man of a survival room sees 0
// beside the first column.
void ShownValues(int p, const int score[8][4], const int best[8], const int sel[8], bool survival, int shown[4]);

}  // namespace mental
