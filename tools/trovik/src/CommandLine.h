#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "trovik/graphio/GraphSource.h"

namespace trovik::cli {

// Exit statuses.
inline constexpr int kExitAnswered = 0;
inline constexpr int kExitNoRoute = 1;  // no route, no skeleton, or nodes not connected
inline constexpr int kExitBadInput = 2;

enum class Command {
    Help,
    Version,
    Info,
    Route,
    Loop,
    Tour,
    Skeleton,
    Connected,
    Convert,
    Stock,
    Alternatives,
    Reach,
    Matrix,
    Nearest,
};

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
    bool csv = false;
    // Alternatives: how many routes, and the share of weight each may have in common with those
    // before it.
    std::optional<int32_t> count;
    std::optional<double> distinct;
    std::optional<double> within;  // reach: the budget of route weight
    // Matrix: comma-separated nodes, or "all".
    std::optional<std::string> from;
    std::optional<std::string> to;
    // Plain "progress N%" lines on stderr instead of a bar, for scripts and tests.
    bool progressLines = false;
    // The route as a GeoJSON Feature along the streets.
    bool geojson = false;
    // How FILE is read: OpenStreetMap profile, weights, component and box, coordinate file,
    // map size.
    graphio::OpenOptions open;
};

// Parses the arguments after the program name. Throws UsageError.
CommandLine ParseCommandLine(std::span<const std::string> arguments);

const char* HelpText();

// "trovik" and the project's version, for --version.
std::string VersionText();

}  // namespace trovik::cli
