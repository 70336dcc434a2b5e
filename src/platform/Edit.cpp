/*
 * Implements the "Edit" text control with its own Hangul input, and the Imm calls that programs
 * use to steer that input. EditProc receives the window messages: characters go through OnChar,
 * keys through OnKey, and both work on the EditState kept for the window in g_edits. The syllable
 * being composed stays in the composer, outside the text, until Commit inserts it at the caret, so
 * caret moves, pastes and mode changes commit first. The Imm functions take the window handle
 * itself as input context and so reach the same state, which exists from WM_CREATE to
 * WM_NCDESTROY.
 */
#include "platform/Edit.h"

#include <SDL.h>
#include <strings.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "platform/Controls.h"
#include "platform/GdiText.h"
#include "platform/HangulComposer.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace platform {
namespace {

// Below WM_USER so that no game message id can meet it.
constexpr UINT WM_PRIVATE_COMMIT = 0x03F0;

// Caret and limit count bytes of the CP949 text, so a Hangul syllable takes two. The caret must
// stand on a character boundary, because edits cut and insert there.
struct EditState {
  std::string text;  // committed, CP949
  std::size_t caret = 0;
  std::size_t limit = 30000;
  bool multiline = false;
  bool hangul = true;
  HangulComposer composer;
  int pendingLead = -1;     // first byte of a double-byte character arriving as two WM_CHARs
  bool swallowSpace = false;  // the space of Shift+Space, which toggled the mode
  HFONT font = nullptr;
  int scroll = 0;  // pixels of text scrolled out at the left, so the caret stays in view
};

// Owns the states. Each is allocated separately, so a pointer from StateOf stays good while other
// edits come and go, until this window's WM_NCDESTROY.
std::map<HWND, std::unique_ptr<EditState>> g_edits;

EditState* StateOf(HWND hwnd) {
  auto it = g_edits.find(hwnd);
  return it == g_edits.end() ? nullptr : it->second.get();
}

// Gives the start of the character that holds the byte before `pos`; 0 gives 0. With "A" and one
// double-byte character, both 3 and 2 (its middle) give 1, which EM_SETSEL uses to get off a split
// character.
std::size_t PrevCharStart(const std::string& s, std::size_t pos) {
  // Walk from the start: a trail byte can look like a lead byte.
  std::size_t i = 0, last = 0;
  while (i < pos) {
    last = i;
    i += (IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
  }
  return last;
}

// `pos` must be a character start. A lead byte that ends the string counts as one byte, so the
// result never passes the end.
std::size_t NextCharEnd(const std::string& s, std::size_t pos) {
  if (pos >= s.size()) return s.size();
  return pos + ((IsLeadByte(static_cast<unsigned char>(s[pos])) && pos + 1 < s.size()) ? 2 : 1);
}

// The parent gets the control id in the low word and the code in the high word, and handles it
// before the edit goes on. Without a parent nothing is sent.
void Notify(HWND hwnd, WORD code) {
  HWND parent = GetParent(hwnd);
  if (parent) SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

// Inserts committed text at the caret, as much as the limit allows, cut on a character.
void Insert(HWND hwnd, EditState& e, const std::string& in) {
  if (in.empty()) return;
  // The text can already exceed the limit, since WM_SETTEXT and EM_SETLIMITTEXT do not trim it;
  // the test keeps the unsigned subtraction from wrapping. With limit 5 and 4 bytes held, room is
  // 1: a two-byte syllable does not fit, so EN_MAXTEXT is sent and nothing goes in.
  const std::size_t room = e.text.size() < e.limit ? e.limit - e.text.size() : 0;
  const std::size_t n = BoundaryPrefix(in, room);
  if (n < in.size()) Notify(hwnd, EN_MAXTEXT);
  if (n == 0) return;
  e.text.insert(e.caret, in, 0, n);
  e.caret += n;
  Notify(hwnd, EN_CHANGE);
}

// Moves the caret past the inserted syllable, so callers must read the caret only after this call.
void Commit(HWND hwnd, EditState& e) {
  if (e.composer.Composing()) Insert(hwnd, e, e.composer.Flush());
}

void ToggleMode(HWND hwnd, EditState& e) {
  // Commit before switching keeps the syllable begun in the old mode.
  Commit(hwnd, e);
  e.hangul = !e.hangul;
}

void Paste(HWND hwnd, EditState& e) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText()) return;
  char* utf8 = SDL_GetClipboardText();
  if (!utf8) return;
  std::string text = Utf8ToCp949(utf8);
  SDL_free(utf8);
  // A single-line edit takes only the first line: "ab\r\ncd" pastes "ab".
  if (!e.multiline) {
    const auto nl = text.find_first_of("\r\n");
    if (nl != std::string::npos) text.resize(nl);
  }
  Commit(hwnd, e);
  Insert(hwnd, e, text);
}

void OnChar(HWND hwnd, EditState& e, unsigned ch, LPARAM lParam) {
  const bool committed = (lParam & kCommittedChar) != 0;
  // Must come before the other tests: a trail byte may have the value of an ASCII letter such as
  // 'A', which would otherwise be fed to the composer.
  if (e.pendingLead >= 0) {
    const std::string pair{static_cast<char>(e.pendingLead), static_cast<char>(ch)};
    e.pendingLead = -1;
    Commit(hwnd, e);
    Insert(hwnd, e, pair);
    return;
  }
  if (ch >= 0x80) {
    if (IsLeadByte(static_cast<unsigned char>(ch))) {
      e.pendingLead = static_cast<int>(ch);
      return;
    }
    return;  // a lone trail byte is not text
  }
  switch (ch) {
    case '\b':
      // During composition the composer steps back first and committed text stays as it is. Only
      // if it declines is the character before the caret erased, one or two bytes.
      if (e.composer.Composing() && e.composer.Backspace()) return;
      if (e.caret > 0) {
        const std::size_t from = PrevCharStart(e.text, e.caret);
        e.text.erase(from, e.caret - from);
        e.caret = from;
        Notify(hwnd, EN_CHANGE);
      }
      return;
    case '\r':
      Commit(hwnd, e);
      if (e.multiline) Insert(hwnd, e, "\r\n");
      return;
    case ' ':
      // OnKey set this on Shift+Space; the character that follows is dropped once, and the next
      // space types normally.
      if (e.swallowSpace) {
        e.swallowSpace = false;
        return;
      }
      break;
    default:
      // Remaining control characters, such as Tab and Escape, are dropped without ending the
      // composition.
      if (ch < 0x20 || ch == 0x7F) return;
      break;
  }
  // Letters marked kCommittedChar skip the composer even in Hangul mode. Whatever the composer has
  // finished goes in first, so text keeps typing order; a letter it does not use falls through and
  // is inserted as itself.
  if (!committed && e.hangul && ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))) {
    std::string out;
    const bool used = e.composer.Process(static_cast<char>(ch), out);
    Insert(hwnd, e, out);
    if (used) return;
  }
  // Ends the syllable first, so that it stands before this character.
  Commit(hwnd, e);
  Insert(hwnd, e, std::string(1, static_cast<char>(ch)));
}

// True means the key is used up: EditProc then repaints and skips DefWindowProc.
bool OnKey(HWND hwnd, EditState& e, int vk, bool sys, LPARAM lParam) {
  const bool shift = (lParam & kKeyShift) != 0;
  const bool ctrl = (lParam & kKeyControl) != 0;
  const bool extended = (lParam & (1 << 24)) != 0;
  // Bit 24 marks an extended key, which tells the right Alt from the left; the right one toggles
  // like the Hangul key.
  if (vk == VK_HANGUL || (sys && vk == VK_MENU && extended)) {
    ToggleMode(hwnd, e);
    return true;
  }
  // Other Alt combinations are not editing keys. This must follow the toggle test, since right Alt
  // arrives as a system key.
  if (sys) return false;
  if (vk == VK_SPACE && shift) {
    ToggleMode(hwnd, e);
    e.swallowSpace = true;
    return true;
  }
  switch (vk) {
    case VK_LEFT:
      // With "ab", the caret at 2 and a syllable in progress, the commit moves the caret to 4 and
      // Left brings it back to 2, before the new syllable.
      Commit(hwnd, e);
      if (e.caret > 0) e.caret = PrevCharStart(e.text, e.caret);
      return true;
    case VK_RIGHT:
      Commit(hwnd, e);
      e.caret = NextCharEnd(e.text, e.caret);
      return true;
    case VK_HOME:
      Commit(hwnd, e);
      e.caret = 0;
      return true;
    case VK_END:
      Commit(hwnd, e);
      e.caret = e.text.size();
      return true;
    case VK_DELETE:
      Commit(hwnd, e);
      // Erases the character after the caret; a syllable just committed lies before it and
      // survives.
      if (e.caret < e.text.size()) {
        e.text.erase(e.caret, NextCharEnd(e.text, e.caret) - e.caret);
        Notify(hwnd, EN_CHANGE);
      }
      return true;
    case 'V':
      if (ctrl) Paste(hwnd, e);
      // A plain V is left unhandled, so it can still arrive as a character.
      return ctrl;
    default:
      return false;
  }
}

// The text as the screen reads it: the syllable being composed stands at the caret.
std::string VisibleText(const EditState& e) {
  const std::string pre = e.composer.Preedit();
  if (pre.empty()) return e.text;
  return e.text.substr(0, e.caret) + pre + e.text.substr(e.caret);
}

// A visible single-line edit: the text in the control's colours, scrolled so that the caret
// (after the syllable being composed) stays in view, and the caret while focused.
void PaintEdit(HWND hwnd, EditState& e) {
  PAINTSTRUCT ps{};
  const HDC dc = BeginPaint(hwnd, &ps);
  RECT r{};
  GetClientRect(hwnd, &r);
  const DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
  const HGDIOBJ old = SelectObject(dc, e.font ? static_cast<HGDIOBJ>(e.font) : ControlFont(hwnd));
  // Read-only and disabled edits ask for the static colours.
  const bool asStatic = (style & ES_READONLY) || !IsWindowEnabled(hwnd);
  FillRect(dc, &r, ControlBrush(hwnd, dc, asStatic ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, RGB(255, 255, 255)));
  std::string shown = VisibleText(e);
  // The caret bar is drawn after the syllable in progress, though e.caret stays before it.
  const std::size_t caretAt = e.caret + e.composer.Preedit().size();
  if (style & ES_PASSWORD) {
    std::string stars;
    // Steps by character, so a double-byte syllable shows one star.
    for (std::size_t i = 0; i < shown.size(); i = NextCharEnd(shown, i)) stars += '*';
    shown = stars;
  }
  SIZE before{}, all{};
  const std::size_t caretBytes = (style & ES_PASSWORD) ? 0 : std::min(caretAt, shown.size());
  GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(caretBytes), &before);
  GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &all);
  const int width = std::max<int>(1, r.right - 4);
  int x0 = 2;
  if (style & ES_CENTER) {
    // Centred text does not scroll: 40 pixels of text in a width of 100 start at 30, and text too
    // long starts at the margin of 2.
    x0 = std::max<int>(2, (r.right - all.cx) / 2);
    e.scroll = 0;
  } else {
    // Scroll persists between paints and changes only when the caret leaves the view. With width
    // 100 and the caret at 130 it becomes 30; after Home the caret is at 0, below 30, so it
    // returns to 0.
    if (before.cx - e.scroll > width) e.scroll = before.cx - width;
    if (before.cx < e.scroll) e.scroll = before.cx;
    if (e.scroll < 0) e.scroll = 0;
  }
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  const int y = std::max<int>(0, (r.bottom - tm.tmHeight) / 2);
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, x0 - e.scroll, y, shown.c_str(), static_cast<int>(shown.size()));
  if (GetFocus() == hwnd && !(style & ES_READONLY)) {
    const int cx = x0 - e.scroll + before.cx;
    const HBRUSH caret = CreateSolidBrush(GetTextColor(dc));
    const RECT cr{cx, y, cx + 1, y + std::max<int>(tm.tmHeight, 1)};
    FillRect(dc, &cr, caret);
    DeleteObject(caret);
  }
  // The old font goes back before the device context is given up.
  if (old) SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  EditState* e = StateOf(hwnd);
  switch (msg) {
    case WM_CREATE: {
      auto state = std::make_unique<EditState>();
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      state->multiline = cs && (cs->style & ES_MULTILINE);
      if (cs && cs->lpszName) {
        state->text = cs->lpszName;
        state->caret = state->text.size();
      }
      g_edits[hwnd] = std::move(state);
      return 0;
    }
    case WM_NCDESTROY:
      g_edits.erase(hwnd);
      return 0;
    default:
      break;
  }
  // Messages that come before WM_CREATE or after WM_NCDESTROY find no state.
  if (!e) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_LBUTTONDOWN:
      // A click into an edit types into it next, as on any window system.
      if (GetFocus() != hwnd && IsWindowEnabled(hwnd)) SetFocus(hwnd);
      return 0;
    case WM_CHAR:
      // Each message carries one byte, so a double-byte character comes as two.
      OnChar(hwnd, *e, static_cast<unsigned>(wParam & 0xFF), lParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (OnKey(hwnd, *e, static_cast<int>(wParam), msg == WM_SYSKEYDOWN, lParam)) {
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_PRIVATE_COMMIT:
      Commit(hwnd, *e);
      return 0;
    case WM_SETTEXT: {
      // Cancelled, not committed: the syllable and any half-received character belong to the text
      // being replaced.
      e->composer.Cancel();
      e->pendingLead = -1;
      const char* t = reinterpret_cast<const char*>(lParam);
      e->text = t ? t : "";
      e->caret = e->text.size();
      InvalidateRect(hwnd, nullptr, FALSE);
      Notify(hwnd, EN_CHANGE);
      return TRUE;
    }
    case WM_GETTEXT: {
      if (wParam == 0 || !lParam) return 0;
      // Includes the syllable in progress, as WM_GETTEXTLENGTH does, so a buffer sized from that
      // length matches.
      const std::string v = VisibleText(*e);
      return static_cast<LRESULT>(CopyText(reinterpret_cast<char*>(lParam), wParam, v.c_str(), v.size()));
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(VisibleText(*e).size());
    case EM_SETLIMITTEXT:
      // Zero lifts the limit to a practically unbounded value.
      e->limit = wParam == 0 ? 0x7FFFFFFE : static_cast<std::size_t>(wParam);
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(e->limit);
    case EM_GETSEL: {
      // No selection is kept, so start and end are both the caret. The returned value holds only
      // 16 bits of each; the pointers receive the full position.
      const DWORD c = static_cast<DWORD>(e->caret);
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = c;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = c;
      return static_cast<LRESULT>(MAKELPARAM(c, c));
    }
    case EM_SETSEL: {
      Commit(hwnd, *e);
      const auto to = static_cast<std::intptr_t>(lParam);
      // Only the end position counts. In a text of 5 bytes, both -1 and 9 put the caret at 5.
      std::size_t pos = (to < 0 || static_cast<std::size_t>(to) > e->text.size()) ? e->text.size() : static_cast<std::size_t>(to);
      // Never between the two bytes of a character.
      if (pos > 0 && pos < e->text.size() && NextCharEnd(e->text, PrevCharStart(e->text, pos)) != pos)
        pos = PrevCharStart(e->text, pos);
      e->caret = pos;
      return 0;
    }
    case EM_REPLACESEL:
      Commit(hwnd, *e);
      if (lParam) Insert(hwnd, *e, reinterpret_cast<const char*>(lParam));
      return 0;
    case WM_PASTE:
      Paste(hwnd, *e);
      return 0;
    case WM_CLEAR:
      // Without this, the syllable in progress would turn up in the emptied text at the next
      // commit.
      e->composer.Cancel();
      e->text.clear();
      e->caret = 0;
      return 0;
    case WM_GETDLGCODE: {
      // A multi-line edit that wants Enter gets it as a character, not as the default button.
      const DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
      const bool wantsReturn = (style & ES_MULTILINE) && (style & ES_WANTRETURN);
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (wantsReturn ? static_cast<LRESULT>(DLGC_WANTALLKEYS) : LRESULT{0});
    }
    case WM_PAINT:
      if (e->multiline) return DefWindowProc(hwnd, msg, wParam, lParam);
      PaintEdit(hwnd, *e);
      return 0;
    case WM_SETFONT:
      // The font is borrowed, not owned: the edit never deletes it, so it must outlive its use
      // here.
      e->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(e->font);
    case WM_KILLFOCUS:
      // Commits before EN_KILLFOCUS, so the parent's handler finds the finished text.
      Commit(hwnd, *e);
      InvalidateRect(hwnd, nullptr, FALSE);
      Notify(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_SETFOCUS:
      InvalidateRect(hwnd, nullptr, FALSE);
      Notify(hwnd, EN_SETFOCUS);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

// Class names compare without regard to case; those other than "edit" are passed on to
// RegisterControlClass.
bool RegisterSystemClass(const char* className) {
  if (!className) return false;
  if (strcasecmp(className, "edit") == 0) {
    WNDCLASSEX wc{};
    wc.lpfnWndProc = EditProc;
    wc.lpszClassName = "Edit";
    RegisterClassEx(&wc);
    return true;
  }
  return RegisterControlClass(className);
}

void CommitComposition(HWND edit) {
  if (StateOf(edit)) SendMessage(edit, WM_PRIVATE_COMMIT, 0, 0);
}

}  // namespace platform

using platform::StateOf;

HIMC ImmGetContext(HWND hwnd) { return StateOf(hwnd) ? hwnd : nullptr; }
// The context is just the window handle, so there is nothing to free.
BOOL ImmReleaseContext(HWND, HIMC) { return TRUE; }

BOOL ImmGetConversionStatus(HIMC himc, DWORD* conversion, DWORD* sentence) {
  auto* e = StateOf(himc);
  if (!e) return FALSE;
  if (conversion) *conversion = e->hangul ? IME_CMODE_NATIVE : IME_CMODE_ALPHANUMERIC;
  if (sentence) *sentence = IME_SMODE_NONE;
  return TRUE;
}

BOOL ImmSetConversionStatus(HIMC himc, DWORD conversion, DWORD) {
  auto* e = StateOf(himc);
  if (!e) return FALSE;
  const bool hangul = (conversion & IME_CMODE_NATIVE) != 0;
  // Commits only on a real change; setting the current mode again leaves the composition running.
  if (hangul != e->hangul) platform::CommitComposition(himc);
  e->hangul = hangul;
  return TRUE;
}

BOOL ImmSetCompositionString(HIMC himc, DWORD index, const void* comp, DWORD compLen, const void*, DWORD) {
  auto* e = StateOf(himc);
  if (!e || index != SCS_SETSTR) return FALSE;
  // Only an empty string is used: it cancels what is being composed.
  if (!comp || compLen == 0) e->composer.Cancel();
  return TRUE;
}

BOOL ImmNotifyIME(HIMC himc, DWORD action, DWORD index, DWORD) {
  auto* e = StateOf(himc);
  if (!e || action != NI_COMPOSITIONSTR) return FALSE;
  // Cancel discards the syllable in progress, complete puts it into the text.
  if (index == CPS_CANCEL) e->composer.Cancel();
  if (index == CPS_COMPLETE) platform::CommitComposition(himc);
  return TRUE;
}
