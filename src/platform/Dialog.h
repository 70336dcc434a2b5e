// Stands in for the system's dialog manager: dialogs built from templates (a table per dialog),
// modal loops that serve the whole queue and end from any depth, the dialog item helpers and the
// dialog keyboard (Enter for the default button, Escape for cancel, Tab between controls).
#pragma once

#include "platform/Controls.h"
#include "platform/Win32.h"

// Dialog styles.
enum : DWORD {
  DS_SYSMODAL = 0x0002,
  DS_SETFONT = 0x0040,
  DS_MODALFRAME = 0x0080,
  DS_CENTER = 0x0800,
};

enum : UINT {
  DM_GETDEFID = WM_USER + 0,
  DM_SETDEFID = WM_USER + 1,
};
constexpr WORD DC_HASDEFID = 0x534B;

inline const char* MAKEINTRESOURCE(int id) {
  return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(static_cast<WORD>(id)));
}

namespace platform {

// One control of a dialog template; the rectangle is in dialog units.
struct DialogItem {
  const char* className;  // "button", "listbox", "edit", "combobox", "static"
  const char* text;
  int id;
  DWORD style;  // WS_CHILD is implied
  short x, y, cx, cy;
  DWORD exStyle = 0;
};

// A dialog template: its place and size in dialog units (x, y from the owner's client origin
// unless DS_CENTER), its font (face and points), its controls.
struct DialogTemplate {
  int id;
  DWORD style;
  short x, y, cx, cy;
  const char* title;
  const char* fontFace;
  int pointSize;
  const DialogItem* items;
  int itemCount;
};

// Where DialogBox and CreateDialog find a template given by id (MAKEINTRESOURCE).
using DialogTemplateFinder = const DialogTemplate* (*)(int id);
void SetDialogTemplateFinder(DialogTemplateFinder finder);

// Modal dialogs now running, innermost last; for the automation dump.
int ModalDialogs(HWND* out, int max);
// True for a window made by the dialog manager.
bool IsDialog(HWND hwnd);

}  // namespace platform

// The template of a modal dialog may also be given directly. A dialog ended by EndDialog hides at
// once and gives its owner back at once; DialogBox returns its result when control unwinds to its
// loop. A loop ended by a modal-exit request (platform::RequestModalExit) returns IDCANCEL, one
// ended by WM_QUIT (which is posted again for the outer loop) returns -1, as does a failed start.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const platform::DialogTemplate* tmpl, HWND owner, DLGPROC proc,
                               LPARAM param);
INT_PTR DialogBoxParam(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM param);
inline INT_PTR DialogBox(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc) {
  return DialogBoxParam(instance, templateName, owner, proc, 0);
}
HWND CreateDialogIndirectParam(HINSTANCE instance, const platform::DialogTemplate* tmpl, HWND owner, DLGPROC proc,
                               LPARAM param);
HWND CreateDialogParam(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM param);
inline HWND CreateDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc) {
  return CreateDialogParam(instance, templateName, owner, proc, 0);
}
BOOL EndDialog(HWND dialog, INT_PTR result);
BOOL IsDialogMessage(HWND dialog, MSG* msg);
LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL MapDialogRect(HWND dialog, RECT* rect);

BOOL SetDlgItemText(HWND dialog, int id, const char* text);
UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
