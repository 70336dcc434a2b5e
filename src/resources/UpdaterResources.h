// The updater's dialog template and its control ids; its version data lives in the .cpp.
#pragma once

#include "platform/Dialog.h"

enum : int {
  IDC_PROGRESS_FRAME = 1029,
  IDC_UPDATE_STATUS = 1030,
  IDC_UPDATE_CANCEL = 1033,
};

// The status dialog CHECKVER1: the progress frame, the status line and the cancel button.
const platform::DialogTemplate& CheckVer1Template();

