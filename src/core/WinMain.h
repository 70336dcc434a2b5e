// Start-up, main loop, main window procedure and teardown of the client.
#pragma once

#include <cstddef>

#include "platform/Win32.h"

// Runs the whole client; returns its exit code. Callable again after it returned.
int WinMain(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int showCommand);
// One frame of the main loop: the screen's step, then the flip (paced to the display's ticks).
void RunFrame();
LRESULT WinProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Called when an allocation fails; returns 1 so that the allocation is tried again.
int NewHandler(std::size_t size);
