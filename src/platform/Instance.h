// Stands in for finding the running client's window by its class: one client per display and
// user. A lock file says a client runs; its local socket lets a second start ask it to raise.
#pragma once

namespace platform {

// True when this process now holds the instance lock; false when another client holds it.
bool ClaimInstance();
// Asks the running client to show its window.
void AskOtherInstanceToShow();
void ReleaseInstance();

}  // namespace platform
