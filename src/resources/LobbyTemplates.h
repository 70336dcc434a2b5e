// The lobby's dialog templates (the lobby and the channel list) and their control ids.
#pragma once

#include "platform/Dialog.h"

enum : int {
  IDD_LOBBY = 105,
  IDC_ADVERT_LEFT = 1001,
  IDC_ADVERT_RIGHT = 1002,
  IDC_WARDROBE = 1006,
  IDC_MALL = 1008,
  IDC_CHANNEL = 1009,
  IDC_ALL = 1015,
  IDC_QUIT = 1016,
  IDC_CHAT_EDIT = 1017,
  IDC_MAKE_ROOM = 1021,
  IDC_JOIN_ROOM = 1022,
  IDC_WHISPER = 1027,
  IDC_HOME_PAGE = 1044,
  IDC_TITLE_ANIM = 1047,
  IDD_CHANNEL = 115,
  IDC_CHANNEL_LIST = 1000,
  IDC_CHANNEL_MOVE = 1049,
  IDC_CHANNEL_CANCEL = 1050,
};

// The template of a lobby dialog id, or null.
const platform::DialogTemplate* FindLobbyTemplate(int id);
