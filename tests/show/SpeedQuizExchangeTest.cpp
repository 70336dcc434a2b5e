// One couple's quiz between two members of a room: the running client hosts the session and
// plays its role on its own screen; a raw session member plays the partner with the bytes a
// partner's client sends, and another member of the room tries to join in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../peer/PeerTestUtil.h"
#include "LiveSteps.h"
#include "common/SkrWriter.h"
#include "core/CMainGameMode.h"
#include "meeting/MCMent.h"
#include "meeting/SpeedQuiz.h"
#include "net/CDirectPlay4.h"
#include "net/CPlayer_info.h"
#include "net/PeerMessages.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/Text.h"

namespace {

using namespace livesteps;
using peertest::Node;

class SpeedQuizExchange : public LiveSteps {
 protected:
  SpeedQuizExchange() { clockStart_ = 800000; }
  void SetUp() override {
    LiveClient::SetUp();
    // One word, and no MC lines before the quiz: the play begins at once.
    ASSERT_TRUE(tools::WriteSkr(dir_ + "/TextFile/Quiz.skr", "<사과>\r\n"));
    ASSERT_TRUE(tools::WriteSkr(dir_ + "/TextFile/mcment.skr", "<1##1#어서 오세요>\r\n"));
    port_ = testports::NextPort();
    setenv("TELLURIVAN_PEER_PORT", std::to_string(port_).c_str(), 1);
    setenv("TELLURIVAN_BIND_ADDRESS", "127.0.0.2", 1);
    platform::ReloadSettings();
  }
  void TearDown() override {
    partner_.reset();
    stranger_.reset();
    unsetenv("TELLURIVAN_PEER_PORT");
    unsetenv("TELLURIVAN_BIND_ADDRESS");
    platform::ReloadSettings();
    LiveClient::TearDown();
  }
  static int port_;
  static std::unique_ptr<Node> partner_, stranger_;
};

int SpeedQuizExchange::port_ = 0;
std::unique_ptr<Node> SpeedQuizExchange::partner_, SpeedQuizExchange::stranger_;

// Hosts the room as man 2 (slot 1) or woman 1 (slot 4), the test's couple, and lets the partner
// and the stranger join under their seats.
Step HostAndJoin(int sex, const char* partnerSeat, const char* strangerSeat, std::unique_ptr<Node>& partner,
                 std::unique_ptr<Node>& stranger, int port) {
  return [=, &partner, &stranger] {
    PI->InitializeValue();
    g_iMySex = sex;
    nMyIndex = sex == 1 ? 2 : 1;
    g_iRoomType = ROOM_TYPE_4_4;
    DP = new CDirectPlay4();
    EXPECT_TRUE(DP->HostConnection("", "host", ROOM_TYPE_4_4));
    partner = std::make_unique<Node>("127.0.0.3", port);
    stranger = std::make_unique<Node>("127.0.0.4", port);
    EXPECT_TRUE(peertest::JoinAs(*partner, "127.0.0.2", APP_GUID, "partner", partnerSeat));
    EXPECT_TRUE(peertest::JoinAs(*stranger, "127.0.0.2", APP_GUID, "stranger", strangerSeat));
    return true;
  };
}

// Once both sit in their slots, everybody present has reached the quiz's stage and it begins.
Step Seated(int partnerSlot, int strangerSlot, std::unique_ptr<Node>& partner, std::unique_ptr<Node>& stranger) {
  return [=, &partner, &stranger] {
    DP->EnumPlayersForDPID();  // as the room dialog does while the room gathers
    if (PI->dpipPlayer[partnerSlot] != partner->id || PI->dpipPlayer[strangerSlot] != stranger->id) return false;
    for (int s : {1, 4, partnerSlot, strangerSlot}) PI->GameSync[s] = 7;
    PI->MentalCouple[1] = 0;  // man 2 with woman 1
    PI->MentalCouple[4] = 1;
    PI->MentalCouple[0] = 1;  // man 1 with woman 2
    PI->MentalCouple[5] = 0;
    g_pMainGameMode->LoadClassResource3();
    g_pSpeedQuiz->InitializeValue();
    g_dwMentLastStep = 0;
    SCREENMODE = ID_SCREENMODE_QUIZ;
    return true;
  };
}

// Messages of `type` a member has received.
std::vector<platform::PeerEvent> Received(const Node& n, DWORD type) {
  std::vector<platform::PeerEvent> out;
  for (const platform::PeerEvent& e : n.Messages()) {
    DWORD t = 0;
    if (e.data.size() >= 4) std::memcpy(&t, e.data.data(), 4);
    if (t == type) out.push_back(e);
  }
  return out;
}

std::string LogText() {
  std::ifstream in(platform::LogFilePath(), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The receiver has dropped what came from someone other than the partner.
Step Dropped(const char* what) {
  const std::string line = std::string(what) + " - 퀴즈 상대가 아닌 플레이어의 메시지";
  return [line] { return LogText().find(line) != std::string::npos; };
}

Step Arrived(const std::unique_ptr<Node>& n, DWORD type, std::size_t count) {
  return [&n, type, count] { return Received(*n, type).size() >= count; };
}

template <typename T>
void SendAs(Node& n, const T& m) {
  n.session->Send(DP->dpidPlayer, &m, sizeof m, true);
}

std::int32_t I32(const platform::PeerEvent& e, std::size_t at) {
  std::int32_t v = 0;
  std::memcpy(&v, e.data.data() + at, 4);
  return v;
}

std::string Text(const platform::PeerEvent& e) { return std::string(reinterpret_cast<const char*>(e.data.data() + 4)); }

MSG_SQ_HINT Hint(const char* text) {
  MSG_SQ_HINT m{};
  m.dwType = DPMSG_SQ_HINT;
  platform::CopyText(m.szText, text);
  return m;
}

MSG_SQ_ANSWER Answer(const char* text) {
  MSG_SQ_ANSWER m{};
  m.dwType = DPMSG_SQ_ANSWER;
  platform::CopyText(m.szText, text);
  return m;
}

TEST_F(SpeedQuizExchange, TheHintGiversWordAndHintGoToThePartnerWhoseGuessHeJudges) {
  static int judgeAfterStranger, judgeAfterPartner, correct;
  RunSteps({
      HostAndJoin(1, "여자 1번", "여자 2번", partner_, stranger_, port_),
      Seated(4, 5, partner_, stranger_),
      // The word of question 0, then the typed hint and its state, to the partner alone.
      Arrived(partner_, DPMSG_SQ_QUESTION, 1),
      Type("빨간 열매"),
      Arrived(partner_, DPMSG_SQ_STATE, 1),
      // A guess from another woman is not his partner's.
      Do([] { SendAs(*stranger_, Answer("사과")); }),
      Dropped("ReceiveSQAnswer"),
      Do([] {
        judgeAfterStranger = g_pSpeedQuiz->m_iJudge;
        SendAs(*partner_, Answer("사과"));
      }),
      [] { return g_pSpeedQuiz->m_iJudge != 0; },
      Do([] {
        judgeAfterPartner = g_pSpeedQuiz->m_iJudge;
        correct = g_pSpeedQuiz->m_iCorrect[1];
      }),
      Arrived(partner_, DPMSG_SQ_SCORE, 1),
      Arrived(stranger_, DPMSG_SQ_SCORE, 1),
  });
  const auto question = Received(*partner_, DPMSG_SQ_QUESTION);
  ASSERT_EQ(question.size(), 1u);
  EXPECT_EQ(question[0].data.size(), 12u);
  EXPECT_EQ(question[0].to, partner_->id);
  EXPECT_EQ(I32(question[0], 4), 0);  // the one word
  EXPECT_EQ(I32(question[0], 8), 0);  // question 0
  const auto hint = Received(*partner_, DPMSG_SQ_HINT);
  ASSERT_EQ(hint.size(), 1u);
  EXPECT_EQ(hint[0].data.size(), 104u);
  EXPECT_EQ(Text(hint[0]), "빨간 열매");
  const auto state = Received(*partner_, DPMSG_SQ_STATE);
  EXPECT_EQ(I32(state[0], 4), 1);
  for (DWORD type : {DPMSG_SQ_QUESTION, DPMSG_SQ_HINT, DPMSG_SQ_STATE})
    EXPECT_TRUE(Received(*stranger_, type).empty()) << type;
  EXPECT_EQ(judgeAfterStranger, 0);
  EXPECT_EQ(judgeAfterPartner, SpeedQuiz::JUDGE_CORRECT);
  EXPECT_EQ(correct, 1);
  // His own counts, to everybody.
  const auto score = Received(*stranger_, DPMSG_SQ_SCORE);
  EXPECT_EQ(score[0].to, 0u);
  EXPECT_EQ(score[0].data.size(), 20u);
  EXPECT_EQ((std::vector<std::int32_t>{I32(score[0], 4), I32(score[0], 8), I32(score[0], 12), I32(score[0], 16)}),
            (std::vector<std::int32_t>{1, 0, 0, 0}));
}

TEST_F(SpeedQuizExchange, TheGuesserTakesTheHintOfHerPartnerOnlyAndSendsHimHerGuess) {
  static std::string hintSeen;
  static int judge, passes;
  RunSteps({
      HostAndJoin(2, "남자 2번", "남자 1번", partner_, stranger_, port_),
      Seated(1, 0, partner_, stranger_),
      [] { return g_pSpeedQuiz->game_mode == 1; },
      // Another man's hint and state first: dropped.
      Do([] {
        SendAs(*stranger_, Hint("가짜 힌트"));
        SendAs(*stranger_, MSG_SQ_STATE{DPMSG_SQ_STATE, 1});
      }),
      Dropped("ReceiveSQState"),
      Do([] {
        hintSeen = g_pSpeedQuiz->m_szHint[0];
        SendAs(*partner_, MSG_SQ_QUESTION{DPMSG_SQ_QUESTION, 0, 0});
        SendAs(*partner_, Hint("빨간 열매"));
        SendAs(*partner_, MSG_SQ_STATE{DPMSG_SQ_STATE, 1});
      }),
      [] { return g_pSpeedQuiz->m_iHintState == 1; },
      Type("사과"),
      Arrived(partner_, DPMSG_SQ_ANSWER, 1),
      Arrived(stranger_, DPMSG_SQ_SCORE, 1),
      Do([] {
        judge = g_pSpeedQuiz->m_iJudge;
        platform::AdvanceManualClock(1001);
      }),
      // The next question: his pass before a hint.
      [] { return g_pSpeedQuiz->quiz_number == 1; },
      Do([] { SendAs(*partner_, Hint(SpeedQuiz::kPassMarker)); }),
      Arrived(stranger_, DPMSG_SQ_SCORE, 2),
      Do([] { passes = g_pSpeedQuiz->m_iPass[4]; }),
  });
  EXPECT_EQ(hintSeen, "");
  EXPECT_EQ(judge, SpeedQuiz::JUDGE_CORRECT);
  EXPECT_EQ(passes, 1);
  const auto answer = Received(*partner_, DPMSG_SQ_ANSWER);
  ASSERT_EQ(answer.size(), 1u);
  EXPECT_EQ(answer[0].to, partner_->id);
  EXPECT_EQ(answer[0].data.size(), 104u);
  EXPECT_EQ(Text(answer[0]), "사과");
  for (std::size_t i = 4 + std::strlen("사과"); i < 104; ++i) ASSERT_EQ(answer[0].data[i], 0) << i;
  EXPECT_TRUE(Received(*stranger_, DPMSG_SQ_ANSWER).empty());
  const auto scores = Received(*stranger_, DPMSG_SQ_SCORE);
  ASSERT_EQ(scores.size(), 2u);
  EXPECT_EQ((std::vector<std::int32_t>{I32(scores[1], 4), I32(scores[1], 8), I32(scores[1], 12), I32(scores[1], 16)}),
            (std::vector<std::int32_t>{1, 0, 1, 0}));
}

}  // namespace
