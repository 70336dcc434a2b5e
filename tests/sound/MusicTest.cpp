// Background music: the set-up's outcomes, track switching, and samples rendered by FluidSynth.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "SoundTestSupport.h"
#include "TinySoundFont.h"
#include "common/MidiWriter.h"
#include "core/Globals.h"
#include "engine/CDMusic.h"
#include "engine/CWavePrimary.h"
#include "platform/Clock.h"
#include "platform/MidiSynth.h"

namespace {

// A short tune: `notes` quarter notes from `key` upward at 120 beats per minute.
std::vector<std::uint8_t> Tune(int key, int notes, int program = 0) {
  tools::MidiSong song;
  song.programs = {{0, program}};
  // Notes start 480 ticks apart, half a second at this tempo, and are held for 400, which leaves a
  // short gap. The key rises by two each time: Tune(53, 4) plays 53, 55, 57 and 59.
  for (int i = 0; i < notes; ++i) song.notes.push_back({i * 480, 400, key + i * 2, 100, 0});
  return tools::EncodeMidi(song);
}

// Entry 0 is a filler so that the index equals the track's slot in g_DMusic. There is no range
// check: i must be 0 to 6.
const char* Track(int i) {
  static const char* names[] = {"", "Sounds\\Background\\bgm1.mid", "Sounds\\Background\\bgm2.mid",
                                "Sounds\\Background\\bgm3.mid", "Sounds\\Background\\bgm4.mid",
                                "Sounds\\Background\\bgm5.mid", "Sounds\\Background\\bgm6.mid"};
  return names[i];
}

}  // namespace

// Adds the music set-up to the sound fixture. Writing the files and binding the tracks are
// separate steps, because a track's file is first needed when it is played; a test may write,
// replace or leave out files after StartUp.
class Music : public SoundTest {
 protected:
  // Sound and music started as start-up does, with the six tracks bound.
  void StartUp() {
    // Has to come first: InitDMusic fails while there is no sound device object.
    StartRecordingSound();
    ASSERT_TRUE(InitDMusic(g_hWnd));
    for (int i = 1; i <= 6; ++i) EXPECT_TRUE(g_DMusic[i].Init(i, Track(i)));
  }
  void WriteTracks() {
    // Each track starts three keys above the one before, from 53 to 68, so no two files are alike.
    for (int i = 1; i <= 6; ++i) WriteDataFile("Sounds/Background/bgm" + std::to_string(i) + ".mid", Tune(50 + i * 3, 4));
  }
};

TEST_F(Music, TrackRendersNonSilentSamplesThroughTheMixer) {
  WriteTracks();
  StartUp();
  // Frame counts are at 22,050 per second, so 2205 is a tenth of a second and 22050 a whole one.
  EXPECT_EQ(Peak(Render(2205)), 0) << "nothing plays before a track is asked for";
  g_DMusic[1].PlayBackground();
  EXPECT_EQ(g_iCurrentMusic, 1);
  EXPECT_TRUE(g_pDirectMusic->IsPlaying());
  EXPECT_GT(Peak(Render(22050)), 1000);
  EXPECT_EQ(Events(platform::AudioEvent::kMusic), std::vector<std::string>{Track(1)});
}

TEST_F(Music, BuiltDataSetTrackPlays) {
  const std::string built = std::string(TELLURIVAN_DATA_DIR) + "/Sounds/Background/bgm1.mid";
  std::ifstream in(built, std::ios::binary);
  if (!in) GTEST_SKIP() << "the data set has no " << built;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Copied over because the fixture has pointed the data directory at its own temporary folder.
  WriteDataFile("Sounds/Background/bgm1.mid", bytes);
  StartUp();
  g_DMusic[1].PlayBackground();
  EXPECT_GT(Peak(Render(22050 * 2)), 1000);
}

TEST_F(Music, SetUpLogsItsSteps) {
  StartRecordingSound();
  ASSERT_TRUE(InitDMusic(g_hWnd));
  // The whole log is compared, from the moment SetUp opened it, so an added, missing or reordered
  // step fails here.
  const std::vector<std::string> want = {
      "DirectSound - DirectSoundCreate", "DirectSound - SetCooperativelevel", "DirectSound - new CWavePrimary",
      "InitDMusic -start", "InitDMusic -CoCreateInstance", "InitDMusic -SetDirectSound",
      "InitDMusic -CreatePerformance", "InitDMusic -CreateSWSynthport", "CreateSWSynthPort - 1",
      "CreateSWSynthPort - 11", "CreateSWSynthPort - 111", "CreateSWSynthPort - 12", "CreateSWSynthPort - 13",
      "CreateSWSynthPort - 2", "CreateSWSynthPort - 3", "InitDMusic -CreateKLoader", "InitDMusic -AddPort"};
  EXPECT_EQ(LogLines(), want);
  EXPECT_TRUE(SoundBoxes().empty());
}

TEST_F(Music, AskingEveryFrameStartsOnceAndSwitchesRestart) {
  WriteTracks();
  StartUp();
  // Stands for a screen that asks for its track in each frame; only the first request may start
  // it.
  for (int frame = 0; frame < 30; ++frame) {
    g_DMusic[2].PlayBackground();
    Render(256);
  }
  EXPECT_EQ(Events(platform::AudioEvent::kMusic), std::vector<std::string>{Track(2)});

  // 4, 4 again after a screen change, 2 in between, then 4: three starts.
  platform::ClearRecordedAudio();
  // The earlier event is cleared but track 2 is still the current one, so the first 4 counts as a
  // switch. Starts come at the first 4, the first 2 and the 4 after it; the other four requests
  // repeat the current track.
  const int asked[] = {4, 4, 4, 2, 2, 4, 4};
  for (int id : asked) {
    g_DMusic[id].PlayBackground();
    Render(256);
  }
  const std::vector<std::string> want = {Track(4), Track(2), Track(4)};
  EXPECT_EQ(Events(platform::AudioEvent::kMusic), want);
  EXPECT_EQ(g_iCurrentMusic, 4);
}

TEST_F(Music, MissingTrackReportsOncePerSwitchAndThePreviousPlaysOn) {
  WriteTracks();
  StartUp();
  // Binding succeeds although the file does not exist; the error appears only when the track is
  // played.
  ASSERT_TRUE(g_DMusic[3].Init(3, "Sounds\\Background\\missing.mid"));
  g_DMusic[1].PlayBackground();
  for (int frame = 0; frame < 10; ++frame) g_DMusic[3].PlayBackground();
  ASSERT_EQ(SoundBoxes().size(), 1u);
  EXPECT_EQ(SoundBoxes()[0].text, "세그먼트 에러");
  EXPECT_EQ(SoundBoxes()[0].caption, "DMusic Error");
  EXPECT_FALSE(SoundBoxes()[0].notice);
  // The failed track still becomes the current one. That is why ten requests give one box, and not
  // one per frame.
  EXPECT_EQ(g_iCurrentMusic, 3);
  EXPECT_TRUE(g_pDirectMusic->IsPlaying());
  EXPECT_GT(Peak(Render(11025)), 1000);
  EXPECT_EQ(Events(platform::AudioEvent::kMusic), std::vector<std::string>{Track(1)});

  // Going to track 1 makes 3 a switch again, so its failure is reported a second time; the list
  // still holds the first box.
  g_DMusic[1].PlayBackground();
  g_DMusic[3].PlayBackground();
  EXPECT_EQ(SoundBoxes().size(), 2u);
}

// A file whose chunks do not hold together is a segment error and never reaches the synthesizer.
TEST_F(Music, NotAMidiFileOrOneWhoseChunksDoNotHoldIsASegmentError) {
  using Bytes = std::vector<std::uint8_t>;
  // Builds the 14-byte header chunk; the parameters are the low bytes of its fields, and the
  // division is passed in two halves.
  auto header = [](std::uint8_t length, std::uint8_t format, std::uint8_t tracks, std::uint8_t divHigh, std::uint8_t divLow) {
    return Bytes{'M', 'T', 'h', 'd', 0, 0, 0, length, 0, format, 0, tracks, divHigh, divLow};
  };
  // Takes its first argument by value, so the shared pieces such as `endOfTrack` are not changed
  // by appending.
  auto plus = [](Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // The smallest valid track: four bytes holding only a delta time of 0 and the end-of-track
  // event.
  const Bytes endOfTrack = {'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0};
  const Bytes good = Tune(60, 2);
  struct Row {
    const char* name;
    Bytes file;
    bool plays;
  };
  const Row rows[] = {
      {"a RIFF file", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0, 0, 0}, false},
      {"28 bytes: a header and no track", plus(header(6, 0, 1, 0, 96), Bytes(14, 0)), false},
      {"a track longer than the file", plus(header(6, 0, 1, 0, 96), {'M', 'T', 'r', 'k', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0x2F, 0}), false},
      {"fewer tracks than named", plus(header(6, 1, 2, 0, 96), endOfTrack), false},
      {"no track named", plus(header(6, 0, 0, 0, 96), endOfTrack), false},
      {"a header shorter than six", plus(header(4, 0, 1, 0, 96), endOfTrack), false},
      {"division 0", plus(header(6, 0, 1, 0, 0), endOfTrack), false},
      {"time-code division", plus(header(6, 0, 1, 0xE7, 0x28), endOfTrack), false},
      {"format 3", plus(header(6, 3, 1, 0, 96), endOfTrack), false},
      {"a chunk of its own before the track", plus(header(6, 0, 1, 0, 96), plus({'X', 'y', 'z', 'w', 0, 0, 0, 1, 7}, endOfTrack)), true},
      {"the tune", good, true},
  };
  // One start-up serves all rows: slot 5 stays bound to bgm5.mid, and each Play reads the file as
  // the row has just written it.
  StartUp();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SoundBoxes().clear();
    platform::ClearRecordedAudio();
    WriteDataFile("Sounds/Background/bgm5.mid", r.file);
    // Calls Play directly, since PlayBackground ignores a repeated request for the current track
    // and would try only the first row.
    EXPECT_EQ(g_DMusic[5].Play(100) != 0, r.plays);
    EXPECT_EQ(Events(platform::AudioEvent::kMusic).size(), r.plays ? 1u : 0u);
    if (r.plays) {
      EXPECT_TRUE(SoundBoxes().empty());
    } else {
      ASSERT_EQ(SoundBoxes().size(), 1u);
      EXPECT_EQ(SoundBoxes()[0].text, "세그먼트 에러");
    }
    // The bare file check must agree with what the player did for the same bytes.
    EXPECT_EQ(platform::IsPlayableMidiFile(r.file), r.plays);
  }
}

// The argument counts the plays after the first, so 0 is heard once and 2 three times.
TEST_F(Music, RepeatsMeanThatManyMorePlaysThenSilence) {
  // One half-second quarter note.
  tools::MidiSong song;
  song.notes.push_back({0, 480, 60, 110, 0});
  WriteDataFile("one.mid", tools::EncodeMidi(song));
  StartUp();
  CDMusic m;
  ASSERT_TRUE(m.Init(9, "one.mid"));
  // Milliseconds of rendering until the track is over.
  auto playTime = [&](WORD repeats) {
    EXPECT_TRUE(m.Play(repeats));
    int ms = 0;
    // The limit ends the loop if a track never finishes; each pass renders 441 frames, which is 20
    // ms.
    while (g_pDirectMusic->IsPlaying() && ms < 20000) {
      Render(441);
      ms += 20;
    }
    return ms;
  };
  const int once = playTime(0);
  const int thrice = playTime(2);
  // Two more plays of a half-second note are 1000 ms. Taking the difference cancels whatever the
  // set-up and the fading tail add to both runs.
  EXPECT_NEAR(thrice - once, 1000, 60);
  // Lets the last note's tail die away before silence is checked.
  Render(22050);
  EXPECT_EQ(Peak(Render(2205)), 0);
}

// The synthesizer renders well ahead of what the mixer has taken: a stop is still heard at once,
// and a track counts as playing until its end is heard.
TEST_F(Music, WhatWasRenderedAheadIsDroppedAndTheEndIsTheHeardOne) {
  tools::MidiSong held;  // four seconds of one note
  // Eight quarter notes of 480 ticks, at half a second each.
  held.notes.push_back({0, 480 * 8, 72, 110, 0});
  tools::MidiSong one, two;  // one half-second note; two of them
  one.notes.push_back({0, 480, 60, 110, 0});
  two.notes = {{0, 480, 60, 110, 0}, {480, 480, 62, 110, 0}};
  WriteDataFile("held.mid", tools::EncodeMidi(held));
  WriteDataFile("one.mid", tools::EncodeMidi(one));
  WriteDataFile("two.mid", tools::EncodeMidi(two));
  StartUp();
  CDMusic h, o, t;
  ASSERT_TRUE(h.Init(7, "held.mid"));
  ASSERT_TRUE(o.Init(8, "one.mid"));
  ASSERT_TRUE(t.Init(9, "two.mid"));

  // Only the reverberation's tail is left, at a tenth of the note's level at most.
  ASSERT_TRUE(h.Play(0));
  // Renders 120 ms first, so the level is measured once the note is sounding.
  Render(441 * 6);
  const int level = Peak(Render(441));
  EXPECT_GT(level, 1000);
  g_pDirectMusic->Stop();
  EXPECT_LT(Peak(Render(2205)) * 10, level) << "stopped";

  // Milliseconds heard until the track is over, in steps of ten.
  auto heard = [&](CDMusic& m) {
    EXPECT_TRUE(m.Play(0));
    int ms = 0;
    while (g_pDirectMusic->IsPlaying() && ms < 20000) {
      // 221 frames are 10.02 ms, counted as 10; over the length of these tunes the error stays far
      // below the tolerance.
      Render(221);
      ms += 10;
    }
    return ms;
  };
  // The tunes differ by one half-second note. An end taken from what was rendered, not from what
  // was heard, would blur this difference.
  EXPECT_NEAR(heard(t) - heard(o), 500, 25);
}

TEST_F(Music, SoundOffMakesPlayBackgroundInert) {
  WriteTracks();
  StartUp();
  // Cleared after a successful start-up, so the flag alone keeps the tracks quiet. The current
  // track stays 0 as well: an ignored request does not count as a switch.
  g_bSoundOn = 0;
  for (int i = 1; i <= 6; ++i) g_DMusic[i].PlayBackground();
  EXPECT_EQ(g_iCurrentMusic, 0);
  EXPECT_TRUE(Events(platform::AudioEvent::kMusic).empty());
  EXPECT_EQ(Peak(Render(4410)), 0);
}

TEST_F(Music, NoSoundDeviceFailsWithoutMessages) {
  // This test leaves out StartRecordingSound, so there is no device for the music to attach to.
  ASSERT_EQ(g_pDirectSound, nullptr);
  EXPECT_FALSE(InitDMusic(g_hWnd));
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"InitDMusic -start", "DMUSIC: DirectSound Error"}));
  EXPECT_TRUE(SoundBoxes().empty());
  EXPECT_EQ(g_pDirectMusic, nullptr);
  // The teardown after it releases nothing and can run twice.
  ReleaseDMusic();
  ReleaseDMusic();
}

TEST_F(Music, NoSoundFontFailsTheSetUp) {
  struct Row {
    const char* name;
    std::string path;
  };
  WriteDataFile("notafont.sf2", {'h', 'e', 'l', 'l', 'o'});
  const Row rows[] = {{"missing file", m_dir + "/none.sf2"}, {"not a SoundFont", m_dir + "/notafont.sf2"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    setenv("TELLURIVAN_SOUNDFONT", r.path.c_str(), 1);
    // Each row needs a new device, because the previous one was released at the end of its pass.
    StartRecordingSound();
    EXPECT_FALSE(InitDMusic(g_hWnd));
    const auto lines = LogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "CreateSWSynthPort - 112"), lines.end());
    // The set-up stops at the synthesizer and never gets as far as adding the port.
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "InitDMusic -AddPort"), lines.end());
    // Start-up clears the flag; the tracks then never play.
    g_bSoundOn = 0;
    g_DMusic[1].Init(1, Track(1));
    g_DMusic[1].PlayBackground();
    EXPECT_TRUE(Events(platform::AudioEvent::kMusic).empty());
    ReleaseDMusic();
    ReleaseDSound();
    // Put back so that the next row starts with sound on, as the first did.
    g_bSoundOn = 1;
  }
  unsetenv("TELLURIVAN_SOUNDFONT");
}

TEST_F(Music, AnySoundFontBySetting) {
  WriteDataFile("tiny.sf2", TinySoundFont(0));
  // The path is read during the set-up, so the variable must be in place before StartUp; the old
  // value returns when the test ends.
  ScopedEnv font("TELLURIVAN_SOUNDFONT", DataPath("tiny.sf2").c_str());
  EXPECT_EQ(platform::SoundFontPath(), DataPath("tiny.sf2"));
  WriteTracks();
  StartUp();
  g_DMusic[6].PlayBackground();
  EXPECT_GT(Peak(Render(22050)), 1000);
}

TEST_F(Music, SoundFontWithoutTheGeneralMidiBankIsRefusedWithTheNotice) {
  WriteDataFile("bank1.sf2", TinySoundFont(1));
  ScopedEnv font("TELLURIVAN_SOUNDFONT", DataPath("bank1.sf2").c_str());
  StartRecordingSound();
  EXPECT_FALSE(InitDMusic(g_hWnd));
  ASSERT_EQ(SoundBoxes().size(), 1u);
  // Unlike the segment error, this one goes through the notice kind of box.
  EXPECT_TRUE(SoundBoxes()[0].notice);
  EXPECT_EQ(SoundBoxes()[0].text, "DMUSIC: SoftWare Synth Port");
  const auto lines = LogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "CreateSWSynthPort - 14"), lines.end());
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "CreateSWSynthPort - 2"), lines.end());
}

TEST_F(Music, StartUpAndTeardownRepeatOnTheRealDevice) {
  // SetUp chose recording; with it off, SDL opens a device, and its dummy driver needs no
  // hardware.
  platform::UseRecordingAudio(false);
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  WriteTracks();
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    ASSERT_TRUE(InitDSound(g_hWnd, 22050, 16, 2));
    ASSERT_TRUE(InitDMusic(g_hWnd));
    for (int i = 1; i <= 6; ++i) g_DMusic[i].Init(i, Track(i));
    // Runs 0, 1 and 2 begin with tracks 1, 2 and 3, so the switch to track 4 below is a real one
    // each time.
    g_DMusic[1 + run].PlayBackground();
    EXPECT_EQ(g_iCurrentMusic, 1 + run);
    // The device's thread renders the synthesizer meanwhile.
    Sleep(60);
    g_DMusic[4].PlayBackground();
    Sleep(30);
    ReleaseDMusic();
    ReleaseDSound();
    // The teardown must clear the current track, or a request for the same one after a restart
    // would be ignored.
    EXPECT_EQ(g_iCurrentMusic, 0);
    EXPECT_EQ(g_pDirectMusic, nullptr);
  }
  EXPECT_TRUE(SoundBoxes().empty());
}

TEST_F(Music, DiskDriverWritesNonSilentAudio) {
  platform::UseRecordingAudio(false);
  const std::string out = m_dir + "/sdlaudio.raw";
  {
  // The inner block puts both variables back once the device is released, and the file is read
  // only after that.
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv file("SDL_DISKAUDIOFILE", out.c_str());
  WriteTracks();
  ASSERT_TRUE(InitDSound(g_hWnd, 22050, 16, 2));
  ASSERT_TRUE(InitDMusic(g_hWnd));
  g_DMusic[1].Init(1, Track(1));
  g_DMusic[1].PlayBackground();
  // Real time has to pass here, because the device's own thread pulls the samples.
  Sleep(700);
  ReleaseDMusic();
  ReleaseDSound();
  }

  std::ifstream in(out, std::ios::binary);
  std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 4000 bytes are 1000 stereo frames, about 45 ms, well below the 700 ms waited.
  ASSERT_GT(raw.size(), 4000u);
  std::vector<std::int16_t> samples(raw.size() / 2);
  std::memcpy(samples.data(), raw.data(), samples.size() * 2);
  EXPECT_GT(Peak(samples), 1000);
}
