// Stands in for the shell's "open" verb: URLs open with the desktop's default browser
// (xdg-open), started without a shell so that no text of the URL is ever a command.
#pragma once

#include <string>
#include <vector>

#include "platform/Win32.h"

// Answers a value above 32 on success, as the shell does.
std::intptr_t ShellExecute(HWND hwnd, const char* verb, const char* file, const char* parameters,
                           const char* directory, int showCommand);

namespace platform {

// Tests: while recording is on, nothing is started and each request is kept.
void RecordShellOpens(bool on);
std::vector<std::string> RecordedShellOpens();
// The last address the shell was asked to open (UTF-8), recorded or not.
std::string LastShellOpen();

}  // namespace platform
