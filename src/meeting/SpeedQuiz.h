// The speed quiz: in every couple of the psychological test one player sees a word and types
// hints, the partner types guesses (in a survival room the woman gives the hints to all four
// men); after the quiz time a result table ranks the couples and the first ones earn a prize.
#pragma once

#include <cstdint>

#include "core/CTimer.h"
#include "net/DPlayTypes.h"
#include "platform/Win32.h"

class CBitmap;
class CWavePrimary;
class InputBox;

class SpeedQuiz {
 public:
  static constexpr int kQuestions = 100;
  static constexpr int kWordSize = 13;  // at most 12 bytes, six Hangul syllables
  static constexpr int kHintSize = 41;
  static constexpr int kAnswerSize = 13;
  // Sent in place of a hint or a guess.
  static constexpr const char* kPassMarker = "13689585";
  static constexpr const char* kFoulMarker = "24325324";

  // Judgements of a question.
  enum : std::int32_t { JUDGE_NONE = 0, JUDGE_CORRECT = 1, JUDGE_WRONG = 2, JUDGE_FOUL = 3, JUDGE_PASS = 4 };

  // Registers the automation probes "quizword" and "quiz"; resets nothing.
  SpeedQuiz();
  virtual ~SpeedQuiz();
  SpeedQuiz(const SpeedQuiz&) = delete;
  SpeedQuiz& operator=(const SpeedQuiz&) = delete;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  void LoadQuizScript();
  // One frame of ID_SCREENMODE_QUIZ.
  void Main();
  void DrawResult();
  void GivePrize();

  // The foul check of a hint: a lone Hangul letter, or most of the word's syllables.
  static bool HasHangulLetter(const char* hint);
  static bool RevealsWord(const char* hint, const char* word);
  static bool IsFoulHint(const char* hint, const char* word);
  // A typed text that reads as a marker on the other side.
  static bool IsMarker(const char* text);
  // Place 1-4 of each couple: 1 + the number of couples with more correct answers.
  static void RankPlaces(const std::int32_t correct[4], std::int32_t place[4]);
  // The couples ordered by score, highest first; equal scores keep the lower couple first.
  static void SortCouples(const std::int32_t score[4], std::int32_t order[4]);

  // The word of question `question` in the local table, or null when it has none.
  const char* WordOf(int question) const;
  // The word this client shows as the hint giver of the current question, or "".
  const char* ShownWord() const;

  // Pictures and sounds.
  CBitmap* m_pQuizMain = nullptr;    // "Images\SpeedQuiz\quiz_main.pic": panel, buttons, stamps, markers, digits
  CBitmap* m_pGameResult = nullptr;  // "Images\GameResult.pic": the result table, its labels and digits
  CBitmap* m_pQuizTime = nullptr;    // "Images\SpeedQuiz\quiztime.pic": the survival room's countdown
  CWavePrimary* m_pCorrectSound = nullptr;
  CWavePrimary* m_pWrongSound = nullptr;
  CWavePrimary* m_pFoulSound = nullptr;
  CWavePrimary* m_pPassSound = nullptr;
  CWavePrimary* m_pEndingSound = nullptr;

  InputBox* m_pInputBox = nullptr;
  char* m_pWords = nullptr;  // m_iWordCount slots of kWordSize bytes
  // Words read from the quiz script (0 until it is read).
  std::int32_t m_iWordCount = 0;

  CTimer m_QuizTimer;
  CTimer m_ResultTimer;
  std::int32_t game_mode = 0;  // 0 start, 1 play, 2 result, 3 leaving
  bool m_bResourceLoaded = false;
  bool m_bSynced = false;
  bool m_bLoserLoaded = false;

  // Index 0-99 of the current question; the hint and guess receivers store at it.
  std::int32_t quiz_number = 0;
  std::int32_t m_iHintState = 0;  // 0 no hint yet, 1 a hint was sent
  std::int32_t m_iJudge = 0;
  std::int32_t m_iQuizOrder[kQuestions] = {};
  char m_szHint[kQuestions][kHintSize] = {};
  char m_szAnswer[kQuestions][kAnswerSize] = {};
  // The quiz partner (0, all players, in a survival room); destination of the quiz messages.
  DPID m_dpidPartner = 0;
  std::int32_t m_iPlace[4] = {};
  std::int32_t m_iCountdown = 10;

  std::int32_t m_iCorrect[8] = {};
  std::int32_t m_iWrong[8] = {};
  std::int32_t m_iPass[8] = {};
  std::int32_t m_iFoul[8] = {};

  // The result.
  std::int32_t m_iCoupleWoman[4] = {};
  std::int32_t m_iCoupleScore[4] = {};
  std::int32_t m_iOrder[4] = {0, 1, 2, 3};
  std::int32_t m_iTieCount = 0;

 private:
  // Start, play, result and leaving.
  void Start();
  void Play();
  void Result();
  void Leave();
  bool SurvivalWomanGone() const;
  void SurvivalWayOut();
  void FreeWords();

  // The play of the two roles (SpeedQuizPlay.cpp).
  void PlayHintGiver();
  void PlayGuesser();
  void PlaySurvivalHintGiver();
  void PlaySurvivalGuesser();
  void PlayStep(bool giver);
  void GiveHint();
  void WaitForGuess();
  void WaitForHint();
  void EnterGuess();
  void DrawWord();
  void InputHint();
  void InputGuess();
  void JudgeGuess();
  void ProcessJudgement();
  void ProcessSurvivalJudgement();
  // Sound, counter and score message of a new judgement, once; its stamp every frame.
  void CountJudgement();
  void NextQuestion();
  void RankCouples();
  void DrawCouplePanel();
  void DrawRemainingTime(DWORD elapsed);
  void DrawPanel(bool guesserLabels);
  void DrawReceivedHint();
  bool PassButtonClicked();
  void QuizSprite(int x, int y, int left, int top, int width, int height);
  void ResultSprite(int x, int y, int left, int top, int width, int height);
  // A digit of the panel: a square cell of `size` in the row at `top`.
  void QuizDigit(int x, int y, int digit, int top, int size);
  // A number right-aligned with its units at x, each digit a cell of the result sheet.
  void ResultNumber(int unitsX, int y, int value, int cellLeft, int cellTop, int width, int height, int step);
  int OwnSlot() const;

  // Once per quiz: the question whose word was drawn last, and the closing sound.
  std::int32_t m_iDrawnQuestion = -1;
  bool m_bEndingPlayed = false;
  // Once per judgement.
  bool m_bJudgementCounted = false;
  CTimer m_JudgeTimer;
  // The survival room's ten seconds after a hint.
  CTimer m_HintTimer;
  // All hundred questions have been played.
  bool m_bQuestionsOver = false;
  bool m_bResultLogged = false;
};
