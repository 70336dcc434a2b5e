// Shared set-up of the couple-game screen tests: the built data set, a 565 display, the
// recording sound back end, a log in a scratch folder, the room record and the couple-game
// objects, with man 1 (slot 0) as the local member; and readers of the back buffer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../TestPorts.h"
#include "../peermsgs/PeerMsgsTestUtil.h"
#include "core/CCoupleGameClock.h"
#include "core/CLog.h"
#include "core/CWatch.h"
#include "core/Globals.h"
#include "couple/COctopus.h"
#include "couple/CoupleGameResult.h"
#include "couple/SelectGame.h"
#include "engine/CDirectDraw4.h"
#include "engine/CDirectInput.h"
#include "engine/CWavePrimary.h"
#include "engine/LoadPIC.h"
#include "net/CDirectPlay4.h"
#include "net/CPlayer_info.h"
#include "platform/Clock.h"
#include "platform/Debug.h"
#include "platform/EventLoop.h"
#include "platform/Files.h"
#include "platform/GameInput.h"
#include "platform/Mixer.h"
#include "platform/Settings.h"
#include "platform/Surface.h"
#include "platform/Window.h"

namespace coupletest {

class CoupleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tv-couple-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    setenv("TELLURIVAN_PIXEL_LAYOUT", "565", 1);
    platform::SetDataDirectory(TELLURIVAN_DATA_DIR);
    platform::SetDebugOutputEnabled(false);
    g_Log.Open((dir_ + "/TV.log").c_str());
    platform::RecordMessageBoxes(true);
    platform::ClearRecordedMessageBoxes();
    platform::PumpEvents(0);  // this thread is the main one
    if (manualClock_) platform::UseManualClock(kClockStart);
    platform::UseRecordingAudio(true);
    platform::ClearRecordedAudio();
    platform::ResetGameInput();
    g_bSoundOn = 1;
    g_pDD = new CDirectDraw4(nullptr, 800, 600);
    ASSERT_TRUE(g_pDD->IsReady());
    Check565555();
    ASSERT_TRUE(InitDSound(g_hWnd, 22050, 16, 2));
    PI = new CPlayer_info();
    PI->InitializeValue();
    g_pWatch = new CWatch();
    g_pCoupleGameClock = new CCoupleGameClock();
    g_pSelectGame = new SelectGame();
    g_pOctopus = new COctopus();
    g_pCoupleGameResult = new CoupleGameResult();
    Be(1, 1);
    g_iRoomType = ROOM_TYPE_4_4;
    g_iMouseX = g_iMouseY = g_iClickX = g_iClickY = 0;
    if (peers_) {
      port_ = testports::NextPort();
      setenv("TELLURIVAN_PEER_PORT", std::to_string(port_).c_str(), 1);
      setenv("TELLURIVAN_BIND_ADDRESS", "127.0.0.2", 1);
      platform::ReloadSettings();
      SCREENMODE = ID_SCREENMODE_LOBBY;  // where a room gathers its players
    }
  }
  void TearDown() override {
    // Every picture and sound the screens load is in the data set.
    for (int i = 0; i < platform::RecordedMessageBoxCount(); ++i)
      ADD_FAILURE() << "box: " << platform::RecordedMessageBox(i).text;
    delete DP;
    DP = nullptr;
    delete g_pDirectInput;
    g_pDirectInput = nullptr;
    delete g_pCoupleGameResult;
    g_pCoupleGameResult = nullptr;
    delete g_pOctopus;
    g_pOctopus = nullptr;
    delete g_pSelectGame;
    g_pSelectGame = nullptr;
    delete g_pCoupleGameClock;
    g_pCoupleGameClock = nullptr;
    delete g_pWatch;
    g_pWatch = nullptr;
    delete PI;
    PI = nullptr;
    ReleaseDSound();
    delete g_pDD;
    g_pDD = nullptr;
    g_Log.Close();
    SCREENMODE = 0;
    platform::ResetGameInput();
    platform::ClearRecordedMessageBoxes();
    platform::RecordMessageBoxes(false);
    platform::UseRecordingAudio(false);
    platform::ClearRecordedAudio();
    platform::UseRealClock();
    platform::SetDataDirectory("");
    unsetenv("TELLURIVAN_PIXEL_LAYOUT");
    if (peers_) {
      unsetenv("TELLURIVAN_PEER_PORT");
      unsetenv("TELLURIVAN_BIND_ADDRESS");
      platform::ReloadSettings();
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 public:
  // The local member: sex 1 or 2 and seat 1-4.
  static void Be(int sex, int seat) {
    g_iMySex = sex;
    nMyIndex = seat;
    g_iMyPlayerNo = sex == 2 ? seat + 3 : seat - 1;
  }

  // The game input as a couple game makes it.
  static void MakeGameInput() {
    delete g_pDirectInput;
    g_pDirectInput = NewGameInput(g_hInstance, g_hWnd);
  }
  // Moves the game's cursor to (x, y) at its next update.
  static void AimAt(int x, int y) {
    int cx = 0, cy = 0;
    g_pDirectInput->GetMousePos(&cx, &cy);
    platform::GameInputMouseMotion(x - cx, y - cy);
  }

  static IDirectDrawSurface4* Back() { return g_pDD->m_pBackSurface; }
  static void ClearBack() { Back()->surface().Fill(nullptr, kUnder); }

  // How many pixels of the w x h block of the built picture `pic` at (sx, sy) the back buffer
  // shows at (x, y), -1 when one differs; with `keyed`, pure blue pixels are not compared.
  static int Matches(const char* pic, int sx, int sy, int w, int h, int x, int y, bool keyed = true) {
    IDirectDrawSurface4* src = LoadPIC(pic);
    if (!src) return -1;
    const std::uint16_t blue = platform::PackPixel(platform::PixelLayout::k565, 0, 0, 255);
    int n = 0;
    for (int dy = 0; dy < h && n >= 0; ++dy)
      for (int dx = 0; dx < w && n >= 0; ++dx) {
        const std::uint16_t p = src->surface().PixelAt(sx + dx, sy + dy);
        if (keyed && p == blue) continue;
        if (x + dx < 0 || y + dy < 0 || x + dx >= 800 || y + dy >= 600 ||
            p != Back()->surface().PixelAt(x + dx, y + dy))
          n = -1;
        else
          ++n;
      }
    src->Release();
    return n;
  }
  static bool Shows(const char* pic, int sx, int sy, int w, int h, int x, int y, bool keyed = true) {
    return Matches(pic, sx, sy, w, h, x, y, keyed) > 0;
  }
  // The number drawn with its units digit at x from a sheet of w x h digit cells from (sx, sy)
  // and its minus sign at (minusX, sy) (by default right of the 9), `gap` pixels apart; -1 when
  // no digit reads there. Where a smaller glyph lies inside a larger one, the larger wins.
  static long long ReadNumber(const char* pic, int x, int y, int w, int h, int gap, int sy = 0, int sx = 0,
                              int minusX = -1) {
    long long value = 0, scale = 1;
    int digits = 0;
    for (int at = x; at >= 0; at -= gap) {
      int found = -1, best = 0;
      for (int d = 0; d <= 10; ++d) {
        const int n = Matches(pic, d < 10 || minusX < 0 ? sx + w * d : minusX, sy, w, h, at, y);
        if (n > best) best = n, found = d;
      }
      if (found < 0) break;
      if (found == 10) return -value;
      value += found * scale;
      scale *= 10;
      ++digits;
    }
    return digits ? value : -1;
  }

  static int Plays(const std::string& file) {
    int n = 0;
    for (const platform::AudioEvent& e : platform::RecordedAudioEvents())
      if (e.kind == platform::AudioEvent::kPlay && e.name.find(file) != std::string::npos) ++n;
    return n;
  }

 protected:
  // The log so far; it is closed for the reading, so a test reads it once, at its end.
  std::string Log() const {
    g_Log.Close();
    std::ifstream in(dir_ + "/TV.log", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static bool Has(const std::string& log, const std::string& line) { return log.find(line + "\r\n") != std::string::npos; }

  static constexpr DWORD kClockStart = 5000000;
  static constexpr std::uint16_t kUnder = 0x0841;  // a colour no picture uses
  bool manualClock_ = true;
  // A peer session may be hosted on 127.0.0.2 at port_; SCREENMODE starts as the lobby's.
  bool peers_ = false;
  int port_ = 0;
  std::string dir_;
};

// Runs the main thread's queue with real waits of 2 ms until `done`, at most about `ms` of
// wall time (the game's clock may be the manual one).
template <typename F>
bool PumpReal(F done, int ms = 5000) {
  for (int waited = 0; waited < ms; waited += 2) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    if (done()) return true;
    platform::PumpEvents(2);
  }
  return false;
}

// This client, man 1 (slot 0), hosts a 4:4 session on 127.0.0.2 that `woman` (woman 1, slot 4)
// and `stranger` (man 2, slot 1) join as raw members; true once all three see each other.
inline bool HostWithWomanAndStranger(peertest::Node& woman, peertest::Node& stranger) {
  DP = new CDirectPlay4();
  return DP->HostConnection("", "m1", ROOM_TYPE_4_4) &&
         peertest::JoinAs(woman, "127.0.0.2", APP_GUID, "w1", "여자 1번") &&
         peertest::JoinAs(stranger, "127.0.0.2", APP_GUID, "m2", "남자 2번") &&
         PumpReal([&] { return PI->dpipPlayer[4] == woman.id && PI->dpipPlayer[1] == stranger.id; }) &&
         PumpReal([&] { return woman.session->Players().size() == 3 && stranger.session->Players().size() == 3; });
}

}  // namespace coupletest
