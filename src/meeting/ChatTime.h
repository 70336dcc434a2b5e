// The chat time: the room talks in the eye view's chat window for five chat units under the
// stage clock; in a survival room the second elimination follows.
#pragma once

#include <cstdint>

#include "core/CTimer.h"
#include "platform/Win32.h"

// The chat unit in ms; the chat lasts five units.
constexpr DWORD g_iChatTime = 20000;

class ChatTime {
 public:
  ChatTime();
  virtual ~ChatTime() = default;

  void InitializeValue();
  // One frame of ID_SCREENMODE_CHATTING_TIME.
  void Main();

  std::int32_t game_mode = 0;  // 0 MC lines and opening, 1 chatting, 2 closing, 3 survival elimination
  std::uint8_t m_bMentSaid = 0;
  std::uint8_t m_bNoticeGiven = 0;
  std::uint8_t m_bSurvivalSynced = 0;
  CTimer m_ChatTimer;
};
