// One line to the debugger output.
#pragma once

// printf-style; the formatted text is cut at 253 bytes on a character boundary, "\r\n" appended.
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
