#include "Commands.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>

#include "BackgroundRun.h"
#include "Json.h"
#include "mapdata/MapFile.h"
#include "trovik/graphio/ExactNumber.h"
#include "trovik/graphio/GraphSource.h"
#include "trovik/graphio/GraphWriters.h"
#include "trovik/graphio/SameFile.h"
#include "trovik/graphio/Unicode.h"

namespace trovik::cli {

using namespace graphio;

namespace {

// Searches through this many via nodes or more run in the background and can be broken off.
constexpr size_t kBackgroundViaCount = 8;

std::string Label(const GraphSource& source, int32_t index) {
    return Printable(NodeLabel(source, index));
}

struct KindNames {
    const char* key;  // for scripts
    const char* text;
};

KindNames NamesOf(SourceKind kind) {
    switch (kind) {
        case SourceKind::MapFile:
            return {"map", "map file"};
        case SourceKind::Stock:
            return {"stock", "stock map"};
        case SourceKind::Dimacs:
            return {"dimacs", "DIMACS graph"};
        case SourceKind::Tsplib:
            return {"tsplib", "TSPLIB instance"};
        case SourceKind::GraphMl:
            return {"graphml", "GraphML graph"};
        case SourceKind::EdgeList:
            break;
    }
    return {"edges", "edge list"};
}

// A loaded graph and the engine that holds it.
struct Session {
    const CommandLine& line;
    GraphSource source;
    std::unique_ptr<ITrovik> engine;
    std::ostream& out;
    std::ostream& err;
};

Session Open(const CommandLine& line, std::ostream& out, std::ostream& err) {
    Session session{line, OpenGraph(line.operands.at(0)), CreateTrovik(), out, err};
    LoadIntoEngine(session.source, *session.engine);
    if (line.level) {
        session.engine->setHeuristicLevel(*line.level);
    }
    session.engine->setImproveRoutes(line.improve);
    return session;
}

std::string NodeList(const GraphSource& source, const std::vector<int32_t>& nodes) {
    std::vector<std::string> numbers;
    for (int32_t n : nodes) {
        numbers.push_back(std::to_string(NodeNumber(source, n)));
    }
    return JsonArray(numbers);
}

std::string NameList(const GraphSource& source, const std::vector<int32_t>& nodes) {
    std::vector<std::string> names;
    for (int32_t n : nodes) {
        names.push_back(JsonString(source.nodeNames[static_cast<size_t>(n)]));
    }
    return JsonArray(names);
}

void PrintTime(std::ostream& out, double seconds) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.3f", seconds * 1000.0);
    out << "Time: " << text.data() << " ms\n";
}

// A route question: `question` reads e.g. "route from A to B" for the printed answer.
int AnswerRoute(Session& s, const std::string& question, const std::function<void(bool)>& ask,
                bool background) {
    const ProgressStyle style = s.line.progressLines           ? ProgressStyle::Lines
                                : ::isatty(STDERR_FILENO) != 0 ? ProgressStyle::Bar
                                                               : ProgressStyle::None;
    const RouteRun run = RunRoute(*s.engine, ask, background, style, s.err);
    const std::vector<int32_t>& path = run.solution.Path;
    if (s.line.json) {
        JsonObject json;
        json.Raw("nodes", NodeList(s.source, path))
            .Number("weight", run.solution.Weight)
            .Number("seconds", run.seconds)
            .Bool("interrupted", run.interrupted);
        if (s.line.improve) {
            json.Bool("improved", true);
        }
        if (!s.source.nodeNames.empty()) {
            json.Raw("names", NameList(s.source, path));
        }
        s.out << json.str() << "\n";
    } else if (path.empty()) {
        s.out << "No " << question << (run.interrupted ? " was found before Ctrl-C" : "") << ".\n";
        PrintTime(s.out, run.seconds);
    } else {
        std::string heading = question;
        heading[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(heading[0])));
        s.out << heading << ":\n ";
        for (size_t i = 0; i < path.size(); ++i) {
            s.out << (i == 0 ? " " : " -> ") << Label(s.source, path[i]);
        }
        s.out << "\n";
        if (run.interrupted) {
            s.out << "Interrupted: the best route found before Ctrl-C, which may not be the "
                     "best there is.\n";
        }
        s.out << "Weight: " << ExactNumber(run.solution.Weight) << "\n";
        PrintTime(s.out, run.seconds);
    }
    return path.empty() ? kExitNoRoute : kExitAnswered;
}

// The engine ignores repeated via nodes and via nodes equal to an end of the route.
size_t DistinctViaCount(const std::vector<int32_t>& via, int32_t a, int32_t b) {
    std::set<int32_t> distinct(via.begin(), via.end());
    distinct.erase(a);
    distinct.erase(b);
    return distinct.size();
}

std::string Through(size_t count) {
    return " through " + std::to_string(count) + (count == 1 ? " node" : " nodes");
}

int Route(Session& s) {
    const int32_t a = ResolveNode(s.source, s.line.operands.at(1));
    const int32_t b = ResolveNode(s.source, s.line.operands.at(2));
    const std::string question = "route from " + Label(s.source, a) + " to " + Label(s.source, b);
    if (!s.line.via) {
        return AnswerRoute(
            s, question, [&](bool async) { s.engine->GetPath1(a, b, async); }, false);
    }
    const std::vector<int32_t> via = ResolveNodes(s.source, *s.line.via);
    const size_t count = DistinctViaCount(via, a, b);
    return AnswerRoute(
        s, question + Through(count), [&](bool async) { s.engine->GetPath2(a, b, via, async); },
        count >= kBackgroundViaCount);
}

int Loop(Session& s) {
    const int32_t a = ResolveNode(s.source, s.line.operands.at(1));
    const std::vector<int32_t> via = ResolveNodes(s.source, *s.line.via);
    const size_t count = DistinctViaCount(via, a, a);
    return AnswerRoute(
        s, "loop from " + Label(s.source, a) + Through(count),
        [&](bool async) { s.engine->GetPath4(a, via, async); }, count >= kBackgroundViaCount);
}

int Tour(Session& s) {
    const int32_t a = ResolveNode(s.source, s.line.operands.at(1));
    const int32_t others = std::max(0, s.source.graph.nodeCount - 1);
    return AnswerRoute(
        s, "tour from " + Label(s.source, a) + Through(static_cast<size_t>(others)),
        [&](bool async) { s.engine->GetPath3(a, async); }, true);
}

// Why the engine finds no spanning tree.
std::string NoSkeletonReason(const GraphSource& source) {
    const TextGraph& g = source.graph;
    if (g.nodeCount < 2) {
        return "the graph has fewer than 2 nodes";
    }
    for (const GraphEdge& e : g.edges) {
        if (e.type == 0) {
            return "the edge from " + Label(source, e.index1) + " to " + Label(source, e.index2) +
                   " is one-way";
        }
    }
    return "not every node can be reached from " + Label(source, 0);
}

int Skeleton(Session& s) {
    const Stopwatch clock;
    const SkeletonTree tree = s.engine->Skeleton();
    const double seconds = clock.seconds();
    const std::vector<GraphEdge>& edges = s.source.graph.edges;
    if (s.line.json) {
        std::vector<std::string> pairs;
        std::vector<std::string> names;
        for (int32_t index : tree.Skeleton) {
            const GraphEdge& e = edges.at(static_cast<size_t>(index));
            pairs.push_back(NodeList(s.source, {e.index1, e.index2}));
            if (!s.source.nodeNames.empty()) {
                names.push_back(NameList(s.source, {e.index1, e.index2}));
            }
        }
        JsonObject json;
        json.Raw("edges", JsonArray(pairs))
            .Number("weight", tree.Weight)
            .Number("seconds", seconds);
        if (!s.source.nodeNames.empty()) {
            json.Raw("names", JsonArray(names));
        }
        s.out << json.str() << "\n";
    } else if (tree.Skeleton.empty()) {
        s.out << "No skeleton: " << NoSkeletonReason(s.source) << ".\n";
        PrintTime(s.out, seconds);
    } else {
        s.out << "Skeleton of " << tree.Skeleton.size() << " edges:\n";
        for (int32_t index : tree.Skeleton) {
            const GraphEdge& e = edges.at(static_cast<size_t>(index));
            s.out << "  " << Label(s.source, e.index1) << " - " << Label(s.source, e.index2) << "  "
                  << ExactNumber(e.weight) << "\n";
        }
        s.out << "Weight: " << ExactNumber(tree.Weight) << "\n";
        PrintTime(s.out, seconds);
    }
    return tree.Skeleton.empty() ? kExitNoRoute : kExitAnswered;
}

int Connected(Session& s) {
    std::vector<int32_t> nodes;
    if (s.line.operands.size() > 1) {
        nodes = ResolveNodes(s.source, s.line.operands[1]);
    }
    const Stopwatch clock;
    const bool connected =
        nodes.empty() ? s.engine->connectivity() : s.engine->InOneComponent(nodes);
    const double seconds = clock.seconds();
    if (s.line.json) {
        s.out << JsonObject().Bool("connected", connected).Number("seconds", seconds).str() << "\n";
    } else {
        const std::string which = nodes.empty() ? "node" : "listed node";
        if (s.source.graph.nodeCount == 0) {
            s.out << "Not connected: the graph has no nodes.\n";
        } else {
            const std::string from = Label(s.source, nodes.empty() ? 0 : nodes[0]);
            s.out << (connected ? "Connected: every " : "Not connected: some ") << which
                  << (connected ? " can" : " cannot") << " be reached from " << from << ".\n";
        }
        PrintTime(s.out, seconds);
    }
    return connected ? kExitAnswered : kExitNoRoute;
}

int Info(Session& s) {
    const TextGraph& g = s.source.graph;
    const auto oneWay = std::count_if(g.edges.begin(), g.edges.end(),
                                      [](const GraphEdge& e) { return e.type != 1; });
    const bool connected = s.engine->connectivity();
    if (s.line.json) {
        JsonObject json;
        json.String("format", NamesOf(s.source.kind).key)
            .String("name", s.source.mapName)
            .Integer("nodeCount", g.nodeCount)
            .Integer("edgeCount", static_cast<int64_t>(g.edges.size()))
            .Integer("oneWayEdges", oneWay)
            .Integer("firstNode", g.firstNodeNumber)
            .Bool("named", !s.source.nodeNames.empty())
            .Bool("connected", connected);
        if (s.source.kind == SourceKind::Dimacs) {
            json.Bool("arcPairs", g.arcPairs);
        }
        s.out << json.str() << "\n";
        return kExitAnswered;
    }
    s.out << s.source.label << ": " << NamesOf(s.source.kind).text;
    if (!s.source.mapName.empty()) {
        s.out << " \"" << Printable(s.source.mapName) << "\"";
    }
    s.out << "\nNodes: " << g.nodeCount;
    if (g.nodeCount > 0) {
        s.out << ", numbered " << NodeNumber(s.source, 0) << " ... "
              << NodeNumber(s.source, g.nodeCount - 1)
              << (s.source.nodeNames.empty() ? "" : ", with names");
    }
    s.out << "\nEdges: " << g.edges.size() << " (" << g.edges.size() - oneWay << " two-way, "
          << oneWay << " one-way)";
    if (g.arcPairs) {
        s.out << ", each two-way edge from a pair of opposite arcs of equal weight";
    }
    s.out << "\n";
    if (g.nodeCount > 0) {
        s.out << "Connected: " << (connected ? "yes, every node can" : "no, some nodes cannot")
              << " be reached from " << Label(s.source, 0) << "\n";
    }
    return kExitAnswered;
}

// Writes the bytes over the output file and says what was written.
int WriteOutput(const CommandLine& line, const WrittenGraph& written, OutputFormat format,
                const std::string& name, std::ostream& out, std::ostream& err) {
    const std::string& file = line.operands.at(1);
    if (format == OutputFormat::Map) {
        mapdata::WriteMapFile(file, written.bytes);
    } else {
        mapdata::WriteWholeFile(file, written.bytes, "graph file");
    }
    if (!written.leftOut.empty()) {
        err << "trovik: warning: " << file << " leaves out ";
        for (size_t i = 0; i < written.leftOut.size(); ++i) {
            err << (i == 0 ? "" : ", ") << written.leftOut[i];
        }
        err << "\n";
    }
    if (line.json) {
        out << JsonObject()
                   .String("file", file)
                   .String("name", name)
                   .Integer("nodeCount", written.nodeCount)
                   .Integer("edgeCount", written.edgeCount)
                   .str()
            << "\n";
    } else {
        out << "Wrote " << file << ": " << FormatText(format) << " \"" << Printable(name) << "\", "
            << written.nodeCount << " nodes, " << written.edgeCount << " edges.\n";
    }
    return kExitAnswered;
}

// Writing the output over the input would destroy the input before the map is safe.
void CheckNotTheInput(const std::string& input, const std::string& output) {
    if (IsSameFile(input, output)) {
        throw UsageError(output + " is the input file " + input + "; write to another file");
    }
}

// The map written must load where the file's text was taken: the engine checks the edges and
// their weights as every later reader of the map will.
void CheckLoadable(const GraphSource& source, const std::vector<uint8_t>& bytes) {
    try {
        CreateTrovik()->SetMapArray(bytes);
    } catch (const TrovikError& e) {
        throw GraphFileError(source.label + ": the map would not load: " + e.what());
    }
}

int Convert(const CommandLine& line, std::ostream& out, std::ostream& err) {
    CheckNotTheInput(line.operands.at(0), line.operands.at(1));
    const OutputFormat format = OutputFormatOf(line.operands.at(1));
    const GraphSource source = OpenGraph(line.operands.at(0));
    const WrittenGraph written = WriteGraph(source, format);
    if (format == OutputFormat::Map) {
        CheckLoadable(source, written.bytes);
    }
    return WriteOutput(line, written, format, source.mapName, out, err);
}

int Stock(const CommandLine& line, std::ostream& out, std::ostream& err) {
    const OutputFormat format = OutputFormatOf(line.operands.at(1));
    const GraphSource source = OpenStockMap(line.operands.at(0));
    return WriteOutput(line, WriteGraph(source, format), format, source.mapName, out, err);
}

}  // namespace

int RunCommand(const CommandLine& line, std::ostream& out, std::ostream& err) {
    switch (line.command) {
        case Command::Version:
            out << VersionText();
            return kExitAnswered;
        case Command::Help:
            out << HelpText();
            return kExitAnswered;
        case Command::Convert:
            return Convert(line, out, err);
        case Command::Stock:
            return Stock(line, out, err);
        default:
            break;
    }
    Session session = Open(line, out, err);
    switch (line.command) {
        case Command::Info:
            return Info(session);
        case Command::Route:
            return Route(session);
        case Command::Loop:
            return Loop(session);
        case Command::Tour:
            return Tour(session);
        case Command::Skeleton:
            return Skeleton(session);
        case Command::Connected:
            return Connected(session);
        default:
            return kExitBadInput;
    }
}

int RunTool(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    try {
        return RunCommand(ParseCommandLine(arguments), out, err);
    } catch (const UsageError& e) {
        err << "trovik: " << MessageText(e.what()) << "\nRun \"trovik --help\" for usage.\n";
    } catch (const std::bad_alloc&) {
        err << "trovik: out of memory\n";
    } catch (const std::exception& e) {
        // Files that cannot be read or written, and anything else the libraries refuse.
        err << "trovik: " << MessageText(e.what()) << "\n";
    }
    return kExitBadInput;
}

}  // namespace trovik::cli
