// The program loads both libraries at run time and links neither, so it carries its own
// out-of-line destructors of the two event interfaces its sinks derive from.
#include "plotara/IPlotara.h"
#include "trovik/ITrovik.h"

trovik::_ITrovikEvents::~_ITrovikEvents() = default;
trovik::plotara::_IPlotaraEvents::~_IPlotaraEvents() = default;
