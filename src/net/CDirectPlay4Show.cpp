// The show's peer messages: gazes, emotions, eye chat, marks, chat time, the couple-game choice
// and its arbitration by the session host, couple-game results, test answers, last words, the
// final choice, the speed quiz and the survival elimination.
#include <cstring>
#include <memory>

#include "core/CLog.h"
#include "core/Globals.h"
#include "couple/SelectGame.h"
#include "meeting/EyeView.h"
#include "meeting/SelectPartner.h"
#include "meeting/SpeedQuiz.h"
#include "net/CDirectPlay4.h"
#include "net/CPlayer_info.h"
#include "platform/Debug.h"
#include "platform/Text.h"

namespace {

bool MySlot() { return PI && g_iMyPlayerNo >= 0 && g_iMyPlayerNo < 8; }

// The sender's slot, or -1 (logged) for a player who holds none.
int SenderSlot(DPID from, const char* what) {
  const int s = PI ? PI->GetPlayerIDNumber(from) : -1;
  if (s < 0 || s > 7) {
    g_Log.Write("%s - 자리가 없는 플레이어의 메시지 : %u", what, from);
    return -1;
  }
  return s;
}

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

bool CDirectPlay4::EvaluateShowMessage(DWORD type, const BYTE* message, DPID from) {
  switch (type) {
    case DPMSG_EMOTION: ReceiveEmotion(ReadPeerMessage<MSG_EMOTION>(message), from); return true;
    case DPMSG_VIEW: ReceiveView(ReadPeerMessage<MSG_VIEW>(message), from); return true;
    case DPMSG_EYEVIEW_CHAT: ReceiveEyeViewChat(ReadPeerMessage<MSG_EYEVIEW_CHAT>(message), from); return true;
    case DPMSG_INTRO_RESULT: ReceiveIntroResult(ReadPeerMessage<MSG_INTRO_RESULT>(message), from); return true;
    case DPMSG_CHAT: ReceiveChat(ReadPeerMessage<MSG_CHAT>(message), from); return true;
    case DPMSG_COUPLE_SELECT: ReceiveCoupleSelect(ReadPeerMessage<MSG_COUPLE_SELECT>(message), from); return true;
    case DPMSG_COUPLE_SELECT_RESULT:
      ReceiveCoupleSelectResult(ReadPeerMessage<MSG_COUPLE_SELECT_RESULT>(message), from);
      return true;
    case DPMSG_COUPLE_SELECT_RANDOM:
      ReceiveCoupleSelectRandom(ReadPeerMessage<MSG_COUPLE_SELECT_RANDOM>(message), from);
      return true;
    case DPMSG_COUPLE_GAME_RESULT:
      ReceiveCoupleGameResult(ReadPeerMessage<MSG_COUPLE_GAME_RESULT>(message), from);
      return true;
    case DPMSG_MENTAL_ANSWER: ReceiveMentalAnswer(ReadPeerMessage<MSG_MENTAL_ANSWER>(message), from); return true;
    case DPMSG_LAST_MENT: ReceiveLastMent(ReadPeerMessage<MSG_LAST_MENT>(message), from); return true;
    case DPMSG_LAST_SELECT: ReceiveLastSelect(ReadPeerMessage<MSG_LAST_SELECT>(message), from); return true;
    case DPMSG_VIEW_HISTORY: {
      // 4 KB: read in place rather than copied onto the stack twice.
      auto m = std::make_unique<MSG_VIEW_HISTORY>();
      std::memcpy(m.get(), message, sizeof *m);
      ReceiveViewHistory(*m, from);
      return true;
    }
    case DPMSG_SQ_HINT: ReceiveSQHint(ReadPeerMessage<MSG_SQ_HINT>(message), from); return true;
    case DPMSG_SQ_ANSWER: ReceiveSQAnswer(ReadPeerMessage<MSG_SQ_ANSWER>(message), from); return true;
    case DPMSG_SQ_STATE: ReceiveSQState(ReadPeerMessage<MSG_SQ_STATE>(message), from); return true;
    case DPMSG_SQ_SCORE: ReceiveSQScore(ReadPeerMessage<MSG_SQ_SCORE>(message), from); return true;
    case DPMSG_SQ_QUESTION: ReceiveSQQuestion(ReadPeerMessage<MSG_SQ_QUESTION>(message), from); return true;
    case DPMSG_DROP_NUMBER: ReceiveDropNumber(ReadPeerMessage<MSG_DROP_NUMBER>(message), from); return true;
    default: return false;
  }
}

// Emotion and gaze.

void CDirectPlay4::SendEmotion(int emotion) {
  if (MySlot()) PI->Emotion[g_iMyPlayerNo] = emotion;
  const MSG_EMOTION m{DPMSG_EMOTION, 0, emotion};
  SendToPlayer(DPID_ALLPLAYERS, &m, sizeof m, false);
}

void CDirectPlay4::ReceiveEmotion(const MSG_EMOTION& m, DPID from) {
  const int s = SenderSlot(from, "ReceiveEmotion");
  if (s < 0 || !InRange(m.iEmotion, 0, 2)) return;
  PI->Emotion[s] = m.iEmotion;
}

void CDirectPlay4::SendView(int number) {
  if (MySlot()) PI->View[g_iMyPlayerNo] = number;
  const MSG_VIEW m{DPMSG_VIEW, 0, number};
  SendToPlayer(DPID_ALLPLAYERS, &m, sizeof m, false);
}

void CDirectPlay4::ReceiveView(const MSG_VIEW& m, DPID from) {
  const int s = SenderSlot(from, "ReceiveView");
  if (s < 0 || !InRange(m.iNumber, 0, 3)) return;
  PI->View[s] = m.iNumber;
}

// Eye chat.

void CDirectPlay4::SendEyeViewChat(const char* text) {
  if (!MySlot()) return;
  const int view = PI->View[g_iMyPlayerNo];
  int slot = -1;
  if (g_iMySex == 1) {
    slot = view + 4;
  } else if (g_iMySex == 2) {
    slot = view;
  } else {
    OutputDebugStringA("DP->SendEyeViewChat - 성별을 알수 없다.");
    return;
  }
  if (!InRange(view, 0, 3)) return;  // looking at nobody of the other sex
  MSG_EYEVIEW_CHAT m{};
  m.dwType = DPMSG_EYEVIEW_CHAT;
  m.iSex = g_iMySex;
  m.iIndex = nMyIndex;
  platform::CopyText(m.szText, text ? text : "");
  const DPID to = PI->dpipPlayer[slot];
  if (to == 0) return;  // nobody there: 0 would reach every player
  SendToPlayer(to, &m, sizeof m, false);
}

void CDirectPlay4::ReceiveEyeViewChat(const MSG_EYEVIEW_CHAT& m, DPID from) {
  const int s = SenderSlot(from, "ReceiveEyeViewChat");
  if (s < 0) return;
  // The speaker's sex and number come from his slot: the body could name someone else.
  const int sex = s < 4 ? 1 : 2;
  const int n = s < 4 ? s : s - 4;
  if (sex == g_iMySex || m.iSex == g_iMySex) return;
  if (PI->BlockChat[n]) return;
  SendView(n);
  if (g_pEyeView) platform::CopyText(g_pEyeView->m_szEyeChat[n], m.szText, sizeof m.szText);
}

// Marks of the self-introduction.

void CDirectPlay4::SendIntroResult(const int marks[8]) {
  MSG_INTRO_RESULT m{};
  m.dwType = DPMSG_INTRO_RESULT;
  for (int i = 0; i < 8; ++i) m.iMarks[i] = marks ? marks[i] : 0;
  SendToPlayer(DPID_ALLPLAYERS, &m, sizeof m, true);
}

void CDirectPlay4::ReceiveIntroResult(const MSG_INTRO_RESULT& m, DPID from) {
  const int s = SenderSlot(from, "ReceiveIntroResult");
  if (s < 0) return;
  // A mark outside 1-4 counts as none given.
  for (int i = 0; i < 8; ++i) PI->IntroResult[i][s] = InRange(m.iMarks[i], 1, 4) ? m.iMarks[i] : 0;
}

// Chat time.

void CDirectPlay4::SendChat(int sex, int seat, int target, const char* text) {
  MSG_CHAT m{};
  m.dwType = DPMSG_CHAT;
  m.iSex = sex;
  m.iIndex = seat;
  m.iTarget = target;
  platform::CopyText(m.szText, text ? text : "");
  if (target == 0) {
    SendToPlayer(DPID_ALLPLAYERS, &m, sizeof m, false);
  } else if (PI) {
    const DPID to = PI->GetOppositeDPID(sex, target);
    if (to != 0) SendToPlayer(to, &m, sizeof m, false);  // 0 would make a whisper public
  }
  if (PI) PI->AddChat(sex, seat, target, m.szText);
}

void CDirectPlay4::ReceiveChat(const MSG_CHAT& m, DPID from) {
  const int s = SenderSlot(from, "ReceiveChat");
  if (s < 0 || !InRange(m.iTarget, 0, 4)) return;
  // The speaker is the sender's seat: the body could name anybody.
  const int sex = s < 4 ? 1 : 2;
  const int seat = s < 4 ? s + 1 : s - 3;
  // A whisper is for the player of the other sex it names; anyone else drops it.
  if (m.iTarget != 0 && (sex == g_iMySex || m.iTarget != nMyIndex)) return;
  char text[sizeof m.szText + 1];
  platform::CopyText(text, m.szText, sizeof m.szText);
  PI->AddChat(sex, seat, m.iTarget, text);
}

// Couple-game choice. Every test and write of a choice runs on the main thread, so the host's
// decisions are never interleaved.

namespace {

// The game a slot holds already, 0 for none.
int HeldGame(int slot) { return PI && InRange(PI->CoupleSelect[slot], 1, 4) ? PI->CoupleSelect[slot] : 0; }

// The games of this room: the subway game is played in 4:4 rooms only.
bool Offered(int game) { return InRange(game, 1, 3) || (game == 4 && g_iRoomType == ROOM_TYPE_4_4); }

bool Free(int slot, int game) { return Offered(game) && !(g_pSelectGame && g_pSelectGame->IsGameTaken(slot, game)); }

}  // namespace

void CDirectPlay4::SendCoupleSelect(int game) {
  if (!MySlot()) return;
  if (m_bHost != 1) {
    const MSG_COUPLE_SELECT m{DPMSG_COUPLE_SELECT, 0, game};
    SendToPlayer(DPID_ALLPLAYERS, &m, sizeof m, true);
    return;
  }
  if (const int held = HeldGame(g_iMyPlayerNo))
    SendCoupleSelectResult(g_iMyPlayerNo, held);
  else if (Free(g_iMyPlayerNo, game))
    SendCoupleSelectResult(g_iMyPlayerNo, game);
  else
    PI->CoupleSelect[g_iMyPlayerNo] = -1;
}

void CDirectPlay4::ReceiveCoupleSelect(const MSG_COUPLE_SELECT& m, DPID from) {
  if (m_bHost != 1) return;
  // The slot is the sender's own: a player asks for himself only.
  const int s = SenderSlot(from, "ReceiveCoupleSelect");
  if (s < 0) return;
  // A slot that holds a game keeps it; the answer is repeated in case a host who left took the
  // first one with him.
  if (const int held = HeldGame(s))
    SendCoupleSelectResult(s, held);
  else
    SendCoupleSelectResult(s, Free(s, m.iGame) ? m.iGame : -1);
}

void CDirectPlay4::SendCoupleSelectResult(int slot, int game) {
  if (!PI || slot < 0 || slot > 7) return;
  PI->CoupleSelect[slot] = game;
  const MSG_COUPLE_SELECT_RESULT m{DPMSG_COUPLE_SELECT_RESULT, slot, game};
  SendToPlayer(DPID_ALLPLAYERS, &m, sizeof m, true);
}

void CDirectPlay4::ReceiveCoupleSelectResult(const MSG_COUPLE_SELECT_RESULT& m, DPID from) {
  if (!PI) return;
  // Only the session's host decides who plays what.
  if (!IsFromHost(from)) {
    g_Log.Write("ReceiveCoupleSelectResult - 호스트가 아닌 플레이어의 메시지 : %u", from);
    return;
  }
  if (!InRange(m.iPlayerNo, 0, 7) || !(InRange(m.iGame, 1, 4) || m.iGame == -1)) return;
  PI->CoupleSelect[m.iPlayerNo] = m.iGame;
}

void CDirectPlay4::AssignRandomGame(int slot) {
  if (const int held = HeldGame(slot)) {
    SendCoupleSelectResult(slot, held);
    return;
  }
  for (int g = 1; g <= 4; ++g) {
    if (!Free(slot, g)) continue;
    SendCoupleSelectResult(slot, g);
    return;
  }
}

void CDirectPlay4::SendCoupleSelectRandom() {
  if (!MySlot()) return;
  const MSG_COUPLE_SELECT_RANDOM m{DPMSG_COUPLE_SELECT_RANDOM, g_iMyPlayerNo, 0};
  SendToPlayer(DPID_ALLPLAYERS, &m, sizeof m, true);
  if (m_bHost == 1) AssignRandomGame(g_iMyPlayerNo);
}

void CDirectPlay4::ReceiveCoupleSelectRandom(const MSG_COUPLE_SELECT_RANDOM& m, DPID from) {
  if (m_bHost != 1) return;
  const int s = SenderSlot(from, "ReceiveCoupleSelectRandom");
  // A player asks for himself only.
  if (s < 0 || s != m.iPlayerNo) return;
  AssignRandomGame(s);
}

// Couple-game results.

void CDirectPlay4::SendCoupleGameResult(int score, int total) {
  if (!MySlot()) return;
  PI->CoupleGameScore[g_iMyPlayerNo] = score;
  PI->CoupleGameTotal[g_iMyPlayerNo] = total;
  const MSG_COUPLE_GAME_RESULT m{DPMSG_COUPLE_GAME_RESULT, g_iMyPlayerNo, score, total};
  SendToPlayer(DPID_ALLPLAYERS, &m, sizeof m, true);
}

void CDirectPlay4::ReceiveCoupleGameResult(const MSG_COUPLE_GAME_RESULT& m, DPID from) {
  const int s = SenderSlot(from, "ReceiveCoupleGameResult");
  // A player reports his own score only.
  if (s < 0 || s != m.iPlayerNo) return;
  PI->CoupleGameScore[s] = m.iScore;
  PI->CoupleGameTotal[s] = m.iTotal;
}

// Test answers, last words, final choice, gaze history.

void CDirectPlay4::SendMentalAnswer(const int answers[5]) {
  MSG_MENTAL_ANSWER m{};
  m.dwType = DPMSG_MENTAL_ANSWER;
  for (int i = 0; i < 5; ++i) m.iAnswer[i] = answers ? answers[i] : 0;
  if (MySlot())
    for (int i = 0; i < 5; ++i) PI->MentalAnswer[g_iMyPlayerNo][i] = m.iAnswer[i];
  SendToPlayer(DPID_ALLPLAYERS, &m, sizeof m, true);
}

void CDirectPlay4::ReceiveMentalAnswer(const MSG_MENTAL_ANSWER& m, DPID from) {
  const int s = SenderSlot(from, "ReceiveMentalAnswer");
  if (s < 0) return;
  // An answer outside 0-2 counts as unanswered; the others of the row still count.
  for (int i = 0; i < 5; ++i) PI->MentalAnswer[s][i] = InRange(m.iAnswer[i], 0, 2) ? m.iAnswer[i] : 0;
}

void CDirectPlay4::SendLastMent(const char* text) {
  MSG_LAST_MENT m{};
  m.dwType = DPMSG_LAST_MENT;
  platform::CopyText(m.szText, text ? text : "");
  SendToPlayer(DPID_ALLPLAYERS, &m, sizeof m, true);
  if (MySlot()) platform::CopyText(PI->LastMentText[g_iMyPlayerNo], m.szText, sizeof m.szText);
}

void CDirectPlay4::ReceiveLastMent(const MSG_LAST_MENT& m, DPID from) {
  g_Log.Write("DirectPlay - Receive LastMent - start");
  const int s = SenderSlot(from, "ReceiveLastMent");
  if (s >= 0) platform::CopyText(PI->LastMentText[s], m.szText, sizeof m.szText);
  g_Log.Write("DirectPlay - Receive LastMent - end");
}

void CDirectPlay4::SendLastSelect(int number) {
  const MSG_LAST_SELECT m{DPMSG_LAST_SELECT, 0, number};
  SendToPlayer(DPID_ALLPLAYERS, &m, sizeof m, true);
  if (MySlot()) PI->FinalSelect[g_iMyPlayerNo] = number;
}

void CDirectPlay4::ReceiveLastSelect(const MSG_LAST_SELECT& m, DPID from) {
  const int s = SenderSlot(from, "ReceiveLastSelect");
  if (s < 0 || !InRange(m.iNumber, 1, 5)) return;
  PI->FinalSelect[s] = m.iNumber;
}

void CDirectPlay4::SendViewHistory(const int history[1000]) {
  auto m = std::make_unique<MSG_VIEW_HISTORY>();
  std::memset(m.get(), 0, sizeof *m);
  m->dwType = DPMSG_VIEW_HISTORY;
  if (history) std::memcpy(m->iHistory, history, sizeof m->iHistory);
  SendToPlayer(DPID_ALLPLAYERS, m.get(), sizeof *m, true);
}

void CDirectPlay4::ReceiveViewHistory(const MSG_VIEW_HISTORY& m, DPID from) {
  const int s = SenderSlot(from, "ReceiveViewHistory");
  if (s < 0) return;
  // Each sample is a number within the other sex that the tallies index.
  for (int v : m.iHistory)
    if (!InRange(v, 0, 3)) return;
  std::memcpy(PI->ViewHistory[s], m.iHistory, sizeof m.iHistory);
}

// Speed quiz: to all in a survival room, else to the quiz partner. Hints, guesses, states and
// questions are taken from the partner only, so no other player can steer a couple's question;
// scores from anyone, as the sender's own.

namespace {
DPID QuizDestination() {
  if (g_iRoomType == ROOM_TYPE_SURVIVAL || !g_pSpeedQuiz) return DPID_ALLPLAYERS;
  return g_pSpeedQuiz->m_dpidPartner;
}
bool QuizNumberValid() { return g_pSpeedQuiz && InRange(g_pSpeedQuiz->quiz_number, 0, 99); }

// The test's couples: man k with woman MentalCouple[k], as each side's own entry names them; in a
// survival room the one woman (slot 4) with each man.
bool IsQuizPartner(int sender) {
  if (!MySlot()) return false;
  const int me = g_iMyPlayerNo;
  if (g_iRoomType == ROOM_TYPE_SURVIVAL) return me < 4 ? sender == 4 : InRange(sender, 0, 3);
  const int partner = PI->MentalCouple[me];
  if (!InRange(partner, 0, 3)) return false;
  return sender == (me < 4 ? partner + 4 : partner);
}

// The partner's slot, or -1 (logged) for anyone else.
int QuizPartnerSlot(DPID from, const char* what) {
  const int s = SenderSlot(from, what);
  if (s < 0) return -1;
  if (!IsQuizPartner(s)) {
    g_Log.Write("%s - 퀴즈 상대가 아닌 플레이어의 메시지 : %d", what, s);
    return -1;
  }
  return s;
}
}  // namespace

void CDirectPlay4::SendSQHint(const char* text, bool guaranteed) {
  MSG_SQ_HINT m{};
  m.dwType = DPMSG_SQ_HINT;
  platform::CopyText(m.szText, text ? text : "");
  SendToPlayer(QuizDestination(), &m, sizeof m, guaranteed);
}

void CDirectPlay4::ReceiveSQHint(const MSG_SQ_HINT& m, DPID from) {
  if (!QuizNumberValid() || QuizPartnerSlot(from, "ReceiveSQHint") < 0) return;
  platform::CopyText(g_pSpeedQuiz->m_szHint[g_pSpeedQuiz->quiz_number], m.szText, sizeof m.szText);
}

void CDirectPlay4::SendSQAnswer(const char* text) {
  MSG_SQ_ANSWER m{};
  m.dwType = DPMSG_SQ_ANSWER;
  platform::CopyText(m.szText, text ? text : "");
  SendToPlayer(g_pSpeedQuiz ? g_pSpeedQuiz->m_dpidPartner : DPID_ALLPLAYERS, &m, sizeof m, true);
}

void CDirectPlay4::ReceiveSQAnswer(const MSG_SQ_ANSWER& m, DPID from) {
  if (!QuizNumberValid() || QuizPartnerSlot(from, "ReceiveSQAnswer") < 0) return;
  platform::CopyText(g_pSpeedQuiz->m_szAnswer[g_pSpeedQuiz->quiz_number], m.szText, sizeof m.szText);
}

void CDirectPlay4::SendSQState(int state) {
  const MSG_SQ_STATE m{DPMSG_SQ_STATE, state};
  SendToPlayer(QuizDestination(), &m, sizeof m, true);
}

void CDirectPlay4::ReceiveSQState(const MSG_SQ_STATE& m, DPID from) {
  if (!g_pSpeedQuiz || !InRange(m.iState, 0, 1) || QuizPartnerSlot(from, "ReceiveSQState") < 0) return;
  g_pSpeedQuiz->m_iHintState = m.iState;
}

void CDirectPlay4::SendSQQuestion(int word, int index) {
  const MSG_SQ_QUESTION m{DPMSG_SQ_QUESTION, word, index};
  SendToPlayer(QuizDestination(), &m, sizeof m, true);
}

void CDirectPlay4::ReceiveSQQuestion(const MSG_SQ_QUESTION& m, DPID from) {
  if (!g_pSpeedQuiz || !InRange(m.iIndex, 0, 99) || m.iWord < 0) return;
  // Before the word table is read its size is unknown; the word is checked again when used.
  if (g_pSpeedQuiz->m_iWordCount > 0 && m.iWord >= g_pSpeedQuiz->m_iWordCount) return;
  if (QuizPartnerSlot(from, "ReceiveSQQuestion") < 0) return;
  g_pSpeedQuiz->m_iQuizOrder[m.iIndex] = m.iWord;
}

void CDirectPlay4::SendSQScore(int correct, int wrong, int pass, int foul) {
  const MSG_SQ_SCORE m{DPMSG_SQ_SCORE, correct, wrong, pass, foul};
  SendToPlayer(DPID_ALLPLAYERS, &m, sizeof m, true);
}

void CDirectPlay4::ReceiveSQScore(const MSG_SQ_SCORE& m, DPID from) {
  const int s = SenderSlot(from, "ReceiveSQScore");
  if (s < 0 || !g_pSpeedQuiz) return;
  // Every count is one of at most a hundred questions.
  const int counts[4] = {m.iCorrect, m.iWrong, m.iPass, m.iFoul};
  int sum = 0;
  for (int c : counts) {
    if (!InRange(c, 0, 100)) return;
    sum += c;
  }
  if (sum > 100) return;
  g_pSpeedQuiz->m_iCorrect[s] = m.iCorrect;
  g_pSpeedQuiz->m_iWrong[s] = m.iWrong;
  g_pSpeedQuiz->m_iPass[s] = m.iPass;
  g_pSpeedQuiz->m_iFoul[s] = m.iFoul;
}

// Survival elimination.

void CDirectPlay4::SendDropNumber(int seat) {
  const MSG_DROP_NUMBER m{DPMSG_DROP_NUMBER, 0, seat};
  SendToPlayer(DPID_ALLPLAYERS, &m, sizeof m, true);
}

void CDirectPlay4::ReceiveDropNumber(const MSG_DROP_NUMBER& m, DPID from) {
  const int s = SenderSlot(from, "ReceiveDropNumber");
  // Only the woman of a survival room drops a man; the elimination checks the rest.
  if (s < 4 || g_iRoomType != ROOM_TYPE_SURVIVAL || !g_pSelectPartner) return;
  g_pSelectPartner->TakeDropNumber(m.iNumber);
}
