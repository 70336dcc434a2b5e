/*
 * Draws the member's profile card and runs its two buttons, one for changing the data and one for
 * the lobby. Main works off m_iState once a frame: the card state draws and reads the mouse, the
 * modify state hands the frame to g_pProfile, and the leave state sets SCREENMODE. The outfit
 * comes from two places that must agree: list positions in this object pick pictures from
 * g_pSelectAccessary's tables, while image numbers in PI tell a suit from separates and find the
 * worn catalogue items. InitializeValue rearms the one-time work of the first card frame.
 */
#include "frontend/CProfileprint.h"

#include <cstring>

#include "core/CCursor.h"
#include "core/CLog.h"
#include "core/Globals.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/CWavePrimary.h"
#include "frontend/Advertise.h"
#include "frontend/CItemList.h"
#include "frontend/CProfile.h"
#include "frontend/CSelectAccessary.h"
#include "net/CMySocket2.h"
#include "net/CPlayer_info.h"
#include "platform/Clock.h"
#include "platform/Gdi.h"
#include "platform/Text.h"

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr const char* kFace = "굴림 & 굴림체 & 돋움 & 돋움체";

constexpr RECT kModifyArea = {306, 516, 438, 594};
constexpr RECT kLobbyArea = {481, 516, 613, 594};
constexpr int kModifyX = 306;
constexpr int kLobbyX = 489;
constexpr int kButtonY = 516;
constexpr DWORD kPressedPauseMs = 1500;

// Clothes kinds, the order of the dressing room's tables.
enum Kind { kTop = 0, kBottom = 1, kSuit = 2, kShoes = 3 };

// Source size and position of each kind's overlay, woman and man.
struct Placement {
  int width, height, x, y;
};
// These sizes and positions match the dressing room's own overlay table for both sexes, so the
// figure looks the same on the two screens. A change here needs the same change there.
constexpr Placement kWomanPlace[4] = {{185, 267, 33, 215}, {103, 245, 79, 300}, {127, 343, 67, 215}, {70, 173, 97, 397}};
constexpr Placement kManPlace[4] = {{200, 300, 33, 201}, {99, 251, 82, 305}, {149, 356, 59, 199}, {72, 68, 99, 499}};

bool IsWoman() { return g_iMySex == 2; }

// Right and bottom edges lie outside the area: for kModifyArea, x = 437 is a hit and x = 438 is
// not.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The length of the dressing room's list of that kind for the member's sex.
int KindLength(Kind kind) {
  using namespace KindCount;
  if (IsWoman()) {
    switch (kind) {
      case kTop: return wshirt;
      case kBottom: return wpant;
      case kSuit: return wcombi;
      default: return wshoes;
    }
  }
  switch (kind) {
    case kTop: return mshirt;
    case kBottom: return mpant;
    case kSuit: return mcombi;
    default: return mshoes;
  }
}

// Takes a position counted from 0, while the card's fields count from 1, so callers pass the field
// minus one and a field of 0 arrives as -1. The picture itself is checked too, because the
// dressing room can delete its pictures and keep the tables, which leaves null entries.
void DrawCloth(Kind kind, int position) {
  // A position outside the list (none, or a stale or bad number) has no picture to draw.
  if (!g_pSelectAccessary || !g_pDD || position < 0 || position >= KindLength(kind)) return;
  CBitmap** table = IsWoman() ? g_pSelectAccessary->m_ppWomanCloth[kind] : g_pSelectAccessary->m_ppManCloth[kind];
  if (!table || !table[position]) return;
  const Placement& p = IsWoman() ? kWomanPlace[kind] : kManPlace[kind];
  CBitmap* cloth = table[position];
  cloth->SetColorKey(kBlue);
  cloth->SetRect(0, 0, p.width, p.height);
  cloth->DirectDrawDest(p.x, p.y, g_pDD->m_pBackSurface, TRUE);
}

void Play(CWavePrimary* sound) {
  if (sound) sound->Play();
}

template <typename T>
void SafeDelete(T*& p) {
  delete p;
  // Nulling the pointer lets FreeResources run again, from a reload, DeleteResource or the
  // destructor, without deleting twice.
  p = nullptr;
}


}  // namespace

CProfileprint::~CProfileprint() { FreeResources(); }

void CProfileprint::InitializeValue() {
  m_iState = STATE_CARD;
  // Cleared so that the next card frame marks the worn items and asks the server for the member's
  // data once more. The worn marks are wiped here because MarkWornItems only sets them, and an
  // earlier outfit would stay marked.
  m_bExchanged = 0;
  if (g_pItemList)
    for (std::int32_t& worn : g_pItemList->m_bWorn) worn = 0;
}

void CProfileprint::InitializeResource() {
  g_Log.Write("CProfileprint : Initialize Resource - start");
  // A second load without a free replaces the first set rather than stranding it.
  FreeResources();
  IDirectDraw4* dd = g_pDD ? g_pDD->m_pDD4 : nullptr;
  m_pWomanProfile = new CBitmap(dd, "Images\\Profile\\WomanProfile.pic");
  m_pManProfile = new CBitmap(dd, "Images\\Profile\\ManProfile.pic");
  m_pPrintButton = new CBitmap(dd, "Images\\Profile\\PrintButton.pic");
  m_pClickSound = new CWavePrimary("Sounds\\ProfilePrinf\\click.wav", 10);
  m_pMoveSound = new CWavePrimary("Sounds\\ProfilePrinf\\move.wav", 10);
  g_Log.Write("CProfileprint : Initialize Resource - end");
}

void CProfileprint::DeleteResource() {
  g_Log.Write("CProfileprint : Delete Resource - start");
  FreeResources();
  g_Log.Write("CProfileprint : Delete Resource - end");
}

void CProfileprint::FreeResources() {
  SafeDelete(m_pWomanProfile);
  SafeDelete(m_pManProfile);
  SafeDelete(m_pPrintButton);
  SafeDelete(m_pClickSound);
  SafeDelete(m_pMoveSound);
}

void CProfileprint::ComputeLevel() {
  const std::int32_t level = PI ? PI->MyLevel : 0;
  // The tens digit gives the number of marks and the hundreds give the medal; the units are not
  // shown. Level 457 gives 45 % 10 = 5 marks and medal 4.
  m_iLevelMarks = (level / 10) % 10;
  m_iMedal = level / 100;
}

void CProfileprint::Main() {
  if (m_iState == STATE_CARD) {
    if (!m_bExchanged) {
      g_Log.Write("* ProfilePrint Main Start *");
      MarkWornItems();
      ExchangeData();
      m_bExchanged = 1;
    }
    ComputeLevel();
    DrawCard();
    UpdateButtons();
    if (g_pAdvertise) g_pAdvertise->Draw2(0, 0);
  }
  // These two run after the card so that a click handled in UpdateButtons takes effect in the same
  // frame: a new modify state gets its first overlay frame at once, and a leave state switches the
  // screen.
  RunModify();
  CheckLeave();
}

void CProfileprint::ExchangeData() {
  g_Log.Write("CProfileprint : Exchange Data - start");
  if (CS) CS->SendMyInfoRequestMessage();
  g_Log.Write("CProfileprint : Exchange Data - end");
}

void CProfileprint::RunModify() {
  if (m_iState != STATE_MODIFY) return;
  ComputeLevel();
  // The member form's modification overlay, one frame; true once the server accepted the change.
  if (g_pProfile && g_pProfile->ModifyMain()) {
    // The data is requested again because the server has just accepted new values. m_bExchanged
    // stays set, so going back to the card does not repeat the marking of worn items.
    ExchangeData();
    m_iState = STATE_CARD;
  }
}

void CProfileprint::CheckLeave() {
  if (m_iState == STATE_LEAVE) SCREENMODE = ID_SCREENMODE_LOBBY;
}

void CProfileprint::DrawCard() {
  if (!g_pDD) return;
  IDirectDrawSurface4* back = g_pDD->m_pBackSurface;
  if (m_pManProfile) {
    m_pManProfile->SetRect(0, 0, 800, 600);
    m_pManProfile->DirectDrawDest(0, 0, back, FALSE);
  }
  // The man's picture covers the whole 800 x 600 screen for both sexes, and a woman's card
  // replaces just the left 257 pixels of it. The order of the two blits therefore matters.
  if (IsWoman() && m_pWomanProfile) {
    m_pWomanProfile->SetRect(0, 0, 257, 600);
    m_pWomanProfile->DirectDrawDest(0, 0, back, FALSE);
  }
  DrawFace();
  DrawShoes(m_iShoes - 1);
  // PI->MyOne decides between suit and separates, while m_iOne, m_iUp and m_iDown say which
  // pictures to draw, so both sets must be stored together. Later pieces cover earlier ones: shoes
  // first, then the bottom, then the top over its waist.
  if (!PI || PI->MyOne == 0) {
    DrawDown(m_iDown - 1);
    DrawUp(m_iUp - 1);
  } else {
    DrawOne(m_iOne - 1);
  }
  DrawTexts();
  DrawLevelMarks(265, 466, m_iLevelMarks);
  DrawMedal(629, 426, m_iMedal);
}

void CProfileprint::DrawFace() {
  CBitmap* face = g_pSelectAccessary ? g_pSelectAccessary->m_pFace : nullptr;
  if (!face || !g_pDD) return;
  face->SetColorKey(kBlue);
  if (IsWoman()) {
    face->SetRect(0, 0, 95, 107);
    face->DirectDrawDest(84, 145, g_pDD->m_pBackSurface, TRUE);
  } else {
    face->SetRect(0, 0, 87, 87);
    face->DirectDrawDest(89, 138, g_pDD->m_pBackSurface, TRUE);
  }
}

void CProfileprint::DrawUp(int position) { DrawCloth(kTop, position); }
void CProfileprint::DrawDown(int position) { DrawCloth(kBottom, position); }
void CProfileprint::DrawOne(int position) { DrawCloth(kSuit, position); }
void CProfileprint::DrawShoes(int position) { DrawCloth(kShoes, position); }

void CProfileprint::DrawTexts() {
  if (!PI || !g_pDD) return;
  const CPlayer_info::Profile& p = PI->MyProfile;
  // Each entry carries its field's size because the array size is lost once the field is held as a
  // plain pointer, and the copy below needs it as a bound.
  struct Line {
    const char* text;
    std::size_t size;
    int x, y;
  };
  const Line lines[] = {
      {p.Name, sizeof p.Name, 330, 110},           {p.ID, sizeof p.ID, 445, 110},
      {p.Age, sizeof p.Age, 560, 110},             {p.Address, sizeof p.Address, 662, 110},
      {p.Height, sizeof p.Height, 504, 142},       {p.Weight, sizeof p.Weight, 617, 142},
      {p.Blood, sizeof p.Blood, 746, 142},         {p.Hobby, sizeof p.Hobby, 379, 169},
      {p.Special, sizeof p.Special, 620, 169},     {p.Job, sizeof p.Job, 379, 195},
      {p.Workplace, sizeof p.Workplace, 620, 195}, {p.Drink, sizeof p.Drink, 379, 221},
      {p.Smoke, sizeof p.Smoke, 620, 221},         {p.LikeStyle, sizeof p.LikeStyle, 556, 278},
      {p.DislikeStyle, sizeof p.DislikeStyle, 556, 302},
  };
  IDirectDrawSurface4* back = g_pDD->m_pBackSurface;
  // Bounded: a field filled from the network need not be terminated.
  char text[sizeof p.Attitude];
  for (const Line& l : lines) {
    platform::CopyText(text, sizeof text, l.text, l.size);
    g_pDD->DrawText(back, l.x, l.y, text, 12, 6, TRANSPARENT, RGB(0, 0, 0), 0, kFace);
  }
  platform::CopyText(text, p.Attitude, sizeof p.Attitude);
  g_pDD->DrawText2(back, 287, 353, 731, 417, text, 12, 6, TRANSPARENT, RGB(0, 0, 0), 0, kFace);
}

void CProfileprint::DrawLevelMarks(int x, int y, int n) {
  if (!m_pPrintButton || !g_pDD) return;
  if (n > 9) n = 10;
  m_pPrintButton->SetColorKey(kBlue);
  for (int k = 0; k < n; ++k) {
    m_pPrintButton->SetRect(0, 0, 33, 31);
    // Marks are 33 pixels wide and set 35 apart, so from x = 265 they start at 265, 300, 335 and
    // so on. A count of zero or less draws none.
    m_pPrintButton->DirectDrawDest(x + 35 * k, y, g_pDD->m_pBackSurface, TRUE);
  }
}

void CProfileprint::DrawMedal(int x, int y, int n) {
  if (!m_pPrintButton || !g_pDD || n < 0) return;
  if (n > 8) n = 8;
  // Cell tops by n / 3, a man's row then a woman's.
  static constexpr int kRows[2][3] = {{156, 322, 654}, {156, 488, 820}};
  // The sheet holds medals of 160 x 166 in rows of three. Medals 0 to 2 share the row at 156, and
  // below it the man's and woman's rows alternate. Medal 4 is row 1, column 1: left 160, top 322
  // for a man or 488 for a woman. The limit of 8 above keeps the row index within the table.
  const int top = kRows[IsWoman() ? 1 : 0][n / 3];
  m_pPrintButton->SetColorKey(kBlue);
  m_pPrintButton->SetRect(160 * (n % 3), top, 160, 166);
  m_pPrintButton->DirectDrawDest(x, y, g_pDD->m_pBackSurface, TRUE);
}

void CProfileprint::UpdateButtons() {
  if (!g_pDD) return;
  const bool overModify = Inside(kModifyArea, g_iMouseX, g_iMouseY);
  const bool overLobby = Inside(kLobbyArea, g_iMouseX, g_iMouseY);
  if (m_pPrintButton) {
    m_pPrintButton->SetColorKey(kBlue);
    if (overModify) {
      m_pPrintButton->SetRect(33, 0, 132, 78);
      m_pPrintButton->DirectDrawDest(kModifyX, kButtonY, g_pDD->m_pBackSurface, TRUE);
    } else if (overLobby) {
      m_pPrintButton->SetRect(165, 0, 132, 78);
      m_pPrintButton->DirectDrawDest(kLobbyX, kButtonY, g_pDD->m_pBackSurface, TRUE);
    }
  }
  if (overModify || overLobby) {
    // The flag makes the sound play once on entering a button instead of on every frame. Moving
    // straight from one button to the other stays silent, since the flag is cleared only when the
    // mouse is over neither.
    if (!m_bHoverSounded) {
      Play(m_pMoveSound);
      m_bHoverSounded = 1;
    }
  } else {
    m_bHoverSounded = 0;
  }

  const int clickX = g_iClickX, clickY = g_iClickY;
  const bool clickModify = Inside(kModifyArea, clickX, clickY);
  const bool clickLobby = !clickModify && Inside(kLobbyArea, clickX, clickY);
  if (!clickModify && !clickLobby) return;
  if (m_pPrintButton && m_pPrintButton->m_pSurface) {
    // This cell is given as left, top, right, bottom, unlike SetRect above, which takes a width
    // and height: 33 + 132 = 165. It has to be drawn before the Sleep below, which holds up the
    // whole frame for 1.5 seconds.
    RECT pressed = clickModify ? RECT{33, 78, 165, 156} : RECT{165, 78, 297, 156};
    g_pDD->BlitPrimary(clickModify ? kModifyX : kLobbyX, kButtonY, m_pPrintButton->m_pSurface, &pressed, 1);
  }
  if (g_pCursor) g_pCursor->DrawPressed(clickX - 9, clickY - 21);
  // Zero coordinates stand for no click, as (0, 0) lies in neither button area. Without this the
  // same click would count again when the card state returns.
  g_iClickX = 0;
  g_iClickY = 0;
  Play(m_pClickSound);
  Sleep(kPressedPauseMs);
  m_iState = clickModify ? STATE_MODIFY : STATE_LEAVE;
}

void CProfileprint::MarkWornItems() {
  g_Log.Write("나의 기본아이템 정보를 변수초기화완료");
  if (!PI || !g_pItemList) {
    g_Log.Write("나의 기본아이템 초기화 완료");
    return;
  }
  const bool woman = IsWoman();
  const char* kinds[4] = {woman ? "Wshr" : "Mshr", woman ? "Wpnt" : "Mpnt", woman ? "Wcom" : "Mcom",
                          woman ? "Wsho" : "Msho"};
  bool found[4] = {};
  // The count is held within 0 to 100 before it bounds the loop over the owned codes, so a bad
  // number cannot run the index out of that range.
  const int count = PI->MyItemCount < 0 ? 0 : PI->MyItemCount > 100 ? 100 : PI->MyItemCount;
  auto mark = [&](Kind kind, int e, int imageNo) {
    // Marks by catalogue index e, and found limits it to the first match of a kind, so a second
    // owned item with the same kind and image number is not marked or logged.
    g_pItemList->m_bWorn[e] = 1;
    static constexpr const char* kLines[4] = {
        "내가 입고 있는 상의는 %d이고 index = %d", "내가 입고 있는 하의는 %d이고 index = %d",
        "내가 입고 있는 정장는 %d이고 index = %d", "내가 입고 있는 신발는 %d이고 index = %d"};
    g_Log.Write(kLines[kind], imageNo, e);
    found[kind] = true;
  };
  for (int i = 0; i < count; ++i) {
    char code[ITEM_CODE_SIZE];
    // Bounded: the owned codes come from the server.
    platform::CopyText(code, PI->MyItemCode[i], sizeof PI->MyItemCode[i]);
    // An owned code the catalogue does not know stands for no catalogue entry at all.
    const int e = g_pItemList->FindItemIndex(code);
    if (e < 0 || e >= CItemList::kMaxItems) continue;
    const int image = g_pItemList->m_iImageNo[e];
    auto is = [&](Kind kind) { return std::strncmp(code, kinds[kind], ITEM_KIND_LENGTH) == 0; };
    if (is(kShoes) && image == PI->MyShoes && !found[kShoes]) mark(kShoes, e, PI->MyShoes);
    // A suit excludes separates. With MyOne = 12 only a suit code whose catalogue image number is
    // 12 is marked, and tops and bottoms are ignored; with MyOne = 0 the top and bottom are each
    // matched on their own.
    if (PI->MyOne != 0) {
      if (is(kSuit) && image == PI->MyOne && !found[kSuit]) mark(kSuit, e, PI->MyOne);
    } else {
      if (is(kTop) && image == PI->MyUp && !found[kTop]) mark(kTop, e, PI->MyUp);
      if (is(kBottom) && image == PI->MyDown && !found[kBottom]) mark(kBottom, e, PI->MyDown);
    }
  }
  g_Log.Write("나의 기본아이템 초기화 완료");
}
