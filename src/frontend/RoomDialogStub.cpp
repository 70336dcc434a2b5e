// Until the room dialog exists, entering a room only leaves a log line.
#include "core/CLog.h"
#include "frontend/RoomDialog.h"

void RunRoomDialog() { g_Log.Write("RunRoomDialog - no room dialog"); }
