// The couple-game choice on the session host's client: hover and taken looks, a refused request's
// cross for a second, the zoom of the assigned game, the time-out's request (asked again while no
// host answers), the 3:3 room's subway cell, and the way into a game or the single game.
#include <cstring>

#include "../peer/PeerTestUtil.h"
#include "CoupleTestSupport.h"

namespace {

using coupletest::CoupleTest;
using coupletest::PumpReal;

constexpr const char* kChoice = "Images\\CoupleSelect\\SelChoice.pic";
constexpr const char* kPanel = "Images\\CoupleSelect\\SelPanel.pic";

// A cell's look: the sheet's column (0 unavailable, 1 under the pointer) and row, and where it
// stands, by game.
struct Look {
  int row, x, y;
};
constexpr Look kLooks[5] = {{}, {0, 217, 223}, {2, 348, 223}, {1, 217, 345}, {3, 348, 345}};

bool ShowsLook(int game, bool unavailable) {
  const Look& l = kLooks[game];
  return CoupleTest::Shows(kChoice, unavailable ? 0 : 120, 106 * l.row, 120, 106, l.x, l.y);
}
// The cell as the panel shows it, with no look over it.
bool ShowsPlain(int game) {
  const Look& l = kLooks[game];
  return CoupleTest::Shows(kPanel, l.x - 170, l.y - 60, 120, 106, l.x, l.y);
}

class SelectGameTest : public CoupleTest {
 protected:
  SelectGameTest() { peers_ = true; }
  void SetUp() override {
    CoupleTest::SetUp();
    g_pSelectGame->InitializeResource();
  }
  // Hosts the room as man 1 (slot 0), alone.
  void Host(int roomType) {
    DP = new CDirectPlay4();
    ASSERT_TRUE(DP->HostConnection("", "m1", roomType));
    ASSERT_EQ(g_iMyPlayerNo, 0);
    SCREENMODE = ID_SCREENMODE_COUPLEGAMESELECT;
  }
  static void Frame(DWORD advance = 20) {
    platform::AdvanceManualClock(advance);
    ClearBack();
    g_pSelectGame->Main(g_iRoomType);
  }
  static void Click(int x, int y) {
    g_iClickX = x;
    g_iClickY = y;
  }
};

TEST_F(SelectGameTest, RefusedThenAssignedThenZoomedThenTheSingleGame) {
  Host(ROOM_TYPE_4_4);
  PI->CoupleSelect[1] = 2;  // man 2 holds the ramen game
  Frame();                  // the MC's part: nobody speaks here
  ASSERT_EQ(g_pSelectGame->game_mode_state, 1);
  g_iMouseX = 250, g_iMouseY = 260;  // over the CD cell
  Frame();
  EXPECT_TRUE(ShowsLook(1, false));
  EXPECT_TRUE(ShowsLook(2, true));  // man 2's game
  EXPECT_TRUE(ShowsPlain(3));
  EXPECT_TRUE(ShowsPlain(4));

  // The ramen cell: the host refuses its own request at once; the cross stands a second.
  platform::ClearRecordedAudio();
  Click(400, 250);
  Frame();
  EXPECT_EQ(g_iClickX, 0);
  EXPECT_EQ(Plays("Select2.wav"), 1);
  EXPECT_EQ(PI->CoupleSelect[0], -1);
  EXPECT_EQ(g_pSelectGame->m_iPendingGame, 2);
  Frame();
  EXPECT_TRUE(ShowsLook(2, true));
  Frame(1000);  // 1,000 ms are not more than 1,000
  EXPECT_TRUE(ShowsLook(2, true));
  EXPECT_EQ(PI->CoupleSelect[0], -1);
  Frame(1);
  EXPECT_EQ(PI->CoupleSelect[0], 0);
  EXPECT_EQ(g_pSelectGame->m_iPendingGame, 0);

  // A click outside the cells stays for whoever wants it; the octopus cell is free.
  Click(100, 100);
  Frame();
  EXPECT_EQ(g_iClickX, 100);
  Click(250, 400);
  Frame();
  EXPECT_EQ(PI->CoupleSelect[0], 3);
  // Ten frames of zoom, the first from the octopus cell's corner, the last the whole picture.
  IDirectDrawSurface4* zoom = LoadPIC("Images\\CoupleSelect\\SelZoom2.pic");
  ASSERT_NE(zoom, nullptr);
  const std::uint16_t zoomColour = zoom->surface().PixelAt(5, 5);
  zoom->Release();
  Frame();
  EXPECT_EQ(Back()->surface().PixelAt(125, 208), zoomColour);  // step 1: (124,207)-(395,455)
  EXPECT_NE(Back()->surface().PixelAt(122, 205), zoomColour);
  EXPECT_NE(Back()->surface().PixelAt(397, 457), zoomColour);
  for (int step = 2; step <= 10; ++step) Frame();
  EXPECT_EQ(g_pSelectGame->game_mode_state, 2);
  EXPECT_TRUE(Shows("Images\\CoupleSelect\\SelZoom2.pic", 0, 0, 800, 600, 0, 0, false));

  // Nobody of the other sex holds the octopus game: the single game follows the barrier.
  Frame();
  EXPECT_EQ(SCREENMODE, ID_SCREENMODE_Alone_Couple);
  EXPECT_EQ(PI->GameSync[0], 10);
  const std::string log = Log();
  EXPECT_TRUE(Has(log, "SelectGame - Draw X 클릭후 시간 종료"));
  EXPECT_TRUE(Has(log, "SelectGame - 선택후 동기화 되고 클래스 초기화 시작"));
  EXPECT_TRUE(Has(log, "싱글모드 게임이 선택되었다..."));
}

TEST_F(SelectGameTest, TheSubwayCellOfAThreeByThreeRoomIsNeverOffered) {
  Host(ROOM_TYPE_3_3);
  Frame();
  g_iMouseX = 400, g_iMouseY = 250;  // the ramen cell
  Frame();
  EXPECT_TRUE(ShowsLook(2, false));
  EXPECT_TRUE(ShowsLook(4, true));
  g_iMouseX = 400, g_iMouseY = 400;  // the subway cell: the hover stays on the ramen cell
  Frame();
  EXPECT_EQ(g_pSelectGame->m_iHover, 3);
  EXPECT_TRUE(ShowsLook(2, false));
  EXPECT_TRUE(ShowsLook(4, true));
  platform::ClearRecordedAudio();
  Click(400, 400);
  Frame();
  EXPECT_EQ(g_iClickX, 0);
  EXPECT_EQ(Plays("Select2.wav"), 0);
  EXPECT_EQ(g_pSelectGame->m_iPendingGame, 0);
  EXPECT_EQ(PI->CoupleSelect[0], 0);
}

class SelectGameSessionTest : public SelectGameTest {
 protected:
  SelectGameSessionTest() { manualClock_ = false; }  // the session gathers on the real clock
  // A choosing frame that gives the session time to keep its members.
  static void Step(DWORD advance) {
    Frame(advance);
    PumpReal([] { return false; }, 20);
  }
};

TEST_F(SelectGameSessionTest, TheTimeOutAsksOnceAndAgainWhileNoHostAnswers) {
  SCREENMODE = ID_SCREENMODE_LOBBY;
  DP = new CDirectPlay4();
  ASSERT_TRUE(DP->HostConnection("", "m1", ROOM_TYPE_4_4));
  peertest::Node woman("127.0.0.3", port_);
  ASSERT_TRUE(peertest::JoinAs(woman, "127.0.0.2", APP_GUID, "w1", "여자 1번"));
  ASSERT_TRUE(PumpReal([&] { return PI->dpipPlayer[4] == woman.id; }));
  platform::UseManualClock(timeGetTime());
  SCREENMODE = ID_SCREENMODE_COUPLEGAMESELECT;
  PI->CoupleSelect[1] = 1;
  // As if the host had left: the requests go out and nobody answers.
  DP->m_bHost = 0;
  Frame();  // the MC's part
  Frame();  // the count starts
  for (int s = 0; s < 30; ++s) Step(1000);
  PumpReal([] { return false; }, 100);
  EXPECT_EQ(woman.CountOfType(DPMSG_COUPLE_SELECT_RANDOM), 0);
  Step(1);  // more than 30 s of choosing
  ASSERT_TRUE(PumpReal([&] { return woman.CountOfType(DPMSG_COUPLE_SELECT_RANDOM) == 1; }));
  for (int s = 0; s < 4; ++s) Step(1000);
  Step(999);
  Step(1);  // 5,000 ms are not more than 5,000
  PumpReal([] { return false; }, 100);
  EXPECT_EQ(woman.CountOfType(DPMSG_COUPLE_SELECT_RANDOM), 1);
  Step(1);
  ASSERT_TRUE(PumpReal([&] { return woman.CountOfType(DPMSG_COUPLE_SELECT_RANDOM) == 2; }));

  // The host answers the next one itself: the lowest game man 2 does not hold.
  DP->m_bHost = 1;
  for (int s = 0; s < 5; ++s) Step(1000);
  Step(1);
  EXPECT_EQ(PI->CoupleSelect[0], 2);
  ASSERT_TRUE(PumpReal([&] { return woman.CountOfType(DPMSG_COUPLE_SELECT_RESULT) == 1; }));
  const std::string log = Log();
  const std::string line = "SelectGame - 선택할수 있는 시간 종료 - random select send\r\n";
  EXPECT_NE(log.find(line), std::string::npos);
  EXPECT_EQ(log.find(line), log.rfind(line));
}

TEST_F(CoupleTest, APartnerHoldingTheGameLeadsIntoItAndItIsFreedAfterwards) {
  // Man 3 holds the octopus game; so does woman 3 (slot 6), who is here.
  Be(1, 3);
  PI->CoupleSelect[2] = PI->CoupleSelect[6] = 3;
  PI->GameSync[6] = 10;
  PI->dpipPlayer[6] = 4242;
  EXPECT_EQ(g_pSelectGame->GetPartnerSlot(), 6);
  EXPECT_EQ(g_pSelectGame->GetPartnerDpid(), 4242u);
  EXPECT_FALSE(PI->IsAloneCoupleGame());
  g_pSelectGame->m_iSelectedGame = 3;
  g_pSelectGame->game_mode_state = 2;
  g_pSelectGame->InitializeResource();
  g_pSelectGame->Main(ROOM_TYPE_4_4);
  EXPECT_EQ(SCREENMODE, ID_SCREENMODE_OCTOPUS);
  EXPECT_EQ(g_pOctopus->m_dpidPartner, 4242u);
  ASSERT_NE(g_pDirectInput, nullptr);
  int x = 0, y = 0;
  g_pDirectInput->GetMousePos(&x, &y);
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 400);
  g_pSelectGame->DeleteSelectedGameResource(3);
  EXPECT_EQ(g_pDirectInput, nullptr);
  EXPECT_EQ(g_pOctopus->m_pOctopus, nullptr);
  const std::string log = Log();
  for (const char* line : {"SelectGame - LoadSelectedGameResource -start", "문어잡기 게임이 선택되었다...",
                           "SelectGame - New Direct Input -start", "SelectGame - LoadSelectedGameResource -end",
                           "SelectGame - DeleteSelectedGameResource -start", "문어잡기 리소스 삭제 시작",
                           "SelectGame - DeleteDirectInput", "SelectGame - DeleteSelectedGameResource -end"})
    EXPECT_TRUE(Has(log, line)) << line;
}

}  // namespace
