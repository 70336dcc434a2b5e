// Stands in for the debugger output (OutputDebugStringA): the text goes to standard error when
// the setting "debug-output" is 1 (the log already holds every line), and nowhere otherwise.
#pragma once

void OutputDebugStringA(const char* text);

namespace platform {
// Tests can switch the sink regardless of the setting.
void SetDebugOutputEnabled(bool on);
}  // namespace platform
