/*
 * Runs the psychological test of a meeting as a state machine that Main advances by one frame per
 * call. Mode 1 loads pictures and texts and collects five O/X answers by door clicks, mode 2 shows
 * a text built from them and waits for the sync and the last door, mode 3 opens that door and
 * shows the partner, and mode 4 frees the resources and moves on to the quiz. Answers and couples
 * travel through PI, while the functions in mental do the scoring. InitializeValue must reset the
 * state before another run, because nothing else here leaves mode 4.
 */
#include "meeting/MentalTest.h"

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
#include "engine/CWavePrimary.h"
#include "net/CDirectPlay4.h"
#include "net/CPlayer_info.h"
#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/Text.h"

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr DWORD kQuestionMs = 10000;
constexpr DWORD kLastDoorMs = 20000;
constexpr DWORD kPartnerWindowMs = 3500;
constexpr DWORD kBasicStepMs = 100;
constexpr DWORD kDoorStepMs = 200;
constexpr DWORD kLastDoorStepMs = 100;
constexpr DWORD kFaceTickMs = 1200;
constexpr int kBarX = 272, kBarY = 290, kBarSteps = 25;
constexpr int kDoorsX = 230, kDoorsY = 168, kDoorsW = 340, kDoorsH = 371;
constexpr int kValueX[4] = {167, 329, 489, 649};

// "doors.pic" frames of each door's opening.
constexpr int kODoorFrames[4] = {0, 1, 2, 3};
// Both sequences start on row 0 of the sheet and then use their own three rows. OpenDoor turns the
// row into a y offset, so row 5 is read from y 1855.
constexpr int kXDoorFrames[4] = {0, 4, 5, 6};

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }
// The click position (0, 0) stands for no click, which is what ConsumeClick writes. Right and
// bottom edges lie outside, so a click at x 379 misses the O door.
bool ClickInside(const RECT& r) { return (g_iClickX != 0 || g_iClickY != 0) && Inside(r, g_iClickX, g_iClickY); }
void ConsumeClick() { g_iClickX = g_iClickY = 0; }
bool MySlot() { return g_iMyPlayerNo >= 0 && g_iMyPlayerNo < 8; }
bool Survival() { return g_iRoomType == ROOM_TYPE_SURVIVAL; }
IDirectDrawSurface4* Back() { return g_pDD ? g_pDD->m_pBackSurface : nullptr; }

void Play(CWavePrimary* s) {
  if (s) s->Play();
}

CBitmap* LoadPicture(const char* path) { return new CBitmap(g_pDD ? g_pDD->m_pDD4 : nullptr, path); }

// A null picture or a missing back surface draws nothing, so callers can pass pictures that were
// not loaded, such as the face of a player whose face number is out of range.
void Draw(CBitmap* b, int sx, int sy, int w, int h, int x, int y, BOOL key) {
  if (!b || !Back()) return;
  b->SetRect(sx, sy, w, h);
  b->DirectDrawDest(x, y, Back(), key);
}

void DrawFull(CBitmap* b) { Draw(b, 0, 0, 800, 600, 0, 0, FALSE); }

void Progress(int step) {
  if (g_pMainGameMode && g_pDD) g_pMainGameMode->DrawProgressBar(g_pDD->m_pPrimarySurface, step, kBarSteps, kBarX, kBarY);
}

// A variant drawn for this player: random, shifted by the slot so that players of one room
// differ. -1 when the file holds none.
int ChooseVariant(int count) {
  if (count <= 0) return -1;
  // With 3 variants, a random 7 in slot 4 gives (1 + 4) % 3 = 2; the second modulo brings the
  // shifted value back into the table.
  return (platform::Random() % count + (MySlot() ? g_iMyPlayerNo : 0)) % count;
}

// Appends `text` to the NUL-terminated `dst[size]`, cut on a character boundary.
void Append(char* dst, std::size_t size, const char* text) {
  const std::size_t used = std::strlen(dst);
  if (used + 1 < size) platform::CopyText(dst + used, size - used, text);
}

}  // namespace

MentalTest::MentalTest() {
  InitializeValue();
  platform::RegisterProbe("pairing", [] {
    std::string out;
    for (int s = 0; s < 8; ++s) out += (s ? " " : "") + std::to_string(PI ? PI->MentalCouple[s] : 0);
    return out;
  });
}

MentalTest::~MentalTest() { DeleteResource(); }

// Resets the state but frees no pictures: m_bResourceLoaded goes false, so the next question frame
// of Main calls InitializeResource, which releases the old set before loading.
void MentalTest::InitializeValue() {
  m_GameMode = 1;
  m_Question = 0;
  m_iDoorState = 0;
  m_iQuestionCount = m_iAnswerCount = m_iFinalAnswerCount = 0;
  m_szResult[0] = '\0';
  m_rcODoor = RECT{233, 190, 379, 495};
  m_rcXDoor = RECT{420, 190, 564, 495};
  m_rcLastDoor = RECT{326, 284, 471, 582};
  std::memcpy(m_iAnswerWeight, mental::kAnswerWeight, sizeof m_iAnswerWeight);
  std::memset(m_iMatchScore, 0, sizeof m_iMatchScore);
  for (int s = 0; s < 8; ++s) {
    Sel[s] = -1;
    m_iBestScore[s] = m_iRank[s] = m_iShownValue[s] = 0;
  }
  for (int q = 0; q < 5; ++q) m_iQuestionVariant[q] = m_iMyAnswer[q] = 0;
  m_iBasicFrame = m_iODoorFrame = m_iXDoorFrame = m_iLastFrame = 0;
  m_iFaceTick = m_iFaceStep = 0;
  m_ptFace = POINT{0, 225};
  m_bResourceLoaded = m_bSyncPassed = m_bVariantChosen = m_bResultBuilt = false;
  m_bLastDoorOpen = m_bLastDoorSound = m_bFaceSound = m_bAni3 = m_bLoserShown = false;
  for (bool& present : m_bFacePresent) present = false;
  // Every period of the test counts from its own first check in this meeting.
  m_QuestionTimer.Reset();
  m_LastDoorTimer.Reset();
  m_PartnerTimer.Reset();
  // With the started flags cleared, the first StepDue call only notes the time, so the zeros in
  // the time stamps are never measured against.
  m_bBasicStarted = m_bDoorStarted = m_bLastStarted = false;
  m_dwBasicStep = m_dwDoorStep = m_dwLastStep = m_dwFaceTick = 0;
  platform::SeedRandom(timeGetTime());
}

void MentalTest::FreeTexts() {
  delete[] m_pQuestionText;
  m_pQuestionText = nullptr;
  delete[] m_pAnswerTextO;
  m_pAnswerTextO = nullptr;
  delete[] m_pAnswerTextX;
  m_pAnswerTextX = nullptr;
  delete[] m_pFinalAnswerText;
  m_pFinalAnswerText = nullptr;
}

void MentalTest::InitializeResource() {
  g_Log.Write("MentalTest - InitializeResource - start");
  if (g_pFont) g_pFont->SetColor(0xFFFF);
  if (g_pMainGameMode && g_pDD) g_pMainGameMode->DrawProgressBar(g_pDD->m_pPrimarySurface, 0, 0, kBarX, kBarY);
  FreeResources();
  char path[64];
  for (int i = 0; i < 7; ++i) {
    std::snprintf(path, sizeof path, "Images\\MentalTest\\m%03d.pic", i + 1);
    m_pBasic[i] = LoadPicture(path);
    Progress(i + 1);
  }
  m_pDoors = LoadPicture("Images\\MentalTest\\doors.pic");
  Progress(8);
  for (int i = 0; i < 4; ++i) {
    std::snprintf(path, sizeof path, "Images\\MentalTest\\door%02d.pic", i);
    m_pLastDoor[i] = LoadPicture(path);
  }
  Progress(9);
  m_pResultBack = LoadPicture("Images\\lsgm\\Background.pic");
  Progress(10);
  m_pResultWindow = LoadPicture("Images\\MentalTest\\ResultWindow.pic");
  m_pValue = LoadPicture("Images\\MentalTest\\Value.pic");
  Progress(11);
  // The four players of the other sex, those present only. The face number came with a
  // player's profile: one outside the offered faces has no picture.
  const bool man = g_iMySex == 1;
  const int faceCount = man ? g_iWomanFaceCount : g_iManFaceCount;
  for (int n = 0; n < 4; ++n) {
    // n is the index within the other sex, the same numbering that Sel and m_bFacePresent use; for
    // a man, n = 2 is slot 6.
    const int slot = man ? n + 4 : n;
    const int face = PI ? PI->Face[slot] : 0;
    m_bFacePresent[n] = PI && PI->GameSync[slot] != -1;
    if (!m_bFacePresent[n] || face < 1 || face > faceCount) continue;
    std::snprintf(path, sizeof path, man ? "Images\\Face\\Woman\\Face%d\\mental%d.pic" : "Images\\Face\\Man\\Face%d\\mental%d.pic",
                  face, face);
    m_pFace[n] = LoadPicture(path);
    m_pFace[n]->SetColorKey(kBlue);
  }
  Progress(12);
  m_pDoorOpen = new CWavePrimary("Sounds\\MentalTest\\DoorOpen.wav", 10);
  m_pCharOut = new CWavePrimary("Sounds\\MentalTest\\Char_out.wav", 10);
  m_pCharMove = new CWavePrimary("Sounds\\MentalTest\\char_move.wav", 10);
  Progress(13);
  g_Log.Write("MentalTest - 심리정보를 읽기전");
  LoadMentalScript();
  g_Log.Write("MentalTest - InitializeResource - end");
}

void MentalTest::DeleteResource() {
  g_Log.Write("MentalTest - DeleteResource - start");
  FreeResources();
  g_Log.Write("MentalTest - DeleteResource - end");
}

void MentalTest::FreeResources() {
  for (CBitmap*& b : m_pBasic) SafeDelete(b);
  SafeDelete(m_pDoors);
  for (CBitmap*& b : m_pLastDoor) SafeDelete(b);
  SafeDelete(m_pResultBack);
  SafeDelete(m_pResultWindow);
  SafeDelete(m_pValue);
  for (CBitmap*& b : m_pFace) SafeDelete(b);
  SafeDelete(m_pDoorOpen);
  SafeDelete(m_pCharOut);
  SafeDelete(m_pCharMove);
  FreeTexts();
}

// Reads the script twice: the first pass counts the variants to size the tables, the second copies
// each text into its place. Field 1 holds the kind, 2 the number, 3 the variant and 4 the sex,
// where 0 fits both. The text is in field 5, or in field 6 for an answer, whose field 5 tells O
// from X.
void MentalTest::LoadMentalScript() {
  g_Log.Write("멘탈정보를 읽기전");
  FreeTexts();
  Script script("TextFile\\Mental.skr", FALSE);
  g_Log.Write("멘탈정보를 스크립트클래스 메모리할당후");
  const int total = script.CountRecords();
  g_Log.Write("멘탈정보의 총라인읽기 = %d 성별 = %d", total, g_iMySex);
  Progress(14);

  auto applies = [&](int r) {
    const int sex = script.GetInt(r, 4);
    return sex == 0 || sex == g_iMySex;
  };
  auto kind = [&](int r) {
    const char* k = script.GetString(r, 1);
    return k[0] != '\0' && k[1] == '\0' ? k[0] : '\0';
  };
  int questions = 0, answers = 0, lines = 0;
  for (int r = 1; r <= total; ++r) {
    if (!applies(r)) continue;
    const char k = kind(r);
    // Each variant is taken to have one record numbered 1, so counting those gives the number of
    // variants. Answers count only their O record, because the O and X tables share one size.
    if (script.GetInt(r, 2) != 1) continue;
    if (k == 'Q') ++questions;
    if (k == 'A' && script.GetInt(r, 5) == 1) ++answers;
    if (k == 'L') ++lines;
  }
  Progress(18);

  g_Log.Write("멘탈정보를 변수초기화전");
  if (questions > 0) m_pQuestionText = new (std::nothrow) char[questions][5][kTextSize]();
  if (answers > 0) {
    m_pAnswerTextO = new (std::nothrow) char[answers][5][kTextSize]();
    m_pAnswerTextX = new (std::nothrow) char[answers][5][kTextSize]();
  }
  if (lines > 0) m_pFinalAnswerText = new (std::nothrow) char[lines][3][kTextSize]();
  // A table that could not be had counts no variants, so nothing reads it.
  m_iQuestionCount = m_pQuestionText ? questions : 0;
  m_iAnswerCount = m_pAnswerTextO && m_pAnswerTextX ? answers : 0;
  m_iFinalAnswerCount = m_pFinalAnswerText ? lines : 0;
  g_Log.Write("멘탈정보를 변수초기화완료");
  Progress(20);

  for (int r = 1; r <= total; ++r) {
    if (!applies(r)) continue;
    const char k = kind(r);
    const int number = script.GetInt(r, 2);
    const int variant = script.GetInt(r, 3);
    // Question and line numbers and the O/X field come from the file: outside their tables the
    // record has no slot.
    char* slot = nullptr;
    int count = 0;
    int textField = 5;
    if (k == 'Q' && number >= 1 && number <= 5) {
      count = m_iQuestionCount;
      if (variant >= 1 && variant <= count) slot = m_pQuestionText[variant - 1][number - 1];
    } else if (k == 'A' && number >= 1 && number <= 5) {
      const int ox = script.GetInt(r, 5);
      if (ox != 1 && ox != 2) continue;
      count = m_iAnswerCount;
      textField = 6;
      // An A record with number 3, variant 2 and a 2 in field 5 goes to m_pAnswerTextX[1][2].
      if (variant >= 1 && variant <= count)
        slot = (ox == 1 ? m_pAnswerTextO : m_pAnswerTextX)[variant - 1][number - 1];
    } else if (k == 'L' && number >= 1 && number <= 3) {
      count = m_iFinalAnswerCount;
      if (variant >= 1 && variant <= count) slot = m_pFinalAnswerText[variant - 1][number - 1];
    } else {
      continue;
    }
    if (!slot) {
      g_Log.Write("범위를 넘었다 = %d", variant - 1);
      continue;
    }
    platform::CopyText(slot, kTextSize, script.GetString(r, textField));
  }
  Progress(kBarSteps);
  g_Log.Write("TotalLine = %d, Question = %d, Answer = %d, FinalAnswer = %d", total, m_iQuestionCount, m_iAnswerCount,
              m_iFinalAnswerCount);
}

// Tells whether more than period milliseconds have passed since the last step; the first call only
// starts the clock. The unsigned difference stays right when timeGetTime wraps, and setting last
// to now makes a slow frame advance one step instead of several.
bool MentalTest::StepDue(DWORD& last, bool& started, DWORD period) {
  const DWORD now = timeGetTime();
  if (!started) {
    started = true;
    last = now;
    return false;
  }
  if (now - last <= period) return false;
  last = now;
  return true;
}

// Turns a click on a door, or ten seconds without one, into the answer 1 (O) or 2 (X) and starts
// the opening by setting m_iDoorState. Main calls it only while no door is opening, so a second
// click cannot change an answer already given.
void MentalTest::CheckDoorClick() {
  if (m_Question < 0 || m_Question > 4) return;
  int answer = 0;
  if (ClickInside(m_rcODoor)) {
    g_Log.Write("심리테스트 m_Question : %d에서 O문을 눌렀다", m_Question);
    answer = 1;
    ConsumeClick();
    m_QuestionTimer.Reset();
  } else if (ClickInside(m_rcXDoor)) {
    g_Log.Write("심리테스트 m_Question : %d에서 X문을 눌렀다", m_Question);
    answer = 2;
    ConsumeClick();
    m_QuestionTimer.Reset();
  } else if (m_QuestionTimer.IsElapsed(kQuestionMs)) {
    // An unanswered question counts as X.
    g_Log.Write("심리테스트 m_Question : %d에서 시간이 지나서 X문이 열려", m_Question);
    answer = 2;
    ConsumeClick();
  }
  if (answer == 0) return;
  m_iDoorState = answer;
  m_iMyAnswer[m_Question] = answer;
  m_iODoorFrame = m_iXDoorFrame = 0;
  m_bDoorStarted = false;
  StepDue(m_dwDoorStep, m_bDoorStarted, kDoorStepMs);
  Play(m_pDoorOpen);
}

void MentalTest::DrawBasicFrame() {
  if (StepDue(m_dwBasicStep, m_bBasicStarted, kBasicStepMs)) m_iBasicFrame = (m_iBasicFrame + 1) % 7;
  DrawFull(m_pBasic[m_iBasicFrame]);
}

void MentalTest::DrawQuestion() {
  // The variants are chosen on the first drawn frame, when the script has been read and the counts
  // are known, and then kept so that the wording does not change from frame to frame.
  if (!m_bVariantChosen) {
    m_bVariantChosen = true;
    for (int q = 0; q < 5; ++q) {
      m_iQuestionVariant[q] = ChooseVariant(m_iQuestionCount);
      g_Log.Write("random = %d 문제 %d번 = %s", m_iQuestionVariant[q], q + 1,
                  m_iQuestionVariant[q] >= 0 ? m_pQuestionText[m_iQuestionVariant[q]][q] : "");
    }
  }
  if (m_Question < 0 || m_Question > 4) return;
  const int v = m_iQuestionVariant[m_Question];
  if (g_pFont && v >= 0 && v < m_iQuestionCount) g_pFont->Puts(240, 550, 70, m_pQuestionText[v][m_Question]);
}

bool MentalTest::OpenDoor(std::int32_t& frame, const int (&frames)[4]) {
  if (StepDue(m_dwDoorStep, m_bDoorStarted, kDoorStepMs)) ++frame;
  // Past the fourth frame the animation is over, and returning here also keeps the index inside
  // frames. Each frame holds for a little over 200 ms, so a door takes at least 0.8 seconds.
  if (frame > 3) return true;
  Draw(m_pDoors, 0, kDoorsH * frames[frame], kDoorsW, kDoorsH, kDoorsX, kDoorsY, FALSE);
  return false;
}

bool MentalTest::OpenODoor() { return OpenDoor(m_iODoorFrame, kODoorFrames); }

bool MentalTest::OpenXDoor() { return OpenDoor(m_iXDoorFrame, kXDoorFrames); }

void MentalTest::DrawResultText() {
  // The text is assembled once, since a new random choice in each frame would keep changing it:
  // five texts picked by the answers, then three closing lines, cut at the size of m_szResult.
  if (!m_bResultBuilt) {
    m_bResultBuilt = true;
    m_szResult[0] = '\0';
    for (int q = 0; q < 5; ++q) {
      const int v = ChooseVariant(m_iAnswerCount);
      if (v >= 0) Append(m_szResult, sizeof m_szResult, (m_iMyAnswer[q] == 1 ? m_pAnswerTextO : m_pAnswerTextX)[v][q]);
    }
    for (int line = 0; line < 3; ++line) {
      const int v = ChooseVariant(m_iFinalAnswerCount);
      if (v >= 0) Append(m_szResult, sizeof m_szResult, m_pFinalAnswerText[v][line]);
    }
  }
  if (g_pFont) g_pFont->Puts(181, 608, 62, m_szResult);
}

// Main calls this only after the sync has passed, so the 20 seconds after which the door opens by
// itself start then, not when the text first appears.
void MentalTest::CheckLastDoorClick() {
  if (ClickInside(m_rcLastDoor)) {
    ConsumeClick();
    m_bLastDoorOpen = true;
  } else if (m_LastDoorTimer.IsElapsed(kLastDoorMs)) {
    m_bLastDoorOpen = true;
  }
}

void MentalTest::OpenLastDoor() {
  if (m_bAni3) return;
  if (!m_bLastDoorSound) {
    m_bLastDoorSound = true;
    Play(m_pDoorOpen);
    StepDue(m_dwLastStep, m_bLastStarted, kLastDoorStepMs);
  }
  // The frame number grows only when a step is due. The fourth step reaches 4, which ends the
  // animation before m_pLastDoor could be read out of range.
  if (StepDue(m_dwLastStep, m_bLastStarted, kLastDoorStepMs) && ++m_iLastFrame > 3) {
    m_bAni3 = true;
    g_Log.Write("심리테스트 - 마지막 문을 여는 에니메이션이 끝나고 m_bAni3를 true로 세팅");
    return;
  }
  DrawFull(m_pLastDoor[m_iLastFrame]);
}

bool MentalTest::IsOppositeSexGone() const {
  if (!PI) return true;
  const int first = g_iMySex == 1 ? 4 : 0;
  for (int s = first; s < first + 4; ++s)
    if (PI->GameSync[s] != -1) return false;
  return true;
}

// Returns true when nobody of the other sex is left, which makes Main end the test. Otherwise it
// draws the window and leaves the end to DrawFace, which sets m_GameMode.
bool MentalTest::DrawResultWindow() {
  if (IsOppositeSexGone()) return true;
  const bool man = g_iMySex == 1;
  Draw(m_pResultWindow, 0, 0, 664, 105, 68, 448, FALSE);
  Draw(m_pValue, 0, 0, 664, 105, 69, 48, FALSE);
  Draw(m_pResultWindow, man ? 664 : 744, 0, 80, 39, 267, 499, FALSE);
  for (int i = 0; i < 4; ++i) Draw(m_pValue, (man ? 220 : 0) + 55 * i, 105, 55, 27, 85 + 160 * i, 112, FALSE);
  const int partner = MySlot() ? Sel[g_iMyPlayerNo] : -1;
  if (partner >= 0 && partner <= 3) Draw(m_pResultWindow, 664 + 29 * partner, 39, 29, 39, 364, 499, FALSE);
  DrawFace(partner);
  return false;
}

void MentalTest::DrawFace(int number) {
  if (!m_bFaceSound) {
    m_bFaceSound = true;
    g_Log.Write("심리테스트 - Draw 소리 출력");
    Play(m_pCharOut);
    Play(m_pCharMove);
  }
  const DWORD now = timeGetTime();
  // The first call counts at once and later ones after more than 1200 ms each, so the count
  // reaches 3 some 2.4 seconds after the first call. A survival room then finishes, while other
  // rooms get the partner window.
  if (m_iFaceTick == 0 || now - m_dwFaceTick > kFaceTickMs) {
    ++m_iFaceTick;
    m_dwFaceTick = now;
  }
  if (m_iFaceTick > 2) {
    if (Survival()) {
      m_GameMode = 4;
      return;
    }
    DrawPartnerWindow();
  }
  m_ptFace.x = 5 * m_iFaceStep;
  // The face moves 5 pixels per drawn frame, so it has left the 800-pixel screen after 160 frames,
  // and the step count then stops.
  if (m_ptFace.x >= 800) return;
  if (number < 0 || number > 3) {
    g_Log.Write("심리테스트 - DrawFace에서 얼굴의 번호에 틀린값이 들어갔다.number : %d", number);
  } else if (m_bFacePresent[number]) {
    Draw(m_pFace[number], 0, 0, 135, 135, m_ptFace.x, m_ptFace.y, TRUE);
  }
  ++m_iFaceStep;
}

void MentalTest::DrawPartnerWindow() {
  const bool man = g_iMySex == 1;
  Draw(m_pResultWindow, 0, 105, 664, 105, 68, 448, FALSE);
  Draw(m_pResultWindow, man ? 748 : 664, 105, 84, 44, 211, 496, FALSE);
  const int partner = MySlot() ? Sel[g_iMyPlayerNo] : -1;
  if (partner >= 0 && partner <= 3) Draw(m_pResultWindow, 664 + 36 * partner, 149, 36, 44, 295, 496, FALSE);
  // The timer starts with the first frame of this window, which covers the result window at the
  // same position. Main acts on mode 4 in the next frame, so the current one is still drawn to its
  // end.
  if (m_PartnerTimer.IsElapsed(kPartnerWindowMs)) m_GameMode = 4;
}

int MentalTest::CountDigits(int value) {
  if (value >= 100) return 3;
  return value >= 10 ? 2 : 1;
}

// n counts from the right, 1 being the units: GetDigit(2, 347) is 347 % 100 / 10 = 4.
int MentalTest::GetDigit(int n, int value) {
  int power = 1;
  for (int i = 1; i < n; ++i) power *= 10;
  return value % (power * 10) / power;
}

void MentalTest::DrawNumber(int x, int y, int value) {
  if (value < 0) value = 0;
  if (value > 999) value = 999;
  const int digits = CountDigits(value);
  for (int n = digits; n >= 1; --n) {
    const int d = GetDigit(n, value);
    // The number is right-aligned in three cells of 17 pixels: 47 puts its 4 at x + 17 and its 7
    // at x + 34, and leaves the first cell undrawn.
    Draw(m_pValue, 440 + 14 * d, 105, 14, 20, x + 17 * (3 - n), y, FALSE);
  }
}

void MentalTest::DrawValues() {
  for (int j = 0; j < 4; ++j) DrawNumber(kValueX[j], 116, m_iShownValue[j]);
}

void MentalTest::ComputeMatchScores() {
  if (PI) mental::ComputeMatchScores(PI->MentalAnswer, m_iAnswerWeight, m_iMatchScore);
}

// Needs the table from ComputeMatchScores. It fills the best scores, ranks and partners of all
// eight slots, but the shown values only for this player's own slot.
void MentalTest::FindPartners() {
  mental::FindBestScores(m_iMatchScore, m_iBestScore);
  RankAndPair();
}

void MentalTest::RankAndPair() {
  mental::RankAndPair(m_iBestScore, Survival(), m_iRank, Sel);
  if (MySlot()) mental::ShownValues(g_iMyPlayerNo, m_iMatchScore, m_iBestScore, Sel, Survival(), m_iShownValue);
}

// Runs once per frame until DisplayLoser returns true. The flag makes the loser resource load only
// once, the frames in between just keep the screen visible, and the last one frees the test's
// pictures before returning to the lobby.
void MentalTest::LeaveAsLoser() {
  if (!g_pMainGameMode) return;
  if (!m_bLoserShown) {
    m_bLoserShown = true;
    g_Log.Write(" # MentalTest Class 서바이벌 미팅 - 여자가 게임포기 #");
    g_pMainGameMode->LoadLoserResource();
  }
  if (!g_pMainGameMode->DisplayLoser()) {
    // The loser screen is drawn on the visible surface; the frame's flip would cover it with
    // the back buffer's old picture, so the back buffer takes the same picture.
    if (g_pDD && g_pDD->m_pPrimarySurface) {
      RECT all{0, 0, 800, 600};
      g_pDD->Blit(0, 0, g_pDD->m_pPrimarySurface, &all, 0);
    }
    return;
  }
  // Only this screen's own pictures go; the show's batches stay for the next meeting.
  DeleteResource();
  g_pMainGameMode->BackToLobby();
  g_pMainGameMode->UnLoadLoserResource();
}

void MentalTest::Main() {
  switch (m_GameMode) {
    case 1:
      if (Survival() && PI && PI->GameSync[4] == -1) {
        LeaveAsLoser();
        return;
      }
      // Loading happens before the first CheckDoorClick, whose timer counts from its first check,
      // so the time spent reading files does not shorten the ten seconds for the first question.
      if (!m_bResourceLoaded) {
        m_bResourceLoaded = true;
        g_Log.Write("MentalTest - m_GameMode = 1");
        InitializeResource();
        g_Log.Write("MentalTest - m_GameMode = 1에서 이미지 로드 완료 하였다.");
      }
      if (m_Question < 5) {
        if (m_iDoorState == 0) CheckDoorClick();
        // The order matters: the background fills the whole screen, then the question and the
        // opening door go on top.
        DrawBasicFrame();
        DrawQuestion();
        if (m_iDoorState != 0 && (m_iDoorState == 1 ? OpenODoor() : OpenXDoor())) {
          m_iDoorState = 0;
          ++m_Question;
        }
      }
      if (m_Question >= 5) {
        m_GameMode = 2;
        if (DP) {
          DP->SendMentalAnswer(m_iMyAnswer);
        } else if (PI && MySlot()) {
          for (int q = 0; q < 5; ++q) PI->MentalAnswer[g_iMyPlayerNo][q] = m_iMyAnswer[q];
        }
        g_Log.Write("MentalTest - 5문제를 다풀어서 m_GameMode 2 로 세팅 및 전송");
      }
      break;
    case 2:
      DrawFull(m_pLastDoor[0]);
      DrawResultText();
      if (!m_bSyncPassed) {
        if (!PI || !PI->MiddleSync(6)) return;
        m_bSyncPassed = true;
      }
      CheckLastDoorClick();
      if (!m_bLastDoorOpen) return;
      // Scoring reads all eight rows of PI->MentalAnswer, so it waits until MiddleSync(6) has
      // returned true. It runs once, because this same frame switches to mode 3.
      ComputeMatchScores();
      g_Log.Write("MentalTest - 상대 파트너 선택한 질문 점수구하는 루틴");
      FindPartners();
      g_Log.Write("MentalTest - 구해진 점수로 파트너 구하는 루틴");
      if (PI)
        for (int s = 0; s < 8; ++s) PI->MentalCouple[s] = Sel[s];
      g_Log.Write("MentalTest - MentalCouple에 Sel을 세팅 ");
      m_GameMode = 3;
      g_Log.Write("심리테스트 - 마지막 문을 열어서 game_mode_state 3으로 세팅");
      break;
    case 3:
      m_szResult[0] = '\0';
      OpenLastDoor();
      // When the last step ends the animation, this same frame goes on to draw the result, so no
      // frame is left without a picture.
      if (!m_bAni3) break;
      DrawFull(m_pResultBack);
      if (DrawResultWindow()) {
        m_GameMode = 4;
        g_Log.Write("심리테스트 - 얼굴 지나가고 m_GameMode를 4로 세팅");
      } else {
        DrawValues();
      }
      break;
    default:
      g_Log.Write("MentalTest - m_GameMode 4에 돌입");
      DeleteResource();
      SCREENMODE = ID_SCREENMODE_QUIZ;
      break;
  }
}
