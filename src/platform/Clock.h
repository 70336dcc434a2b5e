// Stands in for the multimedia clock (timeGetTime) and Sleep: one 32-bit millisecond clock for everything.
#pragma once

#include <time.h>

#include "platform/Win32.h"

// Milliseconds since the system started, wrapping after about 49.7 days.
DWORD timeGetTime();
// Waits on the same clock; Sleep(0) only yields.
void Sleep(DWORD ms);

namespace platform {

// In-process tests drive time by hand: while the manual clock is on, timeGetTime answers the
// value set here and Sleep advances it instead of waiting.
void UseManualClock(DWORD start);
void UseRealClock();
bool IsManualClock();
void SetManualClock(DWORD now);
void AdvanceManualClock(DWORD ms);

// Real-clock factor from TELLURIVAN_TIME_SCALE (default 1): at 10 the game's clock runs ten times
// faster than the wall clock, for whole-program tests of long stages.
double TimeScale();

// Milliseconds since boot on the monotonic clock, as the system's own tick count is: the wall
// clock of waits and pacing, which the manual clock never moves.
double WallMs();
// `ms` of that clock as a span for the system's waits, and a sleep of that long (resumed when a
// signal cuts it short).
timespec WallSpan(double ms);
void SleepWall(double ms);

// Wall-clock milliseconds that a wait of `ms` game milliseconds takes (at least 0).
DWORD GameToWallMs(DWORD ms);

}  // namespace platform
