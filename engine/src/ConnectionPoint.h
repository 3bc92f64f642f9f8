#pragma once

#include "platform/ConnectionPoint.h"
#include "trovik/ITrovik.h"

namespace trovik {

// The engine's sinks; the list is also read by the thread that delivers its events.
using ConnectionPoint = platform::ConnectionPoint<_ITrovikEvents>;

}  // namespace trovik
