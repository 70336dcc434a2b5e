// The dispatcher's own screens: the opening movie, the start screen and the staff pages.
#include <cstring>
#include <string>

#include "core/CCursor.h"
#include "core/CLog.h"
#include "core/SiteAddress.h"
#include "core/CMainGameMode.h"
#include "core/ConfigFile.h"
#include "core/Globals.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/CSurfaceTable.h"
#include "engine/CWavePrimary.h"
#include "engine/LoadPIC.h"
#include "frontend/Treaty.h"
#include "net/CMySocket2.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "platform/Shell.h"
#include "platform/Window.h"

namespace {

struct ButtonArea {
  int left, top, width, height;
};

// Hover and click areas of the five buttons; most reach beyond their 106x77 looks.
constexpr ButtonArea kAreas[5] = {
    {266, 517, 130, 88}, {382, 513, 132, 95}, {610, 460, 132, 92}, {657, 383, 130, 89}, {497, 497, 106, 77}};
// Screen corners where the looks are drawn. They match the corners in kAreas entry by entry, so
// moving a button means changing both tables.
constexpr POINT kPositions[5] = {{266, 517}, {382, 513}, {610, 460}, {657, 383}, {497, 497}};
// Left edge of each button's column in the sheet, which is not in button order: button 4 uses the
// column at 212, while buttons 2 and 3 use 318 and 424.
constexpr int kColumns[5] = {0, 106, 318, 424, 212};

// Right and bottom edges are exclusive: area 0 covers x 266 to 395. Areas 0 and 1 overlap from x
// 382, so callers stop at the first match and the lower index wins. The point (0, 0) lies in no
// area, which lets it stand for no click.
bool Inside(const ButtonArea& a, int x, int y) {
  return x >= a.left && x < a.left + a.width && y >= a.top && y < a.top + a.height;
}

struct Piece {
  int sx, sy, w, h, dx, dy;
};

// The first piece fades in alone, then the otherCount used entries of others join it. alphaStep is
// the opacity gained per frame: 20 reaches 100 in five frames, 10 in ten.
struct StaffPage {
  Piece first;
  Piece others[3];
  int otherCount;
  int alphaStep;
};

constexpr StaffPage kPages[10] = {
    {{0, 0, 339, 440, 51, 69}, {{399, 446, 158, 79, 543, 257}}, 1, 20},
    {{778, 0, 308, 311, 438, 247}, {{813, 646, 131, 232, 160, 133}}, 1, 20},
    {{339, 0, 399, 269, 43, 92}, {{496, 592, 176, 225, 531, 94}, {806, 878, 186, 132, 532, 388}}, 2, 20},
    {{339, 269, 439, 177, 201, 56}, {{629, 846, 177, 164, 324, 290}}, 1, 20},
    {{1086, 0, 155, 492, 58, 50},
     {{1059, 492, 133, 78, 457, 74}, {557, 446, 133, 79, 457, 230}, {496, 883, 133, 134, 457, 377}},
     3,
     20},
    {{0, 446, 399, 183, 99, 35}, {{672, 646, 141, 124, 557, 262}, {944, 646, 141, 80, 557, 447}}, 2, 20},
    {{778, 311, 281, 335, 464, 246}, {{672, 770, 129, 76, 122, 193}}, 1, 20},
    {{0, 629, 496, 388, 164, 19}, {{399, 525, 257, 67, 287, 462}}, 1, 20},
    {{1085, 570, 154, 94, 335, 251}, {}, 0, 10},
    {{992, 870, 188, 94, 314, 251}, {}, 0, 10},
};

}  // namespace

CMainGameMode::CMainGameMode() {
  m_LogoDelay.Reset();
  for (int i = 0; i < 5; ++i) {
    // Each look is a row 77 pixels high: 0 at rest, 1 under the pointer, 2 pressed.
    for (int look = 0; look < 3; ++look)
      m_rcButton[i][look] = RECT{kColumns[i], 77 * look, kColumns[i] + 106, 77 * look + 77};
    m_ptButton[i] = kPositions[i];
  }
  m_bProgressBarLoaded = 0;
}

CMainGameMode::~CMainGameMode() {
  // The movie's timer is joined before its surface goes with the display.
  m_AviSurface.Stop();
  delete m_pProgressBar;
  delete m_pLogoAni;
  delete m_pStaff;
  delete m_pClickSound;
  delete m_pMoveSound;
}

void CMainGameMode::InitializeValue() {
  m_iStartState = 1;
  m_iStaffPage = 0;
  std::memset(m_bButtonHover, 0, sizeof m_bButtonHover);
  m_LogoDelay.Reset();
  m_bLogoOn = 0;
  m_bMovieStarted = 0;
  m_iDots = 0;
  m_iLogoFrame = 0;
  m_dwLogoNow = 0;
  m_dwLogoLast = 0;
  m_dwLogoInterval = 150;
}

void CMainGameMode::InitializeStartResource() {
  g_Log.Write(" ## CMainGameMode : InitializeStart Resource - start ##");
  g_pSurfaceTable->m_pLoading = LoadPIC("Images\\Loading.pic");
  g_pSurfaceTable->m_pLoadingButton = LoadPIC("Images\\LoadingButton.pic");
  delete m_pLogoAni;
  delete m_pStaff;
  delete m_pClickSound;
  delete m_pMoveSound;
  m_pLogoAni = new CBitmap(g_pDD->m_pDD4, "Images\\LogoAni.pic");
  m_pStaff = new CBitmap(g_pDD->m_pDD4, "Images\\Staff.pic");
  m_pClickSound = new CWavePrimary("Sounds\\Button\\click2.wav", 10);
  m_pMoveSound = new CWavePrimary("Sounds\\Button\\move.wav", 10);
  g_Log.Write(" ## CMainGameMode : InitializeStart Resource - end ##");
}

// The pointers are nulled because the drawing and sound code tests them before use and the
// destructor deletes them again.
void CMainGameMode::DeleteStartResource() {
  g_Log.Write(" ### CMainGameMode : Delete Start Resource - start ###");
  delete m_pLogoAni;
  m_pLogoAni = nullptr;
  delete m_pStaff;
  m_pStaff = nullptr;
  g_pSurfaceTable->SafeRelease(g_pSurfaceTable->m_pLoading);
  g_pSurfaceTable->SafeRelease(g_pSurfaceTable->m_pLoadingButton);
  delete m_pClickSound;
  m_pClickSound = nullptr;
  delete m_pMoveSound;
  m_pMoveSound = nullptr;
  g_Log.Write(" ### CMainGameMode : Delete Start Resource - end ###");
}

void CMainGameMode::OpeningAvi() {
  g_pDD->FillSurface(g_pDD->m_pBackSurface, 0);
  if (!m_bMovieStarted) {
    m_AviSurface.Open("Avi\\Klogo.avi", g_pDD->m_pDD4, FALSE);
    m_AviSurface.Start();
    m_bMovieStarted = 1;
    // Drops a click made before the movie began, which would otherwise end it on its first frame.
    g_iClickX = g_iClickY = 0;
    g_Log.Write("동영상 new - 5");
  }
  m_AviSurface.Draw(250, 150, g_pDD->m_pBackSurface);
  if (g_iClickX != 0 || g_iClickY != 0) m_AviSurface.m_bFinished = 1;
  if (m_AviSurface.m_bFinished) {
    g_Log.Write("동영상 완료0");
    m_AviSurface.Stop();
    g_Log.Write("동영상 완료1");
    m_bMovieStarted = 0;
    g_Log.Write("동영상 완료2");
    // The movie is not shown again: its decoder, frame surface and buffers go now, not at exit.
    m_AviSurface.Close();
    SCREENMODE = ID_SCREENMODE_START;
    // The click that ended the movie stays pending for the start screen.
    Sleep(1000);
  }
}

// Frames 1 to 3 lead in at the initial 150 ms pace, frame 4 rests for 800 ms, and frames 5 to 10
// follow at 100 ms each. After frame 10 the loop returns to 4, so the lead-in plays once per
// InitializeValue. Time advances even when the bitmap is absent.
void CMainGameMode::DrawLogoAni() {
  m_dwLogoNow = timeGetTime();
  if (m_dwLogoNow - m_dwLogoLast > m_dwLogoInterval) {
    m_dwLogoLast = m_dwLogoNow;
    if (++m_iLogoFrame >= 11) m_iLogoFrame = 4;
    if (m_iLogoFrame == 4)
      m_dwLogoInterval = 800;
    else if (m_iLogoFrame >= 5)
      m_dwLogoInterval = 100;
  }
  if (!m_pLogoAni) return;
  m_pLogoAni->SetRect(0, m_iLogoFrame * 104, 361, 104);
  m_pLogoAni->DirectDrawDest(1, 10, g_pDD->m_pBackSurface, FALSE);
}

void CMainGameMode::StartMode() {
  if (m_iStartState == 2) {
    StaffShow();
  } else {
    if (!m_bStartModeLogged) {
      m_bStartModeLogged = true;
      g_Log.Write("Start Mode들어왔음");
    }
    IDirectDrawSurface4* back = g_pDD->m_pBackSurface;
    if (g_pSurfaceTable->m_pLoading) g_pDD->Blit(0, 0, g_pSurfaceTable->m_pLoading, nullptr, 0);
    // The first poll only starts the timer. The timer answers true for a single poll, so m_bLogoOn
    // latches the result and keeps the logo on.
    if (m_LogoDelay.IsElapsed(1000)) {
      g_Log.Write("게임 초기화면에 1초가 지났음");
      m_bLogoOn = 1;
    }
    if (m_bLogoOn) DrawLogoAni();
    IDirectDrawSurface4* sheet = g_pSurfaceTable->m_pLoadingButton;
    if (sheet)
      for (int i = 0; i < 5; ++i) g_pDD->Blit(m_ptButton[i].x, m_ptButton[i].y, sheet, &m_rcButton[i][0], 0);

    int hover = -1;
    for (int i = 0; i < 5 && hover < 0; ++i)
      if (Inside(kAreas[i], g_iMouseX, g_iMouseY)) hover = i;
    for (int i = 0; i < 5; ++i) {
      if (i != hover) {
        m_bButtonHover[i] = 0;
        continue;
      }
      // The hover flag stays set until the pointer leaves, so the sound plays on entry and not on
      // every frame.
      if (!m_bButtonHover[i] && m_pMoveSound) m_pMoveSound->Play();
      m_bButtonHover[i] = 1;
      if (sheet) g_pDD->Blit(m_ptButton[i].x, m_ptButton[i].y, sheet, &m_rcButton[i][1], 0);
    }
    (void)back;

    const bool connected = CS && CS->m_bConnected == 1;
    int clicked = -1;
    // Only a click that hits a usable button is cleared below. One on sign-up or login while
    // offline stays pending and acts once connected, unless another click replaces it.
    for (int i = 0; i < 5 && clicked < 0; ++i) {
      if (i <= 1 && !connected) continue;  // sign-up and login wait for the connection
      if (Inside(kAreas[i], g_iClickX, g_iClickY)) clicked = i;
    }
    if (clicked >= 0) {
      if (clicked != 2 && m_pClickSound) m_pClickSound->Play();
      // Drawn straight to the primary surface, because the Sleep below holds up this frame's back
      // buffer for a second.
      if (sheet) g_pDD->BlitPrimary(m_ptButton[clicked].x, m_ptButton[clicked].y, sheet, &m_rcButton[clicked][2], 0);
      g_pCursor->DrawPressed(g_iClickX - 9, g_iClickY - 21);
      // Cleared after DrawPressed has used the position and before the state changes: StaffShow
      // would take a leftover click as a request to leave.
      g_iClickX = g_iClickY = 0;
      Sleep(1000);
      switch (clicked) {
        case 0:
          g_pTreaty->Main();
          SCREENMODE = ID_SCREENMODE_PROFILE;
          break;
        case 1:
          g_pTreaty->Main();
          SCREENMODE = ID_SCREENMODE_ID_INPUT;
          break;
        case 2:
          m_iStartState = 2;
          break;
        case 3:
          g_bQuit = 1;
          return;
        case 4: {
          const std::string url = SiteAddress() + "/game/shot.htm";
          ShellExecute(g_hWnd, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
          ShowWindow(g_hWnd, SW_MINIMIZE);
          return;
        }
        default:
          break;
      }
    }
  }

  // Without an address nothing is being connected to: the line says why instead.
  if ((!CS || CS->m_bConnected == 0) && !HasServerAddress()) {
    g_pDD->PrintText(10, 10, 12, 0, "%s에 서버 주소가 없어 서버에 연결할 수 없습니다", kConfigFile);
  } else if (!CS || CS->m_bConnected == 0) {
    // The connecting line, one more dot every frame.
    g_pDD->PrintText(10, 10, 12, 0, "%s", "지금 서버와 연결중입니다");
    // A count of n draws n dots, the 49th at x 402. At 50 the count wraps and that frame shows
    // none.
    if (m_iDots >= 50) {
      m_iDots = 0;
    } else {
      for (int i = 0; i < m_iDots; ++i) g_pDD->PrintText(162 + 5 * i, 7, 12, 0, "%s", ".");
    }
    ++m_iDots;
  }
}

// Advances one page by one frame and returns true when it has faded out. A page with a single
// piece fades in, holds and fades out; with others, the first piece stays at full opacity while
// they fade in, then all fade out together. At step 20 such a page takes 5 + 5 + 5 calls. The
// state lives in m_Staff, so the caller must keep passing the same page until it gets true.
bool CMainGameMode::StaffPageStep(int page) {
  const StaffPage& p = kPages[page];
  StaffPageState& s = m_Staff[page];
  IDirectDrawSurface4* back = g_pDD->m_pBackSurface;
  // Without the sheet nothing is drawn, but the counters still advance, so the pages run to their
  // end.
  auto draw = [&](const Piece& piece, int alpha) {
    if (!m_pStaff) return;
    m_pStaff->SetRect(piece.sx, piece.sy, piece.w, piece.h);
    m_pStaff->AlphaDraw(piece.dx, piece.dy, back, TRUE, alpha);
  };
  auto drawOthers = [&](int alpha) {
    for (int i = 0; i < p.otherCount; ++i) draw(p.others[i], alpha);
  };
  const int step = p.alphaStep;
  // Blocks for 1.5 seconds while the full page is on screen; the flag keeps the following fade-out
  // frames from pausing again.
  auto hold = [&] {
    if (!s.held) {
      s.held = true;
      Sleep(1500);
    }
  };
  if (p.otherCount == 0) {
    if (s.phase == 0) {
      ++s.counter;
      const int alpha = s.counter * step;
      draw(p.first, alpha);
      if (alpha >= 100) s.phase = 1;
      return false;
    }
    hold();
    // Counts down from where the fade-in stopped: at step 10 the counter goes from 10 to 9, giving
    // 90, and the page ends at 0. That is why the counter is not reset between the phases here.
    --s.counter;
    const int alpha = s.counter * step;
    draw(p.first, alpha);
    if (alpha < 1) {
      s.phase = 0;
      return true;
    }
    return false;
  }
  if (s.phase == 0) {
    ++s.counter;
    const int alpha = s.counter * step;
    draw(p.first, alpha);
    if (alpha >= 100) {
      s.phase = 1;
      // The others start their own fade from zero; without this their first alpha would be 120
      // instead of 20.
      s.counter = 0;
    }
    return false;
  }
  if (!s.secondHalf) {
    ++s.counter;
    const int alpha = s.counter * step;
    draw(p.first, 100);
    drawOthers(alpha);
    if (alpha >= 100) s.secondHalf = true;
    return false;
  }
  hold();
  --s.counter;
  const int alpha = s.counter * step;
  draw(p.first, alpha);
  drawOthers(alpha);
  if (alpha < 1) {
    s.phase = 0;
    s.secondHalf = false;
    return true;
  }
  return false;
}

void CMainGameMode::StaffShow() {
  g_pDD->FillSurface(g_pDD->m_pBackSurface, 0);
  // Any click leaves the staff pages. It is consumed here so that the start screen does not also
  // treat it as a button press.
  if (g_iClickX != 0 || g_iClickY != 0) {
    g_iClickX = g_iClickY = 0;
    m_iStaffPage = 0;
    m_iStartState = 1;
    return;
  }
  // Keeps the index inside the ten entries of kPages before it is used.
  if (m_iStaffPage < 0 || m_iStaffPage > 9) m_iStaffPage = 0;
  if (StaffPageStep(m_iStaffPage)) ++m_iStaffPage;
  if (m_iStaffPage >= 10) {
    m_iStaffPage = 0;
    m_iStartState = 1;
  }
}
