#include "resources/LobbyTemplates.h"

#include "platform/Edit.h"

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

constexpr DWORD kButton = static_cast<DWORD>(WS_VISIBLE | WS_TABSTOP) | BS_OWNERDRAW;
constexpr DWORD kList = static_cast<DWORD>(WS_VISIBLE | WS_VSCROLL | WS_TABSTOP) | LBS_NOTIFY | LBS_HASSTRINGS |
                        LBS_NOINTEGRALHEIGHT;

// The lobby: lists and edits are placed in pixels when it starts, the buttons keep these places
// (the skins are drawn at fixed screen places over them). Ids 1019/1020/1025/1026/1005/1013 are
// the lists and the count the server client writes into.
const DialogItem kLobbyItems[] = {
    {"button", "", IDC_ADVERT_LEFT, kButton, 0, 0, 1, 1},
    {"button", "", IDC_ADVERT_RIGHT, kButton, 1, 0, 1, 1},
    {"edit", "", 1005, static_cast<DWORD>(WS_VISIBLE) | ES_READONLY, 500, 83, 20, 9},
    {"button", "옷장으로 가기", IDC_WARDROBE, kButton, 0, 300, 60, 20},
    {"button", "쇼핑몰로가기", IDC_MALL, kButton, 60, 300, 60, 20},
    {"button", "채널", IDC_CHANNEL, kButton, 0, 72, 52, 38},
    {"listbox", "", 1013, kList | LBS_NOSEL | LBS_OWNERDRAWFIXED, 25, 206, 371, 156},
    {"button", "전체", IDC_ALL, kButton, 310, 376, 30, 14},
    {"button", "종료하기", IDC_QUIT, kButton, 120, 300, 60, 20},
    {"edit", "", IDC_CHAT_EDIT, static_cast<DWORD>(WS_VISIBLE | WS_TABSTOP) | ES_AUTOHSCROLL, 8, 378, 298, 12},
    {"listbox", "", 1019, kList, 407, 103, 117, 142},
    {"listbox", "", 1020, kList, 137, 104, 154, 90},
    {"button", "방 만들기", IDC_MAKE_ROOM, kButton, 180, 300, 60, 20},
    {"button", "방 참가하기", IDC_JOIN_ROOM, kButton, 240, 300, 60, 20},
    {"listbox", "", 1025, kList | LBS_NOSEL, 407, 273, 117, 112},
    {"listbox", "", 1026, kList | LBS_NOSEL, 300, 104, 96, 90},
    {"button", "귀속말", IDC_WHISPER, kButton, 340, 376, 30, 14},
    {"button", "홈페이지", IDC_HOME_PAGE, kButton, 300, 300, 60, 20},
    {"button", "", IDC_TITLE_ANIM, kButton, 2, 0, 1, 1},
};

const DialogTemplate kLobbyTemplates[] = {
    {IDD_LOBBY, static_cast<DWORD>(WS_POPUP) | DS_SETFONT, 0, 0, 533, 400, "", "굴림체", 9, kLobbyItems,
     static_cast<int>(sizeof kLobbyItems / sizeof kLobbyItems[0])},
    {IDD_CHANNEL, static_cast<DWORD>(WS_POPUP) | DS_SETFONT, 0, 0, 267, 124, "", "굴림체", 9, kChannelItems,
     static_cast<int>(sizeof kChannelItems / sizeof kChannelItems[0])},
};

}  // namespace

const DialogTemplate* FindLobbyTemplate(int id) {
  for (const DialogTemplate& t : kLobbyTemplates)
    if (t.id == id) return &t;
  return nullptr;
}
