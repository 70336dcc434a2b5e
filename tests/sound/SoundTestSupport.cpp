/*
 * Gives each sound test a private world: a temporary data directory with its own log, recorded
 * audio in place of a sound card, and message boxes collected in a list. SetUp builds it and
 * TearDown takes it apart, returning the process-wide settings to their defaults for the next
 * test. In between, a test writes its data files, calls StartRecordingSound, pulls samples with
 * Render, and then reads back the log, the boxes and the audio events.
 */
#include "SoundTestSupport.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/CLog.h"
#include "core/Globals.h"
#include "engine/CDMusic.h"
#include "engine/CWavePrimary.h"
#include "platform/Debug.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/Window.h"

// Link stand-ins for the real boxes, which the recorder below replaces in every test; the real
// definitions win wherever they are linked.
__attribute__((weak)) void NoticeBox(const char*, ...) {}
__attribute__((weak)) int MessageBox(HWND, const char*, const char*, UINT) { return IDOK; }

namespace {

void RecordBox(BOOL notice, HWND, const char* text, const char* caption) {
  // Null text or caption is stored as an empty string, since a std::string cannot be built from
  // null.
  SoundBoxes().push_back({notice != 0, text ? text : "", caption ? caption : ""});
}

void MakeDirs(const std::string& path) {
  std::string part;
  std::stringstream ss(path);
  std::string item;
  // A leading slash yields an empty first item, so "/tmp/a" goes through "/", "/tmp/" and
  // "/tmp/a/". Failures are ignored because the upper levels usually exist.
  while (std::getline(ss, item, '/')) {
    part += item + "/";
    mkdir(part.c_str(), 0755);
  }
}

}  // namespace

// One list for the whole process, handed out by reference so that tests can clear it.
std::vector<SoundBox>& SoundBoxes() {
  static std::vector<SoundBox> boxes;
  return boxes;
}

void SoundTest::SetUp() {
  // A writable array, because mkdtemp puts the chosen name in place of the X's.
  char tmpl[] = "/tmp/tellurivan-sound-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  m_dir = tmpl;
  platform::SetDataDirectory(m_dir);
  unsetenv("TELLURIVAN_SOUNDFONT");
  platform::ReloadSettings();
  SoundBoxes().clear();
  SetSoundMessageProc(RecordBox);
  platform::UseRecordingAudio(true);
  platform::ClearRecordedAudio();
  g_bSoundOn = 1;
  platform::SetDebugOutputEnabled(false);
  // Opened after the data directory is set, so the log lands in the folder LogLines reads.
  g_Log.Open("TV.log");
}

void SoundTest::TearDown() {
  ReleaseDMusic();
  ReleaseDSound();
  // The tracks are globals; unbinding them keeps one test's file names out of the next.
  for (CDMusic& m : g_DMusic) m.Init(0, "");
  g_Log.Close();
  SetSoundMessageProc(nullptr);
  platform::UseRecordingAudio(false);
  platform::ClearRecordedAudio();
  g_bSoundOn = 1;
  platform::SetDataDirectory("");
  const std::string cmd = "rm -rf '" + m_dir + "'";
  // A folder left behind is only reported and does not fail the test.
  if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", m_dir.c_str());
}

void SoundTest::WriteDataFile(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
  const std::string full = DataPath(relative);
  const auto slash = full.rfind('/');
  MakeDirs(full.substr(0, slash));
  std::ofstream out(full, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void SoundTest::StartRecordingSound() {
  ASSERT_TRUE(InitDSound(g_hWnd, 22050, 16, 2));
  ASSERT_NE(g_pDirectSound, nullptr);
  ASSERT_TRUE(g_pDirectSound->IsRecording());
}

std::vector<std::string> SoundTest::LogLines() {
  std::vector<std::string> lines;
  std::ifstream in(DataPath("TV.log"), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // Lines end in CR LF, and getline removes only the LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::int16_t> SoundTest::Render(int frames) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2, 0);
  // Without a device the zeros stay, so Peak sees silence.
  if (g_pDirectSound) g_pDirectSound->Render(out.data(), frames);
  return out;
}

std::vector<std::string> SoundTest::Events(platform::AudioEvent::Kind kind) {
  std::vector<std::string> names;
  for (const auto& e : platform::RecordedAudioEvents())
    if (e.kind == kind) names.push_back(e.name);
  return names;
}

int Peak(const std::vector<std::int16_t>& samples) {
  int peak = 0;
  // Widened first, because the magnitude of -32768 does not fit in 16 bits.
  for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name) {
  const char* old = std::getenv(name);
  // Tells an unset variable from one set to an empty string, so the destructor can restore either.
  m_had = old != nullptr;
  if (old) m_old = old;
  setenv(name, value, 1);
}

ScopedEnv::~ScopedEnv() {
  if (m_had) setenv(m_name.c_str(), m_old.c_str(), 1);
  else unsetenv(m_name.c_str());
}
