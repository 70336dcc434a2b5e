// Stands in for the system "edit" control and the input method context of its window: CP949
// text with a byte limit, DBCS-aware editing, the clipboard, and Hangul composition of its own
// (2-set keyboard) with per-edit conversion modes.
#pragma once

#include "platform/Win32.h"

enum : DWORD {
  ES_LEFT = 0x0000,
  ES_CENTER = 0x0001,
  ES_MULTILINE = 0x0004,
  ES_PASSWORD = 0x0020,
  ES_AUTOVSCROLL = 0x0040,
  ES_AUTOHSCROLL = 0x0080,
  ES_READONLY = 0x0800,
  ES_WANTRETURN = 0x1000,
  ES_NUMBER = 0x2000,
};

enum : UINT {
  EM_GETSEL = 0x00B0,
  EM_SETSEL = 0x00B1,
  EM_REPLACESEL = 0x00C2,
  EM_LIMITTEXT = 0x00C5,
  EM_SETLIMITTEXT = 0x00C5,
  EM_GETLIMITTEXT = 0x00D5,
  WM_CUT = 0x0300,
  WM_COPY = 0x0301,
  WM_PASTE = 0x0302,
  WM_CLEAR = 0x0303,
  EN_SETFOCUS = 0x0100,
  EN_KILLFOCUS = 0x0200,
  EN_CHANGE = 0x0300,
  EN_MAXTEXT = 0x0501,
};

// The input method context of a window (here: the edit's own composer).
using HIMC = HWND;
enum : DWORD {
  IME_CMODE_ALPHANUMERIC = 0x0000,
  IME_CMODE_NATIVE = 0x0001,
  IME_CMODE_HANGUL = IME_CMODE_NATIVE,
  IME_SMODE_NONE = 0x0000,
  SCS_SETSTR = 0x0009,
  NI_COMPOSITIONSTR = 0x0015,
  CPS_COMPLETE = 0x0001,
  CPS_CANCEL = 0x0004,
};

HIMC ImmGetContext(HWND hwnd);
BOOL ImmReleaseContext(HWND hwnd, HIMC himc);
BOOL ImmGetConversionStatus(HIMC himc, DWORD* conversion, DWORD* sentence);
BOOL ImmSetConversionStatus(HIMC himc, DWORD conversion, DWORD sentence);
// SCS_SETSTR with an empty string cancels the composition.
BOOL ImmSetCompositionString(HIMC himc, DWORD index, const void* comp, DWORD compLen, const void* read, DWORD readLen);
BOOL ImmNotifyIME(HIMC himc, DWORD action, DWORD index, DWORD value);

namespace platform {

// Makes the system window classes ("edit", and the controls built later) known; answers
// whether `className` is one of them.
bool RegisterSystemClass(const char* className);

// Ends the composition of an edit (the syllable becomes text); called before Tab and Enter are
// delivered, so a composed syllable always lands before them.
void CommitComposition(HWND edit);

// Marks a WM_CHAR whose character is committed text (from the system input method or the
// automation socket), which the composer must not take as a key.
constexpr LPARAM kCommittedChar = 1 << 28;

}  // namespace platform
