#include "frontend/Advertise.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../LiveClient.h"
#include "CardTestSupport.h"
#include "core/CLog.h"
#include "couple/BoundlessChat.h"
#include "platform/Clock.h"
#include "platform/Files.h"

namespace {

using cardtest::Back;
using cardtest::Shows;

class Banners : public LiveClient {
 protected:
  void SetUp() override {
    LiveClient::SetUp();
    platform::UseManualClock(start);
  }
  void TearDown() override {
    platform::UseRealClock();
    LiveClient::TearDown();
  }
  static inline DWORD start = 100000;
};

// The picture (0-8) of a set that the back buffer shows at (x, y), or -1.
int Shown(CBitmap** set, int width, int height, int x = 0, int y = 0) {
  if (!set) return -1;
  for (int i = 0; i < 9; ++i)
    if (set[i] && set[i]->m_pSurface && Shows(set[i]->m_pSurface->surface(), RECT{0, 0, width, height}, x, y))
      return i;
  return -1;
}

int DrawClothes() {
  g_pDD->FillSurface(g_pDD->m_pBackSurface, 0);
  g_pAdvertise->Draw2(0, 0);
  return Shown(g_pAdvertise->m_pClothesSet, 257, 101);
}

// Waits between draws and the picture each draw shows: a change needs more than 3000 ms, one
// step per draw whatever the pause, and the ninth picture is followed by the first.
TEST_F(Banners, ClothesSetStepsEveryThreeSecondsAndWraps) {
  struct Row {
    DWORD wait;
    int shown;
  };
  static const Row rows[] = {
      {0, 0},    {3000, 0}, {1, 1},    {3001, 2}, {3001, 3}, {3001, 4}, {3001, 5}, {3001, 6},
      {3001, 7}, {3001, 8}, {3001, 0}, {2999, 0}, {2, 1},    {60000, 2}, {0, 2},   {59000, 3},
  };
  static std::vector<int> shown;
  static bool allNine;
  shown.clear();
  Run([](int) {
    // The first draw starts the clock however long the set has been loaded.
    g_pAdvertise->InitializeResource2();
    platform::AdvanceManualClock(10000);
    allNine = true;
    for (int i = 0; i < 9; ++i)
      allNine = allNine && g_pAdvertise->m_pClothesSet[i] && g_pAdvertise->m_pClothesSet[i]->m_pSurface;
    for (const Row& r : rows) {
      platform::AdvanceManualClock(r.wait);
      shown.push_back(DrawClothes());
    }
    g_pAdvertise->DeleteResource2();
    return false;
  });
  EXPECT_TRUE(allNine);
  ASSERT_EQ(shown.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(shown[i], rows[i].shown) << "draw " << i;
}

// The 32-bit clock wraps during a cycle: the unsigned difference keeps the pace.
TEST_F(Banners, CycleGoesOnAcrossTheClockWrap) {
  static std::vector<int> shown;
  shown.clear();
  Run([](int) {
    g_pAdvertise->InitializeResource2();
    platform::SetManualClock(0xFFFFFFFFu - 1000);
    shown.push_back(DrawClothes());
    platform::AdvanceManualClock(2000);  // past the wrap, 2000 ms on
    shown.push_back(DrawClothes());
    platform::AdvanceManualClock(1001);  // 3001 ms since the first draw
    shown.push_back(DrawClothes());
    platform::AdvanceManualClock(3000);
    shown.push_back(DrawClothes());
    platform::AdvanceManualClock(1);
    shown.push_back(DrawClothes());
    g_pAdvertise->DeleteResource2();
    return false;
  });
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 2}));
}

// Sets keep their own cycles; a set that is not loaded draws nothing and its cycle does not
// start; a freed and reloaded set goes on where it stopped.
TEST_F(Banners, SetsAreIndependentAndUnloadedSetsDrawNothing) {
  static int gameAfter, clothesAfter, clothesReloaded, chatStarted, chatDrew, gameShownAt;
  static bool gameSized, chatDrawnOnComposing;
  Run([](int) {
    g_pAdvertise->InitializeResource();
    g_pAdvertise->InitializeResource2();
    g_pAdvertise->Draw(648, 478);
    gameShownAt = Shown(g_pAdvertise->m_pGameSet, 140, 105, 648, 478);
    gameSized = g_pAdvertise->m_pGameSet[0]->m_rcSrc.right == 140 && g_pAdvertise->m_pGameSet[0]->m_rcSrc.bottom == 105;
    DrawClothes();
    for (int i = 0; i < 5; ++i) {
      platform::AdvanceManualClock(3001);
      DrawClothes();
    }
    platform::AdvanceManualClock(3001);
    g_pAdvertise->Draw(648, 478);
    gameAfter = Shown(g_pAdvertise->m_pGameSet, 140, 105, 648, 478);
    clothesAfter = Advertise::CycleOf(1).index;
    g_pAdvertise->DeleteResource2();
    g_pAdvertise->InitializeResource2();
    clothesReloaded = DrawClothes();
    // The video-chat set is not loaded: nothing is drawn, on any surface.
    g_pDD->FillSurface(g_pDD->m_pBackSurface, 0);
    g_pAdvertise->Draw3(1, 1);
    chatStarted = Advertise::CycleOf(2).started;
    chatDrew = Back().PixelAt(10, 10) != 0;
    // Loaded, it draws on the video chat's composing surface.
    g_pAdvertise->InitializeResource3();
    IDirectDrawSurface4* saved = g_pBoundlessChat->pBackSurface2;
    IDirectDrawSurface4* composing = g_pDD->m_pBackSurface;
    g_pBoundlessChat->pBackSurface2 = composing;
    g_pAdvertise->Draw3(1, 1);
    chatDrawnOnComposing = Shown(g_pAdvertise->m_pChatSet, 257, 101, 1, 1) == 0;
    g_pBoundlessChat->pBackSurface2 = saved;
    g_pAdvertise->DeleteResource3();
    g_pAdvertise->DeleteResource2();
    g_pAdvertise->DeleteResource();
    return false;
  });
  EXPECT_EQ(gameShownAt, 0);
  EXPECT_TRUE(gameSized);
  EXPECT_EQ(gameAfter, 1);
  EXPECT_EQ(clothesAfter, 5);
  EXPECT_EQ(clothesReloaded, 6);  // 3001 ms had passed since its last draw
  EXPECT_FALSE(chatStarted);
  EXPECT_FALSE(chatDrew);
  EXPECT_TRUE(chatDrawnOnComposing);
}

TEST_F(Banners, LoadsAndFreesLogTheirLines) {
  static std::string log;
  static bool freed;
  Run([](int) {
    g_pAdvertise->InitializeResource();
    g_pAdvertise->DeleteResource();
    g_pAdvertise->InitializeResource2();
    g_pAdvertise->DeleteResource2();
    g_pAdvertise->InitializeResource3();
    g_pAdvertise->DeleteResource3();
    freed = !g_pAdvertise->m_pGameSet && !g_pAdvertise->m_pClothesSet && !g_pAdvertise->m_pChatSet;
    return false;
  });
  log = Log();
  EXPECT_TRUE(freed);
  for (const char* line : {"Advertise - InitializeResource -start", "Advertise - InitializeResource -end",
                           "Advertise - DeleteResource -start", "Advertise - DeleteResource -end",
                           "Advertise - InitializeResource2 -start", "Advertise - DeleteResource2 -end",
                           "Advertise - InitializeResource3 -start", "Advertise - DeleteResource3 -end"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
}

// Every banner of the three sets is in the data set at its set's size, each one different.
TEST_F(Banners, DataSetHoldsTwentySevenBannersAtTheirSizes) {
  struct Seen {
    int set, picture, width, height;
    bool loaded;
  };
  static std::vector<Seen> seen;
  static bool distinct;
  seen.clear();
  distinct = true;
  Run([](int) {
    g_pAdvertise->InitializeResource();
    g_pAdvertise->InitializeResource2();
    g_pAdvertise->InitializeResource3();
    CBitmap** sets[3] = {g_pAdvertise->m_pGameSet, g_pAdvertise->m_pClothesSet, g_pAdvertise->m_pChatSet};
    for (int s = 0; s < 3; ++s)
      for (int i = 0; i < 9; ++i) {
        CBitmap* b = sets[s][i];
        const bool loaded = b && b->m_pSurface;
        seen.push_back({s, i, loaded ? b->m_pSurface->surface().Width() : 0,
                        loaded ? b->m_pSurface->surface().Height() : 0, loaded});
        for (int j = 0; loaded && j < i; ++j) {
          CBitmap* other = sets[s][j];
          if (other && other->m_pSurface &&
              Shows(other->m_pSurface->surface(), RECT{0, 0, 140, 101}, 0, 0, -1, &b->m_pSurface->surface()))
            distinct = false;
        }
      }
    g_pAdvertise->DeleteResource3();
    g_pAdvertise->DeleteResource2();
    g_pAdvertise->DeleteResource();
    return false;
  });
  ASSERT_EQ(seen.size(), 27u);
  for (const Seen& s : seen) {
    SCOPED_TRACE(testing::Message() << "set " << s.set + 1 << " picture " << s.picture);
    EXPECT_TRUE(s.loaded);
    EXPECT_EQ(s.width, s.set == 0 ? 140 : 257);
    EXPECT_EQ(s.height, s.set == 0 ? 105 : 101);
  }
  EXPECT_TRUE(distinct);
}

}  // namespace
