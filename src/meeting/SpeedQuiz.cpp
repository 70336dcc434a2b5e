// The speed quiz's flow: loading, the barrier and the MC, the play time, the result table, the
// prize and the way on to the chat time; the words; the survival room's way out.
#include "meeting/SpeedQuiz.h"

#include <new>
#include <string>
#include <utility>

#include "core/CLog.h"
#include "core/CMainGameMode.h"
#include "core/CSea.h"
#include "core/Globals.h"
#include "core/InputBox.h"
#include "core/SafeDelete.h"
#include "core/Script.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/CWavePrimary.h"
#include "meeting/EyeView.h"
#include "meeting/MCMent.h"
#include "net/CDirectPlay4.h"
#include "net/CPlayer_info.h"
#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/Text.h"

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr DWORD kResultMs = 10000;

}  // namespace

SpeedQuiz::SpeedQuiz() {
  platform::RegisterProbe("quizword", [] { return std::string(g_pSpeedQuiz ? g_pSpeedQuiz->ShownWord() : ""); });
  // Gives correct answers and place for the first four slots: counts 3, 0, 3, 1 read "3:1 0:4 3:1
  // 1:3".
  platform::RegisterProbe("quiz", [] {
    std::string out;
    if (!g_pSpeedQuiz) return out;
    std::int32_t place[4];
    RankPlaces(g_pSpeedQuiz->m_iCorrect, place);
    for (int k = 0; k < 4; ++k)
      out += (k ? " " : "") + std::to_string(g_pSpeedQuiz->m_iCorrect[k]) + ":" + std::to_string(place[k]);
    return out;
  });
}

SpeedQuiz::~SpeedQuiz() { DeleteResource(); }

// Resets the counters and flags but frees nothing. With m_iWordCount at 0 WordOf returns null even
// if an old word table is still allocated; that table goes in FreeWords.
void SpeedQuiz::InitializeValue() {
  m_iWordCount = 0;
  m_QuizTimer.Reset();
  m_ResultTimer.Reset();
  m_JudgeTimer.Reset();
  m_HintTimer.Reset();
  game_mode = 0;
  m_bResourceLoaded = m_bSynced = m_bLoserLoaded = false;
  m_bJudgementCounted = m_bEndingPlayed = m_bQuestionsOver = m_bResultLogged = false;
  // Question 0 is a valid one, so -1 has to mean that none has been drawn.
  m_iDrawnQuestion = -1;
  m_iHintState = 0;
  quiz_number = 0;
  for (auto& hint : m_szHint) hint[0] = '\0';
  for (auto& answer : m_szAnswer) answer[0] = '\0';
  for (auto& order : m_iQuizOrder) order = 0;
  m_dpidPartner = 0;
  for (int s = 0; s < 8; ++s) m_iCorrect[s] = m_iWrong[s] = m_iPass[s] = m_iFoul[s] = 0;
  for (int k = 0; k < 4; ++k) {
    m_iPlace[k] = 0;
    m_iCoupleWoman[k] = 0;
    m_iCoupleScore[k] = 0;
    m_iOrder[k] = k;
  }
  m_iJudge = JUDGE_NONE;
  m_iTieCount = 0;
  m_iCountdown = 10;
  platform::SeedRandom(timeGetTime());
  g_Log.Write("InitializeValue - End");
}

// The DeleteResource at the start also removes the input box and the words, so LoadQuizScript has
// to come after this call, not before it.
void SpeedQuiz::InitializeResource() {
  g_Log.Write("SpeedQuize - InitializeResource -start");
  DeleteResource();
  IDirectDraw4* dd = g_pDD ? g_pDD->m_pDD4 : nullptr;
  m_pQuizMain = new CBitmap(dd, "Images\\SpeedQuiz\\quiz_main.pic");
  m_pQuizMain->SetColorKey(kBlue);
  m_pGameResult = new CBitmap(dd, "Images\\GameResult.pic");
  m_pGameResult->SetColorKey(kBlue);
  m_pQuizTime = new CBitmap(dd, "Images\\SpeedQuiz\\quiztime.pic");
  m_pQuizTime->SetColorKey(kBlue);
  m_pCorrectSound = new CWavePrimary("Sounds\\SpeedQuiz\\o.wav", 10);
  m_pWrongSound = new CWavePrimary("Sounds\\SpeedQuiz\\x.wav", 10);
  m_pFoulSound = new CWavePrimary("Sounds\\SpeedQuiz\\error.wav", 10);
  m_pPassSound = new CWavePrimary("Sounds\\SpeedQuiz\\pass.wav", 10);
  m_pEndingSound = new CWavePrimary("Sounds\\SpeedQuiz\\ending.wav", 10);
  g_Log.Write("SpeedQuize - InitializeResource - end");
}

// Pointer and count are cleared together, so WordOf can't index a freed table.
void SpeedQuiz::FreeWords() {
  delete[] m_pWords;
  m_pWords = nullptr;
  m_iWordCount = 0;
}

void SpeedQuiz::DeleteResource() {
  const bool loaded = m_pQuizMain || m_pInputBox || m_pWords;
  if (loaded) g_Log.Write("SpeedQuize - DeleteResoruce -start");
  SafeDelete(m_pQuizMain);
  SafeDelete(m_pGameResult);
  SafeDelete(m_pQuizTime);
  SafeDelete(m_pCorrectSound);
  SafeDelete(m_pWrongSound);
  SafeDelete(m_pFoulSound);
  SafeDelete(m_pPassSound);
  SafeDelete(m_pEndingSound);
  SafeDelete(m_pInputBox);
  FreeWords();
  if (loaded) g_Log.Write("SpeedQuize - DeleteResoruce - end");
}

void SpeedQuiz::LoadQuizScript() {
  delete m_pInputBox;
  m_pInputBox = new InputBox(2200, 40, 1, false);
  g_Log.Write("스피드 퀴즈 - 스크립트 시작");
  Script script("TextFile\\Quiz.skr", FALSE);
  const int count = script.CountRecords();
  g_Log.Write("스피드 퀴즈 - 스크립트 file line = %d", count);
  FreeWords();
  // One block holds the words at a fixed stride of kWordSize, zeroed so that each entry starts as
  // an empty text. A failed allocation gives null instead of throwing and then counts as an empty
  // list.
  if (count > 0) m_pWords = new (std::nothrow) char[static_cast<std::size_t>(count) * kWordSize]();
  // An unreadable or empty list leaves no word to draw.
  m_iWordCount = m_pWords ? count : 0;
  // Script records count from 1 and words from 0: record 5 becomes word 4.
  for (int r = 0; r < m_iWordCount; ++r)
    platform::CopyText(m_pWords + r * kWordSize, kWordSize, script.GetString(r + 1, 1));
  g_Log.Write("스피드 퀴즈 - 스크립트 끝");
}

// Null means there is no word to show, so callers must test for it. The pointer leads into the
// word table and is valid only until FreeWords.
const char* SpeedQuiz::WordOf(int question) const {
  if (question < 0 || question >= kQuestions || !m_pWords) return nullptr;
  const int w = m_iQuizOrder[question];
  // A received word number is checked here too: it may have come before the table was read.
  if (w < 0 || w >= m_iWordCount) return nullptr;
  return m_pWords + w * kWordSize;
}

// Gives -1 for a player number outside 0-7, so that callers don't index the eight-slot tables with
// it.
int SpeedQuiz::OwnSlot() const { return g_iMyPlayerNo >= 0 && g_iMyPlayerNo < 8 ? g_iMyPlayerNo : -1; }

// Frame.

bool SpeedQuiz::SurvivalWomanGone() const { return g_iRoomType == ROOM_TYPE_SURVIVAL && PI && PI->GameSync[4] == -1; }

// Called every frame once the woman is gone. The flag loads the pictures a single time, and the
// unloading waits until DisplayLoser reports that it has finished.
void SpeedQuiz::SurvivalWayOut() {
  g_Log.WriteIfChanged(" # SpeedQuiz Class 서바이벌 미팅 - 여자가 게임포기 #");
  if (!m_bLoserLoaded) {
    g_pMainGameMode->LoadLoserResource();
    m_bLoserLoaded = true;
  }
  if (!g_pMainGameMode->DisplayLoser()) return;
  // This client leaves the meeting: the quiz's own batch and the loser pictures go with it.
  g_pMainGameMode->UnloadClassResource5();
  g_pMainGameMode->UnLoadLoserResource();
  g_pMainGameMode->BackToLobby();
}

void SpeedQuiz::Main() {
  // Tested before the mode switch, so her leaving ends the quiz in any phase, even during the
  // result table.
  if (SurvivalWomanGone()) {
    SurvivalWayOut();
    return;
  }
  if (g_pSea) g_pSea->Draw();
  switch (game_mode) {
    case 0:
      Start();
      break;
    case 1:
      Play();
      break;
    case 2:
      Result();
      break;
    default:
      Leave();
      break;
  }
}

// Entered again every frame until game_mode changes. Each gate returns while it is still waiting,
// and the flags keep a finished load or barrier from being repeated.
void SpeedQuiz::Start() {
  if (!m_bResourceLoaded) {
    m_bResourceLoaded = true;
    g_Log.Write("스피드 퀴즈에서 다음 모드 자원을 로드함.. - start");
    g_pMainGameMode->LoadClassResource5();
    g_pEyeView->SetMode(1);
    LoadQuizScript();
    g_Log.Write("스피드 퀴즈에서 다음 모드 자원을 로드함.. - end");
  }
  if (!m_bSynced) {
    if (!PI->MiddleSync(7)) return;
    g_Log.Write("스피드 퀴즈에서 동기화 완료");
    m_bSynced = true;
  }
  if (!g_pMCMent->ShowMent(4)) return;
  g_Log.Write("스피드 퀴즈에서 MC 멘트");
  // A survival room skips the couple check and the partner lookup, so m_dpidPartner stays 0 there.
  if (g_iRoomType == ROOM_TYPE_SURVIVAL) {
    game_mode = 1;
    return;
  }
  if (PI->IsMentalCoupleGone()) {
    SCREENMODE = ID_SCREENMODE_Alone_SQ;
    return;
  }
  const int me = OwnSlot();
  // Men sit in slots 0-3 and women in 4-7, while MentalCouple counts the partner from 0 within the
  // other sex. Man 1 with value 2 has his partner in slot 6; woman 6 with value 1 has hers in slot
  // 1.
  const int partner = me < 0 ? -1 : PI->MentalCouple[me] + (me < 4 ? 4 : 0);
  m_dpidPartner = partner >= 0 && partner < 8 ? PI->dpipPlayer[partner] : 0;
  game_mode = 1;
  g_Log.Write("스피드 퀴즈 game_mode =1로 세팅");
}

// The roles swap with the room type: in a survival room the woman gives the hints and the men
// guess, elsewhere the men give them and the women guess.
void SpeedQuiz::Play() {
  if (g_iRoomType == ROOM_TYPE_SURVIVAL) {
    if (g_iMySex == 2)
      PlaySurvivalHintGiver();
    else
      PlaySurvivalGuesser();
  } else {
    if (g_iMySex == 1)
      PlayHintGiver();
    else
      PlayGuesser();
  }
}

void SpeedQuiz::Result() {
  ResultSprite(7, 187, 0, 0, 587, 297);
  ResultSprite(417, 314, 414, 592, 115, 27);
  // Must run before GivePrize, which uses the order, the couples' women and the scores that this
  // call fills in.
  DrawResult();
  if (!m_ResultTimer.IsElapsed(kResultMs)) return;
  g_Log.Write("스피드 퀴즈 - game_mode 3 세팅");
  GivePrize();
  // Leaving mode 2 in the same frame keeps the prize from being given twice. Mode 3 has no case of
  // its own in Main and falls to Leave.
  game_mode = 3;
}

void SpeedQuiz::Leave() {
  // The scores are copied out before the mode changes, so the screens that follow can read them
  // from PI.
  for (int s = 0; s < 8; ++s) PI->QuizScore[s] = m_iCorrect[s];
  SCREENMODE = ID_SCREENMODE_CHATTING_TIME;
}

// Ranking and result.

void SpeedQuiz::RankPlaces(const std::int32_t correct[4], std::int32_t place[4]) {
  // A place is one more than the number of higher scores, so ties share a place and the next one
  // is skipped: 2, 7, 2, 0 gives 2, 1, 2, 4.
  for (int k = 0; k < 4; ++k) {
    place[k] = 1;
    for (int j = 0; j < 4; ++j)
      if (correct[j] > correct[k]) ++place[k];
  }
}

// Sorts from high to low on a copy, so score stays indexed by man while order lists the men by
// rank. The strict comparison keeps tied men in slot order: 2, 7, 2, 0 gives 1, 0, 2, 3.
void SpeedQuiz::SortCouples(const std::int32_t score[4], std::int32_t order[4]) {
  std::int32_t s[4];
  for (int k = 0; k < 4; ++k) {
    order[k] = k;
    s[k] = score[k];
  }
  for (int pass = 0; pass < 3; ++pass)
    for (int j = 1; j < 4 - pass; ++j)
      if (s[j - 1] < s[j]) {
        std::swap(s[j - 1], s[j]);
        std::swap(order[j - 1], order[j]);
      }
}

void SpeedQuiz::ResultSprite(int x, int y, int left, int top, int width, int height) {
  if (!m_pGameResult || !g_pDD) return;
  m_pGameResult->SetRect(left, top, width, height);
  m_pGameResult->DirectDrawDest(x, y, g_pDD->m_pBackSurface, TRUE);
}

// Draws from the units leftwards: 100 at unitsX 512 with step 18 puts its digits at 512, 494 and
// 476. The loop runs at least once, so 0 shows as one digit; a negative value is shown as 0.
void SpeedQuiz::ResultNumber(int unitsX, int y, int value, int cellLeft, int cellTop, int width, int height, int step) {
  if (value < 0) value = 0;
  int x = unitsX;
  do {
    ResultSprite(x, y, cellLeft + width * (value % 10), cellTop, width, height);
    value /= 10;
    x -= step;
  } while (value > 0);
}

void SpeedQuiz::DrawResult() {
  const bool survival = g_iRoomType == ROOM_TYPE_SURVIVAL;
  for (int k = 0; k < 4; ++k) {
    const int w = PI->MentalCouple[k];
    // In a survival room every couple's woman is the one woman.
    m_iCoupleWoman[k] = survival || w < 0 || w > 3 ? 0 : w;
    if (!m_bResultLogged) g_Log.Write("남자 %d번 여자 %d번", k + 1, m_iCoupleWoman[k] + 1);
    // A couple's score is the count kept in the man's slot, 0-3.
    m_iCoupleScore[k] = m_iCorrect[k];
  }
  m_bResultLogged = true;
  SortCouples(m_iCoupleScore, m_iOrder);
  // Counts the couples tied with the first beyond the first itself: sorted scores 7, 7, 2, 0 give
  // 1. The limit of 3 keeps the look at the next row inside the four entries.
  m_iTieCount = 0;
  while (m_iTieCount < 3 && m_iCoupleScore[m_iOrder[m_iTieCount]] == m_iCoupleScore[m_iOrder[m_iTieCount + 1]])
    ++m_iTieCount;
  // Equal scores share a place (1, 1, 3, 4), as they share the prize.
  std::int32_t place[4];
  RankPlaces(m_iCoupleScore, place);
  for (int i = 0; i < 4; ++i) {
    // Rows follow the rank, while k remains the man's slot that the counters are indexed by.
    const int k = m_iOrder[i];
    ResultSprite(36, 319 + 32 * i, 21 * (place[k] - 1), 610, 21, 22);
    ResultSprite(95, 318 + 32 * i, 350 + 16 * k, 611, 16, 19);
    ResultSprite(146, 318 + 32 * i, 350 + 16 * m_iCoupleWoman[k], 592, 16, 19);
    ResultNumber(210, 319 + 31 * i, m_iCorrect[k], 0, 592, 20, 18, 18);
    ResultNumber(281, 326 + 31 * i, m_iWrong[k], 200, 592, 15, 15, 15);
    ResultNumber(338, 326 + 31 * i, m_iFoul[k], 200, 607, 15, 15, 15);
    ResultNumber(394, 326 + 31 * i, m_iPass[k], 200, 622, 15, 15, 18);
  }
  // This is only the amount shown; what is credited is set by type in GivePrize.
  const int prize = g_iMySex == 2 && !survival ? 100 : 20;
  ResultNumber(512, 319, prize, 0, 592, 20, 18, 18);
  // Each further couple in first place gets its own prize line under the first.
  for (int k = 0; k < m_iTieCount; ++k) {
    ResultSprite(417, 346 + 32 * k, 414, 592, 115, 27);
    ResultNumber(512, 351 + 32 * k, prize, 0, 592, 20, 18, 18);
  }
}

void SpeedQuiz::GivePrize() {
  const int me = OwnSlot();
  if (me < 0) return;
  const bool survival = g_iRoomType == ROOM_TYPE_SURVIVAL;
  // Writes only this client's own slot, and only if it belongs to the couple in that row. In a
  // survival room each couple's woman is 0, so slot 4 matches whichever man leads; a tie then just
  // stores the same type again.
  auto award = [&](int row) {
    const int k = m_iOrder[row];
    if (me == k) {
      PI->IncreaseMoneyType[me][0] = 11;
      g_Log.Write("남자 %d번 돈받음, IncreaseMoney = %d", k + 1, 11);
    } else if (me >= 4 && me - 4 == m_iCoupleWoman[k]) {
      PI->IncreaseMoneyType[me][0] = survival ? 25 : 21;
      g_Log.Write("여자 %d번 돈받음, IncreaseMoney = %d", me - 3, PI->IncreaseMoneyType[me][0]);
    }
  };
  award(0);
  m_iTieCount = 0;
  for (int row = 1; row < 4; ++row) {
    const int previous = m_iCoupleScore[m_iOrder[row - 1]], score = m_iCoupleScore[m_iOrder[row]];
    // The rows are sorted, so the first lower score ends the shared first place and no later row
    // can win.
    if (score != previous) break;
    ++m_iTieCount;
    g_Log.Write("공동1위 %d == %d", previous, score);
    award(row);
  }
}
