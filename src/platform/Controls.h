// Stands in for the system controls the dialogs use: buttons, list boxes, drop-down list combo
// boxes and statics (the edit lives in Edit.h), with the owner-draw and control-colour
// conversations they hold with their parents, and window painting on the screen surface.
#pragma once

#include "platform/Gdi.h"
#include "platform/Win32.h"

using ULONG_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;

// Button styles, notifications and messages.
enum : DWORD {
  BS_PUSHBUTTON = 0x0000,
  BS_DEFPUSHBUTTON = 0x0001,
  BS_OWNERDRAW = 0x000B,
  BS_TYPEMASK = 0x000F,
};
enum : UINT {
  BN_CLICKED = 0,
  BM_GETSTATE = 0x00F2,
  BM_SETSTATE = 0x00F3,
  BM_CLICK = 0x00F5,
  BST_PUSHED = 0x0004,
  BST_FOCUS = 0x0008,
};

// List box styles, messages, notifications and answers.
enum : DWORD {
  LBS_NOTIFY = 0x0001,
  LBS_SORT = 0x0002,
  LBS_OWNERDRAWFIXED = 0x0010,
  LBS_OWNERDRAWVARIABLE = 0x0020,
  LBS_HASSTRINGS = 0x0040,
  LBS_NOINTEGRALHEIGHT = 0x0100,
  LBS_NOSEL = 0x4000,
};
enum : UINT {
  LB_ADDSTRING = 0x0180,
  LB_INSERTSTRING = 0x0181,
  LB_DELETESTRING = 0x0182,
  LB_RESETCONTENT = 0x0184,
  LB_SETCURSEL = 0x0186,
  LB_GETCURSEL = 0x0188,
  LB_GETTEXT = 0x0189,
  LB_GETTEXTLEN = 0x018A,
  LB_GETCOUNT = 0x018B,
  LB_GETTOPINDEX = 0x018E,
  LB_FINDSTRINGEXACT = 0x01A2,
  LB_SETTOPINDEX = 0x0197,
  LB_GETITEMDATA = 0x0199,
  LB_SETITEMDATA = 0x019A,
  LB_SETITEMHEIGHT = 0x01A0,
  LB_GETITEMHEIGHT = 0x01A1,
  LBN_SELCHANGE = 1,
  LBN_DBLCLK = 2,
};
constexpr LRESULT LB_ERR = -1;

// Combo box styles, messages and notifications (drop-down lists only).
enum : DWORD {
  CBS_DROPDOWN = 0x0002,
  CBS_DROPDOWNLIST = 0x0003,
  CBS_SORT = 0x0100,
};
enum : UINT {
  CB_GETCOUNT = 0x0146,
  CB_GETCURSEL = 0x0147,
  CB_GETLBTEXT = 0x0148,
  CB_GETLBTEXTLEN = 0x0149,
  CB_ADDSTRING = 0x0143,
  CB_DELETESTRING = 0x0144,
  CB_INSERTSTRING = 0x014A,
  CB_RESETCONTENT = 0x014B,
  CB_SETCURSEL = 0x014E,
  CB_SHOWDROPDOWN = 0x014F,
  CB_GETITEMDATA = 0x0150,
  CB_SETITEMDATA = 0x0151,
  CB_GETDROPPEDSTATE = 0x0157,
  CBN_SELCHANGE = 1,
  CBN_DROPDOWN = 7,
  CBN_CLOSEUP = 8,
};
constexpr LRESULT CB_ERR = -1;

// Static styles.
enum : DWORD {
  SS_LEFT = 0x0000,
  SS_CENTER = 0x0001,
  SS_RIGHT = 0x0002,
};

// Dialog codes a control answers to WM_GETDLGCODE.
enum : LRESULT {
  DLGC_WANTARROWS = 0x0001,
  DLGC_WANTTAB = 0x0002,
  DLGC_WANTALLKEYS = 0x0004,
  DLGC_WANTCHARS = 0x0080,
  DLGC_DEFPUSHBUTTON = 0x0010,
  DLGC_UNDEFPUSHBUTTON = 0x0020,
  DLGC_BUTTON = 0x2000,
};

// Owner draw.
enum : UINT {
  ODT_LISTBOX = 2,
  ODT_COMBOBOX = 3,
  ODT_BUTTON = 4,
  ODA_DRAWENTIRE = 0x0001,
  ODA_SELECT = 0x0002,
  ODA_FOCUS = 0x0004,
  ODS_SELECTED = 0x0001,
  ODS_DISABLED = 0x0004,
  ODS_FOCUS = 0x0010,
};

struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;  // -1 (as UINT) for an empty list
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};

struct MEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  ULONG_PTR itemData;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
};

// Contexts on the screen surface for a window's client area, clipped to the window and its
// ancestors. Without a screen surface they draw on nothing (every call on them is harmless).
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);

// The mouse goes to the capturing window until it is released.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

namespace platform {

// The brush and colours a control paints with: asks its parent with `ctlColorMsg`; a parent that
// answers nothing gives the system colours (`fallback`).
HBRUSH ControlBrush(HWND control, HDC dc, UINT ctlColorMsg, COLORREF fallback);
// Fills `rect` (client coordinates of `hwnd`) with a brush; a pattern brush tiles from `hwnd`'s
// parent dialog client origin, as the dialog's own background does.
void FillWithBrush(HWND hwnd, HDC dc, const RECT& rect, HBRUSH brush);
// The font a control paints with (WM_GETFONT, else the dialog's, else the default gothic).
HFONT ControlFont(HWND control);
// Marks a window and all its descendants for painting.
void InvalidateTree(HWND hwnd);
// Repaints what a top-level window covered (the visible top-level windows under it that meet
// `screenRect`), after it was hidden, moved or closed.
void RepaintUncovered(HWND hwnd, const RECT& screenRect);

// Registration of the control classes ("button", "listbox", "combobox", "static").
bool RegisterControlClass(const char* className);

}  // namespace platform
