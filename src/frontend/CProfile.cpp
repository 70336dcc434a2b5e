/*
 * Runs the member form, three pages of text boxes, lists and radio marks, for registration through
 * Main and for changing a profile through ModifyMain. In state 1 a frame draws the page, handles
 * the click and copies the focused InputBox into its text field. A send button moves to state 2,
 * where CheckFields and SendForm run and CS->m_iProfileResult is polled until an answer or the
 * time-out. Boxes and fields hold separate copies, so code that changes one has to change the
 * other. InitializeResource must run before a page can show pictures or take text.
 */
#include "frontend/CProfile.h"

#include <cstring>
#include <iterator>

#include <string>

#include "core/CLog.h"
#include "core/CTimer.h"
#include "core/Globals.h"
#include "core/InputBox.h"
#include "core/ScreenModes.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/DebugPrint.h"
#include "engine/NoticeBox.h"
#include "net/CMySocket2.h"
#include "platform/Clock.h"
#include "platform/Gdi.h"
#include "platform/Settings.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

const char kFace[] = "굴림 & 굴림체 & 돋움 & 돋움체";
constexpr COLORREF kTextColour = 0xffffff;
constexpr COLORREF kKey = RGB(0, 0, 255);
// Milliseconds of Sleep after a warning. The whole client stands still meanwhile, which is why
// such warnings are drawn onto the visible surface.
constexpr DWORD kPause = 1000;
// Milliseconds that SendRegister and SendModify wait for an answer before they give the form back
// to the member.
constexpr DWORD kReplyTimeOut = 10000;

const char kConnecting[] = "서버에 연결중입니다..";
const char kTimeOut[] = "서버가 이상합니다. 잠시후 다시 실행해 주시기 바랍니다.";
const char kBadRrn[] = "주민등록 번호가 잘못 입력되었습니다.";
const char kPasswordsDiffer[] = "비밀번호가 서로 다릅니다. 다시 입력해 주세요";
// Entries 1 to 3 belong to the pages of the same number, so CheckFields can use one number for
// both the warning and the page it turns to; entry 0 is the connecting text.
const char* const kWarnings[4] = {kConnecting, "기본정보 중 입력되지 않는 항목이 있습니다",
                                  "세부정보 중 입력되지 않는 항목이 있습니다",
                                  "선호정보 중 입력되지 않는 항목이 있습니다"};

// Areas: left and top inclusive, right and bottom exclusive.
struct Area {
  int left, top, right, bottom;
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// How a field is drawn: kText on one line, kStars as a password, kWrapped over several lines
// inside kAttitudeRect.
enum Kind { kText, kStars, kWrapped };

// A field of a page in registration focus order: its box and where it is clicked and drawn.
struct FieldSpec {
  int controlId, limit, ime;
  Area area;
  int x, y;
  Kind kind;
};

// The index ties several tables together: entry i has focus i + 1, box m_pBasicBoxes[i] and field
// i of PROFILE_BASIC_FIELDS, and PutTextsIntoBoxes lists the texts in the same order. Entry 1 is
// the ID, entries 4 and 5 the two halves of the registration number. Moving an entry means moving
// it in all of them.
constexpr FieldSpec kBasic[17] = {
    {1, 8, 0, {442, 182, 521, 202}, 455, 187, kText},    {2, 12, 0, {442, 214, 569, 234}, 455, 219, kText},
    {3, 8, 2, {442, 246, 569, 266}, 457, 251, kStars},   {4, 8, 2, {442, 278, 569, 298}, 457, 283, kStars},
    {5, 6, 2, {442, 310, 521, 330}, 446, 315, kText},    {6, 7, 2, {546, 310, 637, 330}, 550, 315, kText},
    {7, 6, 0, {442, 342, 488, 362}, 447, 347, kText},    {8, 56, 0, {354, 374, 673, 394}, 358, 379, kText},
    {9, 8, 0, {442, 406, 496, 426}, 447, 411, kText},    {10, 8, 0, {531, 406, 587, 426}, 535, 411, kText},
    {12, 8, 0, {442, 438, 496, 458}, 447, 443, kText},   {13, 8, 0, {531, 438, 587, 458}, 535, 443, kText},
    {14, 8, 0, {617, 438, 673, 458}, 621, 443, kText},   {15, 6, 0, {442, 470, 488, 490}, 447, 475, kText},
    {16, 8, 0, {531, 470, 587, 490}, 535, 475, kText},   {17, 8, 0, {617, 470, 673, 490}, 621, 475, kText},
    {18, 60, 2, {353, 502, 718, 522}, 368, 507, kText},
};
constexpr FieldSpec kDetail[6] = {
    {18, 6, 0, {295, 217, 351, 237}, 303, 221, kText}, {18, 6, 0, {462, 217, 518, 237}, 471, 221, kText},
    {18, 4, 0, {649, 217, 705, 237}, 665, 221, kText}, {18, 20, 0, {308, 249, 448, 269}, 318, 253, kText},
    {18, 20, 0, {559, 249, 699, 269}, 569, 253, kText}, {18, 36, 0, {559, 281, 699, 301}, 569, 285, kText},
};
// The x and y of the wrapped entry are not used for drawing; its text is laid out in
// kAttitudeRect, which lies a few pixels inside the clickable area.
constexpr FieldSpec kPreference[3] = {
    {18, 36, 0, {466, 258, 702, 278}, 473, 262, kText},
    {18, 36, 0, {465, 322, 701, 342}, 473, 326, kText},
    {18, 250, 0, {268, 387, 728, 464}, 275, 392, kWrapped},
};
constexpr RECT kAttitudeRect{275, 392, 721, 460};

// One drop-down list: the closed box that opens it, where its chosen text and arrow are drawn, the
// picture of the open list in the button sheet and its place on the screen, and the span of its
// rows.
struct PopupSpec {
  Area opener;
  int textX, textY, arrowX, arrowY;
  int cellX, cellY, cellW, cellH, atX, atY;
  int rowLeft, rowRight, rowTop, rows;
};
// In the order job, drink, smoke, education; entry p is opened as m_iPopup p + 1. `rows` has to
// match the number of texts in FillChoiceTables. The job list starts at 305 and has 10 rows of 18,
// so it ends at 485, just inside its picture, which ends at 302 + 185 = 487.
constexpr PopupSpec kPopups[4] = {
    {{308, 281, 468, 301}, 318, 285, 448, 281, 280, 115, 140, 185, 308, 302, 310, 446, 305, 10},
    {{308, 312, 468, 332}, 318, 318, 448, 313, 140, 115, 140, 78, 308, 334, 310, 446, 338, 4},
    {{559, 312, 719, 332}, 569, 318, 699, 313, 140, 193, 140, 78, 559, 334, 561, 697, 338, 4},
    {{383, 377, 543, 397}, 393, 381, 523, 377, 0, 115, 140, 149, 383, 392, 385, 521, 396, 8},
};
// Equal to the height of the highlight cell that RunPopup draws under the mouse.
constexpr int kRowHeight = 18;

// One row of radio marks: `count` of the x positions are in use, the rest stay 0 and must not be
// drawn or tested.
struct RadioSpec {
  int y, count;
  int x[5];
};
// In the order build, religion, times, yes/no. RunDetailPage and ClickDetailPage list their choice
// members in this same order.
constexpr RadioSpec kRadios[4] = {
    {345, 4, {369, 461, 589, 711}},
    {409, 5, {353, 457, 541, 626, 711}},
    {441, 4, {443, 522, 603, 711}},
    {473, 2, {489, 630}},
};

constexpr Area kTabsLeft[3] = {{7, 116, 133, 210}, {7, 233, 133, 327}, {9, 360, 133, 454}};
constexpr Area kTabsTop[3] = {{167, 101, 362, 136}, {363, 101, 558, 136}, {562, 101, 757, 136}};
// Sends the form in either mode.
constexpr Area kButtonA{15, 478, 110, 516};
// Sends the form in modification mode; during registration it goes back to the start screen
// instead.
constexpr Area kButtonB{15, 531, 110, 569};
// The area matches the 102 by 42 picture drawn at (578, 204): 578 + 102 = 680 and 204 + 42 = 246.
constexpr Area kIdCheckButton{578, 204, 680, 246};

// These live for the whole run, not with the form's values.
bool g_bRegisterSent = false;
// Set while a form is on its way. State 2 is entered again on every frame, and without this flag
// each of those frames would send the form once more.
bool g_bModifySent = false;
// False until ModifyMain has done its set-up for the current opening of the form.
bool g_bOverlayStarted = false;
CTimer g_registerTimer;
CTimer g_modifyTimer;
int g_iKeptFocus[3] = {};  // per page: the focus whose box last had its IME mode applied

// No area in this file contains (0, 0), so a consumed click matches nothing more. Left in place,
// it would be tested again by the code that follows and by the next frame.
void ConsumeClick() { g_iClickX = g_iClickY = 0; }
bool Clicked(const Area& a) { return a.Contains(g_iClickX, g_iClickY); }
bool Hovered(const Area& a) { return a.Contains(g_iMouseX, g_iMouseY); }

IDirectDrawSurface4* Back() { return g_pDD ? g_pDD->m_pBackSurface : nullptr; }

// The source rectangle is state of the bitmap, and many cells share one sheet, so it is set anew
// before each draw. A missing picture or surface draws nothing.
void DrawCell(CBitmap* bitmap, int x, int y, int w, int h, int atX, int atY, IDirectDrawSurface4* surface,
              bool key) {
  if (!bitmap || !surface) return;
  bitmap->SetRect(x, y, w, h);
  bitmap->DirectDrawDest(atX, atY, surface, key ? TRUE : FALSE);
}

void DrawWhole(CBitmap* page) { DrawCell(page, 0, 0, 800, 600, 0, 0, Back(), false); }

std::string SiteAddress() { return platform::Setting("site", "http://www.tellurivan.example"); }

// Row 0 stays empty and stands for "nothing chosen"; text i goes to row i + 1. The array sizes are
// part of the signature, so a list that does not fill the table exactly does not compile: ten job
// texts need eleven rows.
template <std::size_t Rows, std::size_t Width>
void FillTable(char (&table)[Rows][Width], const char* const (&texts)[Rows - 1]) {
  std::memset(table, 0, sizeof table);
  for (std::size_t i = 0; i + 1 < Rows; ++i) platform::CopyText(table[i + 1], texts[i]);
}

// The row whose text equals `text`, else `fallback`.
template <std::size_t Rows, std::size_t Width>
std::int32_t RowOf(const char (&table)[Rows][Width], const char* text, std::int32_t fallback) {
  if (!text) return fallback;
  // Starts at row 1, so an empty text does not match the empty row 0 and gives the fallback.
  for (std::size_t i = 1; i < Rows; ++i)
    if (std::strcmp(table[i], text) == 0) return static_cast<std::int32_t>(i);
  return fallback;
}

void Put(InputBox* box, const char* text) {
  if (box) box->SetText(text);
}

}  // namespace

CProfile::CProfile() {
  // One object per run of the client: a run starts with nothing sent and no focus kept.
  g_bRegisterSent = g_bModifySent = g_bOverlayStarted = false;
  g_registerTimer.Reset();
  g_modifyTimer.Reset();
  for (int& f : g_iKeptFocus) f = 0;
  // Sets values only: the pictures and boxes stay null until InitializeResource is called.
  InitializeValue();
}

CProfile::~CProfile() { FreeResources(); }

// Runs in the constructor and again whenever ModifyMain opens the form. It leaves the boxes and
// the sent flags alone.
void CProfile::InitializeValue() {
  g_Log.Write("CProfile : InitializeValue - start");
  m_iState = 1;
  m_bModifyMode = 0;
  m_iPage = 1;
  // Focus counts from 1 within each page; 0 means that no box is active.
  m_iBasicFocus = m_iDetailFocus = m_iPreferenceFocus = 1;
  m_iPopup = 0;
  m_iTextHeight = 12;
  m_iTextWidth = 6;
  // Every text field, page by page, and the warning text; the boxes keep theirs.
  m_szName[0] = m_szId[0] = m_szPassword[0] = m_szPasswordCheck[0] = '\0';
  m_szRrnFront[0] = m_szRrnBack[0] = m_szZipCode[0] = m_szAddress[0] = m_szEmail[0] = '\0';
  for (auto& t : m_szTel1) t[0] = '\0';
  for (auto& t : m_szTel2) t[0] = '\0';
  for (auto& t : m_szTel3) t[0] = '\0';
  m_szHeight[0] = m_szWeight[0] = m_szBloodType[0] = m_szHobby[0] = m_szSpecialty[0] = m_szWorkplace[0] = '\0';
  m_szLikeStyle[0] = m_szDislikeStyle[0] = m_szAttitude[0] = '\0';
  m_szWarning[0] = '\0';
  // Row 0 of each choice table, which CheckFields takes as unanswered for job, drink and smoke.
  m_iJob = m_iDrink = m_iSmoke = m_iEducation = m_iBuild = m_iReligion = m_iTimes = m_iYesNo = 0;
  FillChoiceTables();
  g_Log.Write("CProfile : InitializeValue - end");
}

void CProfile::FillChoiceTables() {
  static const char* const kJob[] = {"학생",          "회사원",          "공무원",      "교사 / 강사 / 교수",
                                     "예술인 / 연예인", "프리랜서 / 자유업", "예비직업 1", "예비직업 2",
                                     "예비직업 3",    "기타"};
  static const char* const kDrink[] = {"전혀안함", "맥주 500cc 미만", "맥주 1000cc 이상", "취해본적 없음"};
  static const char* const kSmoke[] = {"전혀 안함", "하루 반갑", "하루 한갑", "하루 두갑이상"};
  static const char* const kEducation[] = {"초등학교 재학", "중학교 재학", "고등학교 재학", "고등학교 졸업",
                                           "대학교 재학",   "대학교 졸업", "대학원 재학",   "대학원 졸업"};
  static const char* const kBuild[] = {"마른편", "보통", "통통한 편", "뚱뚱한 편"};
  static const char* const kReligion[] = {"기독교", "천주교", "불교", "무교", "기타"};
  static const char* const kTimes[] = {"전혀없음", "1 ~ 2회", "3 ~ 5회", "아주 많음"};
  static const char* const kYesNo[] = {"있음", "없음"};
  FillTable(m_szJobText, kJob);
  FillTable(m_szDrinkText, kDrink);
  FillTable(m_szSmokeText, kSmoke);
  FillTable(m_szEducationText, kEducation);
  FillTable(m_szBuildText, kBuild);
  FillTable(m_szReligionText, kReligion);
  FillTable(m_szTimesText, kTimes);
  FillTable(m_szYesNoText, kYesNo);
}

// An unknown text leaves the job unchosen (0), while drink, smoke and education fall back to row
// 1, their first answer. The four radio groups fall back to 0 and show no mark.
void CProfile::SetJobByText(const char* text) { m_iJob = RowOf(m_szJobText, text, 0); }
void CProfile::SetDrinkByText(const char* text) { m_iDrink = RowOf(m_szDrinkText, text, 1); }
void CProfile::SetSmokeByText(const char* text) { m_iSmoke = RowOf(m_szSmokeText, text, 1); }
void CProfile::SetEducationByText(const char* text) { m_iEducation = RowOf(m_szEducationText, text, 1); }
void CProfile::SetBuildByText(const char* text) { m_iBuild = RowOf(m_szBuildText, text, 0); }
void CProfile::SetReligionByText(const char* text) { m_iReligion = RowOf(m_szReligionText, text, 0); }
void CProfile::SetTimesByText(const char* text) { m_iTimes = RowOf(m_szTimesText, text, 0); }
void CProfile::SetYesNoByText(const char* text) { m_iYesNo = RowOf(m_szYesNoText, text, 0); }

// Needed after the fields are filled from elsewhere: RunFocusedBox copies the box over the field,
// so a box left behind would wipe the new text as soon as it got the focus. The preference page is
// handled on its own, the other two pages together.
void CProfile::PutTextsIntoBoxes(BoxSet set) {
  if (set == kBoxesPreference) {
    Put(m_pPreferenceBoxes[0], m_szLikeStyle);
    Put(m_pPreferenceBoxes[1], m_szDislikeStyle);
    Put(m_pPreferenceBoxes[2], m_szAttitude);
    return;
  }
  // One box per field, the ID's included: the modification form never focuses it, but each
  // box keeps the limit and IME mode of its own field.
  const char* const basic[17] = {m_szName,     m_szId,       m_szPassword, m_szPasswordCheck, m_szRrnFront,
                                 m_szRrnBack,  m_szZipCode,  m_szAddress,  m_szTel1[0],       m_szTel1[1],
                                 m_szTel2[0],  m_szTel2[1],  m_szTel2[2],  m_szTel3[0],       m_szTel3[1],
                                 m_szTel3[2],  m_szEmail};
  for (int i = 0; i < 17; ++i) Put(m_pBasicBoxes[i], basic[i]);
  const char* const detail[6] = {m_szHeight, m_szWeight, m_szBloodType, m_szHobby, m_szSpecialty, m_szWorkplace};
  for (int i = 0; i < 6; ++i) Put(m_pDetailBoxes[i], detail[i]);
}


void CProfile::InitializeResource() {
  g_Log.Write("CProfile : Initialize Resource - start");
  IDirectDraw4* dd = g_pDD ? g_pDD->m_pDD4 : nullptr;
  // Frees what an earlier call loaded, so calling this again does not leak pictures or boxes.
  FreeResources();
  m_pBasicPage = new CBitmap(dd, "Images\\Profile\\inputbasic.pic");
  g_Log.Write("CProfile : Initialize Resource - start1");
  m_pDetailPage = new CBitmap(dd, "Images\\Profile\\inputCustom.pic");
  g_Log.Write("CProfile : Initialize Resource - start2");
  m_pPreferencePage = new CBitmap(dd, "Images\\Profile\\inputMent.pic");
  g_Log.Write("CProfile : Initialize Resource - start3");
  m_pButtons = new CBitmap(dd, "Images\\Profile\\inputButton.pic");
  // Pure blue in this sheet is left out when a cell is drawn with its key, as the row highlight in
  // RunPopup is.
  m_pButtons->SetColorKey(kKey);
  g_Log.Write("CProfile : Initialize Resource - start4");
  m_pWarning = new CBitmap(dd, "Images\\Profile\\ProfileWarning.pic");
  m_pWarning->SetColorKey(kKey);
  g_Log.Write("CProfile : Initialize Resource - start5");
  // The boxes are made in table order, because focus, box and field are matched by index.
  for (int i = 0; i < 17; ++i) {
    if (i == 6) g_Log.Write("CProfile : Initialize Resource - start6");
    m_pBasicBoxes[i] = new InputBox(kBasic[i].controlId, kBasic[i].limit, kBasic[i].ime, false);
  }
  g_Log.Write("CProfile : Initialize Resource - start7");
  for (int i = 0; i < 6; ++i) m_pDetailBoxes[i] = new InputBox(kDetail[i].controlId, kDetail[i].limit, 0, false);
  g_Log.Write("CProfile : Initialize Resource - start8");
  for (int i = 0; i < 3; ++i)
    m_pPreferenceBoxes[i] = new InputBox(kPreference[i].controlId, kPreference[i].limit, 0, false);
  g_Log.Write("CProfile : Initialize Resource - end");
}

void CProfile::DeleteResource() {
  g_Log.Write("CProfile : Delete Resource - start");
  FreeResources();
  g_Log.Write("CProfile : Delete Resource - end");
}

// Shared by InitializeResource, DeleteResource and the destructor. Each pointer becomes null after
// its delete, so a repeated call finds nothing to free, and the drawing and box code can test for
// null.
void CProfile::FreeResources() {
  for (CBitmap** p : {&m_pBasicPage, &m_pDetailPage, &m_pPreferencePage, &m_pButtons, &m_pWarning}) {
    delete *p;
    *p = nullptr;
  }
  for (InputBox*& b : m_pBasicBoxes) {
    delete b;
    b = nullptr;
  }
  for (InputBox*& b : m_pDetailBoxes) {
    delete b;
    b = nullptr;
  }
  for (InputBox*& b : m_pPreferenceBoxes) {
    delete b;
    b = nullptr;
  }
}

// Empties the boxes but not the fields; ModifyMain pairs it with InitializeValue, which does the
// fields. Null boxes are skipped because the form may be reset before its resources exist.
void CProfile::ClearBoxes() {
  for (InputBox* b : m_pBasicBoxes)
    if (b) b->Clear();
  for (InputBox* b : m_pDetailBoxes)
    if (b) b->Clear();
  for (InputBox* b : m_pPreferenceBoxes)
    if (b) b->Clear();
}

void CProfile::Main() {
  if (m_iState == 1) {
    // The page goes first: it covers the whole screen, so the button pictures from UpdateButtons
    // have to be drawn after it.
    DrawPage();
    UpdateButtons();
  }
  // Called on every frame; it returns at once unless the state is 2. A click on the send button in
  // UpdateButtons is therefore acted on within the same call.
  SendRegister();
}

void CProfile::DrawPage() {
  switch (m_iPage) {
    case 1:
      if (m_bModifyMode)
        RunBasicModifyPage();
      else
        RunBasicPage();
      break;
    case 2:
      RunDetailPage();
      break;
    case 3:
      RunPreferencePage();
      break;
    default:
      break;
  }
  if (!CS) return;
  // The answer to SendIDRequestMessage arrives here on some later frame. Each handled code is set
  // back to 0, or its notice would appear again on the next frame.
  switch (CS->m_iIDCheckResult) {
    case PROFILE_OK:
      NoticeBox("%s", "사용해도 되는 ID입니다.");
      CS->m_iIDCheckResult = 0;
      break;
    case PROFILE_ID_EXISTS:
      NoticeBox("%s", "같은 ID가 등록되어 있습니다. 다른 ID로 등록해 주시기 바랍니다");
      CS->m_iIDCheckResult = 0;
      break;
    case PROFILE_OLD_VERSION: {
      NoticeBox("%s", "텔루리반 미팅 버전이 틀립니다. 상위 버전으로 업그레이드 하세요");
      CS->m_iIDCheckResult = 0;
      const std::string url = SiteAddress() + "/game/frame1.htm";
      ShellExecute(g_hWnd, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
      // An outdated client cannot go on: the site is opened in the browser and the program is told
      // to quit.
      g_bQuit = 1;
      break;
    }
    default:
      break;
  }
}

void CProfile::RunFocusedBox(InputBox* box, char* field, std::size_t size, int lastFocus, int x, int y, int kind) {
  if (!box) return;
  // The page picks which focus number is used, and page - 1 indexes g_iKeptFocus, so m_iPage must
  // be 1, 2 or 3 here.
  const int page = m_iPage;
  int* focus = page == 1 ? &m_iBasicFocus : page == 2 ? &m_iDetailFocus : &m_iPreferenceFocus;
  // The input mode is applied when the focus moves, not on every frame. The page is compared too,
  // so coming back to a page whose focus has not changed still applies it.
  if (*focus != g_iKeptFocus[page - 1] || m_iImePage != page) {
    box->ApplyImeMode();
    g_iKeptFocus[page - 1] = *focus;
    m_iImePage = page;
  }
  // Tab steps forward and wraps from the last field to the first: with lastFocus 17, 16 becomes 17
  // and 17 becomes 1. The new field takes over on the next frame; the rest of this call still
  // stores and draws the old one.
  if (box->IsTabPressed()) *focus = *focus >= lastFocus ? 1 : *focus + 1;
  // Bounded and cut on a character boundary: a box may hold more than its field.
  platform::CopyText(field, size, box->GetText());
  IDirectDrawSurface4* back = Back();
  if (!g_pDD || !back) return;
  if (kind == kStars)
    g_pDD->InputPasswordText(back, x, y, field, m_iTextHeight, m_iTextWidth, TRANSPARENT, kTextColour, 0, kFace);
  else if (kind == kWrapped)
    g_pDD->InputDrawText2(back, kAttitudeRect.left, kAttitudeRect.top, kAttitudeRect.right, kAttitudeRect.bottom,
                          field, m_iTextHeight, m_iTextWidth, TRANSPARENT, kTextColour, 0, kFace);
  else
    g_pDD->InputDrawText(back, x, y, field, m_iTextHeight, m_iTextWidth, TRANSPARENT, kTextColour, 0, kFace);
}

namespace {

// Keeps each buffer with its own size, since the fields differ in length and a plain char pointer
// would lose it.
struct FieldRef {
  char* text;
  std::size_t size;
};

// Draws one field without touching its box. The page methods call it for all their fields, the
// focused one included.
void DrawField(CProfile& f, const FieldSpec& spec, const char* text) {
  IDirectDrawSurface4* back = Back();
  if (!g_pDD || !back) return;
  if (spec.kind == kStars)
    g_pDD->DrawPasswordText(back, spec.x, spec.y, text, f.m_iTextHeight, f.m_iTextWidth, TRANSPARENT, kTextColour, 0,
                            kFace);
  else if (spec.kind == kWrapped)
    g_pDD->DrawText2(back, kAttitudeRect.left, kAttitudeRect.top, kAttitudeRect.right, kAttitudeRect.bottom, text,
                     f.m_iTextHeight, f.m_iTextWidth, TRANSPARENT, kTextColour, 0, kFace);
  else
    g_pDD->DrawText(back, spec.x, spec.y, text, f.m_iTextHeight, f.m_iTextWidth, TRANSPARENT, kTextColour, 0, kFace);
}

}  // namespace

// The fields in the order of kBasic, expanded inside member functions so that sizeof sees the real
// arrays. The first part of the third telephone number is given 7 bytes: the limit of 6 in its
// kBasic entry plus the terminating zero.
#define PROFILE_BASIC_FIELDS                                                                                         \
  {m_szName, sizeof m_szName}, {m_szId, sizeof m_szId}, {m_szPassword, sizeof m_szPassword},                         \
      {m_szPasswordCheck, sizeof m_szPasswordCheck}, {m_szRrnFront, sizeof m_szRrnFront},                            \
      {m_szRrnBack, sizeof m_szRrnBack}, {m_szZipCode, sizeof m_szZipCode}, {m_szAddress, sizeof m_szAddress},       \
      {m_szTel1[0], sizeof m_szTel1[0]}, {m_szTel1[1], sizeof m_szTel1[1]}, {m_szTel2[0], sizeof m_szTel2[0]},       \
      {m_szTel2[1], sizeof m_szTel2[1]}, {m_szTel2[2], sizeof m_szTel2[2]}, {m_szTel3[0], 7},                        \
      {m_szTel3[1], sizeof m_szTel3[1]}, {m_szTel3[2], sizeof m_szTel3[2]}, {m_szEmail, sizeof m_szEmail}

void CProfile::RunBasicPage() {
  DrawWhole(m_pBasicPage);
  // The click is handled before the focused box runs, so a newly clicked field is active in the
  // same frame.
  ClickBasicPage();
  // Focus 0, set by the send buttons, leaves all boxes idle until the member clicks a field.
  if (m_iBasicFocus >= 1 && m_iBasicFocus <= 17) {
    const FieldRef fields[17] = {PROFILE_BASIC_FIELDS};
    const int i = m_iBasicFocus - 1;
    RunFocusedBox(m_pBasicBoxes[i], fields[i].text, fields[i].size, 17, kBasic[i].x, kBasic[i].y, kBasic[i].kind);
  }
  DrawBasicTexts();
}

void CProfile::RunBasicModifyPage() {
  DrawWhole(m_pBasicPage);
  ClickBasicModifyPage();
  if (m_iBasicFocus >= 1 && m_iBasicFocus <= 16) {
    const FieldRef fields[17] = {PROFILE_BASIC_FIELDS};
    // With the ID left out the focus runs from 1 to 16: focus 1 is entry 0, the name, focus 2 is
    // entry 2, the password, and focus 16 is entry 16, the e-mail address. Tab therefore steps
    // from the name straight to the password.
    const int i = m_iBasicFocus == 1 ? 0 : m_iBasicFocus;  // the ID (field 1) is skipped
    RunFocusedBox(m_pBasicBoxes[i], fields[i].text, fields[i].size, 16, kBasic[i].x, kBasic[i].y, kBasic[i].kind);
  }
  DrawBasicTexts();
}

void CProfile::ClickBasicPage() {
  if (Hovered(kIdCheckButton)) DrawCell(m_pButtons, 282, 0, 102, 42, 578, 204, Back(), false);
  if (Clicked(kIdCheckButton)) {
    DrawCell(m_pButtons, 282, 42, 102, 42, 578, 204, Back(), false);
    // Drawn on the visible surface as well, because the Sleep below holds up the frame that would
    // show the back surface.
    DrawCell(m_pButtons, 282, 42, 102, 42, 578, 204, g_pDD ? g_pDD->m_pPrimarySurface : nullptr, false);
    // An empty ID is not sent; the click is still consumed below.
    if (m_szId[0] != '\0') {
      if (CS) CS->SendIDRequestMessage(m_szId);
      ShowWarning(0, true);
      Sleep(kPause);
    }
    DebugPrint(" ID 중복 체크 : %s", m_szId);
    ConsumeClick();
    return;
  }
  for (int i = 0; i < 17; ++i) {
    if (Clicked(kBasic[i].area)) {
      m_iBasicFocus = i + 1;
      ConsumeClick();
      return;
    }
  }
}

void CProfile::ClickBasicModifyPage() {
  for (int i = 0; i < 17; ++i) {
    if (i == 1) continue;  // the ID cannot be edited
    if (Clicked(kBasic[i].area)) {
      // The reverse of the mapping in RunBasicModifyPage: a click on the password, entry 2, gives
      // focus 2. The two must be changed together.
      m_iBasicFocus = i == 0 ? 1 : i;
      ConsumeClick();
      return;
    }
  }
}

void CProfile::DrawBasicTexts() {
  const FieldRef fields[17] = {PROFILE_BASIC_FIELDS};
  for (int i = 0; i < 17; ++i) DrawField(*this, kBasic[i], fields[i].text);
}

#define PROFILE_DETAIL_FIELDS                                                                                        \
  {m_szHeight, sizeof m_szHeight}, {m_szWeight, sizeof m_szWeight}, {m_szBloodType, sizeof m_szBloodType},           \
      {m_szHobby, sizeof m_szHobby}, {m_szSpecialty, sizeof m_szSpecialty}, {m_szWorkplace, sizeof m_szWorkplace}

void CProfile::RunDetailPage() {
  DrawWhole(m_pDetailPage);
  // An open list covers part of the page, so the page gets no clicks meanwhile. The job list, for
  // one, spans x 310..445 and y 305..484 and lies over the first build mark at (369, 345), which
  // would otherwise take the click on a row.
  if (m_iPopup == 0) ClickDetailPage();
  if (m_iDetailFocus >= 1 && m_iDetailFocus <= 6) {
    const FieldRef fields[6] = {PROFILE_DETAIL_FIELDS};
    const int i = m_iDetailFocus - 1;
    RunFocusedBox(m_pDetailBoxes[i], fields[i].text, fields[i].size, 6, kDetail[i].x, kDetail[i].y, kDetail[i].kind);
  }
  // A choice n is marked at x[n - 1]. The range test keeps 0, nothing chosen, from reading in
  // front of the array.
  const std::int32_t radio[4] = {m_iBuild, m_iReligion, m_iTimes, m_iYesNo};
  for (int r = 0; r < 4; ++r)
    if (radio[r] >= 1 && radio[r] <= kRadios[r].count)
      DrawCell(m_pButtons, 240, 271, 20, 20, kRadios[r].x[radio[r] - 1], kRadios[r].y, Back(), false);
  DrawDetailTexts();
  // The open list is drawn last so that it covers the texts and marks beneath it.
  switch (m_iPopup) {
    case 1:
      RunJobPopup();
      break;
    case 2:
      RunDrinkPopup();
      break;
    case 3:
      RunSmokePopup();
      break;
    case 4:
      RunEducationPopup();
      break;
    default:
      break;
  }
}

void CProfile::ClickDetailPage() {
  for (int i = 0; i < 6; ++i) {
    if (Clicked(kDetail[i].area)) {
      m_iDetailFocus = i + 1;
      ConsumeClick();
      return;
    }
  }
  for (int p = 0; p < 4; ++p) {
    if (Clicked(kPopups[p].opener)) {
      m_iPopup = p + 1;
      ConsumeClick();
      return;
    }
  }
  std::int32_t* radio[4] = {&m_iBuild, &m_iReligion, &m_iTimes, &m_iYesNo};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < kRadios[r].count; ++c) {
      // The clickable square is as large as the 20 by 20 mark. A click at (460, 415) falls in row
      // 1, whose second mark starts at (457, 409), so m_iReligion becomes 2.
      if (Clicked(Area{kRadios[r].x[c], kRadios[r].y, kRadios[r].x[c] + 20, kRadios[r].y + 20})) {
        *radio[r] = c + 1;
        ConsumeClick();
        return;
      }
    }
  }
}

namespace {

// Out-of-range choices draw as the empty row.
template <std::size_t Rows, std::size_t Width>
const char* RowText(const char (&table)[Rows][Width], std::int32_t choice) {
  // The sign is tested first, because a negative number cast to size_t would be huge rather than
  // below zero.
  return choice >= 0 && static_cast<std::size_t>(choice) < Rows ? table[choice] : table[0];
}

// The open list: arrow, picture and rows; a click on a row chooses it and closes the list.
void RunPopup(CProfile& f, int n, std::int32_t* choice) {
  const PopupSpec& p = kPopups[n - 1];
  IDirectDrawSurface4* back = Back();
  DrawCell(f.m_pButtons, 260, 271, 20, 20, p.arrowX, p.arrowY, back, false);
  DrawCell(f.m_pButtons, p.cellX, p.cellY, p.cellW, p.cellH, p.atX, p.atY, back, false);
  for (int r = 0; r < p.rows; ++r) {
    // Row r covers 18 pixels from rowTop + 18 * r. In the job list, row 2 spans y 341 to 358, and
    // a click there stores choice 3. A click outside the rows leaves the list open.
    const Area row{p.rowLeft, p.rowTop + r * kRowHeight, p.rowRight, p.rowTop + (r + 1) * kRowHeight};
    if (Hovered(row)) DrawCell(f.m_pButtons, 0, 264, 136, 18, row.left, row.top, back, true);
    if (Clicked(row)) {
      *choice = r + 1;
      f.m_iPopup = 0;
      // The loop goes on to the remaining rows, but the consumed click no longer matches any of
      // them, nor the buttons tested later in the frame.
      ConsumeClick();
    }
  }
}

}  // namespace

// The number selects the kPopups entry, and the member has to be the one whose table that list
// shows.
void CProfile::RunJobPopup() { RunPopup(*this, 1, &m_iJob); }
void CProfile::RunDrinkPopup() { RunPopup(*this, 2, &m_iDrink); }
void CProfile::RunSmokePopup() { RunPopup(*this, 3, &m_iSmoke); }
void CProfile::RunEducationPopup() { RunPopup(*this, 4, &m_iEducation); }

void CProfile::DrawDetailTexts() {
  const FieldRef fields[6] = {PROFILE_DETAIL_FIELDS};
  for (int i = 0; i < 6; ++i) DrawField(*this, kDetail[i], fields[i].text);
  // Same order as kPopups, whose text positions are used below. An unanswered choice gives the
  // empty row, so its box stays blank.
  const char* const chosen[4] = {RowText(m_szJobText, m_iJob), RowText(m_szDrinkText, m_iDrink),
                                 RowText(m_szSmokeText, m_iSmoke), RowText(m_szEducationText, m_iEducation)};
  IDirectDrawSurface4* back = Back();
  if (!g_pDD || !back) return;
  for (int p = 0; p < 4; ++p)
    g_pDD->DrawText(back, kPopups[p].textX, kPopups[p].textY, chosen[p], m_iTextHeight, m_iTextWidth, TRANSPARENT,
                    kTextColour, 0, kFace);
}

#define PROFILE_PREFERENCE_FIELDS \
  {m_szLikeStyle, sizeof m_szLikeStyle}, {m_szDislikeStyle, sizeof m_szDislikeStyle}, {m_szAttitude, sizeof m_szAttitude}

void CProfile::RunPreferencePage() {
  DrawWhole(m_pPreferencePage);
  // Comes before the focused box, as on the basic page, so that the clicked field takes typing at
  // once.
  ClickPreferencePage();
  if (m_iPreferenceFocus >= 1 && m_iPreferenceFocus <= 3) {
    const FieldRef fields[3] = {PROFILE_PREFERENCE_FIELDS};
    const int i = m_iPreferenceFocus - 1;
    RunFocusedBox(m_pPreferenceBoxes[i], fields[i].text, fields[i].size, 3, kPreference[i].x, kPreference[i].y,
                  kPreference[i].kind);
  }
  DrawPreferenceTexts();
}

void CProfile::ClickPreferencePage() {
  for (int i = 0; i < 3; ++i) {
    if (Clicked(kPreference[i].area)) {
      m_iPreferenceFocus = i + 1;
      ConsumeClick();
      return;
    }
  }
}

void CProfile::DrawPreferenceTexts() {
  const FieldRef fields[3] = {PROFILE_PREFERENCE_FIELDS};
  for (int i = 0; i < 3; ++i) DrawField(*this, kPreference[i], fields[i].text);
}

void CProfile::UpdateButtons() {
  IDirectDrawSurface4* back = Back();
  // Hover pictures go to the back surface on each frame and vanish by themselves when the page is
  // redrawn without them.
  if (Hovered(kTabsLeft[0]))
    DrawCell(m_pButtons, 420, 0, 148, 119, 0, 94, back, false);
  else if (Hovered(kTabsLeft[1]))
    DrawCell(m_pButtons, 420, 119, 148, 119, 0, 221, back, false);
  else if (Hovered(kTabsLeft[2]))
    DrawCell(m_pButtons, 420, 238, 148, 119, 0, 349, back, false);
  else if (Hovered(kButtonA))
    DrawCell(m_pButtons, 0, 0, 112, 52, 14, 476, back, false);
  else if (Hovered(kButtonB))
    DrawCell(m_pButtons, 0, 52, 112, 52, 14, 529, back, false);

  for (int t = 0; t < 3; ++t) {
    // The left and the top tabs do the same. Texts and focus of the page being left are kept, and
    // so is a list that is open on the detail page.
    if (Clicked(kTabsLeft[t]) || Clicked(kTabsTop[t])) {
      m_iPage = t + 1;
      ConsumeClick();
    }
  }
  if (Clicked(kButtonA)) {
    DrawCell(m_pButtons, 112, 0, 112, 52, 14, 476, back, false);
    ConsumeClick();
    // No box takes input while the form is being sent. If it is refused, the member has to click a
    // field before typing again.
    m_iBasicFocus = m_iDetailFocus = m_iPreferenceFocus = 0;
    m_iState = 2;
  }
  if (Clicked(kButtonB)) {
    DrawCell(m_pButtons, 112, 52, 112, 52, 14, 529, back, false);
    ConsumeClick();
    m_iBasicFocus = m_iDetailFocus = m_iPreferenceFocus = 0;
    // State 2 is handled by SendModify here. In registration nothing is sent and the form is left.
    if (m_bModifyMode) {
      DebugPrint("수정 버튼이 눌렸다.");
      m_iState = 2;
    } else {
      SCREENMODE = ID_SCREENMODE_START;
    }
  }
}

// `toFront` is for callers that sleep afterwards: no frame would show the back surface during the
// pause. SendRegister passes false, since it draws the text anew on every frame.
void CProfile::ShowWarning(int n, bool toFront) {
  if (n < 0 || n > 3) return;
  platform::CopyText(m_szWarning, kWarnings[n]);
  if (!g_pDD) return;
  IDirectDrawSurface4* surface = toFront ? g_pDD->m_pPrimarySurface : g_pDD->m_pBackSurface;
  // The warning pictures are stacked 142 pixels apart, so warning 2 is taken from y = 284.
  DrawCell(m_pWarning, 0, n * 142, 458, 142, 171, 442, surface, false);
  DrawCell(m_pWarning, 0, 0, 246, 115, 285, 415, surface, true);
  g_pDD->PrintText2ToLiteral(surface, 313, 450, 442, 493, 12, 0xc80000, m_szWarning);
}

// Checks the form of a Korean resident registration number: digits, birth date and check digit. It
// cannot tell whether the number was ever issued.
bool CProfile::CheckRrn(const char* front, const char* back) {
  if (!front || !back) return false;
  // These tests guard the fixed indexes below. Characters beyond the first 6 and 7 are ignored.
  if (std::strlen(front) < 6 || std::strlen(back) < 7) return false;
  for (int i = 0; i < 6; ++i)
    if (front[i] < '0' || front[i] > '9') return false;
  for (int i = 0; i < 7; ++i)
    if (back[i] < '0' || back[i] > '9') return false;
  // The first digit of the second half gives sex and century; 1 and 2 are men and women born in
  // the 1900s, which fits the two-digit year range tested below.
  if (back[0] != '1' && back[0] != '2') return false;
  const int year = (front[0] - '0') * 10 + (front[1] - '0');
  const int month = (front[2] - '0') * 10 + (front[3] - '0');
  const int day = (front[4] - '0') * 10 + (front[5] - '0');
  // The day is not compared with the length of the month, so 31 February gets past this test and
  // is left to the check digit.
  if (year < 30 || year > 95 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  // The weights run on through both halves: six for the front, six for the first digits of the
  // back.
  static const int kWeights[12] = {2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5};
  int sum = 0;
  for (int i = 0; i < 6; ++i) sum += (front[i] - '0') * kWeights[i];
  for (int i = 0; i < 6; ++i) sum += (back[i] - '0') * kWeights[6 + i];
  // For 800101 and 123456 the front adds 16 + 5 + 7 = 28 and the back 8 + 18 + 6 + 12 + 20 + 30 =
  // 94, together 122. 122 % 11 is 1, 11 - 1 is 10, and the % 10 turns that into 0, so the seventh
  // digit must be 0. A remainder of 0 gives 11 and so the digit 1.
  return (11 - sum % 11) % 10 == back[6] - '0';
}

// Returns the first digit as a number, or 0 for a null or empty text. By the time SendForm calls
// it, CheckRrn has limited that digit to 1 or 2.
std::int32_t CProfile::GetSexPeopleNum(const char* back) { return back && back[0] ? back[0] - '0' : 0; }

// Looks for gaps page by page, then checks the registration number, then the password, and stops
// at the first problem with m_iPage on the page to correct. Telephone numbers, e-mail, education
// and the radio groups may be left empty.
bool CProfile::CheckFields() {
  const char* const basic[] = {m_szName,   m_szId,      m_szPassword, m_szRrnFront,
                               m_szRrnBack, m_szZipCode, m_szAddress};
  const char* const detail[] = {m_szHeight, m_szWeight, m_szBloodType, m_szHobby, m_szSpecialty, m_szWorkplace};
  const char* const preference[] = {m_szLikeStyle, m_szDislikeStyle, m_szAttitude};
  auto anyEmpty = [](const char* const* texts, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
      if (texts[i][0] == '\0') return true;
    return false;
  };
  // Shows warning n for a second and turns to page n. It returns false so that a caller can pass
  // the result straight on.
  auto fail = [this](int n) {
    ShowWarning(n, true);
    Sleep(kPause);
    m_iPage = n;
    return false;
  };
  if (anyEmpty(basic, std::size(basic))) return fail(1);
  if (anyEmpty(detail, std::size(detail)) || m_iJob == 0 || m_iDrink == 0 || m_iSmoke == 0) return fail(2);
  if (anyEmpty(preference, std::size(preference))) return fail(3);
  if (!CheckRrn(m_szRrnFront, m_szRrnBack)) {
    NoticeBox("%s", kBadRrn);
    // Box and field are both emptied; text left in a box would be copied back into the field at
    // its next focus.
    if (m_pBasicBoxes[5]) m_pBasicBoxes[5]->Clear();
    if (m_pBasicBoxes[4]) m_pBasicBoxes[4]->Clear();
    m_szRrnBack[0] = m_szRrnFront[0] = '\0';
    m_iPage = 1;
    return false;
  }
  // The password typed again must match, or a typo would become the account's password.
  if (std::strcmp(m_szPassword, m_szPasswordCheck) != 0) {
    NoticeBox("%s", kPasswordsDiffer);
    m_iPage = 1;
    return false;
  }
  return true;
}

// Call it after CheckFields, since nothing is tested here. The choices go out as their texts, not
// their numbers, and an unanswered one goes out as an empty text.
bool CProfile::SendForm(bool modify) {
  if (!CS) return false;
  const char* job = RowText(m_szJobText, m_iJob);
  const char* drink = RowText(m_szDrinkText, m_iDrink);
  const char* smoke = RowText(m_szSmokeText, m_iSmoke);
  const char* education = RowText(m_szEducationText, m_iEducation);
  const char* build = RowText(m_szBuildText, m_iBuild);
  const char* religion = RowText(m_szReligionText, m_iReligion);
  const char* times = RowText(m_szTimesText, m_iTimes);
  const char* yesNo = RowText(m_szYesNoText, m_iYesNo);
  if (modify) {
    CS->SendProfileModifyMessage(m_szId, m_szName, m_szPassword, m_szRrnFront, m_szRrnBack, m_szZipCode, m_szAddress,
                                 m_szTel1[0], m_szTel1[1], m_szTel2[0], m_szTel2[1], m_szTel2[2], m_szTel3[0],
                                 m_szTel3[1], m_szTel3[2], m_szEmail, m_szHeight, m_szWeight, m_szBloodType,
                                 m_szHobby, m_szSpecialty, m_szWorkplace, job, drink, smoke, education, build,
                                 religion, times, yesNo, m_szLikeStyle, m_szDislikeStyle, m_szAttitude);
  } else {
    // Registration also sends the sex digit, which the modification message does not carry. The
    // arguments are nearly all strings, so the compiler would not notice two of them swapped.
    CS->SendProfileRegisterMessage(m_szId, m_szName, m_szPassword, static_cast<DWORD>(GetSexPeopleNum(m_szRrnBack)),
                                   m_szRrnFront, m_szRrnBack, m_szZipCode, m_szAddress, m_szTel1[0], m_szTel1[1],
                                   m_szTel2[0], m_szTel2[1], m_szTel2[2], m_szTel3[0], m_szTel3[1], m_szTel3[2],
                                   m_szEmail, m_szHeight, m_szWeight, m_szBloodType, m_szHobby, m_szSpecialty,
                                   m_szWorkplace, job, drink, smoke, education, build, religion, times, yesNo,
                                   m_szLikeStyle, m_szDislikeStyle, m_szAttitude);
  }
  return true;
}

namespace {

// The notice of a refusal of registration or modification; false for a code not in the table.
bool ShowRefusal(std::int32_t code) {
  const char* text = nullptr;
  switch (code) {
    case PROFILE_ID_EXISTS:
      text = "같은 id가 벌써 등록되어 있다.";
      break;
    case PROFILE_OLD_VERSION:
      text = "버전이 틀리므로 자료실에서 최신버전으로 업그레이드 하세요";
      break;
    case PROFILE_BAD_NAME:
      text = "이름에 문제가 있습니다. 이름을 정확히 입력해 주세요";
      break;
    case PROFILE_BAD_AGE:
      text = "나이에 문제가 있습니다. 나이를 정확히 입력해 주세요";
      break;
    case PROFILE_BAD_ADDRESS:
      text = "주소에 문제가 있습니다. 주소를 정확히 입력해 주세요";
      break;
    case PROFILE_BAD_PHONE:
      text = "전화번호에 문제가 있습니다. 전화번호를 정확히 입력해 주세요";
      break;
    default:
      // The callers take false as "no answer yet" and go on waiting until the time-out.
      return false;
  }
  NoticeBox("%s", text);
  return true;
}

}  // namespace

// One step of the sending state, run once per frame. The first frame checks and sends the form;
// the later ones skip that part and poll for the answer, so the client keeps drawing while it
// waits.
void CProfile::SendRegister() {
  if (m_iState != 2) return;
  DrawCell(m_pButtons, 112, 0, 112, 52, 14, 476, Back(), false);
  ShowWarning(0, false);
  if (!g_bRegisterSent) {
    if (!CheckFields()) {
      Sleep(kPause);
      m_iState = 1;
      return;
    }
    g_bRegisterSent = true;
    SendForm(false);
    // The ten seconds count from the moment the form was sent, not from the click on the button.
    g_registerTimer.Reset();
  }
  if (g_registerTimer.IsElapsed(kReplyTimeOut)) {
    NoticeBox("%s", kTimeOut);
    m_iState = 1;
    return;
  }
  if (!CS) return;
  const std::int32_t code = CS->m_iProfileResult;
  if (code == PROFILE_OK) {
    // Cleared once it is used, or the old answer would be taken for the reply to the next form.
    CS->m_iProfileResult = 0;
    g_bRegisterSent = false;
    g_registerTimer.Reset();
    SCREENMODE = ID_SCREENMODE_SELECTCHAR;
  } else if (ShowRefusal(code)) {
    CS->m_iProfileResult = 0;
    // Lets the corrected form be sent when the button is pressed again.
    g_bRegisterSent = false;
    g_registerTimer.Reset();
    m_iState = 1;
  }
}

// Called frame after frame while the profile is being changed; it returns true once the server has
// accepted the change.
bool CProfile::ModifyMain() {
  if (!g_bOverlayStarted) {
    InitializeValue();
    // The boxes too: text left from an earlier registration must not be shown or sent.
    ClearBoxes();
    if (CS) CS->SendProfileRequestMessage();
    g_bOverlayStarted = true;
    m_iState = 1;
    // InitializeValue has just set the focus to 1. With 0 no box runs, so a cleared box is not
    // copied over a field that the server's answer has filled.
    m_iBasicFocus = m_iDetailFocus = m_iPreferenceFocus = 0;
    // Has to come after InitializeValue, which sets it back to 0. It selects the page without ID
    // editing and makes the second button send.
    m_bModifyMode = 1;
  }
  if (m_iState == 1) {
    DrawPage();
    UpdateButtons();
  }
  if (SendModify()) {
    // The next opening starts over with empty values and asks the server for the profile again.
    g_bOverlayStarted = false;
    return true;
  }
  return false;
}

// The counterpart of SendRegister with its own flag and timer. It reports success through its
// return value rather than by changing the screen mode, and true is returned for PROFILE_OK alone.
bool CProfile::SendModify() {
  if (m_iState != 2) return false;
  DrawCell(m_pButtons, 112, 52, 112, 52, 14, 529, Back(), false);
  if (!g_bModifySent) {
    if (!CheckFields()) {
      Sleep(kPause);
      m_iState = 1;
      return false;
    }
    g_bModifySent = true;
    SendForm(true);
    DebugPrint("메시지 보냈음");
    g_modifyTimer.Reset();
  }
  if (g_modifyTimer.IsElapsed(kReplyTimeOut)) {
    NoticeBox("%s", kTimeOut);
    m_iState = 1;
    return false;
  }
  if (!CS) return false;
  const std::int32_t code = CS->m_iProfileResult;
  if (code == PROFILE_OK) {
    CS->m_iProfileResult = 0;
    g_bModifySent = false;
    g_modifyTimer.Reset();
    return true;
  }
  // After a refusal the form returns with its texts kept, so the member can correct the one at
  // fault.
  if (ShowRefusal(code)) {
    CS->m_iProfileResult = 0;
    g_bModifySent = false;
    g_modifyTimer.Reset();
    m_iState = 1;
  }
  return false;
}
