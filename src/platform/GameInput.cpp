/*
 * Keeps one shared picture of the keyboard and mouse, filled by feeding functions, and lets game
 * devices poll it in the manner of DirectInput. Key and button states are held once for all
 * devices, while motion is summed in each acquired mouse device and emptied by reading it. Losing
 * the focus, a block or a reset takes devices away, and their reads fail until Acquire succeeds
 * again. Changes that can affect who holds the mouse end in UpdateRelativeMode, which keeps SDL's
 * relative mode in step. Nothing here is locked, so the calls must not run concurrently.
 */
#include "platform/GameInput.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

namespace platform {

namespace {

// DirectInput numbers the keys by their set-1 scan codes; extended keys (E0 prefix) have bit 0x80.
constexpr std::pair<int, BYTE> kScanCodes[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04}, {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C}, {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_BACKSLASH, 0x2B},
    // The ISO key beside Enter sits where the ANSI backslash does.
    {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33}, {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36}, {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D}, {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_F13, 0x64}, {SDL_SCANCODE_F14, 0x65}, {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_INTERNATIONAL2, 0x70}, {SDL_SCANCODE_INTERNATIONAL1, 0x73},
    {SDL_SCANCODE_INTERNATIONAL4, 0x79}, {SDL_SCANCODE_INTERNATIONAL5, 0x7B},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D},
    {SDL_SCANCODE_KP_EQUALS, 0x8D},
    {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_KP_COMMA, 0xB3}, {SDL_SCANCODE_KP_DIVIDE, 0xB5},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7}, {SDL_SCANCODE_RALT, 0xB8},
    {SDL_SCANCODE_PAUSE, 0xC5},
    {SDL_SCANCODE_HOME, 0xC7}, {SDL_SCANCODE_UP, 0xC8}, {SDL_SCANCODE_PAGEUP, 0xC9},
    {SDL_SCANCODE_LEFT, 0xCB}, {SDL_SCANCODE_RIGHT, 0xCD},
    {SDL_SCANCODE_END, 0xCF}, {SDL_SCANCODE_DOWN, 0xD0}, {SDL_SCANCODE_PAGEDOWN, 0xD1},
    {SDL_SCANCODE_INSERT, 0xD2}, {SDL_SCANCODE_DELETE, 0xD3},
    {SDL_SCANCODE_LGUI, 0xDB}, {SDL_SCANCODE_RGUI, 0xDC}, {SDL_SCANCODE_APPLICATION, 0xDD},
    {SDL_SCANCODE_POWER, 0xDE}, {SDL_SCANCODE_SLEEP, 0xDF},
};

// Turns the pair list into an array indexed by SDL scan code, at compile time, so a lookup is a
// single read. Keys not in the list stay 0, which means "no code". The Up arrow gives 0xC8, which
// is keypad 8's 0x48 with the extended bit 0x80 added.
constexpr std::array<BYTE, SDL_NUM_SCANCODES> BuildScanTable() {
  std::array<BYTE, SDL_NUM_SCANCODES> table{};
  for (const auto& [sdl, dik] : kScanCodes) table[sdl] = dik;
  return table;
}
constexpr std::array<BYTE, SDL_NUM_SCANCODES> kScanTable = BuildScanTable();

// Everything ResetGameInput puts back to its defaults. The two-element arrays are indexed by
// device kind, which is why functions taking a kind check it first.
struct State {
  // Indexed by the DirectInput code, not SDL's: 0x80 while the key is down, 0 when it is up.
  BYTE keys[GAME_KEYBOARD_STATE_SIZE] = {};
  BYTE buttons[3] = {};
  bool focused = true;
  bool systemAvailable = true;
  bool deviceAvailable[2] = {true, true};
  bool deviceBlocked[2] = {false, false};
  int acquireAttempts[2] = {0, 0};
  // The mode last decided on, compared in UpdateRelativeMode so that SDL is called only on a
  // change.
  bool relativeMode = false;
};

State g_state;
// Every device not yet released; a handful at most.
std::vector<GameInputDevice*> g_devices;

LONG Saturate(long long v) {
  return static_cast<LONG>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

// Reaches into the devices for the feeding functions.
struct GameInputAccess {
  // The device stays registered and keeps its exclusive flag, so a mouse that held the pointer
  // takes it again on its next Acquire.
  static void Lose(GameInputDevice* d) {
    d->m_bAcquired = false;
    d->m_llMotionX = d->m_llMotionY = 0;
  }
  static void AddMotion(GameInputDevice* d, int dx, int dy) {
    // Saturating, so a flood of motion between two reads cannot overflow.
    d->m_llMotionX = std::clamp<long long>(d->m_llMotionX + dx, INT32_MIN, INT32_MAX);
    // The sum is made in long long, where adding an int to a total within 32 bits cannot overflow,
    // and is then cut back: 2147483647 plus 5 stays 2147483647.
    d->m_llMotionY = std::clamp<long long>(d->m_llMotionY + dy, INT32_MIN, INT32_MAX);
  }
  // Exclusive alone is not enough: a mouse set exclusive but not yet acquired leaves the pointer
  // free.
  static bool HoldsPointer(const GameInputDevice* d) {
    return d->m_kind == GameInputDevice::Mouse && d->m_bAcquired && d->m_bExclusive;
  }
};

namespace {

// Relative mode follows the exclusive mouse; SDL is asked only when there is a video subsystem.
void UpdateRelativeMode() {
  bool want = GameInputMouseExclusive();
  if (want == g_state.relativeMode) return;
  g_state.relativeMode = want;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE);
}

// With `allKinds` set, `kind` is ignored, and callers pass Keyboard only to fill the place.
void LoseAll(GameInputDevice::Kind kind, bool allKinds) {
  for (GameInputDevice* d : g_devices)
    if (allKinds || d->GetKind() == kind) GameInputAccess::Lose(d);
}

}  // namespace

int GameInputScanCode(int sdlScancode) {
  // Keeps the index inside the table. Codes out of range and keys without an entry both give 0,
  // which GameInputKey drops.
  if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES) return 0;
  return kScanTable[sdlScancode];
}

void GameInputKey(int sdlScancode, bool down) {
  int dik = GameInputScanCode(sdlScancode);
  if (dik == 0) return;
  // Recorded whether or not a device is acquired, so a key already held shows in the first read
  // after Acquire.
  g_state.keys[dik] = down ? 0x80 : 0;
}

// Each acquired mouse gets its own copy of the motion, so one device's read takes nothing from
// another.
void GameInputMouseMotion(int dx, int dy) {
  if (!g_state.focused) return;
  for (GameInputDevice* d : g_devices)
    if (d->GetKind() == GameInputDevice::Mouse && d->IsAcquired()) GameInputAccess::AddMotion(d, dx, dy);
}

void GameInputMouseButton(int button, bool down) {
  // The number is an index into the three buttons, and ReadMouse reports each one at the same
  // place.
  if (button < 0 || button > 2) return;
  g_state.buttons[button] = down ? 0x80 : 0;
}

void GameInputFocus(bool focused) {
  // Gaining the focus gives no device back; it only lets the next Acquire succeed.
  g_state.focused = focused;
  if (!focused) {
    // Foreground devices are lost with the focus; keys held while leaving must not stick.
    LoseAll(GameInputDevice::Keyboard, true);
    std::memset(g_state.keys, 0, sizeof g_state.keys);
    std::memset(g_state.buttons, 0, sizeof g_state.buttons);
  }
  UpdateRelativeMode();
}

// Asks the devices afresh each time instead of keeping a count, so there is nothing to correct
// when one is lost or released.
bool GameInputMouseExclusive() {
  for (const GameInputDevice* d : g_devices)
    if (GameInputAccess::HoldsPointer(d)) return true;
  return false;
}

bool GameInputHasFocus() { return g_state.focused; }

void ResetGameInput() {
  // Devices still alive stay valid for their owners, only lost.
  LoseAll(GameInputDevice::Keyboard, true);
  // Focus and availability become true again, blocks are lifted and the attempt counters return to
  // 0. The device list is not part of State and survives.
  g_state = State{};
  g_state.relativeMode = true;  // forces the mode off below
  UpdateRelativeMode();
}

// Read only when the system or a device is created; devices that already exist go on working.
void SetGameInputAvailable(bool system, bool keyboard, bool mouse) {
  g_state.systemAvailable = system;
  g_state.deviceAvailable[GameInputDevice::Keyboard] = keyboard;
  g_state.deviceAvailable[GameInputDevice::Mouse] = mouse;
}

void SetGameDeviceBlocked(GameInputDevice::Kind kind, bool blocked) {
  if (kind != GameInputDevice::Keyboard && kind != GameInputDevice::Mouse) return;
  g_state.deviceBlocked[kind] = blocked;
  // Only devices of this kind are lost. Lifting the block acquires nothing; the owner has to call
  // Acquire again.
  if (blocked) LoseAll(kind, false);
  UpdateRelativeMode();
}

int GameInputAcquireAttempts(GameInputDevice::Kind kind) {
  if (kind != GameInputDevice::Keyboard && kind != GameInputDevice::Mouse) return 0;
  return g_state.acquireAttempts[kind];
}

// ---- Devices -----------------------------------------------------------------------------------

void GameInputDevice::SetExclusive(bool exclusive) {
  // May come before or after Acquire: on a mouse already acquired it switches the pointer at once,
  // otherwise it takes effect with the Acquire.
  m_bExclusive = exclusive;
  UpdateRelativeMode();
}

bool GameInputDevice::Acquire() {
  // Counted before the checks, so refused attempts show in GameInputAcquireAttempts too.
  ++g_state.acquireAttempts[m_kind];
  if (!g_state.focused || g_state.deviceBlocked[m_kind]) return false;
  // Acquiring a device that is already held succeeds and keeps its pending motion; without this
  // test a game that calls Acquire before each read would lose its mouse movement.
  if (!m_bAcquired) {
    m_bAcquired = true;
    // Motion made before the device was acquired is not the game's.
    m_llMotionX = m_llMotionY = 0;
  }
  UpdateRelativeMode();
  return true;
}

void GameInputDevice::Unacquire() {
  GameInputAccess::Lose(this);
  UpdateRelativeMode();
}

bool GameInputDevice::ReadKeyboard(BYTE state[GAME_KEYBOARD_STATE_SIZE]) {
  // On false the caller's buffer is left untouched, so old key states in it must not be taken for
  // new ones.
  if (m_kind != Keyboard || !m_bAcquired) return false;
  std::memcpy(state, g_state.keys, GAME_KEYBOARD_STATE_SIZE);
  return true;
}

bool GameInputDevice::ReadMouse(GameMouseState* state) {
  if (m_kind != Mouse || !m_bAcquired || state == nullptr) return false;
  // Motion is relative to the previous read: steps of 3 and 4 are read as 7, and a second read
  // with no movement between gives 0. Buttons are current states and are not used up by reading.
  state->lX = Saturate(m_llMotionX);
  state->lY = Saturate(m_llMotionY);
  // The wheel and the fourth button are not fed here, so they read as 0.
  state->lZ = 0;
  for (int i = 0; i < 3; ++i) state->rgbButtons[i] = g_state.buttons[i];
  state->rgbButtons[3] = 0;
  m_llMotionX = m_llMotionY = 0;
  return true;
}

void GameInputDevice::Release() {
  // Taken off the list before the mode is updated, so a mouse being released no longer counts as
  // holding the pointer. The object is then deleted, and the caller's pointer must not be used
  // again.
  g_devices.erase(std::remove(g_devices.begin(), g_devices.end(), this), g_devices.end());
  UpdateRelativeMode();
  delete this;
}

GameInputDevice* GameInputSystem::CreateDevice(GameInputDevice::Kind kind) {
  if (kind != GameInputDevice::Keyboard && kind != GameInputDevice::Mouse) return nullptr;
  if (!g_state.deviceAvailable[kind]) return nullptr;
  auto* d = new GameInputDevice(kind);
  // Registration is what lets motion, focus loss and blocks reach the device. The caller ends its
  // life with Release, which also removes it from the list.
  g_devices.push_back(d);
  return d;
}

// Devices do not depend on this object: those it created stay registered and must be released on
// their own.
void GameInputSystem::Release() { delete this; }

GameInputSystem* CreateGameInput() {
  if (!g_state.systemAvailable) return nullptr;
  return new GameInputSystem;
}

}  // namespace platform
