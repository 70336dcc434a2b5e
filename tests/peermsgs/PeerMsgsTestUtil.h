// A room client in one test process: its record, its screens' objects and a log to read back,
// and raw session members standing in for the other players.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../peer/PeerTestUtil.h"
#include "core/CLog.h"
#include "core/Globals.h"
#include "core/ScreenModes.h"
#include "couple/BoundlessChat.h"
#include "couple/CAdamEve.h"
#include "couple/CEatFood.h"
#include "couple/COctopus.h"
#include "couple/SelectGame.h"
#include "couple/SubwayGame.h"
#include "engine/CCamera.h"
#include "meeting/EyeView.h"
#include "meeting/SelectPartner.h"
#include "meeting/SpeedQuiz.h"
#include "net/CDirectPlay4.h"
#include "net/CPlayer_info.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/Files.h"
#include "platform/Settings.h"

namespace peermsgs {

// Builds the client's globals for each test and takes them down again. DP is left to the test,
// which creates it when it needs one; TearDown deletes it. A derived fixture that overrides SetUp
// or TearDown has to call these too.
class ClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::UseRealClock();
    platform::PumpEvents(0);
    // The process id keeps test processes running at the same time out of each other's files.
    dir_ = ::testing::TempDir() + "peermsgs" + std::to_string(::getpid());
    // The folder must exist before the log is opened. The game's path textfile\TV.log ends up here
    // as TextFile/TV.log, which is where Log() reads it.
    ASSERT_EQ(std::system(("mkdir -p '" + dir_ + "/TextFile'").c_str()), 0);
    platform::SetDataDirectory(dir_);
    g_Log.Open("textfile\\TV.log");
    PI = new CPlayer_info();
    PI->InitializeValue();
    g_pEyeView = new EyeView();
    g_pSpeedQuiz = new SpeedQuiz();
    g_pSelectPartner = new SelectPartner();
    g_pSelectGame = new SelectGame();
    g_pAdamEve = new CAdamEve();
    g_pEatFood = new CEatFood();
    g_pOctopus = new COctopus();
    g_pSubwayGame = new SubwayGame();
    g_pBoundlessChat = new BoundlessChat();
    g_pCC = new CCamera();
    // The client is man 1: sex 1 and index 1 count from one, while the player number is the slot
    // and counts from zero. Men have slots 0 to 3, women 4 to 7.
    g_iMySex = 1;
    nMyIndex = 1;
    g_iMyPlayerNo = 0;
    g_iRoomType = ROOM_TYPE_4_4;
    SCREENMODE = ID_SCREENMODE_LOBBY;
    port_ = peertest::NextPort(7);
    setenv("TELLURIVAN_PEER_PORT", std::to_string(port_).c_str(), 1);
    setenv("TELLURIVAN_BIND_ADDRESS", "127.0.0.2", 1);
    platform::ReloadSettings();
  }
  // DP goes first, while the record and screen objects its receivers write to still exist. In a
  // test that made no DP the delete does nothing.
  void TearDown() override {
    delete DP;
    DP = nullptr;
    delete g_pCC;
    g_pCC = nullptr;
    delete g_pBoundlessChat;
    g_pBoundlessChat = nullptr;
    delete g_pSubwayGame;
    g_pSubwayGame = nullptr;
    delete g_pOctopus;
    g_pOctopus = nullptr;
    delete g_pEatFood;
    g_pEatFood = nullptr;
    delete g_pAdamEve;
    g_pAdamEve = nullptr;
    delete g_pSelectGame;
    g_pSelectGame = nullptr;
    delete g_pSelectPartner;
    g_pSelectPartner = nullptr;
    delete g_pSpeedQuiz;
    g_pSpeedQuiz = nullptr;
    delete g_pEyeView;
    g_pEyeView = nullptr;
    delete PI;
    PI = nullptr;
    SCREENMODE = 0;
    g_Log.Close();
    platform::SetDataDirectory("");
    unsetenv("TELLURIVAN_PEER_PORT");
    unsetenv("TELLURIVAN_BIND_ADDRESS");
    // Reloaded after the variables are gone, so that this test's port and address do not stay in
    // the settings.
    platform::ReloadSettings();
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  // Closes the log so that everything written is in the file, reads it, then opens it again so the
  // test can go on logging. Binary mode keeps the \r\n that HasLine looks for.
  std::string Log() {
    g_Log.Close();
    std::ifstream in(dir_ + "/TextFile/TV.log", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    g_Log.Open("textfile\\TV.log");
    return ss.str();
  }
  // Only the end of the line is tied down, so text in front of the message does not matter.
  bool HasLine(const std::string& log, const std::string& line) { return log.find(line + "\r\n") != std::string::npos; }

  std::string dir_;
  int port_ = 0;
};

// A message of `size` bytes: the type, then 32-bit values from offset 4, then a text at `textAt`.
inline std::vector<BYTE> Message(DWORD type, std::initializer_list<std::int32_t> values, int textAt = -1,
                                 const std::string& text = {}) {
  // Starts zeroed at the type's full size, so values not given read as 0. The values are not
  // checked against that size; the caller must not pass more than fit.
  std::vector<BYTE> m(PeerMessageSize(type), 0);
  std::memcpy(m.data(), &type, 4);
  std::size_t at = 4;
  for (std::int32_t v : values) {
    std::memcpy(m.data() + at, &v, 4);
    at += 4;
  }
  // The text is cut at the end of the message and gets no terminator when it fills the field.
  // textAt must not lie beyond the message, or the unsigned subtraction wraps.
  if (textAt >= 0) std::memcpy(m.data() + textAt, text.data(), std::min(text.size(), m.size() - textAt));
  return m;
}

// Copies the bytes out, so the offset need not be aligned. The caller makes sure that four bytes
// exist at that offset.
inline std::int32_t I32(const std::vector<BYTE>& m, std::size_t at) {
  std::int32_t v = 0;
  std::memcpy(&v, m.data() + at, 4);
  return v;
}

// Messages of `type` a raw member has received, with their sender and destination.
inline std::vector<platform::PeerEvent> OfType(const peertest::Node& n, DWORD type) {
  // Keeps the order of Messages(), so back() is the latest one. A message shorter than four bytes
  // counts as type 0.
  std::vector<platform::PeerEvent> out;
  for (const auto& e : n.Messages()) {
    DWORD t = 0;
    if (e.data.size() >= 4) std::memcpy(&t, e.data.data(), 4);
    if (t == type) out.push_back(e);
  }
  return out;
}

}  // namespace peermsgs
