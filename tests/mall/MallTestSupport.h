// The whole client in the test's process, logged in against the local server and taken from the
// lobby into the shopping mall; a scenario then drives the mall frame by frame itself.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../LiveClient.h"
#include "../card/CardTestSupport.h"
#include "core/Globals.h"
#include "engine/CBitmap.h"
#include "engine/CDirectDraw4.h"
#include "frontend/CItemList.h"
#include "frontend/CLobby.h"
#include "frontend/Shoppingmall.h"
#include "net/CMySocket2.h"
#include "net/CPlayer_info.h"
#include "common/SkrWriter.h"
#include "platform/Clock.h"
#include "platform/Mixer.h"
#include "platform/Text.h"
#include "platform/EventLoop.h"
#include "platform/Video.h"
#include "platform/Window.h"
#include "resources/LobbyTemplates.h"

namespace malltest {

// Dispatches what is queued, for up to `ms` of real time or until `done` holds.
inline bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
  for (int spins = 0;; ++spins) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    if (done && done()) return true;
    // Sockets and the server's thread run on real time, whatever the game clock does.
    platform::PumpEvents(5);
    if (spins * 5 > ms) return false;
  }
}
inline void Pump() { PumpUntil(nullptr, 0); }

// One frame of the mall, then what it queued (list paints, the server's answers so far).
inline void Frame() {
  g_pShoppingmall->Main();
  Pump();
}
inline void Frames(int n) {
  for (int i = 0; i < n; ++i) Frame();
}

// The mouse at (x, y), as the window system would move it; a click there when asked.
inline void MoveTo(int x, int y) {
  platform::InjectMouseMove(x, y);
  Pump();
}
inline void ClickAt(int x, int y) {
  platform::InjectMouseMove(x, y);
  platform::InjectMouseButton(0, true, x, y);
  platform::InjectMouseButton(0, false, x, y);
  Pump();
}

// Line `line` of a mall list, 14 pixels a line from its top.
inline void ClickLine(HWND list, int line) {
  RECT r{};
  GetWindowRect(list, &r);
  ClickAt(r.left + 30, r.top + 7 + 14 * line);
}

// The names a list without strings shows (its lines' item data).
inline std::vector<std::string> Names(HWND list) {
  std::vector<std::string> out;
  const int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    const auto data = SendMessage(list, LB_GETITEMDATA, i, 0);
    out.emplace_back(data ? reinterpret_cast<const char*>(data) : "");
  }
  return out;
}
inline std::vector<std::string> Texts(HWND list) {
  std::vector<std::string> out;
  const int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[128] = {};
    SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    out.emplace_back(text);
  }
  return out;
}

inline platform::Surface& Visible() { return g_pDD->m_pPrimarySurface->surface(); }
inline platform::Surface& Frame16() { return g_pShoppingmall->m_pSurface->surface(); }

// The catalogue index of a code in the client's catalogue.
inline int Index(const char* code) { return g_pItemList->FindItemIndex(code); }

// The clerk's lines of one kind in the data set's source, as written (UTF-8).
inline std::vector<std::string> SourceLines(const std::string& kind) {
  std::ifstream in(TELLURIVAN_SOURCE_DIR "/data/TextFile/smmcment.skr.txt", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string all = ss.str();
  std::vector<std::string> out;
  for (std::size_t at = all.find('<'); at != std::string::npos; at = all.find('<', at + 1)) {
    const std::string record = all.substr(at + 1, all.find('>', at) - at - 1);
    const std::size_t a = record.find('#'), b = record.find('#', a + 1);
    if (record.substr(0, a) == kind) out.push_back(record.substr(b + 1));
  }
  return out;
}
// The same, as the program holds them (CP949).
inline std::vector<std::string> Lines(const std::string& kind) {
  std::vector<std::string> out;
  for (const std::string& line : SourceLines(kind)) out.push_back(platform::Utf8ToCp949(line));
  return out;
}
inline bool IsLine(const std::string& kind, const std::string& text) {
  for (const std::string& line : Lines(kind))
    if (line == text) return true;
  return false;
}

// The balloon's text as the last frame drew it.
inline std::string Balloon() { return g_pShoppingmall->m_szBalloonShown; }

// Plays of one sound file recorded so far.
inline int Plays(const char* file) { return cardtest::Plays(file); }

// True when `on` shows the rectangle `r` of the picture at (x, y), blue left out.
inline bool Shows(CBitmap* picture, RECT r, int x, int y, platform::Surface* on) {
  return picture && picture->m_pSurface && cardtest::Shows(picture->m_pSurface->surface(), r, x, y, cardtest::Blue(), on);
}

// How many pixels of the rectangle on `s` have the colour.
inline int CountColour(platform::Surface& s, RECT r, COLORREF colour) {
  const std::uint16_t c = cardtest::Colour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += s.PixelAt(x, y) == c;
  return n;
}

class Mall : public LiveClient {
 protected:
  Mall() {
    clockStart_ = 100000;
    recordAudio_ = true;
    withServer_ = true;
  }
  // The member `buyer` (a man) owning `items` and `money`; the server prices every catalogue item
  // at its list price, buys at 100 % and pays 50 % on a sale.
  void Member(const std::vector<std::string>& items, long long money) {
    ASSERT_EQ(server_.RunCommand("user buyer 1 pw"), "ok");
    for (const std::string& code : items) ASSERT_EQ(server_.RunCommand("item buyer " + code), "ok");
    ASSERT_EQ(server_.RunCommand("money buyer " + std::to_string(money)), "ok");
    ASSERT_EQ(server_.RunCommand("catalogue " + dir_ + "/TextFile/listbox_item2.skr").rfind("ok ", 0), 0u);
    s_items = static_cast<int>(items.size());
  }
  // Logs in, goes to the lobby, leaves the channel dialog and presses the mall button; then runs
  // `scenario` once the mall is in mode 90 (its first frame not yet run). The client closes after it.
  void RunInMall(void (*scenario)()) {
    s_scenario = scenario;
    s_stage = 0;
    s_entered = false;
    Run([](int n) {
      switch (s_stage) {
        case 0:
          if (n < 2 || !CS || CS->m_bConnected != 1) return n < 20000;
          CS->SendIDPasswordMessage("buyer", "pw");
          s_stage = 1;
          return true;
        case 1:
          // Logged in: the card's money and the owned items have come.
          if (PI->MyItemCount != s_items || CS->m_iChannel == 0) return n < 40000;
          SCREENMODE = ID_SCREENMODE_LOBBY;
          s_stage = 2;
          return true;
        case 2:
          if (!CS->m_hLobbyDlg || !CS->m_hChannelDlg) return n < 60000;
          SendMessage(CS->m_hChannelDlg, WM_COMMAND, IDC_CHANNEL_CANCEL, 0);
          s_stage = 3;
          return true;
        case 3:
          if (CS->m_hChannelDlg || g_pLobby->m_bClickInLobby) return n < 80000;
          SendMessage(CS->m_hLobbyDlg, WM_COMMAND, IDC_MALL, 0);
          s_stage = 4;
          return true;
        default:
          if (SCREENMODE != ID_SCREENMODE_SHOPPINGMALL || s_entered) return false;
          s_entered = true;
          s_scenario();
          return false;
      }
    });
    EXPECT_TRUE(s_entered) << "the mall was not reached, stage " << s_stage;
  }

  static inline void (*s_scenario)() = nullptr;
  static inline int s_stage = 0;
  static inline int s_items = 0;
  static inline bool s_entered = false;
};

}  // namespace malltest
