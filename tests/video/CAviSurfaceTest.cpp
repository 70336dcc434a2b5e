// The movie player: frame period from the stream's rate, one frame per period from Start on the
// manual clock, looping, the picture upright and unsheared in both layouts, the failures the game
// sees (missing and damaged movies, a failed lock), and stopping or destroying a playing player.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

#include "VideoTestSupport.h"
#include "engine/CAviSurface.h"
#include "platform/Clock.h"
#include "platform/DirectDraw.h"
#include "platform/Files.h"

using platform::PixelLayout;
using videotest::FixturePixel;

namespace {

// The destination is filled with this value, so a pixel nobody drew still reads 0x4321. The failed
// draws and the rim around each picture are checked against it.
constexpr std::uint16_t kUntouched = 0x4321;
// Both are above zero because ShowsFrame also reads the column and the row just before the
// picture, 249 and 149.
constexpr int kX = 250, kY = 150;

int Count(const std::string& log, const std::string& line) {
  int n = 0;
  for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
  return n;
}

class AviSurfaceTest : public ::testing::TestWithParam<PixelLayout> {
 protected:
  // The layout variable is set before DirectDraw is created, since the surfaces made from it must
  // hold the pixel layout that FixturePixel is asked for with the same parameter.
  void SetUp() override {
    setenv("TELLURIVAN_PIXEL_LAYOUT", GetParam() == PixelLayout::k565 ? "565" : "555", 1);
    ASSERT_EQ(DirectDrawCreate(nullptr, &m_dd, nullptr), DD_OK);
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    desc.dwWidth = 800;
    desc.dwHeight = 600;
    ASSERT_EQ(m_dd->CreateSurface(&desc, &m_dest, nullptr), DD_OK);
    m_dest->surface().Fill(nullptr, kUntouched);
  }
  // Runs after a failed SetUp too, so either pointer may still be null. The real clock comes back
  // here because a test that froze time would otherwise leave it frozen for the next one.
  void TearDown() override {
    platform::UseRealClock();
    if (m_dest) m_dest->Release();
    if (m_dd) m_dd->Release();
    unsetenv("TELLURIVAN_PIXEL_LAYOUT");
  }

  // The movie's frame `frame` lies at (kX, kY) with every pixel as written, and the pixels
  // around it are untouched.
  ::testing::AssertionResult ShowsFrame(int frame, int width, int height) {
    const platform::Surface& s = m_dest->surface();
    // Both loops go one pixel past the picture on every side. For a 7x5 movie that is columns 249
    // to 257 and rows 149 to 155, so a row written one pixel too wide shows up at column 257.
    for (int y = -1; y <= height; ++y)
      for (int x = -1; x <= width; ++x) {
        const bool inside = x >= 0 && y >= 0 && x < width && y < height;
        const std::uint16_t want = inside ? FixturePixel(GetParam(), x, y, frame) : kUntouched;
        const std::uint16_t got = s.PixelAt(kX + x, kY + y);
        if (got != want)
          return ::testing::AssertionFailure() << "frame " << frame << " pixel " << x << "," << y << " is " << std::hex
                                               << got << " not " << want;
      }
    return ::testing::AssertionSuccess();
  }
  // Draws until frame `frame` shows (the tick that decodes it runs on its own thread).
  bool DrawsFrame(CAviSurface& player, int frame) {
    // Each try draws again, because a tick changes the player's picture and not the destination.
    // Only pixel (1, 0) is compared, which is enough to tell the fixture's frames apart but not to
    // prove the picture; callers follow with ShowsFrame for that.
    return videotest::WaitFor([&] {
      player.Draw(kX, kY, m_dest);
      return m_dest->surface().PixelAt(kX + 1, kY) == FixturePixel(GetParam(), 1, 0, frame);
    });
  }

  videotest::ScratchData m_data;
  IDirectDraw4* m_dd = nullptr;
  IDirectDrawSurface4* m_dest = nullptr;
};

// The period is 1000 * scale / rate to the nearest millisecond: 1/15 gives 66.67 and so 67,
// 1001/30000 gives 33.37 and so 33, 1/7 gives 142.86 and so 143. Cutting the fraction off would
// fail the first and the last of these.
TEST_P(AviSurfaceTest, PeriodIsTheFrameDurationRoundedToTheMillisecond) {
  struct Case {
    std::uint32_t scale, rate;
    UINT period;
  } cases[] = {{1, 15, 67}, {1001, 30000, 33}, {1, 10, 100}, {1, 25, 40}, {1, 1, 1000}, {1, 7, 143}, {1, 1000, 1}};
  for (const auto& c : cases) {
    ASSERT_TRUE(videotest::WriteFixtureMovie(m_data.Path("Avi/Klogo.avi"), 4, 2, 2, c.scale, c.rate));
    CAviSurface player;
    player.Open("Avi\\Klogo.avi", m_dd, FALSE);
    EXPECT_EQ(player.m_uPeriod, c.period) << c.scale << "/" << c.rate;
    EXPECT_EQ(player.m_lFrames, 2);
    EXPECT_EQ(player.m_rcFrame.right, 4);
    EXPECT_EQ(player.m_rcFrame.bottom, 2);
  }
}

TEST_P(AviSurfaceTest, EachFrameOncePerPeriodThenTheLastStays) {
  // Odd width: rows are kept 4-byte aligned, one pixel wider than the surface's.
  constexpr int kW = 7, kH = 5;
  // Written in lower case and opened below as Avi\Klogo.avi, so the test also needs a lookup that
  // ignores case and takes the backslash as a separator. No rate is passed; the fixture's default
  // must give the 67 ms asserted below.
  ASSERT_TRUE(videotest::WriteFixtureMovie(m_data.Path("avi/klogo.avi"), kW, kH, 3));
  platform::UseManualClock(1000000);
  CAviSurface player;
  player.Open("Avi\\Klogo.avi", m_dd, FALSE);
  ASSERT_EQ(player.m_uPeriod, 67u);
  EXPECT_EQ(player.Start(), TRUE);
  EXPECT_TRUE(player.m_bPlaying);
  // The first picture is there at once.
  ASSERT_EQ(player.Draw(kX, kY, m_dest), DD_OK);
  EXPECT_TRUE(ShowsFrame(0, kW, kH));

  // One millisecond short of the period. The short sleep gives a tick that came too early the time
  // to run on its own thread and be seen.
  platform::AdvanceManualClock(66);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  player.Draw(kX, kY, m_dest);
  EXPECT_TRUE(ShowsFrame(0, kW, kH));
  for (int frame = 1; frame < 3; ++frame) {
    // The first step adds the one millisecond still lacking, 66 + 1 = 67; the next is a whole
    // period, so frame 2 is due at 134.
    platform::AdvanceManualClock(frame == 1 ? 1 : 67);
    ASSERT_TRUE(DrawsFrame(player, frame));
    EXPECT_TRUE(ShowsFrame(frame, kW, kH));
    EXPECT_EQ(player.m_iFrame, frame);
    EXPECT_FALSE(player.m_bFinished);
  }
  // The third tick passes the end: finished, and the last picture stays.
  platform::AdvanceManualClock(67);
  ASSERT_TRUE(videotest::WaitFor([&] { return player.m_bFinished.load() == 1; }));
  // The counter runs on past the last frame: 3 at the tick that finishes the movie, 4 at the one
  // after, while the picture drawn below is still frame 2. It is therefore no index of the shown
  // frame once m_bFinished is set.
  EXPECT_EQ(player.m_iFrame, 3);
  platform::AdvanceManualClock(67);
  ASSERT_TRUE(videotest::WaitFor([&] { return player.m_iFrame.load() == 4; }));
  player.Draw(kX, kY, m_dest);
  EXPECT_TRUE(ShowsFrame(2, kW, kH));

  EXPECT_EQ(player.Stop(), TRUE);
  EXPECT_FALSE(player.m_bPlaying);
  EXPECT_EQ(player.m_uTimerId, 0u);
  // Five periods go by with no timer left, so the counter has to stay at 4.
  platform::AdvanceManualClock(67 * 5);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(player.m_iFrame, 4);
}

TEST_P(AviSurfaceTest, ALoopingMovieStartsOverAndNeverFinishes) {
  constexpr int kW = 12, kH = 3;
  ASSERT_TRUE(videotest::WriteFixtureMovie(m_data.Path("Avi/Loop.avi"), kW, kH, 3, 1, 10));
  platform::UseManualClock(50);
  CAviSurface player;
  player.Open("Avi\\Loop.avi", m_dd, TRUE);
  ASSERT_TRUE(player.Start());
  // Start already shows frame 0, so the first tick brings frame 1. With three frames the counter
  // goes back to 0 on every third tick, unlike the movie that plays once, whose counter passes 3.
  const int expected[] = {1, 2, 0, 1, 2, 0, 1};
  for (int frame : expected) {
    // One period at a time, with the frame awaited before the clock moves again; a larger step
    // could run several ticks and skip an expected frame.
    platform::AdvanceManualClock(100);
    ASSERT_TRUE(DrawsFrame(player, frame));
    EXPECT_TRUE(ShowsFrame(frame, kW, kH));
    EXPECT_EQ(player.m_iFrame, frame);
  }
  EXPECT_FALSE(player.m_bFinished);
  player.Stop();
}

TEST_P(AviSurfaceTest, MissingOrDamagedMovieLeavesAnEmptyPlayerThatOnlyLogs) {
  std::string junk(2000, '\0');
  // The bytes start 3, 10, 17, 24, so the file has no RIFF signature to be recognised by.
  for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(i * 7 + 3);
  std::ofstream(m_data.Path("Avi/junk.avi"), std::ios::binary).write(junk.data(), static_cast<std::streamsize>(junk.size()));
  // The first name is a file this test never writes. The cast on the null pointer is needed
  // because a braced list takes its type from its elements, and a bare nullptr has a type of its
  // own.
  for (const char* file : {"Avi\\Klogo.avi", "Avi\\junk.avi", "", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(file ? file : "(null)");
    m_data.TakeLog();
    CAviSurface player;
    player.Open(file, m_dd, FALSE);
    EXPECT_EQ(player.m_pSurface, nullptr);
    EXPECT_EQ(player.m_uPeriod, 0u);
    EXPECT_EQ(player.Start(), FALSE);
    EXPECT_EQ(player.m_uTimerId, 0u);
    EXPECT_TRUE(FAILED(player.Draw(kX, kY, m_dest)));
    EXPECT_TRUE(FAILED(player.Draw(kX, kY, m_dest)));
    const std::string log = m_data.TakeLog();
    // One line for each of the two draws. Without a surface there is nothing to lock, so the lock
    // message must not appear, unlike in the test of a lost surface.
    EXPECT_EQ(Count(log, "Faile to blit....!!!\r\n"), 2);
    EXPECT_EQ(Count(log, "Lock에 실패"), 0);
    EXPECT_EQ(m_dest->surface().PixelAt(kX, kY), kUntouched);
    // The screen ends the movie itself on a click.
    player.m_bFinished = 1;
    EXPECT_EQ(player.m_bFinished, 1);
    EXPECT_EQ(player.Stop(), TRUE);
  }
}

// Writes `value` little-endian at `at`.
void Put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  // Lowest byte first: 800 is 0x320 and is stored as 20 03 00 00. The four bytes must already
  // exist, as the string is not grown.
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// A movie whose header names a frame larger than the display is refused as one that cannot be
// opened, before any buffer or surface of that size is made; so is a buffer size beyond the file.
TEST_P(AviSurfaceTest, AMovieNamingFramesOrBuffersBeyondWhatCanBeShownIsNotOpened) {
  ASSERT_TRUE(videotest::WriteFixtureMovie(m_data.Path("Avi/small.avi"), 16, 8, 2));
  std::ifstream in(m_data.Path("Avi/small.avi"), std::ios::binary);
  const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t strf = original.find("strf"), avih = original.find("avih");
  ASSERT_NE(strf, std::string::npos);
  ASSERT_NE(avih, std::string::npos);
  struct Row {
    std::uint32_t width, height;
    bool opens;
  };
  // The limit itself is allowed and one pixel more in either direction is not. The last row writes
  // the movie's own size back, which shows that the patching alone does not stop a movie from
  // opening.
  static const Row rows[] = {{800, 600, true}, {801, 600, false}, {800, 601, false}, {4000, 3000, false},
                             {16, 8, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height));
    std::string bytes = original;
    // The stream's picture header and the file's main header.
    Put32(bytes, strf + 12, r.width);
    Put32(bytes, strf + 16, r.height);
    Put32(bytes, avih + 8 + 32, r.width);
    Put32(bytes, avih + 8 + 36, r.height);
    std::ofstream(m_data.Path("Avi/sized.avi"), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    platform::VideoFile file;
    // The reader itself accepts every row, so a refusal further down comes from the player and not
    // from a file that could not be parsed.
    ASSERT_TRUE(file.Open(m_data.Path("Avi/sized.avi")));
    ASSERT_EQ(file.Info().width, static_cast<int>(r.width)) << "the header names the size";
    CAviSurface player;
    player.Open("Avi\\sized.avi", m_dd, FALSE);
    EXPECT_EQ(player.m_pSurface != nullptr, r.opens);
    EXPECT_EQ(player.m_pDstBuffer != nullptr, r.opens);
    if (r.opens) {
      EXPECT_LE(player.m_cbSrcBuffer, static_cast<long>(bytes.size()));
    }
  }

  // A buffer size the file cannot hold.
  CAviSurface player;
  // Init is called directly here, with a stream and an info record set by hand, so that the buffer
  // size can be changed between reading the header and using it.
  player.m_pStream = new platform::VideoFile;
  ASSERT_TRUE(player.m_pStream->Open(m_data.Path("Avi/small.avi")));
  player.m_StreamInfo = player.m_pStream->Info();
  // 4,026,531,840 bytes, far more than a 16x8 movie of two frames holds. Init must refuse before
  // it allocates, hence the null buffer below.
  player.m_StreamInfo.dwSuggestedBufferSize = 0xF0000000u;
  EXPECT_EQ(player.Init(m_dd), FALSE);
  EXPECT_EQ(player.m_pSrcBuffer, nullptr);
  player.Close();
}

TEST_P(AviSurfaceTest, AFailedLockIsLoggedAndTheNextDrawTriesAgain) {
  // A single frame, because this test runs on the real clock: however many ticks pass, the picture
  // after the restore can only be frame 0.
  ASSERT_TRUE(videotest::WriteFixtureMovie(m_data.Path("Avi/Klogo.avi"), 6, 6, 1));
  CAviSurface player;
  player.Open("Avi\\Klogo.avi", m_dd, FALSE);
  ASSERT_NE(player.m_pSurface, nullptr);
  player.Start();
  // A lost surface refuses its lock.
  player.m_pSurface->surface().SetLost(true);
  m_data.TakeLog();
  EXPECT_TRUE(FAILED(player.Draw(kX, kY, m_dest)));
  const std::string log = m_data.TakeLog();
  // The three messages must follow each other directly: the unlock is tried and logged even though
  // the lock failed, and then the draw gives up.
  EXPECT_NE(log.find("CAviSurface - Lock에 실패\r\nCAviSurface - UnLock에 실패\r\nFaile to blit....!!!\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(m_dest->surface().PixelAt(kX, kY), kUntouched);
  player.m_pSurface->Restore();
  EXPECT_EQ(player.Draw(kX, kY, m_dest), DD_OK);
  EXPECT_TRUE(ShowsFrame(0, 6, 6));
  EXPECT_EQ(m_data.TakeLog().find("실패"), std::string::npos);
  player.Stop();
}

TEST_P(AviSurfaceTest, APlayerNeverOpenedClosesQuietly) {
  m_data.TakeLog();
  {
    // The inner block ends before the log is taken, so that the lines of the destructor are in it.
    CAviSurface player;
    EXPECT_EQ(player.Start(), FALSE);
    EXPECT_TRUE(FAILED(player.Draw(0, 0, m_dest)));
    EXPECT_EQ(player.Stop(), TRUE);
  }
  const std::string log = m_data.TakeLog();
  // Searched as one string, so the closing steps must come in this order with no other line
  // between them.
  const std::string order = "DeleteCriticalSection..\r\nClose\r\nClose1\r\nClose11\r\nClose12\r\nClose2\r\nClose3\r\n"
                            "Close4\r\nClose5\r\nClose6\r\nClose7\r\nClose8\r\nAVIFileExit\r\n";
  EXPECT_NE(log.find(order), std::string::npos) << log;
}

TEST_P(AviSurfaceTest, StartStopAndDestroyWhileTicksDecode) {
  // A 1 ms period on the real clock, so ticks decode while the game thread draws and stops.
  constexpr int kW = 31, kH = 9;
  ASSERT_TRUE(videotest::WriteFixtureMovie(m_data.Path("Avi/Fast.avi"), kW, kH, 4, 1, 1000));
  {
    CAviSurface player;
    player.Open("Avi\\Fast.avi", m_dd, TRUE);
    ASSERT_EQ(player.m_uPeriod, 1u);
    for (int cycle = 0; cycle < 100; ++cycle) {
      ASSERT_TRUE(player.Start());
      // The number of draws goes from 0 to 3 and only every tenth cycle sleeps, so Stop meets the
      // timer at different moments, often before a first tick.
      for (int d = 0; d < cycle % 4; ++d) player.Draw(kX, kY, m_dest);
      if (cycle % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(3));
      player.Stop();
      // No tick after Stop.
      const int frame = player.m_iFrame;
      if (cycle % 25 == 0) {
        // Five periods long, enough for a timer that survived Stop to move the counter.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(player.m_iFrame, frame);
      }
    }
    // Starting twice keeps one timer.
    player.Start();
    // If this call made a second timer, the single Stop below would end only one of them and the
    // counter would still move during the sleep.
    player.Start();
    player.Stop();
    const int frame = player.m_iFrame;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(player.m_iFrame, frame);
    // Whatever was decoded is one whole frame.
    player.Draw(kX, kY, m_dest);
    // Which frame was decoded last depends on timing, so it is looked up by its marker pixel and
    // then compared as a whole. A picture mixed from two frames would fail there.
    const std::uint16_t marker = m_dest->surface().PixelAt(kX + 1, kY);
    int shown = -1;
    for (int f = 0; f < 4; ++f)
      if (marker == FixturePixel(GetParam(), 1, 0, f)) shown = f;
    ASSERT_GE(shown, 0);
    EXPECT_TRUE(ShowsFrame(shown, kW, kH));
  }
  for (int cycle = 0; cycle < 50; ++cycle) {
    auto player = std::make_unique<CAviSurface>();
    player->Open("Avi\\Fast.avi", m_dd, cycle % 2);
    player->Start();
    player->Draw(kX, kY, m_dest);
    if (cycle % 5 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Opening again while playing replaces the movie under a stopped timer.
    if (cycle % 7 == 0) {
      player->Open("Avi\\Fast.avi", m_dd, TRUE);
      player->Start();
    }
    player.reset();  // destroyed while its timer ticks
  }
}

TEST_P(AviSurfaceTest, TheDataSetsOpeningMovieMoves) {
  // The real data set is used only while the movie opens. The scratch directory is set again right
  // after, and the player has to go on reading from the file it has open.
  platform::SetDataDirectory(TELLURIVAN_DATA_DIR);
  platform::UseManualClock(5000);
  CAviSurface player;
  player.Open("Avi\\Klogo.avi", m_dd, FALSE);
  platform::SetDataDirectory(m_data.Dir());
  ASSERT_NE(player.m_pSurface, nullptr) << "no opening movie in " << TELLURIVAN_DATA_DIR;
  EXPECT_EQ(player.m_uPeriod, 67u);
  // Keeps the look at frame 20 below well inside the movie.
  EXPECT_GE(player.m_lFrames, 30);
  // Drawn at (250, 150), it must lie wholly on the 800x600 screen.
  EXPECT_LE(kX + player.m_rcFrame.right, 800);
  EXPECT_LE(kY + player.m_rcFrame.bottom, 600);
  ASSERT_TRUE(player.Start());
  ASSERT_EQ(player.Draw(kX, kY, m_dest), DD_OK);
  const int w = player.m_rcFrame.right, h = player.m_rcFrame.bottom;
  auto capture = [&] {
    std::vector<std::uint16_t> px;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px.push_back(m_dest->surface().PixelAt(kX + x, kY + y));
    return px;
  };
  const auto first = capture();
  // Twenty periods in one step, 1340 ms. The counter is awaited because the ticks run on another
  // thread.
  platform::AdvanceManualClock(67 * 20);
  ASSERT_TRUE(videotest::WaitFor([&] { return player.m_iFrame.load() >= 20; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(player.Draw(kX, kY, m_dest), DD_OK);
  EXPECT_NE(capture(), first);
  // A whole length on top of the twenty ticks already gone, so the end is passed whatever the
  // movie's length.
  platform::AdvanceManualClock(67 * static_cast<DWORD>(player.m_lFrames));
  EXPECT_TRUE(videotest::WaitFor([&] { return player.m_bFinished.load() == 1; }));
  player.Stop();
}

// Runs every test above once in each layout; the parameter reaches both SetUp and FixturePixel.
INSTANTIATE_TEST_SUITE_P(Layouts, AviSurfaceTest, ::testing::Values(PixelLayout::k565, PixelLayout::k555),
                         videotest::LayoutName);

}  // namespace
