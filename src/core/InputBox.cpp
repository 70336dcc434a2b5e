/*
 * Wraps a native edit control so that a screen can poll typed text as a plain byte string. The
 * constructor puts InputBoxEditproc in front of the control's own procedure, which then either
 * swallows a key or passes it on. Tab and Enter are recorded on g_pActiveInputBox, which may
 * differ from the box that owns the window, so a screen calls GetText on its box before it polls
 * the flags. Polling a flag clears it.
 */
#include "core/InputBox.h"

#include <cstring>

#include "core/CLog.h"
#include "core/Globals.h"
#include "platform/Text.h"
#include "platform/Window.h"

InputBox* g_pActiveInputBox = nullptr;

namespace {
// GetText asks for m_iLimit + 2 bytes, so 498 is the largest limit that fits the 500 bytes of
// m_szText.
constexpr int kMaxLimit = 498;
}

InputBox::InputBox(int controlId, int limit, int imeMode, bool enterAllowed) {
  m_iLimit = limit < 0 ? 0 : (limit > kMaxLimit ? kMaxLimit : limit);
  m_iImeMode = imeMode;
  m_iApplyImeMode = imeMode == 2 ? 2 : 1;
  m_bEnterAllowed = enterAllowed;
  m_iControlId = controlId;
  m_pSelf = this;
  g_pActiveInputBox = this;
  m_hWnd = CreateWindowEx(0, "edit", nullptr, static_cast<DWORD>(WS_CHILD) | static_cast<DWORD>(ES_MULTILINE), 0, 0, 500, 500, g_hWnd, controlId, g_hInstance,
                          nullptr);
  if (m_hWnd) {
    m_pOldProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(InputBoxEditproc)));
    SetWindowLongPtr(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  if (imeMode != 2) SetImeMode(IME_CMODE_HANGUL);
}

InputBox::~InputBox() {
  // A destroyed box is never the active one: nothing may point at it afterwards.
  if (g_pActiveInputBox == this) g_pActiveInputBox = nullptr;
  if (m_hWnd) DestroyWindow(m_hWnd);
}

void InputBox::SetImeMode(DWORD conversion) {
  m_hImc = ImmGetContext(m_hWnd);
  if (m_hImc) {
    ImmSetConversionStatus(m_hImc, conversion, IME_SMODE_NONE);
    ImmReleaseContext(m_hWnd, m_hImc);
  }
  m_hImc = nullptr;
}

void InputBox::CaretToEnd() { SendMessage(m_hWnd, WM_KEYDOWN, VK_END, 0); }

const char* InputBox::GetText() {
  g_pActiveInputBox = this;
  if (GetFocus() != m_hWnd) SetFocus(m_hWnd);
  if (m_iImeMode == 1) SetImeMode(IME_CMODE_HANGUL);
  if (m_iImeMode == 2) SetImeMode(IME_CMODE_ALPHANUMERIC);
  // One byte more than the limit is fetched so that an overlong text can be noticed: limit 52 asks
  // for 54 bytes, and a length of 53 then triggers the cut below.
  GetWindowText(m_hWnd, m_szText, m_iLimit + 2);
  // The high bit means the key is down now. While Left or Home is held the caret goes back to the
  // end, so typing keeps appending.
  if ((GetAsyncKeyState(VK_LEFT) & 0x8000) || (GetAsyncKeyState(VK_HOME) & 0x8000)) CaretToEnd();
  if (static_cast<int>(std::strlen(m_szText)) > m_iLimit) {
    // Cut at the limit, never through a double-byte character.
    const std::size_t keep = platform::BoundaryPrefix(m_szText, static_cast<std::size_t>(m_iLimit));
    m_szText[keep] = '\0';
    SetWindowText(m_hWnd, m_szText);
    CaretToEnd();
  }
  return m_szText;
}

void InputBox::Clear() {
  HIMC himc = ImmGetContext(m_hWnd);
  if (himc) {
    ImmSetCompositionString(himc, SCS_SETSTR, "", 0, nullptr, 0);
    ImmReleaseContext(m_hWnd, himc);
  }
  SetWindowText(m_hWnd, "");
  m_szText[0] = '\0';
}

void InputBox::SetText(const char* text) {
  // A received profile fills the box: at most the box's limit, cut on a character.
  platform::CopyText(m_szText, static_cast<std::size_t>(m_iLimit) + 1, text);
  SetWindowText(m_hWnd, m_szText);
  CaretToEnd();
}

void InputBox::ApplyImeMode() { SetImeMode(m_iApplyImeMode == 2 ? IME_CMODE_ALPHANUMERIC : IME_CMODE_HANGUL); }

bool InputBox::IsEnterPressed() {
  const bool was = m_bEnter != 0;
  m_bEnter = 0;
  return was;
}

bool InputBox::IsTabPressed() {
  const bool was = m_bTab != 0;
  m_bTab = 0;
  return was;
}

LRESULT InputBoxEditproc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* own = reinterpret_cast<InputBox*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  InputBox* active = g_pActiveInputBox;
  // The previous procedure comes from the box that owns this window, while the flags go to the
  // active one.
  const WNDPROC previous = own ? own->m_pOldProc : nullptr;
  if (active) {
    if (msg == WM_CHAR && wParam == '\t') {
      active->m_bTab = 1;
      return 1;
    }
    // With m_bEnterAllowed set, the carriage return falls through to the edit control as ordinary
    // text.
    if (msg == WM_CHAR && wParam == '\r' && !active->m_bEnterAllowed) {
      active->m_bEnter = 1;
      return 1;
    }
    if (msg == WM_SYSKEYUP && wParam == VK_TAB) {
      g_Log.Write("InputBoxEditproc에서 Sys 텝킼가 먹었다");
      g_bActive = 0;
      ShowWindow(g_hWnd, SW_MINIMIZE);
      return 1;
    }
  }
  return previous ? CallWindowProc(previous, hwnd, msg, wParam, lParam) : DefWindowProc(hwnd, msg, wParam, lParam);
}
