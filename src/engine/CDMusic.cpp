#include "engine/CDMusic.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/CLog.h"
#include "core/Globals.h"
#include "engine/CWavePrimary.h"
#include "platform/Files.h"
#include "platform/MidiSynth.h"
#include "platform/Text.h"

CDMusic g_DMusic[7];
platform::MidiSynth* g_pDirectMusic = nullptr;
HWND g_hMusicWnd = nullptr;
int g_iCurrentMusic = 0;

namespace {

// FluidSynth is one object; these say which of its stages the set-up got through.
bool g_bPerformance = false;
bool g_bPort = false;
bool g_bLoader = false;

constexpr long kMaxTrackBytes = 8L << 20;

// The whole track file, or nothing when it is missing, unreadable or not a MIDI file whose chunks
// hold together: the synthesizer never sees one that does not.
std::vector<std::uint8_t> ReadTrack(const char* file) {
  std::vector<std::uint8_t> bytes;
  if (!file || !file[0]) return bytes;
  std::FILE* f = platform::OpenDataFile(file, "rb");
  if (!f) return bytes;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long size = std::ftell(f);
    if (size >= 14 && size <= kMaxTrackBytes && std::fseek(f, 0, SEEK_SET) == 0) {
      bytes.resize(static_cast<std::size_t>(size));
      if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
    }
  }
  std::fclose(f);
  if (!platform::IsPlayableMidiFile(bytes)) bytes.clear();
  return bytes;
}

}  // namespace

// ---- Shared set-up ----

BOOL InitDMusic(HWND hWnd) {
  g_Log.Write("InitDMusic -start");
  g_hMusicWnd = hWnd;
  if (!g_pDirectSound) {
    g_Log.Write("DMUSIC: DirectSound Error");
    return 0;
  }

  g_Log.Write("InitDMusic -CoCreateInstance");
  delete g_pDirectMusic;
  g_pDirectMusic = new platform::MidiSynth;
  if (!g_pDirectMusic->Create()) {
    ShowSoundMessage(hWnd, "DMUSIC: COM Instance", "Error");
    return 0;
  }
  g_Log.Write("InitDMusic -SetDirectSound");
  if (!g_pDirectMusic->SetOutput(g_pDirectSound)) {
    ShowSoundNotice("DMUSIC: SetDirectSound");
    return 0;
  }
  g_Log.Write("InitDMusic -CreatePerformance");
  if (!CreatePerformance()) {
    ShowSoundNotice("DMUSIC: Performance");
    return 0;
  }
  g_Log.Write("InitDMusic -CreateSWSynthport");
  if (!CreateSWSynthPort()) {
    ShowSoundNotice("DMUSIC: SoftWare Synth Port");
    return 0;
  }
  g_Log.Write("InitDMusic -CreateKLoader");
  if (!CreateKLoader()) {
    ShowSoundNotice("DMUSIC: Loader");
    return 0;
  }
  if (!g_bPerformance || !g_bPort || !g_bLoader) return 0;
  g_Log.Write("InitDMusic -AddPort");
  if (!g_pDirectMusic->Attach()) return 0;
  return 1;
}

BOOL CreatePerformance() {
  if (!g_pDirectMusic) return 0;
  g_bPerformance = g_pDirectMusic->CreateSynth();
  return g_bPerformance ? 1 : 0;
}

BOOL CreateSWSynthPort() {
  g_Log.Write("CreateSWSynthPort - 1");
  if (!g_pDirectMusic) return 0;
  bool made = false;
  // The default port is the configured SoundFont.
  const std::string path = platform::SoundFontPath();
  if (!path.empty()) {
    g_Log.Write("CreateSWSynthPort - 11");
    g_Log.Write("CreateSWSynthPort - 111");
    if (!g_pDirectMusic->LoadSoundFont(path)) {
      g_Log.Write("CreateSWSynthPort - 112");
    } else {
      g_Log.Write("CreateSWSynthPort - 12");
      g_Log.Write("CreateSWSynthPort - 13");
      // A SoundFont without the General MIDI melodic bank cannot voice the tracks.
      if (!g_pDirectMusic->HasGeneralMidiBank()) {
        g_Log.Write("CreateSWSynthPort - 14");
        g_pDirectMusic->UnloadSoundFont();
        return 0;
      }
      made = true;
    }
  }
  // There is no other synthesizer to fall back on.
  g_Log.Write("CreateSWSynthPort - 2");
  g_Log.Write("CreateSWSynthPort - 3");
  g_bPort = made;
  return 1;
}

BOOL CreateKLoader() {
  // Tracks are read through the data paths; nothing can fail here.
  g_bLoader = true;
  return 1;
}

void ReleaseDMusic() {
  if (g_pDirectMusic) {
    g_pDirectMusic->Detach();
    g_pDirectMusic->Stop();
    delete g_pDirectMusic;
    g_pDirectMusic = nullptr;
  }
  g_bPerformance = false;
  g_bPort = false;
  g_bLoader = false;
  // A later start-up in the same process begins with no current track.
  g_iCurrentMusic = 0;
}

// ---- CDMusic ----

CDMusic::CDMusic() : m_iId(0), m_szFileName{} {}

CDMusic::~CDMusic() = default;

BOOL CDMusic::Init(int id, const char* file) {
  m_iId = id;
  m_szFileName[0] = '\0';
  if (!file) return 0;
  platform::CopyText(m_szFileName, file);
  return 1;
}

void CDMusic::PlayBackground() {
  if (g_bSoundOn && g_iCurrentMusic != m_iId) {
    // Recorded first: a track that fails to start is not retried on every frame.
    g_iCurrentMusic = m_iId;
    Play(100);
  }
}

BOOL CDMusic::Play(WORD repeats) {
  if (!m_szFileName[0]) return 0;
  const std::vector<std::uint8_t> track = ReadTrack(m_szFileName);
  if (track.empty()) {
    ShowSoundMessage(g_hMusicWnd, "세그먼트 에러", "DMusic Error");
    return 0;
  }
  if (!g_pDirectMusic || !g_pDirectMusic->IsAttached()) {
    ShowSoundMessage(g_hMusicWnd, "소프트웨어 신디포트 활성화 에러 ", "DMusic Error");
    return 0;
  }
  return g_pDirectMusic->Play(track, repeats + 1, m_szFileName) ? 1 : 0;
}
