// The lobby: its modal dialog holds the frame loop while the member is in the lobby, a room or
// the channel list; the server client fills its lists through AddListLine and AddChatLine.
#pragma once

#include <cstdint>

#include "platform/Win32.h"

class CLobby {
 public:
  CLobby();
  virtual ~CLobby() = default;

  void InitializeValue();
  void InitializeResource();
  void DeleteResource();
  // One frame of ID_SCREENMODE_LOBBY: runs the lobby dialog.
  void Main();

  void AddListLine(HWND dialog, int listId, const char* text, COLORREF colour);
  void AddChatLine(const char* text, COLORREF colour);

  std::uint8_t m_bClickInLobby = 0;
  std::uint8_t m_bMakingRoom = 0;
  std::uint8_t m_bGameStarting = 0;
  std::uint8_t m_bChannelMoving = 0;
  std::uint8_t m_bToWardrobe = 0;
  std::int32_t m_iMakeRoomType = 0;
  std::int32_t m_iStartCount = 5;
};
