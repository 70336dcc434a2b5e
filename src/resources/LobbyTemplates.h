// The lobby's dialog templates (the channel list) and their control ids.
#pragma once

#include "platform/Dialog.h"

enum : int {
  IDD_CHANNEL = 115,
  IDC_CHANNEL_LIST = 1000,
  IDC_CHANNEL_MOVE = 1049,
  IDC_CHANNEL_CANCEL = 1050,
};

// The template of a lobby dialog id, or null.
const platform::DialogTemplate* FindLobbyTemplate(int id);
