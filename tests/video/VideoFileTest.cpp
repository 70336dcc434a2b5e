// Reading and decoding movies: the stream's header, every pixel of known frames in both 16-bit
// layouts, frames read out of order, and files that are missing or damaged.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>

#include "VideoTestSupport.h"
#include "platform/VideoDecoder.h"
#include "platform/VideoFile.h"

using platform::PixelLayout;
using videotest::FixturePixel;

namespace {

// Each test runs once per 16-bit layout, which `GetParam()` gives both to the decoder and to the
// expected pixels.
class VideoDecodeTest : public ::testing::TestWithParam<PixelLayout> {
 protected:
  // Decodes frame `frame` of `file` (`width` x `height`) and compares every pixel.
  void ExpectFrame(platform::VideoFile& file, platform::VideoDecoder& decoder, int frame, int width, int height) {
    std::vector<std::uint8_t> packet(1 << 20);
    const long size = file.Read(frame, packet.data(), static_cast<long>(packet.size()));
    ASSERT_GT(size, 0) << "frame " << frame;
    // Rows rounded up to 4 bytes, as the player keeps them; the pad must stay untouched.
    const long row = (width * 2 + 3) & ~3L;
    // A width of 7 needs 14 bytes, rounded up to 16, so two pad bytes per row must keep 0xAB. A
    // width of 16 needs 32 and has no pad.
    std::vector<std::uint8_t> dst(static_cast<std::size_t>(row) * height, 0xAB);
    ASSERT_TRUE(decoder.Decompress(packet.data(), size, dst.data(), row, static_cast<long>(dst.size())));
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* p = &dst[static_cast<std::size_t>(y) * row];
      for (int x = 0; x < width; ++x) {
        const std::uint16_t got = static_cast<std::uint16_t>(p[2 * x] | p[2 * x + 1] << 8);
        // The counter moves only on a mismatch, so every wrong pixel is counted but just the first
        // five are printed.
        if (got != FixturePixel(GetParam(), x, y, frame) && wrong++ < 5)
          ADD_FAILURE() << "frame " << frame << " pixel " << x << "," << y << ": " << std::hex << got << " not "
                        << FixturePixel(GetParam(), x, y, frame);
      }
      for (long b = width * 2; b < row; ++b) EXPECT_EQ(p[b], 0xAB) << "row pad of row " << y;
    }
    EXPECT_EQ(wrong, 0) << "frame " << frame;
  }
  videotest::ScratchData m_data;
};

TEST_P(VideoDecodeTest, EveryPixelOfEveryFrameInOrderAndOutOfOrder) {
  struct Case {
    // The widths 7 and 33 leave two pad bytes in each row, 16 leaves none.
    int width, height;
  } cases[] = {{16, 8}, {7, 5}, {33, 17}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const std::string path = m_data.Path("movie.avi");
    ASSERT_TRUE(videotest::WriteFixtureMovie(path, c.width, c.height, 3));
    platform::VideoFile file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_EQ(file.Info().width, c.width);
    EXPECT_EQ(file.Info().height, c.height);
    EXPECT_EQ(file.Info().dwLength, 3u);
    auto decoder = platform::VideoDecoder::Locate(file, GetParam());
    ASSERT_NE(decoder, nullptr);
    // After the pass in order come a jump back to 0, a skip over frame 1 and a step backwards.
    // Blue is 32, 56 and 80 in the three frames, so a picture left over from the frame decoded
    // before would not match.
    for (int f : {0, 1, 2, 0, 2, 1}) ExpectFrame(file, *decoder, f, c.width, c.height);
  }
}

TEST_P(VideoDecodeTest, DestinationTooSmallIsRefusedUntouched) {
  const std::string path = m_data.Path("movie.avi");
  ASSERT_TRUE(videotest::WriteFixtureMovie(path, 9, 4, 1));
  platform::VideoFile file;
  ASSERT_TRUE(file.Open(path));
  auto decoder = platform::VideoDecoder::Locate(file, GetParam());
  ASSERT_NE(decoder, nullptr);
  std::vector<std::uint8_t> packet(1 << 16);
  const long size = file.Read(0, packet.data(), static_cast<long>(packet.size()));
  ASSERT_GT(size, 0);
  // Nine pixels take 18 bytes, kept in rows of 20, so four rows need 80. A row of 16 cannot hold
  // the pixels. A size of 79 is refused although the last pixel ends at byte 78, so the last row
  // needs its pad as well.
  std::vector<std::uint8_t> dst(20 * 4, 0x11);
  EXPECT_FALSE(decoder->Decompress(packet.data(), size, dst.data(), 16, static_cast<long>(dst.size())));  // row < 18
  EXPECT_FALSE(decoder->Decompress(packet.data(), size, dst.data(), 20, 79));                              // rows > size
  for (auto b : dst) EXPECT_EQ(b, 0x11);
  // The destination is large enough this time, so the empty packet alone is the reason for the
  // refusal.
  EXPECT_FALSE(decoder->Decompress(packet.data(), 0, dst.data(), 20, 80));
}

INSTANTIATE_TEST_SUITE_P(Layouts, VideoDecodeTest, ::testing::Values(PixelLayout::k565, PixelLayout::k555),
                         videotest::LayoutName);

TEST(VideoFileTest, HeaderGivesFrameDurationAndLength) {
  videotest::ScratchData data;
  // A frame lasts scale / rate seconds: 1/15 is about 66.7 ms, 1001/30000 about 33.4 ms, 1/500 is
  // 2 ms. Both numbers must come back as written, not only their quotient.
  struct Case {
    std::uint32_t scale, rate;
    int frames;
  } cases[] = {{1, 15, 4}, {1001, 30000, 2}, {1, 1, 1}, {1, 500, 3}};
  for (const auto& c : cases) {
    const std::string path = data.Path("m.avi");
    ASSERT_TRUE(videotest::WriteFixtureMovie(path, 4, 4, c.frames, c.scale, c.rate));
    platform::VideoFile file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_EQ(file.Info().dwScale, c.scale);
    EXPECT_EQ(file.Info().dwRate, c.rate);
    EXPECT_EQ(file.Info().dwLength, static_cast<std::uint32_t>(c.frames));
    EXPECT_EQ(file.Info().fccHandler, 0x56424D5Au);  // "ZMBV", first letter in the low byte
  }
}

TEST(VideoFileTest, ReadsRefuseFramesOutOfRangeAndBuffersTooSmall) {
  videotest::ScratchData data;
  const std::string path = data.Path("m.avi");
  ASSERT_TRUE(videotest::WriteFixtureMovie(path, 8, 8, 2));
  platform::VideoFile file;
  ASSERT_TRUE(file.Open(path));
  std::vector<std::uint8_t> buf(1 << 16);
  // A movie of two frames has the indexes 0 and 1, so -1 and 2 are the nearest ones outside.
  EXPECT_EQ(file.Read(-1, buf.data(), 1 << 16), -1);
  EXPECT_EQ(file.Read(2, buf.data(), 1 << 16), -1);
  EXPECT_EQ(file.Read(0, buf.data(), 4), -1);
  // Reads that succeed after three refusals, and in backward order, show that a refused read
  // leaves the file usable.
  EXPECT_GT(file.Read(1, buf.data(), 1 << 16), 0);
  EXPECT_GT(file.Read(0, buf.data(), 1 << 16), 0);
}

TEST(VideoFileTest, MissingEmptyAndDamagedFilesDoNotOpen) {
  videotest::ScratchData data;
  // One object takes all three bad files, so the later opens also run on an object whose last open
  // failed.
  platform::VideoFile file;
  EXPECT_FALSE(file.Open(data.Path("nothing.avi")));
  EXPECT_FALSE(file.IsOpen());

  std::ofstream(data.Path("empty.avi"), std::ios::binary).close();
  EXPECT_FALSE(file.Open(data.Path("empty.avi")));

  std::string junk(4096, '\0');
  // A fixed formula instead of random bytes, so that each run sees the same junk.
  for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(i * 37 + 11);
  std::ofstream(data.Path("junk.avi"), std::ios::binary).write(junk.data(), static_cast<std::streamsize>(junk.size()));
  EXPECT_FALSE(file.Open(data.Path("junk.avi")));
}

// A header naming a huge frame is refused before the stream probe opens a decoder at that size:
// the decoder would allocate (and clear) the frame at once, gigabytes for a file of a few bytes.
TEST(VideoFileTest, HugeFrameSizesAreRefusedBeforeAnythingIsAllocatedForThem) {
  videotest::ScratchData data;
  const std::string path = data.Path("m.avi");
  ASSERT_TRUE(videotest::WriteFixtureMovie(path, 40, 30, 2));
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The chunk's four-byte name and four-byte size come first, then the frame format, whose own
  // size field takes four more. The width is thus at +12 and the height at +16.
  const std::size_t strf = bytes.find("strf");
  ASSERT_NE(strf, std::string::npos);
  // Writes the value low byte first, the byte order of the AVI format.
  auto put32 = [&](std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
  };
  // The first row writes the true size back and must open, which shows that the patching itself
  // does no damage. The others are a narrow but very tall frame, one of over a billion pixels, and
  // one just a single column wider than 4096 x 4096.
  const struct {
    std::uint32_t width, height;
    bool opens;
  } rows[] = {{40, 30, true}, {24, 0x120001, false}, {32767, 32767, false}, {4097, 4096, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height));
    std::string s = bytes;
    put32(s, strf + 12, r.width);   // biWidth of the stream's frame format
    put32(s, strf + 16, r.height);  // biHeight
    std::ofstream(data.Path("big.avi"), std::ios::binary).write(s.data(), static_cast<std::streamsize>(s.size()));
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    platform::VideoFile file;
    EXPECT_EQ(file.Open(data.Path("big.avi")), r.opens);
    getrusage(RUSAGE_SELF, &after);
    // On Linux `ru_maxrss` is the peak of the process in kilobytes, so the limit is 100 MB.
    // Because it is a peak, memory that sets a new high and is freed again within the open still
    // counts.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 100 * 1024) << "kilobytes taken by the open";
  }
}

TEST(VideoFileTest, TruncatedAndScribbledMoviesFailFrameByFrameWithoutHarm) {
  videotest::ScratchData data;
  const std::string path = data.Path("m.avi");
  ASSERT_TRUE(videotest::WriteFixtureMovie(path, 40, 30, 6));
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Cut in the middle of the frames, and frames overwritten with noise.
  const std::vector<std::string> variants = {
      bytes.substr(0, bytes.size() * 2 / 3),
      [&] {
        std::string s = bytes;
        // Only the middle third is overwritten; the first and last thirds keep their bytes.
        for (std::size_t i = s.size() / 3; i < s.size() * 2 / 3; ++i) s[i] = static_cast<char>(i * 131);
        return s;
      }()};
  for (const auto& v : variants) {
    std::ofstream(data.Path("bad.avi"), std::ios::binary).write(v.data(), static_cast<std::streamsize>(v.size()));
    platform::VideoFile file;
    if (!file.Open(data.Path("bad.avi"))) continue;  // refusing it whole is fine too
    auto decoder = platform::VideoDecoder::Locate(file, PixelLayout::k565);
    if (!decoder) continue;
    std::vector<std::uint8_t> packet(1 << 16), dst(80 * 30);
    // Runs two frames past the length in the header, so indexes beyond the end are tried on a
    // damaged file too.
    for (int f = 0; f < static_cast<int>(file.Info().dwLength) + 2; ++f) {
      const long n = file.Read(f, packet.data(), static_cast<long>(packet.size()));
      // The result is ignored on purpose: a damaged frame may fail or decode to a wrong picture,
      // as long as nothing is read or written out of bounds. 40 pixels make rows of exactly 80
      // bytes.
      if (n > 0) decoder->Decompress(packet.data(), n, dst.data(), 80, static_cast<long>(dst.size()));
    }
  }
}

}  // namespace
