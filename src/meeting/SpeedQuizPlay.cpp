// The speed quiz's play: the hint giver draws a word and types hints, the guesser reads them and
// types one guess each; passes, fouls and judgements, counted by each player for his own slot,
// and the couples' panel with the remaining time.
#include <cstring>

#include "core/CLog.h"
#include "core/Globals.h"
#include "core/InputBox.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/CWavePrimary.h"
#include "meeting/SpeedQuiz.h"
#include "net/CDirectPlay4.h"
#include "net/CPlayer_info.h"
#include "platform/Clock.h"
#include "platform/Gdi.h"
#include "platform/Random.h"
#include "platform/Text.h"

namespace {

constexpr const char* kFaceList = "굴림 & 굴림체 & 돋움 & 돋움체";
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
// In an ordinary room a judged question stays up for this long with its stamp before
// ProcessJudgement moves to the next one.
constexpr DWORD kJudgementMs = 1000;
constexpr DWORD kSurvivalGuessMs = 10000;
// The couples' columns of the panel.
constexpr int kMarkerX[4] = {119, 201, 282, 361};
constexpr int kNumberX[4] = {144, 226, 307, 387};
// The left edge of the tens digit; DrawCouplePanel puts the units 18 px further right, so the
// first couple's digits stand at x 130 and 148.
constexpr int kScoreX[4] = {130, 212, 294, 373};

bool Survival() { return g_iRoomType == ROOM_TYPE_SURVIVAL; }

// On for `period` ms, off for as long.
bool BlinkOn(DWORD period) { return (timeGetTime() / period) % 2 == 0; }

// Both the highlight under the mouse and the click test use these inclusive bounds (42 by 40 px),
// so the button lights up exactly where a click counts.
bool InPassButton(int x, int y) { return x >= 414 && x <= 455 && y >= 409 && y <= 448; }

// Length of the character at `p`: two bytes for a lead byte with its trail, else one.
std::size_t CharLength(const unsigned char* p) { return platform::IsLeadByte(p[0]) && p[1] ? 2 : 1; }

// Each character of `text` in its own box, 37 px apart from (189, 421); the number drawn.
int DrawCharacters(const char* text, COLORREF colour) {
  // Counts characters, not bytes: a 12-byte word of six syllables returns 6, with its last box at
  // 189 + 37 * 5 = 374. InputGuess uses the count to place its cursor.
  int n = 0;
  for (const auto* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++n) {
    const std::size_t len = CharLength(p);
    char one[3] = {};
    std::memcpy(one, p, len);
    if (g_pDD) g_pDD->DrawText(g_pDD->m_pBackSurface, 189 + 37 * n, 421, one, 16, 8, TRANSPARENT, colour, 0, kFaceList);
    p += len;
  }
  return n;
}

void DrawHintText(const char* text, COLORREF colour) {
  if (g_pDD) g_pDD->DrawText(g_pDD->m_pBackSurface, 164, 471, text, 12, 6, TRANSPARENT, colour, 0, kFaceList);
}

void PlaySound(CWavePrimary* s) {
  if (s) s->Play();
}

}  // namespace

// The foul check.

bool SpeedQuiz::HasHangulLetter(const char* hint) {
  // Stepping by whole characters keeps a trail byte of 0xA4 from being taken for a lead byte.
  // Reading p[1] stays inside the text, because p[0] is not zero and the terminator comes at the
  // earliest right after it.
  for (const auto* p = reinterpret_cast<const unsigned char*>(hint ? hint : ""); *p; p += CharLength(p))
    if (p[0] == 0xA4 && p[1] >= 0xA1 && p[1] <= 0xD3) return true;
  return false;
}

// Counts the word's double-byte characters, at most six, and how many of them occur anywhere in
// the hint. With three syllables, two found give 10 > 9, a foul; with five, three found give 15 >
// 15, which is still allowed. A word without double-byte characters is never revealed by this
// test.
bool SpeedQuiz::RevealsWord(const char* hint, const char* word) {
  // Compared character by character: a byte-wise search would also find a syllable in the
  // trail byte of one character and the lead byte of the next.
  int syllables = 0, found = 0;
  for (const auto* w = reinterpret_cast<const unsigned char*>(word ? word : ""); *w && syllables < 6;
       w += CharLength(w)) {
    if (CharLength(w) != 2) continue;
    ++syllables;
    for (const auto* h = reinterpret_cast<const unsigned char*>(hint ? hint : ""); *h; h += CharLength(h))
      if (CharLength(h) == 2 && h[0] == w[0] && h[1] == w[1]) {
        // One match is enough for this syllable of the word, so repeating it in the hint does not
        // raise the count.
        ++found;
        break;
      }
  }
  // More than 0.6 of the syllables.
  return found > 0 && found * 5 > syllables * 3;
}

bool SpeedQuiz::IsFoulHint(const char* hint, const char* word) {
  return HasHangulLetter(hint) || RevealsWord(hint, word);
}

bool SpeedQuiz::IsMarker(const char* text) {
  return text && (std::strcmp(text, kPassMarker) == 0 || std::strcmp(text, kFoulMarker) == 0);
}

const char* SpeedQuiz::ShownWord() const {
  // The roles swap with the room type: the woman (2) gives hints in a survival room, the man (1)
  // in the others.
  const bool giver = Survival() ? g_iMySex == 2 : g_iMySex == 1;
  // The drawn-question test keeps a stale table entry from being reported between NextQuestion and
  // the next DrawWord.
  if (!giver || game_mode != 1 || m_bQuestionsOver || m_iHintState != 0 || m_iDrawnQuestion != quiz_number) return "";
  const char* word = WordOf(quiz_number);
  return word ? word : "";
}

// The four play steps.

void SpeedQuiz::PlayHintGiver() { PlayStep(true); }
void SpeedQuiz::PlayGuesser() { PlayStep(false); }
void SpeedQuiz::PlaySurvivalHintGiver() { PlayStep(true); }
void SpeedQuiz::PlaySurvivalGuesser() { PlayStep(false); }

// One frame for either role. The role's step comes first because it draws the background panel,
// over which the couples and the time are drawn, and because it may set m_iJudge, which the
// judgement step at the end then handles in the same frame.
void SpeedQuiz::PlayStep(bool giver) {
  RankCouples();
  if (m_bQuestionsOver) {
    DrawPanel(!giver);
  } else if (giver) {
    if (m_iHintState == 0)
      GiveHint();
    else
      WaitForGuess();
  } else {
    if (m_iHintState == 0)
      WaitForHint();
    else
      EnterGuess();
  }
  const DWORD limit = static_cast<DWORD>(g_iQuizTime) * 1000;
  const bool over = m_QuizTimer.IsElapsed(limit);
  const DWORD elapsed = over ? limit : m_QuizTimer.m_dwElapsed;
  // The rest of the frame still runs, so a judgement made in this last frame is counted before the
  // result begins.
  if (over) game_mode = 2;
  DrawCouplePanel();
  DrawRemainingTime(elapsed);
  // True once fewer than three seconds are left: with a quiz time of 180 the sound starts after
  // 177000 ms. The signed 64-bit comparison keeps a quiz time below 3 from wrapping to a huge
  // limit.
  if (!m_bEndingPlayed && static_cast<long long>(elapsed) > (g_iQuizTime - 3) * 1000LL) {
    m_bEndingPlayed = true;
    PlaySound(m_pEndingSound);
  }
  if (m_bQuestionsOver) return;
  if (Survival())
    ProcessSurvivalJudgement();
  else
    ProcessJudgement();
}

// The hint giver.

void SpeedQuiz::GiveHint() {
  DrawPanel(false);
  DrawWord();
  // Without a word there is nothing to give a hint for.
  if (m_iJudge == JUDGE_NONE && WordOf(quiz_number) && m_iDrawnQuestion == quiz_number) InputHint();
}

void SpeedQuiz::DrawWord() {
  // Besides having nothing to show, an empty table would make the modulo below divide by zero.
  if (m_iWordCount <= 0) return;
  if (quiz_number != m_iDrawnQuestion) {
    auto used = [this](int w) {
      for (int q = 0; q < quiz_number; ++q)
        if (m_iQuizOrder[q] == w) return true;
      return false;
    };
    int w = platform::Random() % m_iWordCount;
    // The number of redraws is limited to the word count, so a used word can come again. Without
    // the limit, a table of 50 words would loop forever at the 51st question.
    for (int draws = 1; draws <= m_iWordCount && used(w); ++draws) w = platform::Random() % m_iWordCount;
    m_iQuizOrder[quiz_number] = w;
    // GiveHint and ShownWord compare this with quiz_number, and it keeps the draw and its message
    // to once per question. The message carries the word's index, not its text, so the other side
    // looks the word up in its own table.
    m_iDrawnQuestion = quiz_number;
    if (DP) DP->SendSQQuestion(w, quiz_number);
  }
  if (BlinkOn(300)) DrawCharacters(WordOf(quiz_number), kWhite);
}

void SpeedQuiz::InputHint() {
  // The typed text is copied into the question's slot in each frame, so the slot holds unfinished
  // text until Enter. Enter on an empty line is ignored, and the pass button is tested instead.
  char* hint = m_szHint[quiz_number];
  platform::CopyText(hint, kHintSize, m_pInputBox ? m_pInputBox->GetText() : "");
  if (g_pDD) g_pDD->InputDrawText(g_pDD->m_pBackSurface, 164, 471, hint, 12, 6, TRANSPARENT, kWhite, 0, kFaceList);
  enum { kNone, kAccepted, kPass, kFoul } outcome = kNone;
  if (m_pInputBox && m_pInputBox->IsEnterPressed() && hint[0]) {
    m_pInputBox->Clear();
    // A marker typed as a hint would read as a pass or foul on the guesser's side only.
    if (IsMarker(hint))
      hint[0] = '\0';
    else
      outcome = IsFoulHint(hint, WordOf(quiz_number)) ? kFoul : kAccepted;
  } else if (PassButtonClicked()) {
    hint[0] = '\0';
    if (m_pInputBox) m_pInputBox->Clear();
    outcome = kPass;
  }
  if (InPassButton(g_iMouseX, g_iMouseY)) QuizSprite(411, 404, 198, 236, 49, 49);
  switch (outcome) {
    case kAccepted:
      // The text goes out before the state, since a guesser in state 1 moves on from WaitForHint
      // to EnterGuess and needs the hint to show there.
      if (DP) DP->SendSQHint(hint, true);
      m_iHintState = 1;
      if (DP) DP->SendSQState(1);
      g_Log.Write("여 : 문제에 대한 힌트 = %s , 상태 = %d", hint, m_iHintState);
      break;
    case kPass:
      // A pass or foul leaves m_iHintState at 0. The guesser is therefore still in WaitForHint,
      // which recognises the marker and sets the same judgement on his side.
      if (DP) DP->SendSQHint(kPassMarker, false);
      m_iJudge = JUDGE_PASS;
      g_Log.Write("여 : 통과버튼 눌림 , 상태 = %d", m_iHintState);
      break;
    case kFoul:
      if (DP) DP->SendSQHint(kFoulMarker, false);
      m_iJudge = JUDGE_FOUL;
      g_Log.Write("여 : 반칙 , 상태 = %d", m_iHintState);
      break;
    default:
      break;
  }
}

void SpeedQuiz::WaitForGuess() {
  DrawPanel(false);
  QuizSprite(30, 415, 437, 209, 133, 27);
  DrawHintText(m_szHint[quiz_number], kGreen);
  // The woman of a survival room does not see the men's guesses.
  if (Survival()) return;
  const char* guess = m_szAnswer[quiz_number];
  // The question is already judged, so the guess is just kept on the screen while the stamp is
  // shown.
  if (m_iJudge == JUDGE_CORRECT || m_iJudge == JUDGE_WRONG) {
    DrawCharacters(guess, kGreen);
  } else if (m_iJudge == JUDGE_NONE && guess[0]) {
    if (std::strcmp(guess, kPassMarker) == 0) {
      QuizSprite(466, 425, 0, 277, 66, 68);
      m_iJudge = JUDGE_PASS;
    } else {
      DrawCharacters(guess, kGreen);
      // Each side judges the guess against its own copy of the word, so no judgement has to be
      // sent between the partners.
      JudgeGuess();
    }
  }
}

// The guesser.

void SpeedQuiz::DrawReceivedHint() {
  const char* hint = m_szHint[quiz_number];
  if (!IsMarker(hint)) DrawHintText(hint, kGreen);
}

void SpeedQuiz::WaitForHint() {
  DrawPanel(true);
  // The hint is read until a judgement is set; m_iJudge then holds until NextQuestion clears it.
  if (m_iJudge != JUDGE_NONE) return;
  const char* hint = m_szHint[quiz_number];
  if (std::strcmp(hint, kPassMarker) == 0)
    m_iJudge = JUDGE_PASS;
  else if (std::strcmp(hint, kFoulMarker) == 0)
    m_iJudge = JUDGE_FOUL;
  else
    DrawHintText(hint, kGreen);
}

void SpeedQuiz::EnterGuess() {
  DrawPanel(true);
  DrawReceivedHint();
  if (m_iJudge == JUDGE_NONE) InputGuess();
}

void SpeedQuiz::InputGuess() {
  char* guess = m_szAnswer[quiz_number];
  platform::CopyText(guess, kAnswerSize, m_pInputBox ? m_pInputBox->GetText() : "");
  const int n = DrawCharacters(guess, kWhite);
  // The blinking cursor stands in the next free box: after two characters it is at 193 + 74 = 267.
  // With six characters all boxes are full and there is none.
  if (n < 6 && BlinkOn(200) && g_pDD)
    g_pDD->DrawText(g_pDD->m_pBackSurface, 193 + 37 * n, 421, "?", 16, 8, TRANSPARENT, kWhite, 0, kFaceList);
  bool entered = m_pInputBox && m_pInputBox->IsEnterPressed() && guess[0];
  if (entered) {
    m_pInputBox->Clear();
    // A typed marker would read as a pass on the hint giver's side only.
    if (IsMarker(guess)) {
      guess[0] = '\0';
      entered = false;
    }
  }
  bool passed = false;
  if (!Survival()) {
    // A guess entered in the same frame takes precedence over the button.
    if (!entered && PassButtonClicked()) {
      m_iJudge = JUDGE_PASS;
      guess[0] = '\0';
      if (m_pInputBox) m_pInputBox->Clear();
      passed = true;
    }
    if (InPassButton(g_iMouseX, g_iMouseY)) QuizSprite(411, 404, 198, 236, 49, 49);
  }
  if (entered) {
    // In a survival room the guess stays on this client and just its judgement counts; the men
    // have no pass button there either.
    if (!Survival()) {
      if (DP) DP->SendSQAnswer(guess);
      g_Log.Write("내가 서바이벌에서 보이면 안되지");
    }
    JudgeGuess();
  } else if (passed && DP) {
    DP->SendSQAnswer(kPassMarker);
  }
}

// The comparison is exact, byte for byte. A question without a word counts as wrong rather than
// leaving the judgement open.
void SpeedQuiz::JudgeGuess() {
  const char* word = WordOf(quiz_number);
  m_iJudge = word && std::strcmp(m_szAnswer[quiz_number], word) == 0 ? JUDGE_CORRECT : JUDGE_WRONG;
}

bool SpeedQuiz::PassButtonClicked() {
  if ((g_iClickX == 0 && g_iClickY == 0) || !InPassButton(g_iClickX, g_iClickY)) return false;
  // The click is used up here, with (0, 0) standing for no click, so one press cannot pass the
  // following question too.
  g_iClickX = g_iClickY = 0;
  return true;
}

// Judgements.

void SpeedQuiz::CountJudgement() {
  struct Row {
    CWavePrimary* sound;
    std::int32_t* counter;
    int stampLeft, stampTop;
  };
  // The order must follow the JUDGE_ values 1 to 4, because the row is picked with m_iJudge - 1: a
  // foul, 3, takes rows[2]. Both callers check that range first.
  const Row rows[] = {{m_pCorrectSound, m_iCorrect, 132, 209},
                      {m_pWrongSound, m_iWrong, 66, 209},
                      {m_pFoulSound, m_iFoul, 0, 209},
                      {m_pPassSound, m_iPass, 0, 277}};
  const Row& r = rows[m_iJudge - 1];
  if (!m_bJudgementCounted) {
    m_bJudgementCounted = true;
    PlaySound(r.sound);
    const int me = OwnSlot();
    if (me >= 0) {
      ++r.counter[me];
      // The message carries the running totals, not the single step.
      if (DP) DP->SendSQScore(m_iCorrect[me], m_iWrong[me], m_iPass[me], m_iFoul[me]);
      if (Survival())
        g_Log.Write("버튼의 상태에 따라 값을 모두에게 전달, 상태 = %d, 성별 = %d, Index = %d", m_iHintState, g_iMySex,
                    me);
    }
  }
  QuizSprite(466, 425, r.stampLeft, r.stampTop, 66, 68);
}

void SpeedQuiz::NextQuestion() {
  // A survival question can end while a man is still typing, so his unfinished text is dropped
  // here.
  if (Survival()) {
    if (m_pInputBox) m_pInputBox->Clear();
    m_szAnswer[quiz_number][0] = '\0';
    m_iCountdown = 10;
  }
  // The hundredth question is the last: the play then only shows the panel and the time.
  if (quiz_number < kQuestions - 1)
    ++quiz_number;
  else
    m_bQuestionsOver = true;
  // Each client resets and advances for itself. If m_bJudgementCounted stayed set, the next
  // judgement would get its stamp but no sound, count or message.
  m_iHintState = 0;
  m_iJudge = JUDGE_NONE;
  m_bJudgementCounted = false;
  m_JudgeTimer.Reset();
  m_HintTimer.Reset();
}

void SpeedQuiz::ProcessJudgement() {
  if (m_iJudge < JUDGE_CORRECT || m_iJudge > JUDGE_PASS) return;
  CountJudgement();
  // The pressed pass button for the partner who could press it: a man before the hint, a woman after it.
  if (m_iJudge == JUDGE_PASS && ((g_iMySex == 1 && m_iHintState == 0) || (g_iMySex == 2 && m_iHintState == 1)))
    QuizSprite(411, 404, 247, 236, 49, 49);
  if (m_JudgeTimer.IsElapsed(kJudgementMs)) NextQuestion();
}

void SpeedQuiz::ProcessSurvivalJudgement() {
  const bool judged = m_iJudge >= JUDGE_CORRECT && m_iJudge <= JUDGE_PASS;
  if (judged) CountJudgement();
  if (m_iHintState == 0) {
    if (m_iJudge == JUDGE_FOUL || m_iJudge == JUDGE_PASS) {
      // A pass or foul by the woman moves on at once, without the one-second stamp; CountJudgement
      // above has already counted it.
      NextQuestion();
      g_Log.Write("통과나 반칙시 퀴즈번호증가 = %d, 상태 = %d, 성별 = %d, Index = %d", quiz_number, m_iHintState,
                  g_iMySex, g_iMyPlayerNo);
      return;
    }
    if (m_pQuizTime && g_pDD) {
      m_pQuizTime->SetRect(0, 24, 87, 48);
      m_pQuizTime->DirectDrawDest(503, 336, g_pDD->m_pBackSurface, TRUE);
    }
    return;
  }
  // After a hint the question ends by this timer alone, also for a man who has already guessed.
  // One who has not guessed by then gets nothing counted.
  if (m_HintTimer.IsElapsed(kSurvivalGuessMs)) {
    NextQuestion();
    return;
  }
  // After 3400 ms this is 10 - 3 = 7, and the digit is cut from the picture at x = 24 * 7 = 168.
  const int left = 10 - static_cast<int>(m_HintTimer.m_dwElapsed / 1000);
  m_iCountdown = left < 0 ? 0 : left;
  if (m_pQuizTime && g_pDD) {
    m_pQuizTime->SetRect(87, 24, 53, 48);
    m_pQuizTime->DirectDrawDest(503, 336, g_pDD->m_pBackSurface, TRUE);
    m_pQuizTime->SetRect(24 * m_iCountdown, 0, 24, 24);
    m_pQuizTime->DirectDrawDest(518, 344, g_pDD->m_pBackSurface, TRUE);
  }
}

// The couples' panel and the time.

void SpeedQuiz::RankCouples() { RankPlaces(m_iCorrect, m_iPlace); }

void SpeedQuiz::QuizSprite(int x, int y, int left, int top, int width, int height) {
  if (!m_pQuizMain || !g_pDD) return;
  m_pQuizMain->SetRect(left, top, width, height);
  m_pQuizMain->DirectDrawDest(x, y, g_pDD->m_pBackSurface, TRUE);
}

// With 16 px cells, digit 3 is cut at 132 + 16 * 2 = 164 and digit 0 at 132 + 16 * 9 = 276.
void SpeedQuiz::QuizDigit(int x, int y, int digit, int top, int size) {
  // 1-9 in the first nine cells, 0 in the tenth.
  QuizSprite(x, y, 132 + size * ((digit + 9) % 10), top, size, size);
}

void SpeedQuiz::DrawPanel(bool guesserLabels) {
  QuizSprite(11, 386, 0, 0, 579, 209);
  if (!guesserLabels) return;
  QuizSprite(30, 415, 198, 209, 133, 27);
  QuizSprite(30, 458, 331, 209, 106, 27);
}

void SpeedQuiz::DrawCouplePanel() {
  const int me = OwnSlot();
  int own = -1;
  // Columns belong to the men's slots 0-3; a woman, in slot 4-7, finds hers through her partner's.
  if (me >= 0) own = me < 4 ? me : PI->MentalCouple[me];
  if (own >= 0 && own <= 3) QuizSprite(kMarkerX[own], 511, 296 + 58 * own, 236, 58, 52);
  // The leaders blink only with a correct answer to their name; at 0 points everyone shares first
  // place and all four would blink.
  if (BlinkOn(200))
    for (int k = 0; k < 4; ++k)
      if (m_iPlace[k] == 1 && m_iCorrect[k] >= 1) QuizSprite(kMarkerX[k], 511, 58 * k, 345, 58, 52);
  for (int k = 0; k < 4; ++k) {
    QuizDigit(kNumberX[k], 493, k + 1, 301, 16);
    const int w = PI->MentalCouple[k];
    QuizDigit(kNumberX[k], 566, Survival() || w < 0 || w > 3 ? 1 : w + 1, 301, 16);
    int score = m_iCorrect[k];
    if (score < 0) score = 0;
    if (score > 99) score = 99;
    QuizDigit(kScoreX[k], 528, score / 10, 285, 16);
    QuizDigit(kScoreX[k] + 18, 528, score % 10, 285, 16);
  }
}

// Three digits, held within 0-999: with 180 seconds and 65400 ms gone, 180 - 65 = 115 is drawn as
// 1, 1 and 5.
void SpeedQuiz::DrawRemainingTime(DWORD elapsed) {
  int left = g_iQuizTime - static_cast<int>(elapsed / 1000);
  if (left < 0) left = 0;
  if (left > 999) left = 999;
  QuizDigit(466, 536, left / 100, 317, 27);
  QuizDigit(485, 536, left / 10 % 10, 317, 27);
  QuizDigit(504, 536, left % 10, 317, 27);
}
