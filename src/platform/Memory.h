// Stands in for the heap's own housekeeping (the C library allocator's settings and trim).
#pragma once

namespace platform {

// Large blocks (pictures, surfaces) get mappings of their own, so that freeing one returns it to
// the system at once. Left to itself the allocator raises that threshold after the first large
// free and carves later pictures out of the heap, where they stay resident after they are freed.
void KeepLargeBlocksApart();

// Hands the pages of memory freed since back to the system, so that pictures freed in bulk leave
// the resident set instead of staying cached in the allocator's arenas.
void ReturnFreedMemory();

}  // namespace platform
