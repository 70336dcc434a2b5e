/*
 * Runs one elimination as a small state machine that Main advances every frame: load, choose, show
 * the result, finish. A click on this client goes through Pick and a number from the network
 * through TakeDropNumber; both end in Drop, which sets m_iDropNumber, and the drawing, the clock
 * and the result texts read that one field. When the choice time runs out the clock writes 5 there
 * instead, so a missing pick also closes the choice. InitializeValue has to set state 1 first,
 * because Main does nothing in state 0. Finish frees the pictures and hands over to another screen
 * mode or to the lobby.
 */
#include "meeting/SelectPartner.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/CLog.h"
#include "core/CMainGameMode.h"
#include "core/CWatch.h"
#include "core/Globals.h"
#include "core/SafeDelete.h"
#include "core/Script.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/CWavePrimary.h"
#include "meeting/MCMent.h"
#include "net/CDirectPlay4.h"
#include "net/CMySocket2.h"
#include "net/CPlayer_info.h"
#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/Text.h"

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr int kFace = 135;
constexpr DWORD kChoiceMs = 30000;
constexpr DWORD kAfterPickMs = 3000;
constexpr DWORD kAfterTimeOutMs = 5000;
constexpr DWORD kResultMs = 5000;
constexpr DWORD kHeartStepMs = 200;
constexpr DWORD kHighlightStepMs = 100;
constexpr DWORD kBlinkMs = 300;
// Lies outside the seats 1-4, so Picked() is false for it, yet it is not 0, so the choice counts
// as closed.
constexpr int kNobody = 5;

// The face sheet's rows.
constexpr int kRowNormal = 0, kRowStays = 135, kRowDropped = 270;

// The four seats of the men, by number 1-4 (index 0-3).
struct Seat {
  POINT face;
  // Kept apart from the picture's own square: seat 1's face covers x 113 to 247, but its clicks
  // are taken from x 50 to 235.
  RECT click;
  POINT tag;
  int tagCell;  // x of the name tag in "ResultWindow.pic"
  POINT digit;
  POINT name;
  // Seats 1 and 2 use the frame at x 0, seats 3 and 4 the one at x 125.
  int frameCell;  // x of the text frame in "loserment.pic"
  RECT text;
};
constexpr Seat kSeats[4] = {
    {{113, 233}, {50, 231, 236, 417}, {3, 246}, 129, {46, 253}, {31, 290}, 0, {14, 257, 103, 308}},
    {{223, 13}, {200, 4, 386, 190}, {113, 26}, 0, {156, 33}, {141, 70}, 0, {124, 37, 213, 88}},
    {{443, 13}, {414, 4, 600, 190}, {558, 26}, 258, {616, 33}, {614, 70}, 125, {590, 37, 679, 88}},
    {{553, 233}, {564, 231, 750, 417}, {668, 246}, 387, {726, 253}, {714, 290}, 125, {699, 256, 788, 307}},
};

// The right and bottom edges are outside, as usual for a Win32 RECT.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

IDirectDrawSurface4* Back() { return g_pDD ? g_pDD->m_pBackSurface : nullptr; }

// A missing picture is skipped silently. A man without a face picture therefore stays in the show
// with his tag and can still be picked.
void Draw(CBitmap* picture, int sx, int sy, int w, int h, int x, int y, BOOL key) {
  if (!picture || !g_pDD) return;
  picture->SetRect(sx, sy, w, h);
  picture->DirectDrawDest(x, y, Back(), key);
}

// The caller owns the bitmap; DeleteResource frees those kept in members.
CBitmap* Load(const char* path, bool key) {
  CBitmap* b = new CBitmap(g_pDD ? g_pDD->m_pDD4 : nullptr, path);
  if (key) b->SetColorKey(kBlue);
  return b;
}

void Play(CWavePrimary* s) {
  if (s) s->Play();
}

}  // namespace

SelectPartner::SelectPartner() {
  // The probe reads the global at each call instead of capturing this, so it answers with an empty
  // text while there is no object. With seats 2 and 4 dropped it gives "2 4".
  platform::RegisterProbe("dropped", [] {
    std::string out;
    for (int n = 1; n <= 4; ++n)
      if (g_pSelectPartner && g_pSelectPartner->m_bDropped[n - 1]) out += (out.empty() ? "" : " ") + std::to_string(n);
    return out;
  });
}

SelectPartner::~SelectPartner() { DeleteResource(); }

// Leaves m_bDropped alone on purpose of the rules: a meeting can hold more than one elimination,
// and a man dropped in the first must stay out of the next. Only ForgetDropped clears those marks.
void SelectPartner::InitializeValue() {
  g_Log.Write("SelectPartner - InitializeValue - start");
  m_iState = 1;
  m_iDropNumber = 0;
  m_iDropNumberRecv = -1;
  m_iHover = 0;
  for (int k = 0; k < 4; ++k) {
    m_rcFace[k] = kSeats[k].click;
    m_szSurvive[k][0] = m_szSuccess[k][0] = '\0';
  }
  m_szDrop[0] = m_szFail[0] = '\0';
  m_ResultTimer.Reset();
  m_dwChoosing = m_dwKnown = m_dwHoverStep = 0;
  m_iKnown = 0;
  m_iHeartStep = 0;
  m_iHighlight = 0;
  m_bPromptOn = true;
  m_bHeartbeatStarted = m_bClockStopped = m_bHoverSounded = m_bConsolationSent = false;
  g_Log.Write("SelectPartner - InitializeValue - end");
}

void SelectPartner::ForgetDropped() {
  for (bool& d : m_bDropped) d = false;
}

// Starts by freeing the old set, which also deletes the script and clears m_bPresent. ReadTexts
// therefore has to run after this, as Main does it.
void SelectPartner::InitializeResource() {
  g_Log.Write(" # SelectPartner - InitializeResource - Start #");
  DeleteResource();
  for (int n = 1; n <= 4; ++n) {
    // A man dropped earlier in this meeting is out of the show even while his departure is not yet seen.
    m_bPresent[n - 1] = PI && PI->GameSync[n - 1] != -1 && !m_bDropped[n - 1];
    const int face = PI ? PI->Face[n - 1] : 0;
    // The face number came from the player's profile: one the data set does not hold has no picture.
    if (!m_bPresent[n - 1] || face < 1 || face > g_iManFaceCount) continue;
    char path[80];
    std::snprintf(path, sizeof path, "Images\\Face\\Man\\Face%d\\Lagm%d.pic", face, face);
    m_pFace[n - 1] = Load(path, true);
  }
  m_pLoser[0] = Load("Images\\loser1.pic", true);
  m_pLoser[1] = Load("Images\\loser2.pic", true);
  m_pBackground = Load("Images\\Lsgm\\Background.pic", false);
  m_pReflection = Load("Images\\Lsgm\\reflection.pic", false);
  // This sheet is keyed on black, so it is loaded without the blue key that Load would set.
  m_pReflection->SetColorKey(kBlack);
  m_pResultWindow = Load("Images\\lsgm\\ResultWindow.pic", false);
  m_pHeart = Load("Images\\Lsgm\\Heart.pic", true);
  m_pLoserMent = Load("Images\\loserment.pic", true);
  m_pHeartbeat = new CWavePrimary("Sounds\\LastSelect\\Heartbeat.wav", 10);
  m_pMouseMove = new CWavePrimary("Sounds\\LastSelect\\MouseMove.wav", 10);
  m_pMouseClick = new CWavePrimary("Sounds\\LastSelect\\MouseClick.wav", 10);
  g_Log.Write(" # SelectPartner - InitializeResource - End #");
}

void SelectPartner::DeleteResource() {
  // Only keeps the log quiet when there is nothing to free, as on the first load; the deletes
  // below run either way.
  const bool loaded = m_pBackground != nullptr || m_pLoserScript != nullptr;
  if (loaded) g_Log.Write("SelectPartner - DeleteResource - Start");
  for (int k = 0; k < 4; ++k) {
    SafeDelete(m_pFace[k]);
    m_bPresent[k] = false;
  }
  SafeDelete(m_pLoser[0]);
  SafeDelete(m_pLoser[1]);
  SafeDelete(m_pBackground);
  SafeDelete(m_pReflection);
  SafeDelete(m_pResultWindow);
  SafeDelete(m_pHeart);
  SafeDelete(m_pLoserMent);
  SafeDelete(m_pHeartbeat);
  SafeDelete(m_pMouseMove);
  SafeDelete(m_pMouseClick);
  SafeDelete(m_pLoserScript);
  if (loaded) g_Log.Write("SelectPartner - DeleteResource - end");
}

// Record fields are 1 the kind, 2 a number, 3 the text. One draw r picks both the "drop" and the
// "fail" text, and one draw per seat picks that seat's "survive" and "success" texts: rk[2] = 7
// gives seat 3 the two texts numbered 7. If several records match, the last one stays; if none
// does, the text remains empty from InitializeValue.
void SelectPartner::ReadTexts() {
  g_Log.Write("SelectPartner - 스크립트파일 읽기전");
  delete m_pLoserScript;
  m_pLoserScript = new Script("TextFile\\loser.skr", FALSE);
  const int records = m_pLoserScript->CountRecords();
  g_Log.Write("SelectPartner - 스크립트파일 파일 사이즈 읽기");
  const int r = platform::Random() % 20;
  int rk[4];
  for (int& v : rk) v = platform::Random() % 20;
  // The kind's text is copied at once: the reader's next call overwrites it.
  auto kindOf = [&](int record, char (&kind)[16]) { platform::CopyText(kind, m_pLoserScript->GetString(record, 1)); };
  for (int rec = 1; rec <= records; ++rec) {
    char kind[16];
    kindOf(rec, kind);
    if (m_pLoserScript->GetInt(rec, 2) != r) continue;
    if (std::strcmp(kind, "drop") == 0) {
      platform::CopyText(m_szDrop, m_pLoserScript->GetString(rec, 3));
      g_Log.Write("Select Partner ment - drop random = %d, ment = %s", r, m_szDrop);
    } else if (std::strcmp(kind, "fail") == 0) {
      platform::CopyText(m_szFail, m_pLoserScript->GetString(rec, 3));
      g_Log.Write("Select Partner ment - fail random = %d, ment = %s", r, m_szFail);
    }
  }
  for (int k = 0; k < 4; ++k) {
    for (int rec = 1; rec <= records; ++rec) {
      char kind[16];
      kindOf(rec, kind);
      if (m_pLoserScript->GetInt(rec, 2) != rk[k]) continue;
      if (std::strcmp(kind, "survive") == 0) {
        platform::CopyText(m_szSurvive[k], m_pLoserScript->GetString(rec, 3));
        g_Log.Write("Select Partner ment - survive %d random = %d, ment = %s", k, rk[k], m_szSurvive[k]);
      } else if (std::strcmp(kind, "success") == 0) {
        platform::CopyText(m_szSuccess[k], m_pLoserScript->GetString(rec, 3));
        g_Log.Write("Select Partner ment - success %d random = %d, ment = %s", k, rk[k], m_szSuccess[k]);
      }
    }
  }
  g_Log.Write("SelectPartner - 스크립트파일 읽기종료");
}

// Combines the state at loading with the live one, so a man who leaves during the elimination
// disappears from the next check on. The range test comes first because number is used as an index
// right after it.
bool SelectPartner::Present(int number) const {
  return number >= 1 && number <= 4 && m_bPresent[number - 1] && PI && PI->GameSync[number - 1] != -1;
}

// Relies on the received number, not on m_iDropNumber, so it is true only on a man's client that
// took a pick from the network. Seats count from 1 and player numbers from 0: seat 3 is player 2.
bool SelectPartner::IAmDropped() const {
  return g_iMySex == 1 && m_iDropNumberRecv >= 1 && m_iDropNumberRecv <= 4 && g_iMyPlayerNo == m_iDropNumberRecv - 1;
}

// Needs a number from 1 to 4, as it indexes without a check; both callers test it with Present
// first.
void SelectPartner::Drop(int number) {
  m_iDropNumber = number;
  m_bDropped[number - 1] = true;
}

void SelectPartner::TakeDropNumber(int number) {
  if (m_iState != 2 && m_iState != 3) return;
  // A timed-out choice (5) is not a pick, so a number that arrives after this client's own clock
  // ran out still replaces it, even while the result is showing.
  if (Picked() || !Present(number)) return;
  Drop(number);
  m_iDropNumberRecv = number;
}

void SelectPartner::Main() {
  const DWORD now = timeGetTime();
  // The unsigned difference stays right when the tick count wraps. The long gap since an earlier
  // elimination does no harm, since state 1 does not use delta.
  const DWORD delta = now - m_dwLastFrame;
  m_dwLastFrame = now;
  switch (m_iState) {
    case 1:
      InitializeResource();
      ReadTexts();
      if (g_pWatch) g_pWatch->Draw(0, 0, 0, 0, 0);
      // A click left from the screen before must not pick a man the moment his face appears.
      g_iClickX = g_iClickY = 0;
      m_iState = 2;
      break;
    case 2:
      Choose(delta);
      break;
    case 3:
      ShowResult();
      break;
    case 4:
      Finish();
      break;
    default:
      break;
  }
}

void SelectPartner::DrawFace(int number, int row) {
  const Seat& s = kSeats[number - 1];
  Draw(m_pFace[number - 1], 0, row, kFace, kFace, s.face.x, s.face.y, TRUE);
}

// Six steps of a little over 200 ms make one cycle: steps 0 to 4 show the left cell and step 5 the
// right one, so the heart changes briefly once per cycle.
void SelectPartner::DrawHeart(DWORD now) {
  if (now - m_dwHeartStep > kHeartStepMs) {
    m_dwHeartStep = now;
    if (++m_iHeartStep > 5) m_iHeartStep = 0;
  }
  Draw(m_pHeart, m_iHeartStep == 5 ? 241 : 0, 0, 241, 229, 280, 180, TRUE);
  if (!m_bHeartbeatStarted) {
    if (m_pHeartbeat) m_pHeartbeat->PlayLoop();
    m_bHeartbeatStarted = true;
  }
  Play(m_pHeartbeat);
}

void SelectPartner::DrawPrompt(DWORD now) {
  if (now - m_dwPromptStep > kBlinkMs) {
    m_dwPromptStep = now;
    m_bPromptOn = !m_bPromptOn;
  }
  // The upper 86 rows of the picture stay on; only the 28-row strip below them blinks.
  Draw(m_pLoserMent, 0, 0, 306, 86, 250, 468, TRUE);
  if (m_bPromptOn) Draw(m_pLoserMent, 0, 86, 306, 28, 250, 564, TRUE);
}

void SelectPartner::DrawTags() {
  for (int n = 1; n <= 4; ++n) {
    if (!Present(n)) continue;
    const Seat& s = kSeats[n - 1];
    Draw(m_pResultWindow, s.tagCell, 0, 129, 70, s.tag.x, s.tag.y, FALSE);
    // The digits are 24 pixels wide from x 516, so number 3 is cut at 564.
    Draw(m_pResultWindow, 516 + 24 * (n - 1), 0, 24, 29, s.digit.x, s.digit.y, FALSE);
    if (g_pDD) g_pDD->PrintTextLiteral(s.name.x, s.name.y, 12, kBlack, PI->Name[n - 1]);
  }
}

// Works only on the woman's client and only until a number is known, so one elimination sends at
// most one pick from here.
void SelectPartner::Pick() {
  if (g_iMySex != 2 || m_iDropNumber != 0) return;
  const int hover = m_iHover;
  m_iHover = 0;
  for (int n = 1; n <= 4 && m_iHover == 0; ++n)
    if (Present(n) && Inside(m_rcFace[n - 1], g_iMouseX, g_iMouseY)) m_iHover = n;
  // Entering another face rearms the sound, which Choose then plays once for that face.
  if (m_iHover != hover) m_bHoverSounded = false;
  // The point (0, 0) stands for no click, which is why clearing both coordinates consumes one.
  const bool click = g_iClickX != 0 || g_iClickY != 0;
  if (!click) return;
  for (int n = 1; n <= 4; ++n) {
    if (!Present(n) || !Inside(m_rcFace[n - 1], g_iClickX, g_iClickY)) continue;
    // Consumed: the next screen must not take this click for its own.
    g_iClickX = g_iClickY = 0;
    // The own state is set before sending; m_iDropNumberRecv stays -1 here, as that field belongs
    // to received picks.
    Drop(n);
    if (DP) DP->SendDropNumber(n);
    g_Log.Write("중간평가 - 나의 게임 번호는 %d이고 탈락된 사람은 %d번이다", g_iMyPlayerNo + 1, n);
    return;
  }
}

// While no number is known this counts the choice time, and past 30 seconds it closes the choice
// with 5. Each client counts for itself from its own frame times.
void SelectPartner::RunClock(DWORD delta) {
  if (m_iDropNumber == 0) {
    m_dwChoosing += delta;
    if (g_pWatch) g_pWatch->Draw(30, 400, m_dwChoosing, kChoiceMs, 1);
    if (m_dwChoosing > kChoiceMs) m_iDropNumber = kNobody;
    return;
  }
  // Runs once, in the first frame that finds the choice closed, whether by a click, a received
  // number or the time limit.
  if (!m_bClockStopped) {
    m_bClockStopped = true;
    if (g_pWatch) {
      g_pWatch->Stop(0);
      g_pWatch->Draw(0, 0, 0, 0, 0);
    }
    Play(m_pMouseClick);
  }
  // Covers only the case of nobody picked, after 5 seconds; the face loop in Choose has its own
  // limit of 3 seconds for a picked seat.
  if (m_iDropNumber == kNobody && m_dwKnown > kAfterTimeOutMs) m_iState = 3;
}

void SelectPartner::Choose(DWORD delta) {
  const DWORD now = timeGetTime();
  // The count starts again whenever the number changes, so a late pick that replaces 5 does not
  // inherit the time already counted.
  if (m_iDropNumber != m_iKnown) {
    m_iKnown = m_iDropNumber;
    m_dwKnown = 0;
  } else if (m_iDropNumber != 0) {
    m_dwKnown += delta;
  }
  Draw(m_pBackground, 0, 0, 800, 600, 0, 0, FALSE);
  bool highlighted = false;
  for (int n = 1; n <= 4; ++n) {
    if (!Present(n)) continue;
    DrawFace(n, kRowNormal);
    if (m_iDropNumber == n) {
      DrawFace(n, kRowDropped);
      if (m_dwKnown > kAfterPickMs) m_iState = 3;
    } else if (m_iDropNumber == 0 && n == m_iHover && g_iMySex == 2) {
      highlighted = true;
      // Time is added up over frames, and each step past 100 ms moves to the next of seven cells,
      // 0 to 6. Cell 3 is cut at y 405.
      m_dwHoverStep += delta;
      if (m_dwHoverStep > kHighlightStepMs) {
        m_dwHoverStep = 0;
        if (++m_iHighlight > 6) m_iHighlight = 0;
      }
      if (m_pReflection && g_pDD) {
        m_pReflection->SetRect(0, kFace * m_iHighlight, kFace, kFace);
        m_pReflection->LightenDraw(kSeats[n - 1].face.x, kSeats[n - 1].face.y, Back(), TRUE);
      }
      if (!m_bHoverSounded) {
        Play(m_pMouseMove);
        m_bHoverSounded = true;
      }
    } else if (m_iDropNumber != 0) {
      DrawFace(n, kRowStays);
    }
  }
  // The next highlight starts at the first cell; moving straight from one face to another lets it
  // run on.
  if (!highlighted) m_iHighlight = 0;
  DrawHeart(now);
  DrawPrompt(now);
  DrawTags();
  // Input comes after drawing, so a new hover or pick shows from the next frame. Pick goes before
  // the clock, so a click in the very frame the time would run out still counts.
  Pick();
  RunClock(delta);
}

void SelectPartner::ShowResult() {
  const DWORD now = timeGetTime();
  Draw(m_pBackground, 0, 0, 800, 600, 0, 0, FALSE);
  const bool picked = Picked();
  const bool woman = g_iMySex == 2;
  for (int n = 1; n <= 4; ++n) {
    if (!Present(n)) continue;
    // Without a pick every man still present is shown as dropped.
    const bool dropped = !picked || m_iDropNumber == n;
    DrawFace(n, dropped ? kRowDropped : kRowStays);
    const Seat& s = kSeats[n - 1];
    Draw(m_pLoserMent, s.frameCell, 114, 125, 68, s.tag.x, s.tag.y, TRUE);
    // The woman reads the "fail" or "success" text, everybody else the "drop" or "survive" one.
    // The first of each pair is shared, the second differs by seat.
    const char* text = dropped ? (woman ? m_szFail : m_szDrop) : (woman ? m_szSuccess[n - 1] : m_szSurvive[n - 1]);
    if (g_pDD) g_pDD->PrintText2Literal(s.text.left, s.text.top, s.text.right, s.text.bottom, 12, kBlack, text);
  }
  if (IAmDropped()) {
    // The flag is set before the connection is tested, so the message goes out at most once
    // although this runs every frame.
    if (!m_bConsolationSent) {
      m_bConsolationSent = true;
      if (CS) CS->SendIncreaseMoneyMessage(100, 0, 0, 0);
    }
    Draw(m_pLoser[0], 0, 0, 707, 435, 45, 104, TRUE);
  } else if (picked) {
    Draw(m_pLoser[1], 0, 0, 626, 406, 86, 77, TRUE);
  } else {
    // Same picture as for a dropped man, with a blinking strip from its row 435 added below.
    Draw(m_pLoser[0], 0, 0, 707, 435, 45, 104, TRUE);
    if (now - m_dwPromptStep > kBlinkMs) {
      m_dwPromptStep = now;
      m_bPromptOn = !m_bPromptOn;
    }
    if (m_bPromptOn) Draw(m_pLoser[0], 0, 435, 370, 26, 210, 534, TRUE);
  }
  if (m_ResultTimer.IsElapsed(kResultMs)) {
    m_iState = 4;
    m_ResultTimer.Reset();
  }
}

// Finish still writes m_iState after this returns, so nothing called here may delete this object.
void SelectPartner::LeaveMeeting() {
  g_Log.Write(" # SelectPartner Class Delete, 떨어진 사람 - Start #");
  // The room's session goes first, so that nothing of the old room arrives once the show's
  // pictures are freed and the screens reset.
  delete DP;
  DP = nullptr;
  DeleteResource();
  g_pMainGameMode->UnloadClassResource3();
  g_pMainGameMode->UnloadClassResource5();
  g_pMainGameMode->UnloadClassResource7();
  g_pMainGameMode->BackToLobby();
  g_Log.Write(" # SelectPartner Class Delete, 떨어진 사람 - End #");
}

void SelectPartner::Finish() {
  // Tested before the screen mode, because a dropped man and a round without a pick leave the same
  // way from either screen.
  if (IAmDropped() || !Picked()) {
    LeaveMeeting();
    m_iState = 0;
    return;
  }
  if (SCREENMODE == ID_SCREENMODE_JOINERINTRODISPLAY_RESULT) {
    // Until the MC's text is done the state stays 4 and this is tried again next frame, with the
    // pictures still loaded.
    if (!g_pMCMent->ShowMent(3)) return;
    DeleteResource();
    SCREENMODE = ID_SCREENMODE_MENTAL_TEST;
    // State 0 makes Main idle until InitializeValue begins another elimination.
    m_iState = 0;
  } else if (SCREENMODE == ID_SCREENMODE_CHATTING_TIME) {
    DeleteResource();
    SCREENMODE = ID_SCREENMODE_LASTMENT;
    m_iState = 0;
  }
}
