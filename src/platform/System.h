#pragma once
// Process facts the debug tools show.

#include <cstdint>

namespace platform {

class System {
public:
    System() = delete;
    // Bytes the process holds on its heap now.
    static uint64_t totalMemory();
};

}  // namespace platform
