// The program's message box for errors and notices ("공지"), shown over the full-screen display.
#pragma once

// printf-style; the formatted text is cut at 253 bytes on a character boundary.
void NoticeBox(const char* format, ...) __attribute__((format(printf, 1, 2)));
