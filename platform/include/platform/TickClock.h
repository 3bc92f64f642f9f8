#pragma once

#include <cstdint>

namespace trovik::platform {

// Milliseconds since an arbitrary start, from a monotonic clock, wrapping at 2^32 like a
// system tick count. Compare two readings by their unsigned difference.
uint32_t TickCount();

}  // namespace trovik::platform
