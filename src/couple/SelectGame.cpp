/*
 * Lets the local member choose a couple game and starts it. Main waits for the MC, runs Choose
 * until a game is assigned, then holds the zoomed picture until the barrier opens and the game is
 * loaded. A click only sends a request: the answer shows up in PI->CoupleSelect at the member's
 * own slot, which Choose reads on each frame as 0 for no answer yet, -1 for refused and 1-4 for
 * the assigned game. m_iPendingGame holds back further clicks until then. The same array tells
 * which games others of the member's sex hold and, at the end, who the partner is.
 */
#include "couple/SelectGame.h"

#include <cstdio>
#include <string>

#include "core/CLog.h"
#include "core/CMainGameMode.h"
#include "core/CSea.h"
#include "core/CWatch.h"
#include "core/Globals.h"
#include "couple/CAdamEve.h"
#include "couple/CEatFood.h"
#include "couple/COctopus.h"
#include "couple/SubwayGame.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/CDirectInput.h"
#include "engine/CWavePrimary.h"
#include "meeting/EyeView.h"
#include "meeting/MCMent.h"
#include "net/CDirectPlay4.h"
#include "net/CMySocket2.h"
#include "net/CPlayer_info.h"
#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/Dialog.h"

namespace {

constexpr int kPanelX = 170, kPanelY = 60;
constexpr int kCellWidth = 120, kCellHeight = 106;
constexpr DWORD kChoiceTime = 30000;
constexpr DWORD kRefuseShown = 1000;
// A time-out request that finds no host to answer it (the host left while it travelled) is
// asked again this often until a game comes.
constexpr DWORD kRandomRepeat = 5000;

// A game's cell on the panel: its top-left corner (the cells span 120 x 106 pixels) and its row
// in the sheet of looks.
struct Cell {
  int x, y, lookRow;
};
// Indexed by game number, with entry 0 a filler. The corners are screen positions, not offsets
// from the panel, so they compare directly with the mouse. Games are numbered along the rows but
// the sheet runs down the columns, which is why game 2, top right, has row 2 and game 3, bottom
// left, has row 1.
constexpr Cell kCells[5] = {{0, 0, 0}, {217, 223, 0}, {348, 223, 2}, {217, 345, 1}, {348, 345, 3}};

// The game whose cell holds the point, 0 for none. Both edges of a cell count.
int GameAt(int x, int y) {
  // In the left column x 217 to 336 hits a cell; 337 to 347 is the gap before the right column and
  // gives 0.
  for (int g = 1; g <= 4; ++g)
    if (x >= kCells[g].x && x < kCells[g].x + kCellWidth && y >= kCells[g].y && y < kCells[g].y + kCellHeight)
      return g;
  return 0;
}

// Guards each use of g_iMyPlayerNo as an index into the room record.
bool MySlot() { return g_iMyPlayerNo >= 0 && g_iMyPlayerNo < 8; }

IDirectDrawSurface4* Back() { return g_pDD ? g_pDD->m_pBackSurface : nullptr; }

// Test only (automation, never reached by a player): takes the members of the current room from
// the room dialog straight to the couple-game choice, with the show's first batch and the
// choice's own pictures loaded, so that a whole-program test can play the couple games in a room
// that is not full.
std::string EnterCoupleSelectForTest(const std::string&) {
  // Checked before anything is touched, so a failed call leaves the program as it was.
  if (!DP || !PI || !g_pMainGameMode || !g_pSelectGame) return "error not in a room";
  for (int s = 0; s < 8; ++s)
    if (PI->Face[s] == 0) PI->GameSync[s] = -1;
  if (CS && CS->m_hRoomDlg) EndDialog(CS->m_hRoomDlg, 0);
  if (CS && CS->m_hLobbyDlg) EndDialog(CS->m_hLobbyDlg, 0);
  g_pMainGameMode->UnloadClassResource12();
  g_pMainGameMode->LoadClassResource3();
  g_pSelectGame->InitializeResource();
  // The mode changes last, once the pictures it needs are loaded.
  SCREENMODE = ID_SCREENMODE_COUPLEGAMESELECT_READY;
  return "ok";
}

}  // namespace

SelectGame::SelectGame() {
  InitializeValue();
  platform::RegisterProbe("game", [] {
    return std::to_string(PI && MySlot() ? PI->CoupleSelect[g_iMyPlayerNo] : 0);
  });
  platform::RegisterCommand("test-couple-select", EnterCoupleSelectForTest);
}

SelectGame::~SelectGame() { FreeResource(); }

// Resets the values only and leaves the pictures alone. m_dwCountLast and m_dwRandomSentAt need no
// reset, since each is written before its flag allows it to be read.
void SelectGame::InitializeValue() {
  g_Log.Write("SelectGame - InitializeValue - start");
  game_mode_state = 0;
  m_iHover = 0;
  m_iPendingGame = 0;
  m_iSelectedGame = 0;
  m_iZoomStep = 0;
  g_iClickX = g_iClickY = 0;
  m_bClockStarted = 0;
  m_bRandomSent = 0;
  m_dwCountElapsed = 0;
  m_RefuseTimer.Reset();
  g_Log.Write("SelectGame - InitializeValue - end");
}

void SelectGame::InitializeResource() {
  g_Log.Write("SelectGame - InitializeResource - start");
  // Makes a second call harmless: the old pictures and sound go before new ones are created.
  FreeResource();
  IDirectDraw4* dd = g_pDD ? g_pDD->m_pDD4 : nullptr;
  m_pPanel = new CBitmap(dd, "Images\\CoupleSelect\\SelPanel.pic");
  m_pPanel->SetColorKey(RGB(0, 0, 255));
  m_pChoice = new CBitmap(dd, "Images\\CoupleSelect\\SelChoice.pic");
  m_pChoice->SetColorKey(RGB(0, 0, 255));
  for (int i = 0; i < 4; ++i) {
    char path[48];
    std::snprintf(path, sizeof path, "Images\\CoupleSelect\\SelZoom%d.pic", i);
    // No colour key is set, as these pictures are drawn opaque over the whole screen.
    m_pZoom[i] = new CBitmap(dd, path);
  }
  m_pSelectSound = new CWavePrimary("Sounds\\CoupleSelect\\Select2.wav", 10);
  g_Log.Write("SelectGame - InitializeResource - end");
}

void SelectGame::DeleteResource() {
  g_Log.Write("SelectGame - DeleteResource - start");
  FreeResource();
  g_Log.Write("SelectGame - DeleteResource - end");
}

// Each pointer is cleared after its delete, so set-up, DeleteResource and the destructor can call
// this in any order and any number of times.
void SelectGame::FreeResource() {
  delete m_pPanel;
  m_pPanel = nullptr;
  delete m_pChoice;
  m_pChoice = nullptr;
  for (CBitmap*& z : m_pZoom) {
    delete z;
    z = nullptr;
  }
  delete m_pSelectSound;
  m_pSelectSound = nullptr;
}

void SelectGame::Main(int roomType) {
  if (g_pSea) g_pSea->Draw();
  switch (game_mode_state) {
    case 0:
      // Without an MC object the choice opens at once.
      if (!g_pMCMent || g_pMCMent->ShowMent(6)) {
        g_Log.Write("SelectGame - 엠씨 멘트 종료");
        if (g_pWatch) g_pWatch->Draw(0, 0, 0, 0, 0);
        // Drops a click made while the MC was talking, which would otherwise choose a game on the
        // first frame.
        g_iClickX = g_iClickY = 0;
        game_mode_state = 1;
        g_Log.Write("SelectGame - game_mode_state = 1 set");
      }
      break;
    case 1:
      Choose(roomType);
      break;
    default:
      if (m_iSelectedGame >= 1 && m_iSelectedGame <= 4 && m_pZoom[m_iSelectedGame - 1]) {
        // Redrawn on each frame of the wait, because the sea has just been drawn over the back
        // surface.
        m_pZoom[m_iSelectedGame - 1]->SetRect(0, 0, 800, 600);
        m_pZoom[m_iSelectedGame - 1]->DirectDrawDest(0, 0, Back(), FALSE);
      }
      // Polled once per frame; the mode stays unchanged until the barrier reports that it is
      // passed.
      if (!PI || !PI->MiddleSync(10)) break;
      g_Log.Write("SelectGame - 선택후 동기화 되고 클래스 초기화 시작");
      if (PI->IsAloneCoupleGame()) {
        SCREENMODE = ID_SCREENMODE_Alone_Couple;
        g_Log.Write("싱글모드 게임이 선택되었다...");
      } else {
        LoadSelectedGameResource(m_iSelectedGame);
      }
      break;
  }
}

void SelectGame::Choose(int roomType) {
  if (m_pPanel) {
    m_pPanel->SetRect(0, 0, 346, 519);
    m_pPanel->DirectDrawDest(kPanelX, kPanelY, Back(), TRUE);
  }
  const int mine = PI && MySlot() ? PI->CoupleSelect[g_iMyPlayerNo] : 0;
  // Tested before the assignment below, since -1 is not 0 either and would be taken for a game.
  if (mine == -1) {
    // Refused: the cross stands on the requested cell for a second, then the member may choose
    // again. The count goes on meanwhile.
    DrawLook(m_iPendingGame, true);
    DrawTaken(roomType);
    if (m_RefuseTimer.IsElapsed(kRefuseShown)) {
      g_Log.Write("SelectGame - Draw X 클릭후 시간 종료");
      // PI needs no test here: mine can be -1 only when PI and the slot are valid. Clearing the
      // entry and m_iPendingGame together reopens the choice, and a click made during the cross is
      // thrown away.
      PI->CoupleSelect[g_iMyPlayerNo] = 0;
      m_iPendingGame = 0;
      g_iClickX = g_iClickY = 0;
      m_RefuseTimer.Reset();
      g_Log.Write("SelectGame - Draw X 클릭후 시간 종료후 타이머 클릭");
    }
    return;
  }
  // Kept in the member, so the zoom goes on from here whatever the record holds later.
  if (mine != 0) m_iSelectedGame = mine;
  if (m_iSelectedGame != 0) {
    if (g_pWatch) g_pWatch->Draw(0, 0, 0, 0, 0);
    if (g_pEyeView) g_pEyeView->SetMode(0);
    Zoom();
    return;
  }
  if (CountDown()) {
    const DWORD now = timeGetTime();
    // The first request goes out as soon as the time is up, and later ones at least five seconds
    // apart. In the frames between them the code falls through, so the member can still point and
    // click.
    if (!m_bRandomSent || now - m_dwRandomSentAt > kRandomRepeat) {
      if (!m_bRandomSent) g_Log.Write("SelectGame - 선택할수 있는 시간 종료 - random select send");
      if (DP) DP->SendCoupleSelectRandom();
      m_bRandomSent = 1;
      m_dwRandomSentAt = now;
      return;
    }
  }
  // One request at a time: while one is pending, neither the hover nor a new click is looked at.
  if (m_iPendingGame == 0) HoverAndClick(roomType);
  if (m_iPendingGame == 0 && m_iHover >= 1 && m_iHover <= 4) {
    // Turns the sheet order of m_iHover back into a game number. Pointing at game 2 stores its row
    // 2 plus 1, and entry 3 here gives 2 again.
    static constexpr int kGameOfRow[5] = {0, 1, 3, 2, 4};
    DrawLook(kGameOfRow[m_iHover], false);
  }
  // Drawn after the hover look, so a game already held shows as unavailable even under the mouse.
  DrawTaken(roomType);
}

bool SelectGame::CountDown() {
  const DWORD now = timeGetTime();
  if (!m_bClockStarted) {
    m_dwCountLast = now;
    m_dwCountElapsed = 0;
    m_bClockStarted = 1;
  }
  // Adds the whole gap since the last call, so time in which the count was not stepped, such as
  // the second of a refusal, is counted on the next call.
  m_dwCountElapsed += now - m_dwCountLast;
  m_dwCountLast = now;
  if (g_pWatch) g_pWatch->Draw(100, 450, m_dwCountElapsed, kChoiceTime, 1);
  // Stays true on later frames too; the caller decides how often to act on it.
  return m_dwCountElapsed > kChoiceTime;
}

void SelectGame::HoverAndClick(int roomType) {
  const int hovered = GameAt(g_iMouseX, g_iMouseY);
  // Game 4 is open only in a 4-4 room. Elsewhere pointing at it shows the unavailable look and a
  // click on it sends nothing.
  if (hovered == 4 && roomType != ROOM_TYPE_4_4) {
    DrawLook(4, true);  // the hover stays where it was
  } else {
    m_iHover = hovered == 0 ? 0 : kCells[hovered].lookRow + 1;
  }

  if (g_iClickX == 0 && g_iClickY == 0) return;
  const int clicked = GameAt(g_iClickX, g_iClickY);
  if (clicked == 0) return;  // left for whoever wants it
  // Cleared before the click is acted on, so that it is not handled again on the next frame.
  g_iClickX = g_iClickY = 0;
  if (clicked == 4 && roomType != ROOM_TYPE_4_4) {
    DrawLook(4, true);
    return;
  }
  if (m_pSelectSound) m_pSelectSound->Play();
  m_iPendingGame = clicked;
  m_RefuseTimer.Reset();
  // Games held by others are not filtered out here. A click on one is sent as well, and the host's
  // decision comes back through the record.
  if (DP) DP->SendCoupleSelect(clicked);
}

void SelectGame::DrawLook(int game, bool unavailable) {
  // Callers may pass a raw CoupleSelect value: 0 and -1 fall out here and draw nothing.
  if (game < 1 || game > 4 || !m_pChoice) return;
  const Cell& c = kCells[game];
  // The left column of the sheet holds the unavailable looks, the right one the hovered. Game 3
  // hovered is cut from (120, 106) and drawn at (217, 345).
  m_pChoice->SetRect(unavailable ? 0 : kCellWidth, c.lookRow * kCellHeight, kCellWidth, kCellHeight);
  m_pChoice->DirectDrawDest(c.x, c.y, Back(), TRUE);
}

void SelectGame::DrawTaken(int roomType) {
  if (PI && MySlot()) {
    // Men sit in slots 0-3 and women in 4-7; only the member's own sex can block a game, because
    // the other sex supplies the partner.
    const int first = g_iMySex == 2 ? 4 : 0;
    for (int s = first; s < first + 4; ++s)
      if (s != g_iMyPlayerNo) DrawLook(PI->CoupleSelect[s], true);
  }
  // In a 3-3 room game 4 is shown as unavailable all the time, not just under the mouse.
  if (roomType == ROOM_TYPE_3_3) DrawLook(4, true);
}

// Advances one step per frame: steps 1 to 9 draw the growing picture, and the tenth draws it full
// size and moves on to the barrier.
void SelectGame::Zoom() {
  CBitmap* zoom = m_iSelectedGame >= 1 && m_iSelectedGame <= 4 ? m_pZoom[m_iSelectedGame - 1] : nullptr;
  ++m_iZoomStep;
  if (m_iZoomStep >= 10) {
    if (zoom) {
      zoom->SetRect(0, 0, 800, 600);
      zoom->DirectDrawDest(0, 0, Back(), FALSE);
    }
    m_iZoomStep = 0;
    game_mode_state = 2;
    return;
  }
  // Each game's picture grows from its own cell toward the whole screen.
  struct Grow {
    int left, dLeft, top, dTop, right, dRight, bottom, dBottom;
  };
  // Start value and change per step for each edge. Game 1 at step 1 covers (124, 80) to (395,
  // 317), at step 9 (20, 16) to (755, 565). A tenth step would end at (7, 8) to (800, 596), so the
  // last picture is drawn at exact screen size instead.
  static constexpr Grow kGrow[5] = {{},
                                    {137, -13, 88, -8, 350, 45, 286, 31},
                                    {282, -28, 88, -8, 494, 30, 286, 31},
                                    {137, -13, 229, -22, 350, 45, 439, 16},
                                    {282, -28, 229, -22, 494, 30, 439, 16}};
  const Grow& g = kGrow[m_iSelectedGame >= 1 && m_iSelectedGame <= 4 ? m_iSelectedGame : 0];
  const int s = m_iZoomStep;
  if (zoom)
    zoom->DirectDrawSrc(g.left + g.dLeft * s, g.top + g.dTop * s, g.right + g.dRight * s, g.bottom + g.dBottom * s,
                        Back(), 0, 0, 800, 600, FALSE);
}

// Meant for games 1-4: asking for 0 would match a member who has no game yet.
bool SelectGame::IsGameTaken(int slot, int game) {
  if (!PI || slot < 0 || slot > 7) return false;
  const int first = slot < 4 ? 0 : 4;
  for (int s = first; s < first + 4; ++s)
    if (PI->CoupleSelect[s] == game) return true;
  return false;
}

// Call it after the games are assigned. While the member's own entry is still 0, it would match
// anyone of the other sex who is also without a game.
int SelectGame::GetPartnerSlot() {
  if (!PI || !MySlot() || (g_iMySex != 1 && g_iMySex != 2)) return -1;
  const int mine = PI->CoupleSelect[g_iMyPlayerNo];
  const int first = g_iMySex == 1 ? 4 : 0;
  for (int s = first; s < first + 4; ++s)
    if (PI->CoupleSelect[s] == mine) return s;
  return -1;
}

DPID SelectGame::GetPartnerDpid() {
  const int slot = GetPartnerSlot();
  if (slot < 0) {
    if (g_pDD) g_pDD->FlipToGdi();
    // DPID is unsigned, so this is the highest value and not a negative one; compare with the same
    // cast.
    return static_cast<DPID>(-1);
  }
  return PI->dpipPlayer[slot];
}

// Resources come first, then the partner, then the mode, so the game's first frame finds both
// ready. A number outside 1-4 leaves the mode as it is but still renews the input.
void SelectGame::LoadSelectedGameResource(int game) {
  g_Log.Write("SelectGame - LoadSelectedGameResource -start");
  switch (game) {
    case 1:
      g_pAdamEve->InitializeResource();
      g_pAdamEve->EnterGame(GetPartnerDpid());
      SCREENMODE = ID_SCREENMODE_BANANA;
      g_Log.Write("시디먹기 게임이 선택되었다...");
      break;
    case 2:
      g_pEatFood->InitializeResource();
      g_pEatFood->EnterGame(GetPartnerDpid());
      SCREENMODE = ID_SCREENMODE_EATFOOD;
      g_Log.Write("라면먹기 게임이 선택되었다...");
      break;
    case 3:
      g_pOctopus->InitializeResource();
      g_pOctopus->EnterGame(GetPartnerDpid());
      SCREENMODE = ID_SCREENMODE_OCTOPUS;
      g_Log.Write("문어잡기 게임이 선택되었다...");
      break;
    case 4:
      g_pSubwayGame->InitializeResource();
      // This game gets its partner through the field alone; the other three take it through
      // EnterGame.
      g_pSubwayGame->m_dpidPartner = GetPartnerDpid();
      SCREENMODE = ID_SCREENMODE_COUPLEGAME_SUBWAY;
      g_Log.Write("지하철 게임이 선택되었다...");
      break;
    default:
      break;
  }
  g_Log.Write("SelectGame - New Direct Input -start");
  // The old input object goes before the new one is made, so two never exist together.
  delete g_pDirectInput;
  g_pDirectInput = NewGameInput(g_hInstance, g_hWnd);
  g_Log.Write("SelectGame - LoadSelectedGameResource -end");
}

void SelectGame::DeleteSelectedGameResource(int game) {
  g_Log.Write("SelectGame - DeleteSelectedGameResource -start");
  switch (game) {
    case 1: g_pAdamEve->DeleteResource(); break;
    case 2: g_pEatFood->DeleteResource(); break;
    case 3: g_pOctopus->DeleteResource(); break;
    case 4: g_pSubwayGame->DeleteResource(); break;
    default: break;
  }
  g_Log.Write("SelectGame - DeleteDirectInput");
  delete g_pDirectInput;
  // Null here keeps the delete in LoadSelectedGameResource harmless when the next game starts.
  g_pDirectInput = nullptr;
  g_Log.Write("SelectGame - DeleteSelectedGameResource -end");
}
