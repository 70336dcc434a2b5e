// Draws message boxes onto the screen surface (the display's primary surface), so a box is
// always visible over the full-screen game: a frame, the caption bar, the text lines and buttons.
#pragma once

#include "platform/Window.h"

namespace platform {

// Installed while a display exists (the display layer does this when it makes the screen).
void InstallScreenMessageBoxPainter();
void RemoveScreenMessageBoxPainter();

}  // namespace platform
