// The couple-game result: over the sea, with the eye-contact view shown, the couples of the room
// ranked by their scores for 13 seconds, the first couples marked and their members' prize code
// stored; then on to the barrier after the couple games. Every client builds the board itself
// from the scores that have reached it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Win32.h"

class CBitmap;

class CoupleGameResult {
 public:
  // Resets itself: the state is 0 and nothing else is set up.
  CoupleGameResult();
  virtual ~CoupleGameResult();
  CoupleGameResult(const CoupleGameResult&) = delete;
  CoupleGameResult& operator=(const CoupleGameResult&) = delete;

  // One frame of ID_SCREENMODE_COUPLEGAME_RESULT; loads and frees its own picture.
  void Main();

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // The scores and the pairing from the room record, the ranking and the shared first place.
  void GetScore();
  void Sort();
  void DrawPanel();
  void DrawResult();
  // Stores the couple-game prize for a member of a first couple.
  void SendMoney();
  // Styles: 0 rank, 1 man's seat, 2 woman's seat (single cells by index), 3-5 the man's, the
  // woman's and the couple's score, 6 and 7 the prize figure (digits right to left).
  void DrawNumber(int x, int y, int value, int style, int rowOffset, int index);
  void DrawDigit(int x, int y, int digit, int style, int rowOffset, int index);

  // Man i's couple score: his score and his woman's; the board shows it and ranks by it.
  int CoupleScore(int man) const;
  // The ranking as built last: "manslot:score" for each couple, best first.
  std::string Ranking() const;

  // 0 set-up, 1 showing, 2 leaving.
  std::int32_t m_iState = 0;
  CBitmap* m_pResult = nullptr;  // "Images\GameResult.pic"
  DWORD m_dwNow = 0;
  DWORD m_dwStart = 0;  // 0: the display has not started
  std::int32_t m_iManScore[4] = {};
  std::int32_t m_iWomanScore[5] = {};  // the fifth is no woman's and stays 0
  std::int32_t m_iCoupleTotal[4] = {};  // each man's own report of his couple's total
  // For man i the woman j (0-3) who held his game, 4 none.
  std::int32_t m_iCouple[4] = {4, 4, 4, 4};
  // Man numbers in rank order.
  std::int32_t m_iRank[4] = {0, 1, 2, 3};
  // How many couples after the first share its score.
  std::int32_t m_iJointFirst = 0;

 private:
  // The choices the pairing was last logged for.
  std::int32_t m_iLoggedSelect[8] = {};
};
