#include "resources/UpdaterResources.h"

#include "platform/Controls.h"
#include "platform/Edit.h"

namespace {

using platform::DialogItem;
using platform::DialogTemplate;

const DialogItem kCheckVer1Items[] = {
    {"static", "", IDC_PROGRESS_FRAME, static_cast<DWORD>(WS_VISIBLE | WS_GROUP) | SS_CENTER, 4, 4, 97, 11},
    {"edit", "", IDC_UPDATE_STATUS,
     static_cast<DWORD>(WS_VISIBLE | WS_TABSTOP) | ES_READONLY | ES_CENTER | ES_AUTOHSCROLL, 4, 19, 97, 12},
    {"button", "취소", IDC_UPDATE_CANCEL, static_cast<DWORD>(WS_VISIBLE | WS_TABSTOP) | BS_PUSHBUTTON, 4, 35, 97, 13},
};

// Centred, with a caption and a sizing border and no system menu; its size leaves the controls'
// margin of 4 units on every side.
const DialogTemplate kCheckVer1 = {
    0, static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_THICKFRAME) | DS_CENTER | DS_SETFONT, 0, 0, 105, 52,
    "텔루리반미팅 자동 업그레이드", "굴림", 9, kCheckVer1Items,
    static_cast<int>(sizeof kCheckVer1Items / sizeof kCheckVer1Items[0])};

}  // namespace

// The version data, as text in a section of its own so that it can be read from the executable
// file (readelf -p .tvversion Tvupdate), as a version resource is read from a program.
[[gnu::used, gnu::section(".tvversion")]] extern const char kTvupdateVersionBlock[] =
    "FileVersion=1,0,2,8\0ProductVersion=1,0,2,8\0InternalName=KestaH2\0FileDescription=KestaH2\0"
    "OriginalFilename=Tvupdate";

const platform::DialogTemplate& CheckVer1Template() { return kCheckVer1; }
