#include "platform/System.h"

#include <malloc.h>

namespace platform {

uint64_t System::totalMemory() {
    // In use by the allocator, small blocks and mapped ones alike; reading it
    // allocates nothing.
    struct mallinfo2 info = mallinfo2();
    return static_cast<uint64_t>(info.uordblks) + static_cast<uint64_t>(info.hblkhd);
}

}  // namespace platform
