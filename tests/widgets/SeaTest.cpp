// The sea backdrop: the lower picture, the nine-frame loop above it on the clock, and the talking
// MC while the MC speaks.
#include <gtest/gtest.h>

#include <algorithm>

#include "WidgetTestSupport.h"
#include "core/CSea.h"
#include "core/Globals.h"
#include "engine/CSurfaceTable.h"
#include "meeting/MCMent.h"
#include "platform/Clock.h"

class SeaTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    m_back = Recipe("Images/Sea/Sea.pics", "Images/Sea/BackGround.pic");
    m_ani = Recipe("Images/Sea/Sea.pics", "Images/Sea/BackAni.pic");
    m_mc = Recipe("Images/Sea/Sea.pics", "Images/Sea/BackAniMC.pic");
    ASSERT_EQ(m_back.width, 800);
    ASSERT_EQ(m_back.height, 600);
    ASSERT_EQ(m_ani.width, 800);
    ASSERT_GE(m_ani.height, 9 * 273);
    ASSERT_EQ(m_mc.width, 305);
    ASSERT_GE(m_mc.height, 9 * 61);
    g_pMCMent = new MCMent;
    m_sea.InitializeResource();
  }
  void TearDown() override {
    m_sea.DeleteResource();
    delete g_pMCMent;
    g_pMCMent = nullptr;
    WidgetTest::TearDown();
  }

  // Draws one frame and answers the frame of the loop it shows (-1: none), checking the rest of
  // the screen on the way.
  int Frame() {
    Fill(Back(), 0x1234);
    m_sea.Draw();
    EXPECT_EQ(Compare(Back(), 0, 273, m_back, 0, 273, 800, 327, false, 0), "");
    int shown = -1;
    for (int f = 0; f < 9 && shown < 0; ++f) {
      // The rows beside the MC's place tell the frame whether or not the MC is drawn.
      if (Compare(Back(), 0, 0, m_ani, 0, 273 * f, 123, 273, false, 0).empty() &&
          Compare(Back(), 0, 81, m_ani, 0, 273 * f + 81, 800, 192, false, 0).empty())
        shown = f;
    }
    if (shown < 0) return -1;
    const bool mc = g_pMCMent->m_bSpeaking == 1;
    const std::string place = mc ? Compare(Back(), 123, 20, m_mc, 0, 61 * shown, 305, 61, false, 0)
                                 : Compare(Back(), 123, 20, m_ani, 123, 273 * shown + 20, 305, 61, false, 0);
    EXPECT_EQ(place, "") << (mc ? "talking MC" : "sea") << " at the MC's place, frame " << shown;
    return shown;
  }
  // Calls every `step` ms until the frame changes; answers the number of calls it took.
  int CallsToNextFrame(DWORD step, int* frame) {
    const int from = *frame;
    for (int calls = 1; calls <= 100; ++calls) {
      platform::AdvanceManualClock(step);
      const int f = Frame();
      if (f != from) {
        EXPECT_EQ(f, (from + 1) % 9) << "the loop moves one frame at a time";
        *frame = f;
        return calls;
      }
    }
    return -1;
  }

  CSea m_sea;
  ExpectedPicture m_back, m_ani, m_mc;
};

TEST_P(SeaTest, FrameCadenceOnTheClock) {
  int frame = Frame();
  ASSERT_GE(frame, 0);
  // Line the accumulated time up with a frame change first.
  ASSERT_GT(CallsToNextFrame(16, &frame), 0);
  // Every 16 ms: more than 200 ms on the 13th call (208 ms).
  for (int i = 0; i < 10; ++i) EXPECT_EQ(CallsToNextFrame(16, &frame), 13);
  // Every 250 ms: every call.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(CallsToNextFrame(250, &frame), 1);
  // 200 ms is not more than 200.
  EXPECT_EQ(CallsToNextFrame(100, &frame), 3);
  // A long pause moves the loop by one frame only, and the excess is dropped.
  platform::AdvanceManualClock(10000);
  const int after = Frame();
  EXPECT_EQ(after, (frame + 1) % 9);
  frame = after;
  EXPECT_EQ(CallsToNextFrame(16, &frame), 13);
}

TEST_P(SeaTest, LoopWrapsAndTheMCTalksInStep) {
  int frame = Frame();
  ASSERT_GE(frame, 0);
  std::vector<int> seen;
  for (int i = 0; i < 20; ++i) {
    // Half the frames with the MC speaking: the MC strip follows the sea's frame number.
    g_pMCMent->m_bSpeaking = (i / 3) % 2;
    platform::AdvanceManualClock(201);
    seen.push_back(Frame());
  }
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], (frame + 1 + static_cast<int>(i)) % 9);
  EXPECT_NE(std::find(seen.begin(), seen.end(), 0), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), 8), seen.end());

  // Only 1 means speaking.
  g_pMCMent->m_bSpeaking = 2;
  Fill(Back(), 0x1234);
  m_sea.Draw();
  int f = -1;
  for (int k = 0; k < 9; ++k)
    if (Compare(Back(), 0, 0, m_ani, 0, 273 * k, 800, 273, false, 0).empty()) f = k;
  EXPECT_GE(f, 0) << "the whole upper part is the sea";
}

TEST_P(SeaTest, ResourcesLiveInTheSharedTable) {
  EXPECT_NE(g_pSurfaceTable->m_pSeaBackGround, nullptr);
  EXPECT_NE(g_pSurfaceTable->m_pSeaBackAni, nullptr);
  EXPECT_NE(g_pSurfaceTable->m_pSeaBackAniMC, nullptr);
  // Loading again replaces the surfaces.
  m_sea.InitializeResource();
  EXPECT_GE(Frame(), 0);
  m_sea.DeleteResource();
  EXPECT_EQ(g_pSurfaceTable->m_pSeaBackGround, nullptr);
  EXPECT_EQ(g_pSurfaceTable->m_pSeaBackAni, nullptr);
  EXPECT_EQ(g_pSurfaceTable->m_pSeaBackAniMC, nullptr);
  const std::vector<std::string> lines = LogLines();
  const std::vector<std::string> want = {"바다 이미지 로드 - 시작", "바다 이미지 로드 - 완료", "바다 이미지 로드 - 시작",
                                         "바다 이미지 로드 - 완료", "바다 이미지 삭제- 시작", "바다 이미지 삭제- 완료"};
  std::vector<std::string> got;
  for (const auto& l : lines)
    for (const auto& w : want)
      if (l.find(w) != std::string::npos) {
        got.push_back(w);
        break;
      }
  EXPECT_EQ(got, want);
}

INSTANTIATE_BOTH_LAYOUTS(SeaTest);
