/*
 * Turns trovik's arguments into a CommandLine. A first pass looks for help or version anywhere
 * before "--"; then the first argument picks a row of the kSyntax table, and each later argument
 * becomes either an option or an operand. An option is checked against that row's option bits and
 * parsed into its field. PlaceOperands then checks the operand count, puts the default map in
 * front where FILE was left out, and enforces options that a command needs or that exclude each
 * other. Every error is thrown as UsageError, with a message meant for the user.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

#include "trovik/graphio/GraphSource.h"

namespace trovik::cli {

using namespace graphio;

namespace {

// Bit flags: each Syntax row ORs together the options its command accepts, and ReadOption's
// allow() tests one bit, so an option outside the row is refused by name.
enum Option : unsigned {
    kVia = 1,
    kLevel = 2,
    kJson = 4,
    kProgress = 8,
    kImprove = 16,
    kCount = 32,
    kDistinct = 64,
    kWithin = 128,
    kFromTo = 256,
    kCsv = 512,
    kRead = 1024,  // --profile, --weight, --keep-all, --bbox, --co
    kSize = 2048,
    kGeoJson = 4096,
};

// One row per command word, with its usage line, its operand counts and its option bits.
struct Syntax {
    const char* name;
    Command command;
    const char* usage;
    // Operands besides FILE. A command with a FILE reads the default map when it is given the
    // fewest operands, so FILE can be left out only where that count is unambiguous.
    size_t fewest;
    // Operands besides FILE; PlaceOperands adds one to this when hasFile is true.
    size_t most;
    // True when the first operand is a FILE that may be left out. Convert and stock are false, so
    // they never get the default map.
    bool hasFile;
    unsigned options;
};

// Example: route has fewest 2, most 2 and a FILE, so it takes 2 or 3 operands; with 2 the default
// map goes in front. Connected has 0 to 1 plus FILE, so it takes up to 2.
constexpr Syntax kSyntax[] = {
    {"info", Command::Info, "info [FILE]", 0, 0, true, kJson | kRead},
    {"route", Command::Route, "route [FILE] FROM TO [--via A,B,...]", 2, 2, true,
     kVia | kLevel | kImprove | kJson | kProgress | kRead | kGeoJson},
    {"loop", Command::Loop, "loop [FILE] FROM --via A,B,...", 1, 1, true,
     kVia | kLevel | kImprove | kJson | kProgress | kRead | kGeoJson},
    {"tour", Command::Tour, "tour [FILE] FROM", 1, 1, true,
     kLevel | kImprove | kJson | kProgress | kRead | kGeoJson},
    {"skeleton", Command::Skeleton, "skeleton [FILE]", 0, 0, true, kJson | kRead},
    {"connected", Command::Connected, "connected [FILE [NODES]]", 0, 1, true, kJson | kRead},
    {"convert", Command::Convert, "convert IN OUT", 2, 2, false, kJson | kRead | kSize},
    {"stock", Command::Stock, "stock NAME OUT", 2, 2, false, kJson},
    {"alternatives", Command::Alternatives,
     "alternatives [FILE] FROM TO [--count K] [--distinct F]", 2, 2, true,
     kCount | kDistinct | kJson | kProgress | kRead},
    {"reach", Command::Reach, "reach [FILE] FROM --within W", 1, 1, true,
     kWithin | kJson | kRead | kGeoJson},
    {"matrix", Command::Matrix, "matrix [FILE] --from A,B,...|all --to C,D,...|all", 0, 0, true,
     kFromTo | kJson | kCsv | kProgress | kRead},
    {"nearest", Command::Nearest,
     "nearest [FILE] X Y (LAT LON or LAT,LON on a graph placed on the earth)", 2, 2, true,
     kJson | kRead},
};

// Linear search by exact, case-sensitive name; it returns a reference into the static table, and
// an unknown word throws.
const Syntax& FindSyntax(std::string_view name) {
    for (const Syntax& s : kSyntax) {
        if (name == s.name) {
            return s;
        }
    }
    throw UsageError("unknown command \"" + std::string(name) + "\"");
}

// from_chars must consume the whole text, so "12x", "" and " 12" fail, and "1e3" fails for an int.
// A value out of the type's range gives result_out_of_range and fails too.
template <typename Number>
Number ParseNumber(const std::string& option, const std::string& text, const char* what) {
    Number value{};
    const char* end = text.data() + text.size();
    auto [last, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || last != end) {
        throw UsageError(option + " \"" + text + "\" is not " + what);
    }
    return value;
}

// Splits the text on its first three commas; the fourth value runs to the end. Example:
// "7.3,43.7,7.5,43.8" gives W 7.3, S 43.7, E 7.5, N 43.8. "1,2,3,4,5" fails, because the fourth
// parse stops before ",5".
graphio::GeoBox ParseBox(const std::string& text) {
    double values[4] = {};
    size_t start = 0;
    for (size_t i = 0; i < 4; ++i) {
        // Only the first three values end at a comma; the last takes the rest of the string.
        const size_t comma = i < 3 ? text.find(',', start) : text.size();
        const char* first = text.data() + start;
        // npos is clamped here so the pointer stays inside the string; the npos test below then
        // throws.
        const char* last = text.data() + std::min(comma, text.size());
        const auto [end, ec] = std::from_chars(first, last, values[i]);
        // isfinite rejects "inf" and "nan", which from_chars accepts.
        if (comma == std::string::npos || ec != std::errc() || end != last ||
            !std::isfinite(values[i])) {
            throw UsageError("--bbox \"" + text + "\" is not W,S,E,N in degrees");
        }
        start = comma + 1;
    }
    const graphio::GeoBox box{values[0], values[1], values[2], values[3]};
    // West must be below east, so a box across the 180th meridian is refused.
    if (box.west < -180 || box.east > 180 || box.south < -90 || box.north > 90 ||
        box.west >= box.east || box.south >= box.north) {
        throw UsageError("--bbox \"" + text +
                         "\" needs -180 <= W < E <= 180 and -90 <= S < N <= 90");
    }
    return box;
}

// The whole text must be a whole number within MapProjection's smallest and largest side, both
// ends included.
int32_t ParseSize(const std::string& text) {
    int32_t size = 0;
    const char* end = text.data() + text.size();
    auto [last, ec] = std::from_chars(text.data(), end, size);
    if (ec != std::errc() || last != end || size < graphio::MapProjection::kSmallestSide ||
        size > graphio::MapProjection::kLargestSide) {
        throw UsageError("--size \"" + text + "\" is not a whole number of pixels in " +
                         std::to_string(graphio::MapProjection::kSmallestSide) + " ... " +
                         std::to_string(graphio::MapProjection::kLargestSide));
    }
    return size;
}

// Reads one option at arguments[i], advancing i past its value.
void ReadOption(std::span<const std::string> arguments, size_t& i, const Syntax& syntax,
                CommandLine& line) {
    // The name is the text before the first '=', so "--level=3" and "--level 3" both work. Any
    // other '=' stays in the value.
    const std::string& argument = arguments[i];
    const size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    // Takes the part after '=' or else the next argument. It advances i so the caller's loop skips
    // the consumed value. "--via=" gives an empty value.
    auto value = [&]() -> std::string {
        if (equals != std::string::npos) {
            return argument.substr(equals + 1);
        }
        if (i + 1 >= arguments.size()) {
            throw UsageError(name + " needs a value");
        }
        // The next argument is taken whatever it starts with, so "--level -1" reads -1.
        return arguments[++i];
    };
    // Called before value(), so a refused option reports the option rather than a missing value.
    auto allow = [&](Option option) {
        if ((syntax.options & option) == 0) {
            throw UsageError(name + " does not apply to " + syntax.name);
        }
    };
    // Flags take no value: "--json=1" throws, and a repeated flag just stays true.
    auto flag = [&](bool& field) {
        if (equals != std::string::npos) {
            throw UsageError(name + " takes no value");
        }
        field = true;
    };
    if (name == "--via") {
        allow(kVia);
        // Tested before value(), so the second --via throws even when it lacks a value.
        if (line.via) {
            throw UsageError("--via is given twice");
        }
        line.via = value();
    } else if (name == "--level") {
        allow(kLevel);
        // A repeated --level, --count, --distinct or --within is not refused; the last one given
        // wins.
        line.level = ParseNumber<int32_t>(name, value(), "a whole number");
    } else if (name == "--improve") {
        allow(kImprove);
        flag(line.improve);
    } else if (name == "--count") {
        allow(kCount);
        line.count = ParseNumber<int32_t>(name, value(), "a whole number");
    } else if (name == "--distinct") {
        allow(kDistinct);
        line.distinct = ParseNumber<double>(name, value(), "a number");
    } else if (name == "--within") {
        allow(kWithin);
        line.within = ParseNumber<double>(name, value(), "a number");
    } else if (name == "--from" || name == "--to") {
        allow(kFromTo);
        // Binds to the field matching the name, so one branch serves both options, each with its
        // own repeat check.
        std::optional<std::string>& list = name == "--from" ? line.from : line.to;
        if (list) {
            throw UsageError(name + " is given twice");
        }
        list = value();
    } else if (name == "--csv") {
        allow(kCsv);
        flag(line.csv);
    } else if (name == "--json") {
        allow(kJson);
        flag(line.json);
    } else if (name == "--progress") {
        allow(kProgress);
        flag(line.progressLines);
    } else if (name == "--geojson") {
        allow(kGeoJson);
        flag(line.geojson);
    } else if (name == "--profile") {
        allow(kRead);
        const std::string profile = value();
        if (profile != "car" && profile != "walk") {
            throw UsageError("--profile is car or walk, not \"" + profile + "\"");
        }
        // Both accepted names are checked above, so anything but "walk" here means car.
        line.open.osm.profile = profile == "walk" ? graphio::Profile::Walk : graphio::Profile::Car;
    } else if (name == "--weight") {
        allow(kRead);
        const std::string weight = value();
        if (weight != "length" && weight != "time") {
            throw UsageError("--weight is length or time, not \"" + weight + "\"");
        }
        line.open.osm.weight =
            weight == "time" ? graphio::WeightKind::Time : graphio::WeightKind::Length;
    } else if (name == "--keep-all") {
        allow(kRead);
        flag(line.open.osm.keepAll);
    } else if (name == "--bbox") {
        allow(kRead);
        line.open.osm.bbox = ParseBox(value());
    } else if (name == "--co") {
        allow(kRead);
        // The path is stored as given; nothing here checks that the file exists.
        line.open.coordinates = value();
    } else if (name == "--size") {
        allow(kSize);
        line.open.mapSide = ParseSize(value());
    } else {
        // The whole argument is quoted, value included, e.g. "unknown option --foo=3".
        throw UsageError("unknown option " + argument);
    }
}

// A negative number, or a place with a negative latitude such as -33.86,151.21, is an operand.
bool IsNegativeOperand(const std::string& text) {
    // A digit after the '-' decides at once, without parsing; "-33.86,151.21" is an operand even
    // though it is no single number. The caller only asks about text that is longer than one
    // character and starts with '-'.
    if (text.size() > 1 && std::isdigit(static_cast<unsigned char>(text[1])) != 0) {
        return true;
    }
    // Otherwise the whole text must parse as a number, e.g. "-.5"; "-x" fails and is then read as
    // an option.
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [last, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && last == end;
}

// Runs after every argument has been read, so options may stand before, between or after the
// operands.
void PlaceOperands(const Syntax& syntax, CommandLine& line) {
    const size_t count = line.operands.size();
    // Example: nearest has fewest 2 and most 2 plus FILE, so it takes 2 or 3 operands.
    const size_t most = syntax.most + (syntax.hasFile ? 1 : 0);
    if (count < syntax.fewest || count > most) {
        throw UsageError(std::string("usage: trovik ") + syntax.usage);
    }
    // Numbers hold no comma: a last operand that does is a place LAT,LON, after its FILE.
    const bool fileAndPlace = syntax.command == Command::Nearest && count == syntax.fewest &&
                              line.operands.back().find(',') != std::string::npos;
    // The FILE is missing only at the fewest count. Example: route "1 250" becomes
    // {"stock:Sample1", "1", "250"}, while connected with one operand reads it as the FILE.
    if (syntax.hasFile && count == syntax.fewest && !fileAndPlace) {
        // A stock map in first place is the FILE, not a node: an operand is missing then.
        if (count > 0 && line.operands[0].starts_with(kStockPrefix)) {
            throw UsageError(std::string("usage: trovik ") + syntax.usage + " (" +
                             line.operands[0] + " is the FILE)");
        }
        line.operands.insert(line.operands.begin(), kDefaultMap);
    }
    // These checks run after option parsing, since a required option may come after the operands.
    if (syntax.command == Command::Loop && !line.via) {
        throw UsageError("loop needs --via A,B,...");
    }
    if (syntax.command == Command::Reach && !line.within) {
        throw UsageError("reach needs --within W");
    }
    if (syntax.command == Command::Matrix && (!line.from || !line.to)) {
        throw UsageError("matrix needs --from A,B,... and --to C,D,... (or all)");
    }
    // Both flags are checked only here, after all arguments, so their order on the line does not
    // matter.
    if (line.json && line.csv) {
        throw UsageError("--json and --csv exclude each other");
    }
    if (line.json && line.geojson) {
        throw UsageError("--json and --geojson cannot be given together");
    }
}

}  // namespace

// Gets the arguments after the program name; the returned operands already hold the default map
// where FILE was left out.
CommandLine ParseCommandLine(std::span<const std::string> arguments) {
    CommandLine line;
    if (arguments.empty()) {
        throw UsageError("no command given");
    }
    // This pass runs before the command word is checked, so "route --bogus --help" prints help
    // instead of an error. Whichever of help or version comes first wins, and anything after "--"
    // is not looked at.
    for (const std::string& a : arguments) {
        if (a == "--") {
            break;
        }
        if (a == "--help" || a == "-h") {
            // The line is returned with its default command, Help, and no operands.
            return line;
        }
        if (a == "--version") {
            line.command = Command::Version;
            return line;
        }
    }
    if (arguments[0] == "help") {
        return line;
    }
    const Syntax& syntax = FindSyntax(arguments[0]);
    line.command = syntax.command;
    // After "--" every argument is an operand, so a node named "-x" or "--via" can still be given.
    bool optionsEnded = false;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && a.size() > 1 && a[0] == '-' && !IsNegativeOperand(a)) {
            // May advance i past the option's value.
            ReadOption(arguments, i, syntax, line);
        } else {
            line.operands.push_back(a);
        }
    }
    PlaceOperands(syntax, line);
    return line;
}

// Returns a string literal, valid for the program's whole run. It is not built from kSyntax or
// ReadOption, so a new command or option needs its lines here too.
const char* HelpText() {
    return R"(trovik: routes, tours and skeletons on map files and graph files

Usage:
  trovik info [FILE]                          nodes, edges and connectivity
  trovik route [FILE] FROM TO [--via A,B,...]  shortest route, through the listed nodes
                                              in the best order found
  trovik loop [FILE] FROM --via A,B,...       closed tour from FROM through the listed nodes
  trovik tour [FILE] FROM                     closed tour from FROM through every node
  trovik skeleton [FILE]                      minimum spanning tree grown from the first node
  trovik connected [FILE [NODES]]             whether every node can be reached from the first
                                              node, or every listed node from the first listed
  trovik convert IN OUT                       any FILE as a map file (.qmx), a DIMACS graph
                                              (.gr), an edge list (.edges, .txt), GraphML
                                              (.graphml) or GeoJSON (.geojson), by OUT's
                                              extension
  trovik stock NAME OUT                       a stock map, written as convert writes it
  trovik alternatives [FILE] FROM TO [--count K] [--distinct F]
                                              the K lightest routes without a node twice,
                                              lightest first (K 1 ... 1000, 3 by default)
  trovik reach [FILE] FROM --within W         every node whose lightest route from FROM weighs
                                              at most W, and the edges leading out part way
  trovik matrix [FILE] --from A,B,... --to C,D,...
                                              lightest route weights from each --from node to
                                              each --to node ("all" for every node; at most
                                              16,777,216 weights)
  trovik nearest [FILE] X Y                   the node nearest the point (X, Y), in the map's
                                              pixels or the file's coordinates; on a graph
                                              placed on the earth, nearest FILE LAT LON (or
                                              FILE LAT,LON) and how many metres away
  trovik --help
  trovik --version

FILE is a map file (.qmx), a DIMACS shortest-path graph (.gr), a TSPLIB symmetric instance
(.tsp), an edge list (.edges or .txt), a GraphML file (.graphml), an OpenStreetMap extract
(.osm, .osm.bz2, .osm.gz, .osm.pbf, .pbf), or stock:NAME for a stock map (Sample1, Sample2,
Sample3, Metro). Other names are recognised by their content. A DIMACS graph whose every arc
has an opposite arc of the same weight is read as two-way roads; a .co file beside it places
its nodes on the earth. convert warns on stderr about what OUT cannot hold (a DIMACS graph has
no names or positions) and says how many parallel edges it merged. Without FILE a command
reads stock:Sample1 (for connected: when no NODES are given either).

Nodes are given by the file's own numbers: 1 for the first node of DIMACS and TSPLIB files,
0 for map files, edge lists and extracts. A node of a map may also be given by its name, and a
node of a graph on the earth by a place LAT,LON (the nearest node). NODES and --via take a
comma-separated list ("3,7,12", "Station 4,Station 9" or "43.7311,7.4197,12").

Options:
  --via A,B,...   nodes the route must pass, in any order (route, loop)
  --level N       heuristic level: a wider search for 11 or more via nodes (route, loop, tour)
  --improve       better routes through 11 or more via nodes, at the price of more time: the
                  best order exactly up to 16 of them, local search beyond (route, loop, tour)
  --json          one JSON object on stdout: "nodes" (the route), "edges" (a skeleton, as node
                  pairs), "weight" (exact), "seconds" (the question alone), "interrupted",
                  "improved" with --improve, and "names" where the map has names
  --progress      progress as plain "progress N%" lines on stderr (otherwise a bar, shown
                  only when stderr is a terminal)
  --count K       alternatives: how many routes (1 ... 1000)
  --distinct F    alternatives: keep a route only if the steps it shares with each route kept
                  before weigh at most F of its weight (0 < F <= 1; the routes are looked at
                  in order of weight, at most 100 x K of them)
  --within W      reach: the budget of route weight (0 or more, or inf)
  --from, --to    matrix: the nodes, comma-separated, or all
  --csv           matrix: comma-separated values, a header row of targets and one row per
                  source; an empty cell where there is no route
  --geojson       the route as a GeoJSON Feature along the streets (route, loop, tour); the
                  streets within reach as a MultiLineString (reach)
  --profile car|walk      which ways of an OpenStreetMap extract are roads (default car)
  --weight length|time    metres along the streets (default) or seconds of travel
  --keep-all      every node, not only the largest strongly connected component
  --bbox W,S,E,N  only the part of an extract inside the box, in degrees
  --co FILE       the coordinate file of a DIMACS graph (default: the .co file beside it)
  --size N        longer side of the map of a graph on the earth, in pixels (default 4096;
                  convert)
  --version       the version of trovik

Tours, routes through 8 or more via nodes, alternatives and matrices run in the background:
Ctrl-C stops the search and prints the best route (or the alternatives) found so far, marked as
interrupted; a matrix is then not printed. A second Ctrl-C quits at once.

Exit status: 0 answered, 1 no route (no skeleton, not connected), 2 bad input or usage.

Examples:
  trovik info stock:Metro
  trovik route stock:Metro "Station 1" "Station 30"
  trovik route roads.gr 1 250 --via 17,42,99 --json
  trovik loop stock:Sample2 0 --via 5,9,14,20
  trovik tour berlin52.tsp 1 --level 2
  trovik tour berlin52.tsp 1 --improve
  trovik skeleton stock:Sample1 --json
  trovik connected roads.gr 1,250,4000
  trovik convert berlin52.tsp berlin52.qmx
  trovik convert metro.qmx metro.graphml
  trovik convert monaco.osm.pbf monaco.qmx
  trovik route monaco.osm.pbf 43.7384,7.4246 43.7311,7.4197 --geojson
  trovik stock Metro metro.qmx
  trovik alternatives stock:Metro "Station 1" "Station 30" --count 3 --distinct 0.5
  trovik reach roads.gr 1 --within 5000 --json
  trovik matrix roads.gr --from 1,2,3 --to all --csv
  trovik nearest stock:Metro 400 300
  trovik nearest monaco.osm.pbf 43.7384 7.4246
  trovik reach monaco.osm.pbf 43.7384,7.4246 --within 500 --geojson
)";
}

// Unlike HelpText, the text ends in a newline; TROVIK_VERSION is a macro that has to be defined at
// compile time.
std::string VersionText() {
    return std::string("trovik ") + TROVIK_VERSION + "\n";
}

}  // namespace trovik::cli
