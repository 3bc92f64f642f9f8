#pragma once

#include <ostream>

#include "ShotOptions.h"

namespace trovik::shot {

// Exit codes.
inline constexpr int kExitWritten = 0;
// The map cannot be read, the highlight does not fit it, or the picture cannot be written.
inline constexpr int kExitFailed = 1;
// The command line cannot run.
inline constexpr int kExitUsage = 2;

// Renders the map as the view widget shows it and writes the picture. Returns the exit code,
// after telling `errors` what is wrong and where for any but kExitWritten. The picture is
// written beside its file and renamed over it: when anything fails an existing file stays as
// it was.
int RunShot(const ShotOptions& options, std::ostream& errors);

}  // namespace trovik::shot
