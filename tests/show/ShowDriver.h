// Steps of the show's last stages as a player takes them through the automation socket: shared by
// the whole-show tests and the fault tests.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../program/ClientProcess.h"
#include "../program/RoomDriver.h"
#include "../program/ScreenPixels.h"
#include "common/LocalGameServer.h"
#include "net/ServerPackets.h"

namespace showdriver {

using roomdriver::Load;
using roomdriver::Pause;
using roomdriver::Picture;
using roomdriver::ScreenPixel;

// Types `text` as the last words once their window has slid in and rests at (61,44), as a
// player waits for it.
inline std::string TypeLastWords(ClientProcess& c, const std::string& text) {
  const Picture window = Load("Images/Lsgm/LastMent.pic");
  // Window pixels left of where any slide step draws it.
  std::vector<std::pair<int, int>> marks;
  for (int y = 8; y < 216; y += 23)
    for (int x = 2; x < 48; x += 9)
      if (window.At(x, y) != PackRGB16(true, 0, 0, 255)) marks.push_back({x, y});
  if (marks.size() < 10) return "too few window pixels";
  for (int waited = 0; waited < 30000; waited += 100, Pause(100)) {
    bool rests = true;
    for (auto [x, y] : marks) rests = rests && ScreenPixel(c, 61 + x, 44 + y) == window.At(x, y);
    if (!rests) continue;
    c.Command("text " + text);
    return "";
  }
  return "the last words' window did not open";
}

// Clicks face `n` (1-4 of the other sex) of the final choice until the stage ends: the faces
// take clicks once the last words have all been shown, and a click after the choice changes
// nothing.
inline void ChooseFace(ClientProcess& c, int n) {
  static constexpr int kFace[5][2] = {{}, {143, 324}, {293, 97}, {507, 97}, {657, 324}};
  const std::string at = std::to_string(kFace[n][0]) + " " + std::to_string(kFace[n][1]);
  for (int waited = 0; waited < 90000 && c.Command("probe screenmode") == "37"; waited += 300) {
    c.Command("move " + at);
    c.Command("click " + at);
    Pause(300);
  }
}

// Presses the meeting result's exit button until the client leaves it.
inline void LeaveMeetingResult(ClientProcess& c) {
  for (int waited = 0; waited < 60000 && c.Command("probe screenmode") == "39"; waited += 500) {
    c.Command("move 677 518");
    c.Command("click 677 518");
    Pause(500);
  }
}

// The level-ups and the prize codes the server received, by member.
inline void LevelsAndPrizes(const tools::LocalGameServer& server, std::map<std::string, std::vector<DWORD>>* levels,
                            std::map<std::string, std::vector<DWORD>>* prizes) {
  for (const auto& p : server.Received()) {
    const std::string who = server.UserOf(p.client);
    if (p.id == PKT_LEVEL_UP::ID && p.bytes.size() >= sizeof(PKT_LEVEL_UP)) {
      PKT_LEVEL_UP q;
      std::memcpy(&q, p.bytes.data(), sizeof q);
      (*levels)[who].push_back(q.dwLevel);
    }
    if (p.id == PKT_INCREASE_MONEY::ID && p.bytes.size() >= sizeof(PKT_INCREASE_MONEY)) {
      PKT_INCREASE_MONEY q;
      std::memcpy(&q, p.bytes.data(), sizeof q);
      (*prizes)[who] = {q.dwType[0], q.dwType[1], q.dwType[2], q.dwType[3]};
    }
  }
}

}  // namespace showdriver
