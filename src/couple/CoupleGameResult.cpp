/*
 * Runs the couple-game result board from loading to leaving, one frame per call of Main. While the
 * board is up, each frame copies the scores and choices out of PI, pairs the men with the women,
 * ranks the couples and draws them, so a score that arrives late still takes its place. GetScore
 * has to come before drawing and before SendMoney, because both read the pairing and ranking it
 * leaves in the members. When the time is up the prize is stored once, and the next frame frees
 * the picture, hands over to the delete mode and returns to state 0 for another showing.
 */
#include "couple/CoupleGameResult.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>

#include "core/CLog.h"
#include "core/CSea.h"
#include "core/Globals.h"
#include "couple/CoupleGameFrame.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "meeting/EyeView.h"
#include "net/CPlayer_info.h"
#include "platform/Automation.h"
#include "platform/Clock.h"

namespace {

constexpr DWORD kShown = 13000;
// Used as a real index: m_iWomanScore has a fifth entry for it and the woman's seat cells have a
// fifth cell, so a man without a partner needs no special case when scores are added or drawn.
constexpr int kNoWoman = 4;

IDirectDrawSurface4* Back() { return g_pDD ? g_pDD->m_pBackSurface : nullptr; }

// The prize figure of the local member's sex, 0 for none.
int PrizeFigure() { return g_iMySex == 1 ? 20 : g_iMySex == 2 ? 100 : 0; }

}  // namespace

CoupleGameResult::CoupleGameResult() {
  // The probes capture nothing and read the globals when they are called, so they answer even when
  // there is no room record or board.
  platform::RegisterProbe("gamescore", [] {
    if (!PI || g_iMyPlayerNo < 0 || g_iMyPlayerNo > 7) return std::string("0 0");
    return std::to_string(PI->CoupleGameScore[g_iMyPlayerNo]) + " " + std::to_string(PI->CoupleGameTotal[g_iMyPlayerNo]);
  });
  platform::RegisterProbe("gameresult", [] { return g_pCoupleGameResult ? g_pCoupleGameResult->Ranking() : std::string(); });
}

CoupleGameResult::~CoupleGameResult() { delete m_pResult; }

void CoupleGameResult::InitializeValue() {
  m_dwNow = m_dwStart = 0;
  m_iJointFirst = 0;
  // INT_MIN is not a choice a member can hold, so the first comparison in GetScore differs and the
  // pairing is logged once for this showing.
  std::fill(std::begin(m_iLoggedSelect), std::end(m_iLoggedSelect), INT_MIN);
}

void CoupleGameResult::InitializeResource() {
  g_Log.Write("InitializeResource Start");
  // Freeing first lets a repeated set-up replace the picture without leaking the old one.
  delete m_pResult;
  m_pResult = new CBitmap(g_pDD ? g_pDD->m_pDD4 : nullptr, "Images\\GameResult.pic");
  m_pResult->SetColorKey(RGB(0, 0, 255));
  g_Log.Write("InitializeResource End");
}

// Logs the final figures before leaving. The drawing methods test m_pResult, so they draw nothing
// once it is null here.
void CoupleGameResult::DeleteResource() {
  delete m_pResult;
  m_pResult = nullptr;
  for (int i = 0; i < 4; ++i)
    g_Log.Write("번호 %d, 남자 점수 %d, 여자 점수 %d, 총점 %d", i + 1, m_iManScore[i], m_iWomanScore[m_iCouple[i]],
                m_iCoupleTotal[i]);
  if (PI)
    for (int i = 0; i < 4; ++i)
      g_Log.Write("PI->CoupleSelect[%d] : %d, PI->CoupleSelect[%d] : %d", i, PI->CoupleSelect[i], i + 4,
                  PI->CoupleSelect[i + 4]);
  for (int i = 0; i < 4; ++i) g_Log.Write("m_iCouple[%d] = %d", i, m_iCouple[i]);
}

void CoupleGameResult::Main() {
  if (g_pSea) g_pSea->Draw();
  if (g_pEyeView) g_pEyeView->SetMode(1);
  switch (m_iState) {
    case 0:
      g_Log.Write("Couple Game Result - Initialize Start");
      InitializeValue();
      InitializeResource();
      m_iState = 1;
      g_Log.Write("Couple Game Result - Initialize End");
      break;
    case 1:
      m_dwNow = timeGetTime();
      // The time starts at the first shown frame, so loading the picture does not shorten the
      // showing.
      if (m_dwStart == 0) m_dwStart = m_dwNow;
      GetScore();
      DrawPanel();
      DrawResult();
      // The subtraction survives a wrap of the millisecond counter: from 4294967000 to 13000 it
      // gives 296 + 13000 = 13296, which is over the limit.
      if (static_cast<std::int32_t>(m_dwNow - m_dwStart) > static_cast<std::int32_t>(kShown)) {
        g_Log.Write("커플게임 결과 SendMoney() 호출 전");
        // The state changes in this same frame, so the prize is stored once, from the ranking
        // GetScore has just built.
        SendMoney();
        g_Log.Write("커플게임 결과 SendMoney() 호출 후");
        m_iState = 2;
      }
      break;
    default:
      g_Log.Write("Couple Game Result - Delete Start");
      DeleteResource();
      SCREENMODE = ID_SCREENMODE_DELETE;
      m_iState = 0;
      g_Log.Write("Couple Game Result - Delete End");
      break;
  }
}

// A man without a partner has j = 4 and keeps his own score, as that entry is 0. The sum is
// limited, not wrapped: 2000000000 twice gives 2147483647, where a wrapped sum would turn negative
// and drop the couple to the bottom.
int CoupleGameResult::CoupleScore(int man) const {
  if (man < 0 || man > 3) return 0;
  const int j = m_iCouple[man];
  // Wide: two large received scores must not overflow.
  return static_cast<int>(
      std::clamp<long long>(static_cast<long long>(m_iManScore[man]) + m_iWomanScore[j], INT_MIN, INT_MAX));
}

void CoupleGameResult::GetScore() {
  // Without a room record the previous scores, pairing and ranking stay as they were.
  if (!PI) return;
  g_Log.Write("GetScore - Start");
  for (int i = 0; i < 4; ++i) {
    m_iManScore[i] = PI->CoupleGameScore[i];
    m_iWomanScore[i] = PI->CoupleGameScore[i + 4];
    m_iCoupleTotal[i] = PI->CoupleGameTotal[i];
  }
  m_iWomanScore[kNoWoman] = 0;
  // The pairing is logged only when it changes: the board is built again on every frame.
  const bool log = std::memcmp(m_iLoggedSelect, PI->CoupleSelect, sizeof m_iLoggedSelect) != 0;
  std::memcpy(m_iLoggedSelect, PI->CoupleSelect, sizeof m_iLoggedSelect);
  for (int i = 0; i < 4; ++i) {
    m_iCouple[i] = kNoWoman;
    for (int j = 0; j < 4; ++j) {
      if (log) g_Log.Write("i=%d, j=%d", i, j);
      // Two members are a couple when their choices are equal, and the lowest matching woman wins.
      // If man 0 holds game 3 and the women hold 1, 3, 2, 4, his entry becomes 1.
      if (PI->CoupleSelect[j + 4] != PI->CoupleSelect[i]) continue;
      m_iCouple[i] = j;
      if (log) g_Log.Write("남자 %d번 여자 %d번", i + 1, j + 1);
      break;
    }
    if (log) g_Log.Write("m_iCouple[%d] = %d", i, m_iCouple[i]);
  }
  if (log) g_Log.Write(" Couple Game Result - Sort전이다");
  Sort();
  if (log) g_Log.Write(" Couple Game Result - Sort후이다");
  // A tie once seen keeps its marks for this showing.
  for (int k = 1; k < 4; ++k) {
    // Only an unbroken run from the top counts: 50, 50, 30, 30 gives one joint first, and the tie
    // of the lower two is ignored.
    if (CoupleScore(m_iRank[k]) != CoupleScore(m_iRank[k - 1])) break;
    if (k > m_iJointFirst) m_iJointFirst = k;
  }
}

// A bubble sort that moves scores and man numbers together; the strict comparison is what leaves
// ties in order. Scores 10, 30, 30, 5 give the ranking 1, 2, 0, 3. Each pass settles one more
// place at the end, so the next can stop one earlier.
void CoupleGameResult::Sort() {
  // Ranked by the score the board shows for each couple, highest first; a tie keeps the lower
  // man first.
  int score[4];
  for (int i = 0; i < 4; ++i) {
    m_iRank[i] = i;
    score[i] = CoupleScore(i);
  }
  for (int p = 0; p < 4; ++p)
    for (int j = 1; j <= 3 - p; ++j)
      if (score[j - 1] < score[j]) {
        std::swap(score[j - 1], score[j]);
        std::swap(m_iRank[j - 1], m_iRank[j]);
      }
}

void CoupleGameResult::DrawPanel() {
  if (!m_pResult) return;
  m_pResult->SetRect(0, 297, 587, 295);
  m_pResult->DirectDrawDest(7, 189, Back(), TRUE);
}

void CoupleGameResult::DrawResult() {
  const int prize = PrizeFigure();
  for (int k = 0; k < 4; ++k) {
    // The row shows rank k, while i and j are the slots found there; the score arrays are indexed
    // by slot, not by rank.
    const int i = m_iRank[k], j = m_iCouple[i];
    DrawDigit(43, 319, 0, 0, 32 * k, k);
    DrawDigit(102, 318, 0, 1, 32 * k, i);
    DrawDigit(153, 318, 0, 2, 32 * k, j);
    DrawNumber(240, 325, m_iManScore[i], 3, 31 * k, 0);
    DrawNumber(325, 325, m_iWomanScore[j], 4, 31 * k, 0);
    DrawNumber(411, 325, CoupleScore(i), 5, 31 * k, 0);
    if (k == 0 && prize) DrawNumber(512, 319, prize, 6, 0, 0);
  }
  // Marks the rows below the first. The prize figure at 351 is the first row's 319 plus one step
  // of 32, so i = 0 is the second row.
  for (int i = 0; i < m_iJointFirst && i < 3; ++i) {
    if (m_pResult) {
      m_pResult->SetRect(414, 619, 105, 27);
      m_pResult->DirectDrawDest(434, 346 + 32 * i, Back(), TRUE);
    }
    if (prize) DrawNumber(512, 351 + 32 * i, prize, 7, 0, 0);
  }
}

// x is where the units digit goes. With style 3 at x 240, -45 puts 5 at 240, 4 at 225 and the
// minus at 210; the sign is drawn separately because GetDigit works on the magnitude.
void CoupleGameResult::DrawNumber(int x, int y, int value, int style, int rowOffset, int index) {
  const int spacing = style >= 3 && style <= 5 ? 15 : style == 6 || style == 7 ? 18 : 0;
  const int n = CoupleGameFrame::CountDigits(value);
  for (int p = 0; p < n; ++p)
    DrawDigit(x - spacing * p, y, CoupleGameFrame::GetDigit(p + 1, value), style, rowOffset, index);
  if (value < 0 && style >= 3 && style <= 5) DrawDigit(x - spacing * n, y, CoupleGameFrame::MINUS_CELL, style, rowOffset, index);
}

// Styles 0 to 2 take their cell from index and use digit only for the range check, so callers pass
// 0 for it.
void CoupleGameResult::DrawDigit(int x, int y, int digit, int style, int rowOffset, int index) {
  if (!m_pResult || digit < 0 || digit > CoupleGameFrame::MINUS_CELL) return;
  // The score rows keep a minus sign at x 530, clear of the other cells.
  const bool minus = digit == CoupleGameFrame::MINUS_CELL;
  switch (style) {
    case 0:
      if (index < 0 || index > 3) return;
      m_pResult->SetRect(21 * index, 610, 21, 22);
      break;
    case 1:
      if (index < 0 || index > 3) return;
      m_pResult->SetRect(350 + 16 * index, 611, 16, 19);
      break;
    case 2:
      if (index < 0 || index > kNoWoman) return;
      m_pResult->SetRect(350 + 16 * index, 592, 16, 19);
      break;
    case 3:
    case 4:
    case 5:
      // Each score style has its own row of 15-pixel digits: a 7 in style 4 comes from x 305, y
      // 607.
      m_pResult->SetRect(minus ? 530 : 200 + 15 * digit, 592 + 15 * (style - 3), 15, 15);
      break;
    case 6:
    case 7:
      if (minus) return;
      m_pResult->SetRect(20 * digit, 592, 20, 18);
      // Drawn here without rowOffset, since DrawResult already puts the row into y for the prize
      // figure.
      m_pResult->DirectDrawDest(x, y, Back(), TRUE);
      return;
    default:
      return;
  }
  m_pResult->DirectDrawDest(x, y + rowOffset, Back(), TRUE);
}

// Stores the prize code in the local member's own entry of the room record; nothing goes out over
// the network here.
void CoupleGameResult::SendMoney() {
  if (!PI || g_iMyPlayerNo < 0 || g_iMyPlayerNo > 7) return;
  // The members of the first couple, and of every couple sharing its score, win the prize.
  auto award = [this](int k) {
    const int i = m_iRank[k], j = m_iCouple[i];
    // Men have slots 0-3 and women 4-7, so just one of the two tests can match a given member. A
    // missing partner, j = 4, would need slot 8, which is ruled out above.
    if (g_iMyPlayerNo != i && g_iMyPlayerNo - 4 != j) return;
    if (g_iMySex == 1) {
      PI->IncreaseMoneyType[g_iMyPlayerNo][1] = 12;
      g_Log.Write("남자 %d번 돈받음, IncreaseMoney = %d", i + 1, 12);
    } else if (g_iMySex == 2) {
      PI->IncreaseMoneyType[g_iMyPlayerNo][1] = 22;
      g_Log.Write("여자 %d번 돈받음, IncreaseMoney = %d", j + 1, 22);
    }
  };
  award(0);
  for (int k = 1; k < 4; ++k) {
    // Compares the scores again instead of using m_iJointFirst, which may still hold a tie from an
    // earlier frame.
    const int here = CoupleScore(m_iRank[k]), above = CoupleScore(m_iRank[k - 1]);
    if (here != above) break;
    m_iJointFirst = k;
    g_Log.Write("공동1위 %d == %d", above, here);
    award(k);
  }
}

// For the scores 10, 30, 30, 5 the text is "1:30 2:30 0:10 3:5".
std::string CoupleGameResult::Ranking() const {
  std::string out;
  for (int k = 0; k < 4; ++k)
    out += (k ? " " : "") + std::to_string(m_iRank[k]) + ":" + std::to_string(CoupleScore(m_iRank[k]));
  return out;
}
