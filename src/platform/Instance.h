// Stands in for finding the running program's window by its class: one program of a name per
// display and user. A lock file says it runs; its local socket lets a second start ask it to raise.
#pragma once

namespace platform {

// True when this process now holds the instance lock of `name`; false when another process
// holds it. The client is "instance"; another program of the project takes a name of its own.
bool ClaimInstance(const char* name = "instance");
// Asks the running program of `name` to show its window.
void AskOtherInstanceToShow(const char* name = "instance");
void ReleaseInstance();

}  // namespace platform
