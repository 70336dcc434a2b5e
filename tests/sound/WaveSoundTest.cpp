// Sounds from .wav files: the reader's answers, the load's messages, and how copies are used.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "SoundTestSupport.h"
#include "common/WavWriter.h"
#include "core/Globals.h"
#include "engine/CWavePrimary.h"
#include "platform/Clock.h"

namespace {

using tools::EncodeRiff;
using tools::FmtBytes;
using tools::PcmBytes;
using tools::RiffChunk;

std::vector<std::int16_t> Constant(int count, std::int16_t v) { return std::vector<std::int16_t>(static_cast<std::size_t>(count), v); }

// Taking ints lets character codes and values above 127 stand in one list without narrowing
// errors; each is cut to its low byte.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> v) {
  std::vector<std::uint8_t> out;
  for (int b : v) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A sound of `ms` milliseconds, mono 16-bit at 22,050 Hz.
std::vector<std::uint8_t> LongSound(int ms) {
  // 500 ms gives 11,025 samples, or 22,050 bytes; the buffer positions and frame counts in the
  // tests below follow from this.
  return tools::EncodeWav({22050, 1, 16}, Constant(22050 * ms / 1000, 8000));
}

std::vector<std::string> Texts() {
  std::vector<std::string> t;
  for (const auto& b : SoundBoxes()) t.push_back(b.text);
  return t;
}

}  // namespace

class WaveSound : public SoundTest {};

// Puts every file through two paths: OpenWaveFile called directly, for its return code, and the
// CWavePrimary constructor, for its message boxes and the state it leaves. A file can open with
// code 0 and still fail to load, so each row states both results.
TEST_F(WaveSound, ReaderAndLoadTable) {
  const auto pcm = PcmBytes(Constant(400, 1000), 16);
  auto fmt14 = FmtBytes(1, 1, 22050, 16);
  // Cutting the 16-byte PCM header to 14 drops its last field, the bits per sample.
  fmt14.resize(14);
  const auto adpcmExtra = Bytes({0xF4, 0x01, 0x07, 0x00, 0x00, 0x01, 0x00, 0x00});
  // A non-PCM header goes on after its 16 bytes with a two-byte count, here 8, and then that many
  // extra bytes.
  auto adpcmFmt = Concat(FmtBytes(2, 1, 22050, 4, 256), Bytes({8, 0}));
  adpcmFmt = Concat(adpcmFmt, adpcmExtra);
  const std::string create = "다이렉트 사운드 버퍼 생성에 실패했습니다.";
  const std::string createWave = "웨이브 데이터 생성에 실패했습니다.";
  const std::string read = "웨이브 파일 읽기에 실패했습니다.";
  const std::string start = "웨이비 파일 시작 데이터 읽기에 실패했습니다.";
  const std::string open = "sounds/x.wav 웨이브 파일 열기에 실패했습니다.";

  // openCode is the answer of OpenWaveFile alone, messages are the box texts of the whole load in
  // order, and loads says whether a playable buffer results.
  struct Row {
    const char* name;
    std::vector<std::uint8_t> file;
    int openCode;
    std::vector<std::string> messages;
    bool loads;
  };
  // The rate rows sit on both sides of each limit: 3999 and 96001 are refused, 4000 and 96000
  // load. Where a chunk has a third value, that is the size its header claims instead of the real
  // one, so a claim of a single byte too many already fails the load.
  const std::vector<Row> rows = {
      {"PCM stereo", tools::EncodeWav({22050, 2, 16}, Constant(800, 500)), 0, {}, true},
      {"8-bit mono 11025", tools::EncodeWav({11025, 1, 8}, Constant(400, 500)), 0, {}, true},
      {"data before fmt", EncodeRiff("RIFF", "WAVE", {{"data", pcm}, {"fmt ", FmtBytes(1, 1, 22050, 16)}}), 0, {}, true},
      {"other chunks around", EncodeRiff("RIFF", "WAVE", {{"LIST", Bytes({'I', 'N', 'F', 'O', 1, 2, 3})}, {"fmt ", FmtBytes(1, 1, 22050, 16)}, {"junk", Bytes({1})}, {"data", pcm}}), 0, {}, true},
      {"fmt of 14 bytes", EncodeRiff("RIFF", "WAVE", {{"fmt ", fmt14}, {"data", pcm}}), 0xE101, {open}, false},
      {"RIFX", EncodeRiff("RIFX", "WAVE", {{"fmt ", FmtBytes(1, 1, 22050, 16)}, {"data", pcm}}), 0xE101, {open}, false},
      {"form not WAVE", EncodeRiff("RIFF", "AVI ", {{"fmt ", FmtBytes(1, 1, 22050, 16)}, {"data", pcm}}), 0xE101, {open}, false},
      {"empty file", {}, 265, {open}, false},
      {"no fmt", EncodeRiff("RIFF", "WAVE", {{"data", pcm}}), 265, {open}, false},
      {"0 channels", EncodeRiff("RIFF", "WAVE", {{"fmt ", FmtBytes(1, 0, 22050, 16, 2)}, {"data", pcm}}), 0xE101, {open}, false},
      {"0 block alignment", EncodeRiff("RIFF", "WAVE", {{"fmt ", FmtBytes(1, 1, 22050, 16, 0)}, {"data", pcm}}), 0xE101, {open}, false},
      {"0 samples per second", EncodeRiff("RIFF", "WAVE", {{"fmt ", FmtBytes(1, 1, 0, 16)}, {"data", pcm}}), 0xE101, {open}, false},
      {"1 sample per second", EncodeRiff("RIFF", "WAVE", {{"fmt ", FmtBytes(1, 1, 1, 16)}, {"data", pcm}}), 0xE101, {open}, false},
      {"3999 samples per second", EncodeRiff("RIFF", "WAVE", {{"fmt ", FmtBytes(1, 1, 3999, 16)}, {"data", pcm}}), 0xE101, {open}, false},
      {"4000 samples per second", EncodeRiff("RIFF", "WAVE", {{"fmt ", FmtBytes(1, 1, 4000, 16)}, {"data", pcm}}), 0, {}, true},
      {"96000 samples per second", EncodeRiff("RIFF", "WAVE", {{"fmt ", FmtBytes(1, 1, 96000, 16)}, {"data", pcm}}), 0, {}, true},
      {"96001 samples per second", EncodeRiff("RIFF", "WAVE", {{"fmt ", FmtBytes(1, 1, 96001, 16)}, {"data", pcm}}), 0xE101, {open}, false},
      {"24-bit PCM", EncodeRiff("RIFF", "WAVE", {{"fmt ", FmtBytes(1, 1, 22050, 24)}, {"data", pcm}}), 0xE101, {open}, false},
      {"fmt cut short", Concat(Bytes({'R', 'I', 'F', 'F', 100, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0}), Bytes({1, 0, 1, 0, 0x22, 0x56})), 0xE102, {open}, false},
      {"extra bytes cut short", Concat(Bytes({'R', 'I', 'F', 'F', 100, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 50, 0, 0, 0}), Concat(FmtBytes(2, 1, 22050, 4, 256), Bytes({32, 0, 1, 2}))), 0xE101, {open}, false},
      {"no data", EncodeRiff("RIFF", "WAVE", {{"fmt ", FmtBytes(1, 1, 22050, 16)}}), 0, {start}, false},
      {"data beyond the file", EncodeRiff("RIFF", "WAVE", {{"fmt ", FmtBytes(1, 1, 22050, 16)}, {"data", pcm, 0x7FFFFFF0}}), 0, {read}, false},
      {"data one byte beyond", EncodeRiff("RIFF", "WAVE", {{"fmt ", FmtBytes(1, 1, 22050, 16)}, {"data", pcm, static_cast<std::int64_t>(pcm.size()) + 1}}), 0, {read}, false},
      {"non-PCM with extra bytes", EncodeRiff("RIFF", "WAVE", {{"fmt ", adpcmFmt}, {"data", pcm}}), 0, {create, createWave}, false},
  };

  StartRecordingSound();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The file is written as Sounds/x.wav but opened below with a backslash and other letter case,
    // so each row also relies on the path lookup accepting both.
    WriteDataFile("Sounds/x.wav", r.file);
    HMMIO file = nullptr;
    WAVEFORMATEX* format = nullptr;
    MMCKINFO riff{};
    EXPECT_EQ(OpenWaveFile("sounds\\X.WAV", &file, &format, &riff), r.openCode);
    if (r.openCode != 0) {
      // A failed open must leave both pointers null, because CloseWaveFile is called on them next
      // whatever the result was.
      EXPECT_EQ(file, nullptr);
      EXPECT_EQ(format, nullptr);
    }
    CloseWaveFile(&file, &format);

    // Boxes and audio events pile up across rows, so both are emptied here to make the counts
    // below belong to this load only.
    SoundBoxes().clear();
    platform::ClearRecordedAudio();
    {
      // The inner scope destroys the sound before the next row overwrites its file.
      CWavePrimary sound("sounds/x.wav", 10);
      EXPECT_EQ(Texts(), r.messages);
      for (const auto& b : SoundBoxes())
        if (!b.notice) {
          EXPECT_EQ(b.caption, "Direct Sound Errer.");
        }
      EXPECT_EQ(sound.m_pBuffer != nullptr, r.loads);
      EXPECT_EQ(sound.m_pszFileName != nullptr, r.loads);
      // Play is called even after a failed load, where it must do nothing: no play event may be
      // recorded.
      sound.Play();
      EXPECT_EQ(Events(platform::AudioEvent::kPlay).size(), r.loads ? 1u : 0u);
    }
  }
}

TEST_F(WaveSound, NonPcmFormatKeepsItsExtraBytes) {
  const auto extra = Bytes({0xF4, 0x01, 0x07, 0x00, 0x00, 0x01, 0x00, 0x00});
  WriteDataFile("a.wav", EncodeRiff("RIFF", "WAVE", {{"fmt ", Concat(Concat(FmtBytes(2, 1, 22050, 4, 256), Bytes({8, 0})), extra)}, {"data", Bytes({1, 2, 3, 4})}}));
  HMMIO file = nullptr;
  WAVEFORMATEX* format = nullptr;
  MMCKINFO riff{};
  ASSERT_EQ(OpenWaveFile("a.wav", &file, &format, &riff), 0);
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->wFormatTag, 2);
  EXPECT_EQ(format->cbSize, 8);
  // The extra bytes are expected directly behind the structure, so the format block has to be
  // allocated with cbSize bytes more than WAVEFORMATEX itself.
  EXPECT_EQ(std::memcmp(reinterpret_cast<const BYTE*>(format) + sizeof(WAVEFORMATEX), extra.data(), 8), 0);
  MMCKINFO data{};
  EXPECT_EQ(FindWaveData(&file, &data, &riff), 0);
  EXPECT_EQ(data.cksize, 4u);
  BYTE buf[8] = {};
  UINT got = 0;
  // Eight bytes are asked for but the chunk holds four: the read is cut to what is left, still
  // answers 0, and counts cksize down to 0.
  EXPECT_EQ(ReadWaveData(file, 8, buf, &data, &got), 0);
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(buf[3], 4);
  EXPECT_EQ(data.cksize, 0u);
  CloseWaveFile(&file, &format);
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(format, nullptr);
}

TEST_F(WaveSound, ReadAcrossTheReadBufferAndShortData) {
  // More than one read buffer of samples, read in one go.
  std::vector<std::int16_t> ramp(20000);
  // Each sample equals its index, so a block lost or read twice would show in the last value.
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(i);
  WriteDataFile("big.wav", tools::EncodeWav({22050, 1, 16}, ramp));
  HMMIO file = nullptr;
  WAVEFORMATEX* format = nullptr;
  MMCKINFO riff{}, data{};
  ASSERT_EQ(OpenWaveFile("big.wav", &file, &format, &riff), 0);
  ASSERT_EQ(FindWaveData(&file, &data, &riff), 0);
  std::vector<BYTE> dest(40000);
  UINT got = 0;
  ASSERT_EQ(ReadWaveData(file, 40000, dest.data(), &data, &got), 0);
  EXPECT_EQ(got, 40000u);
  // Rebuilds the last sample from its low and high bytes: 19999 is 0x4E1F, stored as 0x1F, 0x4E.
  EXPECT_EQ(dest[39998] | (dest[39999] << 8), 19999);
  CloseWaveFile(&file, &format);

  // A data chunk that claims more than the file holds ends the read with 0xE103.
  WriteDataFile("short.wav", EncodeRiff("RIFF", "WAVE", {{"fmt ", FmtBytes(1, 1, 22050, 16)}, {"data", Bytes({1, 2, 3, 4}), 100}}));
  ASSERT_EQ(OpenWaveFile("short.wav", &file, &format, &riff), 0);
  ASSERT_EQ(FindWaveData(&file, &data, &riff), 0);
  EXPECT_EQ(CheckWaveDataSize(file, &data), 0xE103);
  EXPECT_EQ(ReadWaveData(file, 100, dest.data(), &data, &got), 0xE103);
  // Although four bytes were there, a failed read reports none; got still held 40000 from the
  // first file, so the call itself must have set it to 0.
  EXPECT_EQ(got, 0u);
  CloseWaveFile(&file, &format);
}

TEST_F(WaveSound, MissingFileShowsTheNoticeAndStaysSilent) {
  StartRecordingSound();
  CWavePrimary sound("Sounds\\nothing.wav", 10);
  ASSERT_EQ(SoundBoxes().size(), 1u);
  EXPECT_TRUE(SoundBoxes()[0].notice);
  // The notice repeats the path exactly as the caller gave it, backslash included.
  EXPECT_EQ(SoundBoxes()[0].text, "Sounds\\nothing.wav 웨이브 파일 열기에 실패했습니다.");
  sound.Play();
  sound.PlayLoop();
  sound.Stop();
  EXPECT_TRUE(platform::RecordedAudioEvents().empty());
}

TEST_F(WaveSound, ElevenPlaysStartTenVoicesAndAFinishedCopyIsReused) {
  StartRecordingSound();
  WriteDataFile("long.wav", LongSound(500));
  CWavePrimary sound("long.wav", 10);
  // Nothing is rendered between the calls, so no copy can finish; the eleventh call finds all ten
  // busy and is dropped without cutting one off.
  for (int i = 0; i < 11; ++i) sound.Play();
  EXPECT_EQ(Events(platform::AudioEvent::kPlay).size(), 10u);
  for (int i = 0; i < 10; ++i) {
    DWORD s = 0;
    sound.m_ppCopies[i]->GetStatus(&s);
    EXPECT_EQ(s, DWORD{DSBSTATUS_PLAYING}) << i;
  }
  // Ten copies of the same samples add up, clamped.
  EXPECT_EQ(Render(10)[0], 32767);
  // With the 10 frames above this makes 11,035, just past the sound's 11,025, so all ten copies
  // have run out.
  Render(22050 / 2);
  sound.Play();
  EXPECT_EQ(Events(platform::AudioEvent::kPlay).size(), 11u);
  DWORD s = 0;
  sound.m_ppCopies[0]->GetStatus(&s);
  EXPECT_EQ(s, DWORD{DSBSTATUS_PLAYING});
  // A peak of 8000, one copy's own level, shows that the other nine stay silent.
  EXPECT_EQ(Peak(Render(100)), 8000);
  EXPECT_EQ(Events(platform::AudioEvent::kPlay)[0], "long.wav");
}

// Stop treats the copies differently: the first is ended and rewound whatever it plays, later ones
// only if they loop. The set-up therefore needs copy 1 as a one-shot that outlives the call and
// copy 2 as a loop.
TEST_F(WaveSound, StopEndsTheFirstCopyAndEveryLoopButNotOtherOneShots) {
  StartRecordingSound();
  WriteDataFile("long.wav", LongSound(500));
  CWavePrimary sound("long.wav", 10);
  auto status = [&](int i) {
    DWORD s = 0;
    sound.m_ppCopies[i]->GetStatus(&s);
    return s;
  };
  sound.Play();      // copy 0, once
  sound.Play();      // copy 1, once
  sound.PlayLoop();  // copy 2 loops: the first copies are busy
  EXPECT_EQ(status(2), DWORD{DSBSTATUS_PLAYING | DSBSTATUS_LOOPING});
  Render(1000);
  sound.Stop();
  // One stop event for copy 0 and one for the loop on copy 2.
  EXPECT_EQ(Events(platform::AudioEvent::kStop).size(), 2u);
  EXPECT_EQ(status(0), 0u);
  EXPECT_EQ(status(1), DWORD{DSBSTATUS_PLAYING});
  EXPECT_EQ(status(2), 0u);
  // Starts at 1 so that a position of 0 must have been written by the call.
  DWORD pos = 1;
  sound.m_ppCopies[0]->GetCurrentPosition(&pos);
  EXPECT_EQ(pos, 0u);
  sound.m_ppCopies[2]->GetCurrentPosition(&pos);
  EXPECT_EQ(pos, 0u);
  sound.m_ppCopies[1]->GetCurrentPosition(&pos);
  // The 1000 frames rendered before Stop are 2000 bytes of 16-bit mono, so copy 1 kept its place.
  EXPECT_EQ(pos, 2000u);

  // A loop started while the sound was silent runs on the first copy and Stop ends it.
  Render(22050);
  sound.PlayLoop();
  EXPECT_EQ(status(0), DWORD{DSBSTATUS_PLAYING | DSBSTATUS_LOOPING});
  // Twice the sound's length: a one-shot would have ended by now, so a copy still playing really
  // loops.
  Render(22050);
  EXPECT_EQ(status(0), DWORD{DSBSTATUS_PLAYING | DSBSTATUS_LOOPING});
  sound.Stop();
  EXPECT_EQ(status(0), 0u);
  EXPECT_EQ(Peak(Render(100)), 0);
}

TEST_F(WaveSound, StopOnASilentSoundOnlyRewindsTheFirstCopy) {
  StartRecordingSound();
  WriteDataFile("long.wav", LongSound(500));
  CWavePrimary sound("long.wav", 10);
  sound.Play();
  Render(500);
  // Stopping the copy directly, not through the sound, leaves its position at 500 frames, or 1000
  // bytes; the sound's own Stop then has to rewind a copy that is no longer playing.
  sound.m_ppCopies[0]->Stop();
  DWORD pos = 0;
  sound.m_ppCopies[0]->GetCurrentPosition(&pos);
  EXPECT_EQ(pos, 1000u);
  sound.Stop();
  sound.m_ppCopies[0]->GetCurrentPosition(&pos);
  EXPECT_EQ(pos, 0u);
  for (int i = 0; i < 10; ++i) {
    DWORD s = 1;
    sound.m_ppCopies[i]->GetStatus(&s);
    EXPECT_EQ(s, 0u);
  }
}

TEST_F(WaveSound, SoundOffMakesEveryObjectInert) {
  StartRecordingSound();
  WriteDataFile("long.wav", LongSound(100));
  // Switched off only after the mixer is open, so the silence checked below comes from the objects
  // and not from a missing device.
  g_bSoundOn = 0;
  {
    CWavePrimary missing("Sounds\\nothing.wav", 10);
    CWavePrimary present("long.wav", 10);
    EXPECT_EQ(present.m_pBuffer, nullptr);
    EXPECT_EQ(present.m_ppCopies, nullptr);
    EXPECT_EQ(present.m_nCopies, 0);
    present.Play();
    present.PlayLoop();
    present.Stop();
    missing.Play();
  }
  // Even the missing file brings no notice while sound is off.
  EXPECT_TRUE(SoundBoxes().empty());
  EXPECT_TRUE(platform::RecordedAudioEvents().empty());
  EXPECT_EQ(Peak(Render(1000)), 0);
}

TEST_F(WaveSound, StartUpOpensThePrimaryBufferAndLogs) {
  StartRecordingSound();
  ASSERT_NE(g_pWavePrimary, nullptr);
  ASSERT_NE(g_pWavePrimary->m_pBuffer, nullptr);
  EXPECT_TRUE(g_pWavePrimary->m_pBuffer->IsPrimary());
  EXPECT_EQ(g_pWavePrimary->m_nCopies, 10);
  WAVEFORMATEX f{};
  g_pWavePrimary->m_pBuffer->GetFormat(&f);
  EXPECT_EQ(f.nSamplesPerSec, 22050u);
  EXPECT_EQ(f.nChannels, 2);
  EXPECT_EQ(f.wBitsPerSample, 16);
  EXPECT_EQ(f.nBlockAlign, 4);
  // 22,050 frames a second times a block of 4 bytes, two channels of 16 bits each.
  EXPECT_EQ(f.nAvgBytesPerSec, 88200u);
  const std::vector<std::string> want = {"DirectSound - DirectSoundCreate", "DirectSound - SetCooperativelevel",
                                         "DirectSound - new CWavePrimary"};
  EXPECT_EQ(LogLines(), want);
  ReleaseDSound();
  EXPECT_EQ(g_pWavePrimary, nullptr);
  EXPECT_EQ(g_pDirectSound, nullptr);
  // A second release finds both globals already null and has to be harmless.
  ReleaseDSound();
}

TEST_F(WaveSound, NoAudioDeviceFailsStartUpAndRunsSilent) {
  // Recording is turned off so that InitDSound goes to SDL, where the unknown driver name makes
  // opening fail.
  platform::UseRecordingAudio(false);
  ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
  EXPECT_FALSE(InitDSound(g_hWnd, 22050, 16, 2));
  EXPECT_EQ(g_pDirectSound, nullptr);
  EXPECT_EQ(g_pWavePrimary, nullptr);
  EXPECT_TRUE(LogLines().empty());
  // What start-up does next: the program runs on silent.
  g_bSoundOn = 0;
  WriteDataFile("long.wav", LongSound(100));
  CWavePrimary sound("long.wav", 10);
  sound.Play();
  ReleaseDSound();
  EXPECT_TRUE(SoundBoxes().empty());
}

// Goes through SDL's dummy driver instead of the recording back end. Three rounds show that a
// release leaves nothing behind that stops the next InitDSound.
TEST_F(WaveSound, SdlDeviceStartsAndStopsRepeatedly) {
  platform::UseRecordingAudio(false);
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  WriteDataFile("long.wav", LongSound(200));
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    ASSERT_TRUE(InitDSound(g_hWnd, 22050, 16, 2));
    ASSERT_NE(g_pDirectSound, nullptr);
    EXPECT_FALSE(g_pDirectSound->IsRecording());
    {
      // The inner scope ends the sound before ReleaseDSound takes the device away.
      CWavePrimary sound("long.wav", 10);
      for (int i = 0; i < 5; ++i) sound.Play();
      sound.PlayLoop();
      // 30 ms is much shorter than the 200 ms sound, so Stop arrives while copies are still
      // playing.
      Sleep(30);
      sound.Stop();
    }
    ReleaseDSound();
    EXPECT_EQ(g_pDirectSound, nullptr);
  }
  EXPECT_TRUE(SoundBoxes().empty());
}
