// The templates of the make-room dialog and the room dialog.
#pragma once

#include "net/CDirectPlay4.h"  // the room list ids the peer session writes into
#include "platform/Dialog.h"

enum : int {
  IDD_MAKEROOM = 107,
  IDD_ROOM = 108,
  IDC_ROOM_NAME_EDIT = 1005,
  IDC_ROOM_TYPE = 1043,
  IDC_MAKE_ROOM = 1021,
  IDC_MAKEROOM_BACK = 1023,
  IDC_ROOM_TITLE = 1005,
  IDC_ROOM_CHAT_EDIT = 1012,
  IDC_ALL = 1015,
  IDC_PROFILE_LIST = 1025,
  IDC_WHISPER = 1027,
};

const platform::DialogTemplate* FindRoomTemplate(int id);
