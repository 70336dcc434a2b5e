// The psychological test in the running client, on the manual clock: doors and their animation,
// answers, the personality text, the barrier, the partner of equal rank, the loser screen of a
// survival room and the way to the speed quiz.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../LiveClient.h"
#include "common/SkrWriter.h"
#include "engine/CDirectDraw4.h"
#include "engine/CFont.h"
#include "engine/LoadPIC.h"
#include "meeting/MentalTest.h"
#include "net/CPlayer_info.h"
#include "platform/Mixer.h"
#include "platform/Surface.h"

namespace {

class MentalTestScreen : public LiveClient {
 protected:
  MentalTestScreen() {
    clockStart_ = 300000;
    recordAudio_ = true;
  }
  // A test whose texts are known: one variant of each, the men's apart from the women's.
  void WriteKnownScript() {
    std::string s;
    for (int q = 1; q <= 5; ++q) {
      s += "<Q#" + std::to_string(q) + "#1#1#문제" + std::to_string(q) + " 100%s>\r\n";
      s += "<Q#" + std::to_string(q) + "#1#2#여자문제>\r\n";
      s += "<A#" + std::to_string(q) + "#1#1#1#O" + std::to_string(q) + ">\r\n";
      s += "<A#" + std::to_string(q) + "#1#1#2#X" + std::to_string(q) + ">\r\n";
      s += "<A#" + std::to_string(q) + "#1#2#1#여자풀이>\r\n";
    }
    s += "<L#1#1#0#하나 >\r\n<L#2#1#0#둘 >\r\n<L#3#1#0#셋>\r\n";
    ASSERT_TRUE(tools::WriteSkr(dir_ + "/TextFile/Mental.skr", s));
  }
};

// The screen mode the test's last frame left.
std::int16_t g_left = 0;

// The local player in `slot` of a full room of `type`, every player at the stage before the test.
void Enter(int slot, int type = ROOM_TYPE_4_4) {
  g_iMySex = slot < 4 ? 1 : 2;
  g_iMyPlayerNo = slot;
  nMyIndex = slot % 4 + 1;
  g_iRoomType = type;
  PI->InitializeValue();
  for (int s = 0; s < 8; ++s) {
    PI->GameSync[s] = 4;
    PI->Face[s] = s % 4 + 1;
  }
  g_pMentalTest->InitializeValue();
  SCREENMODE = 0;  // the dispatcher's own frames leave the screen alone
  g_iClickX = g_iClickY = 0;
  g_iMouseX = g_iMouseY = 5;
}

// One frame of the test as the dispatcher runs it.
void Frame() {
  SCREENMODE = ID_SCREENMODE_MENTAL_TEST;
  g_pMentalTest->Main();
  g_left = SCREENMODE;
  SCREENMODE = 0;
}

void Click(int x, int y) {
  g_iClickX = x;
  g_iClickY = y;
}

platform::Surface& Back() { return g_pDD->m_pBackSurface->surface(); }
platform::Surface& Screen() { return g_pDD->m_pPrimarySurface->surface(); }

// The surface at (x, y) shows the w x h block of `pic` at (sx, sy); keyed pixels are not compared.
bool Shows(platform::Surface& on, const char* pic, int sx, int sy, int w, int h, int x, int y, bool key = false) {
  IDirectDrawSurface4* src = LoadPIC(pic);
  if (!src) return false;
  const std::uint16_t blue = PackRGB16(g_b565 != 0, 0, 0, 255);
  bool same = true;
  for (int dy = 0; dy < h && same; ++dy)
    for (int dx = 0; dx < w && same; ++dx) {
      const std::uint16_t p = src->surface().PixelAt(sx + dx, sy + dy);
      same = (key && p == blue) || p == on.PixelAt(x + dx, y + dy);
    }
  src->Release();
  return same;
}
bool Shows(const char* pic, int sx, int sy, int w, int h, int x, int y, bool key = false) {
  return Shows(Back(), pic, sx, sy, w, h, x, y, key);
}

int Plays(const char* file) {
  int n = 0;
  for (const platform::AudioEvent& e : platform::RecordedAudioEvents())
    if (e.kind == platform::AudioEvent::kPlay && e.name.find(file) != std::string::npos) ++n;
  return n;
}

// The white pixels of the rectangle, where the bitmap font draws.
std::vector<bool> WhiteIn(int left, int top, int right, int bottom) {
  std::vector<bool> out;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) out.push_back(Back().PixelAt(x, y) == 0xFFFF);
  return out;
}

// What the bitmap font draws of `text` from (x, y), wrapping at `right`, on a black screen.
std::vector<bool> FontDraws(int x, int right, int y, const char* text, int left, int top, int r, int bottom) {
  Back().Fill(nullptr, 0);
  g_pFont->Puts(x, right, y, text);
  return WhiteIn(left, top, r, bottom);
}

// Frames 50 ms apart until the current door has opened (at most two seconds).
void OpenCurrentDoor() {
  for (int i = 0; i < 40 && g_pMentalTest->m_iDoorState != 0; ++i) {
    platform::AdvanceManualClock(50);
    Frame();
  }
}

// Answers the five questions with clicks on the O (1) or X (2) door.
void Answer(const int (&answers)[5]) {
  for (int a : answers) {
    Click(a == 1 ? 300 : 490, 300);
    Frame();
    OpenCurrentDoor();
  }
}

TEST_F(MentalTestScreen, ADoorClickAnswersOneQuestionAndAClickDuringTheOpeningTheNext) {
  static std::vector<int> doorFrames, answersAfterSecondClick, answers;
  static int clickLeft, openSounds, question, missLeft;
  static bool missedAnswered, shutSeamless;
  Run([](int n) {
    if (n == 0) {
      Enter(1);
      return true;
    }
    Frame();  // loads and shows the first question
    // The shut doors of the opening pictures are those of the room, so no seam shows.
    shutSeamless = Shows("Images\\MentalTest\\doors.pic", 0, 0, 340, 371, 230, 168);
    platform::ClearRecordedAudio();
    Click(400, 300);  // between the doors
    Frame();
    missedAnswered = g_pMentalTest->m_iMyAnswer[0] != 0;
    missLeft = g_iClickX;
    Click(300, 300);  // the O door
    Frame();
    clickLeft = g_iClickX;
    openSounds = Plays("DoorOpen.wav");
    // The O door opens over four steps of 200 ms; a click on X meanwhile waits.
    Click(490, 300);
    for (int step = 0; step < 4; ++step) {
      for (int f = 0; f < 7; ++f)
        if (Shows("Images\\MentalTest\\doors.pic", 0, 371 * f, 340, 371, 230, 168)) doorFrames.push_back(f);
      platform::AdvanceManualClock(201);
      Frame();
    }
    question = g_pMentalTest->m_Question;
    answersAfterSecondClick.assign(g_pMentalTest->m_iMyAnswer, g_pMentalTest->m_iMyAnswer + 5);
    Frame();  // the second question's first frame takes the waiting click
    answers.assign(g_pMentalTest->m_iMyAnswer, g_pMentalTest->m_iMyAnswer + 5);
    return false;
  });
  EXPECT_TRUE(shutSeamless);
  EXPECT_FALSE(missedAnswered);
  EXPECT_EQ(missLeft, 400);  // not the doors' click: left for others
  EXPECT_EQ(clickLeft, 0);
  EXPECT_EQ(openSounds, 1);
  EXPECT_EQ(doorFrames, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(question, 1);
  EXPECT_EQ(answersAfterSecondClick, (std::vector<int>{1, 0, 0, 0, 0}));
  EXPECT_EQ(answers, (std::vector<int>{1, 2, 0, 0, 0}));
}

TEST_F(MentalTestScreen, AnUnansweredQuestionOpensTheXDoorAfterTenSecondsAndAllFiveAreSent) {
  static std::vector<int> row, answeredAt;
  static int xFrames, gameMode;
  Run([](int n) {
    if (n == 0) {
      Enter(5);
      return true;
    }
    for (int q = 0; q < 5; ++q) {
      Frame();  // the question's first frame
      int waited = 0;
      while (g_pMentalTest->m_iDoorState == 0 && waited < 12000) {
        platform::AdvanceManualClock(500);
        waited += 500;
        Frame();
      }
      answeredAt.push_back(waited);
      if (q == 0 && Shows("Images\\MentalTest\\doors.pic", 0, 371 * 0, 340, 371, 230, 168)) {
        platform::AdvanceManualClock(201);
        Frame();
        xFrames = Shows("Images\\MentalTest\\doors.pic", 0, 371 * 4, 340, 371, 230, 168);
      }
      OpenCurrentDoor();
    }
    row.assign(PI->MentalAnswer[5], PI->MentalAnswer[5] + 5);
    gameMode = g_pMentalTest->m_GameMode;
    return false;
  });
  // Each question's ten seconds count from its first frame; the eleventh second opens X.
  EXPECT_EQ(answeredAt, std::vector<int>(5, 10500));
  EXPECT_EQ(xFrames, 1);
  EXPECT_EQ(row, std::vector<int>(5, 2));
  EXPECT_EQ(gameMode, 2);
}

TEST_F(MentalTestScreen, TheQuestionAndThePersonalityTextAreThoseOfTheAnswersGiven) {
  WriteKnownScript();
  static std::vector<bool> question, questionExpected, result, resultExpected;
  static std::string text;
  Run([](int n) {
    if (n == 0) {
      Enter(2);
      return true;
    }
    Frame();
    question = WhiteIn(225, 55, 575, 160);
    questionExpected = FontDraws(240, 550, 70, "문제1 100%s", 225, 55, 575, 160);
    Answer({1, 2, 2, 1, 2});
    Frame();  // the reading board
    result = WhiteIn(165, 45, 640, 280);
    text = g_pMentalTest->m_szResult;
    resultExpected = FontDraws(181, 608, 62, text.c_str(), 165, 45, 640, 280);
    return false;
  });
  EXPECT_EQ(question, questionExpected);
  EXPECT_EQ(text, "O1X2X3O4X5하나 둘 셋");
  EXPECT_EQ(result, resultExpected);
}

TEST_F(MentalTestScreen, ScriptRecordsOutsideTheirTablesAreSkippedAndAnEmptyScriptShowsNoText) {
  struct Case {
    const char* name;
    const char* script;
    int questions, answers, lines;
    const char* firstQuestion;  // variant 1 of question 1
    const char* secondO;        // the O comment of variant 1 of question 2
    const char* line3;          // closing line 3 of variant 1
  };
  static const Case cases[] = {
      {"no records", "", 0, 0, 0, "", "", ""},
      {"fewer records than variants",
       "<Q#1#1#1#가>\r\n<Q#1#2#1#나>\r\n<Q#2#3#1#넘침>\r\n<A#1#1#0#1#오>\r\n<A#2#1#0#1#둘>\r\n<L#3#1#1#끝>\r\n", 2, 1, 0, "가",
       "둘", ""},
      {"numbers and O/X fields outside their ranges",
       "<Q#1#1#1#가>\r\n<Q#0#1#1#영>\r\n<Q#6#1#1#여섯>\r\n<A#1#1#1#1#오>\r\n<A#2#1#1#3#셋>\r\n<A#2#1#1#0#영>\r\n"
       "<A#9#1#1#1#아홉>\r\n<L#1#1#0#첫>\r\n<L#4#1#0#넷>\r\n<L#3#1#0#셋째>\r\n<Z#1#1#0#모름>\r\n",
       1, 1, 1, "가", "", "셋째"},
      {"another sex's records",
       "<Q#1#1#2#여자>\r\n<Q#1#1#1#남자>\r\n<A#1#1#2#1#여>\r\n<A#1#1#0#1#모두>\r\n<L#1#1#2#여>\r\n", 1, 1, 0, "남자", "",
       ""},
  };
  static std::vector<std::string> got;
  static std::string longText;
  static std::vector<std::string> texts;
  static std::string lastLog;
  got.clear();
  Run([](int n) {
    if (n == 0) {
      Enter(0);
      return true;
    }
    for (const Case& c : cases) {
      EXPECT_TRUE(tools::WriteSkr(platform::ResolveDataPath("TextFile\\Mental.skr"), c.script));
      g_pMentalTest->LoadMentalScript();
      MentalTest& t = *g_pMentalTest;
      got.push_back(std::to_string(t.m_iQuestionCount) + " " + std::to_string(t.m_iAnswerCount) + " " +
                    std::to_string(t.m_iFinalAnswerCount) + " " + (t.m_iQuestionCount ? t.m_pQuestionText[0][0] : "") +
                    "|" + (t.m_iAnswerCount ? t.m_pAnswerTextO[0][1] : "") + "|" +
                    (t.m_iFinalAnswerCount ? t.m_pFinalAnswerText[0][2] : ""));
    }
    // A text longer than its slot is cut on a character boundary.
    std::string s = "<Q#1#1#0#a";
    for (int i = 0; i < 150; ++i) s += "가";
    EXPECT_TRUE(tools::WriteSkr(platform::ResolveDataPath("TextFile\\Mental.skr"), s + ">\r\n"));
    g_pMentalTest->LoadMentalScript();
    longText = g_pMentalTest->m_pQuestionText[0][0];
    // With nothing to choose from, the whole test runs and shows nothing.
    EXPECT_TRUE(tools::WriteSkr(platform::ResolveDataPath("TextFile\\Mental.skr"), ""));
    g_pMentalTest->InitializeValue();
    Frame();
    Answer({1, 1, 1, 1, 1});
    Frame();
    texts.push_back(g_pMentalTest->m_szResult);
    texts.push_back(std::to_string(g_pMentalTest->m_GameMode));
    return false;
  });
  ASSERT_EQ(got.size(), std::size(cases));
  for (std::size_t i = 0; i < got.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(got[i], std::to_string(c.questions) + " " + std::to_string(c.answers) + " " + std::to_string(c.lines) + " " +
                          c.firstQuestion + "|" + c.secondO + "|" + c.line3)
        << c.name;
  }
  EXPECT_EQ(longText.size(), 199u);
  EXPECT_EQ(longText.substr(0, 3), "a가");
  EXPECT_NE(Log().find("범위를 넘었다 = 2\r\n"), std::string::npos);  // question 2's third variant
  EXPECT_EQ(texts, (std::vector<std::string>{"", "2"}));
}

// The slot-2 man of the tie room: his partner is woman 4 (number 3), his values 54 68 70 100.
const int kTieRoom[8][5] = {{1, 2, 1, 2, 1}, {2, 2, 1, 1, 2}, {1, 1, 2, 2, 1}, {2, 1, 2, 1, 2},
                            {1, 1, 1, 2, 2}, {2, 1, 2, 1, 1}, {1, 2, 2, 2, 1}, {2, 2, 1, 1, 2}};

void OthersAnswerAndArrive(int stage) {
  for (int s = 0; s < 8; ++s) {
    if (s == g_iMyPlayerNo) continue;
    for (int q = 0; q < 5; ++q) PI->MentalAnswer[s][q] = kTieRoom[s][q];
    PI->GameSync[s] = stage;
  }
}

TEST_F(MentalTestScreen, TheLastDoorOpensAfterTheBarrierOnThePartnerOfEqualRankThenTheQuiz) {
  static int modeBeforeBarrier, clickKept, modeAfter;
  static std::vector<int> couple, lastFrames, digits;
  static bool numberShown, partnerShown, partnerNumberShown, faceSlid, background;
  static int faceSounds, quizMode;
  static bool reset;
  Run([](int n) {
    if (n == 0) {
      Enter(2);
      return true;
    }
    Frame();
    int mine[5];
    for (int q = 0; q < 5; ++q) mine[q] = kTieRoom[2][q];
    Answer(mine);
    OthersAnswerAndArrive(4);
    // The others are still on their way: a click on the last door waits.
    Click(400, 450);
    platform::AdvanceManualClock(30000);
    Frame();
    modeBeforeBarrier = g_pMentalTest->m_GameMode;
    clickKept = g_iClickX;
    OthersAnswerAndArrive(6);
    Frame();
    modeAfter = g_pMentalTest->m_GameMode;
    couple.assign(PI->MentalCouple, PI->MentalCouple + 8);
    // The last door opens in steps of 100 ms.
    for (int i = 0; i < 10 && !g_pMentalTest->m_bAni3; ++i) {
      for (int f = 0; f < 4; ++f) {
        const std::string pic = "Images\\MentalTest\\door0" + std::to_string(f) + ".pic";
        if (Shows(pic.c_str(), 0, 0, 800, 600, 0, 0) && (lastFrames.empty() || lastFrames.back() != f))
          lastFrames.push_back(f);
      }
      platform::AdvanceManualClock(101);
      Frame();
    }
    background = Shows("Images\\lsgm\\Background.pic", 0, 380, 800, 60, 0, 380);
    faceSounds = Plays("Char_out.wav") + Plays("char_move.wav");
    numberShown = Shows("Images\\MentalTest\\ResultWindow.pic", 664 + 29 * 3, 39, 29, 39, 364, 499);
    // The values 54 68 70 100, right-aligned, units first here.
    const int x[4] = {167, 329, 489, 649};
    const int values[4] = {54, 68, 70, 100};
    for (int j = 0; j < 4; ++j)
      for (int k = 0, v = values[j]; k < 3 && v > 0; ++k, v /= 10)
        digits.push_back(Shows("Images\\MentalTest\\Value.pic", 440 + 14 * (v % 10), 105, 14, 20, x[j] + 34 - 17 * k, 116));
    faceSlid = false;
    for (int i = 0; i < 2000 && g_left != ID_SCREENMODE_QUIZ; ++i) {
      platform::AdvanceManualClock(20);
      Frame();
      // Woman 4's face on its way across at y 225.
      const int fx = 5 * (g_pMentalTest->m_iFaceStep - 1);
      if (fx > 100 && fx < 600 && Shows("Images\\Face\\Woman\\Face4\\mental4.pic", 0, 0, 135, 135, fx, 225, true))
        faceSlid = true;
      if (g_pMentalTest->m_GameMode == 3 && g_pMentalTest->m_iFaceTick > 2) {
        partnerShown = Shows("Images\\MentalTest\\ResultWindow.pic", 748, 105, 84, 44, 211, 496);
        partnerNumberShown = Shows("Images\\MentalTest\\ResultWindow.pic", 664 + 36 * 3, 149, 36, 44, 295, 496);
      }
    }
    quizMode = g_left;
    // The next meeting starts afresh and reads the script again.
    g_pMentalTest->InitializeValue();
    const MentalTest& t = *g_pMentalTest;
    reset = t.m_GameMode == 1 && t.m_Question == 0 && t.m_iFaceStep == 0 && t.m_iFaceTick == 0 && t.m_ptFace.x == 0 &&
            t.m_ptFace.y == 225 && !t.m_bAni3 && !t.m_bSyncPassed && !t.m_bResultBuilt && t.Sel[2] == -1 &&
            t.m_iMyAnswer[0] == 0;
    Frame();
    return false;
  });
  const std::string log = Log();
  int reads = 0;
  for (std::size_t at = log.find("멘탈정보를 읽기전"); at != std::string::npos; at = log.find("멘탈정보를 읽기전", at + 1)) ++reads;
  EXPECT_TRUE(reset);
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(modeBeforeBarrier, 2);
  EXPECT_EQ(clickKept, 400);
  EXPECT_EQ(modeAfter, 3);
  EXPECT_EQ(couple, (std::vector<int>{2, 0, 3, 1, 1, 3, 0, 2}));
  EXPECT_EQ(lastFrames, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(background);
  EXPECT_EQ(faceSounds, 2);  // each once
  EXPECT_TRUE(numberShown);
  EXPECT_EQ(digits, std::vector<int>(9, 1));
  EXPECT_TRUE(faceSlid);
  EXPECT_TRUE(partnerShown);
  EXPECT_TRUE(partnerNumberShown);
  EXPECT_EQ(quizMode, ID_SCREENMODE_QUIZ);
}

TEST_F(MentalTestScreen, InASurvivalRoomWhoseWomanHasLeftAManSeesTheLoserScreenForThreeSecondsThenTheLobby) {
  static bool onScreen, onBack;
  static int shownFor, left, mode, lines;
  static bool sessionGone;
  Run([](int n) {
    if (n == 0) {
      Enter(1, ROOM_TYPE_SURVIVAL);
      for (int s = 4; s < 8; ++s) PI->GameSync[s] = -1;  // the woman has left
      return true;
    }
    Frame();
    // Drawn on the visible surface, and on the back buffer that the frame's flip shows.
    // The picture (its last rows lie under the caption), the caption and the background.
    onScreen = Shows(Screen(), "Images\\loser1.pic", 0, 0, 707, 420, 45, 104, true) &&
               Shows(Screen(), "Images\\loser1.pic", 0, 435, 370, 26, 210, 534, true) &&
               Shows(Screen(), "Images\\Lsgm\\Background.pic", 0, 0, 800, 100, 0, 0);
    onBack = Shows("Images\\loser1.pic", 0, 0, 707, 420, 45, 104, true) &&
             Shows("Images\\loser1.pic", 0, 435, 370, 26, 210, 534, true);
    for (shownFor = 0; shownFor < 5000 && g_left == ID_SCREENMODE_MENTAL_TEST; shownFor += 100) {
      platform::AdvanceManualClock(100);
      Frame();
    }
    left = g_left;
    sessionGone = DP == nullptr;
    mode = g_pMentalTest->m_GameMode;
    return false;
  });
  const std::string log = Log();
  for (std::size_t at = log.find(" # MentalTest Class 서바이벌 미팅 - 여자가 게임포기 #"); at != std::string::npos;
       at = log.find(" # MentalTest Class 서바이벌 미팅", at + 1))
    ++lines;
  EXPECT_TRUE(onScreen);
  EXPECT_TRUE(onBack);
  EXPECT_EQ(shownFor, 3100);  // the first frame past its 3,000 ms
  EXPECT_EQ(left, ID_SCREENMODE_LOBBY);
  EXPECT_TRUE(sessionGone);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(lines, 1);
}

TEST_F(MentalTestScreen, AWomanWhoLeavesAfterTheQuestionsLetsTheStageRunToItsEnd) {
  static int left;
  static std::vector<int> couple;
  Run([](int n) {
    if (n == 0) {
      Enter(0, ROOM_TYPE_SURVIVAL);
      for (int s = 5; s < 8; ++s) PI->GameSync[s] = -1;
      return true;
    }
    Frame();
    Answer({1, 1, 2, 2, 1});
    PI->GameSync[4] = -1;  // she leaves while the man reads his text
    for (int s = 1; s < 4; ++s) PI->GameSync[s] = 6;
    for (int i = 0; i < 400 && g_left == ID_SCREENMODE_MENTAL_TEST; ++i) {
      platform::AdvanceManualClock(100);
      Frame();
    }
    left = g_left;
    couple.assign(PI->MentalCouple, PI->MentalCouple + 8);
    return false;
  });
  EXPECT_EQ(left, ID_SCREENMODE_QUIZ);
  // Every man's partner is the woman; nobody answered with him, so the men rank by slot.
  EXPECT_EQ(couple, (std::vector<int>{0, 0, 0, 0, 0, 1, 2, 3}));
}

}  // namespace
