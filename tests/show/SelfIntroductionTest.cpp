// The self-introduction and the first-impression result in the running client, on the manual
// clock: the turns slot by slot, the ratings clicked, the marks panel and the way on.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "../LiveClient.h"
#include "../card/CardTestSupport.h"
#include "core/CButtonGroup.h"
#include "core/CLog.h"
#include "core/CMainGameMode.h"
#include "engine/CDirectDraw4.h"
#include "engine/LoadPIC.h"
#include "meeting/EyeView.h"
#include "meeting/IntroDisplayResult.h"
#include "meeting/JoinerIntroDisplayGM.h"
#include "meeting/MCMent.h"
#include "meeting/SelectPartner.h"
#include "net/CPlayer_info.h"
#include "platform/GdiText.h"
#include "platform/Mixer.h"
#include "platform/Surface.h"
#include "platform/Text.h"

namespace {

using cardtest::Plays;

class SelfIntroduction : public LiveClient {
 protected:
  SelfIntroduction() {
    clockStart_ = 300000;
    recordAudio_ = true;
  }
};

int SlotOf(int sex, int seat) { return sex == 1 ? seat - 1 : seat + 3; }

// I am seat `seat` of `sex` in a room of `roomType`; every slot is present at stage 1 except
// `absent`; everybody wears a suit and shoes.
void EnterRoom(int roomType, int sex, int seat, std::initializer_list<int> absent) {
  g_iRoomType = roomType;
  g_iMySex = sex;
  nMyIndex = seat;
  g_iMyPlayerNo = SlotOf(sex, seat);
  PI->InitializeValue();
  for (int s = 0; s < 8; ++s) {
    PI->GameSync[s] = 1;
    PI->Face[s] = s % 4 + 1;
    PI->One[s] = 1;
    PI->Shoes[s] = 2;
  }
  for (int s : absent) PI->GameSync[s] = -1;
  SCREENMODE = 0;  // the test runs the screen itself
  g_iClickX = g_iClickY = 0;
  g_iMouseX = g_iMouseY = 5;
}

void EnterIntro(int roomType, int sex, int seat, std::initializer_list<int> absent) {
  EnterRoom(roomType, sex, seat, absent);
  g_pJoinerIntroDisplayGM->InitializeValue();
  g_pJoinerIntroDisplayGM->InitializeResource();
}

// The back buffer at (x, y) shows the w x h block of `pic` at (sx, sy).
bool Shows(const char* pic, int sx, int sy, int w, int h, int x, int y) {
  IDirectDrawSurface4* src = LoadPIC(pic);
  if (!src) return false;
  const bool same = cardtest::Shows(src->surface(), RECT{sx, sy, sx + w, sy + h}, x, y);
  src->Release();
  return same;
}

// One frame 100 ms after the last; the profile card's header drawn in it, or "".
std::string IntroFrame() {
  platform::AdvanceManualClock(100);
  platform::TakeTextRecords();
  g_pJoinerIntroDisplayGM->Main();
  for (const platform::TextRecord& r : platform::TakeTextRecords())
    if (r.x >= 68 && r.x < 72 && r.y >= 133 && r.y < 140) return r.text;
  return "";
}

// A turn as the screen showed it: its header, whether my rating buttons (R) or the waiting
// picture (W) stood beside it, and for how many frames.
struct Turn {
  std::string header;
  char beside;
  int frames;
};

TEST_F(SelfIntroduction, EveryPresentSlotIsIntroducedInTurnForTenSeconds) {
  struct Case {
    const char* name;
    int roomType, sex, seat;
    std::initializer_list<int> absent;
    int leaves;  // a slot whose player leaves during the first turn, or -1
    std::vector<std::string> headers;
    const char* rated;  // R or W for each turn
  };
  static const Case cases[] = {
      {"4:4, a man", 1, 1, 2, {}, -1,
       {"< 남자 1번 >", "< 남자 2번 >", "< 남자 3번 >", "< 남자 4번 >", "< 여자 1번 >", "< 여자 2번 >", "< 여자 3번 >",
        "< 여자 4번 >"},
       "WWWWRRRR"},
      {"3:3, a woman", 2, 2, 1, {3, 7}, -1,
       {"< 남자 1번 >", "< 남자 2번 >", "< 남자 3번 >", "< 여자 1번 >", "< 여자 2번 >", "< 여자 3번 >"}, "RRRWWW"},
      {"survival, a man", 3, 1, 3, {5, 6, 7}, -1,
       {"< 남자 1번 >", "< 남자 2번 >", "< 남자 3번 >", "< 남자 4번 >", "< 여자 1번 >"}, "WWWWR"},
      {"survival, the woman, man 3 leaving", 3, 2, 1, {5, 6, 7}, 2,
       {"< 남자 1번 >", "< 남자 2번 >", "< 남자 4번 >", "< 여자 1번 >"}, "RRRW"},
  };
  static std::vector<std::vector<Turn>> shown;
  static std::vector<std::vector<int>> clicks, ownColumn;
  static std::vector<int> chimes, states;
  shown.clear();
  clicks.clear();
  ownColumn.clear();
  chimes.clear();
  states.clear();
  Run([](int n) {
    if (n == 0) return true;
    platform::StartTextRecording();
    for (const Case& c : cases) {
      EnterIntro(c.roomType, c.sex, c.seat, c.absent);
      platform::ClearRecordedAudio();
      std::vector<Turn> turns;
      g_pJoinerIntroDisplayGM->Main();  // the stage's start
      for (int frame = 0; frame < 1200 && g_pJoinerIntroDisplayGM->game_mode_state == 1; ++frame) {
        const std::string header = IntroFrame();
        if (frame == 10 && c.leaves >= 0) PI->GameSync[c.leaves] = -1;
        if (header.empty()) continue;
        const char beside = Shows("Images\\IntroDisplay\\introfirst1.pic", 0, 0, 70, 37, 57, 446) ? 'R' : 'W';
        if (turns.empty() || turns.back().header != header) turns.push_back({header, beside, 0});
        ++turns.back().frames;
      }
      shown.push_back(turns);
      clicks.emplace_back(g_pJoinerIntroDisplayGM->m_Click, g_pJoinerIntroDisplayGM->m_Click + 8);
      std::vector<int> own;
      for (int s = 0; s < 8; ++s) own.push_back(PI->IntroResult[s][g_iMyPlayerNo]);
      ownColumn.push_back(own);
      chimes.push_back(Plays("my_turn.wav"));
      states.push_back(g_pJoinerIntroDisplayGM->game_mode_state);
      g_pJoinerIntroDisplayGM->DeleteResource();
    }
    platform::StopTextRecording();
    return false;
  });
  ASSERT_EQ(shown.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    ASSERT_EQ(shown[i].size(), c.headers.size()) << c.name;
    for (std::size_t t = 0; t < c.headers.size(); ++t) {
      EXPECT_EQ(shown[i][t].header, c.headers[t]) << c.name << " turn " << t;
      EXPECT_EQ(shown[i][t].beside, c.rated[t]) << c.name << " turn " << t;
      // Just over the ten seconds, in 100 ms frames; one more after a slot passed over.
      EXPECT_GE(shown[i][t].frames, 101) << c.name << " turn " << t;
      EXPECT_LE(shown[i][t].frames, 102) << c.name << " turn " << t;
    }
    // Nobody clicked: the lowest mark for every slot, absent or not, kept in my own column too.
    EXPECT_EQ(clicks[i], std::vector<int>(8, 4)) << c.name;
    EXPECT_EQ(ownColumn[i], std::vector<int>(8, 4)) << c.name;
    // The chime at the start and at the end of every turn.
    EXPECT_EQ(chimes[i], 1 + static_cast<int>(c.headers.size())) << c.name;
    EXPECT_EQ(states[i], 2) << c.name;
  }
}

TEST_F(SelfIntroduction, TheRatingIsTheButtonSelectedWhenHerTurnEnds) {
  static std::vector<int> clicked, selectedAtStart;
  static bool consumed, pressedShown;
  static std::string marks;
  selectedAtStart.clear();
  Run([](int n) {
    if (n == 0) return true;
    EnterIntro(1, 1, 2, {});  // man 2 (slot 1) of a full 4:4 room
    g_pJoinerIntroDisplayGM->Main();
    auto untilTurnOf = [](int slot) {
      while (g_pJoinerIntroDisplayGM->nCount < slot) IntroFrame();
      selectedAtStart.push_back(g_pJoinerIntroDisplayGM->m_pButtons->m_iSelect);
    };
    auto click = [](int x) {
      g_iClickX = x;
      g_iClickY = 466;
      IntroFrame();
    };
    untilTurnOf(4);
    click(200);  // button 2
    consumed = g_iClickX == 0 && g_iClickY == 0;
    pressedShown = Shows("Images\\IntroDisplay\\IntroDisplayButton.pic", 51, 114, 41, 57, 180, 438);
    click(236);  // changed to button 3 before her turn ends
    untilTurnOf(5);  // woman 2: nothing clicked
    untilTurnOf(6);
    click(150);  // button 1
    untilTurnOf(7);
    click(265);  // button 4
    untilTurnOf(8);
    IntroFrame();
    clicked.assign(g_pJoinerIntroDisplayGM->m_Click, g_pJoinerIntroDisplayGM->m_Click + 8);
    marks = platform::RunAutomationCommand("probe marks");
    return false;
  });
  EXPECT_TRUE(consumed);
  EXPECT_TRUE(pressedShown);
  EXPECT_EQ(selectedAtStart, (std::vector<int>{0, 0, 0, 0, 0}));  // nothing carries over
  EXPECT_EQ(clicked, (std::vector<int>{4, 4, 4, 4, 3, 4, 1, 4}));
  // Only my own column is known here (no other client sent): row 4 holds my 3 in column 1.
  std::string expected;
  for (int rated = 0; rated < 8; ++rated)
    for (int rater = 0; rater < 8; ++rater)
      expected += (expected.empty() ? "" : " ") + std::to_string(rater == 1 ? clicked[rated] : 0);
  EXPECT_EQ(marks, expected);
}

TEST_F(SelfIntroduction, TheResultPanelShowsTheMarkOfEachRaterOfTheOtherSex) {
  // For each viewer, the marks rater numbers 1-4 gave: a rating, or a value that shows none.
  struct Case {
    int sex, seat;
    int marks[4];
  };
  static const Case cases[] = {{1, 2, {2, 0, 4, 7}}, {2, 2, {1, 3, -1, 4}}};
  static std::vector<std::string> got;
  got.clear();
  Run([](int n) {
    if (n == 0) return true;
    g_pIntroDisplayResult->InitializeResource();
    for (const Case& c : cases) {
      EnterRoom(1, c.sex, c.seat, {});
      const int me = g_iMyPlayerNo, firstRater = c.sex == 1 ? 4 : 0;
      for (int k = 0; k < 4; ++k) PI->IntroResult[me][firstRater + k] = c.marks[k];
      // Marks given to somebody else must not show.
      PI->IntroResult[(me + 1) % 8][firstRater] = 1;
      g_pDD->FillSurface(g_pDD->m_pBackSurface, 0);
      g_pIntroDisplayResult->DrawMarks();
      const char* pic = "Images\\IntroDisplay\\IntroDisplayResult.pic";
      std::string row = Shows(pic, 0, c.sex == 1 ? 0 : 119, 401, 50, 189, 332) ? "panel" : "no panel";
      static const int kMarkX[4] = {233, 315, 407, 491};
      for (int k = 0; k < 4; ++k) {
        std::string mark = "-";
        for (int r = 1; r <= 4; ++r)
          if (Shows(pic, 55 * k, 238 + 55 * (r - 1), 55, 55, kMarkX[k], 384)) mark = std::to_string(r);
        row += " " + mark;
      }
      got.push_back(row);
    }
    g_pIntroDisplayResult->DeleteResource();
    return false;
  });
  EXPECT_EQ(got, (std::vector<std::string>{"panel 2 - 4 -", "panel 1 3 - 4"}));
}

// The result stage run by the dispatcher: the MC's ment 2, the barrier, seven seconds of marks
// with their sound, the MC's ment 3, then the psychological test; or in a survival room the
// elimination, begun once.
TEST_F(SelfIntroduction, TheResultGoesOnToTheTestOrInASurvivalRoomToTheElimination) {
  struct Case {
    int roomType;
    std::initializer_list<int> absent;
  };
  static const Case cases[] = {{1, {}}, {3, {5, 6, 7}}};
  static std::vector<std::string> ends;
  static std::vector<int> marksMs, sounds, eyeRequest, eliminations, unloads;
  static std::size_t which;
  static DWORD marksFrom;
  static int frames;
  ends.clear();
  marksMs.clear();
  sounds.clear();
  eyeRequest.clear();
  eliminations.clear();
  unloads.clear();
  which = 0;
  frames = 0;
  Run([](int n) {
    if (n == 0) return true;
    if (frames == 0) {
      const Case& c = cases[which];
      EnterRoom(c.roomType, 1, 1, c.absent);
      for (int s = 0; s < 8; ++s)
        if (PI->GameSync[s] != -1) PI->GameSync[s] = 4;
      PI->MySyncStage = 4;
      g_pMainGameMode->LoadClassResource3();
      g_pEyeView->SetMode(1);
      g_pIntroDisplayResult->InitializeValue();
      g_dwMentLastStep = 0;
      platform::ClearRecordedAudio();
      marksFrom = 0;
      SCREENMODE = ID_SCREENMODE_JOINERINTRODISPLAY_RESULT;
    }
    ++frames;
    platform::AdvanceManualClock(50);
    // From the first frame of the marks to the first of the MC's ment 3.
    if (g_pIntroDisplayResult->game_mode == 1 && marksFrom == 0) marksFrom = timeGetTime();
    if (g_pIntroDisplayResult->game_mode >= 2 && marksMs.size() == which)
      marksMs.push_back(static_cast<int>(timeGetTime() - marksFrom));
    const bool survivalBegun = g_pSelectPartner->m_iState == 2;
    if (SCREENMODE == ID_SCREENMODE_JOINERINTRODISPLAY_RESULT && !survivalBegun && frames < 2000) return true;
    ends.push_back(std::to_string(SCREENMODE) + (survivalBegun ? " elimination" : ""));
    sounds.push_back(Plays("Select2.wav"));
    eyeRequest.push_back(g_pEyeView->m_iViewRequest);
    frames = 0;
    ++which;
    if (which < std::size(cases)) {
      // A few more frames of the elimination: it is begun once.
      for (int k = 0; k < 5 && survivalBegun; ++k) g_pIntroDisplayResult->Main();
      return true;
    }
    for (int k = 0; k < 5; ++k) g_pIntroDisplayResult->Main();
    g_pSelectPartner->DeleteResource();
    g_pSelectPartner->m_iState = 0;
    return false;
  });
  EXPECT_EQ(ends, (std::vector<std::string>{"68", "64 elimination"}));
  ASSERT_EQ(marksMs.size(), 2u);
  for (int ms : marksMs) {
    EXPECT_GT(ms, 7000);
    EXPECT_LE(ms, 7200);
  }
  EXPECT_EQ(sounds, (std::vector<int>{1, 1}));
  EXPECT_EQ(eyeRequest, (std::vector<int>{0, 0}));
  const std::string log = Log();
  auto count = [&](const std::string& line) {
    int k = 0;
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++k;
    return k;
  };
  EXPECT_EQ(count("첫인상 평가 결과에서 엠씨 멘트3 끝났다"), 1);  // the 4:4 room only
  EXPECT_EQ(count("그리고 스크린 모드 ID_SCREENMODE_MENTAL_TEST으로 변경"), 1);
  EXPECT_EQ(count("SelectPartner - InitializeValue - start"), 1);
  EXPECT_EQ(count("JoinerIntroDisplayGM - DeleteResource - Start"), 2);  // once per room
}

}  // namespace
