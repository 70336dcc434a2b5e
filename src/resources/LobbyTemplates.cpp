#include "resources/LobbyTemplates.h"

namespace {

using platform::DialogItem;
using platform::DialogTemplate;

// The channel list and its two skinned buttons; the dialog places them in pixels when it starts.
const DialogItem kChannelItems[] = {
    {"listbox", "", IDC_CHANNEL_LIST,
     static_cast<DWORD>(WS_VISIBLE | WS_VSCROLL | WS_TABSTOP) | LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT, 25,
     28, 158, 76},
    {"button", "이동", IDC_CHANNEL_MOVE, static_cast<DWORD>(WS_VISIBLE | WS_TABSTOP) | BS_OWNERDRAW, 191, 68, 55, 20},
    {"button", "취소", IDC_CHANNEL_CANCEL, static_cast<DWORD>(WS_VISIBLE | WS_TABSTOP) | BS_OWNERDRAW, 197, 90, 42, 19},
};

const DialogTemplate kLobbyTemplates[] = {
    {IDD_CHANNEL, static_cast<DWORD>(WS_POPUP) | DS_SETFONT, 0, 0, 267, 124, "", "굴림체", 9, kChannelItems,
     static_cast<int>(sizeof kChannelItems / sizeof kChannelItems[0])},
};

}  // namespace

const DialogTemplate* FindLobbyTemplate(int id) {
  for (const DialogTemplate& t : kLobbyTemplates)
    if (t.id == id) return &t;
  return nullptr;
}
