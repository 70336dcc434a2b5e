// The room dialog, run modally over the lobby dialog once this client hosts or joins a room.
#pragma once

void RunRoomDialog();
