// The platform's game-input devices: scan-code table, keyboard snapshot, relative mouse,
// foreground acquisition and the exclusive mouse.
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "platform/GameInput.h"

using platform::GameInputDevice;
using platform::GameInputSystem;
using platform::GameMouseState;

namespace {

// SDL scancodes (USB usage numbers) used below.
enum Sdl {
  SDL_A = 4, SDL_C = 6, SDL_Q = 20, SDL_Z = 29, SDL_1 = 30, SDL_0 = 39, SDL_RETURN = 40, SDL_ESCAPE = 41,
  SDL_BACKSPACE = 42, SDL_TAB = 43, SDL_SPACE = 44, SDL_BACKSLASH = 49, SDL_NONUSHASH = 50,
  SDL_GRAVE = 53, SDL_SLASH = 56, SDL_CAPSLOCK = 57, SDL_F1 = 58, SDL_F10 = 67, SDL_F11 = 68,
  SDL_F12 = 69, SDL_PRINTSCREEN = 70, SDL_SCROLLLOCK = 71, SDL_PAUSE = 72, SDL_INSERT = 73,
  SDL_HOME = 74, SDL_PAGEUP = 75, SDL_DELETE = 76, SDL_END = 77, SDL_PAGEDOWN = 78, SDL_RIGHT = 79,
  SDL_LEFT = 80, SDL_DOWN = 81, SDL_UP = 82, SDL_NUMLOCK = 83, SDL_KP_DIVIDE = 84,
  SDL_KP_MULTIPLY = 85, SDL_KP_MINUS = 86, SDL_KP_PLUS = 87, SDL_KP_ENTER = 88, SDL_KP_1 = 89,
  SDL_KP_7 = 95, SDL_KP_9 = 97, SDL_KP_0 = 98, SDL_KP_PERIOD = 99, SDL_NONUSBACKSLASH = 100,
  SDL_APPLICATION = 101, SDL_LANG1 = 144, SDL_LCTRL = 224, SDL_LSHIFT = 225, SDL_LALT = 226,
  SDL_LGUI = 227, SDL_RCTRL = 228, SDL_RSHIFT = 229, SDL_RALT = 230, SDL_RGUI = 231,
};

// Fixture for the raw platform interface. Devices come from the system as plain pointers and must
// be given back through Release. A test that releases one itself has to null the pointer, or
// TearDown would release it twice.
class GameInputTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::ResetGameInput(); }
  void TearDown() override {
    // The devices go before the system that made them. The null checks cover tests that create
    // only some of the three or stop early.
    if (keyboard) keyboard->Release();
    if (mouse) mouse->Release();
    if (system) system->Release();
    platform::ResetGameInput();
  }
  // A failed ASSERT in here leaves only this helper, and the calling test carries on with whatever
  // pointers were set.
  void MakeDevices() {
    system = platform::CreateGameInput();
    ASSERT_NE(system, nullptr);
    keyboard = system->CreateDevice(GameInputDevice::Keyboard);
    mouse = system->CreateDevice(GameInputDevice::Mouse);
    ASSERT_NE(keyboard, nullptr);
    ASSERT_NE(mouse, nullptr);
  }
  GameMouseState ReadMouseOk() {
    // Zeroed first, so a failed read hands back an idle mouse along with the reported failure
    // instead of stray memory.
    GameMouseState s{};
    EXPECT_TRUE(mouse->ReadMouse(&s));
    return s;
  }

  GameInputSystem* system = nullptr;
  GameInputDevice* keyboard = nullptr;
  GameInputDevice* mouse = nullptr;
};

TEST(GameInputScanCodes, TableGivesDirectInputNumbers) {
  // The keys marked with bit 0x80 pair up with plain ones: right Ctrl 0x9D is left Ctrl 0x1D plus
  // 0x80, and Home 0xC7 is keypad 7, 0x47, plus 0x80. Scancodes that are negative or past the
  // table must give 0, the answer for a key without a scan code.
  struct Case {
    int sdl;
    int dik;
  } cases[] = {
      {SDL_A, 0x1E}, {SDL_C, 0x2E}, {SDL_Q, 0x10}, {SDL_Z, 0x2C}, {SDL_1, 0x02}, {SDL_0, 0x0B},
      {SDL_RETURN, 0x1C}, {SDL_ESCAPE, 0x01}, {SDL_BACKSPACE, 0x0E}, {SDL_TAB, 0x0F},
      {SDL_SPACE, 0x39}, {SDL_BACKSLASH, 0x2B}, {SDL_NONUSHASH, 0x2B}, {SDL_GRAVE, 0x29},
      {SDL_SLASH, 0x35}, {SDL_CAPSLOCK, 0x3A}, {SDL_F1, 0x3B}, {SDL_F10, 0x44}, {SDL_F11, 0x57},
      {SDL_F12, 0x58}, {SDL_NUMLOCK, 0x45}, {SDL_SCROLLLOCK, 0x46},
      // Extended keys carry bit 0x80.
      {SDL_RCTRL, 0x9D}, {SDL_RALT, 0xB8}, {SDL_KP_ENTER, 0x9C}, {SDL_KP_DIVIDE, 0xB5},
      {SDL_PRINTSCREEN, 0xB7}, {SDL_PAUSE, 0xC5}, {SDL_HOME, 0xC7}, {SDL_UP, 0xC8},
      {SDL_PAGEUP, 0xC9}, {SDL_LEFT, 0xCB}, {SDL_RIGHT, 0xCD}, {SDL_END, 0xCF}, {SDL_DOWN, 0xD0},
      {SDL_PAGEDOWN, 0xD1}, {SDL_INSERT, 0xD2}, {SDL_DELETE, 0xD3}, {SDL_LGUI, 0xDB},
      {SDL_RGUI, 0xDC}, {SDL_APPLICATION, 0xDD},
      // Their non-extended twins.
      {SDL_LCTRL, 0x1D}, {SDL_LALT, 0x38}, {SDL_LSHIFT, 0x2A}, {SDL_RSHIFT, 0x36},
      {SDL_KP_MULTIPLY, 0x37}, {SDL_KP_MINUS, 0x4A}, {SDL_KP_PLUS, 0x4E}, {SDL_KP_7, 0x47},
      {SDL_KP_9, 0x49}, {SDL_KP_1, 0x4F}, {SDL_KP_0, 0x52}, {SDL_KP_PERIOD, 0x53},
      {SDL_NONUSBACKSLASH, 0x56},
      // No scan code.
      {SDL_LANG1, 0}, {0, 0}, {-1, 0}, {512, 0}, {INT_MAX, 0}, {INT_MIN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::GameInputScanCode(c.sdl), c.dik) << "SDL scancode " << c.sdl;
}

TEST(GameInputScanCodes, NoTwoKeysShareAScanCode) {
  std::map<int, int> owners;
  for (int sdl = 0; sdl < 512; ++sdl) {
    int dik = platform::GameInputScanCode(sdl);
    if (dik == 0) continue;
    // A scan code is used as an index into the 256-byte keyboard state, so it has to fit.
    EXPECT_LT(dik, 256);
    // The ISO key beside Enter is the ANSI backslash's twin.
    if (sdl == SDL_NONUSHASH) continue;
    // When the scan code is already present, emplace leaves the map alone and returns the first
    // owner, which lets the message name both keys.
    auto [it, fresh] = owners.emplace(dik, sdl);
    EXPECT_TRUE(fresh) << "scan code " << dik << " from " << it->second << " and " << sdl;
  }
  // Keeps the test from passing on a table that is mostly zeros, since zeros are skipped above.
  EXPECT_GE(owners.size(), 100u);
}

TEST_F(GameInputTest, KeyboardSnapshotFollowsKeys) {
  MakeDevices();
  BYTE state[256];
  ASSERT_FALSE(keyboard->ReadKeyboard(state)) << "not acquired yet";
  ASSERT_TRUE(keyboard->Acquire());

  platform::GameInputKey(SDL_Z, true);
  platform::GameInputKey(SDL_RCTRL, true);
  platform::GameInputKey(SDL_LANG1, true);  // no scan code: ignored
  // Numbers outside the scancode range must be dropped before they index anything.
  platform::GameInputKey(-7, true);
  platform::GameInputKey(100000, true);
  ASSERT_TRUE(keyboard->ReadKeyboard(state));
  // 0x2C is Z and 0x9D is right Ctrl. The whole array is compared, so a byte set by one of the
  // ignored keys, or left unwritten by the read, would show.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(state[i], (i == 0x2C || i == 0x9D) ? 0x80 : 0) << i;

  platform::GameInputKey(SDL_Z, false);
  ASSERT_TRUE(keyboard->ReadKeyboard(state));
  EXPECT_EQ(state[0x2C], 0);
  EXPECT_EQ(state[0x9D], 0x80);

  // A snapshot: a press and release between two reads leaves no trace.
  platform::GameInputKey(SDL_A, true);
  platform::GameInputKey(SDL_A, false);
  ASSERT_TRUE(keyboard->ReadKeyboard(state));
  EXPECT_EQ(state[0x1E], 0);

  // A mouse is not a keyboard.
  ASSERT_TRUE(mouse->Acquire());
  // Both devices are acquired at this point, so the refusals come from the kind of device and not
  // from a missing Acquire.
  EXPECT_FALSE(mouse->ReadKeyboard(state));
  GameMouseState ms{};
  EXPECT_FALSE(keyboard->ReadMouse(&ms));
}

TEST_F(GameInputTest, FocusLossLosesDevicesAndReleasesKeys) {
  MakeDevices();
  ASSERT_TRUE(keyboard->Acquire());
  ASSERT_TRUE(mouse->Acquire());
  platform::GameInputKey(SDL_LEFT, true);
  platform::GameInputMouseButton(0, true);

  platform::GameInputFocus(false);
  EXPECT_FALSE(platform::GameInputHasFocus());
  BYTE state[256];
  GameMouseState ms{};
  EXPECT_FALSE(keyboard->IsAcquired());
  EXPECT_FALSE(keyboard->ReadKeyboard(state));
  EXPECT_FALSE(mouse->ReadMouse(&ms));
  int before = platform::GameInputAcquireAttempts(GameInputDevice::Keyboard);
  EXPECT_FALSE(keyboard->Acquire());
  EXPECT_FALSE(mouse->Acquire());
  // Attempts are counted whether or not they succeed. The 51 tries per update checked in the
  // CDirectInput tests depend on that.
  EXPECT_EQ(platform::GameInputAcquireAttempts(GameInputDevice::Keyboard), before + 1);
  platform::GameInputMouseMotion(50, 50);  // nobody's

  platform::GameInputFocus(true);
  // Getting the focus back does not restore the devices; each needs its own Acquire before it can
  // be read.
  ASSERT_TRUE(keyboard->Acquire());
  ASSERT_TRUE(mouse->Acquire());
  ASSERT_TRUE(keyboard->ReadKeyboard(state));
  EXPECT_EQ(state[0xCB], 0) << "a key held while leaving must not stick";
  // Zero motion shows that the 50 sent without an owner was dropped, and zero buttons that the
  // button held at the loss was let go.
  ms = ReadMouseOk();
  EXPECT_EQ(ms.lX, 0);
  EXPECT_EQ(ms.lY, 0);
  EXPECT_EQ(ms.rgbButtons[0], 0);
}

TEST_F(GameInputTest, MouseMotionAccumulatesBetweenReads) {
  MakeDevices();
  platform::GameInputMouseMotion(7, 7);  // before acquisition: dropped
  ASSERT_TRUE(mouse->Acquire());
  platform::GameInputMouseMotion(3, -2);
  platform::GameInputMouseMotion(-10, 5);
  platform::GameInputMouseMotion(1, 1);
  GameMouseState ms = ReadMouseOk();
  // 3 - 10 + 1 = -6 and -2 + 5 + 1 = 4. Had the motion sent before acquisition been kept, the sums
  // would be 1 and 11.
  EXPECT_EQ(ms.lX, -6);
  EXPECT_EQ(ms.lY, 4);
  EXPECT_EQ(ms.lZ, 0);
  ms = ReadMouseOk();
  EXPECT_EQ(ms.lX, 0) << "a read takes the motion";
  EXPECT_EQ(ms.lY, 0);

  // Saturates instead of wrapping.
  for (int i = 0; i < 4; ++i) platform::GameInputMouseMotion(INT_MAX, INT_MIN);
  ms = ReadMouseOk();
  EXPECT_EQ(ms.lX, INT_MAX);
  EXPECT_EQ(ms.lY, INT_MIN);

  // Unacquiring drops what was pending.
  platform::GameInputMouseMotion(5, 5);
  // Pending motion belongs to one acquisition. Without the drop, the cursor would jump by old
  // motion once the mouse is taken back.
  mouse->Unacquire();
  ASSERT_TRUE(mouse->Acquire());
  ms = ReadMouseOk();
  EXPECT_EQ(ms.lX, 0);
}

TEST_F(GameInputTest, MouseButtons) {
  MakeDevices();
  ASSERT_TRUE(mouse->Acquire());
  // Button states stay from read to read, unlike motion, so each row lists what is still down from
  // earlier rows. Buttons 3 and -1 lie outside the three that are handled and must change no byte.
  struct Step {
    int button;
    bool down;
    BYTE expect[4];
  } steps[] = {
      {0, true, {0x80, 0, 0, 0}},    {1, true, {0x80, 0x80, 0, 0}}, {2, true, {0x80, 0x80, 0x80, 0}},
      {0, false, {0, 0x80, 0x80, 0}}, {3, true, {0, 0x80, 0x80, 0}},  {-1, true, {0, 0x80, 0x80, 0}},
      {1, false, {0, 0, 0x80, 0}},   {2, false, {0, 0, 0, 0}},
  };
  for (const Step& s : steps) {
    platform::GameInputMouseButton(s.button, s.down);
    GameMouseState ms = ReadMouseOk();
    for (int b = 0; b < 4; ++b) EXPECT_EQ(ms.rgbButtons[b], s.expect[b]) << "button " << s.button << " byte " << b;
  }
}

TEST_F(GameInputTest, ExclusiveMouseIsHeldOnlyWhileAcquired) {
  MakeDevices();
  EXPECT_FALSE(platform::GameInputMouseExclusive());
  ASSERT_TRUE(mouse->Acquire());
  EXPECT_FALSE(platform::GameInputMouseExclusive()) << "not exclusive";
  // Asking for exclusivity on a mouse that is already acquired takes effect at once, with no new
  // Acquire.
  mouse->SetExclusive(true);
  EXPECT_TRUE(platform::GameInputMouseExclusive());
  ASSERT_TRUE(keyboard->Acquire());
  // The keyboard is acquired and marked exclusive while the mouse is given up, so the check below
  // would fail if any exclusive device counted.
  keyboard->SetExclusive(true);
  mouse->Unacquire();
  EXPECT_FALSE(platform::GameInputMouseExclusive()) << "a keyboard never holds the pointer";

  ASSERT_TRUE(mouse->Acquire());
  // The exclusive wish outlives Unacquire, as it does the focus loss and the block below, so
  // acquiring again is enough to hold the pointer.
  EXPECT_TRUE(platform::GameInputMouseExclusive());
  platform::GameInputFocus(false);
  EXPECT_FALSE(platform::GameInputMouseExclusive());
  platform::GameInputFocus(true);
  EXPECT_FALSE(platform::GameInputMouseExclusive()) << "focus back does not re-acquire by itself";
  ASSERT_TRUE(mouse->Acquire());
  EXPECT_TRUE(platform::GameInputMouseExclusive());

  platform::SetGameDeviceBlocked(GameInputDevice::Mouse, true);
  // Blocking takes the mouse away at once, without waiting for the next read.
  EXPECT_FALSE(platform::GameInputMouseExclusive());
  EXPECT_FALSE(mouse->Acquire());
  platform::SetGameDeviceBlocked(GameInputDevice::Mouse, false);
  ASSERT_TRUE(mouse->Acquire());
  EXPECT_TRUE(platform::GameInputMouseExclusive());

  // Released while it still holds the pointer, so Release itself has to give the pointer up.
  mouse->Release();
  mouse = nullptr;
  EXPECT_FALSE(platform::GameInputMouseExclusive());
}

TEST_F(GameInputTest, CreationFailuresAndReset) {
  platform::SetGameInputAvailable(false);
  EXPECT_EQ(platform::CreateGameInput(), nullptr);

  // The system can be made, but the keyboard cannot: a missing device shows as null from
  // CreateDevice, a missing system as null from CreateGameInput.
  platform::SetGameInputAvailable(true, false, true);
  system = platform::CreateGameInput();
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->CreateDevice(GameInputDevice::Keyboard), nullptr);
  mouse = system->CreateDevice(GameInputDevice::Mouse);
  ASSERT_NE(mouse, nullptr);
  // A value that is neither of the two kinds must be refused with null.
  EXPECT_EQ(system->CreateDevice(static_cast<GameInputDevice::Kind>(5)), nullptr);

  // A reset loses live devices without freeing them, and makes everything available again.
  mouse->SetExclusive(true);
  ASSERT_TRUE(mouse->Acquire());
  // Leaves the focus lost and a key down on purpose, so the reset has something to put right in
  // the checks that follow.
  platform::GameInputFocus(false);
  platform::GameInputKey(SDL_Z, true);
  platform::ResetGameInput();
  EXPECT_TRUE(platform::GameInputHasFocus());
  // The device object is still valid after the reset, and TearDown releases it as usual.
  EXPECT_FALSE(mouse->IsAcquired());
  EXPECT_FALSE(platform::GameInputMouseExclusive());
  EXPECT_EQ(platform::GameInputAcquireAttempts(GameInputDevice::Mouse), 0);
  // The system made before the reset now hands out the keyboard it refused above, because the
  // reset undid the availability setting.
  keyboard = system->CreateDevice(GameInputDevice::Keyboard);
  ASSERT_NE(keyboard, nullptr);
  ASSERT_TRUE(keyboard->Acquire());
  BYTE state[256];
  ASSERT_TRUE(keyboard->ReadKeyboard(state));
  EXPECT_EQ(state[0x2C], 0);
}

}  // namespace
