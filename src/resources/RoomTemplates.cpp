/*
 * Holds the fixed layouts of the make-room dialog and the room dialog and finds them by dialog id.
 * Each template points to its own item array, and the dialog code reads class, text, id, style and
 * place from there. Nothing here changes at run time. FindDialogTemplate asks here last, after its
 * own table and the lobby's.
 */
#include "resources/RoomTemplates.h"

#include "platform/Controls.h"
#include "platform/Edit.h"

namespace {

using platform::DialogItem;
using platform::DialogTemplate;

constexpr DWORD kVis = WS_VISIBLE | WS_TABSTOP;

// The combo box height of 60 includes the opened list, as in Win32, so it reaches to 100, past the
// dialog's height of 76.
const DialogItem kMakeRoomItems[] = {
    {"edit", "", IDC_ROOM_NAME_EDIT, kVis | ES_AUTOHSCROLL, 89, 24, 105, 10},
    {"combobox", "", IDC_ROOM_TYPE, kVis | CBS_DROPDOWNLIST, 89, 40, 105, 60},
    {"button", "방 만들기", IDC_MAKE_ROOM, kVis | BS_OWNERDRAW, 40, 58, 60, 14},
    {"button", "메인 화면으로", IDC_MAKEROOM_BACK, kVis | BS_OWNERDRAW, 160, 58, 60, 14},
};

// The two LBS_SORT lists order their own strings, so a row's index need not follow the order of
// adding.
const DialogItem kRoomItems[] = {
    {"listbox", "", IDC_ROOM_CHAT_LIST,
     static_cast<DWORD>(WS_VISIBLE | WS_VSCROLL) | LBS_NOSEL | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS | LBS_OWNERDRAWFIXED,
     19, 45, 387, 249},
    {"button", "게임시작하기", IDC_GAME_START, kVis | BS_OWNERDRAW, 420, 290, 60, 14},
    {"listbox", "", IDC_MAN_LIST, kVis | LBS_SORT | LBS_NOTIFY | LBS_HASSTRINGS, 420, 38, 104, 41},
    {"edit", "", IDC_ROOM_TITLE, kVis | ES_READONLY | ES_CENTER, 46, 23, 123, 11},
    {"listbox", "", IDC_WOMAN_LIST, kVis | LBS_SORT | LBS_NOTIFY | LBS_HASSTRINGS, 420, 110, 104, 41},
    {"edit", "", IDC_ROOM_CHAT_EDIT, kVis | ES_AUTOHSCROLL, 8, 311, 299, 12},
    {"button", "전체", IDC_ALL, kVis | BS_OWNERDRAW, 310, 311, 25, 12},
    {"button", "메인화면으로", IDC_ROOM_LEAVE, kVis | BS_OWNERDRAW, 480, 290, 60, 14},
    {"listbox", "", IDC_PROFILE_LIST, static_cast<DWORD>(WS_VISIBLE) | LBS_NOSEL | LBS_HASSTRINGS, 420, 176, 104, 96},
    {"button", "귀속말", IDC_WHISPER, kVis | BS_OWNERDRAW, 337, 311, 25, 12},
};

const DialogTemplate kTemplates[] = {
    {IDD_MAKEROOM, static_cast<DWORD>(WS_POPUP) | DS_SETFONT, 0, 0, 269, 76, "", "굴림체", 9, kMakeRoomItems,
     static_cast<int>(sizeof kMakeRoomItems / sizeof kMakeRoomItems[0])},
    {IDD_ROOM, static_cast<DWORD>(WS_POPUP) | DS_SETFONT, 0, 0, 533, 333, "", "굴림체", 9, kRoomItems,
     static_cast<int>(sizeof kRoomItems / sizeof kRoomItems[0])},
};

}  // namespace

// The answer points into static storage: it stays valid for the whole run and must not be freed.
const DialogTemplate* FindRoomTemplate(int id) {
  for (const DialogTemplate& t : kTemplates)
    if (t.id == id) return &t;
  return nullptr;
}
