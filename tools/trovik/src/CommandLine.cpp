#include "CommandLine.h"

#include <charconv>
#include <string_view>

#include "trovik/graphio/GraphSource.h"

namespace trovik::cli {

using namespace graphio;

namespace {

enum Option : unsigned {
    kVia = 1,
    kLevel = 2,
    kJson = 4,
    kProgress = 8,
    kImprove = 16,
};

struct Syntax {
    const char* name;
    Command command;
    const char* usage;
    // Operands besides FILE. A command with a FILE reads the default map when it is given the
    // fewest operands, so FILE can be left out only where that count is unambiguous.
    size_t fewest;
    size_t most;
    bool hasFile;
    unsigned options;
};

constexpr Syntax kSyntax[] = {
    {"info", Command::Info, "info [FILE]", 0, 0, true, kJson},
    {"route", Command::Route, "route [FILE] FROM TO [--via A,B,...]", 2, 2, true,
     kVia | kLevel | kImprove | kJson | kProgress},
    {"loop", Command::Loop, "loop [FILE] FROM --via A,B,...", 1, 1, true,
     kVia | kLevel | kImprove | kJson | kProgress},
    {"tour", Command::Tour, "tour [FILE] FROM", 1, 1, true, kLevel | kImprove | kJson | kProgress},
    {"skeleton", Command::Skeleton, "skeleton [FILE]", 0, 0, true, kJson},
    {"connected", Command::Connected, "connected [FILE [NODES]]", 0, 1, true, kJson},
    {"convert", Command::Convert, "convert IN OUT", 2, 2, false, kJson},
    {"stock", Command::Stock, "stock NAME OUT", 2, 2, false, kJson},
};

const Syntax& FindSyntax(std::string_view name) {
    for (const Syntax& s : kSyntax) {
        if (name == s.name) {
            return s;
        }
    }
    throw UsageError("unknown command \"" + std::string(name) + "\"");
}

int32_t ParseLevel(const std::string& text) {
    int32_t level = 0;
    const char* end = text.data() + text.size();
    auto [last, ec] = std::from_chars(text.data(), end, level);
    if (ec != std::errc() || last != end) {
        throw UsageError("--level \"" + text + "\" is not a whole number");
    }
    return level;
}

// Reads one option at arguments[i], advancing i past its value.
void ReadOption(std::span<const std::string> arguments, size_t& i, const Syntax& syntax,
                CommandLine& line) {
    const std::string& argument = arguments[i];
    const size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    auto value = [&]() -> std::string {
        if (equals != std::string::npos) {
            return argument.substr(equals + 1);
        }
        if (i + 1 >= arguments.size()) {
            throw UsageError(name + " needs a value");
        }
        return arguments[++i];
    };
    auto allow = [&](Option option) {
        if ((syntax.options & option) == 0) {
            throw UsageError(name + " does not apply to " + syntax.name);
        }
    };
    auto flag = [&](bool& field) {
        if (equals != std::string::npos) {
            throw UsageError(name + " takes no value");
        }
        field = true;
    };
    if (name == "--via") {
        allow(kVia);
        if (line.via) {
            throw UsageError("--via is given twice");
        }
        line.via = value();
    } else if (name == "--level") {
        allow(kLevel);
        line.level = ParseLevel(value());
    } else if (name == "--improve") {
        allow(kImprove);
        flag(line.improve);
    } else if (name == "--json") {
        allow(kJson);
        flag(line.json);
    } else if (name == "--progress") {
        allow(kProgress);
        flag(line.progressLines);
    } else {
        throw UsageError("unknown option " + argument);
    }
}

void PlaceOperands(const Syntax& syntax, CommandLine& line) {
    const size_t count = line.operands.size();
    const size_t most = syntax.most + (syntax.hasFile ? 1 : 0);
    if (count < syntax.fewest || count > most) {
        throw UsageError(std::string("usage: trovik ") + syntax.usage);
    }
    if (syntax.hasFile && count == syntax.fewest) {
        // A stock map in first place is the FILE, not a node: an operand is missing then.
        if (count > 0 && line.operands[0].starts_with(kStockPrefix)) {
            throw UsageError(std::string("usage: trovik ") + syntax.usage + " (" +
                             line.operands[0] + " is the FILE)");
        }
        line.operands.insert(line.operands.begin(), kDefaultMap);
    }
    if (syntax.command == Command::Loop && !line.via) {
        throw UsageError("loop needs --via A,B,...");
    }
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string> arguments) {
    CommandLine line;
    if (arguments.empty()) {
        throw UsageError("no command given");
    }
    for (const std::string& a : arguments) {
        if (a == "--") {
            break;
        }
        if (a == "--help" || a == "-h") {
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
    bool optionsEnded = false;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
            ReadOption(arguments, i, syntax, line);
        } else {
            line.operands.push_back(a);
        }
    }
    PlaceOperands(syntax, line);
    return line;
}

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
                                              (.gr), an edge list (.edges, .txt) or GraphML
                                              (.graphml), by OUT's extension
  trovik stock NAME OUT                       a stock map, written as convert writes it
  trovik --help
  trovik --version

FILE is a map file (.qmx), a DIMACS shortest-path graph (.gr), a TSPLIB symmetric instance
(.tsp), an edge list (.edges or .txt), a GraphML file (.graphml), or stock:NAME for a stock
map (Sample1, Sample2, Sample3, Metro). Other names are recognised by their content. A DIMACS
graph whose every arc has an opposite arc of the same weight is read as two-way roads.
convert warns on stderr about what OUT cannot hold (a DIMACS graph has no names or positions). Without FILE a command reads
stock:Sample1 (for connected: when no NODES are given either).

Nodes are given by the file's own numbers: 1 for the first node of DIMACS and TSPLIB files,
0 for map files and edge lists. A node of a map may also be given by its name. NODES and
--via take a comma-separated list ("3,7,12" or "Station 4,Station 9").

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
  --version       the version of trovik

Tours and routes through 8 or more via nodes run in the background: Ctrl-C stops the search
and prints the best route found so far, marked as interrupted; a second Ctrl-C quits at once.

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
  trovik stock Metro metro.qmx
)";
}

std::string VersionText() {
    return std::string("trovik ") + TROVIK_VERSION + "\n";
}

}  // namespace trovik::cli
