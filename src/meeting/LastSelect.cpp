/*
 * Plays the final choice as four phases driven by game_mode_state: a barrier with the MC's lines,
 * the other sex's last words in turn, the choice by mouse, and a second barrier before the result
 * is handed over. People are handled by a number 1-4, which SlotOf turns into a slot 0-7 and which
 * also indexes the seat table and the face bitmaps at number - 1. Present checks the connection
 * anew at each use, so someone who drops out vanishes during the screen. The phases measure time
 * by adding frame lengths from the shared m_dwLastFrame, which must therefore be stamped at the
 * end of a frame's timing.
 */
#include "meeting/LastSelect.h"

#include <cstdio>
#include <string>

#include "core/CLog.h"
#include "core/CMainGameMode.h"
#include "core/CSea.h"
#include "core/CWatch.h"
#include "core/Globals.h"
#include "core/SafeDelete.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/CWavePrimary.h"
#include "meeting/EyeView.h"
#include "meeting/MCMent.h"
#include "net/CDirectPlay4.h"
#include "net/CPlayer_info.h"
#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/Gdi.h"

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr const char* kFaceList = "굴림 & 굴림체 & 돋움 & 돋움체";
constexpr int kFaceSize = 135;

// Fixed screen places for one number. The click box is an area of its own, 186 by 186, and not the
// 135-pixel square of the face, so moving a face does not move its box.
struct Seat {
  POINT face;
  RECT click;  // left and top edges included, right and bottom excluded
  POINT tag;
  int tagCell;  // x of the tag in the result window
  POINT digit;
  POINT name;
};
constexpr Seat kSeats[4] = {
    {{113, 233}, {50, 231, 236, 417}, {3, 246}, 129, {46, 253}, {31, 290}},
    {{223, 13}, {200, 4, 386, 190}, {113, 26}, 0, {156, 33}, {141, 70}},
    {{443, 13}, {414, 4, 600, 190}, {558, 26}, 258, {616, 33}, {614, 70}},
    {{553, 233}, {564, 231, 750, 417}, {668, 246}, 387, {726, 253}, {714, 290}},
};

// The half-open test means seat 1, with left 50 and right 236, takes x = 50 and x = 235 but not
// 236.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

void Play(CWavePrimary* s) {
  if (s) s->Play();
}

IDirectDrawSurface4* Back() { return g_pDD ? g_pDD->m_pBackSurface : nullptr; }

// A bitmap that is not loaded is skipped, so the callers need no null checks of their own.
void DrawCell(CBitmap* b, int sx, int sy, int w, int h, int x, int y, BOOL key) {
  if (!b || !g_pDD) return;
  b->SetRect(sx, sy, w, h);
  b->DirectDrawDest(x, y, Back(), key);
}

}  // namespace

LastSelect::LastSelect() {
  // Gives the eight final choices as numbers parted by blanks, with 0 for every slot while PI is
  // null.
  platform::RegisterProbe("choices", [] {
    std::string out;
    for (int s = 0; s < 8; ++s) out += (s ? " " : "") + std::to_string(PI ? PI->FinalSelect[s] : 0);
    return out;
  });
}

LastSelect::~LastSelect() { DeleteResource(); }

// For g_iMySex 1, numbers 1-4 become slots 4-7; otherwise they become 0-3. The number is not
// checked here, so callers pass 1-4 or ask Present first.
int LastSelect::SlotOf(int number) { return g_iMySex == 1 ? number + 3 : number - 1; }

bool LastSelect::Present(int number) const {
  // The range check makes the special values 0 (no choice) and 5 (time-out, or all speakers done)
  // count as absent, and keeps them from indexing GameSync.
  if (number < 1 || number > 4 || !PI) return false;
  return PI->GameSync[SlotOf(number)] != -1;
}

void LastSelect::InitializeValue() {
  g_Log.Write("LastSelect - InitializeValue - start");
  game_mode_state = 0;
  m_iSpeaker = 1;
  m_bFaceMoving = true;
  m_iMoveStep = 0;
  m_iChoice = 0;
  m_iHover = 0;
  m_iHeartCell = 0;
  m_iHighlightCell = 0;
  for (int i = 0; i < 4; ++i) m_rcFace[i] = kSeats[i].click;
  m_bLoaded = m_bHeartStarted = m_bSpeakerStarted = m_bChoiceClockStarted = m_bChoiceHandled = false;
  m_bHoverSounded = false;
  m_dwLastFrame = m_dwHeartStep = m_dwSpeakerTime = m_dwChoosing = m_dwSinceChoice = m_dwHighlightTime = 0;
  g_Log.Write("LastSelect - InitializeValue - end");
}

void LastSelect::InitializeResource() {
  g_Log.Write("LastSelect - InitializeResource - Start");
  DeleteResource();
  IDirectDraw4* dd = g_pDD ? g_pDD->m_pDD4 : nullptr;
  for (int n = 1; n <= 4; ++n) {
    // A snapshot of who was here at loading time. A true result also proves that PI is set, which
    // the reading of Face below relies on.
    m_bPresent[n - 1] = Present(n);
    if (!m_bPresent[n - 1]) continue;
    const int face = PI->Face[SlotOf(n)];
    char path[80];
    if (g_iMySex == 1)
      std::snprintf(path, sizeof path, "Images\\Face\\Woman\\Face%d\\Lsgm%d.pic", face, face);
    else
      std::snprintf(path, sizeof path, "Images\\Face\\Man\\Face%d\\Lagm%d.pic", face, face);
    m_pFace[n - 1] = new CBitmap(dd, path);
    m_pFace[n - 1]->SetColorKey(kBlue);
  }
  m_pBackground = new CBitmap(dd, "Images\\Lsgm\\Background.pic");
  m_pHeart = new CBitmap(dd, "Images\\Lsgm\\Heart.pic");
  m_pHeart->SetColorKey(kBlue);
  m_pReflection = new CBitmap(dd, "Images\\Lsgm\\reflection.pic");
  m_pReflection->SetColorKey(RGB(0, 0, 0));
  m_pWindow = new CBitmap(dd, "Images\\lsgm\\ResultWindow.pic");
  m_pWindow->SetColorKey(kBlue);
  m_pHeartbeat = new CWavePrimary("Sounds\\LastSelect\\Heartbeat.wav", 10);
  m_pMoveBalloon = new CWavePrimary("Sounds\\LastSelect\\MoveBalloon.wav", 10);
  m_pMouseMove = new CWavePrimary("Sounds\\LastSelect\\MouseMove.wav", 10);
  m_pMouseClick = new CWavePrimary("Sounds\\LastSelect\\MouseClick.wav", 10);
  g_Log.Write("LastSelect - InitializeResource - End");
}

void LastSelect::DeleteResource() {
  // The background stands for the whole set: InitializeResource creates it without condition, so
  // when it is null there is nothing to free.
  if (!m_pBackground) return;
  g_Log.Write("LastSelect - DeleteResource - Start");
  for (int n = 0; n < 4; ++n) {
    SafeDelete(m_pFace[n]);
    m_bPresent[n] = false;
  }
  SafeDelete(m_pBackground);
  SafeDelete(m_pHeart);
  SafeDelete(m_pReflection);
  SafeDelete(m_pWindow);
  SafeDelete(m_pHeartbeat);
  SafeDelete(m_pMoveBalloon);
  SafeDelete(m_pMouseMove);
  SafeDelete(m_pMouseClick);
  g_Log.Write("LastSelect - DeleteResource - end");
}

void LastSelect::DrawBackdrop() { DrawCell(m_pBackground, 0, 0, 800, 600, 0, 0, FALSE); }

void LastSelect::DrawHeart() {
  const DWORD now = timeGetTime();
  // The cell counts 0-5 in steps of just over 200 ms. Cells 0-4 show the left picture and cell 5
  // the right one at x = 241, so the heart changes briefly once in six steps.
  if (now - m_dwHeartStep > 200) {
    m_dwHeartStep = now;
    if (++m_iHeartCell > 5) m_iHeartCell = 0;
  }
  DrawCell(m_pHeart, m_iHeartCell == 5 ? 241 : 0, 0, 241, 229, 280, 180, TRUE);
  if (!m_bHeartStarted) {
    m_bHeartStarted = true;
    if (m_pHeartbeat) m_pHeartbeat->PlayLoop();
  }
  Play(m_pHeartbeat);
}

void LastSelect::DrawFace(int number, int x, int y, int cell) {
  // Drawn only for a player who is here now and whose face was loaded.
  if (!Present(number) || !m_bPresent[number - 1]) return;
  // The looks are stacked downwards in one bitmap: 0 starts at y = 0, 1 (the chosen one) at 135
  // and 2 (those not chosen) at 270.
  DrawCell(m_pFace[number - 1], 0, kFaceSize * cell, kFaceSize, kFaceSize, x, y, TRUE);
}

void LastSelect::DrawTags() {
  DrawCell(m_pWindow, 0, 202, 502, 53, 151, 485, FALSE);
  for (int n = 1; n <= 4; ++n) {
    if (!Present(n)) continue;
    const Seat& s = kSeats[n - 1];
    DrawCell(m_pWindow, s.tagCell, 0, 129, 70, s.tag.x, s.tag.y, TRUE);
    // The digits lie side by side, 24 pixels each, from x = 516; number 3 is cut from 516 + 48 =
    // 564.
    DrawCell(m_pWindow, 516 + 24 * (n - 1), 0, 24, 29, s.digit.x, s.digit.y, FALSE);
    if (g_pDD)
      g_pDD->DrawText(Back(), s.name.x, s.name.y, PI->Name[SlotOf(n)], 12, 6, TRANSPARENT, RGB(0, 0, 0), 0,
                      kFaceList);
  }
}

void LastSelect::DrawFaces(bool withLooks) {
  for (int n = 1; n <= 4; ++n) {
    const Seat& s = kSeats[n - 1];
    // The plain face goes down first and the look is laid over it. After a time-out m_iChoice is
    // 5, which matches no number, so all the faces present get look 2.
    DrawFace(n, s.face.x, s.face.y, 0);
    if (!withLooks) continue;
    if (n == m_iChoice)
      DrawFace(n, s.face.x, s.face.y, 1);
    else if (m_iChoice != 0)
      DrawFace(n, s.face.x, s.face.y, 2);
  }
}

void LastSelect::Entry() {
  g_pEyeView->SetMode(0);
  g_pSea->Draw();
  // The MC's lines last many frames, so the flag keeps the barrier and the loading from running
  // again in each of them. Until the barrier passes, the method returns with just the sea drawn.
  if (!m_bLoaded) {
    if (!PI->MiddleSync(13)) return;
    g_Log.Write("마지막 선택 - 동기화 완료 후 LSGM과 FRGM 리소스 로드 - 시작");
    g_pMainGameMode->LoadClassResource6();
    g_Log.Write("마지막 선택 - 동기화 완료 후 LSGM과 FRGM 리소스 로드 - 완료");
    m_bLoaded = true;
  }
  // The next phase starts once ShowMent has finished its last line; until then state 0 is entered
  // again next frame.
  if (!g_pMCMent->ShowMent(7)) return;
  g_Log.Write("마지막 선택 - 엠씨 멘트 출력 완료 및 시계 초기화");
  g_pWatch->Draw(0, 0, 0, 0, 0);
  game_mode_state = 1;
  g_Log.Write("마지막 선택 - game_mode_state = 1 로 세팅");
}

void LastSelect::LastWords() {
  DrawBackdrop();
  // An absent player's turn passes at once, without a sound.
  while (m_iSpeaker >= 1 && m_iSpeaker <= 4 && !Present(m_iSpeaker)) {
    // The reset gives the next speaker a full slide from the centre and a full reading time. Four
    // absent players take the count to 5 in a single frame, which ends the phase below.
    ++m_iSpeaker;
    m_bFaceMoving = true;
    m_iMoveStep = 0;
    m_dwSpeakerTime = 0;
  }
  if (m_iSpeaker >= 1 && m_iSpeaker <= 4) {
    const int i = m_iSpeaker - 1;
    const int slot = SlotOf(m_iSpeaker);
    DrawCell(m_pWindow, 0, 70, 646, 132, 75, 448, FALSE);
    DrawCell(m_pWindow, 516 + 24 * i, 0, 24, 29, 122, 466, FALSE);
    if (g_pDD) {
      g_pDD->DrawText(Back(), 114, 506, PI->Name[slot], 12, 6, TRANSPARENT, RGB(0, 0, 0), 0, kFaceList);
      g_pDD->DrawText2(Back(), 249, 473, 692, 555, PI->LastMentText[slot], 14, 7, TRANSPARENT, RGB(50, 50, 200), 0,
                       kFaceList);
    }
    if (m_bFaceMoving) {
      // From the centre to the seat, one step a frame.
      static constexpr POINT kDir[4] = {{-4, 0}, {-2, -4}, {2, -4}, {4, 0}};
      // Step 55 lands on the seat: for number 1, 333 - 4 * 55 = 113, and for number 2, 333 - 2 *
      // 55 = 223 and 233 - 4 * 55 = 13. A change to the seat table therefore needs new directions
      // too.
      const int step = m_iMoveStep;
      DrawFace(m_iSpeaker, 333 + kDir[i].x * step, 233 + kDir[i].y * step, 0);
      if (++m_iMoveStep > 56) {
        m_bFaceMoving = false;
        m_iMoveStep = 0;
      }
    } else {
      DrawFace(m_iSpeaker, kSeats[i].face.x, kSeats[i].face.y, 0);
    }
  }
  DrawHeart();
  const DWORD now = timeGetTime();
  // Only the first turn of the phase passes here; later turns get their zero where the speaker is
  // advanced.
  if (!m_bSpeakerStarted) {
    m_bSpeakerStarted = true;
    Play(m_pMoveBalloon);
    m_dwSpeakerTime = 0;
  } else {
    // The time runs on while the face is still moving, so the 8 s include the slide.
    m_dwSpeakerTime += now - m_dwLastFrame;
  }
  m_dwLastFrame = now;
  // Both conditions must hold: on slow frames the slide may outlast 8 s, and the turn then waits
  // until the face has arrived.
  if (!m_bFaceMoving && m_dwSpeakerTime > 8000 && m_iSpeaker <= 4) {
    ++m_iSpeaker;
    m_bFaceMoving = true;
    m_dwSpeakerTime = 0;
    if (m_iSpeaker < 4) Play(m_pMoveBalloon);
  }
  if (m_iSpeaker >= 5) {
    // Drops a click made during the last words, which would otherwise be taken as a choice in the
    // first frame of the next phase.
    g_iClickX = g_iClickY = 0;
    game_mode_state = 2;
  }
}

void LastSelect::Choice() {
  DrawBackdrop();
  DrawTags();
  DrawHeart();
  // Hover and clicks are read only while nothing is chosen, so the first valid click is final.
  if (m_iChoice == 0) {
    m_iHover = 0;
    for (int n = 1; n <= 4 && m_iHover == 0; ++n)
      if (Present(n) && Inside(m_rcFace[n - 1], g_iMouseX, g_iMouseY)) m_iHover = n;
    // A click position of 0, 0 stands for no click.
    const bool click = g_iClickX != 0 || g_iClickY != 0;
    for (int n = 1; n <= 4 && click; ++n) {
      if (!Present(n) || !Inside(m_rcFace[n - 1], g_iClickX, g_iClickY)) continue;
      m_iChoice = n;
      g_Log.Write("나의 게임 번호는 %d이고 내가 선택한 사람은 %d번이다", g_iMyPlayerNo + 1, SlotOf(n) + 1);
      break;
    }
  }
  const DWORD now = timeGetTime();
  if (!m_bChoiceClockStarted) {
    m_bChoiceClockStarted = true;
    m_dwChoosing = 0;
  } else {
    // Uses the previous frame's stamp, which is why m_dwLastFrame is renewed at the very end of
    // this method.
    m_dwChoosing += now - m_dwLastFrame;
  }
  if (m_iChoice == 0) {
    g_pWatch->Draw(30, 400, m_dwChoosing, 30000, 1);
    // The time-out counts as choice 5 and falls into the block below in this same frame. A click
    // in the last frame wins, because it has already set m_iChoice.
    if (m_dwChoosing > 30000) m_iChoice = 5;
  }
  if (m_iChoice != 0) {
    if (!m_bChoiceHandled) {
      // Runs once, in the frame of the decision: it stops the watch, plays the click and starts
      // the leaving delay from 0.
      m_bChoiceHandled = true;
      g_pWatch->Stop(0);
      g_pWatch->Draw(0, 0, 0, 0, 0);
      Play(m_pMouseClick);
      m_dwSinceChoice = 0;
    } else {
      m_dwSinceChoice += now - m_dwLastFrame;
    }
    // A real choice leaves after 3 s, the time-out after 5 s.
    if (m_dwSinceChoice > (m_iChoice == 5 ? 5000u : 3000u)) game_mode_state = 3;
  }
  for (int n = 1; n <= 4; ++n) {
    const Seat& s = kSeats[n - 1];
    DrawFace(n, s.face.x, s.face.y, 0);
    if (n == m_iChoice) {
      DrawFace(n, s.face.x, s.face.y, 1);
    } else if (m_iChoice == 0 && n == m_iHover) {
      // One sound for a hover. The flag is cleared further down when no face is under the pointer,
      // so a jump from one face straight to another between two frames stays silent.
      if (!m_bHoverSounded) {
        m_bHoverSounded = true;
        Play(m_pMouseMove);
      }
      // The reflection runs through cells 0-6, moving on after more than 100 ms, and is blended
      // over the plain face drawn above.
      m_dwHighlightTime += now - m_dwLastFrame;
      if (m_dwHighlightTime > 100) {
        m_dwHighlightTime = 0;
        if (++m_iHighlightCell > 6) m_iHighlightCell = 0;
      }
      if (m_pReflection && g_pDD) {
        m_pReflection->SetRect(0, kFaceSize * m_iHighlightCell, kFaceSize, kFaceSize);
        m_pReflection->LightenDraw(s.face.x, s.face.y, Back(), TRUE);
      }
    } else if (m_iChoice != 0) {
      DrawFace(n, s.face.x, s.face.y, 2);
    }
  }
  // Leaving the faces, or choosing, puts the highlight back so that the next hover starts at cell
  // 0.
  if (m_iHover == 0 || m_iChoice != 0) {
    m_iHighlightCell = 0;
    m_dwHighlightTime = 0;
    m_bHoverSounded = false;
  }
  m_dwLastFrame = now;
}

void LastSelect::SendAndLeave() {
  DrawBackdrop();
  DrawHeart();
  DrawFaces(true);
  // The final picture is redrawn each frame until the barrier passes; nothing is sent before that.
  if (!PI->MiddleSync(15)) return;
  g_Log.Write("마지막 선택 - 동기화 완료되어서 최종 선택 클릭한값과 시선 변화 전송 - start");
  if (DP) {
    // What goes out is the number 1-4, or 5 for the time-out, and not a slot. Without a DirectPlay
    // link the same value is stored in the own slot instead.
    DP->SendLastSelect(m_iChoice);
    if (g_iMyPlayerNo >= 0 && g_iMyPlayerNo < 8) DP->SendViewHistory(PI->ViewHistory[g_iMyPlayerNo]);
  } else if (g_iMyPlayerNo >= 0 && g_iMyPlayerNo < 8) {
    PI->FinalSelect[g_iMyPlayerNo] = m_iChoice;
  }
  g_Log.Write("마지막 선택 - 동기화 완료되어서 최종 선택 클릭한값과 시선 변화 전송 - end");
  if (m_pHeartbeat) m_pHeartbeat->Stop();
  g_Log.Write("마지막 선택 - 심장 박동수 종료 및 모드 변경");
  SCREENMODE = ID_SCREENMODE_LASTRESULT_MC;
}

void LastSelect::Main() {
  // Entry and SendAndLeave use PI without a check of their own, so this guard covers them.
  if (!PI) return;
  switch (game_mode_state) {
    case 0:
      Entry();
      // Stamped during the entry so that the first frame of the next phase measures from here and
      // not from 0.
      m_dwLastFrame = timeGetTime();
      break;
    case 1:
      LastWords();
      break;
    case 2:
      Choice();
      break;
    default:
      SendAndLeave();
      break;
  }
}
