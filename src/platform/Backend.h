// Input as the window system delivers it, shared by the SDL event handler and the automation
// socket so that scripted input takes exactly the path of real input.
#pragma once

namespace platform {

// An SDL key name ("Return", "A", "Left", "Right Alt"); false when the name is unknown.
bool SimulateKeyByName(const char* sdlKeyName, bool down);
void SimulateText(const char* utf8);
void SimulateMouseMove(int x, int y);
void SimulateMouseButton(int button, bool down, int x, int y);

}  // namespace platform
