// The stage clock and the couple-game clock: the faces drawn for the elapsed time, the tick loop,
// the one ring 2,600 ms before the limit and the ring faces every 125 ms.
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "core/CCoupleGameClock.h"
#include "core/CWatch.h"
#include "platform/Clock.h"

namespace {

const char* const kTick = "Sounds\\Clock\\Clock2.wav";
const char* const kRing = "Sounds\\Clock\\Ttarurung.wav";
std::string Loop(const char* s) { return std::string("loop ") + s; }
std::string Play(const char* s) { return std::string("play ") + s; }
using Sounds = std::vector<std::string>;

}  // namespace

class WatchTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    m_pic = Recipe("Images/Watch/Watch.pics", "Images/Watch/AllWatch.pic");
    ASSERT_EQ(m_pic.width, 180);
    ASSERT_GE(m_pic.height, 14 * 180);
    m_watch = new CWatch;
    m_watch->Draw(0, 0, 0, 0, 0);
    TakeSounds();
  }
  void TearDown() override {
    delete m_watch;
    WidgetTest::TearDown();
  }
  // Draws one frame over a plain screen and answers the cell shown at (x, y), -1 for none.
  int Frame(int x, int y, DWORD elapsed, DWORD limit) {
    Fill(Back(), kUnder());
    m_watch->Draw(x, y, elapsed, limit, 1);
    for (int cell = 0; cell < 14; ++cell)
      if (Compare(Back(), x, y, m_pic, 0, cell * 180, 180, 180, true, kUnder()).empty()) return cell;
    return -1;
  }
  std::uint16_t kUnder() const { return Pack(10, 20, 30); }

  ExpectedPicture m_pic;
  CWatch* m_watch = nullptr;
};

TEST_P(WatchTest, CountdownFacesThenOneRingWithFacesEvery125ms) {
  struct Row {
    DWORD elapsed;
    int cell;
  };
  const Row rows[] = {{0, 0}, {2739, 0}, {2740, 1}, {13700, 5}, {24660, 9}, {27399, 9}};
  for (const Row& r : rows) {
    EXPECT_EQ(Frame(100, 50, r.elapsed, 30000), r.cell) << "elapsed " << r.elapsed;
    // Nothing outside the face.
    EXPECT_EQ(Uniform(Back(), 0, 0, 800, 50, kUnder()), "");
    EXPECT_EQ(Uniform(Back(), 0, 230, 800, 600, kUnder()), "");
  }
  // The tick started once, on the first frame, and loops.
  EXPECT_EQ(TakeSounds(), (Sounds{Loop(kTick)}));
  EXPECT_EQ(Looping(m_watch->m_pTick), 1);

  // 2,600 ms before the limit the tick stops and the ring plays, once.
  const int first = Frame(100, 50, 27400, 30000);
  ASSERT_GE(first, 9);
  ASSERT_LE(first, 13);
  EXPECT_EQ(TakeSounds(), (Sounds{Play(kRing)}));
  EXPECT_EQ(Playing(m_watch->m_pTick), 0);
  EXPECT_EQ(Playing(m_watch->m_pRing), 1);
  EXPECT_EQ(Looping(m_watch->m_pRing), 0);

  // The ring faces 9 to 13 follow each other when more than 125 ms have passed, and wrap.
  int cell = first;
  DWORD elapsed = 27400;
  for (int step = 0; step < 12; ++step) {
    platform::AdvanceManualClock(125);
    elapsed += 125;
    EXPECT_EQ(Frame(100, 50, elapsed, 30000), cell) << "125 ms is not more than 125";
    platform::AdvanceManualClock(1);
    elapsed += 1;
    cell = cell == 13 ? 9 : cell + 1;
    EXPECT_EQ(Frame(100, 50, elapsed, 30000), cell);
  }
  // Past the limit the ring faces go on; no second ring, no tick.
  EXPECT_GE(Frame(100, 50, 45000, 30000), 9);
  EXPECT_EQ(TakeSounds(), Sounds{});
}

TEST_P(WatchTest, ResetWithActiveZeroRearmsTickAndRing) {
  Frame(0, 0, 1000, 10000);
  Frame(0, 0, 7400, 10000);
  EXPECT_EQ(TakeSounds(), (Sounds{Loop(kTick), Play(kRing)}));

  // A second stage without a reset neither ticks nor rings again.
  Frame(0, 0, 0, 10000);
  Frame(0, 0, 8000, 10000);
  EXPECT_EQ(TakeSounds(), Sounds{});

  // Active 0 draws nothing and re-arms both.
  Fill(Back(), kUnder());
  m_watch->Draw(0, 0, 5000, 10000, 0);
  EXPECT_EQ(Uniform(Back(), 0, 0, 800, 600, kUnder()), "");
  EXPECT_EQ(Frame(0, 0, 0, 10000), 0);
  Frame(0, 0, 7400, 10000);
  EXPECT_EQ(TakeSounds(), (Sounds{Loop(kTick), Play(kRing)}));

  // Active 0 while ticking stops the loop.
  m_watch->Draw(0, 0, 0, 0, 0);
  Frame(0, 0, 100, 10000);
  EXPECT_EQ(Looping(m_watch->m_pTick), 1);
  m_watch->Draw(0, 0, 0, 0, 0);
  EXPECT_EQ(Playing(m_watch->m_pTick), 0);
  EXPECT_EQ(TakeSounds(), (Sounds{Loop(kTick)}));
}

TEST_P(WatchTest, ShortLimitsRingAtOnce) {
  // 2,600 ms and below leave no countdown; a limit below the ring time must not wrap into a
  // countdown that never rings.
  for (DWORD limit : {2600u, 2599u, 1000u, 0u}) {
    m_watch->Draw(0, 0, 0, 0, 0);
    TakeSounds();
    const int cell = Frame(300, 200, 0, limit);
    EXPECT_GE(cell, 9) << "limit " << limit;
    EXPECT_EQ(TakeSounds(), (Sounds{Play(kRing)})) << "limit " << limit;
    EXPECT_EQ(Playing(m_watch->m_pTick), 0);
  }
  // One ms of countdown still ticks first.
  m_watch->Draw(0, 0, 0, 0, 0);
  TakeSounds();
  EXPECT_EQ(Frame(300, 200, 0, 2601), 0);
  EXPECT_GE(Frame(300, 200, 1, 2601), 9);
  EXPECT_EQ(TakeSounds(), (Sounds{Loop(kTick), Play(kRing)}));
  EXPECT_EQ(Playing(m_watch->m_pTick), 0);
}

TEST_P(WatchTest, StopWithZeroEndsTheTickAndKeepsTheFace) {
  Frame(0, 0, 0, 30000);
  m_watch->Stop(1);
  EXPECT_EQ(TakeSounds(), (Sounds{Loop(kTick)}));
  EXPECT_EQ(Looping(m_watch->m_pTick), 1);
  m_watch->Stop(0);
  EXPECT_EQ(Playing(m_watch->m_pTick), 0);
  // The clock still draws, silently, until the stage resets it.
  EXPECT_EQ(Frame(0, 0, 14000, 30000), 5);
  EXPECT_EQ(TakeSounds(), Sounds{});
}

TEST_P(WatchTest, ClippedAtTheScreenEdge) {
  // A face partly off the right and bottom edges draws what fits.
  Fill(Back(), kUnder());
  m_watch->Draw(700, 500, 0, 30000, 1);
  EXPECT_EQ(Compare(Back(), 700, 500, m_pic, 0, 0, 100, 100, true, kUnder()), "");
}

INSTANTIATE_BOTH_LAYOUTS(WatchTest);

class CoupleClockTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    m_face = Recipe("Images/CoupleSelect/CoupleGameClock/CoupleGameClock.pics",
                    "Images/CoupleSelect/CoupleGameClock/AllWatch.pic");
    m_bar = Recipe("Images/CoupleSelect/CoupleGameClock/CoupleGameClock.pics",
                   "Images/CoupleSelect/CoupleGameClock/Bar.pic");
    ASSERT_EQ(m_face.width, 201);
    ASSERT_EQ(m_face.height, 64);
    ASSERT_GE(m_bar.width, 215);
    ASSERT_GE(m_bar.height, 21);
    m_clock = new CCoupleGameClock;
    m_clock->Draw(0, 0, 0, 0, 0);
    TakeSounds();
  }
  void TearDown() override {
    delete m_clock;
    WidgetTest::TearDown();
  }
  std::uint16_t Under() const { return Pack(10, 20, 30); }
  int FaceShown() {
    for (int cell = 0; cell < 3; ++cell)
      if (Compare(Back(), 244, 0, m_face, cell * 67, 0, 67, 64, true, Under()).empty()) return cell;
    return -1;
  }
  // Width of the bar drawn at (x, y): its columns match the picture, and the rest of the row is
  // untouched.
  int BarWidth(int x, int y, int height) {
    int w = 0;
    while (x + w < 800 && w < m_bar.width && Compare(Back(), x + w, y, m_bar, w, 0, 1, height, false, 0).empty()) ++w;
    if (!Uniform(Back(), x + w, y, std::min(800, x + w + 20), y + height, Under()).empty()) return -1;
    if (w > 0 && !Uniform(Back(), x, y + height, x + w, y + height + 1, Under()).empty()) return -2;
    return w;
  }

  ExpectedPicture m_face, m_bar;
  CCoupleGameClock* m_clock = nullptr;
};

TEST_P(CoupleClockTest, BarGrowsElevenPixelsAStep) {
  struct Row {
    DWORD elapsed;
    int width;
  };
  // Limit 45,000: 42,400 ms of countdown in 20 steps.
  const Row rows[] = {{0, 0}, {2119, 0}, {2120, 11}, {21200, 110}, {40280, 209}, {42399, 209}};
  for (const Row& r : rows) {
    Fill(Back(), Under());
    m_clock->Draw(313, 20, r.elapsed, 45000, 1);
    EXPECT_EQ(FaceShown(), 0) << "elapsed " << r.elapsed;
    EXPECT_EQ(BarWidth(313, 20, 19), r.width) << "elapsed " << r.elapsed;
  }
  // The bar follows the caller's position; the face stays at (244, 0).
  Fill(Back(), Under());
  m_clock->Draw(100, 300, 21200, 45000, 1);
  EXPECT_EQ(FaceShown(), 0);
  EXPECT_EQ(BarWidth(100, 300, 19), 110);
  EXPECT_EQ(TakeSounds(), (Sounds{Loop(kTick)}));
}

TEST_P(CoupleClockTest, RingShowsTheWholeBarAndCyclesThreeFaces) {
  Fill(Back(), Under());
  m_clock->Draw(100, 300, 1000, 45000, 1);
  Fill(Back(), Under());
  m_clock->Draw(100, 300, 42400, 45000, 1);
  EXPECT_EQ(TakeSounds(), (Sounds{Loop(kTick), Play(kRing)}));
  EXPECT_EQ(Playing(m_clock->m_pTick), 0);
  // The whole 215x21 bar at (313, 20), whatever the caller's position.
  EXPECT_EQ(BarWidth(313, 20, 21), 215);
  EXPECT_EQ(Uniform(Back(), 100, 300, 400, 330, Under()), "");
  int face = FaceShown();
  ASSERT_GE(face, 0);
  for (int step = 0; step < 7; ++step) {
    platform::AdvanceManualClock(125);
    Fill(Back(), Under());
    m_clock->Draw(313, 20, 43000, 45000, 1);
    EXPECT_EQ(FaceShown(), face);
    platform::AdvanceManualClock(1);
    Fill(Back(), Under());
    m_clock->Draw(313, 20, 43000, 45000, 1);
    face = (face + 1) % 3;
    EXPECT_EQ(FaceShown(), face);
  }
  EXPECT_EQ(TakeSounds(), Sounds{});

  // Reset, then a limit under the ring time rings at once.
  m_clock->Draw(0, 0, 0, 0, 0);
  Fill(Back(), Under());
  m_clock->Draw(313, 20, 0, 1500, 1);
  EXPECT_EQ(TakeSounds(), (Sounds{Play(kRing)}));
  EXPECT_EQ(BarWidth(313, 20, 21), 215);
}

TEST_P(CoupleClockTest, StopAndReset) {
  Fill(Back(), Under());
  m_clock->Draw(313, 20, 0, 45000, 1);
  m_clock->Stop(7);
  EXPECT_EQ(Looping(m_clock->m_pTick), 1);
  m_clock->Stop(0);
  m_clock->Draw(313, 20, 100, 45000, 1);
  EXPECT_EQ(Playing(m_clock->m_pTick), 0);
  EXPECT_EQ(TakeSounds(), (Sounds{Loop(kTick)}));
  Fill(Back(), Under());
  m_clock->Draw(313, 20, 100, 45000, 0);
  EXPECT_EQ(Uniform(Back(), 0, 0, 800, 600, Under()), "");
  m_clock->Draw(313, 20, 100, 45000, 1);
  EXPECT_EQ(TakeSounds(), (Sounds{Loop(kTick)}));
  EXPECT_EQ(Looping(m_clock->m_pTick), 1);
}

INSTANTIATE_BOTH_LAYOUTS(CoupleClockTest);
