/*
 * Runs the shopping mall as a state machine that advances by one call to Main per frame. The first
 * state loads scripts, pictures, sounds and list boxes; browsing and confirming compose a picture
 * on m_pSurface from back to front, which PresentFrame copies to the primary surface; leaving
 * frees the resources and switches to the lobby. InitializeValue has to run before each new visit,
 * and DrawEnterScreen loads the background and the assistant that the later frames reuse. The
 * picked item is looked up once and cached until DropItemPicture clears it.
 */
#include "frontend/Shoppingmall.h"

#include <cstdio>
#include <string>

#include "core/CLog.h"
#include "core/Globals.h"
#include "core/Script.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/CWavePrimary.h"
#include "engine/NoticeBox.h"
#include "frontend/CItemList.h"
#include "frontend/CLobby.h"
#include "net/CPlayer_info.h"
#include "platform/Automation.h"
#include "platform/GdiText.h"
#include "platform/Window.h"

namespace {

// Serves twice: as the transparent colour of the picture sheets, and as the colour PresentFrame
// skips, so blue left on m_pSurface becomes a hole for the list boxes.
constexpr COLORREF kKey = RGB(0, 0, 255);
// The list boxes' colour, which the entry picture fills the screen with.
constexpr COLORREF kListColour = RGB(229, 255, 226);
constexpr COLORREF kPanelInk = RGB(60, 81, 134);
constexpr char kPanelFace[] = "굴림 & 굴림체 & 돋움 & 돋움체";
// The assistant's sheet stacks its poses in rows of this height, so row 2 starts at y = 238.
constexpr int kGirlX = 474, kGirlY = 223, kGirlW = 123, kGirlH = 119;
constexpr int kMoneyX = 386, kMoneyY = 501;
constexpr int kDigitW = 12, kDigitH = 16, kDigitRow = 158;
// The minus sign's cell follows the ten digits.
constexpr int kMinusCell = 10;

IDirectDrawSurface4* Primary() { return g_pDD ? g_pDD->m_pPrimarySurface : nullptr; }

// The caller owns the bitmap and releases it with FreePicture.
CBitmap* LoadPicture(const char* path) { return g_pDD ? new CBitmap(g_pDD->m_pDD4, path) : nullptr; }

// Draws the cell (x, y, w, h) of `sheet` at (toX, toY) of `dest`.
void DrawCell(CBitmap* sheet, int x, int y, int w, int h, int toX, int toY, IDirectDrawSurface4* dest, bool key) {
  // A picture that was not loaded is simply skipped, so the rest of the frame is still drawn.
  if (!sheet || !dest) return;
  if (key) sheet->SetColorKey(kKey);
  sheet->SetRect(x, y, w, h);
  sheet->DirectDrawDest(toX, toY, dest, key ? TRUE : FALSE);
}

}  // namespace

Shoppingmall::Shoppingmall() {
  // Relies on the in-class initialisers: the reset deletes m_pItemPicture, which must be null or
  // valid by now.
  InitializeValue();
  // Read through the global, so a probe never reaches a deleted object.
  platform::RegisterProbe("balloon", [] {
    return g_pShoppingmall ? std::string(g_pShoppingmall->m_szBalloonShown) : std::string();
  });
  platform::RegisterProbe("shop", [] {
    // The state, the list the shown item comes from, its catalogue index (-1 for none) and the
    // open panel's price (0 for none).
    const Shoppingmall* m = g_pShoppingmall;
    if (!m) return std::string();
    // While browsing the owned items with none shown and no panel open, this gives "2 1 -1 0".
    return std::to_string(m->m_iState) + " " + std::to_string(m->m_iActiveList) + " " +
           std::to_string(m->m_bItemPictureLoaded ? m->m_iSelectIndex : -1) + " " +
           std::to_string(m->m_bConfirmOpen ? m->m_iDealPrice : 0);
  });
}

Shoppingmall::~Shoppingmall() {
  // A window closed while the mall was open leaves its pictures and lists to free here.
  if (m_pSurface || m_pBack || m_pGirl || HasListBoxes()) DeleteResource();
  // DeleteResource leaves the maker list and the brushes alone, so they outlast a visit and are
  // released here.
  delete[] m_pszMakerList;
  for (HBRUSH& brush : m_hListBrush) {
    if (brush) DeleteObject(brush);
    brush = nullptr;
  }
}

void Shoppingmall::InitializeValue() {
  m_iState = SHOP_STATE_INIT;
  m_iEvent = SHOP_EVENT_IN;
  m_iActiveList = SHOP_LIST_MY_ITEMS;
  m_iMyItemLine = m_iNewItemLine = m_iCategoryLine = m_iGroupItemLine = 0;
  m_iSelectIndex = 0;
  m_iDealPrice = 0;
  m_iShortfall = 0;
  m_iAdvertIndex1 = m_iAdvertIndex2 = 0;
  m_iMentCount = 0;
  m_bMentPicked = 0;
  m_bBalloonHidden = 0;
  m_bConfirmOpen = 0;
  m_iConfirmKind = 0;
  DropItemPicture();
  for (std::int32_t& index : m_iListIndex) index = 0;
  m_szMessage[0] = '\0';
  m_szBalloonShown[0] = '\0';
  // These counts size the advert rows in InitializeResource and bound the loops that free them in
  // DeleteResource, so they must not change between the two.
  m_iAdvertCount1 = m_iAdvertCount2 = CLobby::kAdverts;
  m_rcScreen = RECT{0, 0, 800, 600};
  m_bOverBuy = m_bOverSell = m_bOverExit = m_bOverYes = m_bOverNo = 1;
}

void Shoppingmall::DrawEnterScreen() {
  // Frees the pictures of an earlier entry first, so entering again does not leak them.
  FreePicture(m_pBack);
  FreePicture(m_pGirl);
  m_pBack = LoadPicture("Images\\shoppingmall\\sm_back.pic");
  m_pGirl = LoadPicture("Images\\shoppingmall\\sm_girl.pic");
  IDirectDrawSurface4* primary = Primary();
  if (!primary) return;
  // The fill comes before the background because keyed pixels of the sheet are not copied; the
  // list colour remains visible there.
  g_pDD->FillSurface(primary, g_pDD->DDColorMatch(primary, kListColour));
  DrawCell(m_pBack, 0, 0, 800, 600, 0, 0, primary, true);
  DrawCell(m_pGirl, 0, 2 * kGirlH, kGirlW, kGirlH, kGirlX, kGirlY, primary, true);
}

void Shoppingmall::InitializeResource() {
  g_Log.Write(" ## 쇼핑몰 이미지 로딩시작 ##");
  // Without this surface nothing else is loaded. Main tests m_pSurface afterwards and gives up.
  m_pSurface = g_pDD ? g_pDD->CreateOffscreenSurface(800, 600) : nullptr;
  if (!m_pSurface) {
    g_Log.Write(" ## 쇼핑몰 화면 표면을 만들지 못했다 ##");
    return;
  }
  // Pure blue in both 16-bit layouts.
  g_pDD->FillSurface(m_pSurface, 0x001F);
  m_pButton = LoadPicture("Images\\shoppingmall\\sm_button.pic");
  m_pBuySell = LoadPicture("Images\\shoppingmall\\sm_buysell.pic");
  // Both the rows and the bitmaps in them belong to the mall and are deleted one by one in
  // DeleteResource.
  m_ppAdvert1 = new CBitmap*[m_iAdvertCount1];
  m_ppAdvert2 = new CBitmap*[m_iAdvertCount2];
  for (int i = 0; i < m_iAdvertCount1; ++i) m_ppAdvert1[i] = CLobby::LoadAdvert(0, i);
  for (int i = 0; i < m_iAdvertCount2; ++i) m_ppAdvert2[i] = CLobby::LoadAdvert(1, i);
  m_pOverSound = new CWavePrimary("Sounds\\ShoppingMall\\OverButton.wav", 10);
  m_pClickSound = new CWavePrimary("Sounds\\ShoppingMall\\ClickButton.wav", 10);
  m_pItemSound = new CWavePrimary("Sounds\\ShoppingMall\\ClickItem.wav", 10);
  g_Log.Write(" ## 쇼핑몰 이미지 로딩끝 ##");
}

// Takes the pointer by reference to null it, so freeing the same member twice does no harm.
void Shoppingmall::FreePicture(CBitmap*& picture) {
  delete picture;
  picture = nullptr;
}

// Works on a partly loaded mall and may be called again, since each pointer is tested or deletable
// as null and is reset after its release. GiveUp depends on this when loading stopped early.
void Shoppingmall::DeleteResource() {
  g_Log.Write(" ### 쇼핑몰 이미지 삭제 초기화 ###");
  delete m_pMentScript;
  m_pMentScript = nullptr;
  FreePicture(m_pBack);
  FreePicture(m_pButton);
  FreePicture(m_pItemPicture);
  // Cleared along with the picture, so ShownItemValid stops vouching for an item that is gone.
  m_bItemPictureLoaded = 0;
  FreePicture(m_pBuySell);
  FreePicture(m_pGirl);
  auto freeRow = [](CBitmap**& row, int count) {
    if (!row) return;
    for (int i = 0; i < count; ++i) delete row[i];
    delete[] row;
    row = nullptr;
  };
  freeRow(m_ppAdvert1, m_iAdvertCount1);
  freeRow(m_ppAdvert2, m_iAdvertCount2);
  if (m_hListFont) DeleteObject(m_hListFont);
  m_hListFont = nullptr;
  for (CWavePrimary** sound : {&m_pOverSound, &m_pClickSound, &m_pItemSound}) {
    delete *sound;
    *sound = nullptr;
  }
  if (m_pSurface) m_pSurface->Release();
  m_pSurface = nullptr;
  for (HWND* list : {&m_hCategoryList, &m_hGroupItemList, &m_hMyItemList, &m_hNewItemList}) {
    if (*list) DestroyWindow(*list);
    *list = nullptr;
  }
  g_Log.Write(" ### 쇼핑몰 이미지 삭제 완료 ###");
}

void Shoppingmall::Main() {
  switch (m_iState) {
    case SHOP_STATE_INIT:
      g_Log.Write("쇼핑몰 초기화");
      ReadNewItemScript();
      ReadMentScript();
      InitializeResource();
      if (!m_pSurface) {
        // Happens before ShowCursor(TRUE), which is why GiveUp has no matching ShowCursor(FALSE),
        // unlike the leave state.
        GiveUp();
        return;
      }
      CreateListBoxes();
      // The list boxes are painted by GDI, so the surface GDI draws on has to be the visible one.
      if (g_pDD) g_pDD->FlipToGdi();
      ShowCursor(TRUE);
      m_iState = SHOP_STATE_BROWSE;
      return;
    case SHOP_STATE_BROWSE:
      // Order is depth here: each call paints over the previous ones, and PresentFrame must come
      // last to show them all.
      DrawBackground();
      UpdateButtons();
      DrawSelectedItem();
      DrawAdverts();
      DrawGirlIdle();
      DrawNumber(kMoneyX, kMoneyY, PI ? PI->MyMoney : 0);
      DrawBalloon();
      PresentFrame();
      return;
    case SHOP_STATE_CONFIRM:
      // UpdateButtons is left out, so the mall's own buttons do not react while the panel is open.
      // The panel is drawn after everything else to lie on top.
      DrawBackground();
      DrawSelectedItem();
      DrawAdverts();
      DrawGirl();
      DrawNumber(kMoneyX, kMoneyY, PI ? PI->MyMoney : 0);
      DrawBalloon();
      DrawConfirm();
      UpdateConfirm();
      PresentFrame();
      return;
    case SHOP_STATE_LEAVE:
      g_Log.Write("쇼핑몰 메인 이미지 삭제 전");
      // The state stays at SHOP_STATE_LEAVE afterwards; only InitializeValue brings it back to the
      // start for another visit.
      DeleteResource();
      g_Log.Write("쇼핑몰 메인 이미지 삭제 후");
      ShowCursor(FALSE);
      SCREENMODE = ID_SCREENMODE_LOBBY;
      g_Log.Write("쇼핑몰 메인 이미지 삭제 완료후 로비로 가장");
      return;
    default:
      return;
  }
}

void Shoppingmall::GiveUp() {
  DeleteResource();
  NoticeBox("쇼핑몰 화면을 만들지 못해서 로비로 돌아갑니다.");
  SCREENMODE = ID_SCREENMODE_LOBBY;
}

// Keyed pixels of the sheet are not copied, so the blue fill made in InitializeResource stays in
// those places.
void Shoppingmall::DrawBackground() { DrawCell(m_pBack, 0, 0, 800, 600, 0, 0, m_pSurface, true); }

bool Shoppingmall::ShownItemValid() const {
  return m_bItemPictureLoaded && g_pItemList && g_pItemList->IsValidIndex(m_iSelectIndex);
}

// Makes the next DrawSelectedItem look the item up again from the active list and its line.
void Shoppingmall::DropItemPicture() {
  FreePicture(m_pItemPicture);
  m_bItemPictureLoaded = 0;
}

void Shoppingmall::DrawSelectedItem() {
  if (!g_pItemList) return;
  // The lookup runs only while nothing is cached. One that finds no item leaves the flag at 0 and
  // is repeated on the next frame.
  if (!m_bItemPictureLoaded) {
    // Every line number is checked against what its list holds: a list answering no line, or a
    // line of a list refilled since, shows nothing rather than reading past a table.
    std::int32_t index = -1;
    switch (m_iActiveList) {
      case SHOP_LIST_MY_ITEMS:
        // The line is held against both the owned count and the array's capacity, so a count
        // larger than the array cannot lead past its end.
        if (PI && PI->MyItemCount > 0 && m_iMyItemLine >= 0 && m_iMyItemLine < PI->MyItemCount &&
            m_iMyItemLine < static_cast<std::int32_t>(sizeof PI->MyItemCode / sizeof PI->MyItemCode[0]))
          index = g_pItemList->FindItem(PI->MyItemCode[m_iMyItemLine]);
        break;
      case SHOP_LIST_NEW_ITEMS:
        if (m_pszMakerList && m_iNewItemLine >= 0 && m_iNewItemLine < m_iMakerListCount)
          index = g_pItemList->FindItem(m_pszMakerList[m_iNewItemLine]);
        break;
      case SHOP_LIST_GROUP_ITEMS: {
        // The list box itself is asked for its length, because m_iListIndex keeps no count of its
        // own; kMaxGroupLines bounds the index as well.
        const LRESULT lines = m_hGroupItemList ? SendMessage(m_hGroupItemList, LB_GETCOUNT, 0, 0) : 0;
        if (m_iGroupItemLine >= 0 && m_iGroupItemLine < lines && m_iGroupItemLine < CItemList::kMaxGroupLines)
          index = m_iListIndex[m_iGroupItemLine];
        break;
      }
      default:
        break;
    }
    // An empty catalogue has no first item to stand in for an unknown code.
    if (!g_pItemList->IsValidIndex(index)) return;
    m_iSelectIndex = index;
    char path[96];
    std::snprintf(path, sizeof path, "Images\\Clothes\\%s", g_pItemList->m_szImage[index]);
    FreePicture(m_pItemPicture);
    m_pItemPicture = LoadPicture(path);
    m_bItemPictureLoaded = 1;
  }
  // Checked on every frame, also for a cached item, because the index is used below to read the
  // catalogue's tables.
  if (!ShownItemValid()) return;
  DrawCell(m_pItemPicture, 0, 0, 153, 199, 616, 186, m_pSurface, true);
  const int i = m_iSelectIndex;
  g_pDD->DrawText(m_pSurface, 663, 457, g_pItemList->m_szGroupName[i], 12, 6, TRANSPARENT, kPanelInk, 0, kPanelFace);
  char price[24];
  std::snprintf(price, sizeof price, "%d원", static_cast<int>(g_pItemList->m_iPrice[i]));
  g_pDD->DrawText(m_pSurface, 663, 481, price, 12, 6, TRANSPARENT, kPanelInk, 0, kPanelFace);
  g_pDD->PrintText2ToLiteral(m_pSurface, 610, 510, 776, 575, 12, kPanelInk, g_pItemList->m_szText[i]);
}

void Shoppingmall::DrawAdverts() {
  if (!g_pDD || !m_ppAdvert1 || !m_ppAdvert2) return;
  if (g_pDD->CheckInterval(&m_dwAdvertTime, 1500, nullptr, 0)) {
    // Both rows step together but wrap on their own counts; with 10 adverts index 9 is followed by
    // 0.
    if (++m_iAdvertIndex1 >= m_iAdvertCount1) m_iAdvertIndex1 = 0;
    if (++m_iAdvertIndex2 >= m_iAdvertCount2) m_iAdvertIndex2 = 0;
  }
  DrawCell(m_ppAdvert1[m_iAdvertIndex1], 0, 0, 188, 77, 18, 18, m_pSurface, false);
  DrawCell(m_ppAdvert2[m_iAdvertIndex2], 0, 0, 188, 77, 594, 18, m_pSurface, false);
}

void Shoppingmall::DrawGirlIdle() {
  if (!g_pDD) return;
  g_pDD->CheckInterval(&m_dwIdleTime, 200, &m_nIdleFrame, 4);
  // Eyes open four frames, closed one.
  const int row = m_nIdleFrame == 4 ? 2 : 0;
  DrawCell(m_pGirl, 0, row * kGirlH, kGirlW, kGirlH, kGirlX, kGirlY, m_pSurface, true);
}

void Shoppingmall::DrawGirl() {
  if (!g_pDD) return;
  g_pDD->CheckInterval(&m_dwTalkTime, 200, &m_nTalkFrame, 10);
  // Mouth closed and open in turn, then a smile.
  const int row = m_nTalkFrame >= 9 ? 3 : (m_nTalkFrame % 2 == 1 ? 1 : 0);
  DrawCell(m_pGirl, 0, row * kGirlH, kGirlW, kGirlH, kGirlX, kGirlY, m_pSurface, true);
}

int Shoppingmall::CountDigits(std::int64_t value) {
  int n = 1;
  // 1234 shrinks to 123, 12 and 1, three divisions, which gives 4 digits.
  for (; value >= 10; value /= 10) ++n;
  return n;
}

int Shoppingmall::GetDigit(int n, std::int64_t value) {
  // At n = 18 the product power * 10 is 10^18, which still fits in 64 signed bits.
  if (n < 1 || n > 18) return 0;
  std::int64_t power = 1;
  for (int k = 1; k < n; ++k) power *= 10;
  // For n = 2 and 1234 the power is 10: 1234 % 100 is 34, and 34 / 10 gives 3.
  return static_cast<int>((value % (power * 10)) / power);
}

void Shoppingmall::DrawDigit(int x, int y, int digit) {
  // Cells lie side by side, so digit 7 starts at x = 84 and the minus sign at x = 120.
  DrawCell(m_pButton, digit * kDigitW, kDigitRow, kDigitW, kDigitH, x, y, m_pSurface, false);
}

void Shoppingmall::DrawNumber(int x, int y, std::int32_t value) {
  // Negative money shows its sign; the magnitude is taken in 64 bits, so the lowest value too.
  std::int64_t magnitude = value;
  // -50 draws the minus at x, the 5 at x + 12 and the 0 at x + 24.
  if (magnitude < 0) {
    DrawDigit(x, y, kMinusCell);
    x += kDigitW;
    magnitude = -magnitude;
  }
  const int n = CountDigits(magnitude);
  // k counts from the left and GetDigit from the right, hence n - k + 1: of three digits, the
  // first drawn is digit 3.
  for (int k = 1; k <= n; ++k) DrawDigit(x + (k - 1) * kDigitW, y, GetDigit(n - k + 1, magnitude));
}

void Shoppingmall::PresentFrame() {
  IDirectDrawSurface4* primary = Primary();
  if (!m_pSurface || !primary) return;
  // Must be set before the copy, since DDBLTFAST_SRCCOLORKEY takes the key from the source
  // surface.
  g_pDD->SetSurfaceColorKey(m_pSurface, kKey);
  if (primary->BltFast(0, 0, m_pSurface, &m_rcScreen, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT) == DDERR_SURFACELOST) {
    // Restored and copied once more; a surface still lost is tried again on the next frame.
    g_pDD->RestoreSurfaces();
    primary->BltFast(0, 0, m_pSurface, &m_rcScreen, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
  }
}
