// Stands in for DirectInput's system keyboard and mouse: a keyboard snapshot indexed by
// DirectInput-numbered scan codes, relative mouse motion accumulated between reads with three
// buttons, and an exclusive mouse (relative mode). Devices are foreground devices: they can be
// acquired only while the window has the focus, losing it unacquires them, and a read of a
// device that is not acquired fails. Main thread only.
#pragma once

#include <cstddef>

#include "platform/Win32.h"

namespace platform {

// ---- Fed by the event back end and the automation socket ----------------------------------

// A key went down or up (SDL scancode numbering). Keys the table does not know are ignored.
void GameInputKey(int sdlScancode, bool down);
// Relative pointer motion; it reaches every acquired mouse device.
void GameInputMouseMotion(int dx, int dy);
void GameInputMouseButton(int button /*0 left,1 right,2 middle*/, bool down);
// The window gained or lost the keyboard focus. Losing it unacquires every device and lets go
// of every key and button. The program starts focused (a full-screen window opens in front).
void GameInputFocus(bool focused);
// True while an exclusive mouse is acquired: the back end then sends no window mouse messages.
bool GameInputMouseExclusive();
// Whole state back to nothing (keys, buttons, focus, test hooks), for repeated in-process starts.
void ResetGameInput();

// The DirectInput scan code of an SDL scancode (extended keys included), 0 when it has none.
int GameInputScanCode(int sdlScancode);

// ---- Used by the game's input object ---------------------------------------------------------

// As DIMOUSESTATE: movement since the previous read, then the button bytes (bit 0x80 = down).
struct GameMouseState {
  LONG lX;
  LONG lY;
  LONG lZ;
  BYTE rgbButtons[4];
};
static_assert(sizeof(GameMouseState) == 16);

constexpr std::size_t GAME_KEYBOARD_STATE_SIZE = 256;

class GameInputDevice {
 public:
  enum Kind { Keyboard = 0, Mouse = 1 };

  Kind GetKind() const { return m_kind; }
  // Exclusive takes the pointer from the window while the device is acquired.
  void SetExclusive(bool exclusive);
  // Fails without the focus or while the device is blocked (see SetGameDeviceBlocked).
  bool Acquire();
  void Unacquire();
  bool IsAcquired() const { return m_bAcquired; }
  // False when the device is not a keyboard or is not acquired.
  bool ReadKeyboard(BYTE state[GAME_KEYBOARD_STATE_SIZE]);
  // False when the device is not a mouse or is not acquired; a read takes the motion it returns.
  bool ReadMouse(GameMouseState* state);
  // Unacquires and deletes the device.
  void Release();

 private:
  friend class GameInputSystem;
  friend struct GameInputAccess;
  explicit GameInputDevice(Kind kind) : m_kind(kind) {}
  ~GameInputDevice() = default;

  Kind m_kind;
  bool m_bExclusive = false;
  bool m_bAcquired = false;
  long long m_llMotionX = 0;
  long long m_llMotionY = 0;
};

// Stands in for the IDirectInput object.
class GameInputSystem {
 public:
  // Null when the device cannot be made (see SetGameInputAvailable).
  GameInputDevice* CreateDevice(GameInputDevice::Kind kind);
  void Release();

 private:
  friend GameInputSystem* CreateGameInput();
  GameInputSystem() = default;
  ~GameInputSystem() = default;
};

// Null when game input is unavailable (see SetGameInputAvailable).
GameInputSystem* CreateGameInput();

// ---- Test hooks ------------------------------------------------------------------------------

// Makes creating the system, or one kind of device, fail. All available after a reset.
void SetGameInputAvailable(bool system, bool keyboard = true, bool mouse = true);
// While blocked, acquiring that kind of device fails even with the focus (another program holds
// it); an acquired device of that kind is lost at once.
void SetGameDeviceBlocked(GameInputDevice::Kind kind, bool blocked);
// Acquire calls made on devices of that kind since the last reset.
int GameInputAcquireAttempts(GameInputDevice::Kind kind);
bool GameInputHasFocus();

}  // namespace platform
