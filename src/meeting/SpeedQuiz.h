// The speed quiz: a hint giver and a guesser per couple (everybody in a survival room).
#pragma once

#include <cstdint>

#include "net/DPlayTypes.h"

class SpeedQuiz {
 public:
  SpeedQuiz() = default;
  virtual ~SpeedQuiz() = default;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_QUIZ.
  void Main();

  // The quiz partner (0, all players, in a survival room); destination of the quiz messages.
  DPID m_dpidPartner = 0;
  // Index 0-99 of the current question; the hint and guess receivers store at it.
  std::int32_t quiz_number = 0;
  char m_szHint[100][41] = {};
  char m_szAnswer[100][13] = {};
  std::int32_t m_iHintState = 0;
  std::int32_t m_iCorrect[8] = {};
  std::int32_t m_iWrong[8] = {};
  std::int32_t m_iPass[8] = {};
  std::int32_t m_iFoul[8] = {};
  std::int32_t m_iQuizOrder[100] = {};
  // Words read from the quiz script (0 until it is read).
  std::int32_t m_iWordCount = 0;
};
