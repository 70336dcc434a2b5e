// The templates of the make-room dialog and the room dialog.
#pragma once

#include "frontend/CLobby.h"          // the profile list id the room dialog shares
#include "resources/LobbyTemplates.h"  // the buttons it shares with the lobby
#include "net/CDirectPlay4.h"  // the room list ids the peer session writes into
#include "platform/Dialog.h"

enum : int {
  IDD_MAKEROOM = 107,
  IDD_ROOM = 108,
  IDC_ROOM_NAME_EDIT = 1005,
  IDC_ROOM_TYPE = 1043,
  IDC_MAKEROOM_BACK = 1023,
  IDC_ROOM_TITLE = 1005,
  IDC_ROOM_CHAT_EDIT = 1012,
};

const platform::DialogTemplate* FindRoomTemplate(int id);
