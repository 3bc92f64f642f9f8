/*
 * Derives the tick count from the steady clock's epoch.
 */
#include "platform/TickClock.h"

#include <chrono>

namespace trovik::platform {

uint32_t TickCount() {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
    // Going through uint64_t keeps the low 32 bits, so 2^32 + 5 ms reads as 5.
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

}  // namespace trovik::platform
