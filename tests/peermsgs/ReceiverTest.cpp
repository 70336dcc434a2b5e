// What the receivers write, fed straight to the dispatch: the sender's slot, range checks, texts
// cut to their fields, and the couple games' partner and mode gates.
#include <functional>

#include "PeerMsgsTestUtil.h"
#include "platform/Automation.h"
#include "platform/Text.h"

namespace {

using peermsgs::ClientTest;
using peermsgs::Message;

constexpr DPID kSlotId = 100;  // slot s plays as player kSlotId + s
// Outside 100 to 107, so it matches no slot.
constexpr DPID kStranger = 999;

// Fills the slots with made-up ids and hands messages directly to the dispatch, with no network or
// waiting. What a receiver did can be checked on the line after Feed.
class ReceiverTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    DP = new CDirectPlay4();  // no session: only the receivers run
    for (int s = 0; s < 8; ++s) PI->dpipPlayer[s] = kSlotId + s;
    SCREENMODE = ID_SCREENMODE_CHATTING_TIME;
  }
  // Plays the part of the session: the sender's id comes from here and not from the message body,
  // which is how the tests let a body claim something false.
  void Feed(const std::vector<BYTE>& m, DPID from) { DP->EvaluateGameMessage(m.data(), m.size(), from); }
};

// One message and a look at the field it is aimed at. For a message to be refused, applied tests
// for the unwanted result and expected is false.
struct Case {
  const char* name;
  std::vector<BYTE> message;
  DPID from;
  std::function<bool()> applied;
  bool expected;
};

// A text of `n` bytes whose every character is the two-byte "가".
std::string Hangul(std::size_t n) {
  // An odd `n` is rounded down, so the result never ends in half a character.
  std::string s;
  while (s.size() + 2 <= n) s += "가";
  return s;
}

// Messages of many kinds go through one room with no reset in between. Accepted rows mostly use
// slot 5 and refused ones slot 6 or a value not written before, so an earlier row cannot make a
// later one look taken. The quiz hint state and question rows come from slot 4, the woman man 1 is
// paired with here; the score row comes from slot 5, as scores are not tied to the partner.
TEST_F(ReceiverTest, ShowMessagesLandInTheSendersSlotWhenInRange) {
  g_pSpeedQuiz->quiz_number = 3;
  const Case cases[] = {
      {"emotion", Message(DPMSG_EMOTION, {0, 2}), kSlotId + 5, [] { return PI->Emotion[5] == 2; }, true},
      {"emotion out of range", Message(DPMSG_EMOTION, {0, 3}), kSlotId + 6, [] { return PI->Emotion[6] == 3; }, false},
      {"emotion from a stranger", Message(DPMSG_EMOTION, {0, 1}), kStranger,
       [] {
         // A stranger has no slot to look at, so the whole array is searched. The rows before this
         // one leave a 2 at most, so a 1 could only be his.
         for (int e : PI->Emotion)
           if (e == 1) return true;
         return false;
       },
       false},
      {"view", Message(DPMSG_VIEW, {0, 3}), kSlotId + 5, [] { return PI->View[5] == 3; }, true},
      {"view out of range", Message(DPMSG_VIEW, {0, 4}), kSlotId + 6, [] { return PI->View[6] == 4; }, false},
      {"intro marks", Message(DPMSG_INTRO_RESULT, {1, 2, 3, 4, 1, 2, 3, 4}), kSlotId + 5,
       [] { return PI->IntroResult[0][5] == 1 && PI->IntroResult[7][5] == 4 && PI->IntroResult[0][0] == 0; }, true},
      {"intro mark out of range counts as none", Message(DPMSG_INTRO_RESULT, {1, 2, 3, 4, 1, 2, 3, 5}), kSlotId + 6,
       [] { return PI->IntroResult[0][6] == 1 && PI->IntroResult[6][6] == 3 && PI->IntroResult[7][6] == 0; }, true},
      {"couple game result", Message(DPMSG_COUPLE_GAME_RESULT, {5, 40, 90}), kSlotId + 5,
       [] { return PI->CoupleGameScore[5] == 40 && PI->CoupleGameTotal[5] == 90; }, true},
      {"couple game result for another slot", Message(DPMSG_COUPLE_GAME_RESULT, {3, 40, 90}), kSlotId + 5,
       [] { return PI->CoupleGameScore[3] != 0; }, false},
      {"mental answers", Message(DPMSG_MENTAL_ANSWER, {1, 2, 1, 2, 1}), kSlotId + 5,
       [] { return PI->MentalAnswer[5][1] == 2 && PI->MentalAnswer[5][4] == 1; }, true},
      {"mental answers out of range count as unanswered", Message(DPMSG_MENTAL_ANSWER, {1, 2, 3, -1, 1}), kSlotId + 6,
       [] { return PI->MentalAnswer[6][1] == 2 && PI->MentalAnswer[6][2] == 0 && PI->MentalAnswer[6][3] == 0 &&
                   PI->MentalAnswer[6][4] == 1; }, true},
      {"last select", Message(DPMSG_LAST_SELECT, {0, 5}), kSlotId + 5, [] { return PI->FinalSelect[5] == 5; }, true},
      {"last select out of range", Message(DPMSG_LAST_SELECT, {0, 6}), kSlotId + 6,
       [] { return PI->FinalSelect[6] != 0; }, false},
      {"quiz state", Message(DPMSG_SQ_STATE, {1}), kSlotId + 4, [] { return g_pSpeedQuiz->m_iHintState == 1; }, true},
      {"quiz score", Message(DPMSG_SQ_SCORE, {4, 3, 2, 1}), kSlotId + 5,
       [] { return g_pSpeedQuiz->m_iCorrect[5] == 4 && g_pSpeedQuiz->m_iFoul[5] == 1; }, true},
      {"quiz question", Message(DPMSG_SQ_QUESTION, {17, 3}), kSlotId + 4,
       [] { return g_pSpeedQuiz->m_iQuizOrder[3] == 17; }, true},
      {"quiz question index out of range", Message(DPMSG_SQ_QUESTION, {17, 100}), kSlotId + 4,
       [] { return false; }, false},
      {"quiz question negative word", Message(DPMSG_SQ_QUESTION, {-1, 4}), kSlotId + 4,
       [] { return g_pSpeedQuiz->m_iQuizOrder[4] != 0; }, false},
      {"couple result not from the host", Message(DPMSG_COUPLE_SELECT_RESULT, {5, 2}), kSlotId + 1,
       [] { return PI->CoupleSelect[5] != 0; }, false},
  };
  for (const Case& c : cases) {
    Feed(c.message, c.from);
    EXPECT_EQ(c.applied(), c.expected) << c.name;
  }

  // The word table, once read, bounds the word.
  g_pSpeedQuiz->m_iWordCount = 20;
  // The refused number is sent first, while the entry still holds 0; 19 then shows that the same
  // entry can be written.
  Feed(Message(DPMSG_SQ_QUESTION, {20, 5}), kSlotId + 4);
  EXPECT_EQ(g_pSpeedQuiz->m_iQuizOrder[5], 0);
  Feed(Message(DPMSG_SQ_QUESTION, {19, 5}), kSlotId + 4);
  EXPECT_EQ(g_pSpeedQuiz->m_iQuizOrder[5], 19);

  // A gaze history with a sample outside the four numbers is not taken.
  std::vector<BYTE> history = Message(DPMSG_VIEW_HISTORY, {});
  // The samples run 0, 1, 2, 3 and repeat, so the last one, 999, is 3 and differs from an
  // untouched 0.
  for (int i = 0; i < 1000; ++i) {
    const std::int32_t v = i % 4;
    std::memcpy(history.data() + 4 + 4 * i, &v, 4);
  }
  Feed(history, kSlotId + 5);
  EXPECT_EQ(PI->ViewHistory[5][999], 3);
  const std::int32_t bad = 4;
  // Spoils sample 500 alone. Sample 999 still holds 3 in the message, so finding 0 there in slot 6
  // shows that the good samples after the bad one were not copied.
  std::memcpy(history.data() + 4 + 4 * 500, &bad, 4);
  Feed(history, kSlotId + 6);
  EXPECT_EQ(PI->ViewHistory[6][999], 0);
}

// The text is one single-byte letter followed by two-byte characters, so a cut between characters
// always leaves an odd length. Each field has to keep as much as fits without ending in half a
// character.
TEST_F(ReceiverTest, TextsAreCutToTheirFieldsOnACharacterBoundary) {
  // Fields filled to the last byte with no terminator, the cut falling inside a character.
  const std::string longText = "a" + Hangul(800);
  // Hints and guesses are stored under the current question, so both are looked up at index 7
  // below.
  g_pSpeedQuiz->quiz_number = 7;
  Feed(Message(DPMSG_LAST_MENT, {0, 0, 0}, 16, longText), kSlotId + 5);
  Feed(Message(DPMSG_SQ_HINT, {}, 4, longText), kSlotId + 4);
  Feed(Message(DPMSG_SQ_ANSWER, {}, 4, longText), kSlotId + 4);
  Feed(Message(DPMSG_CHAT, {2, 1, 0}, 16, longText), kSlotId + 4);
  // `max` is the most bytes of text the field may keep, the terminator not counted.
  struct Cut {
    const char* name;
    const char* text;
    std::size_t max;
  };
  const Cut cuts[] = {
      {"last words", PI->LastMentText[5], 699},
      {"hint", g_pSpeedQuiz->m_szHint[7], 40},
      {"guess", g_pSpeedQuiz->m_szAnswer[7], 12},
      {"chat line", PI->ChatText[9], 199},
  };
  for (const Cut& c : cuts) {
    const std::size_t n = std::strlen(c.text);
    EXPECT_LE(n, c.max) << c.name;
    // At most one byte may be given up to reach a boundary. The hint has room for 40 but must stop
    // at 39, the guess for 12 and stops at 11; the limits 699 and 199 are odd and can be filled.
    EXPECT_GE(n + 1, c.max) << c.name;
    EXPECT_EQ(n % 2, 1u) << c.name;  // "a" and whole two-byte characters only
    EXPECT_EQ(std::memcmp(c.text, longText.data(), n), 0) << c.name;
  }
  // The line came from slot 4, a woman, and a newly entered line is found at index 9.
  EXPECT_EQ(PI->ChatLine[9].sex, 2);

  // A question number outside the hundred is no place to write.
  g_pSpeedQuiz->quiz_number = 100;
  // Valid question numbers are 0 to 99. The hint has no rightful place, so the loop looks for it
  // under each question.
  Feed(Message(DPMSG_SQ_HINT, {}, 4, "hint"), kSlotId + 4);
  for (const auto& h : g_pSpeedQuiz->m_szHint) EXPECT_STRNE(h, "hint");
}

// Sex and seat are worked out from the sender's slot: slot 5 is woman 2 and slot 6 is woman 3.
// From the body only the target counts, and it is a seat of the other sex.
TEST_F(ReceiverTest, ChatLinesTakeTheSpeakerFromTheSessionAndWhispersReachOnlyTheirTarget) {
  // I am man 1. Each row: the body's sex, seat and target, the sender's slot, and the line entered
  // as sex:seat:target, or "" when none.
  struct Row {
    int sex, seat, target;
    DPID from;
    const char* entered;
  };
  // The first row claims seat 3 but comes from slot 5, so it is entered as 2:2:0. The second
  // claims sex 3 and seat 9, and slot 6 makes it 2:3:0.
  const Row rows[] = {
      {2, 3, 0, kSlotId + 5, "2:2:0"},  // woman 2 to all, whatever the body says
      {3, 9, 0, kSlotId + 6, "2:3:0"},
      {2, 2, 1, kSlotId + 5, "2:2:1"},  // her whisper to man 1: me
      {2, 2, 2, kSlotId + 5, ""},       // to man 2: not for me
      {1, 2, 1, kSlotId + 2, ""},       // a man's whisper to a man
      {2, 1, 5, kSlotId + 4, ""},       // no such seat
      {2, 1, 0, kStranger, ""},
  };
  for (const Row& r : rows) {
    // Cleared before each message, so that sex 0 afterwards means no line was entered.
    PI->ChatLine[9] = CPlayer_info::ChatLineInfo{0, 0, 0};
    Feed(Message(DPMSG_CHAT, {r.sex, r.seat, r.target}, 16, "x"), r.from);
    const CPlayer_info::ChatLineInfo& l = PI->ChatLine[9];
    const std::string got =
        l.sex == 0 ? "" : std::to_string(l.sex) + ":" + std::to_string(l.number) + ":" + std::to_string(l.target);
    EXPECT_EQ(got, r.entered) << r.sex << " " << r.seat << " " << r.target << " from " << r.from;
  }
}

// The eye view keeps one text for each woman, indexed from zero, so slot 6 goes to index 2. A
// message that is taken also turns my own gaze to its sender.
TEST_F(ReceiverTest, EyeChatTakesTheSpeakerFromHisSlot) {
  // I am man 1 (slot 0). Woman 3 (slot 6) writes, her body claiming seat 1.
  const std::string longText = Hangul(52);
  // The 52 bytes fill the field to its end with no terminator. The stored text is 48 bytes, which
  // is 24 whole characters.
  Feed(Message(DPMSG_EYEVIEW_CHAT, {2, 1}, 12, longText), kSlotId + 6);
  EXPECT_EQ(PI->View[0], 2);  // turned to her, not to woman 1
  EXPECT_EQ(std::strlen(g_pEyeView->m_szEyeChat[2]), 48u);
  EXPECT_STREQ(g_pEyeView->m_szEyeChat[0], "");

  struct Row {
    const char* name;
    std::int32_t sex;
    DPID from;
  };
  // Index 3 is woman 4, who has slot 7 in the table below.
  PI->BlockChat[3] = 1;
  // Slot and body both have to fit: the man is refused although his body says sex 2, and the woman
  // in slot 5 is refused because her body says sex 1.
  const Row ignored[] = {
      {"a man (my own sex)", 2, kSlotId + 1},
      {"a body naming my sex", 1, kSlotId + 5},
      {"a blocked woman", 2, kSlotId + 7},
      {"a stranger", 2, kStranger},
  };
  for (const Row& r : ignored) {
    // The accepted message left this at 2. Back at 0, a turn to slot 5 or slot 7 would show as 1
    // or 3.
    PI->View[0] = 0;
    Feed(Message(DPMSG_EYEVIEW_CHAT, {r.sex, 1}, 12, "hello"), r.from);
    EXPECT_EQ(PI->View[0], 0) << r.name;
    // Looks through the texts of all the women, since a wrongly taken message might land under
    // another index.
    for (const auto& t : g_pEyeView->m_szEyeChat) EXPECT_STRNE(t, "hello") << r.name;
  }
}

// The survival room's pick: taken from its woman only, while an elimination chooses or shows its
// result, of a man still in the show, and never over a pick already known.
TEST_F(ReceiverTest, ADropIsTakenOnlyFromTheWomanDuringAnEliminationOfAManStillIn) {
  // `setUp` changes one condition of an otherwise valid elimination, so each refused row names the
  // single reason for its refusal.
  struct Row {
    const char* name;
    std::function<void()> setUp;
    DPID from;
    std::int32_t number;
    std::int32_t expected;  // m_iDropNumber afterwards
  };
  // The number is a man's seat counted from one, so pick 3 is slot 2, the entry the rows about
  // absent men change. States 2 and 3 accept a pick, 0 and 4 do not. A drop number of 5 marks my
  // own time-out, and a real pick may replace it; 1 is a pick already known and stays.
  const Row rows[] = {
      {"the woman's pick", [] {}, kSlotId + 4, 3, 3},
      {"from a man", [] {}, kSlotId + 1, 3, 0},
      {"from a stranger", [] {}, kStranger, 3, 0},
      {"outside an elimination", [] { g_pSelectPartner->m_iState = 0; }, kSlotId + 4, 3, 0},
      {"while it finishes", [] { g_pSelectPartner->m_iState = 4; }, kSlotId + 4, 3, 0},
      {"in a four-and-four room", [] { g_iRoomType = ROOM_TYPE_4_4; }, kSlotId + 4, 3, 0},
      {"no seat", [] {}, kSlotId + 4, 5, 0},
      {"out of range", [] {}, kSlotId + 4, 9, 0},
      {"a man who left", [] { PI->GameSync[2] = -1; }, kSlotId + 4, 3, 0},
      {"a man dropped before", [] { g_pSelectPartner->m_bPresent[2] = false; }, kSlotId + 4, 3, 0},
      {"over her pick", [] { g_pSelectPartner->m_iDropNumber = 1; }, kSlotId + 4, 3, 1},
      {"after my own time-out", [] { g_pSelectPartner->m_iDropNumber = 5; }, kSlotId + 4, 3, 3},
      {"on the result after a time-out",
       [] {
         // The result is already on show with the time-out in it, and her late pick still takes
         // its place.
         g_pSelectPartner->m_iDropNumber = 5;
         g_pSelectPartner->m_iState = 3;
       },
       kSlotId + 4, 3, 3},
  };
  for (const Row& r : rows) {
    // Set again for each row, because one of them turns the room into a four-and-four one.
    g_iRoomType = ROOM_TYPE_SURVIVAL;
    for (int s = 0; s < 5; ++s) PI->GameSync[s] = 4;
    g_pSelectPartner->InitializeValue();
    g_pSelectPartner->ForgetDropped();
    // Has to follow InitializeValue, so that the state chosen here is the one the message meets.
    g_pSelectPartner->m_iState = 2;
    for (bool& p : g_pSelectPartner->m_bPresent) p = true;
    // Runs last, so that the base values above do not overwrite the row's own change.
    r.setUp();
    Feed(Message(DPMSG_DROP_NUMBER, {0, r.number}), r.from);
    EXPECT_EQ(g_pSelectPartner->m_iDropNumber, r.expected) << r.name;
    // A pick counts as taken when the expected value is the number sent. For the row over her pick
    // the two are 1 and 3, so nothing was received.
    const bool taken = r.expected == r.number;
    EXPECT_EQ(g_pSelectPartner->m_iDropNumberRecv, taken ? r.number : -1) << r.name;
    // The probe reports a pick that came in by message. Over her pick it stays empty although
    // m_iDropNumber is 1, since the row set that value by hand.
    EXPECT_EQ(platform::RunAutomationCommand("probe dropped"), taken ? std::to_string(r.number) : "") << r.name;
  }
}

// Hints, guesses, states and questions only from the quiz partner of the test's couples (in a
// survival room between the woman and each man); scores from anyone, as the sender's own.
TEST_F(ReceiverTest, QuizMessagesOnlyFromTheQuizPartner) {
  // Slots count from zero, with men at 0 to 3 and women at 4 to 7, while the row names count seats
  // from one: woman 3 is slot 6.
  struct Row {
    const char* name;
    int roomType;
    int mySlot;
    int senderSlot;
    bool taken;
  };
  // Man k plays with woman kWoman[k].
  static constexpr int kWoman[4] = {2, 0, 3, 1};
  // In the survival rows the couples table is filled as well but must not decide. It pairs man 3
  // with woman 4, yet he hears the woman in slot 4; it pairs her with man 2, yet she hears man 4.
  const Row rows[] = {
      {"man 1 from his woman 3", ROOM_TYPE_4_4, 0, 6, true},
      {"man 1 from woman 1", ROOM_TYPE_4_4, 0, 4, false},
      {"man 1 from man 2", ROOM_TYPE_4_4, 0, 1, false},
      {"woman 3 from her man 1", ROOM_TYPE_4_4, 6, 0, true},
      {"woman 3 from man 3", ROOM_TYPE_4_4, 6, 2, false},
      {"woman 3 from woman 1", ROOM_TYPE_4_4, 6, 4, false},
      {"a survival man from the woman", ROOM_TYPE_SURVIVAL, 2, 4, true},
      {"a survival man from another man", ROOM_TYPE_SURVIVAL, 2, 1, false},
      {"the survival woman from a man", ROOM_TYPE_SURVIVAL, 4, 3, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    g_iRoomType = r.roomType;
    g_iMyPlayerNo = r.mySlot;
    g_iMySex = r.mySlot < 4 ? 1 : 2;
    // Each couple is stored from both sides as an index within the other sex. Man 1 with woman 3
    // gives entry 0 the value 2 and entry 6 the value 0.
    for (int k = 0; k < 4; ++k) {
      PI->MentalCouple[k] = kWoman[k];
      PI->MentalCouple[kWoman[k] + 4] = k;
    }
    // Clears what the row before stored, so that a text or number found afterwards comes from this
    // row's sender.
    g_pSpeedQuiz->InitializeValue();
    // Set after InitializeValue so that it holds while the messages arrive; hint, guess and
    // question are all looked up at index 2.
    g_pSpeedQuiz->quiz_number = 2;
    const DPID from = kSlotId + r.senderSlot;
    Feed(Message(DPMSG_SQ_HINT, {}, 4, "hint"), from);
    Feed(Message(DPMSG_SQ_ANSWER, {}, 4, "guess"), from);
    Feed(Message(DPMSG_SQ_STATE, {1}), from);
    Feed(Message(DPMSG_SQ_QUESTION, {5, 2}), from);
    EXPECT_EQ(std::string(g_pSpeedQuiz->m_szHint[2]) == "hint", r.taken);
    EXPECT_EQ(std::string(g_pSpeedQuiz->m_szAnswer[2]) == "guess", r.taken);
    EXPECT_EQ(g_pSpeedQuiz->m_iHintState == 1, r.taken);
    EXPECT_EQ(g_pSpeedQuiz->m_iQuizOrder[2] == 5, r.taken);
    // Sent by partner and non-partner alike, and expected under the sender's slot each time.
    Feed(Message(DPMSG_SQ_SCORE, {3, 2, 1, 0}), from);
    EXPECT_EQ(g_pSpeedQuiz->m_iCorrect[r.senderSlot], 3);
  }
  // The number at the end of the log line is the sender's slot, 4, and not the player id 104.
  EXPECT_TRUE(HasLine(Log(), "ReceiveSQHint - 퀴즈 상대가 아닌 플레이어의 메시지 : 4"));

  // Counts of more than the hundred questions are no one's.
  g_pSpeedQuiz->InitializeValue();
  // The four counts are limited together as well as singly. 100 alone is accepted, while 50 + 30 +
  // 20 + 1 makes 101 and is refused although no single count is too large.
  const struct {
    std::initializer_list<std::int32_t> counts;
    bool taken;
  } scores[] = {{{100, 0, 0, 0}, true}, {{101, 0, 0, 0}, false}, {{-1, 0, 0, 0}, false}, {{50, 30, 20, 1}, false}};
  for (const auto& c : scores) {
    // None of the messages carries a 7, so any other value afterwards means the score was taken.
    g_pSpeedQuiz->m_iCorrect[5] = 7;
    Feed(Message(DPMSG_SQ_SCORE, c.counts), kSlotId + 5);
    EXPECT_EQ(g_pSpeedQuiz->m_iCorrect[5] != 7, c.taken) << *c.counts.begin();
  }
}

// Makes woman 1, slot 4, the partner in five couple games. As the client is man 1, what she sends
// belongs in the fields for the other side.
class CoupleReceiverTest : public ReceiverTest {
 protected:
  void SetUp() override {
    ReceiverTest::SetUp();
    g_pAdamEve->m_dpidPartner = g_pEatFood->m_dpidPartner = g_pOctopus->m_dpidPartner = kSlotId + 4;
    g_pSubwayGame->m_dpidPartner = g_pBoundlessChat->m_dpidPartner = kSlotId + 4;
  }
};

// A game message has to pass three checks: it comes from the partner, the screen is in that game's
// mode, and its values are in range. Refused rows fail one of them.
TEST_F(CoupleReceiverTest, GameMessagesOnlyFromThePartnerAndInTheirMode) {
  constexpr DPID partner = kSlotId + 4, other = kSlotId + 5;
  struct Row {
    const char* name;
    std::int16_t mode;
    std::vector<BYTE> message;
    DPID from;
    std::function<bool()> applied;
    bool expected;
  };
  // State is carried from row to row. The wrong button row leaves the ramen state at 3, so if the
  // out of range food after it were taken, the state would show as 1. The cd scores go 5, 6, 7 for
  // the same reason: a refused one cannot be mistaken for the accepted one.
  const Row rows[] = {
      {"cd score", ID_SCREENMODE_BANANA, Message(DPMSG_AE_SCORE, {5}), partner, [] { return g_pAdamEve->m_iEveScore == 5; }, true},
      {"cd score from another player", ID_SCREENMODE_BANANA, Message(DPMSG_AE_SCORE, {6}), other,
       [] { return g_pAdamEve->m_iEveScore == 6; }, false},
      {"cd score in the ramen mode", ID_SCREENMODE_EATFOOD, Message(DPMSG_AE_SCORE, {7}), partner,
       [] { return g_pAdamEve->m_iEveScore == 7; }, false},
      {"cd direction", ID_SCREENMODE_BANANA, Message(DPMSG_AE_DIRECTION, {2}), partner,
       [] { return g_pAdamEve->m_iEveDirection == 2; }, true},
      {"cd direction out of range", ID_SCREENMODE_BANANA, Message(DPMSG_AE_DIRECTION, {3}), partner,
       [] { return g_pAdamEve->m_iEveDirection == 3; }, false},
      {"cd position", ID_SCREENMODE_BANANA, Message(DPMSG_AE_POSITION, {321}), partner,
       [] { return g_pAdamEve->m_dEveX == 321.0; }, true},
      {"cd state", ID_SCREENMODE_BANANA, Message(DPMSG_AE_STATE, {8}), partner, [] { return g_pAdamEve->m_iEveAnim == 8; }, true},
      {"cd state out of range", ID_SCREENMODE_BANANA, Message(DPMSG_AE_STATE, {10}), partner,
       [] { return g_pAdamEve->m_iEveAnim == 10; }, false},
      {"cd item", ID_SCREENMODE_BANANA, Message(DPMSG_AE_ITEM, {2, 0, 300, 0}), partner,
       [] { return g_pAdamEve->m_Item[0].kind == 2 && g_pAdamEve->m_Item[0].x == 300; }, true},
      {"cd item of no kind", ID_SCREENMODE_BANANA, Message(DPMSG_AE_ITEM, {4, 0, 300, 0}), partner,
       [] { return g_pAdamEve->m_Item[1].kind != 0; }, false},
      {"ramen new food", ID_SCREENMODE_EATFOOD, Message(DPMSG_EAT_STATE, {1, 3}), partner,
       [] { return g_pEatFood->current_state2 == 1 && g_pEatFood->m_iWomanFood == 3 && g_pEatFood->m_iWomanFoodY == 120; }, true},
      {"ramen wrong button", ID_SCREENMODE_EATFOOD, Message(DPMSG_EAT_STATE, {3, 2}), partner,
       [] { return g_pEatFood->current_state2 == 3 && g_pEatFood->m_iWomanButton == 2; }, true},
      {"ramen food out of range", ID_SCREENMODE_EATFOOD, Message(DPMSG_EAT_STATE, {1, 5}), partner,
       [] { return g_pEatFood->m_iWomanFood == 5 || g_pEatFood->current_state2 == 1; }, false},
      {"ramen state in the cd mode", ID_SCREENMODE_BANANA, Message(DPMSG_EAT_STATE, {2, 4}), partner,
       [] { return g_pEatFood->current_state2 == 2; }, false},
      {"ramen score", ID_SCREENMODE_EATFOOD, Message(DPMSG_EAT_SCORE, {11}), partner, [] { return g_pEatFood->m_iWomanScore == 11; }, true},
      {"octopus hole", ID_SCREENMODE_OCTOPUS, Message(DPMSG_OCT_HOLE, {16}), partner, [] { return g_pOctopus->m_iPartnerHole == 16; }, true},
      {"octopus hole out of range", ID_SCREENMODE_OCTOPUS, Message(DPMSG_OCT_HOLE, {17}), partner,
       [] { return g_pOctopus->m_iPartnerHole == 17; }, false},
      {"octopus frame out of range", ID_SCREENMODE_OCTOPUS, Message(DPMSG_OCT_FRAME, {5}), partner,
       [] { return g_pOctopus->m_iPartnerFrame == 5; }, false},
      {"octopus frame", ID_SCREENMODE_OCTOPUS, Message(DPMSG_OCT_FRAME, {4}), partner, [] { return g_pOctopus->m_iPartnerFrame == 4; }, true},
      {"octopus hammer pos", ID_SCREENMODE_OCTOPUS, Message(DPMSG_OCT_HAMMER_POS, {100, 200}), partner,
       [] { return g_pOctopus->m_iPartnerHammerX == 100 && g_pOctopus->m_iPartnerHammerY == 200; }, true},
      {"octopus score from another player", ID_SCREENMODE_OCTOPUS, Message(DPMSG_OCT_SCORE, {9}), other,
       [] { return g_pOctopus->m_iWomanScore == 9; }, false},
      {"subway", ID_SCREENMODE_COUPLEGAME_SUBWAY, Message(DPMSG_SW_DYNAMIC_STATE_SYNC, {6, 2, 3, 4, 5, 6, 7, 1}), partner,
       [] { return g_pSubwayGame->m_iPartnerTicket[0] == 6 && g_pSubwayGame->m_iPartnerTicket[6] == 7; }, true},
      {"subway ticket of no kind", ID_SCREENMODE_COUPLEGAME_SUBWAY,
       Message(DPMSG_SW_DYNAMIC_STATE_SYNC, {7, 9, 9, 9, 9, 9, 9, 1}), partner,
       [] { return g_pSubwayGame->m_iPartnerTicket[1] == 9; }, false},
      {"subway in the result mode", ID_SCREENMODE_COUPLEGAME_RESULT,
       Message(DPMSG_SW_DYNAMIC_STATE_SYNC, {1, 8, 8, 8, 8, 8, 8, 0}), partner,
       [] { return g_pSubwayGame->m_iPartnerTicket[1] == 8; }, false},
  };
  // The mode is set before each message because the gate reads it when the message arrives.
  for (const Row& r : rows) {
    SCREENMODE = r.mode;
    Feed(r.message, r.from);
    EXPECT_EQ(r.applied(), r.expected) << r.name;
  }
  // The last subway row arrives in the result mode; besides being refused, it leaves this line in
  // the log.
  EXPECT_TRUE(HasLine(Log(), "SWReceiveDynamicStateSync - ID_SCREENMODE_COUPLEGAME_SUBWAY가 아닙니다"));

  // A man's client writes the woman's side, a woman's the man's.
  g_pOctopus->m_iMySide = 1;
  SCREENMODE = ID_SCREENMODE_OCTOPUS;
  Feed(Message(DPMSG_OCT_SCORE, {12}), partner);
  EXPECT_EQ(g_pOctopus->m_iManScore, 12);
}

// Checks the one-to-one chat the same way for text, expression and camera. First the partner sets
// a value, then another player or a bad value tries to change it, and the value has to stay.
TEST_F(CoupleReceiverTest, VideoChatOnlyFromThePartnerInRange) {
  constexpr DPID partner = kSlotId + 4, other = kSlotId + 5;
  SCREENMODE = ID_SCREENMODE_BOUNDLESSCHAT;
  // 751 bytes, more than the 700 of the message field. The stored line keeps 199: the letter and
  // 99 whole characters.
  const std::string longText = "a" + Hangul(750);
  Feed(Message(DPMSG_BL_CHAT, {2}, 8, longText), partner);
  EXPECT_EQ(PI->BlChatKind[16], 2);
  EXPECT_EQ(std::strlen(PI->BlChatText[16]), 199u);
  Feed(Message(DPMSG_BL_CHAT, {1}, 8, "spoof"), other);
  Feed(Message(DPMSG_BL_CHAT, {3}, 8, "bad kind"), partner);
  // Looks at each stored line, because a refused text must not turn up anywhere in the chat.
  for (const auto& line : PI->BlChatText) {
    EXPECT_STRNE(line, "spoof");
    EXPECT_STRNE(line, "bad kind");
  }

  Feed(Message(DPMSG_BL_EXPRESSION, {2}), partner);
  EXPECT_EQ(g_pBoundlessChat->m_iPartnerExpression, 2);
  // Fails on range, as 2 is accepted and 3 is not; the next one has a valid value but the wrong
  // sender.
  Feed(Message(DPMSG_BL_EXPRESSION, {3}), partner);
  Feed(Message(DPMSG_BL_EXPRESSION, {1}), other);
  EXPECT_EQ(g_pBoundlessChat->m_iPartnerExpression, 2);

  // Starts at 1, so that the 0 in the partner's message makes a visible change.
  g_pCC->m_bPartner565 = 1;
  Feed(Message(DPMSG_CAMERA_YES, {1, 0}), partner);
  EXPECT_EQ(g_pBoundlessChat->m_bPartnerCamera, 1);
  EXPECT_EQ(g_pCC->m_bPartner565, 0);
  // Both values are the reverse of what is stored, so taking either of them would show.
  Feed(Message(DPMSG_CAMERA_YES, {0, 1}), other);
  EXPECT_EQ(g_pBoundlessChat->m_bPartnerCamera, 1);
  EXPECT_EQ(g_pCC->m_bPartner565, 0);

  Feed(Message(DPMSG_CAMERA_ONOFF, {1, 0}), partner);
  EXPECT_EQ(g_pBoundlessChat->m_bPartnerCameraOn, 1);
  Feed(Message(DPMSG_CAMERA_ONOFF, {0, 0}), other);
  EXPECT_EQ(g_pBoundlessChat->m_bPartnerCameraOn, 1);

  // Without a partner (0) nothing is taken from anyone.
  g_pBoundlessChat->m_dpidPartner = 0;
  // Sender 0 equals the unset partner, so comparing the two ids is not enough; 0 itself has to be
  // refused. The former partner is not heard either.
  Feed(Message(DPMSG_BL_EXPRESSION, {0}), 0);
  Feed(Message(DPMSG_BL_EXPRESSION, {0}), partner);
  EXPECT_EQ(g_pBoundlessChat->m_iPartnerExpression, 2);
  // Until the chat takes its partner, the player the meeting matched is the one heard.
  PI->BlPartner = 5;
  // The matched player is counted from one, so 5 is slot 4. Slot 5 is still refused, which shows
  // that the number is not used as a slot.
  Feed(Message(DPMSG_CAMERA_YES, {1, 1}), other);
  EXPECT_EQ(g_pCC->m_bPartner565, 0);
  // The same message as before from the matched player, and now it is taken although m_dpidPartner
  // is still 0.
  Feed(Message(DPMSG_CAMERA_YES, {1, 1}), partner);
  EXPECT_EQ(g_pCC->m_bPartner565, 1);
}

}  // namespace
