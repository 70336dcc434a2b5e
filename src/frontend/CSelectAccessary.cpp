/*
 * Runs the dressing room, where the member browses garments and puts together the outfit for the
 * profile card. The first Main after a start loads the face, counts the garments, allocates tables
 * of those lengths, fills the basic entries from the script and appends the bought ones; each step
 * relies on the one before. From then on m_iState leads from the opening door to the wardrobe and
 * its pages. List positions count from 1, with 0 for none, while the tables count from 0.
 * Finishing writes positions to g_pProfileprint and image numbers to PI.
 */
#include "frontend/CSelectAccessary.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/CLog.h"
#include "core/CMainGameMode.h"
#include "core/Globals.h"
#include "core/Script.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/CFont.h"
#include "engine/CSurfaceTable.h"
#include "engine/CWavePrimary.h"
#include "engine/LoadPIC.h"
#include "frontend/Advertise.h"
#include "frontend/CItemList.h"
#include "frontend/CLobby.h"
#include "frontend/CProfileprint.h"
#include "frontend/CSelectChar.h"
#include "net/CPlayer_info.h"
#include "platform/Automation.h"
#include "platform/Gdi.h"
#include "platform/Text.h"

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr int kBarX = 272, kBarY = 290;
constexpr const char* kTextFace = "굴림 & 굴림체 & 돋움 & 돋움체";
// Catalogue image numbers name files; a number outside this range names none.
constexpr int kMaxImageNo = 9999;

constexpr int kSexMan = 1, kSexWoman = 2;

// Kind codes by sex (0 man, 1 woman) and kind.
constexpr const char* kKindCode[2][CSelectAccessary::KIND_COUNT] = {{"Mshr", "Mpnt", "Mcom", "Msho"},
                                                                     {"Wshr", "Wpnt", "Wcom", "Wsho"}};
constexpr const char* kAccessoryKinds[] = {"Xjew", "Xlea", "Xcos", "Xele", "Xtel", "Xdol", "Xund"};

// Overlay and large picture paths by sex and kind, with the image number twice.
constexpr const char* kOverlayPath[2][CSelectAccessary::KIND_COUNT] = {
    {"Images\\Clothes\\man\\Shirt\\shirt%d\\mShirt%d.pic", "Images\\Clothes\\man\\pent\\pent%d\\mpent%d.pic",
     "Images\\Clothes\\man\\combi\\combi%d\\mcombi%d.pic", "Images\\Clothes\\Man\\shoes\\shoes%d\\mshoes%d.pic"},
    {"Images\\Clothes\\woman\\Shirt\\shirt%d\\wShirt%d.pic", "Images\\Clothes\\woman\\pent\\pent%d\\wpent%d.pic",
     "Images\\Clothes\\woman\\combi\\combi%d\\wcombi%d.pic",
     "Images\\Clothes\\woman\\shoes\\shoes%d\\wshoes%d.pic"}};
constexpr const char* kLargePath[2][CSelectAccessary::KIND_COUNT] = {
    {"Images\\Clothes\\man\\Shirt\\shirt%d\\Dmshirt%d.pic", "Images\\Clothes\\man\\pent\\pent%d\\Dmpent%d.pic",
     "Images\\Clothes\\man\\combi\\combi%d\\Dmcombi%d.pic", "Images\\Clothes\\Man\\shoes\\shoes%d\\Dmshoes%d.pic"},
    {"Images\\Clothes\\woman\\Shirt\\shirt%d\\Dwshirt%d.pic", "Images\\Clothes\\woman\\pent\\pent%d\\Dwpent%d.pic",
     "Images\\Clothes\\woman\\combi\\combi%d\\Dwcombi%d.pic",
     "Images\\Clothes\\woman\\shoes\\shoes%d\\Dwshoes%d.pic"}};

// Source size, then screen position. The overlay and face values are repeated in the profile
// card's drawing code, so both places have to change together.
struct Place {
  int w, h, x, y;
};
// Avatar overlays by sex and kind, and the face.
constexpr Place kOverlay[2][CSelectAccessary::KIND_COUNT] = {
    {{200, 300, 33, 201}, {99, 251, 82, 305}, {149, 356, 59, 199}, {72, 68, 99, 499}},
    {{185, 267, 33, 215}, {103, 245, 79, 300}, {127, 343, 67, 215}, {70, 173, 97, 397}}};
constexpr Place kFacePlace[2] = {{87, 87, 89, 138}, {95, 107, 84, 145}};
// Large pictures by sex: clothes pages, shoes page.
constexpr Place kLarge[2][2] = {{{210, 360, 365, 100}, {180, 260, 380, 140}},
                                {{191, 346, 375, 106}, {147, 255, 397, 146}}};

// Indexed by category minus 1, as is kHighlight. The first two overlap between y = 292 and 302,
// where the hover search settles on the first because it stops at its first hit.
constexpr RECT kCompartment[5] = {
    {266, 24, 510, 302}, {266, 292, 510, 552}, {517, 24, 680, 352}, {517, 361, 680, 437}, {517, 437, 680, 502}};
constexpr RECT kHighlight[5] = {
    {0, 0, 250, 267}, {0, 268, 250, 523}, {251, 0, 405, 336}, {251, 337, 413, 412}, {251, 413, 413, 475}};

// The area is in screen coordinates and the other three are cells of the button sheet. The area
// decides hits and gives the top left corner for drawing, while the drawn size comes from the
// cell: the clothes page's select button reacts over 100 pixels but its cell is 99 wide.
struct Button {
  RECT area, normal, hover, pressed;
};
constexpr Button kLeave = {{610, 544, 697, 598}, {0, 527, 87, 581}, {174, 527, 261, 581}, {0, 581, 87, 635}};
constexpr Button kFinish = {{704, 544, 791, 598}, {87, 527, 174, 581}, {261, 527, 348, 581}, {87, 581, 174, 635}};

// Page buttons: [0] clothes pages, [1] shoes page.
constexpr Button kPrev[2] = {{{309, 261, 363, 299}, {99, 0, 153, 38}, {99, 38, 153, 76}, {99, 76, 153, 114}},
                             {{319, 288, 373, 326}, {99, 0, 153, 38}, {99, 38, 153, 76}, {99, 76, 153, 114}}};
constexpr Button kNext[2] = {{{578, 261, 632, 299}, {153, 0, 207, 38}, {153, 38, 207, 76}, {153, 76, 207, 114}},
                             {{568, 288, 623, 326}, {153, 0, 207, 38}, {153, 38, 207, 76}, {153, 76, 207, 114}}};
constexpr Button kSelect[2] = {{{505, 463, 605, 492}, {0, 0, 99, 29}, {0, 58, 99, 87}, {0, 116, 99, 145}},
                               {{491, 415, 594, 444}, {0, 175, 99, 204}, {0, 234, 99, 263}, {0, 293, 99, 322}}};
constexpr Button kBack[2] = {{{505, 492, 605, 521}, {0, 29, 99, 58}, {0, 87, 99, 116}, {0, 145, 99, 174}},
                             {{491, 444, 594, 473}, {0, 204, 99, 233}, {0, 263, 99, 292}, {0, 322, 99, 351}}};

// Right and bottom edges are excluded, so touching buttons do not both react: on a clothes page y
// = 491 is the select button and y = 492 the back button.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

bool ClickIn(const RECT& r) { return Inside(r, g_iClickX, g_iClickY); }

// Puts the click at (0, 0), which lies in none of the areas used here. DoButton leaves the click
// in place, so a caller that acts on one must call this, or the next button or frame may see it
// again.
void ConsumeClick() { g_iClickX = g_iClickY = 0; }

void Play(CWavePrimary* sound) {
  if (sound) sound->Play();
}

IDirectDrawSurface4* Back() { return g_pDD ? g_pDD->m_pBackSurface : nullptr; }
IDirectDrawSurface4* Visible() { return g_pDD ? g_pDD->m_pPrimarySurface : nullptr; }

// The cell is taken by value so that callers can pass a literal and Blit can still be given its
// address. A picture that is not loaded is simply not drawn.
void BlitCell(int x, int y, IDirectDrawSurface4* sheet, RECT cell, int key) {
  if (g_pDD && sheet) g_pDD->Blit(x, y, sheet, &cell, key);
}

// Draws the button's pressed look when clicked, its hovered look under the mouse, else (when
// `normal`) its normal look. True for a click in it.
bool DoButton(const Button& b, IDirectDrawSurface4* sheet, bool normal) {
  const int x = b.area.left, y = b.area.top;
  if (ClickIn(b.area)) {
    BlitCell(x, y, sheet, b.pressed, 1);
    return true;
  }
  if (Inside(b.area, g_iMouseX, g_iMouseY))
    BlitCell(x, y, sheet, b.hover, 1);
  else if (normal)
    BlitCell(x, y, sheet, b.normal, 1);
  return false;
}

// Draws to the visible surface because loading happens inside a single frame. The five steps are
// the face, the counts, the allocated tables, the basic garments and the bought garments.
void Progress(int step) {
  if (g_pMainGameMode && g_pDD) g_pMainGameMode->DrawProgressBar(Visible(), step, 5, kBarX, kBarY);
}

// Returns a reference so that CountItems can reset and raise the global counter through it. The
// entries must stay in the order of the KIND_ values that index them; a sex other than kSexMan
// gives the woman's counters.
std::int32_t& Counter(int sex, int kind) {
  namespace K = KindCount;
  static std::int32_t* const man[] = {&K::mshirt, &K::mpant, &K::mcombi, &K::mshoes};
  static std::int32_t* const woman[] = {&K::wshirt, &K::wpant, &K::wcombi, &K::wshoes};
  return *(sex == kSexMan ? man : woman)[kind];
}

int SexIndex(int sex) { return sex == kSexMan ? 0 : 1; }

// The kind (0-3) of a code of the sex's clothes, else -1. Codes are read at most their field's
// width, as an owned code need not be terminated.
int KindOf(const char* code, std::size_t width, int sexIndex) {
  // A code shorter than the kind prefix is turned away first, which also keeps the comparison
  // below within the field when it has no terminator.
  if (!code || strnlen(code, width) < ITEM_KIND_LENGTH) return -1;
  for (int k = 0; k < CSelectAccessary::KIND_COUNT; ++k)
    if (std::strncmp(code, kKindCode[sexIndex][k], ITEM_KIND_LENGTH) == 0) return k;
  return -1;
}

bool IsAccessoryKind(const char* code, std::size_t width) {
  if (!code || strnlen(code, width) < ITEM_KIND_LENGTH) return false;
  for (const char* kind : kAccessoryKinds)
    if (std::strncmp(code, kind, ITEM_KIND_LENGTH) == 0) return true;
  return false;
}

int OwnedCount() {
  if (!PI) return 0;
  int n = PI->MyItemCount;
  // The limit follows the declared array, so it stays right if the array is resized. A negative or
  // too large count from the player data is brought into range, as callers index MyItemCode with
  // it.
  constexpr int kMax = static_cast<int>(sizeof PI->MyItemCode / sizeof PI->MyItemCode[0]);
  if (n < 0) n = 0;
  if (n > kMax) n = kMax;
  return n;
}

template <typename T>
void SafeDelete(T*& p) {
  delete p;
  p = nullptr;
}

}  // namespace

CSelectAccessary::CSelectAccessary() {
  // Set here and not in InitializeValue, because a reset of the values does not free the tables
  // this flag vouches for.
  m_bClothesLoaded = 0;
  InitializeValue();
  // The function captures nothing and reads PI when it runs, so it does not depend on this object
  // staying alive. It gives the top, bottom, suit and shoes numbers, or an empty text without a
  // player.
  platform::RegisterProbe("outfit", [] {
    if (!PI) return std::string();
    char text[96];
    std::snprintf(text, sizeof text, "%d %d %d %d", PI->MyUp, PI->MyDown, PI->MyOne, PI->MyShoes);
    return std::string(text);
  });
}

CSelectAccessary::~CSelectAccessary() {
  FreeTables();
  SafeDelete(m_pFace);
  FreeSounds();
}

void CSelectAccessary::InitializeValue() {
  g_Log.Write("CSelectAccessary - InitializeValue - Start");
  m_bFaceLoaded = 0;
  // With both flags clear the next Main loads again and rebuilds the lists, where a return from
  // face selection would reuse them.
  m_bStarted = 0;
  m_bReturned = 0;
  ClearSelection();
  for (std::int32_t& pos : m_iPagePos) pos = 1;
  m_iDoorStep = 0;
  m_bInfoBox = 0;
  m_iHover = 1;
  m_iState = STATE_DOOR;
  g_Log.Write("CSelectAccessary - InitializeValue - End");
}

void CSelectAccessary::ClearSelection() {
  m_bSuitChosen = m_bTopChosen = m_bBottomChosen = m_bShoesChosen = m_bAccessaryChosen = 0;
  m_iChosenSuit = m_iChosenTop = m_iChosenBottom = m_iChosenShoes = m_iChosenAccessary = 0;
}

void CSelectAccessary::FreeSounds() {
  SafeDelete(m_pTurnOnSound);
  SafeDelete(m_pNextClothSound);
  SafeDelete(m_pClothSelectSound);
  SafeDelete(m_pNextClickSound);
  SafeDelete(m_pBackClickSound);
}

void CSelectAccessary::InitializeResource() {
  g_Log.Write("옷장 선택 : InitializeResource - start");
  g_Log.Write("옷장 선택 : 스크립트 완료");
  // A second load (a new batch after a meeting) replaces the first rather than stranding it.
  FreeRoomResources();
  CSurfaceTable* t = g_pSurfaceTable;
  if (t && g_pDD) {
    t->m_pDoor = LoadPIC("Images\\Dressingroom\\Door.pic");
    t->m_pDressButton = LoadPIC("Images\\Dressingroom\\Button.pic");
    // Only the sheets that are blitted with a colour key need one set: this one and the wbri or
    // mbri sheet. The room, door, frames and information panels are drawn without it.
    g_pDD->SetSurfaceColorKey(t->m_pDressButton, kBlue);
    if (g_iMySex == kSexWoman) {
      t->m_pWomanDressingroom = LoadPIC("Images\\Dressingroom\\WomanDressingroom.pic");
      t->m_pWbri = LoadPIC("Images\\Dressingroom\\wbri.pic");
      t->m_pWsmallselect = LoadPIC("Images\\Dressingroom\\wsmallselect.pic");
      t->m_pWbigselect = LoadPIC("Images\\Dressingroom\\wbigselect.pic");
      t->m_pWhinfo = LoadPIC("Images\\Dressingroom\\whinfo.pic");
      g_pDD->SetSurfaceColorKey(t->m_pWbri, kBlue);
    } else if (g_iMySex == kSexMan) {
      t->m_pManDressingroom = LoadPIC("Images\\Dressingroom\\manDressingroom.pic");
      t->m_pMbri = LoadPIC("Images\\Dressingroom\\mbri.pic");
      t->m_pMsmallselect = LoadPIC("Images\\Dressingroom\\msmallselect.pic");
      t->m_pMbigselect = LoadPIC("Images\\Dressingroom\\mbigselect.pic");
      t->m_pMhinfo = LoadPIC("Images\\Dressingroom\\mhinfo.pic");
      g_pDD->SetSurfaceColorKey(t->m_pMbri, kBlue);
    }
  }
  m_pTurnOnSound = new CWavePrimary("Sounds\\SelectAccessary\\turn_on.wav", 10);
  m_pNextClothSound = new CWavePrimary("Sounds\\SelectAccessary\\next_cloth.wav", 10);
  m_pClothSelectSound = new CWavePrimary("Sounds\\SelectAccessary\\cloth_select.wav", 10);
  m_pNextClickSound = new CWavePrimary("Sounds\\SelectAccessary\\next_click.wav", 10);
  m_pBackClickSound = new CWavePrimary("Sounds\\SelectAccessary\\back_click.wav", 10);
  g_Log.Write("옷장 선택 : InitializeResource - end");
}

void CSelectAccessary::DeleteResource() {
  g_Log.Write("CSelectAccessary - DeleteResource - Start");
  FreeRoomResources();
  g_Log.Write("CSelectAccessary - DeleteResource - End");
}

void CSelectAccessary::FreeRoomResources() {
  if (CSurfaceTable* t = g_pSurfaceTable) {
    // Both sexes: the member's sex may have changed since the pictures were loaded.
    for (IDirectDrawSurface4** slot :
         {&t->m_pDoor, &t->m_pDressButton, &t->m_pWomanDressingroom, &t->m_pWbri, &t->m_pWsmallselect,
          &t->m_pWbigselect, &t->m_pWhinfo, &t->m_pManDressingroom, &t->m_pMbri, &t->m_pMsmallselect,
          &t->m_pMbigselect, &t->m_pMhinfo})
      t->SafeRelease(*slot);
  }
  // The sounds go with the room's pictures, so a reload does not strand them.
  FreeSounds();
}

// The sex the tables were built for wins over g_iMySex while tables exist. If the member's sex
// changes in between, the readers still look at the tables that were filled and not at the null
// ones of the other sex.
bool CSelectAccessary::Man() const { return (m_iTableSex ? m_iTableSex : g_iMySex) == kSexMan; }

int CSelectAccessary::KindOfCategory(int category) {
  switch (category) {
    case CATEGORY_TOP: return KIND_TOP;
    case CATEGORY_BOTTOM: return KIND_BOTTOM;
    case CATEGORY_SUIT: return KIND_SUIT;
    case CATEGORY_SHOES: return KIND_SHOES;
    default: return -1;
  }
}

int CSelectAccessary::CategoryOfKind(int kind) {
  static constexpr int kCategory[KIND_COUNT] = {CATEGORY_TOP, CATEGORY_BOTTOM, CATEGORY_SUIT, CATEGORY_SHOES};
  return kind >= 0 && kind < KIND_COUNT ? kCategory[kind] : 0;
}

int CSelectAccessary::ListLength(int kind) const {
  // A length of 0 makes Overlay, Large, EntryName and EntryPrice reject every position, so this
  // one test covers the time before the lists are loaded.
  if (kind < 0 || kind >= KIND_COUNT || !m_bClothesLoaded) return 0;
  return m_iTableLength[kind];
}

CBitmap* CSelectAccessary::Overlay(int kind, int position) const {
  if (position < 1 || position > ListLength(kind)) return nullptr;
  CBitmap** table = Man() ? m_ppManCloth[kind] : m_ppWomanCloth[kind];
  // Position 1 is element 0. An entry that got no picture gives null, which callers must expect.
  return table ? table[position - 1] : nullptr;
}

CBitmap* CSelectAccessary::Large(int kind, int position) const {
  if (position < 1 || position > ListLength(kind)) return nullptr;
  CBitmap** table = Man() ? m_ppManClothLarge[kind] : m_ppWomanClothLarge[kind];
  return table ? table[position - 1] : nullptr;
}

const char* CSelectAccessary::EntryName(int kind, int position) const {
  if (position < 1 || position > ListLength(kind)) return "";
  char(*table)[kTextSize] = Man() ? m_pszManClothName[kind] : m_pszWomanClothName[kind];
  return table ? table[position - 1] : "";
}

const char* CSelectAccessary::EntryPrice(int kind, int position) const {
  if (position < 1 || position > ListLength(kind)) return "";
  char(*table)[kTextSize] = Man() ? m_pszManClothPrice[kind] : m_pszWomanClothPrice[kind];
  return table ? table[position - 1] : "";
}

// Needs both a loaded overlay and an image number above 0. It guards selecting, drawing and
// finishing alike, so an entry without a picture can be paged to but not worn.
bool CSelectAccessary::IsWearable(int kind, int position) const {
  const CBitmap* overlay = Overlay(kind, position);
  if (!overlay || !overlay->m_pSurface) return false;
  return ImageNumber(kind, position) > 0;
}

int CSelectAccessary::ImageNumber(int kind, int position) const {
  if (position < 1 || position > ListLength(kind)) return 0;
  // A basic garment's number is its own position, and only bought ones have theirs stored. If a
  // kind had 5 basic garments, position 3 would give 3 and position 6 would read element 5 of
  // m_piImageNo.
  if (position <= kBasicCount[kind]) return position;
  return m_piImageNo[kind] ? m_piImageNo[kind][position - 1] : 0;
}

void CSelectAccessary::CountItems() {
  if (!PI) return;
  g_Log.Write("Item Total Num = %d money = %d", PI->MyItemCount, PI->MyMoney);
  // The counters of the member's sex start at the basic garments, and each owned code of a kind
  // adds one: 5 basic tops and two owned top codes make 7. ReadClothScriptInfo takes its table
  // lengths from these counters, so this has to run first.
  for (int k = 0; k < KIND_COUNT; ++k) Counter(g_iMySex == kSexMan ? kSexMan : kSexWoman, k) = kBasicCount[k];
  const int owned = OwnedCount();
  constexpr std::size_t kWidth = sizeof PI->MyItemCode[0];
  for (int i = 0; i < owned; ++i) {
    const char* code = PI->MyItemCode[i];
    // One longer than the field, so a code that fills its whole width still ends with a terminator
    // when it is logged.
    char shown[kWidth + 1];
    platform::CopyText(shown, code, kWidth);
    g_Log.Write("%d Item = %s", i + 1, shown);
    const int man = KindOf(code, kWidth, 0), woman = KindOf(code, kWidth, 1);
    if (man >= 0)
      ++Counter(kSexMan, man);
    else if (woman >= 0)
      ++Counter(kSexWoman, woman);
    else if (IsAccessoryKind(code, kWidth))
      ++KindCount::access;
  }
  namespace K = KindCount;
  g_Log.Write("mshirt : %d, mpant = %d, mcombi = %d, mshoes = %d access = %d", K::mshirt, K::mpant, K::mcombi, K::mshoes,
              K::access);
  g_Log.Write("wshirt : %d, wpant = %d, wcombi = %d, wshoes = %d ", K::wshirt, K::wpant, K::wcombi, K::wshoes);
}

// The kind's tables must exist for m_iTableSex and index must be below their length. Pictures
// already in the slot are deleted first, so an entry can be loaded again.
void CSelectAccessary::LoadEntryPictures(int kind, int index, int imageNo) {
  const int s = SexIndex(m_iTableSex);
  char overlay[96], large[96];
  // The number appears in both the folder and the file name: a man's top with number 3 is
  // shirt3\mShirt3.pic, with Dmshirt3.pic as the large picture. With four-digit numbers the
  // longest path has 52 characters, well within the buffers.
  std::snprintf(overlay, sizeof overlay, kOverlayPath[s][kind], imageNo, imageNo);
  std::snprintf(large, sizeof large, kLargePath[s][kind], imageNo, imageNo);
  CBitmap** cloth = s == 0 ? m_ppManCloth[kind] : m_ppWomanCloth[kind];
  CBitmap** big = s == 0 ? m_ppManClothLarge[kind] : m_ppWomanClothLarge[kind];
  delete cloth[index];
  delete big[index];
  cloth[index] = new CBitmap(g_pDD ? g_pDD->m_pDD4 : nullptr, overlay);
  cloth[index]->SetColorKey(kBlue);
  big[index] = new CBitmap(g_pDD ? g_pDD->m_pDD4 : nullptr, large);
  big[index]->SetColorKey(kBlue);
}

void CSelectAccessary::ReadClothScriptInfo() {
  g_Log.Write("CSelectAccessary - ReadClothScriptInfo - Start");
  // Tables of an earlier build that nobody freed would be lost to the new ones.
  if (m_iTableSex) {
    const std::uint8_t loaded = m_bClothesLoaded;
    m_bClothesLoaded = 1;
    FreeTables();
    m_bClothesLoaded = loaded;
  }
  Script script("textfile\\clothesinfo.skr");
  const int records = script.CountRecords();
  // The sex is fixed here for the life of the tables. Reading and freeing go by this value and not
  // by g_iMySex.
  m_iTableSex = g_iMySex == kSexMan ? kSexMan : kSexWoman;
  const int s = SexIndex(m_iTableSex);
  for (int k = 0; k < KIND_COUNT; ++k) {
    int length = Counter(m_iTableSex, k);
    if (length < 0) length = 0;
    // The stored length, not the counter, is what later code must use: counters can exceed
    // kMaxEntries, and the tables cannot.
    if (length > kMaxEntries) length = kMaxEntries;
    m_iTableLength[k] = length;
    if (length == 0) {
      // Page position 0 stands for an empty list. The kind's tables stay null, which the accessors
      // and FreeTables allow for.
      m_iPagePos[CategoryOfKind(k) - 1] = 0;
      continue;
    }
    // The trailing parentheses zero the memory here and in the tables below. An entry that is
    // never filled therefore has an empty name and price, image number 0 and null pictures, and
    // the accessors rely on that.
    auto* names = new char[length][kTextSize]();
    auto* prices = new char[length][kTextSize]();
    (s == 0 ? m_pszManClothName : m_pszWomanClothName)[k] = names;
    (s == 0 ? m_pszManClothPrice : m_pszWomanClothPrice)[k] = prices;
    m_piImageNo[k] = new std::int32_t[length]();
    (s == 0 ? m_ppManCloth : m_ppWomanCloth)[k] = new CBitmap*[length]();
    (s == 0 ? m_ppManClothLarge : m_ppWomanClothLarge)[k] = new CBitmap*[length]();
    // A page position beyond a shorter list would show nothing.
    std::int32_t& pos = m_iPagePos[CategoryOfKind(k) - 1];
    if (pos > length) pos = length;
  }
  if (KindCount::access == 0) m_iPagePos[CATEGORY_ACCESSARY - 1] = 0;
  Progress(3);
  if (s == 1) g_Log.Write("여자 옷 이미지 로딩 ");
  int taken[KIND_COUNT] = {};
  for (int r = 1; r <= records; ++r) {
    char code[ITEM_CODE_SIZE];
    platform::CopyText(code, script.GetString(r, 1));
    const int k = KindOf(code, sizeof code, s);
    if (s == 0 && std::strncmp(code, "Mcom", ITEM_KIND_LENGTH) == 0) g_Log.Write("co3 = %d", taken[KIND_SUIT]);
    // Only the first kBasicCount records of a kind are used. The second limit matters when the
    // table was cut shorter than that.
    if (k < 0 || taken[k] >= kBasicCount[k] || taken[k] >= m_iTableLength[k]) continue;
    const int index = taken[k]++;
    char(*names)[kTextSize] = (s == 0 ? m_pszManClothName : m_pszWomanClothName)[k];
    char(*prices)[kTextSize] = (s == 0 ? m_pszManClothPrice : m_pszWomanClothPrice)[k];
    // Bounded: a name or price of the file may be longer than its entry.
    platform::CopyText(names[index], script.GetString(r, 2));
    platform::CopyText(prices[index], script.GetString(r, 3));
    // Basic garments are numbered by their order in the script: the third record of a kind goes to
    // index 2 and loads picture 3. ImageNumber returns the position on the same assumption, so
    // reordering records changes which name and price go with which picture.
    LoadEntryPictures(k, index, index + 1);
  }
  // Records without a single basic garment of this sex: the member could not dress, so the file
  // is reported as holding nothing.
  bool any = false;
  for (int k = 0; k < KIND_COUNT; ++k) any = any || taken[k] > 0;
  if (!any) script.NoticeNoData();
  if (s == 0) g_Log.Write("이미지 로딩 끝");
  g_Log.Write("CSelectAccessary - Read_BasicItemInfo - end");
}

void CSelectAccessary::Read_BuyAndSellItemInfo() {
  g_Log.Write("CSelectAccessary - Read_BuyAndSellItemInfo - Start");
  const int s = SexIndex(m_iTableSex);
  int fill[KIND_COUNT];
  // Bought garments start right after the basic ones, even if the script held fewer basic records,
  // because ImageNumber draws the line between the two at kBasicCount.
  for (int k = 0; k < KIND_COUNT; ++k) fill[k] = kBasicCount[k];
  const int owned = OwnedCount();
  int items = g_pItemList ? g_pItemList->m_iItemCount : 0;
  if (items < 0) items = 0;
  if (items > CItemList::kMaxItems) items = CItemList::kMaxItems;
  constexpr std::size_t kWidth = sizeof PI->MyItemCode[0];
  static constexpr const char* kManLine[KIND_COUNT] = {
      "code %d = %s 상의 name = %s, value = %s path1 = %s path2 = %s",
      "code %d = %s 하의 name = %s, value = %s path1 = %s path2 = %s",
      "코드%d = %s 정장 name = %s, value = %s path1 = %s path2 = %s",
      "코드%d = %s 신발 name = %s, value = %s path1 = %s path2 = %s"};
  static constexpr const char* kWomanLine[KIND_COUNT] = {"상의 name = %s, value = %s path1 = %s path2 = %s",
                                                         "하의 name = %s, value = %s path1 = %s path2 = %s",
                                                         "정장 name = %s, value = %s path1 = %s path2 = %s",
                                                         "신발 name = %s, value = %s path1 = %s path2 = %s"};
  for (int i = 0; i < owned && m_iTableSex; ++i) {
    char code[kWidth + 1];
    platform::CopyText(code, PI->MyItemCode[i], kWidth);
    const int k = KindOf(code, sizeof code, s);
    if (k < 0) continue;
    for (int e = 0; e < items; ++e) {
      if (std::strncmp(code, g_pItemList->m_szCode[e], ITEM_CODE_SIZE) != 0) continue;
      // The table can be shorter than the number of owned garments because of the kMaxEntries
      // limit; whatever does not fit is left out.
      if (fill[k] >= m_iTableLength[k]) continue;
      const int imageNo = g_pItemList->m_iImageNo[e];
      // The place is used up before the image number is checked, so a bad number leaves a gap at
      // this position. Owned codes that the catalogue lacks instead leave unused places at the end
      // of the list.
      const int index = fill[k]++;
      // An image number that names no picture leaves the entry empty: it shows nothing and cannot
      // be worn.
      if (imageNo < 1 || imageNo > kMaxImageNo) continue;
      char(*names)[kTextSize] = (s == 0 ? m_pszManClothName : m_pszWomanClothName)[k];
      char(*prices)[kTextSize] = (s == 0 ? m_pszManClothPrice : m_pszWomanClothPrice)[k];
      platform::CopyText(names[index], g_pItemList->m_szName[e], sizeof g_pItemList->m_szName[e]);
      std::snprintf(prices[index], kTextSize, "%d원", g_pItemList->m_iPrice[e]);
      // StoreOutfit needs this number later through ImageNumber, and without it IsWearable would
      // refuse the garment even with its pictures loaded.
      m_piImageNo[k][index] = imageNo;
      LoadEntryPictures(k, index, imageNo);
      char path1[96], path2[96];
      std::snprintf(path1, sizeof path1, kOverlayPath[s][k], imageNo, imageNo);
      std::snprintf(path2, sizeof path2, kLargePath[s][k], imageNo, imageNo);
      if (s == 0)
        g_Log.Write(kManLine[k], i + 1, code, names[index], prices[index], path1, path2);
      else
        g_Log.Write(kWomanLine[k], names[index], prices[index], path1, path2);
    }
  }
  // Coming from the lobby, the room opens with the outfit that the card still holds. The lobby's
  // flag is cleared at the end, so a later rebuild does not put that outfit on again.
  if (g_pLobby && g_pLobby->m_bToWardrobe == 1 && g_pProfileprint) {
    const CProfileprint* card = g_pProfileprint;
    // Positions from the card are checked against the lists: one that names no entry is not worn.
    auto pick = [this](int kind, int position, std::int32_t* chosen) {
      // With a list of 6, position 4 is kept, while position 9 falls back to 1 and reports not
      // worn. An empty list gives 0. The page opens at the resulting position in each case.
      const bool ok = position >= 1 && position <= ListLength(kind);
      *chosen = ok ? position : (ListLength(kind) > 0 ? 1 : 0);
      m_iPagePos[CategoryOfKind(kind) - 1] = *chosen;
      return ok && IsWearable(kind, position);
    };
    m_iChosenAccessary = card->m_iAccessary;
    if (KindCount::access > 0 && card->m_iAccessary >= 1 && card->m_iAccessary <= KindCount::access)
      m_iPagePos[CATEGORY_ACCESSARY - 1] = card->m_iAccessary;
    m_bShoesChosen = pick(KIND_SHOES, card->m_iShoes, &m_iChosenShoes) ? 1 : 0;
    if (card->m_iOne == 0) {
      m_bTopChosen = pick(KIND_TOP, card->m_iUp, &m_iChosenTop) ? 1 : 0;
      m_bBottomChosen = pick(KIND_BOTTOM, card->m_iDown, &m_iChosenBottom) ? 1 : 0;
      // Called for its side effect of putting the unused kind's page at its first entry; the
      // result is ignored because a suit and separates are not worn together. The other branch
      // does the same for top and bottom.
      pick(KIND_SUIT, 1, &m_iChosenSuit);
      m_bSuitChosen = 0;
    } else {
      m_bSuitChosen = pick(KIND_SUIT, card->m_iOne, &m_iChosenSuit) ? 1 : 0;
      pick(KIND_TOP, 1, &m_iChosenTop);
      pick(KIND_BOTTOM, 1, &m_iChosenBottom);
      m_bTopChosen = m_bBottomChosen = 0;
    }
    g_Log.Write("상의 = %d", m_iPagePos[CATEGORY_TOP - 1]);
    g_pLobby->m_bToWardrobe = 0;
  }
  g_Log.Write("CSelectAccessary - Read_BuyAndSellItemInfo - End");
}

// Deletes the pictures but keeps the tables, lengths, names and prices. The slots become null, so
// calling it again does nothing and readers find no picture.
void CSelectAccessary::DeleteEntryPictures() {
  for (int k = 0; k < KIND_COUNT; ++k)
    for (CBitmap** table : {m_ppManCloth[k], m_ppManClothLarge[k], m_ppWomanCloth[k], m_ppWomanClothLarge[k]})
      if (table)
        for (int i = 0; i < m_iTableLength[k]; ++i) SafeDelete(table[i]);
}

void CSelectAccessary::FreeTables() {
  // The pictures go first: they are reachable only through the tables, and the loop that finds
  // them needs the lengths that are set to 0 further down.
  DeleteEntryPictures();
  for (int k = 0; k < KIND_COUNT; ++k) {
    for (CBitmap*** table : {&m_ppManCloth[k], &m_ppManClothLarge[k], &m_ppWomanCloth[k], &m_ppWomanClothLarge[k]}) {
      delete[] *table;
      *table = nullptr;
    }
    for (char(**table)[kTextSize] :
         {&m_pszManClothName[k], &m_pszManClothPrice[k], &m_pszWomanClothName[k], &m_pszWomanClothPrice[k]}) {
      delete[] *table;
      *table = nullptr;
    }
    delete[] m_piImageNo[k];
    m_piImageNo[k] = nullptr;
    m_iTableLength[k] = 0;
  }
  // Zero means that no tables exist. InitializeFaceResource checks it and rebuilds the lists, even
  // on a return from face selection.
  m_iTableSex = 0;
}

void CSelectAccessary::DeleteClothesResource() {
  if (!m_bClothesLoaded) return;
  g_Log.Write("CSelectAccessary - DeleteClothesResource - Start");
  SafeDelete(m_pFace);
  m_bFaceLoaded = 0;
  // The tables' own lengths and sex, not the counters or g_iMySex, which may have changed since.
  FreeTables();
  m_bClothesLoaded = 0;
  g_Log.Write("CSelectAccessary - DeleteClothesResource - End");
}

void CSelectAccessary::DeleteClothesPictures() {
  SafeDelete(m_pFace);
  m_bFaceLoaded = 0;
  DeleteEntryPictures();
  // Coming back from face selection would reuse the lists without their pictures.
  m_bReturned = 0;
}

void CSelectAccessary::InitializeFaceResource() {
  g_Log.Write("옷장 선택 : InitializeFaceResource - start");
  // Has to be set before the lists are built. ListLength gives 0 while it is clear, and the
  // preselection at the end of Read_BuyAndSellItemInfo would then reject every position of the
  // card.
  m_bClothesLoaded = 1;
  if (m_bFaceLoaded == 1) {
    g_Log.Write("옷장 선택 : DeleteFace");
    SafeDelete(m_pFace);
  }
  const int face = PI ? PI->MyFace : 0;
  char path[64];
  const bool man = g_iMySex == kSexMan;
  // The face number is used for folder and file alike: face 3 of a woman loads
  // Images\Face\Woman\Face3\Clothes3.pic.
  std::snprintf(path, sizeof path, "Images\\Face\\%s\\Face%d\\Clothes%d.pic", man ? "Man" : "Woman", face, face);
  delete m_pFace;
  m_pFace = new CBitmap(g_pDD ? g_pDD->m_pDD4 : nullptr, path);
  m_pFace->SetColorKey(kBlue);
  if (man)
    g_Log.Write("옷장에서  나의 얼굴번호 %d이고 경로명은 %s이다", face, path);
  else
    g_Log.Write("옷장에서 나의 얼굴번호 %d이고 경로명은 %s이다", face, path);
  Progress(1);
  m_bFaceLoaded = 1;
  // After a return from face selection only the face is new, so existing lists are kept and
  // nothing is counted again. Without tables the full load runs whatever the flag says.
  if (m_bReturned != 1 || !m_iTableSex) {
    g_Log.Write("** 내가 옷장으로 다시 돌아왔니 **");
    CountItems();
    Progress(2);
    ReadClothScriptInfo();
    Progress(4);
    Read_BuyAndSellItemInfo();
    Progress(5);
  }
  g_Log.Write("옷장 선택 : InitializeFaceResource - end");
}

void CSelectAccessary::Main() {
  if (!m_bStarted) {
    if (g_pMainGameMode && g_pDD) g_pMainGameMode->DrawProgressBar(Visible(), 0, 0, kBarX, kBarY);
    InitializeFaceResource();
    // Drops a click left from before or during the load, which would otherwise hit whatever button
    // lies under it in the first frame.
    ConsumeClick();
    m_bStarted = 1;
  }
  // Each frame is painted from back to front: the room and face, the current state's page, the
  // clothes on the avatar, and then the door edge, information box and buttons.
  DrawRoom();
  switch (m_iState) {
    case STATE_DOOR: OpenDoor(); break;
    case STATE_HUB: RunHub(); break;
    case STATE_PAGE: RunCategoryPage(); break;
    default: break;
  }
  DrawAvatar();
  if (m_iDoorStep == kDoorSteps && g_pSurfaceTable) BlitCell(693, 22, g_pSurfaceTable->m_pDoor, {0, 0, 103, 533}, 0);
  if (m_bInfoBox == 1) DrawInfoBox();
  IDirectDrawSurface4* sheet = g_pSurfaceTable ? (Man() ? g_pSurfaceTable->m_pMbri : g_pSurfaceTable->m_pWbri) : nullptr;
  if (DoButton(kLeave, sheet, m_bInfoBox == 1)) {
    ConsumeClick();
    Leave();
    return;
  }
  if (DoButton(kFinish, sheet, m_bInfoBox == 1)) {
    // The click is used up even if the outfit is incomplete. In that case neither branch below is
    // taken and the member simply stays in the room.
    ConsumeClick();
    // Only pieces with a picture make an outfit: an empty entry cannot be worn.
    const bool shoes = m_bShoesChosen == 1 && IsWearable(KIND_SHOES, m_iChosenShoes);
    const bool suit = m_bSuitChosen == 1 && IsWearable(KIND_SUIT, m_iChosenSuit);
    const bool top = m_bTopChosen == 1 && IsWearable(KIND_TOP, m_iChosenTop);
    const bool bottom = m_bBottomChosen == 1 && IsWearable(KIND_BOTTOM, m_iChosenBottom);
    // Two outfits are accepted: a suit with shoes and no separates, or a top, bottom and shoes
    // with no suit. Every piece has to be chosen and still wearable.
    if (m_bSuitChosen == 1 && !m_bTopChosen && !m_bBottomChosen && suit && shoes) {
      g_Log.Write("옷장 마지막 처리 전");
      StoreOutfit(true);
      g_Log.Write("내가 지금 입고 있는 옷은 정장 %d이고 신발 %d이다, 상의 %d 하의 %d", PI->MyOne, PI->MyShoes, PI->MyUp,
                  PI->MyDown);
      SCREENMODE = ID_SCREENMODE_PROFILEPRINT;
      Play(m_pNextClickSound);
      return;
    }
    if (m_bSuitChosen != 1 && top && bottom && shoes) {
      g_Log.Write("옷장 마지막 처리 전");
      StoreOutfit(false);
      g_Log.Write("내가 지금 입고 있는 옷은 상의 %d이고 하의 %d, 신발 %d이다. 정장은 %d이다.", PI->MyUp, PI->MyDown,
                  PI->MyShoes, PI->MyOne);
      if (g_pProfileprint)
        g_Log.Write("프로필 옷은 상의 %d이고 하의 %d, 신발 %d이다", g_pProfileprint->m_iUp, g_pProfileprint->m_iDown,
                    g_pProfileprint->m_iShoes);
      SCREENMODE = ID_SCREENMODE_PROFILEPRINT;
      Play(m_pNextClickSound);
      return;
    }
  }
  if (g_pAdvertise) g_pAdvertise->Draw2(0, 0);
}

// The card receives list positions and PI receives image numbers. A bought top at position 7 with
// image number 23 is stored as m_iUp = 7 and MyUp = 23; for a basic garment the two are equal.
void CSelectAccessary::StoreOutfit(bool suit) {
  if (!PI) return;
  CProfileprint* card = g_pProfileprint;
  if (suit) {
    if (card) {
      card->m_iOne = m_iChosenSuit;
      card->m_iShoes = m_iChosenShoes;
      card->m_iAccessary = m_iChosenAccessary;
      // The kind not worn is set to 0 on both sides. The card tells a suit from separates by MyOne
      // being nonzero, so a leftover value would draw the wrong outfit.
      card->m_iUp = card->m_iDown = 0;
    }
    PI->MyOne = ImageNumber(KIND_SUIT, m_iChosenSuit);
    PI->MyShoes = ImageNumber(KIND_SHOES, m_iChosenShoes);
    PI->MyUp = PI->MyDown = PI->MyAccessary = 0;
  } else {
    if (card) {
      card->m_iUp = m_iChosenTop;
      card->m_iDown = m_iChosenBottom;
      card->m_iShoes = m_iChosenShoes;
      card->m_iAccessary = m_iChosenAccessary;
      card->m_iOne = 0;
    }
    PI->MyUp = ImageNumber(KIND_TOP, m_iChosenTop);
    PI->MyDown = ImageNumber(KIND_BOTTOM, m_iChosenBottom);
    PI->MyShoes = ImageNumber(KIND_SHOES, m_iChosenShoes);
    PI->MyOne = PI->MyAccessary = 0;
  }
}

void CSelectAccessary::DrawRoom() {
  if (g_pSurfaceTable) {
    IDirectDrawSurface4* room = Man() ? g_pSurfaceTable->m_pManDressingroom : g_pSurfaceTable->m_pWomanDressingroom;
    // Covers the full 800 x 600 screen, so it has to come before everything else in the frame.
    BlitCell(0, 0, room, {0, 0, 800, 600}, 0);
  }
  DrawFace();
}

void CSelectAccessary::DrawFace() {
  if (!m_pFace || !m_bFaceLoaded) return;
  const Place& p = kFacePlace[Man() ? 0 : 1];
  m_pFace->SetRect(0, 0, p.w, p.h);
  m_pFace->DirectDrawDest(p.x, p.y, Back(), TRUE);
}

void CSelectAccessary::DrawAvatar() {
  const int s = Man() ? 0 : 1;
  auto draw = [&](int kind, int position) {
    CBitmap* piece = IsWearable(kind, position) ? Overlay(kind, position) : nullptr;
    if (!piece) return;
    const Place& p = kOverlay[s][kind];
    piece->SetRect(0, 0, p.w, p.h);
    piece->DirectDrawDest(p.x, p.y, Back(), TRUE);
  };
  // The order sets what covers what: shoes lie under the trousers or suit, and the top goes over
  // the bottom. The profile card draws in the same order.
  if (m_bShoesChosen == 1) draw(KIND_SHOES, m_iChosenShoes);
  if (m_bSuitChosen == 1) {
    draw(KIND_SUIT, m_iChosenSuit);
  } else {
    if (m_bBottomChosen == 1) draw(KIND_BOTTOM, m_iChosenBottom);
    if (m_bTopChosen == 1) draw(KIND_TOP, m_iChosenTop);
  }
}

void CSelectAccessary::OpenDoor() {
  if (m_iDoorStep < kDoorSteps) ++m_iDoorStep;
  // The door slides right by 10 pixels a step at its full 440 until its right edge reaches 800 at
  // step 10 (360 + 440). After that the width shrinks by as much as it moves, so step 20 draws 340
  // at x = 460 and the edge stays at 800.
  const int w = m_iDoorStep <= 10 ? 440 : 540 - 10 * m_iDoorStep;
  if (g_pSurfaceTable) BlitCell(260 + 10 * m_iDoorStep, 22, g_pSurfaceTable->m_pDoor, {0, 0, w, 533}, 0);
  if (m_iDoorStep == kDoorSteps) {
    m_iState = STATE_HUB;
    m_bInfoBox = 1;
  }
}

void CSelectAccessary::RunHub() {
  for (int c = 0; c < 5; ++c)
    if (Inside(kCompartment[c], g_iMouseX, g_iMouseY)) {
      // The sound plays only when the compartment changes. m_iHover keeps the last one when the
      // mouse leaves them all, so that one stays lit.
      if (m_iHover != c + 1) {
        m_iHover = c + 1;
        Play(m_pTurnOnSound);
      }
      break;
    }
  // Only these four categories open a page; the accessory compartment can light up, but a click on
  // it does nothing here.
  for (int category : {CATEGORY_TOP, CATEGORY_BOTTOM, CATEGORY_SUIT, CATEGORY_SHOES})
    if (ClickIn(kCompartment[category - 1])) {
      m_iCategory = category;
      // The page's buttons lie over the compartments: the previous button at (309, 261) is inside
      // the first one. A click left in place would press it in the next frame.
      ConsumeClick();
      m_iState = STATE_PAGE;
      break;
    }
  if (m_iHover >= 1 && m_iHover <= 5 && g_pSurfaceTable) {
    IDirectDrawSurface4* sheet = Man() ? g_pSurfaceTable->m_pMbri : g_pSurfaceTable->m_pWbri;
    const RECT& at = kCompartment[m_iHover - 1];
    BlitCell(at.left, at.top, sheet, kHighlight[m_iHover - 1], 0);
  }
}

void CSelectAccessary::RunCategoryPage() {
  switch (m_iCategory) {
    case CATEGORY_TOP: RunTopPage(); break;
    case CATEGORY_BOTTOM: RunBottomPage(); break;
    case CATEGORY_SUIT: RunSuitPage(); break;
    case CATEGORY_SHOES: RunShoesPage(); break;
    default: m_iState = STATE_HUB; break;  // no page: back to the wardrobe
  }
}

void CSelectAccessary::RunTopPage() { RunPage(CATEGORY_TOP); }
void CSelectAccessary::RunBottomPage() { RunPage(CATEGORY_BOTTOM); }
void CSelectAccessary::RunSuitPage() { RunPage(CATEGORY_SUIT); }
void CSelectAccessary::RunShoesPage() { RunPage(CATEGORY_SHOES); }

void CSelectAccessary::RunPage(int category) {
  const int kind = KindOfCategory(category);
  if (kind < 0) return;
  // The four clothes pages' tables use layout 0 and the shoes page layout 1, which picks the
  // frame, the button positions and the size of the large picture.
  const int layout = kind == KIND_SHOES ? 1 : 0;
  const int s = Man() ? 0 : 1;
  const int count = ListLength(kind);
  // A reference into m_iPagePos, so paging is remembered when the member leaves the page and comes
  // back.
  std::int32_t& pos = m_iPagePos[category - 1];
  // A position from elsewhere (the preselection, an earlier longer list) is kept within the list.
  if (pos < 0) pos = 0;
  if (pos > count) pos = count;
  // From here on pos is 0 only if the list is empty, which the message further down relies on.
  if (pos == 0 && count > 0) pos = 1;
  CSurfaceTable* t = g_pSurfaceTable;
  IDirectDrawSurface4* frame = nullptr;
  IDirectDrawSurface4* sheet = nullptr;
  if (t) {
    frame = layout == 0 ? (s == 0 ? t->m_pMbigselect : t->m_pWbigselect)
                        : (s == 0 ? t->m_pMsmallselect : t->m_pWsmallselect);
    sheet = t->m_pDressButton;
  }
  if (frame) {
    const int fx = layout == 0 ? 309 : 319, fy = layout == 0 ? 53 : 86;
    platform::Surface& f = frame->surface();
    BlitCell(fx, fy, frame, {0, 0, f.Width(), f.Height()}, 0);
  }
  if (DoButton(kPrev[layout], sheet, true)) {
    // Paging stops at both ends and does not wrap round, though the sound plays anyway. With an
    // empty list both buttons leave pos at 0.
    if (pos > 1) --pos;
    ConsumeClick();
    Play(m_pNextClothSound);
  }
  if (DoButton(kNext[layout], sheet, true)) {
    pos = pos < count ? pos + 1 : count;
    ConsumeClick();
    Play(m_pNextClothSound);
  }
  if (DoButton(kSelect[layout], sheet, true)) {
    ConsumeClick();
    m_iState = STATE_HUB;
    // An entry with nothing to wear is not put on: the avatar and the outfit stay as they were.
    if (IsWearable(kind, pos)) {
      switch (kind) {
        case KIND_TOP:
          m_iChosenTop = pos;
          // Choosing a top or bottom takes the suit off, and choosing a suit takes both separates
          // off, so the flags never hold both at once. After a suit, one separate alone leaves the
          // other missing, and the finish button waits for it.
          m_bSuitChosen = 0;
          m_bTopChosen = 1;
          break;
        case KIND_BOTTOM:
          m_iChosenBottom = pos;
          m_bSuitChosen = 0;
          m_bBottomChosen = 1;
          break;
        case KIND_SUIT:
          m_iChosenSuit = pos;
          m_bSuitChosen = 1;
          m_bTopChosen = m_bBottomChosen = 0;
          break;
        default:
          m_iChosenShoes = pos;
          m_bShoesChosen = 1;
          break;
      }
      Play(m_pClothSelectSound);
    }
  }
  if (DoButton(kBack[layout], sheet, true)) {
    ConsumeClick();
    m_iState = STATE_HUB;
  }
  if (pos == 0) {
    if (g_pFont)
      g_pFont->Puts(401, 541, 262, kind == KIND_SHOES ? "선택할 수 있는 신발이 없습니다." : "선택할 수 있는 옷이 없습니다.");
  } else if (CBitmap* large = Large(kind, pos)) {
    const Place& p = kLarge[s][layout];
    large->SetRect(0, 0, p.w, p.h);
    large->DirectDrawDest(p.x, p.y, Back(), TRUE);
  }
  DrawPageText(category);
}

void CSelectAccessary::DrawPageText(int category) {
  const int kind = KindOfCategory(category);
  if (kind < 0) return;
  const int pos = m_iPagePos[category - 1];
  // An empty list or an unfilled entry yields empty texts, which overwrite those of the page shown
  // before.
  platform::CopyText(m_szPageName, EntryName(kind, pos));
  platform::CopyText(m_szPagePrice, EntryPrice(kind, pos));
  if (!g_pDD || !Back()) return;
  const bool shoes = kind == KIND_SHOES;
  char number[16];
  constexpr COLORREF kWhite = RGB(255, 255, 255), kInk = RGB(22, 85, 97);
  std::snprintf(number, sizeof number, "%d", pos);
  g_pDD->DrawText(Back(), shoes ? 370 : 354, shoes ? 432 : 479, number, 12, 6, TRANSPARENT, kWhite, 0, kTextFace);
  std::snprintf(number, sizeof number, "%d", ListLength(kind));
  g_pDD->DrawText(Back(), shoes ? 370 : 354, shoes ? 448 : 495, number, 12, 6, TRANSPARENT, kWhite, 0, kTextFace);
  const int x = shoes ? (Man() ? 392 : 394) : 378;
  g_pDD->DrawText(Back(), x, shoes ? 431 : 478, m_szPageName, 12, 6, TRANSPARENT, kInk, 0, kTextFace);
  g_pDD->DrawText(Back(), x, shoes ? 448 : 495, m_szPagePrice, 12, 6, TRANSPARENT, kInk, 0, kTextFace);
}

void CSelectAccessary::DrawInfoBox() {
  if (!g_pSurfaceTable || !g_pDD) return;
  IDirectDrawSurface4* panel = Man() ? g_pSurfaceTable->m_pMhinfo : g_pSurfaceTable->m_pWhinfo;
  if (panel) {
    platform::Surface& p = panel->surface();
    BlitCell(653, 50, panel, {0, 0, p.Width(), p.Height()}, 0);
  }
  const int sex = Man() ? kSexMan : kSexWoman;
  // These are the counters and not the table lengths, so garments that found no place or picture
  // in the lists are included.
  const int values[5] = {Counter(sex, KIND_TOP), Counter(sex, KIND_BOTTOM), Counter(sex, KIND_SUIT),
                         Counter(sex, KIND_SHOES), KindCount::access};
  static constexpr int kY[5] = {120, 140, 162, 184, 209};
  for (int i = 0; i < 5; ++i) {
    char number[16];  // every frame: to_chars, not the printf machinery
    *std::to_chars(number, number + sizeof number - 1, values[i]).ptr = '\0';
    g_pDD->DrawText(Back(), 752, kY[i], number, 12, 6, TRANSPARENT, RGB(255, 255, 255), 0, "굴림");
  }
}

void CSelectAccessary::Leave() {
  Play(m_pBackClickSound);
  // The outfit is dropped, but the page positions, door step and state are kept, so the member
  // comes back to the open wardrobe without the door sliding again.
  ClearSelection();
  m_bStarted = 0;
  // Together with m_bStarted = 0 this makes the next Main load the newly chosen face and keep the
  // lists. DeleteClothesPictures clears the flag again if the pictures are deleted in the
  // meantime.
  m_bReturned = 1;
  if (PI) PI->MyFace = 0;
  if (g_pSelectChar) g_pSelectChar->m_bFaceChosen = 0;
  SCREENMODE = ID_SCREENMODE_SELECTCHAR;
}
