#include "resources/DialogTemplates.h"

#include "platform/Edit.h"
#include "resources/LobbyTemplates.h"
#include "resources/RoomTemplates.h"

namespace {

using platform::DialogItem;
using platform::DialogTemplate;

// The terms of use: a list of owner-drawn lines and the YES button; the dialog places both in
// pixels when it starts.
const DialogItem kTreatyItems[] = {
    {"listbox", "", IDC_TREATY_LIST,
     static_cast<DWORD>(WS_VISIBLE | WS_VSCROLL | WS_TABSTOP) | LBS_NOSEL | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS | LBS_OWNERDRAWVARIABLE,
     23, 14, 98, 42},
    {"button", "YES", IDC_TREATY_YES, static_cast<DWORD>(WS_VISIBLE | WS_TABSTOP) | BS_OWNERDRAW, 130, 77, 50, 14},
};

const DialogTemplate kTemplates[] = {
    {IDD_TREATY, static_cast<DWORD>(WS_POPUP) | DS_SYSMODAL | DS_SETFONT, 0, 0, 187, 98, "", "굴림체", 9, kTreatyItems,
     static_cast<int>(sizeof kTreatyItems / sizeof kTreatyItems[0])},
};

}  // namespace

const DialogTemplate* FindDialogTemplate(int id) {
  for (const DialogTemplate& t : kTemplates)
    if (t.id == id) return &t;
  if (const platform::DialogTemplate* t = FindLobbyTemplate(id)) return t;
  return FindRoomTemplate(id);
}

void InstallDialogTemplates() { platform::SetDialogTemplateFinder(FindDialogTemplate); }
