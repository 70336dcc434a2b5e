/*
 * Runs the private chat of a couple, with camera pictures, facial expressions and the partner's
 * profile. Main is a small state machine on m_iInit: 0 checks the partner and enters, 1 runs
 * frames, 2 goes back to the lobby. A running frame reads the mouse, composes the picture on
 * pBackSurface2 and copies that to the primary surface with blue left out. Partner data is copied
 * from PI on entry, and the member's own actions go out through DP. A click stays in g_iClickX and
 * g_iClickY until a handler consumes it.
 */
#include "couple/BoundlessChat.h"

#include <cstdio>
#include <string>

#include "core/CLog.h"
#include "core/CMainGameMode.h"
#include "core/Globals.h"
#include "core/InputBox.h"
#include "core/SafeDelete.h"
#include "engine/CBitmap.h"
#include "engine/CCamera.h"
#include "engine/CDirectDraw4.h"
#include "engine/CWavePrimary.h"
#include "engine/ddutil.h"
#include "frontend/Advertise.h"
#include "net/CDirectPlay4.h"
#include "net/CPlayer_info.h"
#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/Gdi.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr WORD kKeyValue = 0x1F;  // pure blue in both 16-bit layouts
constexpr const char* kFaceList = "굴림 & 굴림체 & 돋움 & 돋움체";
constexpr COLORREF kProfileColour = RGB(254, 240, 255);
constexpr DWORD kNoiseStepMs = 100;

// Left and top belong to the area, right and bottom do not, so touching areas never both match: y
// 467 lies in the second expression button and not in the first, which ends at 467.
bool InArea(int x, int y, int left, int top, int right, int bottom) {
  return x >= left && x < right && y >= top && y < bottom;
}
// Coordinates (0, 0) stand for no click, the state ConsumeClick restores.
bool Clicked(int left, int top, int right, int bottom) {
  return (g_iClickX != 0 || g_iClickY != 0) && InArea(g_iClickX, g_iClickY, left, top, right, bottom);
}
void ConsumeClick() { g_iClickX = g_iClickY = 0; }
void Play(CWavePrimary* s) {
  if (s) s->Play();
}
}  // namespace

// m_bCamera is 0 once Leave has run, so the camera is released here only if the object goes while
// a chat is open.
BoundlessChat::~BoundlessChat() {
  if (m_bCamera && g_pCC) g_pCC->Release();
  DeleteResource();
}

// BlPartner counts from 1 and slots from 0: 5 gives slot 4, and 0 gives -1, which callers take as
// no partner.
int BoundlessChat::PartnerSlot() const { return PI ? PI->BlPartner - 1 : -1; }

// The range test comes first: it keeps a null PI, which yields slot -1, from being used, and keeps
// the index inside the eight slots.
bool BoundlessChat::PartnerGone() const {
  const int p = PartnerSlot();
  return p < 0 || p > 7 || PI->GameSync[p] == -1;
}

// Setting m_iInit to 0 makes the next Main call enter the chat anew. The partner's copied data and
// the loaded bitmaps, apart from the item picture, are left as they are.
void BoundlessChat::InitializeValue() {
  m_iInit = 0;
  m_rcScreen = RECT{0, 0, 800, 600};
  m_iExpression = 0;
  m_iExpressionHover = 0;
  // The button number counts from 1, with 0 for none, while m_iExpression counts from 0; button 1
  // therefore goes with expression 0.
  m_iExpressionButton = 1;
  m_iBottomHover = m_iBottomClick = -1;
  m_bCameraOn = m_bPartnerCameraOn = m_bPartnerCamera = 0;
  m_iPartnerExpression = 0;
  m_bPartnerHidden = m_bMyCameraHover = m_bPartnerCameraHover = 0;
  m_iNoiseFrame = 0;
  m_bGoneNoticePosted = 0;
  m_szChatLine[0] = '\0';
  // An armed entry means that the next hover or click on that area plays its sound.
  for (auto& armed : m_bHoverArmed) armed = 1;
  for (auto& armed : m_bClickArmed) armed = 1;
  m_bGiftPanel = m_bGiftHover = m_bGiftConfirmed = m_bGiveHover = m_bCloseHover = 0;
  m_dwConfirmNow = m_dwConfirmStart = 0;
  m_bListCreated = m_bItemPictureLoaded = m_bGiftMade = 0;
  SafeDelete(m_pItemPicture);
  m_szGiftNotice[0] = '\0';
  m_iSelectedLine = 0;
  m_iSelectedItem = 0;
  m_bCloseClicked = false;
}

bool BoundlessChat::CopyPartnerInfo() {
  const int p = PartnerSlot();
  const bool mySlot = g_iMyPlayerNo >= 0 && g_iMyPlayerNo < 8;
  // Only a partner of the other sex, in a slot of the room, makes a chat.
  if (!PI || p < 0 || p > 7 || !mySlot || (p < 4) == (g_iMyPlayerNo < 4)) return false;
  // A couple chose each other: the partner's final choice names me.
  if (PI->FinalSelect[p] != g_iMyPlayerNo % 4 + 1) return false;
  m_dpidPartner = PI->dpipPlayer[p];
  // Turns the sex counted from 1 into one counted from 0, where 0 is a man.
  m_iMySex = g_iMySex - 1;
  m_iMyFace = PI->Face[g_iMyPlayerNo];
  m_iPartnerFace = PI->Face[p];
  m_iPartnerUp = PI->Up[p];
  m_iPartnerDown = PI->Down[p];
  m_iPartnerOne = PI->One[p];
  m_iPartnerShoes = PI->Shoes[p];
  // Number 0 means not worn. A partner with no clothes recorded at all gets shirt 1 and pants 1,
  // since otherwise no outfit would be loaded.
  if (m_iPartnerUp == 0 && m_iPartnerDown == 0 && m_iPartnerOne == 0) m_iPartnerUp = m_iPartnerDown = 1;
  // These numbers become part of picture paths that count from 1, so anything lower is raised to
  // 1.
  if (m_iMyFace <= 0) m_iMyFace = 1;
  if (m_iPartnerFace <= 0) m_iPartnerFace = 1;
  if (m_iPartnerShoes <= 0) m_iPartnerShoes = 1;
  // The texts are copies, so the profile shown stays the same even if the slot in PI changes
  // during the chat.
  platform::CopyText(m_szMyName, PI->Name[g_iMyPlayerNo]);
  platform::CopyText(m_szPartnerName, PI->Name[p]);
  platform::CopyText(m_szPartnerID, PI->ID[p]);
  platform::CopyText(m_szPartnerAge, PI->Age[p]);
  platform::CopyText(m_szPartnerAddress, PI->Address[p]);
  platform::CopyText(m_szPartnerHeight, PI->Height[p]);
  platform::CopyText(m_szPartnerWeight, PI->Weight[p]);
  platform::CopyText(m_szPartnerBlood, PI->Blood[p]);
  platform::CopyText(m_szPartnerHobby, PI->Hobby[p]);
  platform::CopyText(m_szPartnerSpecial, PI->Special[p]);
  platform::CopyText(m_szPartnerJob, PI->Job[p]);
  platform::CopyText(m_szPartnerWorkplace, PI->Workplace[p]);
  return true;
}

// Needs the face and clothes numbers set by CopyPartnerInfo, because they form the picture paths.
// It frees earlier resources first, so it can be called again. If the surface cannot be made,
// pBackSurface2 stays null and Main leaves the chat.
void BoundlessChat::InitializeResource() {
  DeleteResource();
  if (!g_pDD || !g_pDD->m_pDD4) return;
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  desc.dwWidth = 800;
  desc.dwHeight = 600;
  if (g_pDD->m_pDD4->CreateSurface(&desc, &pBackSurface2, nullptr) != DD_OK || !pBackSurface2) {
    pBackSurface2 = nullptr;
    g_Log.Write("BoundlessChat pBackSurface2에서 표면생성 실패");
    return;
  }
  // Whatever is not drawn over later keeps the key colour, and CopyToPrimary leaves those places
  // of the screen untouched.
  g_pDD->FillSurface(pBackSurface2, kKeyValue);
  IDirectDraw4* dd = g_pDD->m_pDD4;
  m_pChatButton = new CBitmap(dd, "Images\\BoundlessChat\\ChatButton.pic");
  m_pChatButton->SetColorKey(kBlue);
  m_pNoise[0] = new CBitmap(dd, "Images\\BoundlessChat\\Noise1.pic");
  m_pNoise[1] = new CBitmap(dd, "Images\\BoundlessChat\\Noise2.pic");
  m_pPresentBox = new CBitmap(dd, "Images\\BoundlessChat\\PresentBox.pic");
  m_pBackground = new CBitmap(dd, "Images\\BoundlessChat\\MBasic.pic");
  m_pBackground->SetColorKey(kBlue);
  m_pWomanBody = new CBitmap(dd, "Images\\BoundlessChat\\WBasic.pic");
  const bool man = m_iMySex == 0;
  char path[96];
  std::snprintf(path, sizeof path, "Images\\Face\\%s\\Face%d\\Small%d.pic", man ? "Man" : "Woman", m_iMyFace, m_iMyFace);
  m_pMyFace = new CBitmap(dd, path);
  m_pMyFace->SetColorKey(kBlue);
  std::snprintf(path, sizeof path, "Images\\Face\\%s\\Face%d\\czone%d.pic", man ? "Woman" : "Man", m_iPartnerFace,
                m_iPartnerFace);
  m_pPartnerFace = new CBitmap(dd, path);
  m_pPartnerFace->SetColorKey(kBlue);
  // The partner wears the other sex's clothes.
  const char* folder = man ? "Woman" : "Man";
  const char w = man ? 'w' : 'm';
  // Shirt and pants count only as a pair and win over a one-piece suit; the suit is loaded when
  // either of them is missing.
  if (m_iPartnerUp != 0 && m_iPartnerDown != 0) {
    std::snprintf(path, sizeof path, "Images\\Clothes\\%s\\Shirt\\Shirt%d\\%cShirt%d.pic", folder, m_iPartnerUp, w,
                  m_iPartnerUp);
    m_pPartnerShirt = new CBitmap(dd, path);
    m_pPartnerShirt->SetColorKey(kBlue);
    std::snprintf(path, sizeof path, "Images\\Clothes\\%s\\Pent\\Pent%d\\%cPent%d.pic", folder, m_iPartnerDown, w,
                  m_iPartnerDown);
    m_pPartnerPants = new CBitmap(dd, path);
    m_pPartnerPants->SetColorKey(kBlue);
  } else if (m_iPartnerOne != 0) {
    std::snprintf(path, sizeof path, "Images\\Clothes\\%s\\Combi\\Combi%d\\%cCombi%d.pic", folder, m_iPartnerOne, w,
                  m_iPartnerOne);
    m_pPartnerSuit = new CBitmap(dd, path);
    m_pPartnerSuit->SetColorKey(kBlue);
  }
  std::snprintf(path, sizeof path, "Images\\Clothes\\%s\\Shoes\\Shoes%d\\%cShoes%d.pic", folder, m_iPartnerShoes, w,
                m_iPartnerShoes);
  m_pPartnerShoes = new CBitmap(dd, path);
  m_pPartnerShoes->SetColorKey(kBlue);
  // At most 52 bytes, always Hangul, and Enter raises the flag that ChatInput polls instead of
  // breaking the line.
  m_pInputBox = new InputBox(3100, 52, 1, false);
  m_pInputBox->ApplyImeMode();
  m_pOverSound = new CWavePrimary("Sounds\\BoundlessChat\\OverButton.wav", 10);
  m_pClickSound = new CWavePrimary("Sounds\\BoundlessChat\\ClickButton.wav", 10);
}

// Works on a partly loaded chat and can be repeated, as each pointer is null after its release.
// The surface is a COM object, so it is released rather than deleted.
void BoundlessChat::DeleteResource() {
  SafeDelete(m_pChatButton);
  SafeDelete(m_pNoise[0]);
  SafeDelete(m_pNoise[1]);
  SafeDelete(m_pPresentBox);
  SafeDelete(m_pBackground);
  SafeDelete(m_pWomanBody);
  SafeDelete(m_pMyFace);
  SafeDelete(m_pPartnerFace);
  SafeDelete(m_pPartnerShirt);
  SafeDelete(m_pPartnerPants);
  SafeDelete(m_pPartnerSuit);
  SafeDelete(m_pPartnerShoes);
  SafeDelete(m_pItemPicture);
  m_bItemPictureLoaded = 0;
  SafeDelete(m_pInputBox);
  SafeDelete(m_pOverSound);
  SafeDelete(m_pClickSound);
  DestroyItemList();
  if (pBackSurface2) {
    pBackSurface2->Release();
    pBackSurface2 = nullptr;
  }
}

// Drawing helpers: everything of the chat goes onto its own surface.

void BoundlessChat::Cell(CBitmap* b, int sx, int sy, int w, int h, int x, int y, bool key) {
  // A missing bitmap is skipped, so callers may pass pieces the partner does not wear. The source
  // rectangle is stored in the bitmap and must be set before each draw.
  if (!b || !pBackSurface2) return;
  b->SetRect(sx, sy, w, h);
  b->DirectDrawDest(x, y, pBackSurface2, key ? TRUE : FALSE);
}

void BoundlessChat::Text(int x, int y, const char* text, COLORREF colour, const char* face) {
  if (!g_pDD || !pBackSurface2) return;
  g_pDD->DrawText(pBackSurface2, x, y, text, 12, 6, TRANSPARENT, colour, 0, face ? face : kFaceList);
}

// Plays the sound once per visit: entering the area disarms it, and only a call with the pointer
// outside arms it again. It therefore has to be called on each frame, not just while the pointer
// is inside.
bool BoundlessChat::Hover(Area area, int left, int top, int right, int bottom) {
  if (!InArea(g_iMouseX, g_iMouseY, left, top, right, bottom)) {
    m_bHoverArmed[area] = 1;
    return false;
  }
  if (m_bHoverArmed[area]) {
    Play(m_pOverSound);
    m_bHoverArmed[area] = 0;
  }
  return true;
}

void BoundlessChat::ClearLine() {
  m_szChatLine[0] = '\0';
  if (m_pInputBox) m_pInputBox->Clear();
}

// Entering and leaving.

void BoundlessChat::Enter() {
  if (!CopyPartnerInfo()) {
    // No partner to talk to: the chat has nobody at the other end, so the member goes back.
    g_Log.Write("무한채팅 - 파트너가 없어서 대기실로 돌아간다");
    g_pMainGameMode->BackToLobby();
    return;
  }
  g_pMainGameMode->LoadClassResource8();
  g_Log.Write("무한채팅에서 FlipToGdi");
  // Brings the surface GDI draws on to the front, so that ordinary windows can be seen during the
  // chat.
  g_pDD->FlipToGdi();
  // ShowCursor counts its calls. This one is matched by the call in Leave, which runs only after
  // an entry that got this far.
  ShowCursor(TRUE);
  g_Log.Write("무한채팅에서 g_pCC->initialize");
  m_bCamera = g_pCC ? g_pCC->initialize(g_hWnd, 243, 169, 18) : 0;
  g_Log.Write("무한채팅에서 SendCameraYes");
  if (DP) DP->SendCameraYes(m_bCamera, g_b565);
  m_iInit = 1;
  // Drops a click left over from the previous screen, which could otherwise press a chat button in
  // the same place.
  ConsumeClick();
  g_Log.Write("무한채팅 m_iInit 1 세팅 - Main Loop로 이동");
}

void BoundlessChat::Leave() {
  ShowCursor(FALSE);
  if (m_bCamera && g_bCameraValue) {
    g_Log.Write("Camera Releas Start");
    if (g_pCC) g_pCC->Release();
    g_Log.Write("Camera Releas End");
  }
  // Tells the destructor that there is no camera left for it to release.
  m_bCamera = 0;
  g_Log.Write("*** 무한 채팅 끝 ***");
  g_pMainGameMode->UnloadClassResource8();
  g_pMainGameMode->BackToLobby();
}

// Input.

void BoundlessChat::SelectExpression() {
  // The expression buttons do not react while the gift panel is open.
  if (m_bGiftPanel) return;
  static constexpr RECT kArea[3] = {{683, 425, 800, 467}, {707, 467, 800, 496}, {683, 497, 800, 535}};
  // Hover stands first in the condition below, so it is called for all three areas even after one
  // has matched; otherwise the later ones would not be armed again.
  m_iExpressionHover = 0;
  for (int i = 0; i < 3; ++i)
    if (Hover(static_cast<Area>(kExpression1 + i), kArea[i].left, kArea[i].top, kArea[i].right, kArea[i].bottom) &&
        m_iExpressionHover == 0)
      m_iExpressionHover = i + 1;
  if (g_iClickX != 0 || g_iClickY != 0) {
    // The click is not consumed here and may be seen again on later frames, so m_bClickArmed
    // limits the sound to the first one. A click on button 2 sets m_iExpression to 1 and arms
    // buttons 1 and 3.
    int clicked = 0;
    for (int i = 0; i < 3 && clicked == 0; ++i)
      if (InArea(g_iClickX, g_iClickY, kArea[i].left, kArea[i].top, kArea[i].right, kArea[i].bottom)) clicked = i + 1;
    for (int i = 0; i < 3; ++i)
      if (i + 1 != clicked) m_bClickArmed[i] = 1;
    if (clicked) {
      m_iExpressionButton = clicked;
      m_iExpression = clicked - 1;
      if (m_bClickArmed[clicked - 1]) {
        Play(m_pClickSound);
        m_bClickArmed[clicked - 1] = 0;
      }
    }
  }
  // m_iExpressionButton starts at 1, so the call is made from the first frame on and not only
  // after a click.
  if (m_iExpressionButton != 0 && DP) DP->SendBlExpression(m_iExpression);
}

void BoundlessChat::CameraButtons() {
  m_bMyCameraHover = m_bCamera && Hover(kMyCamera, 238, 145, 272, 167);
  if (m_bCamera && Clicked(238, 145, 272, 167)) {
    m_bCameraOn = !m_bCameraOn;
    if (DP) DP->SendCameraOnOff(m_bCameraOn, m_bPartnerCameraOn);
    Play(m_pClickSound);
    // Without this the same click would flip the camera back on the next frame.
    ConsumeClick();
  }
  m_bPartnerCameraHover = m_bPartnerCamera && Hover(kPartnerCamera, 558, 145, 592, 167);
  if (m_bPartnerCamera && Clicked(558, 145, 592, 167)) {
    // Hiding the partner's picture concerns this screen alone: m_bPartnerHidden is not among the
    // values sent.
    m_bPartnerHidden = !m_bPartnerHidden;
    if (DP) DP->SendCameraOnOff(m_bCameraOn, m_bPartnerCameraOn);
    Play(m_pClickSound);
    ConsumeClick();
  }
}

void BoundlessChat::BottomButtons() {
  // A click counts for one frame only, so it is cleared even while the gift panel blocks the
  // buttons.
  m_iBottomClick = -1;
  if (m_bGiftPanel) return;
  m_iBottomHover = -1;
  if (Hover(kExit, 642, 543, 719, 600)) m_iBottomHover = 0;
  if (Hover(kSecond, 723, 543, 800, 600)) m_iBottomHover = 1;
  if (Clicked(642, 543, 719, 600)) {
    // This click is not consumed; CheckExit at the end of the frame turns m_iBottomClick 0 into
    // the leaving state.
    m_iBottomClick = 0;
    Play(m_pClickSound);
  } else if (Clicked(723, 543, 800, 600)) {
    m_iBottomClick = 1;
    Play(m_pClickSound);
    ConsumeClick();
  }
}

void BoundlessChat::ChatInput() {
  // GetText also takes the keyboard focus and makes this box the active one, so the Enter polled
  // below belongs to it.
  if (m_pInputBox) platform::CopyText(m_szChatLine, m_pInputBox->GetText());
  // The flag makes the notice appear once, although the partner stays gone on the following
  // frames. It is posted with sender 0, where a typed line carries g_iMySex, and it discards the
  // line being typed.
  if (!m_bGoneNoticePosted && PartnerGone()) {
    g_Log.Write("무한채팅에서 파트너의 접속이 끊어졌다는 메시지 출력");
    const char* notice = "    ***  당신의 파트너는 접속이 끊어졌습니다. ***";
    if (DP)
      DP->SendBlChat(0, notice);
    else if (PI)
      PI->AddBlChat(0, notice);
    ClearLine();
    m_bGoneNoticePosted = 1;
  }
  if (m_szChatLine[0] == '\0') {
    // An Enter on an empty line is spent, so the first character typed later is not sent alone.
    if (m_pInputBox) m_pInputBox->IsEnterPressed();
  } else if (m_pInputBox && m_pInputBox->IsEnterPressed()) {
    if (DP)
      DP->SendBlChat(g_iMySex, m_szChatLine);
    else if (PI)
      PI->AddBlChat(g_iMySex, m_szChatLine);
    ClearLine();
  }
  // Drawn after the Enter check, so a line just sent has already vanished from the input field.
  if (g_pDD && pBackSurface2)
    g_pDD->InputDrawText(pBackSurface2, 242, 558, m_szChatLine, 12, 6, TRANSPARENT, RGB(255, 255, 255), 0, kFaceList);
}

void BoundlessChat::CheckExit() {
  if (m_iBottomClick == 0) m_iInit = 2;
}

// Drawing.

void BoundlessChat::DrawMyExpression() {
  // The face picture is a row of cells 72 wide: expression 2 starts at x 144. A value outside 0 to
  // 2 falls back to the first cell.
  int e = m_iExpression;
  if (e < 0 || e > 2) e = 0;
  Cell(m_pMyFace, 72 * e, 0, 72, 77, 621, 442, false);
}

void BoundlessChat::DrawScreen() {
  Cell(m_pBackground, 0, 0, 800, 600, 0, 0, true);
  if (m_iMySex == 0) {
    Cell(m_pWomanBody, 0, 0, 154, 410, 29, 171, false);
    Cell(m_pChatButton, 154, 165, 14, 11, 392, 148, true);
    Cell(m_pChatButton, 168, 165, 14, 11, 418, 148, true);
  } else {
    Cell(m_pChatButton, 154, 165, 14, 11, 418, 148, true);
    Cell(m_pChatButton, 168, 165, 14, 11, 392, 148, true);
  }
}

void BoundlessChat::DrawPartner() {
  // An expression outside 0 to 2 would address a cell beyond the strip, so the first one is used.
  int e = m_iPartnerExpression;
  if (e < 0 || e > 2) e = 0;
  if (m_iMySex == 0) {
    Cell(m_pPartnerFace, 95 * e, 0, 95, 107, 67, 148, true);
    // Later pieces cover earlier ones: the pants fall over the shoes and the shirt over the pants.
    Cell(m_pPartnerShoes, 0, 0, 70, 173, 80, 400, true);
    if (m_pPartnerShirt && m_pPartnerPants) {
      Cell(m_pPartnerPants, 0, 0, 103, 245, 62, 303, true);
      Cell(m_pPartnerShirt, 0, 0, 185, 267, 16, 218, true);
    } else {
      Cell(m_pPartnerSuit, 0, 0, 127, 343, 50, 218, true);
    }
  } else {
    Cell(m_pPartnerFace, 87 * e, 0, 87, 87, 72, 141, true);
    Cell(m_pPartnerShoes, 0, 0, 72, 68, 82, 502, true);
    if (m_pPartnerShirt && m_pPartnerPants) {
      Cell(m_pPartnerPants, 0, 0, 99, 251, 65, 308, true);
      Cell(m_pPartnerShirt, 0, 0, 200, 300, 16, 204, true);
    } else {
      Cell(m_pPartnerSuit, 0, 0, 149, 356, 42, 202, true);
    }
  }
}

void BoundlessChat::DrawExpressionButtons() {
  // hx and hy locate the hover picture in the button sheet, cx and cy the selected one; both share
  // the size w by h and the screen position x, y.
  struct Look {
    int hx, hy, cx, cy, w, h, x, y;
  };
  static constexpr Look kLooks[3] = {
      {0, 0, 117, 0, 117, 45, 683, 425}, {24, 45, 141, 45, 93, 38, 707, 458}, {0, 83, 117, 83, 117, 38, 683, 497}};
  for (int i = 0; i < 3; ++i) {
    const Look& l = kLooks[i];
    if (m_iExpressionHover == i + 1) Cell(m_pChatButton, l.hx, l.hy, l.w, l.h, l.x, l.y, true);
    // Drawn after the hover picture, so a button that is both hovered and selected looks selected.
    if (m_iExpressionButton == i + 1) Cell(m_pChatButton, l.cx, l.cy, l.w, l.h, l.x, l.y, true);
  }
}

void BoundlessChat::DrawCameraButtons() {
  // Without a camera the button has a fixed look; the hover look exists only while the camera is
  // on.
  if (!m_bCamera)
    Cell(m_pChatButton, 188, 165, 34, 22, 238, 145, true);
  else if (m_bCameraOn)
    Cell(m_pChatButton, 188, m_bMyCameraHover ? 143 : 187, 34, 22, 238, 145, true);
  else
    Cell(m_pChatButton, 154, 143, 34, 22, 238, 145, true);
  if (!m_bPartnerCamera || !m_bPartnerCameraOn)
    Cell(m_pChatButton, 222, 165, 34, 22, 558, 145, true);
  else if (m_bPartnerHidden)
    Cell(m_pChatButton, 154, 121, 34, 22, 558, 145, true);
  else
    Cell(m_pChatButton, 222, m_bPartnerCameraHover ? 143 : 187, 34, 22, 558, 145, true);
}

void BoundlessChat::DrawVideo() {
  const DWORD now = timeGetTime();
  if (m_dwNoiseStep == 0) m_dwNoiseStep = now;
  // Unsigned subtraction stays right when timeGetTime wraps around. With a step at 1000 the frame
  // changes at 1101 and not yet at 1100.
  if (now - m_dwNoiseStep > kNoiseStepMs) {
    m_dwNoiseStep = now;
    m_iNoiseFrame = m_iNoiseFrame ? 0 : 1;
  }
  if (m_bCamera && m_bCameraOn && g_bCameraValue) {
    if (g_pCC) g_pCC->ShowMyCamera(1);
  } else {
    Cell(m_pNoise[m_iNoiseFrame], 0, 0, 160, 120, 243, 169, false);
    // The camera view is switched off as well, so that the noise takes its place.
    if (g_bCameraValue && g_pCC) g_pCC->ShowMyCamera(0);
  }
  if (m_bPartnerCamera && m_bPartnerCameraOn && !m_bPartnerHidden) {
    // Clearing this flag brings the noise back from the next frame on and disables the partner's
    // camera button.
    if (PartnerGone()) m_bPartnerCamera = 0;
    if (g_pCC) g_pCC->ShowPartnerCamera(1);
  } else {
    if (g_pCC) g_pCC->ShowPartnerCamera(0);
    Cell(m_pNoise[m_iNoiseFrame], 0, 0, 160, 120, 421, 169, false);
  }
}

void BoundlessChat::DrawBottomButtons() {
  if (m_iBottomHover == 0) Cell(m_pChatButton, 0, 121, 77, 57, 642, 543, true);
  if (m_iBottomHover == 1) Cell(m_pChatButton, 77, 121, 77, 57, 723, 543, true);
  if (m_iBottomClick == 0) Cell(m_pChatButton, 0, 178, 77, 57, 642, 543, true);
  if (m_iBottomClick == 1) Cell(m_pChatButton, 77, 178, 77, 57, 723, 543, true);
}

void BoundlessChat::DrawProfile() {
  Text(301, 148, m_szMyName, kProfileColour);
  Text(474, 148, m_szPartnerName, kProfileColour);
  // The two names above stay visible with the gift panel open; only the detailed profile gives way
  // to it.
  if (m_bGiftPanel) return;
  struct Field {
    const char* text;
    int x, y;
  };
  const Field fields[] = {
      {m_szPartnerName, 722, 92},    {m_szPartnerID, 723, 112},     {m_szPartnerAge, 723, 132},
      {m_szPartnerAddress, 687, 152}, {m_szPartnerHeight, 723, 172}, {m_szPartnerWeight, 723, 192},
      {m_szPartnerBlood, 723, 212},  {m_szPartnerHobby, 675, 232},  {m_szPartnerSpecial, 675, 252},
      {m_szPartnerJob, 675, 272},    {m_szPartnerWorkplace, 675, 292},
  };
  for (const Field& f : fields) Text(f.x, f.y, f.text, kProfileColour);
}

void BoundlessChat::CopyToPrimary() {
  if (!g_pDD || !pBackSurface2 || !g_pDD->m_pPrimarySurface) return;
  // The key has to be given in the surface's own pixel format, so blue is matched on the surface
  // itself.
  const DWORD key = DDColorMatch(pBackSurface2, kBlue);
  DDCOLORKEY ck{key, key};
  pBackSurface2->SetColorKey(DDCKEY_SRCBLT, &ck);
  // A failed copy is taken as a lost primary surface: it is restored, and the picture returns with
  // the next frame.
  if (g_pDD->m_pPrimarySurface->Blt(&m_rcScreen, pBackSurface2, &m_rcScreen, DDBLT_KEYSRC | DDBLT_WAIT, nullptr) !=
      DD_OK)
    g_pDD->m_pPrimarySurface->Restore();
}

// Entering and leaving each take a whole call, in which nothing is composed. In a running frame
// the mouse handlers come first, so the drawing already shows their result.
void BoundlessChat::Main() {
  if (m_iInit == 0) {
    Enter();
    return;
  }
  if (m_iInit == 2) {
    Leave();
    return;
  }
  if (!pBackSurface2) {
    // Nothing could be composed: the chat cannot be shown, so the member leaves it.
    m_iInit = 2;
    return;
  }
  if (!m_bEnteredLogged) {
    m_bEnteredLogged = true;
    g_Log.Write("무한 채팅 모드 2 들어감");
  }
  SelectExpression();
  CameraButtons();
  BottomButtons();
  // Drawn before the background on purpose: the background is laid over it with blue left out, so
  // the face shows through the blue opening.
  DrawMyExpression();
  DrawScreen();
  DrawPartner();
  DrawExpressionButtons();
  DrawCameraButtons();
  DrawVideo();
  DrawBottomButtons();
  ChatInput();
  GiftButton();
  DrawProfile();
  if (m_bGiftPanel) DrawGiftPanel();
  if (PI) PI->DrawBlChat();
  if (g_pAdvertise) g_pAdvertise->Draw3(1, 1);
  if (g_pMainGameMode) g_pMainGameMode->DrawNotice();
  CopyToPrimary();
  // Comes last, so the frame with the pressed exit button is still shown; Leave follows on the
  // next call.
  CheckExit();
}
