// The survival room's elimination in the running client, on the manual clock, driven as the chat
// time drives it: the woman's pick, the dropped man's way to the lobby, the time-out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../LiveClient.h"
#include "../card/CardTestSupport.h"
#include "common/SkrWriter.h"
#include "engine/CDirectDraw4.h"
#include "engine/LoadPIC.h"
#include "meeting/SelectPartner.h"
#include "net/CDirectPlay4.h"
#include "net/CMySocket2.h"
#include "net/CPlayer_info.h"
#include "net/PeerMessages.h"
#include "net/ServerPackets.h"
#include "platform/GdiText.h"
#include "platform/Mixer.h"
#include "platform/Random.h"
#include "platform/Surface.h"
#include "platform/Text.h"

namespace {

using cardtest::Plays;

constexpr DPID kSlotId = 100;  // slot s plays as player kSlotId + s

// The fixture's game server, for the steps run inside the client.
tools::LocalGameServer* g_server = nullptr;

class SurvivalElimination : public LiveClient {
 protected:
  SurvivalElimination() {
    clockStart_ = 400000;
    recordAudio_ = true;
    withServer_ = true;
  }
  void SetUp() override {
    LiveClient::SetUp();
    // Every variant's text names its kind and number.
    std::string texts;
    for (const char* kind : {"drop", "fail", "survive", "success"})
      for (int v = 0; v < 20; ++v) texts += std::string("<") + kind + "#" + std::to_string(v) + "#" + kind + " " + std::to_string(v) + ">\r\n";
    ASSERT_TRUE(tools::WriteSkr(dir_ + "/TextFile/loser.skr", texts));
    g_server = &server_;
  }
};

// I am seat `seat` of `sex` in a survival room whose four men and one woman are all in; the
// elimination of the chat time begins, with a click of earlier left at man 1's seat.
void EnterElimination(int sex, int seat) {
  g_iRoomType = ROOM_TYPE_SURVIVAL;
  g_iMySex = sex;
  nMyIndex = seat;
  g_iMyPlayerNo = sex == 1 ? seat - 1 : seat + 3;
  PI->InitializeValue();
  for (int s = 0; s < 5; ++s) {
    PI->GameSync[s] = 10;
    PI->Face[s] = s + 1;
    PI->dpipPlayer[s] = kSlotId + s;
  }
  SCREENMODE = ID_SCREENMODE_CHATTING_TIME;
  g_iMouseX = g_iMouseY = 5;
  g_iClickX = 100;
  g_iClickY = 300;
  platform::SeedRandom(7);
  g_pSelectPartner->ForgetDropped();
  g_pSelectPartner->InitializeValue();
}

void Frame(DWORD ms) {
  platform::AdvanceManualClock(ms);
  g_pSelectPartner->Main();
}

// Frames 100 ms apart while the elimination stays in `state`; the game time they took.
DWORD FramesWhile(int state) {
  DWORD ms = 0;
  while (g_pSelectPartner->m_iState == state && ms < 60000) {
    Frame(100);
    ms += 100;
  }
  return ms;
}

bool Shows(const char* pic, RECT cell, int x, int y) {
  IDirectDrawSurface4* src = LoadPIC(pic);
  if (!src) return false;
  const bool same = cardtest::Shows(src->surface(), cell, x, y, cardtest::Blue());
  src->Release();
  return same;
}

// One frame; the texts it drew beside men 1-4, one string each.
std::vector<std::string> TagTextsOfAFrame() {
  static const RECT kText[4] = {{14, 257, 103, 308}, {124, 37, 213, 88}, {590, 37, 679, 88}, {699, 256, 788, 307}};
  platform::StartTextRecording();
  platform::TakeTextRecords();
  Frame(100);
  std::vector<std::string> out(4);
  for (const platform::TextRecord& r : platform::TakeTextRecords())
    for (int k = 0; k < 4; ++k)
      if (r.x >= kText[k].left && r.x < kText[k].right && r.y >= kText[k].top && r.y < kText[k].bottom) out[k] += r.text;
  platform::StopTextRecording();
  return out;
}

// The kind of each text ("drop 12" -> "drop").
std::vector<std::string> Kinds(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  for (const std::string& t : texts) out.push_back(t.substr(0, t.find(' ')));
  return out;
}

int Prizes() { return g_server->CountReceived(PKT_INCREASE_MONEY::ID); }

TEST_F(SurvivalElimination, TheWomansClickDropsTheManAndTheOthersGoOnToTheLastWords) {
  static bool staleClickPicked, clickConsumed, resultShown;
  static int hoverSounds, clickSounds;
  static DWORD untilResult;
  static std::string dropped;
  static std::vector<std::string> texts;
  static int modeAfter, stateAfter;
  Run([](int n) {
    if (n == 0) return true;
    EnterElimination(2, 1);
    Frame(0);    // loads and begins the choice
    Frame(100);  // the first frame of the choice
    staleClickPicked = g_pSelectPartner->m_iDropNumber != 0;
    g_iMouseX = 290;  // man 2's face
    g_iMouseY = 100;
    for (int k = 0; k < 5; ++k) Frame(100);
    hoverSounds = Plays("MouseMove.wav");
    g_iClickX = 290;
    g_iClickY = 100;
    Frame(100);
    clickConsumed = g_iClickX == 0 && g_iClickY == 0;
    clickSounds = Plays("MouseClick.wav");
    dropped = platform::RunAutomationCommand("probe dropped");
    untilResult = FramesWhile(2);
    texts = TagTextsOfAFrame();
    resultShown = Shows("Images\\loser2.pic", RECT{0, 0, 626, 406}, 86, 77);
    FramesWhile(3);
    Frame(100);  // the finish
    modeAfter = SCREENMODE;
    stateAfter = g_pSelectPartner->m_iState;
    SCREENMODE = 0;
    return false;
  });
  EXPECT_FALSE(staleClickPicked);
  EXPECT_EQ(hoverSounds, 1);  // once as the pointer enters his face
  EXPECT_TRUE(clickConsumed);
  EXPECT_EQ(clickSounds, 1);
  EXPECT_EQ(dropped, "2");
  EXPECT_GT(untilResult, 3000u);
  EXPECT_LE(untilResult, 3200u);
  EXPECT_EQ(Kinds(texts), (std::vector<std::string>{"success", "fail", "success", "success"}));
  EXPECT_TRUE(resultShown);
  EXPECT_EQ(modeAfter, ID_SCREENMODE_LASTMENT);
  EXPECT_EQ(stateAfter, 0);
  EXPECT_EQ(Prizes(), 0);
}

TEST_F(SurvivalElimination, TheDroppedManSendsHisConsolationOnceAndGoesBackToTheLobbyWithoutTheSession) {
  static bool loserShown, captionShown, sessionGone;
  static int prizesInResult, prizesAfter;
  static std::vector<std::string> texts;
  static std::string dropped;
  static int modeAfter, stage;
  static std::vector<BYTE> prize;
  stage = 0;
  Run([](int n) {
    switch (stage) {
      case 0: {
        if (!CS || !CS->m_bConnected) return n < 3000;
        EnterElimination(1, 2);  // man 2, slot 1
        DP = new CDirectPlay4();  // no session: its receivers only
        Frame(0);
        Frame(100);
        std::vector<BYTE> m(PeerMessageSize(DPMSG_DROP_NUMBER), 0);
        const std::int32_t values[3] = {DPMSG_DROP_NUMBER, 0, 2};
        std::memcpy(m.data(), values, sizeof values);
        DP->EvaluateGameMessage(m.data(), m.size(), kSlotId + 4);  // from the woman
        FramesWhile(2);
        texts = TagTextsOfAFrame();
        loserShown = Shows("Images\\loser1.pic", RECT{0, 0, 707, 435}, 45, 104);
        captionShown = Shows("Images\\loser1.pic", RECT{0, 435, 370, 461}, 210, 534);
        for (int k = 0; k < 10; ++k) Frame(100);
        stage = 1;
        return true;
      }
      case 1: {  // the packet reaches the server
        if (Prizes() < 1 && n < 3000) return true;
        prizesInResult = Prizes();
        FramesWhile(3);
        Frame(100);  // the finish: out of the meeting
        modeAfter = SCREENMODE;
        sessionGone = DP == nullptr;
        dropped = platform::RunAutomationCommand("probe dropped");
        SCREENMODE = 0;
        stage = 2;
        return true;
      }
      default: {
        if (n % 100 != 0) return true;
        prizesAfter = Prizes();
        tools::LocalGameServer::Packet p;
        if (g_server->TakeReceived(PKT_INCREASE_MONEY::ID, &p)) prize = p.bytes;
        return false;
      }
    }
  });
  EXPECT_EQ(Kinds(texts), (std::vector<std::string>{"survive", "drop", "survive", "survive"}));
  EXPECT_TRUE(loserShown);
  EXPECT_FALSE(captionShown);
  EXPECT_EQ(prizesInResult, 1);
  EXPECT_EQ(prizesAfter, 1);
  ASSERT_EQ(prize.size(), sizeof(PKT_INCREASE_MONEY));
  PKT_INCREASE_MONEY m;
  std::memcpy(&m, prize.data(), sizeof m);
  EXPECT_EQ(m.dwType[0], 100u);
  EXPECT_EQ(m.dwType[1] + m.dwType[2] + m.dwType[3], 0u);
  EXPECT_EQ(modeAfter, ID_SCREENMODE_LOBBY);
  EXPECT_TRUE(sessionGone);
  EXPECT_EQ(dropped, "2");  // still this meeting's, until the next begins
  // The session goes before the screens are reset and the show's pictures freed.
  const std::string log = Log();
  const std::size_t left = log.find("CDirectPlay4 Delete 삭제중 - end");
  const std::size_t freed = log.find(" ### 메인 게임 모드 - UnloadClassResource7 - start ###");
  const std::size_t reset = log.find(" ## InitializeAllClassValue - Start ##");
  ASSERT_NE(left, std::string::npos);
  ASSERT_NE(freed, std::string::npos);
  ASSERT_NE(reset, std::string::npos);
  EXPECT_LT(left, freed);
  EXPECT_LT(freed, reset);
}

TEST_F(SurvivalElimination, WhenNobodyIsPickedInTimeEverybodyLeavesTheMeeting) {
  struct Row {
    int sex, seat;
    const char* kind;  // of every text
  };
  static const Row rows[] = {{2, 1, "fail"}, {1, 3, "drop"}};
  for (const Row& row : rows) {
    static const Row* r;
    r = &row;
    static DWORD untilTimeOut, untilResult;
    static bool staysShown, droppedShown, loserShown;
    static int captionOn, captionOff, modeAfter;
    static std::vector<std::string> texts;
    captionOn = captionOff = 0;
    Run([](int n) {
      if (n == 0) return true;
      EnterElimination(r->sex, r->seat);
      Frame(0);
      untilTimeOut = 0;
      while (g_pSelectPartner->m_iDropNumber == 0 && untilTimeOut < 40000) {
        Frame(100);
        untilTimeOut += 100;
      }
      Frame(100);
      // Man 1's face right of his name tag.
      staysShown = Shows("Images\\Face\\Man\\Face1\\Lagm1.pic", RECT{20, 135, 135, 270}, 133, 233);
      untilResult = FramesWhile(2);
      texts = TagTextsOfAFrame();
      // Man 2's face right of his tag and above the result picture.
      droppedShown = Shows("Images\\Face\\Man\\Face2\\Lagm2.pic", RECT{20, 270, 135, 360}, 243, 13);
      loserShown = Shows("Images\\loser1.pic", RECT{0, 0, 707, 435}, 45, 104);
      while (g_pSelectPartner->m_iState == 3) {
        ++(Shows("Images\\loser1.pic", RECT{0, 435, 370, 461}, 210, 534) ? captionOn : captionOff);
        Frame(100);
      }
      Frame(100);
      modeAfter = SCREENMODE;
      SCREENMODE = 0;
      return false;
    });
    const std::string who = row.sex == 1 ? "man" : "woman";
    EXPECT_GT(untilTimeOut, 30000u) << who;
    EXPECT_LE(untilTimeOut, 30200u) << who;
    EXPECT_TRUE(staysShown) << who;
    EXPECT_GT(untilResult, 5000u) << who;
    EXPECT_LE(untilResult, 5200u) << who;
    EXPECT_EQ(Kinds(texts), std::vector<std::string>(4, row.kind)) << who;
    EXPECT_TRUE(droppedShown) << who;
    EXPECT_TRUE(loserShown) << who;
    EXPECT_GT(captionOn, 0) << who;
    EXPECT_GT(captionOff, 0) << who;
    EXPECT_EQ(modeAfter, ID_SCREENMODE_LOBBY) << who;
    EXPECT_EQ(Prizes(), 0) << who;
  }
}

}  // namespace
