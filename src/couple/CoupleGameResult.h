// The couple-game result: the couples ranked by their totals.
#pragma once

class CoupleGameResult {
 public:
  CoupleGameResult() = default;
  virtual ~CoupleGameResult() = default;

  // One frame of ID_SCREENMODE_COUPLEGAME_RESULT; loads and frees its own picture.
  void Main();
};
