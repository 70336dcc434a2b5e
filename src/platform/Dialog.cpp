/*
 * Builds dialogs from templates and runs them, modal or modeless, with one DialogState per window
 * kept in g_dialogs from WM_CREATE to WM_NCDESTROY. Build makes the window and its controls for
 * both kinds; DialogProc then offers each message to the caller's procedure and falls back on
 * DefaultHandling when that answers 0. Ending a dialog only marks and hides it: the modal loop
 * sees the mark, destroys the window and returns the result. Owners are disabled through counted
 * holds, so dialogs that share an owner can end without enabling it too early.
 */
#include "platform/Dialog.h"

#include <strings.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/Edit.h"
#include "platform/EventLoop.h"
#include "platform/GdiText.h"
#include "platform/Video.h"
#include "platform/Window.h"

namespace platform {
namespace {

constexpr COLORREF kDialogFace = RGB(212, 208, 200);

struct DialogState {
  DLGPROC proc = nullptr;
  LPARAM param = 0;
  // Owned by the state: deleted at WM_NCDESTROY, so controls may use it as long as the dialog
  // lives.
  HFONT font = nullptr;
  int baseX = 6;   // pixels per 4 horizontal dialog units
  int baseY = 12;  // pixels per 8 vertical dialog units
  bool modal = false;
  // Set once, by Finish; the modal loop checks it on each turn.
  bool ended = false;
  INT_PTR result = 0;
  HWND owner = nullptr;  // the top-level window it disabled, or null
};

// One entry per disabled owner, however many modal dialogs stand over it. `wasEnabled` is what the
// first of them found, so an owner that was already disabled stays so after the last one ends.
struct OwnerHold {
  int count = 0;
  bool wasEnabled = false;
};

// A std::map keeps its elements in place, so a DialogState pointer survives other dialogs coming
// and going and dies only with its own entry.
std::map<HWND, DialogState> g_dialogs;
std::map<HWND, OwnerHold> g_holds;
std::vector<HWND> g_modal;  // running modal loops, innermost last
DialogTemplateFinder g_finder = nullptr;
// Hands the state from Build to DialogProc, which has no other way to know it when WM_CREATE
// arrives.
DialogState* g_creating = nullptr;

DialogState* StateOf(HWND hwnd) {
  auto it = g_dialogs.find(hwnd);
  return it == g_dialogs.end() ? nullptr : &it->second;
}

// Climbs only while the window has WS_CHILD, so a popup is its own top level even though it has an
// owner.
HWND TopLevelOf(HWND hwnd) {
  while (hwnd && (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD)) {
    const HWND p = GetParent(hwnd);
    if (!p) break;
    hwnd = p;
  }
  return hwnd;
}

// Two dialogs over one owner count 1, then 2, and only the first disables it. Releasing goes 2 to
// 1 with no effect, then 1 to 0, which enables it again.
void HoldOwner(HWND owner) {
  if (!owner || !IsWindow(owner)) return;
  OwnerHold& h = g_holds[owner];
  if (h.count++ == 0) {
    h.wasEnabled = IsWindowEnabled(owner) != 0;
    if (h.wasEnabled) EnableWindow(owner, FALSE);
  }
}

void ReleaseOwner(HWND owner) {
  auto it = g_holds.find(owner);
  if (it == g_holds.end()) return;
  if (--it->second.count <= 0) {
    // Copied out because erasing the entry destroys it.
    const bool enable = it->second.wasEnabled;
    g_holds.erase(it);
    if (enable && IsWindow(owner)) EnableWindow(owner, TRUE);
  }
}

// Hides an ending dialog and gives its owner back; its loop (if any) returns later.
void Finish(HWND dialog, INT_PTR result) {
  DialogState* st = StateOf(dialog);
  if (!st || st->ended) return;
  // Marked before any window call below, so a nested EndDialog returns at the check above and the
  // first result stands.
  st->ended = true;
  st->result = result;
  const HWND owner = st->owner;
  // Cleared so that WM_NCDESTROY, which also releases the state's owner, does not drop the hold a
  // second time.
  st->owner = nullptr;
  RECT r{};
  // Read before hiding: afterwards the window no longer counts as visible, and the area to repaint
  // would be unknown.
  const bool shown = IsWindowVisible(dialog) && GetWindowRect(dialog, &r);
  ShowWindow(dialog, SW_HIDE);
  if (shown) RepaintUncovered(dialog, r);
  ReleaseOwner(owner);
  if (owner && IsWindow(owner) && GetActiveWindow() == dialog) SetActiveWindow(owner);
  // The modal loop may be sleeping in WaitMessage and has to come round to notice `ended`.
  WakeMainThread();
}

bool Focusable(HWND c) {
  const LONG_PTR style = GetWindowLongPtr(c, GWL_STYLE);
  return (style & WS_TABSTOP) && IsWindowVisible(c) && IsWindowEnabled(c);
}

HWND FirstTabStop(HWND dialog) {
  HWND children[256];
  const int n = ChildWindows(dialog, children, 256);
  for (int i = 0; i < n; ++i)
    if (Focusable(children[i])) return children[i];
  return nullptr;
}

// Walks the children in a ring from `from`, skipping those that cannot take the focus. With 5
// children, forward from 4 gives (4 + 1 + 10) % 5 = 0 and back from 0 gives (0 - 1 + 10) % 5 = 4.
// Adding n * 2 keeps the sum positive. The last step returns to `from`, so a lone tab stop finds
// itself.
HWND NextTabStop(HWND dialog, HWND from, bool back) {
  HWND children[256];
  const int n = ChildWindows(dialog, children, 256);
  if (n == 0) return nullptr;
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (children[i] == from) at = i;
  for (int step = 1; step <= n; ++step) {
    // When `from` is not a child, the bases -1 and 0 make the first step land on child 0 going
    // forward and on child n - 1 going back.
    const int i = ((at < 0 ? (back ? 0 : -1) : at) + (back ? -step : step) + n * 2) % n;
    if (Focusable(children[i])) return children[i];
  }
  return nullptr;
}

bool IsPushButton(HWND c) {
  char cls[32] = {};
  GetClassName(c, cls, sizeof cls);
  if (strcasecmp(cls, "button") != 0) return false;
  // The low four bits hold one button type as a number, not separate flags, so they are compared
  // whole; check boxes and other types fail.
  const DWORD type = static_cast<DWORD>(GetWindowLongPtr(c, GWL_STYLE)) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW;
}

// Sends the command of a button to the dialog, as a click of it would.
void Command(HWND dialog, int id) {
  const HWND c = GetDlgItem(dialog, id);
  // A disabled button swallows its command, but a missing one does not: Escape still sends
  // IDCANCEL in a dialog without a cancel button, with a null control handle.
  if (c && !IsWindowEnabled(c)) return;
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(c));
}

void PaintBackground(HWND hwnd) {
  PAINTSTRUCT ps{};
  const HDC dc = BeginPaint(hwnd, &ps);
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessage(hwnd, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  // The dialog procedure may answer any non-zero value, so the answer counts as a brush only if it
  // is a known GDI object.
  if (!brush || !FindGdiObject(brush)) {
    static HBRUSH face = nullptr;
    // The brush is shared by all dialogs and made again if the GDI objects no longer include it.
    if (!face || !FindGdiObject(face)) face = CreateSolidBrush(kDialogFace);
    brush = face;
  }
  RECT r{};
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, brush);
  EndPaint(hwnd, &ps);
  // Children paint over the background, after it.
  HWND children[256];
  const int n = ChildWindows(hwnd, children, 256);
  for (int i = 0; i < n; ++i) InvalidateTree(children[i]);
}

// Reached from DialogProc after the caller's procedure answered 0, or straight from DefDlgProc.
// Closing becomes the cancel command, so the procedure decides whether the dialog ends.
LRESULT DefaultHandling(HWND hwnd, DialogState* st, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      PaintBackground(hwnd);
      return 0;
    case WM_ERASEBKGND:
      // Claims the erase as done, since WM_PAINT fills the whole client area itself.
      return 1;
    case WM_CLOSE:
      Command(hwnd, IDCANCEL);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(st->font);
    // The first default-style button in child order wins. The id goes in the low word and
    // DC_HASDEFID in the high word; with no such button the answer is IDOK.
    case DM_GETDEFID: {
      HWND children[256];
      const int n = ChildWindows(hwnd, children, 256);
      for (int i = 0; i < n; ++i) {
        char cls[32] = {};
        GetClassName(children[i], cls, sizeof cls);
        if (strcasecmp(cls, "button") == 0 &&
            (static_cast<DWORD>(GetWindowLongPtr(children[i], GWL_STYLE)) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
          return MAKELPARAM(GetDlgCtrlID(children[i]), DC_HASDEFID);
      }
      return MAKELPARAM(IDOK, DC_HASDEFID);
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_INITDIALOG:
      // For the colour messages 0 means no brush, which leaves the asker to its system colours;
      // for WM_INITDIALOG it makes Build leave the focus alone.
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// Messages that come before WM_CREATE find no state and go to DefWindowProc. A non-zero answer
// from the caller's procedure is returned as the message's result.
LRESULT DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE && g_creating) {
    g_dialogs[hwnd] = *g_creating;
    // Cleared at once, so a dialog made later cannot pick up this state.
    g_creating = nullptr;
    return 0;
  }
  DialogState* st = StateOf(hwnd);
  if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
  const DLGPROC proc = st->proc;
  LRESULT r = proc ? proc(hwnd, msg, wParam, lParam) : 0;
  // Looked up again because the procedure may have destroyed the dialog, which erases the state
  // the old pointer named.
  st = StateOf(hwnd);
  // The procedure has already seen this last message, so the font, any owner hold still open and
  // the state can go.
  if (msg == WM_NCDESTROY) {
    if (st) {
      if (st->font) DeleteObject(st->font);
      ReleaseOwner(st->owner);
      g_dialogs.erase(hwnd);
    }
    return 0;
  }
  if (!st) return r;
  if (r) return r;
  return DefaultHandling(hwnd, st, msg, wParam, lParam);
}

void RegisterDialogClass() {
  // ResetWindowing clears the classes: register again when the class is gone.
  WNDCLASSEX probe{};
  probe.lpfnWndProc = DialogProc;
  probe.lpszClassName = "Dialog";
  RegisterClassEx(&probe);
}

int DialogPixelsX(const DialogState& st, int du) { return du * st.baseX / 4; }
int DialogPixelsY(const DialogState& st, int du) { return du * st.baseY / 8; }

// Creates the window hidden, then its controls, then sends WM_INITDIALOG. Returns null for a null
// template, a failed creation, or a dialog destroyed along the way. It never disables the owner;
// the modal caller does that.
HWND Build(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC proc, LPARAM param, bool modal) {
  if (!t) return nullptr;
  RegisterDialogClass();
  DialogState st;
  st.proc = proc;
  st.param = param;
  st.modal = modal;
  const int point = t->pointSize > 0 ? t->pointSize : 9;
  // Points to pixels at 96 per inch, where 36 is half the divisor and rounds to nearest: 9 points
  // give 900 / 72 = 12, hence baseY 12 and baseX 6.
  const int pixels = (point * 96 + 36) / 72;
  st.baseY = pixels;
  st.baseX = std::max(1, pixels / 2);
  if (t->fontFace && *t->fontFace)
    st.font = CreateFontA(-pixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, HANGUL_CHARSET, 0, 0, 0, 0, t->fontFace);
  const int w = DialogPixelsX(st, t->cx), h = DialogPixelsY(st, t->cy);
  int x = DialogPixelsX(st, t->x), y = DialogPixelsY(st, t->y);
  // Centring ignores the template's x and y. Otherwise they count from the owner's client origin,
  // or from the screen's when there is no owner.
  if (t->style & DS_CENTER) {
    x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
    y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  } else if (owner && IsWindow(owner)) {
    const POINT o = ClientOrigin(TopLevelOf(owner));
    x += o.x;
    y += o.y;
  }
  g_creating = &st;
  // WS_VISIBLE is held back so the dialog does not appear before its controls exist and
  // WM_INITDIALOG has run; the callers show it.
  const HWND dlg = CreateWindowEx(0, "Dialog", t->title ? t->title : "", (t->style & ~WS_VISIBLE) | WS_POPUP, x, y, w,
                                  h, owner, 0, instance, nullptr);
  // `st` is local, so the pointer must not outlive this call even if WM_CREATE never came.
  g_creating = nullptr;
  if (!dlg || !StateOf(dlg)) {
    if (st.font) DeleteObject(st.font);
    return nullptr;
  }
  for (int i = 0; i < t->itemCount && t->items; ++i) {
    const DialogItem& it = t->items[i];
    const DialogState& s = *StateOf(dlg);
    const HWND c = CreateWindowEx(it.exStyle, it.className, it.text ? it.text : "", it.style | WS_CHILD,
                                  DialogPixelsX(s, it.x), DialogPixelsY(s, it.y), DialogPixelsX(s, it.cx),
                                  DialogPixelsY(s, it.cy), dlg, it.id, instance, nullptr);
    if (c && StateOf(dlg)->font) SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(StateOf(dlg)->font), 0);
    // The next turn reads the dialog's state, which is gone once the window is.
    if (!IsWindow(dlg)) return nullptr;
  }
  const HWND first = FirstTabStop(dlg);
  if (SendMessage(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && IsWindow(dlg)) {
    // Searched again, since WM_INITDIALOG may have hidden, disabled or added controls.
    const HWND f = FirstTabStop(dlg);
    if (f) SetFocus(f);
  }
  if (!IsWindow(dlg)) return nullptr;
  return dlg;
}

}  // namespace

void SetDialogTemplateFinder(DialogTemplateFinder finder) { g_finder = finder; }

// Fills from the outermost inward and returns the number written, so a small `max` cuts off the
// innermost dialogs.
int ModalDialogs(HWND* out, int max) {
  int n = 0;
  for (HWND h : g_modal)
    if (n < max && IsWindow(h)) out[n++] = h;
  return n;
}

bool IsDialog(HWND hwnd) { return StateOf(hwnd) != nullptr; }

}  // namespace platform

using namespace platform;

namespace {

// An id made by MAKEINTRESOURCE is a number up to 0xFFFF inside a pointer. Larger values, real
// string pointers, find nothing, and the dialog then fails to start.
const DialogTemplate* Find(const char* name) {
  const auto v = reinterpret_cast<std::uintptr_t>(name);
  if (v == 0 || v > 0xFFFF || !g_finder) return nullptr;
  return g_finder(static_cast<int>(v));
}

}  // namespace

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate* tmpl, HWND owner, DLGPROC proc, LPARAM param) {
  const HWND ownerTop = owner && IsWindow(owner) ? TopLevelOf(owner) : nullptr;
  // Taken before Build, because WM_INITDIALOG may move the focus.
  const HWND oldFocus = GetFocus();
  const HWND dlg = Build(instance, tmpl, ownerTop, proc, param, true);
  if (!dlg) return -1;
  DialogState* st = StateOf(dlg);
  // The dialog was never shown and its owner not yet held, so destroying it is all there is to
  // undo.
  if (st->ended) {  // ended inside WM_INITDIALOG
    const INT_PTR r = st->result;
    DestroyWindow(dlg);
    return r;
  }
  // Recorded together with the hold, so that Finish or WM_NCDESTROY gives it back exactly once.
  st->owner = ownerTop;
  HoldOwner(ownerTop);
  ShowWindow(dlg, SW_SHOW);
  SetActiveWindow(dlg);
  // Keeps a focus that WM_INITDIALOG placed inside the dialog; else takes the first tab stop, or
  // the dialog itself if it has none.
  if (!GetFocus() || TopLevelOf(GetFocus()) != dlg) SetFocus(FirstTabStop(dlg) ? FirstTabStop(dlg) : dlg);
  g_modal.push_back(dlg);
  INT_PTR result = -1;
  for (;;) {
    // Looked up every turn, as a dispatched message may destroy the dialog outright; the result
    // then stays -1.
    st = StateOf(dlg);
    if (!st) break;
    if (st->ended) {
      result = st->result;
      break;
    }
    if (ModalExitRequested()) {
      Finish(dlg, IDCANCEL);
      result = IDCANCEL;
      break;
    }
    MSG m;
    if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        // This loop has just taken the quit message off the queue, and without putting it back the
        // loops outside would run on.
        PostQuitMessage(static_cast<int>(m.wParam));
        Finish(dlg, -1);
        result = -1;
        break;
      }
      // Keys go through the dialog they are meant for, which may be another open dialog.
      const HWND top = m.hwnd ? TopLevelOf(m.hwnd) : nullptr;
      // TRUE means the key was used up, so it must not be dispatched as well.
      if (top && IsDialog(top) && IsDialogMessage(top, &m)) continue;
      TranslateMessage(&m);
      DispatchMessage(&m);
    } else {
      WaitMessage();
    }
  }
  g_modal.erase(std::remove(g_modal.begin(), g_modal.end(), dlg), g_modal.end());
  // Destroyed here and not in EndDialog, which is often called from the dialog's own procedure
  // while that still needs the window.
  if (IsWindow(dlg)) DestroyWindow(dlg);
  // An owner that another dialog still holds is disabled and gets neither activation nor focus.
  if (ownerTop && IsWindow(ownerTop) && IsWindowEnabled(ownerTop)) {
    if (!GetActiveWindow() || GetActiveWindow() == dlg) SetActiveWindow(ownerTop);
    if (oldFocus && IsWindow(oldFocus) && !GetFocus()) SetFocus(oldFocus);
  }
  return result;
}

INT_PTR DialogBoxParam(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc, LPARAM param) {
  return DialogBoxIndirectParam(instance, Find(name), owner, proc, param);
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate* tmpl, HWND owner, DLGPROC proc, LPARAM param) {
  const HWND dlg = Build(instance, tmpl, owner && IsWindow(owner) ? TopLevelOf(owner) : nullptr, proc, param, false);
  if (dlg && tmpl && (tmpl->style & WS_VISIBLE)) ShowWindow(dlg, SW_SHOW);
  return dlg;
}

HWND CreateDialogParam(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc, LPARAM param) {
  return CreateDialogIndirectParam(instance, Find(name), owner, proc, param);
}

// On a modeless dialog this only hides: window and state stay until the window is destroyed.
// Ending twice returns TRUE but keeps the first result.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  if (!StateOf(dialog)) return FALSE;
  Finish(dialog, result);
  return TRUE;
}

// Handles Enter, Escape and Tab for a dialog's windows. FALSE means the message was not used and
// the caller should translate and dispatch it.
BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  if (!msg || !IsDialog(dialog)) return FALSE;
  if (msg->hwnd != dialog && TopLevelOf(msg->hwnd) != dialog) return FALSE;
  if (msg->message != WM_KEYDOWN) return FALSE;
  const int vk = static_cast<int>(msg->wParam);
  if (vk != VK_RETURN && vk != VK_ESCAPE && vk != VK_TAB) return FALSE;
  // The focused control may claim the key: DLGC_WANTALLKEYS keeps all three from the dialog,
  // DLGC_WANTTAB only Tab.
  const LRESULT code = msg->hwnd == dialog
                           ? 0
                           : SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
  if (code & DLGC_WANTALLKEYS) return FALSE;
  switch (vk) {
    case VK_RETURN: {
      // A focused push button is the one Enter presses; else the default button.
      if (msg->hwnd != dialog && IsPushButton(msg->hwnd)) {
        Command(dialog, GetDlgCtrlID(msg->hwnd));
        return TRUE;
      }
      const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
      // The dialog's own procedure may answer DM_GETDEFID; without the DC_HASDEFID mark in the
      // high word its answer is ignored and IDOK is sent.
      Command(dialog, HIWORD(static_cast<std::uintptr_t>(def)) == DC_HASDEFID ? static_cast<int>(LOWORD(static_cast<std::uintptr_t>(def))) : static_cast<int>(IDOK));
      return TRUE;
    }
    case VK_ESCAPE:
      Command(dialog, IDCANCEL);
      return TRUE;
    case VK_TAB: {
      if (code & DLGC_WANTTAB) return FALSE;
      CommitComposition(msg->hwnd);
      const HWND next = NextTabStop(dialog, msg->hwnd, (msg->lParam & kKeyShift) != 0);
      if (next) SetFocus(next);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Skips the dialog's procedure, so that procedure can call it for the message in hand without
// being handed the same message again.
LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  DialogState* st = StateOf(dialog);
  if (!st) return DefWindowProc(dialog, msg, wParam, lParam);
  return DefaultHandling(dialog, st, msg, wParam, lParam);
}

// With the 9 point bases 6 and 12, {4, 8, 50, 14} becomes {6, 12, 75, 21}; fractions are cut off.
BOOL MapDialogRect(HWND dialog, RECT* rect) {
  DialogState* st = StateOf(dialog);
  if (!st || !rect) return FALSE;
  *rect = RECT{DialogPixelsX(*st, rect->left), DialogPixelsY(*st, rect->top), DialogPixelsX(*st, rect->right),
               DialogPixelsY(*st, rect->bottom)};
  return TRUE;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
  const HWND c = GetDlgItem(dialog, id);
  return c ? SetWindowText(c, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Ends the string first, so a missing control leaves an empty text and not old contents.
  buffer[0] = '\0';
  const HWND c = GetDlgItem(dialog, id);
  return c ? static_cast<UINT>(GetWindowText(c, buffer, size)) : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  const HWND c = GetDlgItem(dialog, id);
  return c ? SendMessage(c, msg, wParam, lParam) : 0;
}
