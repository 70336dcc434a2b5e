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

  // The channel list's 36 lines (headings, channels 1..21, blanks).
  static int ChannelToLine(int channel);
  static const char* GetChannelLineText(int line);
  // Writes the 36 lines with the user counts into the channel dialog's list.
  void FillChannelList();
  // Ends the channel dialog (CMySocket2::m_hChannelDlg) after a move.
  void EndChannelDialog();

  std::uint8_t m_bClickInLobby = 0;
  std::uint8_t m_bMakingRoom = 0;
  std::uint8_t m_bGameStarting = 0;
  std::uint8_t m_bChannelMoving = 0;
  std::uint8_t m_bToWardrobe = 0;
  std::int32_t m_iMakeRoomType = 0;
  std::int32_t m_iStartCount = 5;
  // Users in channels 1..21 (entry n - 1 for channel n), from the server.
  std::int32_t m_iChannelUserCount[21] = {};
};
