// The make-room dialog and the room dialog of the lobby.
#pragma once

#include <cstdint>

#include "platform/Win32.h"

// Runs the room dialog modally over the lobby dialog (from the create-room and join-room replies);
// returns when the member leaves or the countdown ends it.
void RunRoomDialog();
// Runs the make-room dialog modally over `owner`; a title sends the create-room request.
void RunMakeRoomDialog(HWND owner);

LRESULT MakeRoomProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT InRoomProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// What the room dialog needs from the lobby and the server client that is not theirs yet; a hook
// left null is skipped.
struct RoomDialogLink {
  void (*exitRoom)() = nullptr;            // CMySocket2::SendExitRoomMessage
  void (*clickSound)() = nullptr;
  void (*selectSound)() = nullptr;
  WNDPROC chatEditProc = nullptr;          // CLobby::ChatEditProc
  WNDPROC* oldEditProc = nullptr;          // CLobby::m_pfnOldEditProc
  void (*showHelp)() = nullptr;            // CLobby::ShowHelp
  std::int32_t* roomChatMode = nullptr;    // CLobby::m_iRoomChatMode; a private one when null
  void (*drawCell)(int cell) = nullptr;    // CLobby::DrawSkinButton
  HBRUSH (*skinBrush)(int which) = nullptr;  // 0 the make-room skin, 1 the room skin
};
extern RoomDialogLink g_roomLink;

extern char room_name[21];

// The user ID (12 characters from byte 9) of a line of the room's man or woman list, line -1
// meaning the selected one; false when there is none or the line is too short.
bool GetManListId(char* out, int line);
bool GetWomanListId(char* out, int line);

// 0 chat to the room, 1 whisper.
std::int32_t& RoomChatMode();
