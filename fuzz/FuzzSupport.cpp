/*
 * Gives a fuzz target its process-wide surroundings and a few helpers for each input. InitProcess
 * must come first, since WriteDataFile builds its paths on the g_dir it sets. A target then opens
 * a window or the sound if it needs them, and finishes each input with EndInput. Exit handlers
 * destroy the window and remove the scratch directory.
 */
#include "FuzzSupport.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/CLog.h"
#include "core/Globals.h"
#include "engine/CDMusic.h"
#include "engine/CWavePrimary.h"
#include "platform/Debug.h"
#include "platform/Files.h"
#include "platform/Mixer.h"
#include "platform/Settings.h"
#include "platform/Window.h"

namespace fuzz {

namespace {

std::string g_dir;
HWND g_window = nullptr;

void IgnoreBox(BOOL, HWND, const char*, const char*) {}

void RemoveScratch() {
  std::error_code ec;
  if (!g_dir.empty()) std::filesystem::remove_all(g_dir, ec);
}

}  // namespace

void InitProcess() {
  if (!g_dir.empty()) return;
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string tmpl = std::string(base) + "/tellurivan-fuzz-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs the string's own writable buffer; g_dir takes
  // the finished name only on success.
  if (!mkdtemp(tmpl.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  g_dir = tmpl;
  std::atexit(RemoveScratch);
  // Keep the user's own settings out of it.
  setenv("XDG_CONFIG_HOME", g_dir.c_str(), 1);
  setenv("XDG_STATE_HOME", g_dir.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("TELLURIVAN_FRAME_PACING", "0", 1);
  platform::ReloadSettings();
  platform::SetDataDirectory(g_dir);
  platform::SetDebugOutputEnabled(false);
  platform::RecordMessageBoxes(true);
  platform::UseRecordingAudio(true);
  g_Log.OpenAt("/dev/null");
}

std::string WriteDataFile(const std::string& relative, const std::uint8_t* data, std::size_t size) {
  const std::string full = g_dir + "/" + relative;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(full).parent_path(), ec);
  // Truncation keeps the tail of a longer earlier input out of the file.
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return full;
}

HWND CreateMainWindow(WNDPROC proc) {
  WNDCLASSEX wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = "FuzzMainWindow";
  RegisterClassEx(&wc);
  g_window = CreateWindowEx(0, "FuzzMainWindow", "fuzz", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, 0, nullptr,
                            nullptr);
  g_hWnd = g_window;
  // Exit handlers run in reverse order, so when InitProcess was called first the window goes
  // before the scratch directory.
  std::atexit([] { DestroyWindow(g_window); });
  return g_window;
}

void Drain() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

void StartRecordingSound(bool music) {
  SetSoundMessageProc(IgnoreBox);
  g_bSoundOn = 1;
  if (!InitDSound(nullptr, 22050, 16, 2) || (music && !InitDMusic(nullptr))) __builtin_trap();
}

void EndInput() {
  platform::ClearRecordedMessageBoxes();
  platform::ClearRecordedAudio();
}

std::vector<std::uint8_t> Reader::Take(std::size_t n) {
  // Comparing with what is left avoids a sum that could wrap: with 10 bytes and m_pos 8, Take(5)
  // gives 2 bytes and leaves m_pos at 10.
  if (n > m_size - m_pos) n = m_size - m_pos;
  std::vector<std::uint8_t> out(m_data + m_pos, m_data + m_pos + n);
  m_pos += n;
  return out;
}

}  // namespace fuzz
