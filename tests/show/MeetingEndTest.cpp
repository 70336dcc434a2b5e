// The end of the show in the running client, on the manual clock: the last words, the final
// choice, the final result's couples and the meeting result's report card and prizes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../LiveClient.h"
#include "common/SkrWriter.h"
#include "core/CMainGameMode.h"
#include "core/InputBox.h"
#include "meeting/EyeView.h"
#include "meeting/FinalResult.h"
#include "meeting/LastMent.h"
#include "meeting/LastSelect.h"
#include "meeting/MeetingResult.h"
#include "net/CMySocket2.h"
#include "net/CPlayer_info.h"
#include "net/ServerPackets.h"
#include "platform/Text.h"

namespace {

// Slots 0 to 3 are the men and 4 to 7 the women. A choice of 1 to 4 names a seat of the other sex,
// 5 is none and 0 not received. In the third row man 2 (slot 1) chooses 3, which is slot 4 + 3 - 1
// = 6, and slot 6 chooses 2, so both get the man's slot, 1, as their couple number. One-sided
// choices make nothing.
TEST(FinalResultCouples, MutualChoicesMakeCouplesNumberedByTheMan) {
  struct Row {
    const char* name;
    std::int32_t select[8];
    int coupleNo[8];  // -1 outside a couple
  };
  const Row rows[] = {
      {"nobody chose back", {1, 2, 3, 4, 2, 3, 4, 1}, {-1, -1, -1, -1, -1, -1, -1, -1}},
      {"four couples", {2, 1, 4, 3, 2, 1, 4, 3}, {0, 1, 2, 3, 1, 0, 3, 2}},
      {"man 2 and woman 3", {1, 3, 5, 0, 2, 4, 2, 1}, {-1, 1, -1, -1, -1, -1, 1, -1}},
      {"two men choose one woman who chooses the second", {1, 1, 5, 5, 2, 5, 5, 5}, {-1, 1, -1, -1, 1, -1, -1, -1}},
      {"none and not received make nothing", {5, 0, 5, 0, 5, 0, 5, 0}, {-1, -1, -1, -1, -1, -1, -1, -1}},
  };
  for (const Row& r : rows) {
    bool in[8];
    std::int32_t no[8];
    FinalResult::FindCouples(r.select, in, no);
    // The number is compared just for members of a couple; for the others -1 takes its place.
    for (int s = 0; s < 8; ++s) EXPECT_EQ(in[s] ? no[s] : -1, r.coupleNo[s]) << r.name << " slot " << s;
  }
}

// The results fit whole-number division with the remainder dropped: a charm sum of 13 out of 16 is
// 81.25, shown as 81, and a quickness of 4999 stays at 99 where 5000 gives 100.
TEST(MeetingResultCard, BarsMedalsAndLevelStepsScaleAsTheCardShowsThem) {
  EXPECT_EQ(MeetingResult::Quickness(4999), 99);
  EXPECT_EQ(MeetingResult::Quickness(5000), 100);
  EXPECT_EQ(MeetingResult::Knowledge(9), 90);
  EXPECT_EQ(MeetingResult::Knowledge(10), 100);
  EXPECT_EQ(MeetingResult::Charm(16), 100);
  EXPECT_EQ(MeetingResult::Charm(4), 25);
  EXPECT_EQ(MeetingResult::Charm(13), 81);
  EXPECT_EQ(MeetingResult::Couple(0, 100), 50);
  EXPECT_EQ(MeetingResult::Couple(20000, 100), 100);
  // A medal is a full hundred levels, with 8 the highest, and the steps are the full tens left
  // over. Level 1250 has 12 hundreds, held at medal 8, and 50 over, which is 5 steps; 900 also
  // stays at medal 8, with 0 steps.
  const struct {
    int level, medal, steps;
  } levels[] = {{0, 0, 0}, {9, 0, 0}, {10, 0, 1}, {99, 0, 9}, {100, 1, 0}, {899, 8, 9}, {900, 8, 0}, {1250, 8, 5}};
  for (const auto& l : levels) {
    EXPECT_EQ(MeetingResult::Medal(l.level), l.medal) << l.level;
    EXPECT_EQ(MeetingResult::LevelSteps(l.level), l.steps) << l.level;
  }
}

class MeetingEnd : public LiveClient {
 protected:
  // Both are set in the constructor, which runs before SetUp and the test body, so they are in
  // place before the client runs.
  MeetingEnd() {
    clockStart_ = 300000;
    withServer_ = true;
  }
};

// Man 2 (slot 1) in a full 4:4 room with no peer session.
void EnterRoom() {
  // nMyIndex counts from 1 within the sex and g_iMyPlayerNo is the slot from 0, so man 2 is 2 in
  // one and 1 in the other.
  g_iMySex = 1;
  nMyIndex = 2;
  g_iMyPlayerNo = 1;
  g_iRoomType = ROOM_TYPE_4_4;
  // The reset comes first, so that the slot values written below stay.
  PI->InitializeValue();
  for (int s = 0; s < 8; ++s) {
    PI->GameSync[s] = 1;
    // Faces run from 1 to 4 within each sex: slot 1 gets face 2 and slot 6 face 3.
    PI->Face[s] = s % 4 + 1;
  }
  SCREENMODE = 0;
}

TEST_F(MeetingEnd, TheLastWordsAreSentAsTypedWhenTheirTimeIsUp) {
  // The pump callback captures nothing, so its results leave through statics. It is called with
  // the pump's number from 0 and ends the run by returning false.
  static std::string sent;
  static std::int16_t modeAfter;
  static DWORD writingStarted;
  Run([](int n) {
    if (n == 0) {
      EnterRoom();
      g_pLastMent->InitializeValue();
      g_pLastMent->InitializeResource();
      g_pEyeView->InitializeValue();
      g_pEyeView->m_iViewState = 1;  // the view is up
      SCREENMODE = ID_SCREENMODE_LASTMENT;
      return true;
    }
    platform::AdvanceManualClock(40);
    g_pLastMent->Main();
    // 0 means that writing has not started; the set-up pump returned earlier, so n is at least 1
    // here.
    if (g_pLastMent->m_state == 1 && writingStarted == 0) writingStarted = n;
    // The box has the keyboard once the window rests and the first frame of writing read it.
    if (writingStarted != 0 && n == static_cast<int>(writingStarted) + 2) {
      // Two lines, the line break kept.
      platform::RunAutomationCommand("text hello");
      // Return breaks the line in this box; it does not send the words, which wait for the time to
      // run out.
      platform::RunAutomationCommand("key Return");
      // The percent sign shows that the words travel as plain text: used as a format string they
      // would come out changed.
      platform::RunAutomationCommand("text 100%s");
    }
    // The limit keeps a screen that never moves on from hanging the test: 2000 pumps of 40 ms are
    // 80 seconds of clock.
    if (SCREENMODE != ID_SCREENMODE_LASTMENT || n > 2000) {
      sent = PI->LastMentText[1];
      modeAfter = SCREENMODE;
      return false;
    }
    return true;
  });
  EXPECT_NE(writingStarted, 0u);
  EXPECT_EQ(sent, "hello\r\n100%s");
  EXPECT_EQ(modeAfter, ID_SCREENMODE_LASTSELECT);
}

TEST_F(MeetingEnd, WithEveryPlayerOfTheOtherSexGoneTheLastWordsLeadToTheMeetingResult) {
  static std::int16_t modeAfter;
  static std::string sent;
  Run([](int n) {
    if (n == 0) {
      EnterRoom();
      // Slots 4 to 7 are the women. With -1 in all four there is nobody left to choose, so the
      // final choice is passed over.
      for (int s = 4; s < 8; ++s) PI->GameSync[s] = -1;
      g_pLastMent->InitializeValue();
      g_pLastMent->InitializeResource();
      g_pEyeView->m_iViewState = 1;
      SCREENMODE = ID_SCREENMODE_LASTMENT;
      return true;
    }
    platform::AdvanceManualClock(100);
    g_pLastMent->Main();
    if (SCREENMODE != ID_SCREENMODE_LASTMENT || n > 2000) {
      modeAfter = SCREENMODE;
      return false;
    }
    return true;
  });
  EXPECT_EQ(modeAfter, ID_SCREENMODE_MEETINGRESULT);
}

// The final choice from its choosing state, the last words read.
void EnterChoice() {
  EnterRoom();
  g_pLastSelect->InitializeValue();
  g_pLastSelect->InitializeResource();
  // Set after InitializeValue, which would otherwise put the state back to its start.
  g_pLastSelect->game_mode_state = 2;
  // The pointer rests left of and above every point the click rows use.
  g_iMouseX = g_iMouseY = 5;
  SCREENMODE = ID_SCREENMODE_LASTSELECT;
}

TEST_F(MeetingEnd, AClickOnAPresentFaceChoosesItsEdgesAsTheyCount) {
  struct Row {
    int x, y;
    bool absent3;
    int choice;
  };
  static const Row rows[] = {
      {236, 300, false, 0},  // the right edge of seat 1 is outside it
      {50, 231, false, 1},   // its left and top edges are inside
      {500, 100, true, 0},   // seat 3's player has left
      {500, 100, false, 3},
  };
  static std::vector<int> got;
  // A static outlives the test, so a repeated run would otherwise add to the old results.
  got.clear();
  Run([](int n) {
    if (n == 0) return true;
    for (const Row& r : rows) {
      // Each row enters the choice afresh, so a face chosen in one row cannot carry over to the
      // next.
      EnterChoice();
      // Woman 3 sits in slot 4 + 3 - 1 = 6.
      if (r.absent3) PI->GameSync[6] = -1;
      g_iClickX = r.x;
      g_iClickY = r.y;
      g_pLastSelect->Main();
      got.push_back(g_pLastSelect->m_iChoice);
    }
    return false;
  });
  std::vector<int> expected;
  for (const Row& r : rows) expected.push_back(r.choice);
  EXPECT_EQ(got, expected);
}

TEST_F(MeetingEnd, NoChoiceWithinThirtySecondsSendsNoneFiveSecondsLater) {
  static int choiceAt31, stateAt35, stateAt37;
  Run([](int n) {
    if (n == 0) {
      EnterChoice();
      return true;
    }
    // All 37 seconds pass within one pump. After t = 310 the clock has moved 311 steps, 31.1
    // seconds, and the choice is already 5, none. After t = 350 it has moved 35.1 seconds and the
    // state must still be 2; it has to be 3 by the end.
    for (int t = 0; t < 370; ++t) {
      platform::AdvanceManualClock(100);
      g_pLastSelect->Main();
      if (t == 310) choiceAt31 = g_pLastSelect->m_iChoice;
      if (t == 350) stateAt35 = g_pLastSelect->game_mode_state;
    }
    stateAt37 = g_pLastSelect->game_mode_state;
    return false;
  });
  EXPECT_EQ(choiceAt31, 5);
  EXPECT_EQ(stateAt35, 2);
  EXPECT_EQ(stateAt37, 3);
}

TEST_F(MeetingEnd, TheFinalResultWaitsForAChoiceOnItsWayAndCountsIt) {
  static int stateWhileWaiting;
  static std::string couples, counts;
  static int partner;
  Run([](int n) {
    if (n == 0) {
      EnterRoom();
      // Slot 2 holds 5, a choice of none that has arrived, so what keeps the result waiting is the
      // 0 in slots 3 and 7.
      const int choices[8] = {1, 3, 5, 0, 2, 4, 2, 0};  // man 4 and woman 4 not received yet
      for (int s = 0; s < 8; ++s) PI->FinalSelect[s] = choices[s];
      g_pFinalResult->InitializeValue();
      g_pFinalResult->InitializeResource();
      SCREENMODE = ID_SCREENMODE_LASTRESULT;
      return true;
    }
    for (int i = 0; i < 10; ++i) {
      platform::AdvanceManualClock(100);
      g_pFinalResult->Main();
    }
    // A second has passed with two choices open, and the state must not have left 0.
    stateWhileWaiting = g_pFinalResult->game_mode_state;
    // Man 4 and woman 4 now choose each other, which completes the eight and adds a second couple.
    PI->FinalSelect[3] = 4;
    PI->FinalSelect[7] = 4;
    platform::AdvanceManualClock(100);
    g_pFinalResult->Main();
    couples = platform::RunAutomationCommand("probe couples");
    for (int s = 0; s < 8; ++s) counts += std::to_string(PI->FinalSelectCount[s]);
    partner = PI->BlPartner;
    return false;
  });
  EXPECT_EQ(stateWhileWaiting, 0);
  // One entry a slot: slots 1 and 6 share couple 1, slots 3 and 7 couple 3, and -1 is outside a
  // couple. In the counts below, men 2 and 4 have two votes each, women 1, 3 and 4 one each, and
  // the 5 counts for nobody.
  EXPECT_EQ(couples, "-1 1 -1 3 -1 -1 1 3");
  // Men chosen by the women (2, 4, 2, 4), women by the men (1, 3, 5, 4).
  EXPECT_EQ(counts, "02021011");
  EXPECT_EQ(partner, 7);  // man 2 chose woman 3, slot 6 counted from 1
}

TEST_F(MeetingEnd, ACoupleMemberGainsALevelAndReportsItThenHisPrize) {
  static std::int16_t modeAfter;
  static int level, start;
  Run([](int n) {
    if (n == 0) {
      EnterRoom();
      PI->MyLevel = 9;
      PI->FinalSelectCount[1] = 2;
      PI->IncreaseMoneyType[1][0] = 11;  // the quiz's prize
      g_pMeetingResult->InitializeValue();
      // The flag is set by hand after InitializeValue, in place of a final result that would have
      // found the couple.
      g_pMeetingResult->m_iCoupleFlag[1] = 1;
      SCREENMODE = ID_SCREENMODE_MEETINGRESULT;
      return true;
    }
    if (!CS || !CS->m_bConnected) return n < 2000;  // the server's packets need the connection
    // start follows n until the screen has set itself up, so it ends as the number of the pump
    // whose Main did that. The click on the exit button comes three pumps later.
    if (g_pMeetingResult->m_bSetUp == 0) start = n;
    platform::AdvanceManualClock(100);
    g_pMeetingResult->Main();
    if (n == start + 3) {
      g_iClickX = 650;  // the exit button
      g_iClickY = 500;
    }
    if (SCREENMODE != ID_SCREENMODE_MEETINGRESULT || n > 100) {
      modeAfter = SCREENMODE;
      level = PI->MyLevel;
      return false;
    }
    return true;
  });
  EXPECT_EQ(modeAfter, ID_SCREENMODE_BOUNDLESSCHAT);
  EXPECT_EQ(level, 10);
  tools::LocalGameServer::Packet p;
  // Packets may still be on their way when Run returns, so the wait goes on for up to 200 times 10
  // ms, two seconds.
  for (int i = 0; i < 200 && server_.CountReceived(PKT_INCREASE_MONEY::ID) == 0; ++i) ::usleep(10000);
  const std::vector<tools::LocalGameServer::Packet> all = server_.Received();
  // Each index is that of the first packet of its kind, and -1 means none came. The order matters:
  // the new level is reported ahead of the money.
  int levelAt = -1, moneyAt = -1;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].id == PKT_LEVEL_UP::ID && levelAt < 0) levelAt = static_cast<int>(i);
    if (all[i].id == PKT_INCREASE_MONEY::ID && moneyAt < 0) moneyAt = static_cast<int>(i);
  }
  ASSERT_GE(levelAt, 0);
  ASSERT_GE(moneyAt, 0);
  EXPECT_LT(levelAt, moneyAt);
  PKT_LEVEL_UP up{};
  // Copied out of the byte buffer, which makes no promise about the struct's alignment.
  std::memcpy(&up, all[levelAt].bytes.data(), sizeof up);
  EXPECT_EQ(up.dwLevel, 10u);
  PKT_INCREASE_MONEY money{};
  std::memcpy(&money, all[moneyAt].bytes.data(), sizeof money);
  // The quiz prize set above keeps the first place, and the couple's 13 stands in the third; the
  // places between and after stay 0.
  EXPECT_EQ(money.dwType[0], 11u);
  EXPECT_EQ(money.dwType[1], 0u);
  EXPECT_EQ(money.dwType[2], 13u);
  EXPECT_EQ(money.dwType[3], 0u);
}

TEST_F(MeetingEnd, AMemberOutsideACoupleReportsHisQuizPrizeAndGoesBackToTheLobby) {
  static std::int16_t modeAfter;
  static bool charmCounted;
  static int start;
  Run([](int n) {
    if (n == 0) {
      EnterRoom();
      PI->FinalSelectCount[1] = 1;       // chosen by one: no consolation
      PI->IncreaseMoneyType[1][0] = 11;  // but he won the quiz
      g_pMeetingResult->InitializeValue();
      SCREENMODE = ID_SCREENMODE_MEETINGRESULT;
      return true;
    }
    if (!CS || !CS->m_bConnected) return n < 2000;
    if (g_pMeetingResult->m_bSetUp == 0) start = n;
    platform::AdvanceManualClock(100);
    g_pMeetingResult->Main();
    // No marks: four lowest, a sum of 4, shown as 25.
    if (n == start) charmCounted = g_pMeetingResult->m_iCharm[1] == 25;
    if (n == start + 3) {
      g_iClickX = 650;
      g_iClickY = 500;
    }
    if (SCREENMODE != ID_SCREENMODE_MEETINGRESULT || n > 100) {
      modeAfter = SCREENMODE;
      return false;
    }
    return true;
  });
  EXPECT_TRUE(charmCounted);
  // Outside a couple the exit leads to the lobby, where a couple's member goes on to the boundless
  // chat.
  EXPECT_EQ(modeAfter, ID_SCREENMODE_LOBBY);
  for (int i = 0; i < 200 && server_.CountReceived(PKT_INCREASE_MONEY::ID) == 0; ++i) ::usleep(10000);
  tools::LocalGameServer::Packet p;
  ASSERT_TRUE(server_.TakeReceived(PKT_INCREASE_MONEY::ID, &p));
  PKT_INCREASE_MONEY money{};
  std::memcpy(&money, p.bytes.data(), sizeof money);
  EXPECT_EQ(money.dwType[0], 11u);
  EXPECT_EQ(money.dwType[3], 0u);
  // A level report would go out before the money, as the couple's test shows, so once the money
  // packet is in, a count of 0 is final.
  EXPECT_EQ(server_.CountReceived(PKT_LEVEL_UP::ID), 0);
}

TEST_F(MeetingEnd, AResultTextFileWithoutTextsPicksNone) {
  static std::string text;
  // Written before Run, so the file is there when the client reads it. Its one record holds a
  // grade and no result text.
  ASSERT_TRUE(tools::WriteSkr(dir_ + "/TextFile/meetingresult.skr", "<B#2#0#1#0#only a grade>\r\n"));
  Run([](int n) {
    if (n == 0) {
      EnterRoom();
      g_pMeetingResult->InitializeValue();
      SCREENMODE = ID_SCREENMODE_MEETINGRESULT;
      return true;
    }
    g_pMeetingResult->Main();
    text = g_pMeetingResult->m_szResultText;
    return false;
  });
  // The sentence comes from the program and not from the file; it names a consolation of 10 KZ,
  // for a member with no couple and no votes set.
  EXPECT_EQ(text, "다음번에도 텔루리반미팅에서 선전하시기를 바랍니다.위로금으로 10 KZ을 받았습니다.");
}

}  // namespace
