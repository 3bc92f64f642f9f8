#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace trovik::cli {

// Exit statuses.
inline constexpr int kExitAnswered = 0;
inline constexpr int kExitNoRoute = 1;  // no route, no skeleton, or nodes not connected
inline constexpr int kExitBadInput = 2;

enum class Command { Help, Version, Info, Route, Loop, Tour, Skeleton, Connected, Convert, Stock };

// The map a command reads when its FILE is left out: the map the desktop application opens.
inline constexpr const char* kDefaultMap = "stock:Sample1";

struct CommandLine {
    Command command = Command::Help;
    // The command's operands in order. A left-out FILE is already replaced by kDefaultMap.
    std::vector<std::string> operands;
    std::optional<std::string> via;
    std::optional<int32_t> level;
    // Exact orders up to 16 via nodes and local search beyond, instead of the heuristic alone.
    bool improve = false;
    bool json = false;
    // Plain "progress N%" lines on stderr instead of a bar, for scripts and tests.
    bool progressLines = false;
};

// Parses the arguments after the program name. Throws UsageError.
CommandLine ParseCommandLine(std::span<const std::string> arguments);

const char* HelpText();

// "trovik" and the project's version, for --version.
std::string VersionText();

}  // namespace trovik::cli
