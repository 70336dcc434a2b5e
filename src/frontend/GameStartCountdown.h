// The five-second countdown between the room master's start and the meeting show: timer
// ID_GAME_START_TIMER on the main window, one line a second in the room's chat list.
#pragma once

#include "platform/Win32.h"

// The timer procedure (CLobby::GameStartReadyProc), set by CDirectPlay4::SendGameStart on the room
// master and by CDirectPlay4::ReceiveGameStart on every other client.
void GameStartReadyProc(HWND hwnd, UINT msg, UINT_PTR id, DWORD time);

// Hooks the countdown into the peer session's link, so the start message sets this timer.
void InstallGameStartCountdown();
