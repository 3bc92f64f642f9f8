#pragma once

#include "CTrovikDemoDlg.h"
#include "DemoCommandLine.h"

namespace trovik::demo {

// Applies the command's stock map, map file, route, skeleton, tab and selected element to the
// window, as a person would through its controls, with messages going to standard error, and
// writes the window, or the dialog the command opens, to the command's PNG file. Returns the
// program's exit status: 0 written, 1 not written, 2 a route node that the map does not have.
int WriteScreenshot(CTrovikDemoDlg& window, const DemoCommand& command);

}  // namespace trovik::demo
