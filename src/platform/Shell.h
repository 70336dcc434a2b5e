// Stands in for the shell's "open" verb: URLs open with the desktop's default browser
// (xdg-open), started without a shell so that no text of the URL is ever a command. Also stands
// in for starting a program (WinExec).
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

// Starts the file at `path` as a program of its own: by its path alone (no shell, no command line
// to split), in this process's working directory and environment, not waited for. False when it
// cannot be started (missing, not executable, not a program).
bool StartProgram(const std::string& path);

}  // namespace platform
