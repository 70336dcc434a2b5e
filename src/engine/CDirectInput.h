// The couple games' keyboard and mouse, polled once a frame: every key and mouse button steps
// through up / pressed / held / released, and the mouse drives a cursor of its own kept inside
// bounds. One object, g_pDirectInput, lives only while a couple game or the single game runs.
#pragma once

#include <cstdint>

#include "platform/Win32.h"

namespace platform {
class GameInputSystem;
class GameInputDevice;
}  // namespace platform

// Key states, one per key code.
enum : WORD {
  KEYSTATE_UP = 0,
  KEYSTATE_RELEASED = 1,  // went up at the last update
  KEYSTATE_PRESSED = 2,   // went down at the last update
  KEYSTATE_HELD = 3,
};

// Key codes: printable keys by their unshifted ASCII character, other keys from 0x80, the mouse
// buttons from 0x100.
enum : WORD {
  KEY_BACKSPACE = 8,
  KEY_TAB = 9,
  KEY_ENTER = 13,
  KEY_ESCAPE = 27,
  KEY_SPACE = 32,
  KEY_APOSTROPHE = 39,
  KEY_COMMA = 44,
  KEY_MINUS = 45,
  KEY_PERIOD = 46,
  KEY_SLASH = 47,
  KEY_0 = 48, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9,
  KEY_SEMICOLON = 59,
  KEY_EQUALS = 61,
  KEY_LBRACKET = 91,
  KEY_BACKSLASH = 92,
  KEY_RBRACKET = 93,
  KEY_GRAVE = 96,
  KEY_A = 97, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
  KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z,
  KEY_LSHIFT = 0x80,
  KEY_RSHIFT = 0x81,
  KEY_LCTRL = 0x82,
  KEY_RCTRL = 0x83,
  KEY_LALT = 0x84,
  KEY_RALT = 0x85,
  KEY_LEFTARROW = 0x86,
  KEY_RIGHTARROW = 0x87,
  KEY_UPARROW = 0x88,
  KEY_DOWNARROW = 0x89,
  KEY_F1 = 0x8A, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10,
  KEY_F11 = 0x94,
  KEY_F12 = 0x95,
  KEY_INSERT = 0x96,
  KEY_DELETE = 0x97,
  KEY_HOME = 0x98,
  KEY_END = 0x99,
  KEY_PAGEUP = 0x9A,
  KEY_PAGEDOWN = 0x9B,
  KEY_NUMPADSLASH = 0x9C,
  KEY_NUMPADSTAR = 0x9D,
  KEY_NUMPADMINUS = 0x9E,
  KEY_NUMPADPLUS = 0x9F,
  KEY_NUMPADENTER = 0xA0,
  KEY_NUMPADPERIOD = 0xA1,
  KEY_NUMPAD0 = 0xA2, KEY_NUMPAD1, KEY_NUMPAD2, KEY_NUMPAD3, KEY_NUMPAD4, KEY_NUMPAD5, KEY_NUMPAD6,
  KEY_NUMPAD7, KEY_NUMPAD8, KEY_NUMPAD9,
  KEY_NUMLOCK = 0xAC,
  KEY_CAPSLOCK = 0xAD,
  KEY_SCROLLLOCK = 0xAE,
  KEY_SYSRQ = 0xAF,
  KEY_LBUTTON = 0x100,
  KEY_RBUTTON = 0x101,
  KEY_MBUTTON = 0x102,
};

class CDirectInput {
 public:
  CDirectInput();
  ~CDirectInput();
  CDirectInput(const CDirectInput&) = delete;
  CDirectInput& operator=(const CDirectInput&) = delete;

  // Makes the input system and both devices and acquires them; false when the system cannot
  // be made or a device could not be acquired (which later updates then retry).
  BOOL Init(HINSTANCE instance, HWND window, BOOL exclusiveMouse);
  // Records both wishes and acquires or lets go of each device; the third argument is unused.
  void SetAcquire(BOOL mouse, BOOL keyboard, int reserved);
  void SetBounds(int minX, int minY, int maxX, int maxY);
  void SetMousePos(int x, int y);
  // Once a frame, before any state is read.
  void Update();
  WORD GetKeyState(WORD code);
  void GetMousePos(int* x, int* y);
  void ClearKeyStates();
  void Release();

  static constexpr int KEY_CODE_COUNT = 270;

  platform::GameInputSystem* m_pDI = nullptr;
  platform::GameInputDevice* m_pKeyboard = nullptr;
  platform::GameInputDevice* m_pMouse = nullptr;
  // The device is meant to be acquired.
  BOOL m_bMouseAcquired = 0;
  BOOL m_bKeyboardAcquired = 0;
  float m_fSensitivity = 1.0f;
  // minimum x, minimum y, maximum x, maximum y.
  int m_rcBounds[4];
  int m_iMouseX = 0;
  int m_iMouseY = 0;
  BYTE m_byKeyState[KEY_CODE_COUNT];
  BYTE m_byKeyboard[256];
  DWORD m_dwScanToKey[256];

 private:
  bool AcquireMouse();
  void UnacquireMouse();
  bool AcquireKeyboard();
  void UnacquireKeyboard();
  void StepKeyState(WORD code, BOOL down);
  void BuildKeyTable();
};

// The input of a couple game or of the single game as their callers make it: both devices
// acquired, the mouse exclusive, the cursor kept on the screen and placed at (400, 400).
CDirectInput* NewGameInput(HINSTANCE instance, HWND window);
