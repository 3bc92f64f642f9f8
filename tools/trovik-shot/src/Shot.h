#pragma once

#include <ostream>

#include "ShotOptions.h"

namespace trovik::shot {

// Renders the map as the view widget shows it and writes the PNG file. Returns the exit code:
// 0, or 1 after telling `errors` what went wrong (nothing is written then).
int RunShot(const ShotOptions& options, std::ostream& errors);

}  // namespace trovik::shot
