// The program's dialog templates and their control ids.
#pragma once

#include "platform/Dialog.h"

enum : int {
  IDD_TREATY = 114,
  IDC_TREATY_LIST = 1000,
  IDC_TREATY_YES = 1048,
};

// The template of a dialog id, or null.
const platform::DialogTemplate* FindDialogTemplate(int id);
// Makes DialogBox(..., MAKEINTRESOURCE(id), ...) find these templates.
void InstallDialogTemplates();
