// The couple games' input object, fed through the platform's game input as the event back end
// and the automation socket feed it.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>
#include <vector>

#include "engine/CDirectInput.h"
#include "platform/GameInput.h"

using platform::GameInputDevice;

namespace {

// SDL scancodes (USB usage numbers) used below.
enum Sdl {
  // Letters run on from SDL_A, F keys from SDL_F1 and keypad digits from SDL_KP_1, so tests can
  // compute a scancode by adding an offset. The digit row runs 1 to 9 and then 0, which is why 0
  // has to be handled apart.
  SDL_A = 4, SDL_Z = 29, SDL_X = 27, SDL_1 = 30, SDL_0 = 39, SDL_RETURN = 40, SDL_ESCAPE = 41,
  SDL_BACKSPACE = 42, SDL_TAB = 43, SDL_SPACE = 44, SDL_MINUS = 45, SDL_EQUALS = 46,
  SDL_LEFTBRACKET = 47, SDL_RIGHTBRACKET = 48, SDL_BACKSLASH = 49, SDL_SEMICOLON = 51,
  SDL_APOSTROPHE = 52, SDL_GRAVE = 53, SDL_COMMA = 54, SDL_PERIOD = 55, SDL_SLASH = 56,
  SDL_CAPSLOCK = 57, SDL_F1 = 58, SDL_F11 = 68, SDL_F12 = 69, SDL_PRINTSCREEN = 70,
  SDL_SCROLLLOCK = 71, SDL_PAUSE = 72, SDL_INSERT = 73, SDL_HOME = 74, SDL_PAGEUP = 75,
  SDL_DELETE = 76, SDL_END = 77, SDL_PAGEDOWN = 78, SDL_RIGHT = 79, SDL_LEFT = 80, SDL_DOWN = 81,
  SDL_UP = 82, SDL_NUMLOCK = 83, SDL_KP_DIVIDE = 84, SDL_KP_MULTIPLY = 85, SDL_KP_MINUS = 86,
  SDL_KP_PLUS = 87, SDL_KP_ENTER = 88, SDL_KP_1 = 89, SDL_KP_0 = 98, SDL_KP_PERIOD = 99,
  SDL_NONUSBACKSLASH = 100, SDL_APPLICATION = 101, SDL_KP_EQUALS = 103, SDL_F13 = 104,
  SDL_INTERNATIONAL1 = 135, SDL_LANG1 = 144, SDL_LCTRL = 224, SDL_LSHIFT = 225, SDL_LALT = 226,
  SDL_LGUI = 227, SDL_RCTRL = 228, SDL_RSHIFT = 229, SDL_RALT = 230, SDL_RGUI = 231,
};

// Fixture around one CDirectInput fed by injected platform events. The platform keeps its state
// outside the object, so it is reset on both sides of each test. A test builds the object through
// Create, or by hand when it needs another set-up, and any blocking or availability change must
// come first because Init already tries the devices.
class CDirectInputTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::ResetGameInput(); }
  void TearDown() override {
    // The object has to go before the check, and the check before the reset: a reset also ends the
    // mouse's exclusive hold and would hide one that the destructor left behind.
    input.reset();
    EXPECT_FALSE(platform::GameInputMouseExclusive()) << "deleting the object lets go of the mouse";
    platform::ResetGameInput();
  }

  // As the couple-game choice and the single game make it.
  void Create() {
    input = std::make_unique<CDirectInput>();
    // Called before Init, this records which devices are wanted without touching the platform.
    // Init then acts on it.
    input->SetAcquire(1, 1, 0);
    // The last argument asks for the exclusive mouse; with 0 the pointer stays with the window.
    initResult = input->Init(nullptr, nullptr, 1);
    // The upper bounds are exclusive, so the cursor can reach 799 and 599 at most.
    input->SetBounds(0, 0, 800, 600);
    input->SetMousePos(400, 400);
  }
  // Every key code not in `except` is up.
  void ExpectAllUpExcept(std::set<int> except = {}) {
    // An ASSERT inside a helper returns from the helper alone, so it stops this loop at the first
    // wrong code while the calling test goes on.
    for (int code = 0; code < CDirectInput::KEY_CODE_COUNT; ++code)
      if (except.count(code) == 0) {
        ASSERT_EQ(input->GetKeyState(static_cast<WORD>(code)), KEYSTATE_UP) << "code " << code;
      }
  }
  std::pair<int, int> Pos() {
    int x = -1, y = -1;
    input->GetMousePos(&x, &y);
    return {x, y};
  }
  // Queues one relative motion and runs one update. Move(0, 0) is therefore a plain update, and a
  // Move made while the mouse is not acquired loses its motion.
  void Move(int dx, int dy) {
    platform::GameInputMouseMotion(dx, dy);
    input->Update();
  }

  std::unique_ptr<CDirectInput> input;
  // Init answers 0 or 1 in these tests, so -1 marks a result that was not set.
  BOOL initResult = -1;
};

using P = std::pair<int, int>;

TEST_F(CDirectInputTest, FreshObjectAndCreationProtocol) {
  CDirectInput fresh;
  EXPECT_EQ(fresh.m_pDI, nullptr);
  EXPECT_EQ(fresh.m_pKeyboard, nullptr);
  EXPECT_EQ(fresh.m_pMouse, nullptr);
  EXPECT_EQ(fresh.m_fSensitivity, 1.0f);
  // Until SetBounds is called the limits are the whole int range, which the overflow test further
  // down relies on.
  EXPECT_EQ(fresh.m_rcBounds[0], INT_MIN);
  EXPECT_EQ(fresh.m_rcBounds[3], INT_MAX);
  int x = -1, y = -1;
  fresh.GetMousePos(&x, &y);
  EXPECT_EQ(P(x, y), P(0, 0));
  // Before Init the wishes are only recorded.
  fresh.SetAcquire(1, 1, 0);
  EXPECT_EQ(fresh.m_bMouseAcquired, 1);
  EXPECT_EQ(fresh.m_bKeyboardAcquired, 1);
  // SetAcquire on an object without devices must not reach the platform. The attempt counter
  // proves it, and it has to be read before Create, whose Init does acquire.
  EXPECT_EQ(platform::GameInputAcquireAttempts(GameInputDevice::Mouse), 0);

  Create();
  EXPECT_EQ(initResult, 1);
  EXPECT_NE(input->m_pKeyboard, nullptr);
  EXPECT_NE(input->m_pMouse, nullptr);
  EXPECT_TRUE(input->m_pMouse->IsAcquired());
  EXPECT_TRUE(input->m_pKeyboard->IsAcquired());
  EXPECT_TRUE(platform::GameInputMouseExclusive());
  EXPECT_EQ(Pos(), P(400, 400));
  ExpectAllUpExcept();
}

TEST_F(CDirectInputTest, KeyStepsThroughItsStates) {
  Create();
  // One event and one update per row. A key that is down goes PRESSED, then HELD; once up it goes
  // RELEASED, then UP. A press right after RELEASED gives PRESSED at once, without an UP between
  // them.
  struct Step {
    bool down;
    WORD expect;
  } steps[] = {
      {true, KEYSTATE_PRESSED}, {true, KEYSTATE_HELD},     {true, KEYSTATE_HELD},
      {false, KEYSTATE_RELEASED}, {false, KEYSTATE_UP},    {false, KEYSTATE_UP},
      {true, KEYSTATE_PRESSED}, {false, KEYSTATE_RELEASED}, {true, KEYSTATE_PRESSED},
      {true, KEYSTATE_HELD},    {false, KEYSTATE_RELEASED},
  };
  int n = 0;
  for (const Step& s : steps) {
    platform::GameInputKey(SDL_Z, s.down);
    input->Update();
    EXPECT_EQ(input->GetKeyState(KEY_Z), s.expect) << "update " << n;
    ++n;
  }
}

// Update reads the keyboard as it stands at that moment, so a tap that ends before the read leaves
// nothing to see. The second update makes sure no late RELEASED turns up either.
TEST_F(CDirectInputTest, PressAndReleaseBetweenUpdatesIsNeverSeen) {
  Create();
  platform::GameInputKey(SDL_X, true);
  platform::GameInputKey(SDL_X, false);
  input->Update();
  input->Update();
  ExpectAllUpExcept();
}

TEST_F(CDirectInputTest, EveryMappedKeyGivesItsOwnCode) {
  struct Case {
    int sdl;
    int code;
  };
  std::vector<Case> cases;
  for (int i = 0; i < 26; ++i) cases.push_back({SDL_A + i, 'a' + i});
  // Only 1 to 9 follow the character order. '0' sits before '1' in the codes but after 9 in the
  // scancodes, so it gets its own line.
  for (int i = 0; i < 9; ++i) cases.push_back({SDL_1 + i, '1' + i});
  cases.push_back({SDL_0, '0'});
  // F1 to F10 take 0x8A to 0x93; F11 and F12 carry on with 0x94 and 0x95 in the table below.
  for (int i = 0; i < 10; ++i) cases.push_back({SDL_F1 + i, 0x8A + i});
  // Keypad 1 to 9 take 0xA3 to 0xAB, and keypad 0 takes the code just before them, 0xA2.
  for (int i = 0; i < 9; ++i) cases.push_back({SDL_KP_1 + i, 0xA3 + i});
  const Case rest[] = {
      {SDL_MINUS, '-'}, {SDL_EQUALS, '='}, {SDL_LEFTBRACKET, '['}, {SDL_RIGHTBRACKET, ']'},
      {SDL_SEMICOLON, ';'}, {SDL_APOSTROPHE, '\''}, {SDL_GRAVE, '`'}, {SDL_BACKSLASH, '\\'},
      {SDL_COMMA, ','}, {SDL_PERIOD, '.'}, {SDL_SLASH, '/'},
      {SDL_SPACE, 32}, {SDL_RETURN, 13}, {SDL_TAB, 9}, {SDL_BACKSPACE, 8}, {SDL_ESCAPE, 27},
      {SDL_LSHIFT, 0x80}, {SDL_RSHIFT, 0x81}, {SDL_LCTRL, 0x82}, {SDL_RCTRL, 0x83},
      {SDL_LALT, 0x84}, {SDL_RALT, 0x85},
      {SDL_LEFT, KEY_LEFTARROW}, {SDL_RIGHT, KEY_RIGHTARROW}, {SDL_UP, KEY_UPARROW},
      {SDL_DOWN, KEY_DOWNARROW},
      {SDL_F11, 0x94}, {SDL_F12, 0x95},
      {SDL_INSERT, 0x96}, {SDL_DELETE, 0x97}, {SDL_HOME, 0x98}, {SDL_END, 0x99},
      {SDL_PAGEUP, 0x9A}, {SDL_PAGEDOWN, 0x9B},
      {SDL_KP_DIVIDE, 0x9C}, {SDL_KP_MULTIPLY, 0x9D}, {SDL_KP_MINUS, 0x9E}, {SDL_KP_PLUS, 0x9F},
      {SDL_KP_ENTER, 0xA0}, {SDL_KP_PERIOD, 0xA1}, {SDL_KP_0, 0xA2},
      {SDL_NUMLOCK, 0xAC}, {SDL_CAPSLOCK, 0xAD}, {SDL_SCROLLLOCK, 0xAE}, {SDL_PRINTSCREEN, 0xAF},
  };
  cases.insert(cases.end(), std::begin(rest), std::end(rest));

  Create();
  std::set<int> codes;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "SDL scancode " << c.sdl << " -> code " << c.code);
    codes.insert(c.code);
    platform::GameInputKey(c.sdl, true);
    input->Update();
    EXPECT_EQ(input->GetKeyState(static_cast<WORD>(c.code)), KEYSTATE_PRESSED);
    // Checking the other codes as well catches a key that is mapped to two codes.
    ExpectAllUpExcept({c.code});
    platform::GameInputKey(c.sdl, false);
    input->Update();
    EXPECT_EQ(input->GetKeyState(static_cast<WORD>(c.code)), KEYSTATE_RELEASED);
    // RELEASED lasts one update. Without this extra one the finished key would still show RELEASED
    // when the next key's check expects it to be UP.
    input->Update();
    ExpectAllUpExcept();
  }
  // 26 letters, 10 digits, 10 F keys, 9 keypad digits and the 45 rows of the table make 100. A
  // smaller set would mean that two keys share a code.
  EXPECT_EQ(codes.size(), 100u);
  EXPECT_EQ(KEY_Z, 122);
  EXPECT_EQ(KEY_X, 120);
  EXPECT_EQ(KEY_C, 99);
  EXPECT_EQ(KEY_LBUTTON, 256);
}

TEST_F(CDirectInputTest, UntrackedKeysChangeNothing) {
  Create();
  for (int sdl : {SDL_LGUI, SDL_RGUI, SDL_APPLICATION, SDL_PAUSE, SDL_NONUSBACKSLASH, SDL_F13,
                  SDL_KP_EQUALS, SDL_INTERNATIONAL1, SDL_LANG1})
    platform::GameInputKey(sdl, true);
  input->Update();
  input->Update();
  ExpectAllUpExcept();
  // Codes with no key behind them, up to the largest WORD, must answer UP instead of indexing
  // outside the table.
  EXPECT_EQ(input->GetKeyState(300), KEYSTATE_UP);
  EXPECT_EQ(input->GetKeyState(270), KEYSTATE_UP);
  EXPECT_EQ(input->GetKeyState(0xFFFF), KEYSTATE_UP);
}

TEST_F(CDirectInputTest, ShiftAIsTwoKeys) {
  Create();
  platform::GameInputKey(SDL_LSHIFT, true);
  platform::GameInputKey(SDL_A, true);
  input->Update();
  EXPECT_EQ(input->GetKeyState(KEY_LSHIFT), KEYSTATE_PRESSED);
  EXPECT_EQ(input->GetKeyState(KEY_A), KEYSTATE_PRESSED);
  ExpectAllUpExcept({KEY_LSHIFT, KEY_A});
  // Letters use their lower-case character code and Shift does not alter it, so the code of the
  // capital stays UP while both keys are down.
  EXPECT_EQ(input->GetKeyState('A'), KEYSTATE_UP);
}

// Placing and moving clamp differently. SetMousePos keeps the cursor between min + 1 and max - 1,
// so 0 becomes 1 and 800 becomes 799. Motion in Update may reach the minimum itself and stops at
// max - 1, giving 0 to 799.
TEST_F(CDirectInputTest, CursorPlacingAndClamping) {
  Create();
  struct Case {
    const char* what;
    float sensitivity;
    P place;  // SetMousePos first, when x >= -1000
    P move;
    P expect;
  } cases[] = {
      {"placed inside", 1.0f, {400, 400}, {0, 0}, {400, 400}},
      {"placed beyond max and min", 1.0f, {900, -5}, {0, 0}, {799, 1}},
      {"placed on the minimum lands one inside", 1.0f, {0, 0}, {0, 0}, {1, 1}},
      {"placed on the maximum", 1.0f, {800, 600}, {0, 0}, {799, 599}},
      {"moved far left and up stops on the minimum", 1.0f, {900, -5}, {-5000, -5000}, {0, 0}},
      {"moved far right and down", 1.0f, {400, 400}, {5000, 5000}, {799, 599}},
      {"moved by 3", 1.0f, {400, 400}, {3, -3}, {403, 397}},
      {"half sensitivity truncates toward zero", 0.5f, {400, 400}, {-3, 3}, {399, 401}},
      {"one and a half", 1.5f, {400, 400}, {-3, 3}, {396, 404}},
      {"fraction below one is lost", 0.25f, {400, 400}, {-3, 3}, {400, 400}},
      {"huge motion saturates", 1.0f, {400, 400}, {INT_MAX, INT_MIN}, {799, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    input->m_fSensitivity = c.sensitivity;
    // Each row places the cursor first, so no row depends on where the one before it ended. At
    // sensitivity 0.5 a motion of (-3, 3) scales to (-1.5, 1.5), is cut to (-1, 1) and ends at
    // (399, 401).
    input->SetMousePos(c.place.first, c.place.second);
    Move(c.move.first, c.move.second);
    EXPECT_EQ(Pos(), c.expect);
  }
}

TEST_F(CDirectInputTest, MotionAccumulatesAcrossEventsOfOneFrame) {
  Create();
  platform::GameInputMouseMotion(10, 0);
  platform::GameInputMouseMotion(5, -20);
  platform::GameInputMouseMotion(-1, 4);
  input->Update();
  // From (400, 400): 10 + 5 - 1 = 14 across, and -20 + 4 = -16 down.
  EXPECT_EQ(Pos(), P(414, 384));
  input->Update();
  EXPECT_EQ(Pos(), P(414, 384)) << "motion is used once";
}

TEST_F(CDirectInputTest, UnboundedCursorDoesNotOverflow) {
  input = std::make_unique<CDirectInput>();
  input->Init(nullptr, nullptr, 1);
  // With the bounds left at the whole int range, the first motion already reaches the limits and
  // the next two would wrap if plain int addition were used.
  for (int i = 0; i < 3; ++i) Move(INT_MAX, INT_MIN);
  // The same clamping as with real bounds: motion ends at max - 1 or on the minimum, placing at
  // min + 1 or max - 1.
  EXPECT_EQ(Pos(), P(INT_MAX - 1, INT_MIN));
  input->SetMousePos(INT_MIN, INT_MAX);
  EXPECT_EQ(Pos(), P(INT_MIN + 1, INT_MAX - 1));
}

TEST_F(CDirectInputTest, MouseButtonsStepLikeKeys) {
  Create();
  // Each row sends an event for one button, yet the others step too: the second button, pressed in
  // the third row, is HELD in the fourth without a new event.
  struct Step {
    int button;
    bool down;
    WORD l, r, m;
  } steps[] = {
      {0, true, KEYSTATE_PRESSED, KEYSTATE_UP, KEYSTATE_UP},
      {0, true, KEYSTATE_HELD, KEYSTATE_UP, KEYSTATE_UP},
      {1, true, KEYSTATE_HELD, KEYSTATE_PRESSED, KEYSTATE_UP},
      {0, false, KEYSTATE_RELEASED, KEYSTATE_HELD, KEYSTATE_UP},
      {2, true, KEYSTATE_UP, KEYSTATE_HELD, KEYSTATE_PRESSED},
      {1, false, KEYSTATE_UP, KEYSTATE_RELEASED, KEYSTATE_HELD},
      {2, false, KEYSTATE_UP, KEYSTATE_UP, KEYSTATE_RELEASED},
  };
  int n = 0;
  for (const Step& s : steps) {
    platform::GameInputMouseButton(s.button, s.down);
    input->Update();
    EXPECT_EQ(input->GetKeyState(KEY_LBUTTON), s.l) << "update " << n;
    EXPECT_EQ(input->GetKeyState(KEY_RBUTTON), s.r) << "update " << n;
    EXPECT_EQ(input->GetKeyState(KEY_MBUTTON), s.m) << "update " << n;
    ++n;
  }
}

TEST_F(CDirectInputTest, LostFocusFailsReadsThenReacquiresWithKeysUp) {
  Create();
  platform::GameInputKey(SDL_LEFT, true);
  platform::GameInputMouseButton(0, true);
  input->Update();
  // The second update turns PRESSED into HELD, so a state that wrongly kept stepping during the
  // loss could be told from one that stood still.
  input->Update();
  ASSERT_EQ(input->GetKeyState(KEY_LEFTARROW), KEYSTATE_HELD);
  ASSERT_EQ(input->GetKeyState(KEY_LBUTTON), KEYSTATE_HELD);

  platform::GameInputFocus(false);
  EXPECT_FALSE(platform::GameInputMouseExclusive());
  for (int i = 0; i < 3; ++i) {
    int before = platform::GameInputAcquireAttempts(GameInputDevice::Keyboard);
    Move(-300, -300);
    // A failed read steps nothing; the keyboard is asked again on every update, 51 times.
    EXPECT_EQ(platform::GameInputAcquireAttempts(GameInputDevice::Keyboard), before + 51);
    EXPECT_EQ(input->GetKeyState(KEY_LEFTARROW), KEYSTATE_HELD);
    EXPECT_EQ(Pos(), P(400, 400));
  }

  platform::GameInputFocus(true);
  input->Update();  // the keyboard read fails once more, and the keyboard is acquired again
  ExpectAllUpExcept();  // the buttons' states too: they share the table
  input->Update();  // keyboard read; the mouse read fails and the mouse is acquired again
  EXPECT_TRUE(platform::GameInputMouseExclusive());
  ExpectAllUpExcept();

  // Losing the focus let go of the keys on the platform's side, so the arrow has to be pressed
  // again and counts as a new press. The cursor goes from (400, 400) to (100, 420), with none of
  // the three earlier motions of -300 added.
  platform::GameInputKey(SDL_LEFT, true);
  Move(-300, 20);
  EXPECT_EQ(input->GetKeyState(KEY_LEFTARROW), KEYSTATE_PRESSED);
  EXPECT_EQ(Pos(), P(100, 420)) << "motion made while away is dropped";
  EXPECT_EQ(input->GetKeyState(KEY_LBUTTON), KEYSTATE_UP) << "the button was let go with the focus";
}

TEST_F(CDirectInputTest, MouseThatFailedAtStartLeavesTheKeyboardAndComesBack) {
  // Must come before Create, because Init itself makes the 51 attempts counted below.
  platform::SetGameDeviceBlocked(GameInputDevice::Mouse, true);
  Create();
  // Init reports failure for a mouse it could not acquire, but it keeps the keyboard it made, so 0
  // does not mean that the object is useless.
  EXPECT_EQ(initResult, 0);
  EXPECT_EQ(platform::GameInputAcquireAttempts(GameInputDevice::Mouse), 51);
  ASSERT_NE(input->m_pKeyboard, nullptr);
  EXPECT_FALSE(platform::GameInputMouseExclusive());

  platform::GameInputKey(SDL_Z, true);
  for (int i = 0; i < 5; ++i) Move(10, 10);
  EXPECT_EQ(input->GetKeyState(KEY_Z), KEYSTATE_HELD) << "the keyboard works without the mouse";
  EXPECT_EQ(Pos(), P(400, 400));

  platform::SetGameDeviceBlocked(GameInputDevice::Mouse, false);
  Move(10, 10);  // acquired again by this update's failed read
  EXPECT_TRUE(platform::GameInputMouseExclusive());
  Move(-25, 5);
  // 400 - 25 and 400 + 5: the motion sent before the mouse was back is not counted.
  EXPECT_EQ(Pos(), P(375, 405));
}

TEST_F(CDirectInputTest, MouseLostMidGameIsNotDeadForGood) {
  Create();
  platform::GameInputMouseButton(0, true);
  Move(0, 0);
  Move(0, 0);
  ASSERT_EQ(input->GetKeyState(KEY_LBUTTON), KEYSTATE_HELD);
  platform::SetGameDeviceBlocked(GameInputDevice::Mouse, true);
  platform::GameInputKey(SDL_Z, true);
  for (int i = 0; i < 4; ++i) Move(10, 0);
  // Compare the focus test, where acquiring the keyboard again clears the shared table. A loss of
  // the mouse alone clears nothing, so the button keeps its last state.
  EXPECT_EQ(input->GetKeyState(KEY_LBUTTON), KEYSTATE_HELD) << "a failed mouse read leaves the buttons";
  EXPECT_EQ(input->GetKeyState(KEY_Z), KEYSTATE_HELD) << "the keyboard goes on";
  EXPECT_EQ(Pos(), P(400, 400));
  platform::SetGameDeviceBlocked(GameInputDevice::Mouse, false);
  // This update's read fails and gets the mouse back, so its 10 is dropped and only the following
  // 7 counts: 400 + 7 = 407.
  Move(10, 0);
  Move(7, 0);
  EXPECT_EQ(Pos(), P(407, 400));
}

TEST_F(CDirectInputTest, WithoutInputSystemNothingHappens) {
  platform::SetGameInputAvailable(false);
  Create();
  EXPECT_EQ(initResult, 0);
  EXPECT_EQ(input->m_pDI, nullptr);
  platform::GameInputKey(SDL_Z, true);
  platform::GameInputMouseButton(0, true);
  for (int i = 0; i < 3; ++i) Move(50, 50);
  ExpectAllUpExcept();
  EXPECT_EQ(Pos(), P(400, 400));
  // The cursor position belongs to the object and not to a device, so it can be placed without any
  // input system.
  input->SetMousePos(10, 20);
  EXPECT_EQ(Pos(), P(10, 20));
}

TEST_F(CDirectInputTest, EachDeviceWorksWithoutTheOther) {
  // The arguments stand for the system, the keyboard and the mouse.
  platform::SetGameInputAvailable(true, false, true);
  Create();
  // A device that cannot be created does not make Init fail, unlike a mouse that is created but
  // cannot be acquired.
  EXPECT_EQ(initResult, 1);
  EXPECT_EQ(input->m_pKeyboard, nullptr);
  platform::GameInputKey(SDL_Z, true);
  platform::GameInputMouseButton(0, true);
  Move(5, 5);
  EXPECT_EQ(input->GetKeyState(KEY_Z), KEYSTATE_UP);
  EXPECT_EQ(input->GetKeyState(KEY_LBUTTON), KEYSTATE_PRESSED);
  EXPECT_EQ(Pos(), P(405, 405));
  // The object releases its devices before the platform state beneath it is reset for the second
  // half.
  input.reset();

  platform::ResetGameInput();
  platform::SetGameInputAvailable(true, true, false);
  Create();
  EXPECT_EQ(initResult, 1);
  EXPECT_EQ(input->m_pMouse, nullptr);
  EXPECT_FALSE(platform::GameInputMouseExclusive());
  platform::GameInputKey(SDL_Z, true);
  Move(5, 5);
  EXPECT_EQ(input->GetKeyState(KEY_Z), KEYSTATE_PRESSED);
  EXPECT_EQ(Pos(), P(400, 400));
}

TEST_F(CDirectInputTest, ClearKeyStatesDropsPendingPresses) {
  Create();
  platform::GameInputKey(SDL_SPACE, true);
  input->Update();
  ASSERT_EQ(input->GetKeyState(KEY_SPACE), KEYSTATE_PRESSED);
  // Sets the table to UP without telling the platform, where the key is still down. Letting it go
  // before the next update then reads as UP following UP, so no RELEASED comes out.
  input->ClearKeyStates();
  EXPECT_EQ(input->GetKeyState(KEY_SPACE), KEYSTATE_UP);
  platform::GameInputKey(SDL_SPACE, false);
  input->Update();
  EXPECT_EQ(input->GetKeyState(KEY_SPACE), KEYSTATE_UP) << "no release for a cleared press";
}

TEST_F(CDirectInputTest, SetAcquireLetsGoAndTakesBack) {
  Create();
  platform::GameInputKey(SDL_Z, true);
  input->Update();
  ASSERT_EQ(input->GetKeyState(KEY_Z), KEYSTATE_PRESSED);

  // Giving up the devices also clears the table. The platform still has Z down, as no focus was
  // lost.
  input->SetAcquire(0, 0, 0);
  EXPECT_FALSE(platform::GameInputMouseExclusive());
  ExpectAllUpExcept();
  Move(30, 30);
  input->Update();
  ExpectAllUpExcept();
  EXPECT_EQ(Pos(), P(400, 400));

  input->SetAcquire(1, 1, 0);
  EXPECT_TRUE(platform::GameInputMouseExclusive());
  Move(30, 30);
  // The cleared table makes the key that stayed down count as a fresh press. The mouse was taken
  // back inside SetAcquire, so this first motion counts in full: 400 + 30 = 430.
  EXPECT_EQ(input->GetKeyState(KEY_Z), KEYSTATE_PRESSED);
  EXPECT_EQ(Pos(), P(430, 430));
}

TEST_F(CDirectInputTest, NonExclusiveMouseLeavesThePointerToTheWindow) {
  input = std::make_unique<CDirectInput>();
  input->SetAcquire(1, 1, 0);
  EXPECT_EQ(input->Init(nullptr, nullptr, 0), 1);
  EXPECT_FALSE(platform::GameInputMouseExclusive());
  input->SetBounds(0, 0, 800, 600);
  input->SetMousePos(400, 400);
  // Relative motion arrives as usual; exclusivity decides only who holds the pointer.
  Move(-4, 4);
  EXPECT_EQ(Pos(), P(396, 404));
}

TEST_F(CDirectInputTest, ReleaseAndRepeatedInit) {
  Create();
  input->Init(nullptr, nullptr, 1);  // starts over without leaking the first devices
  platform::GameInputKey(SDL_Z, true);
  input->Update();
  EXPECT_EQ(input->GetKeyState(KEY_Z), KEYSTATE_PRESSED);
  input->Release();
  EXPECT_EQ(input->m_pDI, nullptr);
  EXPECT_EQ(input->m_pKeyboard, nullptr);
  EXPECT_EQ(input->m_pMouse, nullptr);
  EXPECT_FALSE(platform::GameInputMouseExclusive());
  ExpectAllUpExcept();
  // Update and a second Release must be accepted with no devices left, as must the destructor that
  // TearDown runs afterwards.
  input->Update();
  input->Release();
  ExpectAllUpExcept();
}

}  // namespace
