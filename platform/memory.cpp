#include "platform/memory.h"

#include <malloc.h>

namespace platform {

void GiveBackLargeBlocks() {
    // A sanitizer's allocator takes no such setting, and needs none.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlockBytes));
}

}  // namespace platform
