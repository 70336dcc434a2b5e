/*
 * Polls a keyboard and a mouse through the platform layer and turns their raw down bits into
 * four-step key states and a bounded cursor. Init makes the devices and fills the scan-code table;
 * Update then reads each device, passes its bits through StepKeyState and moves the cursor. Keys
 * and mouse buttons share one state array, so clearing it affects both. The two acquired flags
 * record the wish rather than the result: Update skips a device whose flag is clear and acquires
 * again one that cannot be read.
 */
#include "engine/CDirectInput.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "platform/GameInput.h"

namespace {

// A device that refuses to be acquired is asked this many times in a row, without waiting.
constexpr int kAcquireAttempts = 51;

// Clamps to the range of int, so 3000000000 comes back as 2147483647 instead of wrapping.
int ToInt(long long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v); }

// Scan code -> key code. Scan codes are DirectInput's (set 1, extended keys with bit 0x80).
struct ScanKey {
  BYTE scan;
  WORD key;
};
constexpr ScanKey kScanKeys[] = {
    {0x1E, KEY_A}, {0x30, KEY_B}, {0x2E, KEY_C}, {0x20, KEY_D}, {0x12, KEY_E}, {0x21, KEY_F},
    {0x22, KEY_G}, {0x23, KEY_H}, {0x17, KEY_I}, {0x24, KEY_J}, {0x25, KEY_K}, {0x26, KEY_L},
    {0x32, KEY_M}, {0x31, KEY_N}, {0x18, KEY_O}, {0x19, KEY_P}, {0x10, KEY_Q}, {0x13, KEY_R},
    {0x1F, KEY_S}, {0x14, KEY_T}, {0x16, KEY_U}, {0x2F, KEY_V}, {0x11, KEY_W}, {0x2D, KEY_X},
    {0x15, KEY_Y}, {0x2C, KEY_Z},
    {0x0B, KEY_0}, {0x02, KEY_1}, {0x03, KEY_2}, {0x04, KEY_3}, {0x05, KEY_4}, {0x06, KEY_5},
    {0x07, KEY_6}, {0x08, KEY_7}, {0x09, KEY_8}, {0x0A, KEY_9},
    {0x0C, KEY_MINUS}, {0x0D, KEY_EQUALS}, {0x1A, KEY_LBRACKET}, {0x1B, KEY_RBRACKET},
    {0x27, KEY_SEMICOLON}, {0x28, KEY_APOSTROPHE}, {0x29, KEY_GRAVE}, {0x2B, KEY_BACKSLASH},
    {0x33, KEY_COMMA}, {0x34, KEY_PERIOD}, {0x35, KEY_SLASH},
    {0x39, KEY_SPACE}, {0x1C, KEY_ENTER}, {0x0F, KEY_TAB}, {0x0E, KEY_BACKSPACE}, {0x01, KEY_ESCAPE},
    {0x2A, KEY_LSHIFT}, {0x36, KEY_RSHIFT}, {0x1D, KEY_LCTRL}, {0x9D, KEY_RCTRL},
    {0x38, KEY_LALT}, {0xB8, KEY_RALT},
    {0xCB, KEY_LEFTARROW}, {0xCD, KEY_RIGHTARROW}, {0xC8, KEY_UPARROW}, {0xD0, KEY_DOWNARROW},
    {0x3B, KEY_F1}, {0x3C, KEY_F2}, {0x3D, KEY_F3}, {0x3E, KEY_F4}, {0x3F, KEY_F5},
    {0x40, KEY_F6}, {0x41, KEY_F7}, {0x42, KEY_F8}, {0x43, KEY_F9}, {0x44, KEY_F10},
    {0x57, KEY_F11}, {0x58, KEY_F12},
    {0xD2, KEY_INSERT}, {0xD3, KEY_DELETE}, {0xC7, KEY_HOME}, {0xCF, KEY_END},
    {0xC9, KEY_PAGEUP}, {0xD1, KEY_PAGEDOWN},
    {0xB5, KEY_NUMPADSLASH}, {0x37, KEY_NUMPADSTAR}, {0x4A, KEY_NUMPADMINUS}, {0x4E, KEY_NUMPADPLUS},
    {0x9C, KEY_NUMPADENTER}, {0x53, KEY_NUMPADPERIOD},
    {0x52, KEY_NUMPAD0}, {0x4F, KEY_NUMPAD1}, {0x50, KEY_NUMPAD2}, {0x51, KEY_NUMPAD3},
    {0x4B, KEY_NUMPAD4}, {0x4C, KEY_NUMPAD5}, {0x4D, KEY_NUMPAD6}, {0x47, KEY_NUMPAD7},
    {0x48, KEY_NUMPAD8}, {0x49, KEY_NUMPAD9},
    {0x45, KEY_NUMLOCK}, {0x3A, KEY_CAPSLOCK}, {0x46, KEY_SCROLLLOCK}, {0xB7, KEY_SYSRQ},
};
// Adding or removing a key means changing this count too. Scan codes without an entry map to 0,
// which Update skips.
static_assert(sizeof(kScanKeys) / sizeof(kScanKeys[0]) == 100);

}  // namespace

CDirectInput::CDirectInput() {
  // The widest possible range leaves the cursor practically unbounded until SetBounds is called.
  m_rcBounds[0] = INT_MIN;
  m_rcBounds[1] = INT_MIN;
  m_rcBounds[2] = INT_MAX;
  m_rcBounds[3] = INT_MAX;
  std::memset(m_byKeyState, 0, sizeof m_byKeyState);
  std::memset(m_byKeyboard, 0, sizeof m_byKeyboard);
  std::memset(m_dwScanToKey, 0, sizeof m_dwScanToKey);
}

CDirectInput::~CDirectInput() { Release(); }

BOOL CDirectInput::Init(HINSTANCE instance, HWND window, BOOL exclusiveMouse) {
  // A second Init starts over rather than leaking the first devices.
  Release();

  m_pDI = platform::CreateGameInput();
  if (m_pDI == nullptr) return 0;

  // Both devices are set up even when one cannot be acquired now: a mouse that failed at the
  // start must not leave the game without a keyboard, and later updates acquire it again.
  BOOL ok = 1;
  m_pMouse = m_pDI->CreateDevice(platform::GameInputDevice::Mouse);
  if (m_pMouse != nullptr) {
    m_pMouse->SetExclusive(exclusiveMouse != 0);
    if (!AcquireMouse()) ok = 0;
  }

  m_pKeyboard = m_pDI->CreateDevice(platform::GameInputDevice::Keyboard);
  if (m_pKeyboard != nullptr) {
    if (!AcquireKeyboard()) ok = 0;
    // The table is built even when the keyboard could not be acquired, because a later update may
    // get it back.
    BuildKeyTable();
  }
  return ok;
}

void CDirectInput::SetAcquire(BOOL mouse, BOOL keyboard, int reserved) {
  // The wish is recorded here because AcquireMouse returns before setting it when there is no
  // mouse yet.
  m_bMouseAcquired = mouse;
  if (mouse)
    AcquireMouse();
  else
    UnacquireMouse();
  m_bKeyboardAcquired = keyboard;
  if (keyboard)
    AcquireKeyboard();
  else
    UnacquireKeyboard();
}

void CDirectInput::SetBounds(int minX, int minY, int maxX, int maxY) {
  m_rcBounds[0] = minX;
  m_rcBounds[1] = minY;
  m_rcBounds[2] = maxX;
  m_rcBounds[3] = maxY;
}

void CDirectInput::SetMousePos(int x, int y) {
  // Placing lands one inside the minimum, where moving stops at it.
  long long px = x, py = y;
  // The maximum is exclusive: with bounds 0 to 800, 900 becomes 799 and -5 becomes 1. The minimum
  // is tested last, so it wins if the range is too narrow for both.
  if (px >= m_rcBounds[2]) px = static_cast<long long>(m_rcBounds[2]) - 1;
  if (py >= m_rcBounds[3]) py = static_cast<long long>(m_rcBounds[3]) - 1;
  if (px <= m_rcBounds[0]) px = static_cast<long long>(m_rcBounds[0]) + 1;
  if (py <= m_rcBounds[1]) py = static_cast<long long>(m_rcBounds[1]) + 1;
  m_iMouseX = ToInt(px);
  m_iMouseY = ToInt(py);
}

void CDirectInput::Update() {
  // A keyboard meant to be acquired that cannot be read is acquired again, and this update ends.
  if (m_pKeyboard != nullptr && m_bKeyboardAcquired) {
    // Ending here also leaves the mouse unread for this update, so the cursor keeps its place.
    if (!m_pKeyboard->ReadKeyboard(m_byKeyboard)) {
      AcquireKeyboard();
      return;
    }
    // Each mapped key is stepped on every update, even when nothing changed, since that is what
    // turns pressed into held and released into up.
    for (int scan = 0; scan < 256; ++scan)
      if (m_dwScanToKey[scan] != 0)
        StepKeyState(static_cast<WORD>(m_dwScanToKey[scan]), (m_byKeyboard[scan] & 0x80) != 0);
  }

  if (m_pMouse != nullptr && m_bMouseAcquired) {
    platform::GameMouseState ms{};
    if (!m_pMouse->ReadMouse(&ms)) {
      AcquireMouse();
      return;
    }
    // Wide arithmetic: a large movement on an unbounded cursor must not overflow.
    double dx = std::trunc(static_cast<double>(ms.lX) * m_fSensitivity);
    // Truncation goes toward zero, so both directions behave alike: at a sensitivity of 0.5, 3
    // moves the cursor by 1 and -3 by -1.
    double dy = std::trunc(static_cast<double>(ms.lY) * m_fSensitivity);
    long long x = static_cast<long long>(m_iMouseX) + static_cast<long long>(dx);
    long long y = static_cast<long long>(m_iMouseY) + static_cast<long long>(dy);
    if (x >= m_rcBounds[2]) x = static_cast<long long>(m_rcBounds[2]) - 1;
    if (y >= m_rcBounds[3]) y = static_cast<long long>(m_rcBounds[3]) - 1;
    if (x <= m_rcBounds[0]) x = m_rcBounds[0];
    if (y <= m_rcBounds[1]) y = m_rcBounds[1];
    m_iMouseX = ToInt(x);
    m_iMouseY = ToInt(y);
    // The button codes must stay consecutive from KEY_LBUTTON, in the order of rgbButtons.
    for (int button = 0; button < 3; ++button)
      StepKeyState(static_cast<WORD>(KEY_LBUTTON + button), (ms.rgbButtons[button] & 0x80) != 0);
  }
}

WORD CDirectInput::GetKeyState(WORD code) {
  if (code >= KEY_CODE_COUNT) return KEYSTATE_UP;
  return m_byKeyState[code];
}

void CDirectInput::GetMousePos(int* x, int* y) {
  if (x != nullptr) *x = m_iMouseX;
  if (y != nullptr) *y = m_iMouseY;
}

void CDirectInput::ClearKeyStates() { std::memset(m_byKeyState, KEYSTATE_UP, sizeof m_byKeyState); }

void CDirectInput::Release() {
  if (m_pDI == nullptr) return;
  // The devices are released before the system that made them, and letting go of them also clears
  // both wishes.
  if (m_pKeyboard != nullptr) {
    UnacquireKeyboard();
    m_pKeyboard->Release();
    m_pKeyboard = nullptr;
  }
  if (m_pMouse != nullptr) {
    UnacquireMouse();
    m_pMouse->Release();
    m_pMouse = nullptr;
  }
  m_pDI->Release();
  m_pDI = nullptr;
}

bool CDirectInput::AcquireMouse() {
  if (m_pMouse == nullptr) return false;
  // The wish stays set when every attempt fails, so that a later update tries again instead of
  // leaving the mouse dead for the rest of the game.
  m_bMouseAcquired = 1;
  for (int i = 0; i < kAcquireAttempts; ++i)
    if (m_pMouse->Acquire()) return true;
  return false;
}

void CDirectInput::UnacquireMouse() {
  m_bMouseAcquired = 0;
  if (m_pMouse != nullptr) m_pMouse->Unacquire();
}

bool CDirectInput::AcquireKeyboard() {
  if (m_pKeyboard == nullptr) return false;
  m_bKeyboardAcquired = 1;
  for (int i = 0; i < kAcquireAttempts; ++i) {
    if (m_pKeyboard->Acquire()) {
      // A key let go while the keyboard was lost was never seen going up, so old states are
      // dropped. A key still down then counts as newly pressed at the next update.
      ClearKeyStates();
      return true;
    }
  }
  return false;
}

void CDirectInput::UnacquireKeyboard() {
  ClearKeyStates();
  m_bKeyboardAcquired = 0;
  if (m_pKeyboard != nullptr) m_pKeyboard->Unacquire();
}

// Starting from up, the readings down, down, up, up give pressed, held, released, up.
void CDirectInput::StepKeyState(WORD code, BOOL down) {
  if (code >= KEY_CODE_COUNT) return;
  BYTE& s = m_byKeyState[code];
  if (down)
    s = (s == KEYSTATE_UP || s == KEYSTATE_RELEASED) ? KEYSTATE_PRESSED : KEYSTATE_HELD;
  else
    s = (s == KEYSTATE_PRESSED || s == KEYSTATE_HELD) ? KEYSTATE_RELEASED : KEYSTATE_UP;
}

void CDirectInput::BuildKeyTable() {
  std::memset(m_dwScanToKey, 0, sizeof m_dwScanToKey);
  for (const ScanKey& e : kScanKeys) m_dwScanToKey[e.scan] = e.key;
}

CDirectInput* NewGameInput(HINSTANCE instance, HWND window) {
  CDirectInput* input = new CDirectInput;
  // No device exists yet, so this only records the wishes; Init does the acquiring. The bounds
  // must be set before the position, which is clamped to them. The caller owns the returned
  // object, whatever Init reported.
  input->SetAcquire(1, 1, 0);
  input->Init(instance, window, 1);
  input->SetBounds(0, 0, 800, 600);
  input->SetMousePos(400, 400);
  return input;
}
