// The parts of a colour-keyed picture that hold anything but its key, so that a big keyed overlay
// with a transparent hole (a game's frame over its board) copies only its visible parts.
#pragma once

#include <vector>

#include "platform/DirectDraw.h"
#include "platform/Win32.h"

// Rectangles of `cell` (source coordinates) that together hold every pixel of it that is not the
// colour key: keyed copies of them, each to its own place, draw exactly what a keyed copy of the
// whole cell draws. Key runs shorter than a few dozen pixels stay inside a band (a copy's start
// costs more than skipping them saves). Empty when there is no picture or it has no key.
std::vector<RECT> OpaqueBands(IDirectDrawSurface4* picture, const RECT& cell);
