// The barrier on one client without a network: what it draws, when it opens, its time limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/PicWriter.h"
#include "core/CLog.h"
#include "core/Globals.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "net/CDirectPlay4.h"
#include "net/CPlayer_info.h"
#include "platform/Clock.h"
#include "platform/Debug.h"
#include "platform/Files.h"
#include "platform/Window.h"

namespace {

constexpr int kW = 324, kH = 418;
constexpr std::uint16_t kBackground = 0x0842;

// The fixture heart's pixel at (x, y): never 0 or the key, except on the key's own columns.
std::uint16_t Src(int x, int y) {
  if (x % 17 == 0) return 0x001F;
  return static_cast<std::uint16_t>(0x100 + (x + y * kW) % 0xFE00);
}

struct Cell {
  int sx, sy, w, h, dx, dy;
};
const Cell kHeart = {137, 142, 137, 120, 0, 142};
const Cell kFrames[6] = {{0, 351, 89, 33, 25, 127},   {89, 351, 104, 67, 17, 93},  {0, 262, 108, 89, 15, 71},
                         {108, 262, 108, 89, 15, 71}, {216, 262, 108, 89, 15, 71}, {108, 262, 108, 89, 15, 71}};
const int kPlace[8][2] = {{0, 142}, {0, 157}, {30, 172}, {14, 202}, {62, 142}, {90, 146}, {60, 180}, {63, 197}};

Cell Piece(int slot) {
  const int seat = slot < 4 ? slot + 1 : slot - 3;
  return Cell{68 * (seat - 1), slot < 4 ? 0 : 71, 68, 71, kPlace[slot][0], kPlace[slot][1]};
}

class HeartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tv-heart-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::filesystem::create_directories(dir_ + "/textfile");
    std::filesystem::create_directories(dir_ + "/Images/MiddleSync");
    platform::SetDataDirectory(dir_);
    platform::SetDebugOutputEnabled(false);
    platform::RecordMessageBoxes(true);
    g_Log.Open("textfile\\TV.log");
    platform::UseManualClock(0xFFFF0000u);  // close to the wrap, which the timers must span
    const auto pic = tools::EncodePic(kW, kH, std::vector<std::uint8_t>(kW * kH * 3, 0x80));
    std::ofstream(dir_ + "/Images/MiddleSync/MiddleSyncHeart.pic", std::ios::binary)
        .write(reinterpret_cast<const char*>(pic.data()), static_cast<std::streamsize>(pic.size()));
    g_pDD = new CDirectDraw4(nullptr, 800, 600);
    ASSERT_TRUE(g_pDD->IsReady());
    PI = new CPlayer_info();
    PI->InitializeValue();
    PI->InitializeBmp();
    ASSERT_NE(PI->m_pHeartBmp->m_pSurface, nullptr);
    auto& s = PI->m_pHeartBmp->m_pSurface->surface();
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) s.Row(y)[x] = Src(x, y);
    g_iMySex = 1;
    nMyIndex = 1;
    g_iMyPlayerNo = 0;
    SCREENMODE = ID_SCREENMODE_JOINERINTRODISPLAY;
    for (int i = 0; i < 8; ++i) PI->GameSync[i] = 1;
  }
  void TearDown() override {
    delete PI;
    PI = nullptr;
    delete g_pDD;
    g_pDD = nullptr;
    g_Log.Close();
    platform::UseRealClock();
    platform::RecordMessageBoxes(false);
    platform::SetDataDirectory("");
    std::filesystem::remove_all(dir_);
  }

  // One frame: a plain background, then the barrier.
  bool Frame(int stage) {
    g_pDD->FillSurface(g_pDD->m_pBackSurface, kBackground);
    return PI->MiddleSync(stage);
  }

  // The picture the barrier should have drawn: heart, the given pieces in slot order, a frame.
  std::vector<std::uint16_t> Expected(int y0, const std::vector<int>& slots, int frame) {
    std::vector<std::uint16_t> out(800 * 600, kBackground);
    auto draw = [&](const Cell& c) {
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
          const std::uint16_t v = Src(c.sx + x, c.sy + y);
          if (v != 0x001F) out[(y0 + c.dy + y) * 800 + 332 + c.dx + x] = v;
        }
    };
    draw(kHeart);
    for (int s : slots) draw(Piece(s));
    if (frame >= 0) draw(kFrames[frame]);
    return out;
  }
  // Index of the first pixel that differs, or -1.
  int Differs(const std::vector<std::uint16_t>& want) {
    const auto& back = g_pDD->m_pBackSurface->surface();
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        if (back.PixelAt(x, y) != want[y * 800 + x]) return y * 800 + x;
    return -1;
  }
  // The animation frame drawn by the last call (-1 none), or -2 when the picture fits no frame.
  int DrawnFrame(int y0, const std::vector<int>& slots) {
    for (int f = -1; f < 6; ++f)
      if (Differs(Expected(y0, slots, f)) < 0) return f;
    return -2;
  }

  std::string dir_;
};

// Eight players arrive one by one: a piece appears with each, and the call after the last
// announcement opens the barrier with every piece drawn.
TEST_F(HeartTest, PiecesAppearAsPlayersArriveAndTheLastOpensTheBarrier) {
  CDirectPlay4 dp;  // no session: the receivers alone
  DP = &dp;
  for (int s = 0; s < 8; ++s) PI->dpipPlayer[s] = 100 + s;
  std::vector<int> ready = {0};
  EXPECT_FALSE(Frame(4));
  EXPECT_EQ(PI->GameSync[0], 4);
  EXPECT_EQ(Differs(Expected(98, ready, -1)), -1);
  const int order[7] = {5, 1, 7, 2, 4, 6, 3};
  for (int i = 0; i < 7; ++i) {
    const int slot = order[i];
    const MSG_GAME_SYNC m{DPMSG_GAME_SYNC, slot, 4};
    dp.EvaluateGameMessage(reinterpret_cast<const BYTE*>(&m), sizeof m, 100 + slot);
    ready.push_back(slot);
    std::sort(ready.begin(), ready.end());
    platform::AdvanceManualClock(20);
    EXPECT_EQ(Frame(4), i == 6) << "after slot " << slot;
    EXPECT_EQ(Differs(Expected(98, ready, -1)), -1) << "after slot " << slot;
  }
  // Stays open on later calls while the condition holds; a lower stage re-announced holds it.
  EXPECT_TRUE(Frame(4));
  const MSG_GAME_SYNC back{DPMSG_GAME_SYNC, 2, 1};
  dp.EvaluateGameMessage(reinterpret_cast<const BYTE*>(&back), sizeof back, 102);
  EXPECT_EQ(PI->GameSync[2], 1);
  EXPECT_FALSE(Frame(4));
  EXPECT_EQ(Differs(Expected(98, {0, 1, 3, 4, 5, 6, 7}, -1)), -1);
  DP = nullptr;
}

// A 3:3 room: the absent slots' pieces are drawn at once and never hold the barrier; a player
// already further on counts as arrived; the psychological test draws the heart 100 px lower.
TEST_F(HeartTest, AbsentAndAheadCountAsArrived) {
  const struct {
    const char* name;
    std::int16_t mode;
    int sync[8];
    bool open;
    std::vector<int> drawn;
    int y0;
  } cases[] = {
      {"3:3 waiting", ID_SCREENMODE_JOINERINTRODISPLAY, {1, 6, 1, -1, 6, 6, 6, -1}, false, {0, 1, 3, 4, 5, 6, 7}, 98},
      {"3:3 all in", ID_SCREENMODE_JOINERINTRODISPLAY, {1, 6, 6, -1, 6, 6, 7, -1}, true, {0, 1, 2, 3, 4, 5, 6, 7}, 98},
      {"test screen", ID_SCREENMODE_MENTAL_TEST, {1, 6, 6, 6, 4, 6, 6, 6}, false, {0, 1, 2, 3, 5, 6, 7}, 198},
      {"survival", ID_SCREENMODE_JOINERINTRODISPLAY, {1, 11, 6, 6, 6, -1, -1, -1}, true, {0, 1, 2, 3, 4, 5, 6, 7}, 98},
  };
  int stage = 5;
  for (const auto& c : cases) {
    ++stage;  // a new stage for each row, so each row enters afresh
    SCREENMODE = c.mode;
    for (int s = 0; s < 8; ++s) PI->GameSync[s] = c.sync[s] == 6 ? stage : c.sync[s] > 6 ? stage + 1 : c.sync[s];
    EXPECT_EQ(Frame(stage), c.open) << c.name;
    EXPECT_EQ(PI->m_iHeartY, c.y0) << c.name;
    EXPECT_EQ(Differs(Expected(c.y0, c.drawn, -1)), -1) << c.name;
  }
}

// None, then 0 and 1 (growing), then 2-5 beating round; each step once more than 150 ms has passed.
TEST_F(HeartTest, TheHeartGrowsThenBeats) {
  for (int s = 0; s < 8; ++s) PI->GameSync[s] = s == 3 ? 1 : 6;
  std::vector<int> frames;
  for (int call = 0; call < 30; ++call) {
    EXPECT_FALSE(Frame(4));
    const int f = DrawnFrame(98, {0, 1, 2, 4, 5, 6, 7});
    ASSERT_NE(f, -2) << "call " << call;
    if (frames.empty() || frames.back() != f) frames.push_back(f);
    platform::AdvanceManualClock(151);
  }
  ASSERT_GE(frames.size(), 10u);
  EXPECT_EQ(std::vector<int>(frames.begin(), frames.begin() + 10), (std::vector<int>{-1, 0, 1, 2, 3, 4, 3, 2, 3, 4}));  // frame 5 shows frame 3's picture
  // 150 ms exactly is not more than 150 ms.
  EXPECT_FALSE(Frame(6));  // a new stage restarts the animation timer, not the frame
  platform::AdvanceManualClock(150);
  EXPECT_FALSE(Frame(6));
  const int before = PI->m_iHeartFrame;
  platform::AdvanceManualClock(1);
  EXPECT_FALSE(Frame(6));
  EXPECT_EQ(PI->m_iHeartFrame, before == 5 ? 2 : before + 1);
  // Opening the barrier puts the frame back to none.
  PI->GameSync[3] = 6;
  EXPECT_TRUE(Frame(6));
  EXPECT_EQ(PI->m_iHeartFrame, -1);
  EXPECT_EQ(DrawnFrame(98, {0, 1, 2, 3, 4, 5, 6, 7}), before == 5 ? 2 : before + 1);
}

// Nobody else arrives: the barrier opens on the first call more than 90 s after entering and stays
// open for that stage; a second screen polling the same stage goes on with the same count.
TEST_F(HeartTest, NinetySecondsFromEntryThenOpenForThatStage) {
  EXPECT_FALSE(Frame(4));
  platform::AdvanceManualClock(90000);
  EXPECT_FALSE(Frame(4));
  platform::AdvanceManualClock(1);
  EXPECT_TRUE(Frame(4));
  EXPECT_EQ(DrawnFrame(98, {0}), 0);  // drawn as ever (the frame it had reached), then back to none
  EXPECT_EQ(PI->m_iHeartFrame, -1);
  platform::AdvanceManualClock(5000);
  EXPECT_TRUE(Frame(4));  // the next screen of the same stage
  EXPECT_TRUE(Frame(4));
  // A new stage waits its own 90 s.
  EXPECT_FALSE(Frame(6));
  platform::AdvanceManualClock(60000);
  EXPECT_FALSE(Frame(6));

  // All arrive at 11 at once; 60 s later the next screen polls 11, and a player falls back: the
  // limit still counts from the first screen's entry.
  for (int s = 0; s < 8; ++s) PI->GameSync[s] = 11;
  EXPECT_TRUE(Frame(11));
  platform::AdvanceManualClock(60000);
  EXPECT_TRUE(Frame(11));
  PI->GameSync[5] = 10;
  EXPECT_FALSE(Frame(11));
  platform::AdvanceManualClock(30000);
  EXPECT_FALSE(Frame(11));
  platform::AdvanceManualClock(1);
  EXPECT_TRUE(Frame(11));
  // Without a session nothing is sent and nothing is logged as sent.
  g_Log.Close();
  std::ifstream in(dir_ + "/textfile/TV.log", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str().find("지연되었다.는 메시지 보냄"), std::string::npos);
  g_Log.Open("textfile\\TV.log");
}

// A missing picture: the barrier still answers, drawing nothing.
TEST_F(HeartTest, WithoutThePictureTheBarrierStillWorks) {
  PI->DeleteResource();
  EXPECT_EQ(PI->m_pHeartBmp, nullptr);
  PI->GameSync[1] = 1;
  EXPECT_FALSE(Frame(4));
  EXPECT_EQ(Differs(std::vector<std::uint16_t>(800 * 600, kBackground)), -1);
  for (int s = 0; s < 8; ++s) PI->GameSync[s] = 4;
  EXPECT_TRUE(Frame(4));
}

}  // namespace

namespace {

// The data set's heart: the size the cells need, every cell drawn (a piece fills part of its
// cell), blue between them.
TEST_F(HeartTest, TheDataSetsHeartHasEveryCell) {
  delete PI;
  platform::SetDataDirectory(TELLURIVAN_DATA_DIR);
  PI = new CPlayer_info();
  PI->InitializeBmp();
  ASSERT_NE(PI->m_pHeartBmp->m_pSurface, nullptr);
  const auto& s = PI->m_pHeartBmp->m_pSurface->surface();
  EXPECT_EQ(s.Width(), kW);
  EXPECT_EQ(s.Height(), kH);
  std::vector<Cell> cells = {kHeart};
  for (int slot = 0; slot < 8; ++slot) cells.push_back(Piece(slot));
  for (const Cell& f : kFrames) cells.push_back(f);
  for (const Cell& c : cells) {
    int painted = 0;
    for (int y = c.sy; y < c.sy + c.h; ++y)
      for (int x = c.sx; x < c.sx + c.w; ++x) painted += s.PixelAt(x, y) != 0x001F;
    EXPECT_GT(painted, c.w * c.h / 10) << c.sx << "," << c.sy;
  }
  EXPECT_EQ(s.PixelAt(300, 10), 0x001F);  // right of the pieces
  EXPECT_EQ(s.PixelAt(10, 200), 0x001F);  // left of the heart
  platform::SetDataDirectory(dir_);
}

}  // namespace
