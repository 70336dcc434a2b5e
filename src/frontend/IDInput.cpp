/*
 * Runs the login screen as a two-state machine that Main steps once a frame. State 1 draws the
 * panel, copies the focused box into m_szId or m_szPassword and watches the OK button; a click
 * there moves to state 2, which sends the request once and then polls CS->m_iLoginResult frame by
 * frame. Success switches SCREENMODE, while a refusal returns to state 1. Tab and Enter are turned
 * into clicks planted in g_iClickX and g_iClickY, so keyboard and mouse share one path.
 */
#include "frontend/IDInput.h"

#include <string>

#include "core/CLog.h"
#include "core/SiteAddress.h"
#include "core/CMainGameMode.h"
#include "core/CTimer.h"
#include "core/Globals.h"
#include "core/InputBox.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/CSurfaceTable.h"
#include "engine/CWavePrimary.h"
#include "engine/DebugPrint.h"
#include "net/CMySocket2.h"
#include "platform/Clock.h"
#include "platform/Gdi.h"
#include "platform/Settings.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

constexpr int kIdBoxId = 2000;
constexpr int kPasswordBoxId = 2010;

const char kFace[] = "굴림 & 굴림체 & 돋움 & 돋움체";
const char kConnecting[] = "  서버에 연결중입니다..";
const char kWrongId[] = "   아이디가 틀립니다.       다시 입력해 주세요";
const char kWrongPassword[] = "   비밀번호가 틀립니다.     다시 입력해 주세요";
const char kIdInUse[] = "같은 아이디가 사용중입니다.";
const char kOldVersion[] = "텔루리반 미팅 버전이 틀립니다";

constexpr COLORREF kKey = RGB(0, 0, 255);
constexpr COLORREF kTextColour = 0xffffff;
constexpr DWORD kRefusalPause = 2000;

// Areas: left and top inclusive, right and bottom exclusive.
struct Area {
  int left, top, right, bottom;
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};
// The clicks planted below aim at the top left corners of these areas, such as (390, 251) for the
// ID, so moving an area means changing those numbers too. The corner (383, 356) hits the OK button
// alone: the password field ends above row 356 and starts at column 392.
constexpr Area kIdField{390, 251, 517, 277};
constexpr Area kPasswordField{392, 330, 519, 356};
constexpr Area kOkButton{383, 356, 499, 431};

// These live for the whole run, not with the screen's values.
CTimer g_panelTimer;
bool g_bOverOk = false;

void PlantClick(int x, int y) {
  g_iClickX = x;
  g_iClickY = y;
}

}  // namespace

IDInput::IDInput() {
  // One object per run of the client: a run starts with a fresh highlight clock and no hover.
  g_panelTimer.Reset();
  g_bOverOk = false;
  InitializeValue();
}

// The resources normally go with DeleteResource; whatever a run still holds at shutdown is freed
// here, so that a client started again in the same process starts clean.
IDInput::~IDInput() { FreeResources(); }

void IDInput::InitializeValue() {
  g_Log.Write("IDInput : InitializeValue - start");
  m_iState = 1;
  m_iPanelStep = 0;
  m_szId[0] = '\0';
  m_szPassword[0] = '\0';
  m_szMessage[0] = '\0';
  m_bRequestSent = 0;
  m_iFocus = 1;
  m_iLastFocus = 1;
  g_Log.Write("IDInput : InitializeValue - end");
}

// Overwrites the pointers without deleting what they held, so a DeleteResource belongs between two
// calls. The ID box gets its IME mode here because m_iFocus starts at 1.
void IDInput::InitializeResource() {
  g_Log.Write("IDInput : InitializeResource - start");
  IDirectDraw4* dd = g_pDD ? g_pDD->m_pDD4 : nullptr;
  m_pIdCheck = new CBitmap(dd, "Images\\Id\\idcheck.pic");
  m_pIdCheck->SetColorKey(kKey);
  m_pWarning = new CBitmap(dd, "Images\\Id\\Warning.pic");
  m_pWarning->SetColorKey(kKey);
  m_pClickSound = new CWavePrimary("Sounds\\id\\click.wav", 10);
  m_pMoveSound = new CWavePrimary("Sounds\\id\\move.wav", 10);
  m_pIdBox = new InputBox(kIdBoxId, 12, 0, false);
  m_pPasswordBox = new InputBox(kPasswordBoxId, 8, 2, false);
  m_pIdBox->ApplyImeMode();
  g_Log.Write("IDInput : InitializeResource - end");
}

void IDInput::DeleteResource() {
  g_Log.Write("IDInput : Delete Resource - start");
  FreeResources();
  g_Log.Write("IDInput : Delete Resource - end");
}

void IDInput::FreeResources() {
  delete m_pIdCheck;
  m_pIdCheck = nullptr;
  delete m_pWarning;
  m_pWarning = nullptr;
  delete m_pClickSound;
  m_pClickSound = nullptr;
  delete m_pMoveSound;
  m_pMoveSound = nullptr;
  delete m_pIdBox;
  m_pIdBox = nullptr;
  delete m_pPasswordBox;
  m_pPasswordBox = nullptr;
}

void IDInput::Main() {
  if (m_iState == 1) {
    DrawBackground();
    g_pMainGameMode->DrawLogoAni();
    UpdateInput();
    UpdateOkButton();
  }
  // Stands outside the state test, so the frame in which OK is pressed already sends the request.
  ProcessLogin();
}

void IDInput::DrawBackground() {
  if (!g_pDD) return;
  g_pDD->Blit(0, 0, g_pSurfaceTable ? g_pSurfaceTable->m_pLoading : nullptr, nullptr, 0);
  AnimatePanel(150, 20, 0);
}

// The step runs from 0 to 21 and wraps, so with highlightStep 20 the highlight shows during one
// step in 22. g_pDD must not be null here; DrawBackground tests it first.
void IDInput::AnimatePanel(int period, int highlightStep, int cell) {
  if (g_panelTimer.IsElapsed(static_cast<DWORD>(period))) {
    ++m_iPanelStep;
    if (m_iPanelStep > 21) m_iPanelStep = 0;
  }
  if (m_iPanelStep == highlightStep) {
    DrawPanelHighlight(cell);
  } else if (m_pIdCheck) {
    m_pIdCheck->SetRect(0, 0, 371, 237);
    m_pIdCheck->DirectDrawDest(212, 192, g_pDD->m_pBackSurface, FALSE);
  }
}

void IDInput::DrawPanelHighlight(int cell) {
  if (!m_pIdCheck) return;
  m_pIdCheck->SetRect(0, 0, 371, 237);
  m_pIdCheck->DirectDrawDest(212, 192, g_pDD->m_pBackSurface, FALSE);
  // The image stacks its parts: the panel fills rows 0 to 236, the OK button pictures rows 237 to
  // 311, and the highlight cells start at row 312, each 65 wide, so cell 2 would begin at x = 130.
  m_pIdCheck->SetRect(cell * 65, 312, 65, 78);
  m_pIdCheck->DirectDrawDest(258, 212, g_pDD->m_pBackSurface, TRUE);
}

void IDInput::TakeText(int box) {
  // Bounded: the box may hold more than the field if its limit ever changes.
  if (box == 1 && m_pIdBox) platform::CopyText(m_szId, m_pIdBox->GetText());
  if (box == 2 && m_pPasswordBox) platform::CopyText(m_szPassword, m_pPasswordBox->GetText());
}

void IDInput::UpdateInput() {
  // What was typed into the box losing the focus since the last frame is taken before it goes:
  // keys and a click read in one frame would lose that text otherwise.
  const int clicked = kIdField.Contains(g_iClickX, g_iClickY) ? 1 : kPasswordField.Contains(g_iClickX, g_iClickY) ? 2 : 0;
  if (clicked != 0 && clicked != m_iLastFocus) TakeText(m_iLastFocus);
  if (clicked == 1) {
    m_iFocus = m_iLastFocus = 1;
    if (m_pIdBox) m_pIdBox->ApplyImeMode();
    // Uses up the click: (0, 0) lies outside the three areas, so neither UpdateOkButton nor the
    // next frame reacts to it again.
    PlantClick(0, 0);
  } else if (clicked == 2) {
    m_iFocus = m_iLastFocus = 2;
    if (m_pPasswordBox) m_pPasswordBox->ApplyImeMode();
    PlantClick(0, 0);
  } else {
    m_iFocus = m_iLastFocus;
  }
  if (!m_pIdBox || !m_pPasswordBox || !g_pDD) return;

  IDirectDrawSurface4* back = g_pDD->m_pBackSurface;
  TakeText(m_iFocus);
  if (m_iFocus == 1) {
    g_pDD->InputDrawText(back, 390, 251, m_szId, 14, 7, TRANSPARENT, kTextColour, 0, kFace);
    g_pDD->DrawPasswordText(back, 392, 330, m_szPassword, 14, 7, TRANSPARENT, kTextColour, 0, kFace);
    // The value of clicked was worked out above, so a click planted for Tab moves the focus on the
    // next frame. In state 1 the one for Enter is seen sooner, by UpdateOkButton in the same
    // frame.
    if (m_pIdBox->IsTabPressed()) PlantClick(392, 330);
    if (m_pIdBox->IsEnterPressed()) PlantClick(383, 356);
  } else if (m_iFocus == 2) {
    g_pDD->DrawText(back, 390, 251, m_szId, 14, 7, TRANSPARENT, kTextColour, 0, kFace);
    g_pDD->InputPasswordText(back, 392, 330, m_szPassword, 14, 7, TRANSPARENT, kTextColour, 0, kFace);
    if (m_pPasswordBox->IsTabPressed()) PlantClick(390, 251);
    if (m_pPasswordBox->IsEnterPressed()) PlantClick(383, 356);
  }
}

void IDInput::DrawOkPressed() {
  if (!m_pIdCheck || !g_pDD) return;
  m_pIdCheck->SetRect(116, 237, 116, 75);
  m_pIdCheck->DirectDrawDest(383, 356, g_pDD->m_pBackSurface, TRUE);
}

void IDInput::UpdateOkButton() {
  if (kOkButton.Contains(g_iMouseX, g_iMouseY)) {
    // g_bOverOk still holds the last frame's answer, so the sound plays once as the pointer enters
    // and not on every frame it stays.
    if (!g_bOverOk && m_pMoveSound) m_pMoveSound->Play();
    g_bOverOk = true;
    if (m_pIdCheck && g_pDD) {
      m_pIdCheck->SetRect(0, 237, 116, 75);
      m_pIdCheck->DirectDrawDest(383, 356, g_pDD->m_pBackSurface, TRUE);
    }
  } else {
    g_bOverOk = false;
  }
  if (kOkButton.Contains(g_iClickX, g_iClickY)) {
    if (m_pClickSound) m_pClickSound->Play();
    DrawOkPressed();
    m_iState = 2;
  }
}

void IDInput::ProcessLogin() {
  if (m_iState != 2) return;
  DrawBackground();
  g_pMainGameMode->DrawLogoAni();
  UpdateInput();
  DrawOkPressed();
  ShowMessage(kConnecting, false);

  // One request per attempt: the frames that wait for the reply skip this block. Text typed
  // meanwhile still reaches the fields but is not sent.
  if (!m_bRequestSent) {
    if (CS) CS->SendIDPasswordMessage(m_szId, m_szPassword);
    DebugPrint("IDPasswordMessage 요청");
    m_bRequestSent = 1;
  }

  const std::int32_t result = CS ? CS->m_iLoginResult : 0;
  switch (result) {
    case LOGIN_OK:
      ShowMessage(kConnecting, true);
      SCREENMODE = ID_SCREENMODE_SELECTCHAR;
      m_bRequestSent = 0;
      return;
    case LOGIN_WRONG_ID:
      // Sleep holds up the frame loop, so the message is drawn straight on the visible surface; on
      // the back buffer it could not appear before the pause was over.
      ShowMessage(kWrongId, true);
      Sleep(kRefusalPause);
      m_szId[0] = '\0';
      if (m_pIdBox) {
        // The box has to be emptied along with m_szId, since TakeText copies its text back on the
        // next frame.
        m_pIdBox->SetText("");
        m_pIdBox->ApplyImeMode();
      }
      // Gives the ID field the focus on the next frame and replaces the click that pressed OK.
      PlantClick(390, 251);
      break;
    case LOGIN_WRONG_PASSWORD:
      ShowMessage(kWrongPassword, true);
      Sleep(kRefusalPause);
      m_szPassword[0] = '\0';
      if (m_pPasswordBox) {
        m_pPasswordBox->SetText("");
        m_pPasswordBox->ApplyImeMode();
      }
      PlantClick(392, 330);
      break;
    case LOGIN_ID_IN_USE:
      ShowMessage(kIdInUse, true);
      Sleep(kRefusalPause);
      PlantClick(390, 251);
      break;
    case LOGIN_OLD_VERSION: {
      ShowMessage(kOldVersion, true);
      Sleep(kRefusalPause);
      const std::string url = SiteAddress() + "/game/frame1.htm";
      ShellExecute(g_hWnd, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
      g_bQuit = 1;
      PlantClick(390, 251);
      break;
    }
    default:
      return;  // no reply yet: polled again next frame
  }
  m_iState = 1;
  // The old reply is wiped, or the next attempt would take it for its own answer before the server
  // has replied. Clearing m_bRequestSent lets that attempt send again.
  if (CS) CS->m_iLoginResult = 0;
  m_bRequestSent = 0;
}

void IDInput::ShowMessage(const char* message, bool toFront) {
  platform::CopyText(m_szMessage, message ? message : "");
  if (!g_pDD) return;
  IDirectDrawSurface4* surface = toFront ? g_pDD->m_pPrimarySurface : g_pDD->m_pBackSurface;
  if (m_pWarning) {
    m_pWarning->SetRect(0, 0, 169, 111);
    m_pWarning->DirectDrawDest(124, 95, surface, TRUE);
  }
  g_pDD->PrintText2ToLiteral(surface, 132, 134, 278, 167, 12, 0xc3248d, m_szMessage);
}
