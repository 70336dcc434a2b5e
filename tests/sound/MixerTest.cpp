// The mixer on its own: conversion of PCM layouts, duplicates, loops, status and rendered samples.
#include <gtest/gtest.h>

#include <cstring>
#include <atomic>
#include <memory>
#include <thread>

#include "common/WavWriter.h"
#include "SoundTestSupport.h"
#include "platform/Clock.h"
#include "platform/Mixer.h"

namespace {

// Gives each test a mixer of its own that records instead of using a sound card, and owns each
// buffer made through its helpers. The raw pointers those helpers return are borrowed from
// `buffers` and die in TearDown, so a test must not delete them.
struct MixerFixture : ::testing::Test {
  void SetUp() override {
    platform::UseRecordingAudio(true);
    platform::ClearRecordedAudio();
    mixer.reset(platform::Mixer::Open());
    ASSERT_NE(mixer, nullptr);
  }
  void TearDown() override {
    buffers.clear();
    // BuffersOutliveTheMixerSafely has already reset the mixer by now; resetting an empty
    // unique_ptr does nothing.
    mixer.reset();
    platform::UseRecordingAudio(false);
  }

  // A main buffer holding `bytes` in `format`, unlocked and ready to duplicate.
  platform::SoundBuffer* MakeSound(const WAVEFORMATEX& format, const std::vector<std::uint8_t>& bytes) {
    platform::SoundBuffer* b = nullptr;
    EXPECT_EQ(mixer->CreateSoundBuffer(DSBCAPS_STATIC, static_cast<DWORD>(bytes.size()), &format, &b), DS_OK);
    if (!b) return nullptr;
    buffers.emplace_back(b);
    void* data = nullptr;
    DWORD size = 0;
    EXPECT_EQ(b->Lock(&data, &size), DS_OK);
    // The locked region must be exactly as long as the source, or the copy below would run past it
    // or leave a part unfilled.
    EXPECT_EQ(size, bytes.size());
    std::memcpy(data, bytes.data(), bytes.size());
    EXPECT_EQ(b->Unlock(), DS_OK);
    return b;
  }
  // The copy starts out stopped; a test sets its position or plays it through the returned
  // pointer.
  platform::SoundBuffer* Duplicate(platform::SoundBuffer* b) {
    platform::SoundBuffer* d = nullptr;
    EXPECT_EQ(mixer->DuplicateSoundBuffer(b, &d), DS_OK);
    buffers.emplace_back(d);
    return d;
  }
  // Runs the mix on the calling thread, so a test decides exactly how many frames pass. The result
  // is interleaved stereo: frame f has its left sample at 2f and its right one at 2f + 1.
  std::vector<std::int16_t> Render(int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
    mixer->Render(out.data(), frames);
    return out;
  }
  static DWORD Status(platform::SoundBuffer* b) {
    // Starts from a value no test expects, so a call that wrote nothing could not pass for
    // "stopped", which is 0.
    DWORD s = 0xFFFF;
    EXPECT_EQ(b->GetStatus(&s), DS_OK);
    return s;
  }

  std::unique_ptr<platform::Mixer> mixer;
  std::vector<std::unique_ptr<platform::SoundBuffer>> buffers;
};

WAVEFORMATEX Pcm(int rate, int bits, int channels) {
  // Bytes of one frame over all channels: 16-bit stereo gives 16 / 8 * 2 = 4, so 44,100 Hz makes
  // 176,400 bytes per second.
  const WORD align = static_cast<WORD>(bits / 8 * channels);
  return WAVEFORMATEX{WAVE_FORMAT_PCM, static_cast<WORD>(channels), static_cast<DWORD>(rate),
                      static_cast<DWORD>(rate) * align, align, static_cast<WORD>(bits), 0};
}

// Mono 16-bit ramp at 22,050 Hz: sample i is i * 10.
std::vector<std::uint8_t> Ramp(int frames) {
  std::vector<std::int16_t> s(static_cast<std::size_t>(frames));
  // The value tells the source frame it came from. It fits 16 bits up to frame 3276; the longest
  // ramp used here ends at 999 * 10 = 9990.
  for (int i = 0; i < frames; ++i) s[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i * 10);
  return tools::PcmBytes(s, 16);
}

// Searches backwards for a frame with sound in either channel, so adding one gives the audible
// length in frames. Silence gives -1, hence length 0.
int LastNonZeroFrame(const std::vector<std::int16_t>& out) {
  for (int i = static_cast<int>(out.size() / 2) - 1; i >= 0; --i)
    if (out[static_cast<std::size_t>(i) * 2] != 0 || out[static_cast<std::size_t>(i) * 2 + 1] != 0) return i;
  return -1;
}

}  // namespace

TEST_F(MixerFixture, ConvertsEveryPcmLayoutToTheOutputFormat) {
  struct Row {
    const char* name;
    int rate, bits, channels;
    std::vector<std::int16_t> frame;  // one source frame, repeated
    int inFrames;
    std::int16_t left, right;  // expected output values
    // Length at the 22,050 Hz output rate, inFrames * 22050 / rate: 800 frames at 8,000 Hz become
    // 2205, and 2000 at 44,100 Hz become 1000.
    int outFrames;
  };
  const Row rows[] = {
      {"8-bit mono 11025", 11025, 8, 1, {0x4000}, 1000, 0x4000, 0x4000, 2000},
      {"8-bit stereo 22050", 22050, 8, 2, {-0x2000, 0x1000}, 500, -0x2000, 0x1000, 500},
      {"16-bit mono 22050", 22050, 16, 1, {1234}, 700, 1234, 1234, 700},
      {"16-bit stereo 44100", 44100, 16, 2, {1000, -2000}, 2000, 1000, -2000, 1000},
      {"16-bit mono 8000", 8000, 16, 1, {-5000}, 800, -5000, -5000, 2205},
      {"16-bit stereo 48000", 48000, 16, 2, {300, 600}, 4800, 300, 600, 2205},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<std::int16_t> samples;
    // A constant signal keeps its value whatever the resampling does between frames. The 8-bit
    // rows use multiples of 256, which lose nothing when cut to eight bits.
    for (int i = 0; i < r.inFrames; ++i) samples.insert(samples.end(), r.frame.begin(), r.frame.end());
    platform::SoundBuffer* main = MakeSound(Pcm(r.rate, r.bits, r.channels), tools::PcmBytes(samples, r.bits));
    ASSERT_NE(main, nullptr);
    platform::SoundBuffer* copy = Duplicate(main);
    ASSERT_EQ(copy->Play(0), DS_OK);
    // The 100 extra frames run past the end, so both the length and the finished status can be
    // seen.
    const auto out = Render(r.outFrames + 100);
    EXPECT_EQ(out[0], r.left);
    EXPECT_EQ(out[1], r.right);
    // Halve first, then double: the index must be even to land on a left sample. For 2205 frames
    // it is 1102 * 2 = 2204.
    const std::size_t mid = static_cast<std::size_t>(r.outFrames / 2) * 2;
    EXPECT_EQ(out[mid], r.left);
    EXPECT_EQ(out[mid + 1], r.right);
    EXPECT_NEAR(LastNonZeroFrame(out) + 1, r.outFrames, 1);
    EXPECT_EQ(Status(copy), 0u) << "a one-shot is free once it reached its end";
  }
}

TEST_F(MixerFixture, RefusesWhatItCannotPlay) {
  // Shared by all the refusals below; the null check further down shows that none of them left a
  // buffer behind.
  platform::SoundBuffer* b = nullptr;
  const WAVEFORMATEX adpcm{WAVE_FORMAT_ADPCM, 1, 22050, 11155, 512, 4, 0};
  EXPECT_EQ(mixer->CreateSoundBuffer(DSBCAPS_STATIC, 1024, &adpcm, &b), DSERR_BADFORMAT);
  const WAVEFORMATEX pcm24 = Pcm(22050, 24, 1);
  EXPECT_EQ(mixer->CreateSoundBuffer(DSBCAPS_STATIC, 1024, &pcm24, &b), DSERR_BADFORMAT);
  const WAVEFORMATEX pcm = Pcm(22050, 16, 1);
  EXPECT_EQ(mixer->CreateSoundBuffer(DSBCAPS_STATIC, 0, &pcm, &b), DSERR_INVALIDPARAM);
  EXPECT_EQ(mixer->CreateSoundBuffer(DSBCAPS_STATIC, 0x10000000, &pcm, &b), DSERR_INVALIDPARAM);
  EXPECT_EQ(mixer->CreateSoundBuffer(DSBCAPS_STATIC, 64, nullptr, &b), DSERR_INVALIDPARAM);
  // Rates no sound card plays.
  for (DWORD rate : {1u, 3999u, 96001u}) {
    // 3999 and 96001 lie one step outside the accepted range, whose two ends are tried at the
    // bottom of this test.
    const WAVEFORMATEX odd = Pcm(rate, 16, 1);
    EXPECT_EQ(mixer->CreateSoundBuffer(DSBCAPS_STATIC, 1024, &odd, &b), DSERR_BADFORMAT) << rate;
  }
  // A buffer whose conversion would grow past the cap: 8-bit mono at 4,000 Hz grows 5.5 times.
  const WAVEFORMATEX low = Pcm(4000, 8, 1);
  // Each source byte is one frame and becomes 22050 / 4000 = 5.5125 output frames, so this is the
  // longest source that stays within the cap. Eight bytes more add about 44 frames and go over it.
  const DWORD fits = static_cast<DWORD>(platform::kMaxConvertedFrames * 4000 / 22050);
  EXPECT_EQ(mixer->CreateSoundBuffer(DSBCAPS_STATIC, fits + 8, &low, &b), DSERR_OUTOFMEMORY);
  EXPECT_EQ(b, nullptr);
  ASSERT_EQ(mixer->CreateSoundBuffer(DSBCAPS_STATIC, fits, &low, &b), DS_OK);
  // Made directly on the mixer and not through MakeSound, so the fixture does not own it and the
  // test deletes it.
  delete b;
  b = nullptr;
  for (DWORD rate : {4000u, 96000u}) {
    const WAVEFORMATEX edge = Pcm(rate, 16, 1);
    ASSERT_EQ(mixer->CreateSoundBuffer(DSBCAPS_STATIC, 1024, &edge, &b), DS_OK) << rate;
    delete b;
    b = nullptr;
  }
}

TEST_F(MixerFixture, KnownSoundAtKnownPositionAndOverlappingDuplicates) {
  platform::SoundBuffer* main = MakeSound(Pcm(22050, 16, 1), Ramp(1000));
  platform::SoundBuffer* a = Duplicate(main);
  platform::SoundBuffer* b = Duplicate(main);

  // Position 100 frames in (200 bytes of the mono 16-bit source).
  ASSERT_EQ(a->SetCurrentPosition(200), DS_OK);
  a->Play(0);
  auto out = Render(10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(out[static_cast<std::size_t>(i) * 2], (100 + i) * 10);
    EXPECT_EQ(out[static_cast<std::size_t>(i) * 2 + 1], (100 + i) * 10);
  }
  DWORD pos = 0;
  a->GetCurrentPosition(&pos);
  // Ten frames on from frame 100 is frame 110, at two bytes each.
  EXPECT_EQ(pos, 220u);

  // The second copy starts at 0 while the first plays on: the two add up.
  b->Play(0);
  out = Render(5);
  // The first copy goes on at frame 110 while the second begins at 0: for i = 3 that is 1130 + 30
  // = 1160.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(out[static_cast<std::size_t>(i) * 2], (110 + i) * 10 + i * 10);
  EXPECT_EQ(Status(a), DWORD{DSBSTATUS_PLAYING});
  EXPECT_EQ(Status(b), DWORD{DSBSTATUS_PLAYING});
  // The main buffer is never played by the game; it is silent.
  EXPECT_EQ(Status(main), 0u);
}

TEST_F(MixerFixture, LoopWrapsUntilStoppedAndStopKeepsThePosition) {
  platform::SoundBuffer* main = MakeSound(Pcm(22050, 16, 1), Ramp(100));
  platform::SoundBuffer* loop = Duplicate(main);
  loop->Play(DSBPLAY_LOOPING);
  EXPECT_EQ(Status(loop), DWORD{DSBSTATUS_PLAYING | DSBSTATUS_LOOPING});
  // Two and a half rounds of the 100-frame ramp: output frame 201 is source frame 1, and frame 249
  // is source frame 49.
  auto out = Render(250);
  EXPECT_EQ(out[99 * 2], 990);
  EXPECT_EQ(out[100 * 2], 0);
  EXPECT_EQ(out[201 * 2], 10);
  EXPECT_EQ(out[249 * 2], 490);
  loop->Stop();
  EXPECT_EQ(Status(loop), 0u);
  // Rendering while stopped gives silence and must not move the position, which the next Play
  // relies on.
  EXPECT_EQ(Peak(Render(300)), 0);
  // Played again, it goes on from where it stopped.
  loop->Play(0);
  out = Render(60);
  // The loop stopped after source frame 49, so frame 50 comes first. Fifty frames are left, and
  // without the loop flag output frame 50 is already silent.
  EXPECT_EQ(out[0], 500);
  EXPECT_EQ(out[49 * 2], 990);
  EXPECT_EQ(out[50 * 2], 0);
  EXPECT_EQ(Status(loop), 0u);
  // And a one-shot that ended is back at the start.
  DWORD pos = 1;
  loop->GetCurrentPosition(&pos);
  EXPECT_EQ(pos, 0u);

  // Making, duplicating and rendering leave no events; a looping Play is recorded as a kind apart
  // from a plain one.
  const auto events = platform::RecordedAudioEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, platform::AudioEvent::kLoop);
  EXPECT_EQ(events[1].kind, platform::AudioEvent::kStop);
  EXPECT_EQ(events[2].kind, platform::AudioEvent::kPlay);
}

// Two copies at 30000 add up to 60000, which would wrap to -5536 in 16 bits; the mix must stop at
// 32767 instead.
TEST_F(MixerFixture, MixClampsInsteadOfWrapping) {
  std::vector<std::int16_t> loud(200, 30000);
  platform::SoundBuffer* main = MakeSound(Pcm(22050, 16, 1), tools::PcmBytes(loud, 16));
  Duplicate(main)->Play(0);
  Duplicate(main)->Play(0);
  const auto out = Render(10);
  EXPECT_EQ(out[0], 32767);
}

TEST_F(MixerFixture, BuffersOutliveTheMixerSafely) {
  platform::SoundBuffer* main = MakeSound(Pcm(22050, 16, 1), Ramp(100));
  platform::SoundBuffer* copy = Duplicate(main);
  copy->Play(DSBPLAY_LOOPING);
  // The buffers stay in the fixture's list, so calls on them, and their deletion in TearDown,
  // happen with no mixer left.
  mixer.reset();
  EXPECT_EQ(Status(copy), 0u);
  EXPECT_EQ(copy->Play(0), DS_OK);
}

namespace {

// Music that does not come back from its render until released.
struct StuckMusic : platform::MusicSource {
  // `inside` is set by the rendering thread and `released` by the test, so both are atomic.
  std::atomic<bool> inside{false}, released{false};
  void MixInto(std::int32_t*, int) override {
    inside = true;
    while (!released) Sleep(1);
  }
};

// Polls for at most five seconds, so a hang becomes a failed check instead of a stuck run. The
// unsigned difference stays right even when timeGetTime wraps.
bool WaitFor(const std::atomic<bool>& flag) {
  const DWORD start = timeGetTime();
  while (!flag && timeGetTime() - start < 5000) Sleep(1);
  return flag;
}

// The music renders outside the lock the sound calls take: while it is stuck in its render, a
// sound can still be made, played, asked about and stopped.
TEST_F(MixerFixture, MusicStuckInItsRenderHoldsUpNoSoundCall) {
  StuckMusic music;
  mixer->SetMusicSource(&music);
  std::thread audio([this] { Render(256); });
  ASSERT_TRUE(WaitFor(music.inside));
  std::atomic<bool> returned{false};
  // Needs no atomic: the game thread writes it, and it is read only after that thread is joined.
  bool played = false;
  std::thread game([&] {
    platform::SoundBuffer* main = MakeSound(Pcm(22050, 16, 1), Ramp(100));
    platform::SoundBuffer* copy = Duplicate(main);
    copy->Play(0);
    const DWORD playing = Status(copy);
    copy->Stop();
    played = playing == DSBSTATUS_PLAYING && Status(copy) == 0;
    returned = true;
  });
  // Taken before the music is released. Afterwards a call that had been waiting would return as
  // well, and the check would prove nothing.
  const bool inTime = WaitFor(returned);
  music.released = true;
  audio.join();
  game.join();
  EXPECT_TRUE(inTime) << "a sound call waited for the music";
  EXPECT_TRUE(played);
  // The source is a local, so the mixer must let go of it before it is destroyed.
  mixer->SetMusicSource(nullptr);
}

}  // namespace
