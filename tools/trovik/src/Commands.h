#pragma once

#include <ostream>

#include "CommandLine.h"

namespace trovik::cli {

// Carries out a parsed command line: answers on `out`, progress and notices on `err`.
// Returns the exit status; throws UsageError and GraphFileError for bad input.
int RunCommand(const CommandLine& line, std::ostream& out, std::ostream& err);

// The whole tool: parses, runs, and turns every error into a message on `err` and status 2.
int RunTool(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

}  // namespace trovik::cli
