#include "meeting/SpeedQuiz.h"

void SpeedQuiz::InitializeValue() {
  quiz_number = 0;
  for (auto& hint : m_szHint) hint[0] = '\0';
  for (auto& answer : m_szAnswer) answer[0] = '\0';
}

void SpeedQuiz::InitializeResource() {}

void SpeedQuiz::DeleteResource() {}

void SpeedQuiz::Main() {}
