// Game input devices: fed by the window system's back end.
#pragma once

namespace platform {
void GameInputKey(int sdlScancode, bool down);
void GameInputMouseMotion(int dx, int dy);
void GameInputMouseButton(int button, bool down);
void GameInputFocus(bool focused);
bool GameInputMouseExclusive();
void ResetGameInput();
}  // namespace platform
