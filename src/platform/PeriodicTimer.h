// Stands in for the multimedia timer (timeSetEvent/timeKillEvent): a callback on a timer thread
// once per period, on the platform clock (the manual clock included).
#pragma once

#include "platform/Win32.h"

using DWORD_PTR = std::uintptr_t;
using MMRESULT = UINT;
using LPTIMECALLBACK = void (*)(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1, DWORD_PTR dw2);

enum : UINT {
  TIME_ONESHOT = 0x0,
  TIME_PERIODIC = 0x1,
  TIME_CALLBACK_FUNCTION = 0x0,
};
enum : MMRESULT {
  TIMERR_NOERROR = 0,
  MMSYSERR_INVALPARAM = 11,
};

// Calls `proc` `delay` ms from now and then every `delay` ms (TIME_PERIODIC), or once
// (TIME_ONESHOT), on a thread of its own. Late ticks are caught up one after another, so a
// clock moved on by three periods gives three calls. `resolution` is the accuracy asked for;
// calls are never earlier than due. Answers the timer's id (never 0, never reused), or 0 when
// `delay` is 0 or above 1,000,000 ms, or `proc` is null.
MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK proc, DWORD_PTR user, UINT flags);

// Ends a timer. When it returns, no call of the timer runs or will run: a call in progress is
// waited for. Called from the timer's own callback it only stops further calls. An unknown or
// already killed id answers MMSYSERR_INVALPARAM.
MMRESULT timeKillEvent(UINT id);
