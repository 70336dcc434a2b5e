#include "frontend/CSelectChar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../LiveClient.h"
#include "common/LocalGameServer.h"
#include "core/CMainGameMode.h"
#include "engine/CBitmap.h"
#include "engine/CDMusic.h"
#include "engine/CDirectDraw4.h"
#include "engine/CSurfaceTable.h"
#include "engine/CWavePrimary.h"
#include "engine/LoadPIC.h"
#include "net/CMySocket2.h"
#include "net/CPlayer_info.h"
#include "net/ServerPackets.h"
#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/Mixer.h"
#include "platform/Settings.h"
#include "platform/Surface.h"

namespace {

constexpr int kFaceX = 280;

class FaceSelection : public LiveClient {
 protected:
  FaceSelection() {
    clockStart_ = 100000;
    recordAudio_ = true;
  }
};

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Plays of one sound file recorded so far.
int Plays(const char* file) {
  int n = 0;
  for (const platform::AudioEvent& e : platform::RecordedAudioEvents())
    if (e.kind == platform::AudioEvent::kPlay && e.name.find(file) != std::string::npos) ++n;
  return n;
}

platform::Surface& Back() { return g_pDD->m_pBackSurface->surface(); }

// True when the back buffer at (x, y) shows `r` of `src`; source pixels equal to `key` (when
// given) are not compared, and at least one pixel must be.
bool Shows(platform::Surface& src, RECT r, int x, int y, int key = -1, platform::Surface* on = nullptr) {
  platform::Surface& dest = on ? *on : Back();
  int compared = 0;
  for (int sy = r.top; sy < r.bottom; ++sy)
    for (int sx = r.left; sx < r.right; ++sx) {
      const std::uint16_t p = src.PixelAt(sx, sy);
      if (key >= 0 && p == key) continue;
      if (dest.PixelAt(x + sx - r.left, y + sy - r.top) != p) return false;
      ++compared;
    }
  return compared > 0;
}

int FaceKey() { return PackRGB16(g_b565 != 0, 71, 117, 198); }

// The y (150..155) at which the back buffer shows cell `cell` (0 the face, 1 chosen) of `face`, or -1.
int FaceY(CBitmap* face, int cell = 0, platform::Surface* on = nullptr) {
  if (!face || !face->m_pSurface) return -1;
  for (int y = 150; y <= 155; ++y)
    if (Shows(face->m_pSurface->surface(), RECT{0, 229 * cell, 236, 229 * (cell + 1)}, kFaceX, y, FaceKey(), on))
      return y;
  return -1;
}

// The turning cell (0-3, counted as the turn-back cells run: source x 708 - 236 k) shown, or -1.
int TurnCellShown(int y) {
  platform::Surface& turning = g_pSurfaceTable->m_pSelectFace->surface();
  for (int k = 0; k < 4; ++k)
    if (Shows(turning, RECT{708 - 236 * k, 0, 944 - 236 * k, 229}, kFaceX, y)) return k;
  return -1;
}

// The centre of a remote button.
struct Point {
  int x, y;
};
Point Centre(int button) {
  switch (button) {
    case 1: return {747, 400};
    case 2: return {688, 380};
    case 3: return {620, 398};
    case 4: return {624, 506};
    case 5: return {690, 528};
    case 6: return {757, 508};
    default: return {690, 450};  // select
  }
}

void Frame() { g_pSelectChar->Main(); }

// Ends every play of a sound, so that its ten copies are free again.
void Silence(CWavePrimary* sound) {
  if (!sound) return;
  for (int i = 0; i < sound->m_nCopies; ++i)
    if (sound->m_ppCopies[i]) sound->m_ppCopies[i]->Stop();
}

// Enters face selection as a member of sex `sex` and runs its first frame.
void Enter(int sex) {
  g_iMySex = sex;
  SCREENMODE = ID_SCREENMODE_SELECTCHAR;
  g_iMouseX = g_iMouseY = 5;
  Frame();
}

// Runs frames 40 ms apart until the screen shows its face (a turn is over).
void FinishTurn() {
  for (int i = 0; i < 10 && g_pSelectChar->m_iState != CSelectChar::STATE_SHOW; ++i) {
    platform::AdvanceManualClock(40);
    Frame();
  }
}

void Click(int button) {
  const Point p = Centre(button);
  g_iClickX = p.x;
  g_iClickY = p.y;
  Frame();
}

TEST(FaceSelectionHitTest, AreasAreInclusiveAndArrowsWinOverSelect) {
  const struct {
    int x, y, button;
  } rows[] = {
      {737, 384, 1}, {758, 417, 1}, {759, 384, 100}, {671, 363, 2}, {705, 397, 2}, {609, 381, 3}, {634, 415, 3},
      {614, 489, 4}, {634, 524, 4}, {672, 511, 5}, {707, 546, 5}, {746, 492, 6}, {768, 524, 6},
      {630, 410, 3},                  // inside select too: the arrow wins
      {640, 410, 9}, {700, 401, 9}, {755, 480, 9}, {624, 401, 3}, {755, 505, 6}, {750, 500, 6}, {740, 400, 1},
      {623, 450, 100}, {756, 450, 100}, {0, 0, 100}, {690, 547, 100},
  };
  CSelectChar screen;
  for (const auto& r : rows) EXPECT_EQ(screen.HitTest(r.x, r.y), r.button) << r.x << "," << r.y;
}

TEST_F(FaceSelection, ButtonsStepThroughTheFacesAndStopAtBothEnds) {
  struct Row {
    int count, from, button, face, state, rotates, arrows;
  };
  constexpr int kBack = CSelectChar::STATE_TURN_BACK, kFwd = CSelectChar::STATE_TURN_FORWARD,
                kShow = CSelectChar::STATE_SHOW;
  static const Row rows[] = {
      {10, 3, 1, 2, kBack, 1, 1},  {10, 0, 1, 0, kShow, 0, 1},  {10, 1, 2, 0, kBack, 1, 1},
      {10, 0, 2, 0, kShow, 0, 1},  {10, 5, 2, 3, kBack, 1, 1},  {10, 7, 3, 0, kBack, 1, 1},
      {10, 0, 3, 0, kShow, 0, 2},  {10, 3, 4, 4, kFwd, 1, 1},   {10, 9, 4, 9, kShow, 0, 1},
      {10, 8, 5, 9, kFwd, 1, 1},   {10, 2, 5, 4, kFwd, 1, 1},   {10, 9, 5, 9, kShow, 0, 1},
      {10, 0, 6, 9, kFwd, 1, 1},   {10, 9, 6, 9, kShow, 0, 1},  {1, 0, 4, 0, kShow, 0, 1},
      {1, 0, 5, 0, kShow, 0, 1},   {1, 0, 6, 0, kShow, 0, 1},   {1, 0, 1, 0, kShow, 0, 1},
      {1, 0, 3, 0, kShow, 0, 2},   {10, 4, 9, 4, kShow, 0, 0},
  };
  static std::vector<Row> got;
  got.clear();
  Run([](int) {
    Enter(1);
    FinishTurn();
    for (const Row& r : rows) {
      g_iManFaceCount = r.count;
      g_pSelectChar->m_iFace = r.from;
      g_pSelectChar->m_iState = kShow;
      Silence(g_pSelectChar->m_pArrowSound);
      Silence(g_pSelectChar->m_pRotateSound);
      platform::ClearRecordedAudio();
      const Point p = Centre(r.button);
      g_pSelectChar->DoButton(p.x, p.y);
      got.push_back({r.count, r.from, r.button, g_pSelectChar->m_iFace, g_pSelectChar->m_iState,
                     Plays("char_rotate.wav"), Plays("remocon_arrow.wav")});
    }
    return false;
  });
  ASSERT_EQ(got.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(testing::Message() << "count " << rows[i].count << " face " << rows[i].from << " button "
                                    << rows[i].button);
    EXPECT_EQ(got[i].face, rows[i].face);
    EXPECT_EQ(got[i].state, rows[i].state);
    EXPECT_EQ(got[i].rotates, rows[i].rotates);
    EXPECT_EQ(got[i].arrows, rows[i].arrows);
  }
}

// Two steps forward and select: face 3 is stored, shown chosen, and the dressing room follows,
// the whole way through the main loop with clicks from the automation commands.
TEST_F(FaceSelection, ChoosingTheThirdFaceStoresItAndOpensTheDressingRoom) {
  static std::vector<std::string> probes;
  static int chosenFaceShown, selectSounds, bgm;
  static std::int16_t modeAfter;
  probes.clear();
  chosenFaceShown = selectSounds = bgm = -1;
  Run([](int n) {
    if (n == 0) {
      g_iMySex = 1;
      SCREENMODE = ID_SCREENMODE_SELECTCHAR;
      return true;
    }
    platform::AdvanceManualClock(10);
    switch (n) {
      case 5: probes.push_back(platform::RunAutomationCommand("probe face")); break;
      case 20: platform::RunAutomationCommand("click 624 506"); break;  // one forward
      // Far enough apart not to make a double click.
      case 40: platform::AdvanceManualClock(1000); platform::RunAutomationCommand("click 624 506"); break;
      case 60: platform::AdvanceManualClock(1000); platform::RunAutomationCommand("move 690 450"); break;
      case 61: platform::RunAutomationCommand("click 690 450"); break;  // select
      default: break;
    }
    if (n > 61 && SCREENMODE == ID_SCREENMODE_SELECTACCESSARY && chosenFaceShown < 0) {
      probes.push_back(platform::RunAutomationCommand("probe face"));
      chosenFaceShown = FaceY(g_pSelectChar->m_ppManFace[2], 1, &g_pDD->m_pPrimarySurface->surface());
      selectSounds = Plays("remocon_select.wav");
      bgm = g_iCurrentMusic;
      modeAfter = SCREENMODE;
      return false;
    }
    return n < 400;
  });
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_EQ(probes[0], "0");
  EXPECT_EQ(probes[1], "3");
  EXPECT_EQ(modeAfter, ID_SCREENMODE_SELECTACCESSARY);
  EXPECT_GE(chosenFaceShown, 150);  // the last frame showed face 3's chosen look
  EXPECT_EQ(selectSounds, 1);
  EXPECT_EQ(bgm, 2);
}

TEST_F(FaceSelection, ChoiceGoesIntoTheRoomRecordAndLeavesOnTheNextShowingFrame) {
  static int faceNo, myFace, chosenFlag;
  static std::int16_t modeAtChoice, modeDuringTurn, modeAfterTurn;
  Run([](int) {
    Enter(0);
    FinishTurn();
    Click(4);  // to face 2: a turn starts
    Click(9);  // select during the turn
    faceNo = g_iFaceNo;
    myFace = PI->MyFace;
    modeAtChoice = SCREENMODE;
    Frame();  // the turn still runs
    chosenFlag = g_pSelectChar->m_bFaceChosen;
    modeDuringTurn = SCREENMODE;
    FinishTurn();
    Frame();
    modeAfterTurn = SCREENMODE;
    return false;
  });
  EXPECT_EQ(faceNo, 2);
  EXPECT_EQ(myFace, 2);
  EXPECT_EQ(modeAtChoice, ID_SCREENMODE_SELECTCHAR);
  EXPECT_EQ(chosenFlag, 1);
  EXPECT_EQ(modeDuringTurn, ID_SCREENMODE_SELECTCHAR);
  EXPECT_EQ(modeAfterTurn, ID_SCREENMODE_SELECTACCESSARY);
}

// The opening turn runs its four cells right to left, a step each time more than 30 ms have
// passed; then the face bobs through its twelve heights, a step each time more than 150 ms have.
TEST_F(FaceSelection, SlideInAndBobStepOnTheClock) {
  static std::vector<int> cells, heights;
  static int stateAfterTurn, maxBobStep;
  cells.clear();
  heights.clear();
  Run([](int) {
    Enter(1);  // first frame: cell 0, and the step clock starts
    cells.push_back(TurnCellShown(150));
    const DWORD waits[] = {0, 30, 1, 31, 31, 31};
    for (DWORD w : waits) {
      platform::AdvanceManualClock(w);
      Frame();
      cells.push_back(g_pSelectChar->m_iState == CSelectChar::STATE_TURN_BACK ? TurnCellShown(150) : 9);
    }
    stateAfterTurn = g_pSelectChar->m_iState;
    maxBobStep = 0;
    CBitmap* face = g_pSelectChar->m_ppManFace[0];
    for (int i = 0; i < 26; ++i) {
      platform::AdvanceManualClock(i == 0 ? 0 : 151);
      Frame();
      heights.push_back(FaceY(face));
      maxBobStep = std::max<int>(maxBobStep, g_pSelectChar->m_sBobStep);
    }
    return false;
  });
  // A frame draws its cell before the step: cell 1 shows until more than 30 ms have passed, and
  // after cell 3 a frame without a cell ends the turn.
  const std::vector<int> wantCells = {0, 1, 1, 1, 2, 3, 9};
  EXPECT_EQ(cells, wantCells);
  EXPECT_EQ(stateAfterTurn, CSelectChar::STATE_SHOW);
  // The step of the previous frame is drawn; the step clock started long ago, so each frame steps.
  const std::vector<int> table = {150, 151, 152, 153, 154, 155, 155, 154, 153, 152, 151, 150};
  ASSERT_EQ(heights.size(), 26u);
  for (std::size_t i = 0; i < heights.size(); ++i) EXPECT_EQ(heights[i], table[i % 12]) << "frame " << i;
  EXPECT_EQ(maxBobStep, 11);
}

TEST_F(FaceSelection, BobWaitsMoreThan150Ms) {
  static std::vector<int> steps;
  steps.clear();
  Run([](int) {
    Enter(1);
    FinishTurn();
    Frame();  // a step: the bob clock had not started
    const DWORD waits[] = {0, 150, 1, 100, 51};
    for (DWORD w : waits) {
      platform::AdvanceManualClock(w);
      Frame();
      steps.push_back(g_pSelectChar->m_sBobStep);
    }
    return false;
  });
  const std::vector<int> want = {1, 1, 2, 2, 3};
  EXPECT_EQ(steps, want);
}

TEST_F(FaceSelection, KnobStandsAtTheFacesPlace) {
  struct Row {
    int count, face, x;
  };
  static const Row rows[] = {{10, 0, 598}, {10, 1, 614}, {10, 2, 630}, {10, 8, 726},
                             {10, 9, 743}, {1, 0, 598},  {3, 1, 653},  {3, 2, 743}};
  static std::vector<int> shown;
  shown.clear();
  Run([](int) {
    Enter(1);
    FinishTurn();
    platform::Surface& control = g_pSurfaceTable->m_pSelectControl->surface();
    const int blue = PackRGB16(g_b565 != 0, 0, 0, 255);
    for (const Row& r : rows) {
      g_iManFaceCount = r.count;
      g_pSelectChar->m_iFace = r.face;
      Frame();
      int at = -1;
      for (int x = 590; x <= 750 && at < 0; ++x)
        if (Shows(control, RECT{231, 175, 253, 203}, x, 556, blue)) at = x;
      shown.push_back(at);
    }
    return false;
  });
  ASSERT_EQ(shown.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(shown[i], rows[i].x) << rows[i].count << " faces, face " << rows[i].face;
}

// Each member sees the faces of his or her own sex, every one of them distinct.
TEST_F(FaceSelection, EachSexSeesOnlyItsOwnFaces) {
  struct Seen {
    int sex, face;
    bool own, other;
  };
  static std::vector<Seen> seen;
  static int sex;
  static bool otherLoaded;
  static bool distinct;
  seen.clear();
  distinct = true;
  for (sex = 0; sex <= 1; ++sex) {
    Run([](int) {
      Enter(sex);
      FinishTurn();
      otherLoaded = (sex == 1 ? g_pSelectChar->m_ppWomanFace : g_pSelectChar->m_ppManFace) != nullptr;
      // The other sex's sheets, straight from the data set.
      std::vector<IDirectDrawSurface4*> other;
      for (int i = 1; i <= 10; ++i) {
        const std::string path = std::string("Images\\Face\\") + (sex == 1 ? "Woman" : "Man") + "\\Face" +
                                 std::to_string(i) + "\\SChar" + std::to_string(i) + ".pic";
        other.push_back(LoadPIC(path.c_str()));
      }
      CBitmap** own = sex == 1 ? g_pSelectChar->m_ppManFace : g_pSelectChar->m_ppWomanFace;
      for (int f = 0; f < 10; ++f) {
        g_pSelectChar->m_iFace = f;
        g_pSelectChar->m_sBobStep = 0;
        Frame();
        const bool ownShown = FaceY(own[f]) == 150;
        bool otherShown = false;
        for (IDirectDrawSurface4* s : other)
          otherShown = otherShown || (s && Shows(s->surface(), RECT{0, 0, 236, 229}, kFaceX, 150, FaceKey()));
        for (int g = 0; g < 10; ++g)
          if (g != f && FaceY(own[g]) == 150) distinct = false;
        seen.push_back({sex, f, ownShown, otherShown});
      }
      for (IDirectDrawSurface4* s : other)
        if (s) s->Release();
      return false;
    });
    EXPECT_FALSE(otherLoaded) << "sex " << sex;
  }
  ASSERT_EQ(seen.size(), 20u);
  for (const Seen& s : seen) {
    EXPECT_TRUE(s.own) << "sex " << s.sex << " face " << s.face;
    EXPECT_FALSE(s.other) << "sex " << s.sex << " face " << s.face;
  }
  EXPECT_TRUE(distinct);
}

// With no face of the member's sex the screen shows none, never divides by the count and cannot
// be left with a face chosen.
TEST_F(FaceSelection, NoFacesShowsNoneAndCannotBeLeft) {
  static const int counts[] = {0, -2};
  static int count;
  static std::int16_t mode;
  static int faceNo, myFace, face;
  static bool knobShown, faceArea;
  for (int c : counts) {
    count = c;
    Run([](int) {
      g_iManFaceCount = count;
      Enter(1);
      FinishTurn();
      for (int button : {4, 5, 6, 1, 2, 3, 9, 9}) {
        Click(button);
        FinishTurn();
        platform::AdvanceManualClock(200);
        Frame();
      }
      mode = SCREENMODE;
      faceNo = g_iFaceNo;
      myFace = PI->MyFace;
      face = g_pSelectChar->m_iFace;
      platform::Surface& control = g_pSurfaceTable->m_pSelectControl->surface();
      const int blue = PackRGB16(g_b565 != 0, 0, 0, 255);
      knobShown = false;
      for (int x = 590; x <= 750; ++x) knobShown = knobShown || Shows(control, RECT{231, 175, 253, 203}, x, 556, blue);
      // The stage behind the face is all that shows there.
      platform::Surface& back = g_pSurfaceTable->m_pSelectCharBack->surface();
      faceArea = Shows(back, RECT{280, 150, 516, 384}, 280, 150);
      return false;
    });
    SCOPED_TRACE(count);
    EXPECT_EQ(mode, ID_SCREENMODE_SELECTCHAR);
    EXPECT_EQ(faceNo, 0);
    EXPECT_EQ(myFace, 0);
    EXPECT_EQ(face, 0);
    EXPECT_FALSE(knobShown);
    EXPECT_TRUE(faceArea);
  }
}

// Without the configuration's counts the faces of the data set are offered.
TEST_F(FaceSelection, MissingConfigurationOffersTheDataSetsFaces) {
  ASSERT_EQ(std::remove((dir_ + "/TextFile/ConfigFile.skr").c_str()), 0);
  static int count;
  static std::int16_t mode;
  Run([](int) {
    count = CSelectChar::FaceCount();
    Enter(1);
    FinishTurn();
    Click(9);
    FinishTurn();
    Frame();
    mode = SCREENMODE;
    return false;
  });
  EXPECT_EQ(count, 10);
  EXPECT_EQ(mode, ID_SCREENMODE_SELECTACCESSARY);
}

// Back from the dressing room the screen keeps its face and pictures and runs no entry steps;
// after a meeting it enters again without loading its pictures over the loaded ones.
TEST_F(FaceSelection, ComingBackKeepsTheFaceAndLoadsNothingAgain) {
  static int faceAfterReturn, loadsAfterReturn, loadsAfterMeeting, enteredLogs;
  static std::int16_t modeAgain;
  static int faceNoAgain;
  Run([](int) {
    Enter(1);
    FinishTurn();
    Click(6);  // to the last face
    FinishTurn();
    Click(9);
    Frame();
    EXPECT_EQ(SCREENMODE, ID_SCREENMODE_SELECTACCESSARY);
    // The dressing room's back button.
    PI->MyFace = 0;
    g_pSelectChar->m_bFaceChosen = 0;
    SCREENMODE = ID_SCREENMODE_SELECTCHAR;
    Frame();
    Frame();
    faceAfterReturn = g_pSelectChar->m_iFace;
    EXPECT_EQ(SCREENMODE, ID_SCREENMODE_SELECTCHAR);
    Click(1);
    FinishTurn();
    Click(9);
    Frame();
    faceNoAgain = g_iFaceNo;
    modeAgain = SCREENMODE;
    return false;
  });
  const std::string log = Log();
  loadsAfterReturn = Count(log, "얼굴 선택 : InitializeResource - start");
  enteredLogs = Count(log, "얼굴 선택 모드 배경음악 2 출력");
  EXPECT_EQ(faceAfterReturn, 9);
  EXPECT_EQ(loadsAfterReturn, 1);
  EXPECT_EQ(enteredLogs, 2);  // one entry, logged twice
  EXPECT_EQ(faceNoAgain, 9);
  EXPECT_EQ(modeAgain, ID_SCREENMODE_SELECTACCESSARY);

  Run([](int) {
    Enter(1);
    // The way back to the lobby after a meeting, then face selection once more.
    g_pMainGameMode->InitializeAllClassValue();
    g_pMainGameMode->LoadClassResource2();
    Enter(1);
    FinishTurn();
    EXPECT_NE(g_pSelectChar->m_ppManFace, nullptr);
    return false;
  });
  loadsAfterMeeting = Count(Log(), "얼굴 선택 : InitializeResource - start");
  EXPECT_EQ(loadsAfterMeeting, 1);
}

// A second load replaces the first set; unloading frees everything once.
TEST_F(FaceSelection, ResourcesLoadAgainAndUnload) {
  static bool emptyAfterUnload, loadedAgain;
  Run([](int) {
    Enter(1);
    g_pSelectChar->InitializeResource();
    loadedAgain = g_pSurfaceTable->m_pSelectControl && g_pSelectChar->m_ppManFace && g_pSelectChar->m_pBanner;
    g_pMainGameMode->UnloadClassResource12();
    emptyAfterUnload = !g_pSurfaceTable->m_pSelectCharBack && !g_pSurfaceTable->m_pSelectFace &&
                       !g_pSurfaceTable->m_pSelectControl && !g_pSelectChar->m_ppManFace &&
                       !g_pSelectChar->m_pBanner && !g_pSelectChar->m_pArrowSound;
    g_pSelectChar->DeleteResource();
    return false;
  });
  EXPECT_TRUE(loadedAgain);
  EXPECT_TRUE(emptyAfterUnload);
  const std::string log = Log();
  EXPECT_EQ(Count(log, "얼굴 선택 : DeleteResource - start"), 2);
  EXPECT_EQ(Count(log, "얼굴 선택 : InitializeResource - end"), 2);
}

// Every picture and sound of the screen is in the data set, with the size its cells need.
TEST_F(FaceSelection, DataSetHoldsEveryPictureAndSound) {
  struct Size {
    int width, height;
  };
  static std::vector<Size> sizes;
  static std::vector<bool> sounds;
  static int boxes;
  static int sex;
  sizes.clear();
  sounds.clear();
  for (sex = 0; sex <= 1; ++sex)
    Run([](int) {
      Enter(sex);
      auto size = [](IDirectDrawSurface4* s) {
        sizes.push_back(s ? Size{s->surface().Width(), s->surface().Height()} : Size{0, 0});
      };
      size(g_pSurfaceTable->m_pSelectCharBack);
      size(g_pSurfaceTable->m_pSelectFace);
      size(g_pSurfaceTable->m_pSelectControl);
      size(g_pSelectChar->m_pBanner->m_pSurface);
      CBitmap** faces = sex == 1 ? g_pSelectChar->m_ppManFace : g_pSelectChar->m_ppWomanFace;
      for (int i = 0; i < 10; ++i) size(faces[i]->m_pSurface);
      for (CWavePrimary* w : {g_pSelectChar->m_pRotateSound, g_pSelectChar->m_pArrowSound, g_pSelectChar->m_pSelectSound})
        sounds.push_back(w->m_pBuffer != nullptr);
      boxes = platform::RecordedMessageBoxCount();
      return false;
    });
  ASSERT_EQ(sizes.size(), 28u);
  const Size want[] = {{800, 600}, {944, 229}, {305, 346}, {527, 69}};
  for (int run = 0; run < 2; ++run) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(sizes[run * 14 + i].width, want[i].width) << i;
      EXPECT_EQ(sizes[run * 14 + i].height, want[i].height) << i;
    }
    for (int i = 4; i < 14; ++i) {
      EXPECT_EQ(sizes[run * 14 + i].width, 236) << "face " << i - 3;
      EXPECT_EQ(sizes[run * 14 + i].height, 458) << "face " << i - 3;
    }
  }
  for (bool loaded : sounds) EXPECT_TRUE(loaded);
  EXPECT_EQ(boxes, 0);
}

// Entering tells the server that the member is dressing; coming back from the dressing room does not.
TEST_F(FaceSelection, EnteringSendsTheWardrobeStateOnce) {
  tools::LocalGameServer server;
  ASSERT_TRUE(server.Start(0));
  setenv("TELLURIVAN_SERVER_PORT", std::to_string(server.Port()).c_str(), 1);
  platform::ReloadSettings();
  static tools::LocalGameServer* s;
  static int pumps, firstSeen;
  s = &server;
  pumps = 0;
  firstSeen = -1;
  Run([](int) {
    if (++pumps > 200000) return false;
    if (!CS->m_bConnected) return true;
    if (SCREENMODE != ID_SCREENMODE_SELECTCHAR) {
      Enter(1);
      // Back from the dressing room: no second message.
      SCREENMODE = ID_SCREENMODE_SELECTACCESSARY;
      SCREENMODE = ID_SCREENMODE_SELECTCHAR;
      Frame();
      return true;
    }
    if (firstSeen < 0 && s->CountReceived(PKT_USER_STATE::ID) > 0) firstSeen = pumps;
    // Some time more for a second message to arrive.
    return firstSeen < 0 || pumps < firstSeen + 2000;
  });
  unsetenv("TELLURIVAN_SERVER_PORT");
  platform::ReloadSettings();
  std::vector<tools::LocalGameServer::Packet> states;
  for (const auto& p : server.Received())
    if (p.id == PKT_USER_STATE::ID) states.push_back(p);
  server.Stop();
  ASSERT_EQ(states.size(), 1u);
  PKT_USER_STATE sent{};
  ASSERT_EQ(states[0].bytes.size(), sizeof sent);
  std::memcpy(&sent, states[0].bytes.data(), sizeof sent);
  EXPECT_EQ(sent.iState, USER_STATE_WARDROBE);
}

}  // namespace
