/*
 * Runs the closing scene of a meeting one frame at a time, with slots 0-3 for men and 4-7 for
 * women. Main waits for the choices, then Compute copies them from PI and pairs the mutual ones.
 * After that the arrows take turns slot by slot, the couples get hearts and sounds, and the screen
 * mode moves on to the meeting result. The drawing methods read the copies made by Compute, so
 * InitializeValue and InitializeResource have to run before the first Main. In each frame the
 * faces go down first and the keyed frame picture over them.
 */
#include "meeting/FinalResult.h"

#include <cstdio>
#include <string>

#include "core/CLog.h"
#include "core/CMainGameMode.h"
#include "core/Globals.h"
#include "core/SafeDelete.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "engine/CWavePrimary.h"
#include "meeting/MeetingResult.h"
#include "net/CPlayer_info.h"
#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/Random.h"

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr int kFaceW = 120, kFaceH = 128;
// How long the result waits for a present player's choice that has not arrived yet.
constexpr DWORD kChoiceWaitMs = 10000;

// Top-left corner of each slot's face: men run down the left side, women down the right.
constexpr POINT kFacePlace[8] = {{136, 11}, {102, 158}, {101, 307}, {138, 453},
                                 {542, 12}, {578, 159}, {575, 307}, {542, 453}};
// Position of an arrow's first dot, by the chooser's slot.
constexpr POINT kAnchor[8] = {{266, 56}, {226, 203}, {226, 350}, {266, 497},
                              {518, 77}, {553, 224}, {553, 371}, {518, 518}};

// Number of dots and the step between them in pixels. The steps are stored unsigned, and DrawArrow
// picks the direction.
struct Geometry {
  int dots, dx, dy;
};
// By the chooser's number n and the chosen number m.
constexpr Geometry kArrow[4][4] = {
    {{11, 21, 0}, {13, 21, 11}, {20, 14, 14}, {20, 12, 21}},
    {{13, 21, 9}, {15, 21, 0}, {15, 21, 9}, {20, 14, 14}},
    {{20, 14, 14}, {15, 21, 9}, {15, 21, 0}, {13, 21, 9}},
    {{20, 12, 21}, {20, 14, 14}, {13, 21, 11}, {11, 21, 0}},
};
// Where the head lands, by the chooser's slot and the chosen number.
constexpr POINT kHead[8][4] = {
    {{497, 42}, {534, 185}, {537, 325}, {499, 466}}, {{498, 70}, {538, 189}, {536, 324}, {501, 475}},
    {{501, 49}, {536, 201}, {538, 336}, {498, 455}}, {{499, 58}, {537, 199}, {534, 340}, {497, 483}},
    {{259, 63}, {221, 207}, {218, 346}, {256, 487}}, {{252, 90}, {218, 210}, {218, 346}, {252, 495}},
    {{252, 73}, {217, 230}, {217, 357}, {259, 477}}, {{256, 79}, {218, 220}, {221, 360}, {258, 504}},
};

void Play(CWavePrimary* s) {
  if (s) s->Play();
}

// The source rectangle is state kept in the bitmap, so it is set again before each draw from a
// shared sheet. A missing bitmap or display makes this a no-op.
void DrawCell(CBitmap* b, int sx, int sy, int w, int h, int x, int y, BOOL key) {
  if (!b || !g_pDD) return;
  b->SetRect(sx, sy, w, h);
  b->DirectDrawDest(x, y, g_pDD->m_pBackSurface, key);
}

}  // namespace

// The probe reads the global object rather than this one, and prints -1 for a slot without a
// partner because 0 is a real couple number. Man slot 1 paired with woman slot 6 gives "-1 1 -1 -1
// -1 -1 1 -1".
FinalResult::FinalResult() {
  platform::RegisterProbe("couples", [] {
    std::string out;
    for (int s = 0; s < 8; ++s) {
      const bool in = g_pFinalResult && g_pFinalResult->m_bInCouple[s];
      out += (s ? " " : "") + std::to_string(in ? g_pFinalResult->m_iCoupleNo[s] : -1);
    }
    return out;
  });
}

FinalResult::~FinalResult() { DeleteResource(); }

void FinalResult::InitializeValue() {
  game_mode_state = 0;
  for (int s = 0; s < 8; ++s) {
    m_iSelect[s] = 0;
    m_iGameSync[s] = 0;
    m_bFaceLoaded[s] = false;
    m_bInCouple[s] = false;
    m_iCoupleNo[s] = 0;
  }
  m_iArrow = 0;
  // Must lie below slot 0, otherwise DrawArrows would not see the first arrow as a new one.
  m_iGrowingArrow = -1;
  m_iArrowSteps = 0;
  m_iHeartFrame = 0;
  m_dwHeartStep = 0;
  m_bChimePlayed = m_bFirstVoicePlayed = false;
  m_ArrowTimer.Reset();
  m_EndTimer.Reset();
  m_CongraTimer.Reset();
  m_GrowTimer.Reset();
  m_WaitTimer.Reset();
  platform::SeedRandom(timeGetTime());
}

void FinalResult::InitializeResource() {
  g_Log.Write("FinalResult - InitializeResource -start");
  DeleteResource();
  IDirectDraw4* dd = g_pDD ? g_pDD->m_pDD4 : nullptr;
  for (int s = 0; s < 8; ++s) {
    // Presence is fixed here at load time. Someone who leaves later keeps a loaded face, which
    // DrawFaces(true) still shows.
    m_bFaceLoaded[s] = PI && PI->GameSync[s] != -1;
    if (!m_bFaceLoaded[s]) continue;
    char path[80];
    const int face = PI->Face[s];
    std::snprintf(path, sizeof path, "Images\\Face\\%s\\Face%d\\Frgm%d.pic", s < 4 ? "man" : "Woman", face, face);
    m_pFace[s] = new CBitmap(dd, path);
    m_pFace[s]->SetColorKey(kBlue);
  }
  m_pBackground = new CBitmap(dd, "Images\\FRGM\\background.pic");
  m_pBackground->SetColorKey(kBlue);
  m_pHeart = new CBitmap(dd, "Images\\FRGM\\color_heart.pic");
  m_pHeart->SetColorKey(kBlue);
  m_pArrow = new CBitmap(dd, "Images\\FRGM\\Arrow.pic");
  m_pArrow->SetColorKey(kBlue);
  m_pDisconnect = new CBitmap(dd, "Images\\FRGM\\Disconnectface.pic");
  m_pChime = new CWavePrimary("Sounds\\FinalResult\\Chime.wav", 10);
  m_pCongra = new CWavePrimary("Sounds\\FinalResult\\congra.wav", 10);
  for (int s = 0; s < 8; ++s) {
    char path[64];
    // Slot 5 gives w2.wav: the letter comes from the half, the number from the place within it.
    std::snprintf(path, sizeof path, "Sounds\\FinalResult\\%c%d.wav", s < 4 ? 'm' : 'w', s % 4 + 1);
    m_pVoice[s] = new CWavePrimary(path, 10);
  }
  g_Log.Write("FinalResult - InitializeResource - end");
}

void FinalResult::DeleteResource() {
  // The background stands for the whole set, since each load creates it; without it there is
  // nothing to free.
  if (!m_pBackground) return;
  g_Log.Write("FinalResult - DeleteResource - start");
  for (int s = 0; s < 8; ++s) {
    SafeDelete(m_pFace[s]);
    SafeDelete(m_pVoice[s]);
  }
  SafeDelete(m_pBackground);
  SafeDelete(m_pHeart);
  SafeDelete(m_pArrow);
  SafeDelete(m_pDisconnect);
  SafeDelete(m_pChime);
  SafeDelete(m_pCongra);
  g_Log.Write("FinalResult - DeleteResource - end");
}

bool FinalResult::CompareResult() {
  // Checking the men is enough, because FindCouples flags both partners together.
  for (int s = 0; s < 4; ++s)
    if (m_bInCouple[s]) {
      g_Log.Write("CompareResult return false");
      return false;
    }
  g_Log.Write("CompareResult return true");
  return true;
}

// A pair needs both sides to agree. With select[1] = 3 and select[6] = 2, i = 1 and j = 2 match,
// so slots 1 and 6 both get number 1. Values outside 1-4 match nothing. Number 0 also fills the
// unpaired slots, so read inCouple before coupleNo.
void FinalResult::FindCouples(const std::int32_t select[8], bool inCouple[8], std::int32_t coupleNo[8]) {
  for (int s = 0; s < 8; ++s) {
    inCouple[s] = false;
    coupleNo[s] = 0;
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (select[i] == j + 1 && select[4 + j] == i + 1) {
        inCouple[i] = inCouple[4 + j] = true;
        coupleNo[i] = coupleNo[4 + j] = i;
        break;
      }
}

bool FinalResult::ChoicesArrived() {
  // A choice still on its way would read as none here and leave the clients disagreeing on the
  // couples: wait for every present player's, but not for ever.
  if (m_WaitTimer.IsElapsed(kChoiceWaitMs)) return true;
  // A choice of 0 counts as not arrived, while absent players are skipped so that they hold nobody
  // up.
  for (int s = 0; s < 8; ++s)
    if (PI->GameSync[s] != -1 && PI->FinalSelect[s] == 0) return false;
  return true;
}

// Runs once, when state 0 ends. The copies keep the arrows and couples steady even if PI changes
// during the scene.
void FinalResult::Compute() {
  for (int i = 0; i < 8; ++i) {
    m_iSelect[i] = PI->FinalSelect[i];
    m_iGameSync[i] = PI->GameSync[i];
    g_Log.Write("FinalResult - m_iSelect[%d] : %d", i, m_iSelect[i]);
    g_Log.Write("FinalResult - m_iGameSync[%d] : %d", i, m_iGameSync[i]);
  }
  // Entries 0-3 count the women's votes for each man and entries 4-7 the men's votes for each
  // woman. For k = 2 these are entries 1 and 5.
  for (int k = 1; k <= 4; ++k) {
    int forMan = 0, forWoman = 0;
    for (int s = 0; s < 4; ++s) {
      forMan += PI->FinalSelect[4 + s] == k;
      forWoman += PI->FinalSelect[s] == k;
    }
    PI->FinalSelectCount[k - 1] = forMan;
    PI->FinalSelectCount[k + 3] = forWoman;
  }
  if (g_iMyPlayerNo >= 0 && g_iMyPlayerNo < 8) {
    // BlPartner is a slot number counted from 1: a man who chose 3 gets 7, a woman who chose 3
    // gets 3, and 0 means no partner.
    const int mine = PI->FinalSelect[g_iMyPlayerNo];
    // Only a choice of 1-4 names a partner.
    PI->BlPartner = mine >= 1 && mine <= 4 ? (g_iMySex == 1 ? mine + 4 : mine) : 0;
    g_Log.Write("FinalResult - PI -> BlPartner에 %d값을 세팅", PI->BlPartner);
  }
  FindCouples(m_iSelect, m_bInCouple, m_iCoupleNo);
  g_Log.Write("FinalResult - Heart에 값을 세팅");
}

// With looks false the neutral top cell is drawn; with looks true the second cell is for a
// partnered face and the third for one left alone. This also passes the couple flags on to the
// meeting result, so skipping the draw would lose them.
void FinalResult::DrawFaces(bool looks) {
  for (int s = 0; s < 8; ++s) {
    const POINT& at = kFacePlace[s];
    const bool present = looks ? m_bFaceLoaded[s] : m_iGameSync[s] != -1;
    if (!present || !m_pFace[s]) {
      DrawCell(m_pDisconnect, 0, 0, kFaceW, kFaceH, at.x, at.y, FALSE);
      continue;
    }
    int cell = 0;
    if (looks) {
      cell = m_bInCouple[s] ? 1 : 2;
      if (m_bInCouple[s] && g_pMeetingResult) g_pMeetingResult->m_iCoupleFlag[s] = 1;
    }
    DrawCell(m_pFace[s], 0, kFaceH * cell, kFaceW, kFaceH, at.x, at.y, TRUE);
  }
}

// The blue areas of this full-screen picture are transparent and let the faces through, so it has
// to follow DrawFaces.
void FinalResult::DrawFrame() { DrawCell(m_pBackground, 0, 0, 800, 600, 0, 0, TRUE); }

// The slot's choice must be 1-4, as it indexes the tables; DrawArrows checks that. Slot 0 choosing
// 3 uses {20, 14, 14}: its dots run from (266, 56) to (532, 322), and the head lands at (537,
// 325).
void FinalResult::DrawArrow(int slot, int dots, bool head) {
  const int n = slot % 4 + 1;
  const int m = m_iSelect[slot];
  const Geometry& g = kArrow[n - 1][m - 1];
  const int sx = slot < 4 ? 1 : -1;
  // Equal numbers have dy 0, so the sign matters only for slanted arrows.
  const int sy = m < n ? -1 : 1;
  for (int k = 0; k < dots; ++k)
    DrawCell(m_pArrow, 0, 14 * (n - 1), 14, 14, kAnchor[slot].x + sx * g.dx * k, kAnchor[slot].y + sy * g.dy * k,
             TRUE);
  if (!head) return;
  // Heads lie right of the 14-pixel dot column, men's in columns 0-6 and women's in 7-13, ordered
  // by slant. Man 1 choosing 4 takes column 6, and woman 1 choosing 4 takes column 7.
  const int column = slot < 4 ? 3 + m - n : 10 + n - m;
  const POINT& at = kHead[slot][m - 1];
  DrawCell(m_pArrow, 14 + 42 * column, 42 * (n - 1), 42, 42, at.x, at.y, TRUE);
}

void FinalResult::DrawArrows() {
  // m_iArrow reaches 8 when the last arrow has had its turn: there is no ninth slot to draw.
  const int last = m_iArrow > 7 ? 7 : m_iArrow;
  for (int slot = 0; slot <= last; ++slot) {
    const int m = m_iSelect[slot];
    if (m < 1 || m > 4) continue;
    const int dots = kArrow[slot % 4][m - 1].dots;
    // Slots are visited in rising order each frame, so only a slot above the current one starts a
    // new growth. Earlier arrows are then drawn whole.
    if (slot > m_iGrowingArrow) {
      m_iGrowingArrow = slot;
      m_iArrowSteps = 0;
      m_GrowTimer.Reset();
    }
    if (slot == m_iGrowingArrow) {
      // The delay shrinks as the dot count grows, so long and short arrows take about the same
      // time: 72 ms for each of 11 dots, 40 ms for each of 20. At most one dot is added per frame.
      if (m_iArrowSteps < dots && m_GrowTimer.IsElapsed(static_cast<DWORD>(800 / dots))) ++m_iArrowSteps;
      DrawArrow(slot, m_iArrowSteps, m_iArrowSteps >= dots);
    } else {
      DrawArrow(slot, dots, true);
    }
  }
}

void FinalResult::Main() {
  if (!PI) return;
  switch (game_mode_state) {
    case 0:
      if (!ChoicesArrived()) {
        // Compute has not run yet, so presence is refreshed here for DrawFaces to show who has
        // left.
        for (int s = 0; s < 8; ++s) m_iGameSync[s] = PI->GameSync[s];
        DrawFaces(false);
        DrawFrame();
        return;
      }
      g_Log.Write("FinalResult - Main game_mode_state 0");
      Compute();
      DrawFaces(false);
      DrawFrame();
      game_mode_state = 1;
      g_Log.Write("FinalResult - Game_mode_state에 1을 세팅");
      return;
    case 1:
      DrawFaces(false);
      DrawFrame();
      // m_iArrow starts at 0 and the timer branch plays a voice only after raising it, so slot 0
      // needs its own start.
      if (!m_bFirstVoicePlayed) {
        m_bFirstVoicePlayed = true;
        if (m_iGameSync[0] != -1) Play(m_pVoice[0]);
      }
      // An absent player still uses up a turn, but silently.
      if (m_ArrowTimer.IsElapsed(2000)) {
        ++m_iArrow;
        if (m_iArrow < 8 && m_iGameSync[m_iArrow] != -1) {
          g_Log.Write("FinalResult - 남자 %d번 사운드 출력", m_iArrow);
          Play(m_pVoice[m_iArrow]);
        }
      }
      if (m_iArrow >= 8) {
        g_Log.Write("FinalResult - 화살표가 8명한테 전부 갔다.");
        game_mode_state = 2;
      }
      DrawArrows();
      return;
    case 2: {
      DrawFaces(true);
      DrawFrame();
      const DWORD now = timeGetTime();
      // The unsigned difference stays right when the millisecond clock wraps.
      if (now - m_dwHeartStep > 100) {
        m_dwHeartStep = now;
        if (++m_iHeartFrame > 19) m_iHeartFrame = 0;
      }
      // The couple number selects the heart's row, so both partners show the same one.
      for (int s = 0; s < 8; ++s)
        if (m_bInCouple[s])
          DrawCell(m_pHeart, 32 * m_iHeartFrame, 65 * m_iCoupleNo[s], 32, 65, kFacePlace[s].x + 80,
                   kFacePlace[s].y + 10, TRUE);
      if (!m_bChimePlayed) {
        m_bChimePlayed = true;
        g_Log.Write("FinalResult - 모드 2에서 사운드 출력");
        Play(m_pChime);
      }
      if (m_CongraTimer.IsElapsed(4000)) {
        g_Log.Write("FinalResult - 연결된 커플이 있으면 축합니다. 출력");
        // CompareResult is false when there is a couple, hence the negation.
        if (!CompareResult()) Play(m_pCongra);
      }
      if (m_EndTimer.IsElapsed(5000)) {
        g_Log.Write("FinalResult - Game_mode_state 2에서 시간 완료");
        game_mode_state = 3;
      }
      return;
    }
    // The last picture is drawn before the unload, while the bitmaps are still there to draw from.
    default:
      g_Log.Write("FinalResult - Main game_mode_state 3 - 얼굴 배경 그리고");
      DrawFaces(false);
      DrawFrame();
      g_Log.Write("FinalResult - LSGM 과 FRGM 이미지 삭제 하고");
      g_pMainGameMode->UnloadClassResource6();
      g_Log.Write("FinalResult - 미팅 결과로 모드 변경");
      SCREENMODE = ID_SCREENMODE_MEETINGRESULT;
      return;
  }
}
