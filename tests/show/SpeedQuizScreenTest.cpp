// The speed quiz in the running client on the manual clock: typed hints and guesses, passes,
// fouls and their judgements, the panel, the result and the ways out of the stage.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "LiveSteps.h"
#include "common/SkrWriter.h"
#include "core/CMainGameMode.h"
#include "core/InputBox.h"
#include "engine/CDirectDraw4.h"
#include "engine/LoadPIC.h"
#include "meeting/MCMent.h"
#include "meeting/SpeedQuiz.h"
#include "net/CDirectPlay4.h"
#include "net/CPlayer_info.h"
#include "platform/GdiText.h"
#include "platform/Mixer.h"
#include "platform/Surface.h"
#include "platform/Text.h"

namespace {

using namespace livesteps;

// Man k's test partner is woman kWoman[k].
constexpr int kWoman[4] = {2, 0, 3, 1};
constexpr const char* kQuizMain = "Images\\SpeedQuiz\\quiz_main.pic";

class SpeedQuizScreen : public LiveSteps {
 protected:
  SpeedQuizScreen() {
    clockStart_ = 500000;
    recordAudio_ = true;
  }
  void WriteWords(const char* records) { ASSERT_TRUE(tools::WriteSkr(dir_ + "/TextFile/Quiz.skr", records)); }
};

// This member in a room of the quiz's stage: every player present at stage 7, the couples of
// kWoman (in a survival room the one woman with each man), the show's first batch loaded.
void EnterRoom(int sex, int number, int roomType) {
  PI->InitializeValue();
  g_iMySex = sex;
  nMyIndex = number;
  g_iMyPlayerNo = sex == 1 ? number - 1 : number + 3;
  g_iRoomType = roomType;
  for (int s = 0; s < 8; ++s) {
    PI->GameSync[s] = roomType == ROOM_TYPE_SURVIVAL && s > 4 ? -1 : 7;
    PI->Face[s] = s % 4 + 1;
    PI->dpipPlayer[s] = 100 + s;
  }
  if (roomType != ROOM_TYPE_SURVIVAL)
    for (int k = 0; k < 4; ++k) {
      PI->MentalCouple[k] = kWoman[k];
      PI->MentalCouple[kWoman[k] + 4] = k;
    }
  PI->MyFace = 1;
  g_pMainGameMode->LoadClassResource3();
  g_pSpeedQuiz->InitializeValue();
  g_dwMentLastStep = 0;
  g_iClickX = g_iClickY = 0;
  g_iMouseX = g_iMouseY = 5;
  SCREENMODE = ID_SCREENMODE_QUIZ;
}

Step Enter(int sex, int number, int roomType = ROOM_TYPE_4_4) {
  return [=] {
    EnterRoom(sex, number, roomType);
    return true;
  };
}

// The MC's lines of the quiz stand their time; then the play begins.
Step UntilPlaying() {
  return [] {
    if (g_pSpeedQuiz->game_mode == 1) return true;
    platform::AdvanceManualClock(5001);
    return false;
  };
}

std::string Probe(const char* name) { return platform::RunAutomationCommand(std::string("probe ") + name); }

int Plays(const char* file) {
  int n = 0;
  for (const platform::AudioEvent& e : platform::RecordedAudioEvents())
    if (e.kind == platform::AudioEvent::kPlay && e.name.find(file) != std::string::npos) ++n;
  return n;
}

platform::Surface& Back() { return g_pDD->m_pBackSurface->surface(); }

// The back buffer at (x, y) shows the w x h block of `pic` at (sx, sy): every pixel but the
// colour key's, of which the block must hold some.
bool Shows(const char* pic, int sx, int sy, int w, int h, int x, int y) {
  IDirectDrawSurface4* src = LoadPIC(pic);
  if (!src) return false;
  const std::uint16_t key = PackRGB16(g_b565 != 0, 0, 0, 255);
  bool same = true;
  int compared = 0;
  for (int dy = 0; dy < h && same; ++dy)
    for (int dx = 0; dx < w && same; ++dx) {
      const std::uint16_t p = src->surface().PixelAt(sx + dx, sy + dy);
      if (p == key) continue;
      ++compared;
      same = p == Back().PixelAt(x + dx, y + dy);
    }
  src->Release();
  return same && compared > 0;
}

// The stamp of a judgement at (466,425).
bool ShowsStamp(int judge) {
  static const int kStamp[5][2] = {{0, 0}, {132, 209}, {66, 209}, {0, 209}, {0, 277}};
  return Shows(kQuizMain, kStamp[judge][0], kStamp[judge][1], 66, 68, 466, 425);
}

// The judgement of the current question, then the next question 1000 ms later.
Step NextQuestion() {
  return [] {
    if (g_pSpeedQuiz->m_iJudge == 0) return true;
    platform::AdvanceManualClock(1001);
    return false;
  };
}

TEST_F(SpeedQuizScreen, TheGuessIsJudgedByteForByteAndCountedOnce) {
  WriteWords("<사과>\r\n<자동차>\r\n");
  struct Row {
    const char* typed;
    int judge;  // 0: refused at the keyboard
  };
  static const Row rows[] = {
      {"사과", 1},  {"사과나무", 2}, {"사", 2},       {"사 과", 2},
      {"사과 ", 2}, {"13689585", 0}, {"24325324", 0}, {"사과", 1},
  };
  static std::vector<int> judged, stamped;
  judged.clear();
  stamped.clear();
  std::vector<Step> steps{Enter(2, 1), UntilPlaying()};  // woman 1, man 2's partner
  for (const Row& r : rows) {
    steps.push_back(Do([] {
      const int q = g_pSpeedQuiz->quiz_number;
      g_pSpeedQuiz->m_iQuizOrder[q] = 0;
      platform::CopyText(g_pSpeedQuiz->m_szHint[q], "100%s 과일");
      g_pSpeedQuiz->m_iHintState = 1;  // the hint and its state have arrived
    }));
    steps.push_back(Pumps(3));
    steps.push_back(Type(r.typed));
    steps.push_back(Pumps(40));
    steps.push_back(Do([] {
      judged.push_back(g_pSpeedQuiz->m_iJudge);
      platform::StartTextRecording();
      g_pSpeedQuiz->Main();
      // The received hint is drawn as it came, never as a format.
      bool hintShown = false;
      for (const platform::TextRecord& t : platform::TakeTextRecords())
        hintShown |= t.x >= 160 && t.x < 170 && t.y >= 465 && t.y < 480 && t.text == "100%s 과일";
      platform::StopTextRecording();
      EXPECT_TRUE(hintShown);
      stamped.push_back(g_pSpeedQuiz->m_iJudge ? ShowsStamp(g_pSpeedQuiz->m_iJudge) : 0);
      // A refused marker leaves an empty box and the question open.
      if (g_pSpeedQuiz->m_iJudge == 0) {
        EXPECT_STREQ(g_pSpeedQuiz->m_pInputBox->GetText(), "");
        EXPECT_STREQ(g_pSpeedQuiz->m_szAnswer[g_pSpeedQuiz->quiz_number], "");
      }
    }));
    steps.push_back(Pumps(5));
    steps.push_back(NextQuestion());
  }
  static int correct, wrong, others, question;
  steps.push_back(Do([] {
    correct = g_pSpeedQuiz->m_iCorrect[4];
    wrong = g_pSpeedQuiz->m_iWrong[4];
    others = g_pSpeedQuiz->m_iCorrect[0] + g_pSpeedQuiz->m_iCorrect[1] + g_pSpeedQuiz->m_iPass[4];
    question = g_pSpeedQuiz->quiz_number;
  }));
  RunSteps(steps);
  std::vector<int> expected, expectedStamps;
  for (const Row& r : rows) {
    expected.push_back(r.judge);
    expectedStamps.push_back(r.judge ? 1 : 0);
  }
  EXPECT_EQ(judged, expected);
  EXPECT_EQ(stamped, expectedStamps);
  // Each judgement counted once for her own slot, with its sound.
  EXPECT_EQ(correct, 2);
  EXPECT_EQ(wrong, 4);
  EXPECT_EQ(others, 0);
  EXPECT_EQ(Plays("o.wav"), 2);
  EXPECT_EQ(Plays("x.wav"), 4);
  EXPECT_EQ(question, 6);  // the two refused left their question open
}

}  // namespace

namespace {

// The characters drawn in the word row (y 421) since the last call, in drawing order.
std::string WordRow() {
  std::string out;
  for (const platform::TextRecord& r : platform::TakeTextRecords())
    if (r.y >= 415 && r.y < 440 && r.x >= 180 && r.x < 420) out += r.text;
  return out;
}

TEST_F(SpeedQuizScreen, TheHintGiverSeesAWordAndHisHintsArePassedJudgedOrFouled) {
  WriteWords("<사과>\r\n<자동차>\r\n<된장찌개>\r\n");
  static std::vector<std::string> words;
  static std::vector<int> judges, order;
  static std::string shownHint, probeAfterHint;
  static int hintState;
  words.clear();
  judges.clear();
  auto word = [] {
    const char* w = g_pSpeedQuiz->WordOf(g_pSpeedQuiz->quiz_number);
    return std::string(w ? w : "");
  };
  RunSteps({
      Enter(1, 2),
      UntilPlaying(),  // man 2 (slot 1) gives the hints to woman 1
      // Question 0: the word blinks in the word row and the probe names it; a hint that holds
      // it is a foul.
      Do([word] {
        platform::StartTextRecording();
        platform::TakeTextRecords();
        platform::SetManualClock(600000);  // the word's visible half
        g_pSpeedQuiz->Main();
        words.push_back(WordRow() + "|" + platform::Utf8ToCp949(Probe("quizword")) + "|" + word());
        platform::AdvanceManualClock(300);  // hidden
        g_pSpeedQuiz->Main();
        words.push_back(WordRow());
        platform::StopTextRecording();
      }),
      Do([word] { platform::RunAutomationCommand("text " + platform::Cp949ToUtf8("이것은 " + word())); }),
      Type(""),
      Until([] { return g_pSpeedQuiz->m_iJudge != 0; }),
      Do([] { judges.push_back(g_pSpeedQuiz->m_iJudge); }),
      NextQuestion(),
      // Question 1: a typed marker is refused; then a pass by the button.
      Type("13689585"),
      Pumps(40),
      Do([] { judges.push_back(g_pSpeedQuiz->m_iJudge); }),
      Do([] {
        g_iClickX = 430;
        g_iClickY = 430;
      }),
      Until([] { return g_pSpeedQuiz->m_iJudge != 0; }),
      Do([] { judges.push_back(g_pSpeedQuiz->m_iJudge); }),
      NextQuestion(),
      // Question 2: an accepted hint; the word goes, the hint stays, and the partner's guess is judged.
      Type("맛있는 음식"),
      Until([] { return g_pSpeedQuiz->m_iHintState == 1; }),
      Do([] {
        hintState = g_pSpeedQuiz->m_iHintState;
        shownHint = g_pSpeedQuiz->m_szHint[g_pSpeedQuiz->quiz_number];
        probeAfterHint = Probe("quizword");
        platform::CopyText(g_pSpeedQuiz->m_szAnswer[g_pSpeedQuiz->quiz_number],
                           g_pSpeedQuiz->WordOf(g_pSpeedQuiz->quiz_number));
      }),
      Until([] { return g_pSpeedQuiz->m_iJudge != 0; }),
      Do([] { judges.push_back(g_pSpeedQuiz->m_iJudge); }),
      NextQuestion(),
      // Question 3: only three words, so one of them comes again.
      Pumps(3),
      Do([] { order.assign(g_pSpeedQuiz->m_iQuizOrder, g_pSpeedQuiz->m_iQuizOrder + 4); }),
  });
  const std::string log = Log();
  ASSERT_EQ(words.size(), 2u);
  // Shown, named by the probe and the question's word alike; hidden in the other half.
  const std::size_t bar = words[0].find('|');
  EXPECT_FALSE(words[0].substr(0, bar).empty());
  EXPECT_EQ(words[0], words[0].substr(0, bar) + "|" + words[0].substr(0, bar) + "|" + words[0].substr(0, bar));
  EXPECT_EQ(words[1], "");
  EXPECT_EQ(judges, (std::vector<int>{3, 0, 4, 1}));
  EXPECT_EQ(hintState, 1);
  EXPECT_EQ(shownHint, "맛있는 음식");
  EXPECT_EQ(probeAfterHint, "");  // the word is no longer shown
  // Three different words for the first three questions.
  ASSERT_EQ(order.size(), 4u);
  EXPECT_NE(order[0], order[1]);
  EXPECT_NE(order[1], order[2]);
  EXPECT_NE(order[0], order[2]);
  EXPECT_GE(order[3], 0);
  EXPECT_LE(order[3], 2);
  EXPECT_NE(log.find("여 : 반칙 , 상태 = 0\r\n"), std::string::npos);
  EXPECT_NE(log.find("여 : 통과버튼 눌림 , 상태 = 0\r\n"), std::string::npos);
  EXPECT_NE(log.find("여 : 문제에 대한 힌트 = 맛있는 음식 , 상태 = 1\r\n"), std::string::npos);
  EXPECT_EQ(Plays("error.wav"), 1);
  EXPECT_EQ(Plays("pass.wav"), 1);
  EXPECT_EQ(Plays("o.wav"), 1);
}

}  // namespace

namespace {

// A digit cell of the panel's rows: 1-9 then 0.
int DigitCell(int d) { return 132 + 16 * ((d + 9) % 10); }

TEST_F(SpeedQuizScreen, ThePanelShowsTheTimeTheScoresAndTheLeadersAndRingsOutTheQuiz) {
  WriteWords("<사과>\r\n");
  static std::vector<int> shown;
  static int endingAt177, endingAt178, modeAfter;
  shown.clear();
  auto time = [](int a, int b, int c) {
    return Shows(kQuizMain, 132 + 27 * ((a + 9) % 10), 317, 27, 27, 466, 536) &&
           Shows(kQuizMain, 132 + 27 * ((b + 9) % 10), 317, 27, 27, 485, 536) &&
           Shows(kQuizMain, 132 + 27 * ((c + 9) % 10), 317, 27, 27, 504, 536);
  };
  RunSteps({
      Enter(2, 3),
      UntilPlaying(),  // woman 3
      Do([time] {
        // The first play frame: the full time.
        for (int k = 0; k < 4; ++k) g_pSpeedQuiz->m_iCorrect[k] = k == 3 ? 12 : k;
        g_pSpeedQuiz->m_iCorrect[1] = g_pSpeedQuiz->m_iCorrect[2] = 12;
        g_pSpeedQuiz->Main();
        shown.push_back(time(1, 8, 0));
        // Couple 1's score 12 at (212,528) as "1" "2"; couple 0's "00"; in couple 2's column man
        // 3 and his woman, number kWoman[2] + 1 = 4.
        shown.push_back(Shows(kQuizMain, DigitCell(1), 285, 16, 16, 212, 528) &&
                        Shows(kQuizMain, DigitCell(2), 285, 16, 16, 230, 528));
        shown.push_back(Shows(kQuizMain, DigitCell(0), 285, 16, 16, 130, 528) &&
                        Shows(kQuizMain, DigitCell(0), 285, 16, 16, 148, 528));
        shown.push_back(Shows(kQuizMain, DigitCell(3), 301, 16, 16, 307, 493) &&
                        Shows(kQuizMain, DigitCell(4), 301, 16, 16, 307, 566));
      }),
      Do([time] {
        // 61.5 s later: 119 left. Leaders (three at 12) blink every 200 ms; couple 0 never.
        platform::AdvanceManualClock(61500);
        g_pSpeedQuiz->Main();
        shown.push_back(time(1, 1, 9));
        IDirectDrawSurface4* sheet = LoadPIC(kQuizMain);
        const std::uint16_t frame = sheet->surface().PixelAt(58 * 1 + 29, 345);  // the top of its frame
        sheet->Release();
        const bool on = (timeGetTime() / 200) % 2 == 0;
        shown.push_back((Back().PixelAt(201 + 29, 511) == frame) == on);
        shown.push_back(Back().PixelAt(119 + 29, 511) != frame);
        platform::AdvanceManualClock(200);
        g_pSpeedQuiz->Main();
        shown.push_back((Back().PixelAt(201 + 29, 511) == frame) != on);
      }),
      Do([time] {
        // The closing sound once, in the first frame past 177 s.
        platform::ClearRecordedAudio();
        platform::AdvanceManualClock(177000 - 61700);
        g_pSpeedQuiz->Main();
        endingAt177 = Plays("ending.wav");
        platform::AdvanceManualClock(1);
        g_pSpeedQuiz->Main();
        g_pSpeedQuiz->Main();
        endingAt178 = Plays("ending.wav");
        platform::AdvanceManualClock(3000);  // past the quiz time
        g_pSpeedQuiz->Main();
        shown.push_back(time(0, 0, 0));
        modeAfter = g_pSpeedQuiz->game_mode;
      }),
  });
  EXPECT_EQ(shown, std::vector<int>(9, 1));
  EXPECT_EQ(endingAt177, 0);
  EXPECT_EQ(endingAt178, 1);
  EXPECT_EQ(modeAfter, 2);
}

}  // namespace

namespace {

const char* kGameResult = "Images\\GameResult.pic";

TEST_F(SpeedQuizScreen, TheResultRanksTheCouplesRecordsThePrizeAndLeadsToTheChatTime) {
  WriteWords("<사과>\r\n");
  static DPID partner;
  static std::vector<int> shown;
  static int prize, mode, quizScore[8];
  shown.clear();
  RunSteps({
      Enter(2, 1),
      UntilPlaying(),  // woman 1, man 2's partner
      Do([] {
        partner = g_pSpeedQuiz->m_dpidPartner;
        const int correct[8] = {3, 5, 5, 1, 2, 0, 0, 0};
        for (int s = 0; s < 8; ++s) g_pSpeedQuiz->m_iCorrect[s] = correct[s];
        g_pSpeedQuiz->m_iWrong[2] = 12;
        platform::AdvanceManualClock(180001);
      }),
      Until([] { return g_pSpeedQuiz->game_mode == 2; }),
      Do([] {
        g_pSpeedQuiz->Main();
        EXPECT_EQ(Probe("quiz"), "3:3 5:1 5:1 1:4");
        // Men 2 and 3 share the first place, man 1 is third, man 4 fourth.
        const int places[4] = {1, 1, 3, 4}, men[4] = {1, 2, 0, 3};
        for (int i = 0; i < 4; ++i) {
          shown.push_back(Shows(kGameResult, 21 * (places[i] - 1), 610, 21, 22, 36, 319 + 32 * i));
          shown.push_back(Shows(kGameResult, 350 + 16 * men[i], 611, 16, 19, 95, 318 + 32 * i));
          shown.push_back(Shows(kGameResult, 350 + 16 * kWoman[men[i]], 592, 16, 19, 146, 318 + 32 * i));
        }
        // Man 3's twelve wrong guesses right-aligned at 281 in the second row; her prize of 100
        // on the first row and on the tied second.
        shown.push_back(Shows(kGameResult, 200 + 15 * 2, 592, 15, 15, 281, 326 + 31) &&
                        Shows(kGameResult, 200 + 15 * 1, 592, 15, 15, 266, 326 + 31));
        for (int y : {319, 351})
          shown.push_back(Shows(kGameResult, 0, 592, 20, 18, 512, y) && Shows(kGameResult, 0, 592, 20, 18, 494, y) &&
                          Shows(kGameResult, 20, 592, 20, 18, 476, y));
        shown.push_back(Shows(kGameResult, 414, 592, 115, 27, 417, 346));
        platform::AdvanceManualClock(10001);
      }),
      Until([] { return SCREENMODE == ID_SCREENMODE_CHATTING_TIME; }),
      Do([] {
        prize = PI->IncreaseMoneyType[4][0];
        mode = g_pSpeedQuiz->game_mode;
        for (int s = 0; s < 8; ++s) quizScore[s] = PI->QuizScore[s];
      }),
  });
  EXPECT_EQ(partner, 100u + 1);  // man 2's id
  EXPECT_EQ(shown, std::vector<int>(16, 1));
  EXPECT_EQ(prize, 21);
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(std::vector<int>(quizScore, quizScore + 8), (std::vector<int>{3, 5, 5, 1, 2, 0, 0, 0}));
  const std::string log = Log();
  for (const char* line :
       {"스피드 퀴즈에서 동기화 완료", "스피드 퀴즈에서 MC 멘트", "스피드 퀴즈 game_mode =1로 세팅",
        "남자 2번 여자 1번", "공동1위 5 == 5", "여자 1번 돈받음, IncreaseMoney = 21", "스피드 퀴즈 - game_mode 3 세팅"})
    EXPECT_NE(log.find(std::string(line) + "\r\n"), std::string::npos) << line;
}

TEST_F(SpeedQuizScreen, APlayerWhosePartnerHasLeftPlaysTheSingleGameAndReachesTheChatTime) {
  WriteWords("<사과>\r\n");
  static std::vector<int> modes;
  static int quizMode, score;
  modes.clear();
  RunSteps({
      Enter(1, 3),  // man 3; his partner woman 4 (slot 7) has left
      Do([] { PI->GameSync[7] = -1; }),
      Until([] {
        if (modes.empty() || modes.back() != SCREENMODE) modes.push_back(SCREENMODE);
        if (SCREENMODE == ID_SCREENMODE_CHATTING_TIME) return true;
        platform::AdvanceManualClock(5001);
        return false;
      }),
      Do([] {
        quizMode = g_pSpeedQuiz->game_mode;
        score = PI->QuizScore[2];
      }),
  });
  EXPECT_EQ(modes, (std::vector<int>{ID_SCREENMODE_QUIZ, ID_SCREENMODE_Alone_SQ, ID_SCREENMODE_CHATTING_TIME}));
  EXPECT_EQ(quizMode, 0);
  EXPECT_EQ(score, 0);
}

TEST_F(SpeedQuizScreen, TheMenOfASurvivalRoomWhoseWomanLeftGoBackToTheLobbyThroughTheLoserScreen) {
  WriteWords("<사과>\r\n");
  static int loserShown, modeDuring, modeAfter, quizAfter;
  static bool roomLeft;
  RunSteps({
      Enter(1, 2, ROOM_TYPE_SURVIVAL),
      UntilPlaying(),
      Do([] {
        DP = new CDirectPlay4();  // the room's session, left on the way out
        PI->GameSync[4] = -1;
        g_pSpeedQuiz->Main();
        g_pSpeedQuiz->Main();
        IDirectDrawSurface4* loser = LoadPIC("Images\\loser1.pic");
        const platform::Surface& screen = g_pDD->m_pPrimarySurface->surface();
        loserShown = loser->surface().PixelAt(300, 200) == screen.PixelAt(45 + 300, 104 + 200);
        loser->Release();
        modeDuring = SCREENMODE;
        platform::AdvanceManualClock(3001);
      }),
      Until([] { return SCREENMODE == ID_SCREENMODE_LOBBY; }),
      Do([] {
        roomLeft = DP == nullptr;
        modeAfter = SCREENMODE;
        quizAfter = g_pSpeedQuiz->game_mode;
        SCREENMODE = 0;  // not into the lobby's dialog
      }),
  });
  EXPECT_EQ(loserShown, 1);
  EXPECT_EQ(modeDuring, ID_SCREENMODE_QUIZ);
  EXPECT_EQ(modeAfter, ID_SCREENMODE_LOBBY);
  EXPECT_TRUE(roomLeft);
  EXPECT_EQ(quizAfter, 0);  // reset for the next meeting
  EXPECT_NE(Log().find(" # SpeedQuiz Class 서바이벌 미팅 - 여자가 게임포기 #\r\n"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(SpeedQuizScreen, ASurvivalManGuessesOncePerHintWithinTenSeconds) {
  WriteWords("<사과>\r\n<자동차>\r\n");
  static std::vector<std::string> seen;
  seen.clear();
  // "question judge hint-state countdown" after each step of his.
  auto note = [] {
    seen.push_back(std::to_string(g_pSpeedQuiz->quiz_number) + " " + std::to_string(g_pSpeedQuiz->m_iJudge) + " " +
                   std::to_string(g_pSpeedQuiz->m_iHintState) + " " + std::to_string(g_pSpeedQuiz->m_iCountdown));
  };
  RunSteps({
      Enter(1, 3, ROOM_TYPE_SURVIVAL),
      UntilPlaying(),  // man 3 of a survival room
      // The woman's pass marker before a hint: counted and the next question at once.
      Do([note] {
        platform::CopyText(g_pSpeedQuiz->m_szHint[0], SpeedQuiz::kPassMarker);
        g_pSpeedQuiz->Main();
        note();
      }),
      // Her hint of question 1 and its state: ten seconds to guess, counted down.
      Do([note] {
        g_pSpeedQuiz->m_iQuizOrder[1] = 1;
        platform::CopyText(g_pSpeedQuiz->m_szHint[1], "바퀴 네 개");
        g_pSpeedQuiz->m_iHintState = 1;
        g_pSpeedQuiz->Main();
        platform::AdvanceManualClock(3500);
        g_pSpeedQuiz->Main();
        note();
      }),
      Type("자동차"),
      Until([] { return g_pSpeedQuiz->m_iJudge != 0; }),
      Do(note),
      // His one guess stands until the ten seconds are over; the box is then cleared.
      Do([note] {
        platform::AdvanceManualClock(6000);
        g_pSpeedQuiz->Main();
        note();
        platform::AdvanceManualClock(600);
        g_pSpeedQuiz->Main();
        note();
      }),
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"1 0 0 10", "1 0 1 7", "1 1 1 7", "1 1 1 1", "2 0 0 10"}));
  EXPECT_EQ(Plays("pass.wav"), 1);
  EXPECT_EQ(Plays("o.wav"), 1);
  const std::string log = Log();
  EXPECT_NE(log.find("통과나 반칙시 퀴즈번호증가 = 1, 상태 = 0, 성별 = 1, Index = 2\r\n"), std::string::npos);
  EXPECT_NE(log.find("버튼의 상태에 따라 값을 모두에게 전달, 상태 = 1, 성별 = 1, Index = 2\r\n"), std::string::npos);
  // No guess of his leaves for the woman: the survival room sends none.
  EXPECT_EQ(log.find("내가 서바이벌에서 보이면 안되지"), std::string::npos);
}

TEST_F(SpeedQuizScreen, WithoutWordsNothingIsAskedAndTheHundredthQuestionIsTheLast) {
  WriteWords("퀴즈 낱말이 하나도 없다\r\n");
  static int count, drawnWithout, stateWithout, lastQuestion, stateAfterLast;
  static std::string wordWithout, wordAfterLast;
  RunSteps({
      Enter(1, 1),
      UntilPlaying(),
      Type("힌트"),
      Pumps(40),
      Do([] {
        count = g_pSpeedQuiz->m_iWordCount;
        drawnWithout = g_pSpeedQuiz->m_iQuizOrder[0];
        stateWithout = g_pSpeedQuiz->m_iHintState;
        wordWithout = Probe("quizword");
        // A table after all, and the last question judged.
        const int records = 1;
        g_pSpeedQuiz->m_pWords = new char[records * SpeedQuiz::kWordSize]();
        platform::CopyText(g_pSpeedQuiz->m_pWords, SpeedQuiz::kWordSize, "사과");
        g_pSpeedQuiz->m_iWordCount = records;
        g_pSpeedQuiz->quiz_number = 99;
        g_pSpeedQuiz->m_iJudge = SpeedQuiz::JUDGE_PASS;
      }),
      Pumps(5),
      Do([] { platform::AdvanceManualClock(1001); }),
      Pumps(5),
      Type("힌트"),
      Pumps(40),
      Do([] {
        lastQuestion = g_pSpeedQuiz->quiz_number;
        stateAfterLast = g_pSpeedQuiz->m_iHintState;
        wordAfterLast = Probe("quizword");
      }),
  });
  EXPECT_EQ(count, 0);
  EXPECT_EQ(drawnWithout, 0);
  EXPECT_EQ(stateWithout, 0);  // no word, no hint
  EXPECT_EQ(wordWithout, "");
  EXPECT_EQ(lastQuestion, 99);
  EXPECT_EQ(stateAfterLast, 0);
  EXPECT_EQ(wordAfterLast, "");
}

}  // namespace
