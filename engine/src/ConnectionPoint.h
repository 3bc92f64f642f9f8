#pragma once

#include "trovik/ITrovik.h"
#include "trovik/automation/ConnectionPoint.h"

namespace trovik {

// The engine's sinks; the list is also read by the thread that delivers its events.
using ConnectionPoint = automation::ConnectionPoint<_ITrovikEvents>;

}  // namespace trovik
