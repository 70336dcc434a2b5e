// The shopping mall's assistant: her balloon's texts ("textfile\smmcment.skr" and fixed ones) and
// the list of new items ("textfile\newitem.skr").
#include <cstdio>
#include <cstring>

#include "core/CLog.h"
#include "core/Globals.h"
#include "core/Script.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "frontend/CItemList.h"
#include "frontend/Shoppingmall.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/Text.h"

namespace {

constexpr int kBalloonMs = 3000;
// Random line numbers run from 1 to 20 and are matched against the second field of the script's
// records.
constexpr int kLineNumbers = 20;
constexpr int kVariants = 3;

// The script's kind word of a balloon event, or null for an event of a fixed text or none.
const char* KindWord(std::int32_t event) {
  switch (event) {
    case SHOP_EVENT_IN: return "in";
    case SHOP_EVENT_BUY: return "buy";
    case SHOP_EVENT_SELL: return "sell";
    case SHOP_EVENT_OUT: return "out";
    case SHOP_EVENT_LACK: return "lack";
    case SHOP_EVENT_APPLY: return "apply";
    default: return nullptr;
  }
}

// Only SHOP_EVENT_NOT_OWNED uses the variant: 1 and 2 have their own texts, and the remaining
// value 3 falls through to the last one.
const char* FixedText(std::int32_t event, std::int32_t variant) {
  switch (event) {
    case SHOP_EVENT_NO_MORE_TO_SELL: return "더이상 팔 수 있는 아이템이 없습니다. 안녕히 가세요.";
    case SHOP_EVENT_WORN: return "착용하신 아이템은 팔 수가 없습니다. ";
    case SHOP_EVENT_NOT_OWNED:
      if (variant == 1) return "가지고 있지 않은 아이템을 어떻게 팔아요?";
      if (variant == 2) return "가지고 있지도 않으면서 팔 생각을 하다니 너무 하신 것 아닌가요?";
      return "아이템을 파시려면 먼저 아이템을 사셔야겠죠?";
    case SHOP_EVENT_NO_ITEM: return "아이템이 없습니다.";
    default: return nullptr;
  }
}

}  // namespace

// Replaces the earlier list, so it can be called again. Script records count from 1 and the array
// from 0, hence r - 1.
void Shoppingmall::ReadNewItemScript() {
  g_Log.Write("새로운 아이템정보를 읽기전");
  Script script("textfile\\newitem.skr");
  g_Log.Write("새로운 아이템정보를 스크립트클래스 메모리할당후");
  const int count = script.CountRecords();
  delete[] m_pszMakerList;
  // The trailing parentheses zero the codes. An empty script gives a null list with count 0, which
  // FillNewItemList accepts.
  m_pszMakerList = count > 0 ? new char[count][ITEM_CODE_SIZE]() : nullptr;
  m_iMakerListCount = count > 0 ? count : 0;
  g_Log.Write("새로운 아이템정보를 변수초기화완료 m_iMakerListCount = %d", static_cast<int>(m_iMakerListCount));
  for (int r = 1; r <= m_iMakerListCount; ++r) platform::CopyText(m_pszMakerList[r - 1], script.GetString(r, 1));
}

void Shoppingmall::ReadMentScript() {
  delete m_pMentScript;
  m_pMentScript = new Script("textfile\\smmcment.skr");
  m_iMentCount = m_pMentScript->CountRecords();
}

// Gives the balloon another three seconds and makes DrawBalloon draw a new line number and
// variant. The event itself is left alone.
void Shoppingmall::RestartBalloon() {
  m_bMentPicked = 0;
  m_bBalloonHidden = 0;
  m_BalloonTimer.Reset();
}

void Shoppingmall::DrawBalloon() {
  m_szBalloonShown[0] = '\0';
  platform::SeedRandom(timeGetTime());
  // Once the time is up the balloon stays hidden until RestartBalloon clears the flag.
  if (m_BalloonTimer.IsElapsed(kBalloonMs)) {
    m_BalloonTimer.Reset();
    m_bBalloonHidden = 1;
    return;
  }
  if (!m_bMentPicked) {
    // Drawn once per balloon, so the text does not change from frame to frame. A random value of
    // 37 gives 37 % 20 + 1 = 18.
    m_iMentNo = platform::Random() % kLineNumbers + 1;
    m_iMentVariant = platform::Random() % kVariants + 1;
    m_bMentPicked = 1;
  }
  if (m_iEvent == 0) return;
  // An event with neither a script word nor a fixed text leaves m_szMessage untouched.
  // SHOP_EVENT_ORDER_RESULT needs this, because its text is put there by the answer to the order.
  if (const char* kind = KindWord(m_iEvent)) {
    // The last record of the kind with the drawn number wins; with none the text stays.
    for (int r = 1; m_pMentScript && r <= m_iMentCount; ++r) {
      char word[16];
      platform::CopyText(word, m_pMentScript->GetString(r, 1));
      if (std::strcmp(word, kind) != 0 || m_pMentScript->GetInt(r, 2) != m_iMentNo) continue;
      platform::CopyText(m_szMessage, m_pMentScript->GetString(r, 3));
    }
  } else if (const char* text = FixedText(m_iEvent, m_iMentVariant)) {
    platform::CopyText(m_szMessage, text);
  }
  // Tested after the text is chosen, so m_szMessage follows the event even while the balloon is
  // hidden.
  if (m_bBalloonHidden || !g_pDD) return;
  // A refusal for lack of money also says how much is missing.
  if (m_iEvent == SHOP_EVENT_LACK && m_iShortfall > 0)
    std::snprintf(m_szBalloonShown, sizeof m_szBalloonShown, "%s (%d원 부족)", m_szMessage, static_cast<int>(m_iShortfall));
  else
    platform::CopyText(m_szBalloonShown, m_szMessage);
  if (m_pBuySell) {
    m_pBuySell->SetColorKey(RGB(0, 0, 255));
    m_pBuySell->SetRect(298, 0, 172, 119);
    m_pBuySell->DirectDrawDest(300, 212, m_pSurface, TRUE);
  }
  g_pDD->PrintText2ToLiteral(m_pSurface, 308, 235, 467, 310, 12, RGB(255, 255, 255), m_szBalloonShown);
}
