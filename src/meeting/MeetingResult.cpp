/*
 * Shows a player's result of the meeting: bars, medal, level, interest strips and a text with the
 * prize money. SetUp runs once on the first frame, copying the raw scores from PI, loading the
 * texts and raising the level of a player in a couple. The drawing methods then run each frame,
 * and the first pass turns the raw scores into percentages and settles and reports the prizes,
 * guarded by flags so that neither happens twice. The exit button or a time limit ends the screen,
 * leading a couple to the chat and others to the lobby.
 */
#include "meeting/MeetingResult.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "core/CLog.h"
#include "core/CMainGameMode.h"
#include "core/Globals.h"
#include "core/SafeDelete.h"
#include "core/Script.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/CFont.h"
#include "meeting/EyeView.h"
#include "net/CDirectPlay4.h"
#include "net/CMySocket2.h"
#include "net/CPlayer_info.h"
#include "platform/Clock.h"
#include "platform/Gdi.h"
#include "platform/Random.h"
#include "platform/Text.h"

namespace {

constexpr const char* kFaceList = "굴림 & 굴림체 & 돋움 & 돋움체";
constexpr DWORD kStayMs = 60000;

// Must hold before g_iMyPlayerNo is used as an index into the eight-slot arrays.
bool MySlot() { return g_iMyPlayerNo >= 0 && g_iMyPlayerNo < 8; }

void DrawCell(CBitmap* b, int sx, int sy, int w, int h, int x, int y, BOOL key) {
  if (!b || !g_pDD) return;
  b->SetRect(sx, sy, w, h);
  b->DirectDrawDest(x, y, g_pDD->m_pBackSurface, key);
}

}  // namespace

MeetingResult::MeetingResult() { InitializeValue(); }

MeetingResult::~MeetingResult() {
  DeleteResource();
  FreeTexts();
}

void MeetingResult::FreeTexts() {
  delete[] m_pOutcomeText;
  m_pOutcomeText = nullptr;
  delete[] m_pGradeText;
  m_pGradeText = nullptr;
}

void MeetingResult::InitializeValue() {
  g_Log.Write("MeetingResult - InitializeValue - start");
  // A start time of 0 means the clock is not running yet; ExitButton sets it on the first frame
  // shown.
  m_dwNow = m_dwStart = 0;
  m_szResultText[0] = '\0';
  m_bHover = m_bExit = 0;
  m_bSetUp = m_bResultText = m_bAverage = m_bCouple = m_bKnowledge = m_bCharm = m_bQuickness = 0;
  m_iTextCount = 0;
  m_iChosenCount = 0;
  for (int s = 0; s < 8; ++s) {
    // The charm values must start from 0, as SetUp adds the marks onto them.
    m_iCharm[s] = m_iQuickness[s] = m_iCoupleScore[s] = m_iKnowledge[s] = m_iCoupleTotal[s] = m_iAverage[s] = 0;
    m_iCoupleFlag[s] = 0;
  }
  std::memset(m_iInterest, 0, sizeof m_iInterest);
  static constexpr POINT kName[4] = {{104, 144}, {104, 180}, {104, 216}, {104, 252}};
  static constexpr POINT kInterest[4] = {{187, 139}, {187, 175}, {187, 211}, {187, 247}};
  for (int i = 0; i < 4; ++i) {
    m_ptName[i] = kName[i];
    m_ptInterest[i] = kInterest[i];
  }
  m_rcExit = RECT{612, 478, 743, 558};
  platform::SeedRandom(timeGetTime());
  g_Log.Write("MeetingResult - InitializeValue - end");
}

void MeetingResult::InitializeResource() {
  g_Log.Write("MeetingResult - InitializeResource - start");
  IDirectDraw4* dd = g_pDD ? g_pDD->m_pDD4 : nullptr;
  SafeDelete(m_pBack);
  SafeDelete(m_pButton);
  SafeDelete(m_pMedal);
  m_pBack = new CBitmap(dd, "Images\\MeetingResult\\Back.pic");
  m_pButton = new CBitmap(dd, "Images\\MeetingResult\\Button.pic");
  m_pButton->SetColorKey(RGB(0, 0, 255));
  m_pMedal = new CBitmap(dd, "Images\\MeetingResult\\Medal.pic");
  g_Log.Write("MeetingResult - InitializeResource - end");
}

void MeetingResult::DeleteResource() {
  // The texts are loaded apart from the bitmaps, so either one being there is reason to clean up.
  if (!m_pBack && !m_pOutcomeText) return;
  g_Log.Write("MeetingResult - DeleteResource - start");
  SafeDelete(m_pBack);
  SafeDelete(m_pButton);
  SafeDelete(m_pMedal);
  FreeTexts();
  g_Log.Write("MeetingResult - DeleteResource - end");
}

// InitializeValue clears the flags, so they have to be filled after it and before SetUp, which
// already picks texts and raises the level by them.
bool MeetingResult::InCouple() const { return MySlot() && m_iCoupleFlag[g_iMyPlayerNo] == 1; }

// Scalings of the bars.

int MeetingResult::Quickness(int score) { return score < 5000 ? score / 50 : 100; }
// Ten points for each correct answer, full at ten: 7 gives 70, 12 gives 100.
int MeetingResult::Knowledge(int correct) { return correct < 10 ? correct * 10 : 100; }
// Four marks worth 1-4 points each sum to 4-16, which becomes 25-100. A sum of 10 gives 62.5, cut
// to 62.
int MeetingResult::Charm(int sum) { return static_cast<int>(sum / 4.0 * 25.0); }
// Expects the knowledge value already scaled to 0-100. A total of 6000 with knowledge 80 gives (60
// + 80) / 2 = 70.
int MeetingResult::Couple(int total, int knowledge) {
  const int v = (total / 100 + knowledge) / 2;
  return v >= 100 ? 100 : v;
}
// One medal for each hundred levels, held to 0-8: level 345 gives 3 and level 900 still gives 8.
int MeetingResult::Medal(int level) {
  const int m = level / 100;
  return m > 8 ? 8 : (m < 0 ? 0 : m);
}
// The tens digit of the level, so 345 gives 4; a negative result becomes 0.
int MeetingResult::LevelSteps(int level) {
  const int n = (level / 10) % 10;
  return n < 0 ? 0 : n;
}

void MeetingResult::SetUp() {
  g_pEyeView->SetMode(0);
  g_Log.Write("MeetingResult - 아이뷰 0");
  InitializeResource();
  // Has to be known before LoadTexts, which picks the grade texts by it.
  m_iChosenCount = MySlot() ? PI->FinalSelectCount[g_iMyPlayerNo] : 0;
  LoadTexts();
  for (int s = 0; s < 8; ++s) {
    // Marks come from the other half of the slots: slot 2 is marked by 4-7, slot 6 by 0-3.
    const int first = s < 4 ? 4 : 0;
    for (int r = first; r < first + 4; ++r) {
      // No mark received counts as the lowest.
      if (PI->IntroResult[s][r] < 1 || PI->IntroResult[s][r] > 4) PI->IntroResult[s][r] = 4;
      // Turns the mark round, so that the best mark, 1, adds 4 points and the lowest, 4, adds 1.
      m_iCharm[s] += 5 - PI->IntroResult[s][r];
      g_Log.Write("PI->IntroResult [%d][%d] == %d", s, r, PI->IntroResult[s][r]);
      g_Log.Write("m_iCharm[%d] == %d", s, m_iCharm[s]);
    }
  }
  for (int s = 0; s < 8; ++s) {
    // These are raw values for all slots; DrawBars scales the own slot later.
    m_iQuickness[s] = PI->CoupleGameScore[s];
    m_iKnowledge[s] = PI->QuizScore[s];
    m_iCoupleTotal[s] = PI->CoupleGameTotal[s];
  }
  g_Log.Write("MeetingResult - 순발력과 지식과 커플 점수 에 값대입 완료");
  for (int s = 0; s < 8; ++s)
    for (int k = 0; k < 175; ++k) m_iInterest[s][k] = PI->ViewHistory[s][k];
  g_Log.Write("MeetingResult - 관심도 변화에 값대입 완료");
  if (InCouple()) {
    // Raised before anything is drawn, so medal and steps show the new level, and the server is
    // sent that same value. The m_bSetUp flag keeps it to one level for a meeting.
    PI->MyLevel += 1;
    g_Log.Write("%d로 레벨 업", PI->MyLevel);
    if (CS) CS->SendLevelUpMessage(static_cast<DWORD>(PI->MyLevel));
  }
  m_bSetUp = 1;
}

void MeetingResult::LoadTexts() {
  g_Log.Write("스크립트파일 읽기전");
  Script script("TextFile\\meetingresult.skr", FALSE);
  const int n = script.CountRecords();
  g_Log.Write("스크립트파일 파일 사이즈 읽기");
  m_iTextCount = 0;
  // The size of both arrays comes from the "A" records of outcome 1 that fit sex 0 or 1 alone. The
  // other groups in the script are expected to have as many texts: a higher position is logged and
  // dropped, and a missing one leaves an empty string.
  for (int r = 1; r <= n; ++r) {
    const bool outcomeText = std::strcmp(script.GetString(r, 1), "A") == 0;
    if (outcomeText && script.GetInt(r, 2) == 1 && (script.GetInt(r, 4) == 0 || script.GetInt(r, 4) == 1))
      ++m_iTextCount;
  }
  g_Log.Write("스크립트파일 메모리 할당");
  FreeTexts();
  if (m_iTextCount > 0) {
    m_pOutcomeText = new (std::nothrow) char[m_iTextCount][kTextSize]();
    m_pGradeText = new (std::nothrow) char[m_iTextCount][kTextSize]();
    // Both arrays or none: if one allocation fails the other is freed, and the count of 0 skips
    // the loading and the random pick.
    if (!m_pOutcomeText || !m_pGradeText) {
      FreeTexts();
      m_iTextCount = 0;
    }
  }
  const int outcome = InCouple() ? 1 : 2;
  // Limits the grade texts to 1-4 choices received for a couple and 0-3 otherwise; outside that no
  // "B" record is taken and the grade part stays empty.
  const bool gradeInRange = outcome == 1 ? (m_iChosenCount >= 1 && m_iChosenCount <= 4)
                                         : (m_iChosenCount >= 0 && m_iChosenCount <= 3);
  for (int r = 1; r <= n && m_iTextCount > 0; ++r) {
    // The two kinds differ in their columns. "A" holds outcome, position, sex and text from column
    // 2 on; "B" has the number of choices in column 3, which moves position, sex and text one to
    // the right. Sex 0 fits both sexes.
    const std::string kind = script.GetString(r, 1);
    if (kind == "A" && script.GetInt(r, 2) == outcome &&
        (script.GetInt(r, 4) == 0 || script.GetInt(r, 4) == g_iMySex)) {
      const int i = script.GetInt(r, 3) - 1;
      if (i >= 0 && i < m_iTextCount)
        platform::CopyText(m_pOutcomeText[i], script.GetString(r, 5));
      else
        g_Log.Write("범위를 넘었다 = %d", i);
    } else if (kind == "B" && script.GetInt(r, 2) == outcome && script.GetInt(r, 3) == m_iChosenCount &&
               (script.GetInt(r, 5) == 0 || script.GetInt(r, 5) == g_iMySex) && gradeInRange) {
      const int i = script.GetInt(r, 4) - 1;
      if (i >= 0 && i < m_iTextCount)
        platform::CopyText(m_pGradeText[i], script.GetString(r, 6));
      else
        g_Log.Write("범위를 넘었다 = %d", i);
    }
  }
  g_Log.Write("TotalLine = %d, Question = %d", n, m_iTextCount);
  g_Log.Write("스크립트파일 읽기종료");
}

void MeetingResult::ShowResultText() {
  if (g_pFont) g_pFont->SetColor(0x38E0);
  // The text is put together and the prizes reported in the first frame alone; later frames just
  // print the finished string.
  if (!m_bResultText && MySlot()) {
    // A file without texts picks none rather than dividing by zero.
    if (m_iTextCount > 0 && m_pOutcomeText && m_pGradeText) {
      // Adding the player number spreads players who draw the same random value. With 5 texts, a
      // random 13 and player 3 the result is (3 + 3) % 5 = 1. The same index serves both arrays,
      // so outcome and grade text belong together.
      const int r = (platform::Random() % m_iTextCount + g_iMyPlayerNo) % m_iTextCount;
      g_Log.Write("random = %d", r);
      // The limit is the room left less one for the terminator, so a long text is cut and not
      // written past the buffer.
      std::strncat(m_szResultText, m_pOutcomeText[r], sizeof m_szResultText - std::strlen(m_szResultText) - 1);
      std::strncat(m_szResultText, m_pGradeText[r], sizeof m_szResultText - std::strlen(m_szResultText) - 1);
    }
    std::strncat(m_szResultText, "다음번에도 텔루리반미팅에서 선전하시기를 바랍니다.",
                 sizeof m_szResultText - std::strlen(m_szResultText) - 1);
    // Points into PI itself, so entries 0 and 1 keep what they already held and only 2 or 3 is set
    // here.
    std::int32_t* codes = PI->IncreaseMoneyType[g_iMyPlayerNo];
    const bool man = g_iMySex == 1;
    const bool survival = g_iRoomType == ROOM_TYPE_SURVIVAL;
    const char* line = nullptr;
    if (InCouple()) {
      // The code for the server and the amount in the text are picked by the same two tests, sex
      // and room type, and must be changed together.
      codes[2] = man ? (survival ? 14 : 13) : (survival ? 24 : 23);
      line = man ? (survival ? "커플 상금으로 50 KZ을 받았습니다." : "커플 상금으로 20 KZ을 받았습니다.")
                 : (survival ? "커플 상금으로 100 KZ을 받았습니다." : "커플 상금으로 50 KZ을 받았습니다.");
    } else if (m_iChosenCount == 0) {
      // The consolation goes to a player whom nobody chose; one who was chosen but is in no couple
      // gets neither prize here.
      codes[3] = 100;
      line = "위로금으로 10 KZ을 받았습니다.";
    }
    if (line) std::strncat(m_szResultText, line, sizeof m_szResultText - std::strlen(m_szResultText) - 1);
    g_Log.Write("** 내가 게임에서 번돈의 타입들 IncreaseMoneyType -> %d %d %d %d", codes[0], codes[1], codes[2], codes[3]);
    // Every prize of the meeting is reported, the quiz's and the couple game's too: the server's
    // record is the member's money, and a prize left unsent would be lost.
    if ((codes[0] | codes[1] | codes[2] | codes[3]) != 0 && CS)
      CS->SendIncreaseMoneyMessage(codes[0], codes[1], codes[2], codes[3]);
    // Without this flag the money message would go out again every frame.
    m_bResultText = 1;
  }
  if (g_pFont) g_pFont->Puts(450, 750, 350, m_szResultText);
}

void MeetingResult::DrawBar(int x, int y, int value, int style) {
  // A value outside 0-100 draws neither bar nor label.
  if (value > 100 || value < 0 || !m_pButton) return;
  const int bodyX = style == 1 ? 4 : 5;
  const int endX = style == 1 ? 6 : 10;
  // Two pixels a point, drawn as single columns. A value of 40 fills 80 columns from x - 3 to x +
  // 76, and the 4-pixel end piece follows at x + 77.
  for (int i = 0; i < 2 * value; ++i) DrawCell(m_pButton, bodyX, 480, 1, 20, x - 3 + i, y, FALSE);
  DrawCell(m_pButton, endX, 480, 4, 20, x + 2 * value - 3, y, FALSE);
  char text[16];
  std::snprintf(text, sizeof text, "%d 점", value);
  if (g_pDD)
    g_pDD->DrawText(g_pDD->m_pBackSurface, x + 2 * value - 30, y + 5, text, 12, 6, TRANSPARENT, RGB(255, 255, 255), 0,
                    kFaceList);
}

void MeetingResult::DrawBars() {
  const int s = g_iMyPlayerNo;
  if (!m_bQuickness) {
    // The raw score is overwritten by its percentage, so it may be scaled just once: 4000 becomes
    // 80, and a second pass would make it 1.
    m_iQuickness[s] = Quickness(m_iQuickness[s]);
    m_bQuickness = 1;
  }
  DrawBar(153, 331, m_iQuickness[s], 1);
  if (!m_bKnowledge) {
    m_iKnowledge[s] = Knowledge(m_iKnowledge[s]);
    m_bKnowledge = 1;
  }
  DrawBar(153, 365, m_iKnowledge[s], 1);
  if (!m_bCharm) {
    m_iCharm[s] = Charm(m_iCharm[s]);
    m_bCharm = 1;
  }
  DrawBar(153, 433, m_iCharm[s], 1);
  if (!m_bCouple) {
    // Relies on the knowledge value having been scaled above.
    m_iCoupleScore[s] = Couple(m_iCoupleTotal[s], m_iKnowledge[s]);
    m_bCouple = 1;
  }
  DrawBar(153, 399, m_iCoupleScore[s], 1);
  if (!m_bAverage) {
    // Comes last because it needs all four percentages. The division drops the rest: 62, 70, 80
    // and 70 add up to 282 and give 70.
    m_iAverage[s] = (m_iCharm[s] + m_iCoupleScore[s] + m_iQuickness[s] + m_iKnowledge[s]) / 4;
    m_bAverage = 1;
  }
  DrawBar(153, 476, m_iAverage[s], 0);
}

void MeetingResult::DrawMedalAndLevel() {
  const int level = PI->MyLevel;
  const int steps = LevelSteps(level);
  // Ten cells in a row, the first ones lit by the tens digit: level 345 lights 4 and leaves 6
  // dark.
  for (int i = 0; i < 10; ++i) DrawCell(m_pButton, i < steps ? 49 : 14, 480, 35, 31, 432 + 35 * i, 228, TRUE);
  const int m = Medal(level);
  int row = 0;
  // Medals 0-2 share the top row for both sexes; from 3 on each sex has its own rows, one for 3-5
  // and one for 6-8. Medal 4 for sex 1 is cut at x = 180, y = 179.
  if (m >= 3) row = g_iMySex == 1 ? (m < 6 ? 179 : 537) : (m < 6 ? 358 : 716);
  DrawCell(m_pMedal, 180 * (m % 3), row, 180, 179, 596, 28, FALSE);
}

void MeetingResult::DrawInterest() {
  static constexpr int kColumnX[4] = {1, 0, 3, 2};
  const int first = g_iMySex == 1 ? 4 : 0;
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 175; ++k) {
      const int v = m_iInterest[first + i][k];
      // Only 0-3 have a colour column in the table; other values leave a gap one pixel wide. The
      // 175 samples make a strip of 175 pixels.
      if (v < 0 || v > 3) continue;
      DrawCell(m_pButton, kColumnX[v], 480, 1, 29, m_ptInterest[i].x + k, m_ptInterest[i].y, FALSE);
    }
}

void MeetingResult::ExitButton() {
  const bool click = g_iClickX != 0 || g_iClickY != 0;
  auto inside = [this](int x, int y) {
    return x >= m_rcExit.left && x < m_rcExit.right && y >= m_rcExit.top && y < m_rcExit.bottom;
  };
  // Set anew each frame and cleared after drawing, so the hover look follows the pointer, while
  // m_bExit stays set once it is on.
  if (inside(g_iMouseX, g_iMouseY)) m_bHover = 1;
  if (click && inside(g_iClickX, g_iClickY)) {
    m_bExit = 1;
    g_iClickX = g_iClickY = 0;
  }
  m_dwNow = timeGetTime();
  if (m_dwStart == 0) m_dwStart = m_dwNow;
  // Leaves by itself after more than 60 s, counted from the first frame and not from loading.
  if (static_cast<std::int32_t>(m_dwNow - m_dwStart) > static_cast<std::int32_t>(kStayMs)) m_bExit = 1;
  // The button's three looks lie 80 pixels apart: 0, 80 and 160 for a couple, 240, 320 and 400 for
  // the others.
  const int top = InCouple() ? 0 : 240;
  DrawCell(m_pButton, 0, top, 131, 80, 612, 478, FALSE);
  if (m_bHover) {
    DrawCell(m_pButton, 0, top + 80, 131, 80, 612, 478, FALSE);
    m_bHover = 0;
  }
  if (m_bExit) DrawCell(m_pButton, 0, top + 160, 131, 80, 612, 478, FALSE);
}

void MeetingResult::Leave() {
  // The two ways out differ in the target alone; in both, the resources are unloaded before the
  // screen changes.
  if (InCouple()) {
    g_Log.Write("미팅 결과 - 미팅 결과 및 아이뷰, 광고 리소스 삭제 시작");
    g_pMainGameMode->UnloadClassResource7();
    g_Log.Write("미팅 결과 - 미팅 결과 및 아이뷰, 광고 리소스 삭제 완료");
    SCREENMODE = ID_SCREENMODE_BOUNDLESSCHAT;
    g_Log.Write("미팅 결과 - 나의 파트너는 %d, %d, 무한 채팅 돌입", PI->BlPartner, PI->FinalSelect[0]);
    return;
  }
  g_Log.Write("미팅 결과 - 종료 - 파트너가 없으므로");
  g_pMainGameMode->UnloadClassResource7();
  g_pMainGameMode->BackToLobby();
  g_Log.Write("미팅 결과 - SCREENMODE에 select char 값 대입");
}

void MeetingResult::Main() {
  // SetUp and the drawing methods below index by g_iMyPlayerNo and read PI, several without a
  // check, so nothing may run without this guard.
  if (!PI || !MySlot()) return;
  if (!m_bSetUp) SetUp();
  DrawCell(m_pBack, 0, 0, 800, 600, 0, 0, FALSE);
  if (g_iMySex == 1) DrawCell(m_pButton, 0, 511, 76, 130, 21, 139, FALSE);
  const int first = g_iMySex == 1 ? 4 : 0;
  if (g_pDD)
    for (int i = 0; i < 4; ++i)
      g_pDD->PrintText(m_ptName[i].x, m_ptName[i].y, 14, RGB(87, 22, 22), "%s", PI->Name[first + i]);
  ShowResultText();
  ExitButton();
  DrawBars();
  DrawMedalAndLevel();
  DrawInterest();
  // Kept at the end so that the frame, with the pressed button, is fully drawn before anything is
  // unloaded.
  if (m_bExit) Leave();
}
