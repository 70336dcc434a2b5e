#include "platform/Memory.h"

#include <malloc.h>

namespace platform {

void KeepLargeBlocksApart() {
  // The allocator's own starting value, now fixed.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

void ReturnFreedMemory() { malloc_trim(0); }

}  // namespace platform
