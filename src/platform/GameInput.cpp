#include "platform/GameInput.h"

// Placeholder until the game-input devices land.
namespace platform {
void GameInputKey(int, bool) {}
void GameInputMouseMotion(int, int) {}
void GameInputMouseButton(int, bool) {}
void GameInputFocus(bool) {}
bool GameInputMouseExclusive() { return false; }
void ResetGameInput() {}
}  // namespace platform
