// Stands in for the heap's own housekeeping (the C library allocator's trim).
#pragma once

namespace platform {

// Hands the pages of memory freed since back to the system, so that pictures freed in bulk leave
// the resident set instead of staying cached in the allocator's arenas.
void ReturnFreedMemory();

}  // namespace platform
