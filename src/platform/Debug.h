// Stands in for the debugger output (OutputDebugStringA): the text goes to standard error.
#pragma once

void OutputDebugStringA(const char* text);

namespace platform {
// Tests can silence the sink (it is noisy in long runs); on by default.
void SetDebugOutputEnabled(bool on);
}  // namespace platform
