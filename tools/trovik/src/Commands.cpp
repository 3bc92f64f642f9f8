/*
 * Runs one trovik command line and writes its answer as text, JSON, CSV or GeoJSON, returning an
 * exit code. RunTool parses the arguments and turns every exception into a message on the error
 * stream. RunCommand handles convert, stock, version and help without a graph; every other command
 * first opens a Session, which loads the graph into a new engine and applies the heuristic level
 * and route-improving switch. Each command handler then resolves its node operands through the
 * source, asks the engine, and prints from the same Session. Places given as LAT,LON are collected
 * in the Session as they are resolved, so route, alternatives and reach can report them.
 */
#include "Commands.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>

#include "BackgroundRun.h"
#include "GeoJson.h"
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

// Passes the source's label for a node through Printable before it goes into human-readable
// output.
std::string Label(const GraphSource& source, int32_t index) {
    return Printable(NodeLabel(source, index));
}

// Two names for one source kind: `key` is what the JSON "format" field of info carries, `text` is
// the prose form in the info heading.
struct KindNames {
    const char* key;  // for scripts
    const char* text;
};

// EdgeList and any value the switch does not return for both reach the edge-list names after the
// switch.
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
        case SourceKind::Osm:
            return {"osm", "OpenStreetMap extract"};
        case SourceKind::EdgeList:
            break;
    }
    return {"edges", "edge list"};
}

// A loaded graph and the engine that holds it.
struct Session {
    // Held by reference: the CommandLine and both streams must outlive the Session, which
    // RunCommand's locals do.
    const CommandLine& line;
    // Declared before `engine`, so aggregate initialisation in Open reads the graph before the
    // engine is created.
    GraphSource source;
    std::unique_ptr<ITrovik> engine;
    std::ostream& out;
    std::ostream& err;
    // Places given as LAT,LON and the nodes they were taken as, in the order given.
    std::vector<SnappedPlace> snapped;
};

Session Open(const CommandLine& line, std::ostream& out, std::ostream& err) {
    // The --geojson check comes before LoadIntoEngine, so a graph with no places is refused
    // without loading it into the engine.
    Session session{line, OpenGraph(line.operands.at(0), line.open), CreateTrovik(), out, err, {}};
    if (line.geojson && !session.source.geo) {
        throw UsageError("--geojson needs a graph placed on the earth (an OpenStreetMap extract, "
                         "or a DIMACS graph with coordinates); " + session.source.label +
                         " gives no places");
    }
    LoadIntoEngine(session.source, *session.engine);
    if (line.level) {
        session.engine->setHeuristicLevel(*line.level);
    }
    session.engine->setImproveRoutes(line.improve);
    return session;
}

// Turns internal node indices into the numbers the source's file uses, as a JSON array of
// integers.
std::string NodeList(const GraphSource& source, const std::vector<int32_t>& nodes) {
    std::vector<std::string> numbers;
    for (int32_t n : nodes) {
        numbers.push_back(std::to_string(NodeNumber(source, n)));
    }
    return JsonArray(numbers);
}

// Requires nodeNames to be non-empty; every caller checks that before asking for names.
std::string NameList(const GraphSource& source, const std::vector<int32_t>& nodes) {
    std::vector<std::string> names;
    for (int32_t n : nodes) {
        names.push_back(JsonString(source.nodeNames[static_cast<size_t>(n)]));
    }
    return JsonArray(names);
}

// One JSON object per snapped place: the operand as typed, the node number it snapped to and how
// far away it lay in metres.
std::string SnappedList(const GraphSource& source, const std::vector<SnappedPlace>& snapped) {
    std::vector<std::string> items;
    for (const SnappedPlace& p : snapped) {
        items.push_back(JsonObject()
                            .String("place", p.argument)
                            .Integer("node", NodeNumber(source, p.node))
                            .Number("metres", p.metres)
                            .str());
    }
    return JsonArray(items);
}

// How far a place lies from its node, to a tenth of a metre.
std::string MetresAway(double metres) {
    // Example: 12.34 metres gives "12.3 m away"; 32 bytes is ample for any finite distance at one
    // decimal.
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.1f m away", metres);
    return text.data();
}

void PrintSnapped(std::ostream& out, const GraphSource& source,
                  const std::vector<SnappedPlace>& snapped) {
    for (const SnappedPlace& p : snapped) {
        out << "Place " << Printable(p.argument) << ": node " << NodeNumber(source, p.node) << " ("
            << Label(source, p.node) << "), " << MetresAway(p.metres) << "\n";
    }
}

// Takes seconds and prints milliseconds to three places: 0.0015 seconds prints "Time: 1.500 ms".
void PrintTime(std::ostream& out, double seconds) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.3f", seconds * 1000.0);
    out << "Time: " << text.data() << " ms\n";
}

// --progress-lines always wins; otherwise a progress bar only when stderr is a terminal, and
// nothing when it is redirected.
ProgressStyle StyleOf(const CommandLine& line) {
    return line.progressLines             ? ProgressStyle::Lines
           : ::isatty(STDERR_FILENO) != 0 ? ProgressStyle::Bar
                                          : ProgressStyle::None;
}

// A route question: `question` reads e.g. "route from A to B" for the printed answer.
int AnswerRoute(Session& s, const std::string& question, const std::function<void(bool)>& ask,
                bool background) {
    // Runs the engine call through `ask`; in the background when `background` is set, so Ctrl-C
    // can stop it and return the best route found so far.
    const RouteRun run = RunRoute(*s.engine, ask, background, StyleOf(s.line), s.err);
    const std::vector<int32_t>& path = run.solution.Path;
    // Output modes are tried in order: --geojson, then --json, then text, so --geojson wins when
    // both are given.
    if (s.line.geojson) {
        s.out << RouteFeature(s.source, path, run.solution.Weight, run.interrupted) << "\n";
    } else if (s.line.json) {
        JsonObject json;
        json.Raw("nodes", NodeList(s.source, path))
            .Number("weight", run.solution.Weight)
            .Number("seconds", run.seconds)
            .Bool("interrupted", run.interrupted);
        // "improved" only appears when --improve was given; its absence means false.
        if (s.line.improve) {
            json.Bool("improved", true);
        }
        if (!s.source.nodeNames.empty()) {
            json.Raw("names", NameList(s.source, path));
        }
        if (!s.snapped.empty()) {
            json.Raw("snapped", SnappedList(s.source, s.snapped));
        }
        s.out << json.str() << "\n";
    } else if (path.empty()) {
        PrintSnapped(s.out, s.source, s.snapped);
        s.out << "No " << question << (run.interrupted ? " was found before Ctrl-C" : "") << ".\n";
        PrintTime(s.out, run.seconds);
    } else {
        std::string heading = question;
        // Capitalises the question for a heading, e.g. "route from A to B" becomes "Route from A
        // to B"; the cast to unsigned char keeps std::toupper defined for bytes above 127.
        heading[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(heading[0])));
        PrintSnapped(s.out, s.source, s.snapped);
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
    // No route, including one given up at Ctrl-C before any path, exits with kExitNoRoute.
    return path.empty() ? kExitNoRoute : kExitAnswered;
}

// The engine ignores repeated via nodes and via nodes equal to an end of the route.
size_t DistinctViaCount(const std::vector<int32_t>& via, int32_t a, int32_t b) {
    // Example: via {3, 3, 5, 1} with a = 1 and b = 7 leaves {3, 5}, a count of 2, which is the
    // number printed and compared with kBackgroundViaCount.
    std::set<int32_t> distinct(via.begin(), via.end());
    distinct.erase(a);
    distinct.erase(b);
    return distinct.size();
}

// Example: 1 gives " through 1 node", 4 gives " through 4 nodes".
std::string Through(size_t count) {
    return " through " + std::to_string(count) + (count == 1 ? " node" : " nodes");
}

int Route(Session& s) {
    // Each operand may be a node or a LAT,LON place; passing the snapped list records the place in
    // the order given.
    const int32_t a = ResolveNode(s.source, s.line.operands.at(1), &s.snapped);
    const int32_t b = ResolveNode(s.source, s.line.operands.at(2), &s.snapped);
    const std::string question = "route from " + Label(s.source, a) + " to " + Label(s.source, b);
    // Without --via this is a plain two-end route, always run in the foreground.
    if (!s.line.via) {
        return AnswerRoute(
            s, question, [&](bool async) { s.engine->GetPath1(a, b, async); }, false);
    }
    const std::vector<int32_t> via = ResolveNodes(s.source, *s.line.via, &s.snapped);
    const size_t count = DistinctViaCount(via, a, b);
    // Only a search through eight or more distinct via nodes is run in the background, where
    // Ctrl-C can interrupt it.
    return AnswerRoute(
        s, question + Through(count), [&](bool async) { s.engine->GetPath2(a, b, via, async); },
        count >= kBackgroundViaCount);
}

int Loop(Session& s) {
    const int32_t a = ResolveNode(s.source, s.line.operands.at(1), &s.snapped);
    // Dereferences --via unchecked: a loop is only reached when the command line carries --via.
    const std::vector<int32_t> via = ResolveNodes(s.source, *s.line.via, &s.snapped);
    // Both ends are `a`, so via nodes equal to the start are not counted.
    const size_t count = DistinctViaCount(via, a, a);
    return AnswerRoute(
        s, "loop from " + Label(s.source, a) + Through(count),
        [&](bool async) { s.engine->GetPath4(a, via, async); }, count >= kBackgroundViaCount);
}

int Tour(Session& s) {
    const int32_t a = ResolveNode(s.source, s.line.operands.at(1), &s.snapped);
    // The tour visits every other node; std::max keeps the count at 0 for an empty graph instead
    // of -1.
    const int32_t others = std::max(0, s.source.graph.nodeCount - 1);
    return AnswerRoute(
        s, "tour from " + Label(s.source, a) + Through(static_cast<size_t>(others)),
        [&](bool async) { s.engine->GetPath3(a, async); }, true);
}

// Why the engine finds no spanning tree.
std::string NoSkeletonReason(const GraphSource& source) {
    // Tried in order: too few nodes, then the first edge with type 0, else a reachability failure
    // seen from node 0.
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
    // tree.Skeleton holds indices into source.graph.edges; edges.at throws if one falls outside
    // them.
    const SkeletonTree tree = s.engine->Skeleton();
    const double seconds = clock.seconds();
    const std::vector<GraphEdge>& edges = s.source.graph.edges;
    if (s.line.json) {
        std::vector<std::string> pairs;
        std::vector<std::string> names;
        // pairs and names are filled side by side, so names[i] belongs to pairs[i].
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
    // No skeleton exits with kExitNoRoute, as no route does.
    return tree.Skeleton.empty() ? kExitNoRoute : kExitAnswered;
}

int Connected(Session& s) {
    std::vector<int32_t> nodes;
    // The node list is optional; without it the whole graph is checked.
    if (s.line.operands.size() > 1) {
        nodes = ResolveNodes(s.source, s.line.operands[1], &s.snapped);
    }
    const Stopwatch clock;
    // No list asks whether the whole graph is connected; a list asks only whether those nodes lie
    // in one component.
    const bool connected =
        nodes.empty() ? s.engine->connectivity() : s.engine->InOneComponent(nodes);
    const double seconds = clock.seconds();
    if (s.line.json) {
        s.out << JsonObject().Bool("connected", connected).Number("seconds", seconds).str() << "\n";
    } else {
        const std::string which = nodes.empty() ? "node" : "listed node";
        // An empty graph has no node 0 to name, so it gets its own sentence and Label is never
        // called on it.
        if (s.source.graph.nodeCount == 0) {
            s.out << "Not connected: the graph has no nodes.\n";
        } else {
            // The reach is stated from node 0 for the whole graph, else from the first listed
            // node.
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
    // Every edge whose type is not 1 counts as one-way; the two-way count printed below is the
    // rest.
    const auto oneWay = std::count_if(g.edges.begin(), g.edges.end(),
                                      [](const GraphEdge& e) { return e.type != 1; });
    // Connectivity is asked before the output is chosen, so both JSON and text report it.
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
        // arcPairs only means something for DIMACS input, so JSON carries it only there.
        if (s.source.kind == SourceKind::Dimacs) {
            json.Bool("arcPairs", g.arcPairs);
        }
        if (s.source.kind == SourceKind::Osm) {
            // The OpenStreetMap import counts come from the source's geo data, read in both the
            // JSON and the text forms.
            const graphio::ImportCounts& counts = s.source.geo->network.counts;
            json.String("weightKind", s.source.geo->weightKind)
                .Integer("osmNodes", counts.osmNodes)
                .Integer("osmWays", counts.osmWays)
                .Integer("routableWays", counts.routableWays)
                .Integer("mergedEdges", counts.mergedEdges)
                .Integer("droppedNodes", counts.droppedNodes);
        }
        s.out << json.str() << "\n";
        return kExitAnswered;
    }
    s.out << s.source.label << ": " << NamesOf(s.source.kind).text;
    if (!s.source.mapName.empty()) {
        s.out << " \"" << Printable(s.source.mapName) << "\"";
    }
    s.out << "\nNodes: " << g.nodeCount;
    // The numbering range shows the file's numbers of the first and last internal node; it is
    // skipped on an empty graph.
    if (g.nodeCount > 0) {
        s.out << ", numbered " << NodeNumber(s.source, 0) << " ... "
              << NodeNumber(s.source, g.nodeCount - 1)
              << (s.source.nodeNames.empty() ? "" : ", with names");
    }
    s.out << "\nEdges: " << g.edges.size() << " (" << g.edges.size() - oneWay << " two-way, "
          << oneWay << " one-way)";
    // Set when two-way edges were built from pairs of opposite arcs of equal weight.
    if (g.arcPairs) {
        s.out << ", each two-way edge from a pair of opposite arcs of equal weight";
    }
    s.out << "\n";
    if (g.nodeCount > 0) {
        s.out << "Connected: " << (connected ? "yes, every node can" : "no, some nodes cannot")
              << " be reached from " << Label(s.source, 0) << "\n";
    }
    if (s.source.kind == SourceKind::Osm) {
        const graphio::ImportCounts& counts = s.source.geo->network.counts;
        // The weight unit follows weightKind: "time" means seconds, any other value metres.
        s.out << "Read: " << counts.osmNodes << " OpenStreetMap nodes, " << counts.osmWays
              << " ways, " << counts.routableWays << " of them routable; weights are "
              << (s.source.geo->weightKind == "time" ? "seconds" : "metres") << "\n";
    }
    // Notes made while reading the file come last in the text output; the JSON form leaves them
    // out.
    for (const std::string& note : s.source.readNotes) {
        s.out << "Note: " << note << "\n";
    }
    return kExitAnswered;
}

// --- Route analysis --------------------------------------------------------------------------

// Routes asked for when --count is not given.
constexpr int32_t kDefaultAlternatives = 3;

// Joins node labels with " -> ", e.g. three nodes give "A -> B -> C"; an empty path gives "".
std::string RouteText(const GraphSource& source, const std::vector<int32_t>& path) {
    std::string text;
    for (size_t i = 0; i < path.size(); ++i) {
        text += (i == 0 ? "" : " -> ") + Label(source, path[i]);
    }
    return text;
}

int Alternatives(Session& s) {
    const int32_t a = ResolveNode(s.source, s.line.operands.at(1), &s.snapped);
    const int32_t b = ResolveNode(s.source, s.line.operands.at(2), &s.snapped);
    // Without --count three routes are asked for; without --distinct the distinctness value is
    // 1.0.
    const int32_t count = s.line.count.value_or(kDefaultAlternatives);
    const double distinct = s.line.distinct.value_or(1.0);
    // RunOnWorker runs the search on a worker with progress on stderr; the routes are read from
    // the engine only after it returns.
    const RunTiming run = RunOnWorker(
        *s.engine, [&](bool async) { s.engine->GetAlternatives(a, b, count, distinct, async); },
        StyleOf(s.line), s.err);
    std::vector<Solution> routes;
    // The engine may hand back fewer routes than asked for, so the loop runs to alternativeCount,
    // not to `count`.
    for (int32_t i = 0; i < s.engine->alternativeCount(); ++i) {
        routes.push_back(s.engine->GetAlternative(i));
    }
    if (s.line.json) {
        std::vector<std::string> objects;
        for (const Solution& route : routes) {
            JsonObject json;
            json.Raw("nodes", NodeList(s.source, route.Path)).Number("weight", route.Weight);
            if (!s.source.nodeNames.empty()) {
                json.Raw("names", NameList(s.source, route.Path));
            }
            objects.push_back(json.str());
        }
        JsonObject json;
        json.Raw("routes", JsonArray(objects))
            .Number("seconds", run.seconds)
            .Bool("interrupted", run.interrupted);
        if (!s.snapped.empty()) {
            json.Raw("snapped", SnappedList(s.source, s.snapped));
        }
        s.out << json.str() << "\n";
    } else {
        PrintSnapped(s.out, s.source, s.snapped);
        const std::string between = " from " + Label(s.source, a) + " to " + Label(s.source, b);
        // Empty means no route at all; with Ctrl-C it says none was found before the interrupt.
        if (routes.empty()) {
            s.out << "No route" << between << (run.interrupted ? " was found before Ctrl-C" : "")
                  << ".\n";
        } else {
            s.out << routes.size() << (routes.size() == 1 ? " route" : " routes") << between
                  << ", lightest first:\n";
            // Routes are numbered from 1 in the order the engine gives them, which the heading
            // calls lightest first.
            for (size_t i = 0; i < routes.size(); ++i) {
                s.out << "  " << i + 1 << ". " << RouteText(s.source, routes[i].Path)
                      << "  (weight " << ExactNumber(routes[i].Weight) << ")\n";
            }
            if (run.interrupted) {
                s.out << "Interrupted: the routes found before Ctrl-C; lighter ones than the "
                         "last may follow it.\n";
            }
        }
        PrintTime(s.out, run.seconds);
    }
    return routes.empty() ? kExitNoRoute : kExitAnswered;
}

int Reach(Session& s) {
    const int32_t a = ResolveNode(s.source, s.line.operands.at(1), &s.snapped);
    const Stopwatch clock;
    // Dereferences --within unchecked: reach is only reached when the command line carries it.
    const ReachArea area = s.engine->GetReach(a, *s.line.within);
    const double seconds = clock.seconds();
    // GeoJSON output returns before the other forms are built and leaves out the timing.
    if (s.line.geojson) {
        s.out << ReachFeature(s.source, a, *s.line.within, area) << "\n";
        return kExitAnswered;
    }
    // A partial edge names the node it leaves from; the node it heads for is the other end.
    // Example: an edge with index1 4 and index2 9, left from 9, heads for 4.
    const auto farEnd = [&](const PartialEdge& p) {
        const GraphEdge& e = s.source.graph.edges.at(static_cast<size_t>(p.Edge));
        return e.index1 == p.From ? e.index2 : e.index1;
    };
    if (s.line.json) {
        std::vector<std::string> weights, partial;
        // area.Weights runs parallel to area.Nodes: Weights[i] is the weight to reach Nodes[i].
        for (double w : area.Weights) {
            weights.push_back(ExactNumber(w));
        }
        for (const PartialEdge& p : area.PartialEdges) {
            partial.push_back(JsonObject()
                                  .Integer("from", NodeNumber(s.source, p.From))
                                  .Integer("to", NodeNumber(s.source, farEnd(p)))
                                  .Number("fraction", p.Fraction)
                                  .str());
        }
        JsonObject json;
        json.Raw("nodes", NodeList(s.source, area.Nodes))
            .Raw("weights", JsonArray(weights))
            .Raw("partialEdges", JsonArray(partial))
            .Number("seconds", seconds);
        if (!s.source.nodeNames.empty()) {
            json.Raw("names", NameList(s.source, area.Nodes));
        }
        if (!s.snapped.empty()) {
            json.Raw("snapped", SnappedList(s.source, s.snapped));
        }
        s.out << json.str() << "\n";
        return kExitAnswered;
    }
    PrintSnapped(s.out, s.source, s.snapped);
    s.out << area.Nodes.size() << (area.Nodes.size() == 1 ? " node" : " nodes") << " within "
          << ExactNumber(*s.line.within) << " of " << Label(s.source, a) << ":\n";
    for (size_t i = 0; i < area.Nodes.size(); ++i) {
        s.out << "  " << Label(s.source, area.Nodes[i]) << "  " << ExactNumber(area.Weights[i])
              << "\n";
    }
    // Edges cut by the --within limit are listed with the fraction of their length that lies
    // inside it.
    if (!area.PartialEdges.empty()) {
        s.out << "Edges leading out part of the way:\n";
        for (const PartialEdge& p : area.PartialEdges) {
            s.out << "  " << Label(s.source, p.From) << " -> " << Label(s.source, farEnd(p)) << "  "
                  << ExactNumber(p.Fraction) << " of it\n";
        }
    }
    PrintTime(s.out, seconds);
    return kExitAnswered;
}

// The nodes of --from or --to: a list, or "all"; a node named twice is refused.
std::vector<int32_t> MatrixNodes(const GraphSource& source, const std::string& option,
                                 const std::string& list) {
    std::vector<int32_t> nodes;
    // "all" takes every node in index order and needs no duplicate check.
    if (list == "all") {
        for (int32_t v = 0; v < source.graph.nodeCount; ++v) {
            nodes.push_back(v);
        }
        return nodes;
    }
    // Resolved without a snapped list, so LAT,LON places here are not reported back.
    nodes = ResolveNodes(source, list);
    std::set<int32_t> seen;
    for (int32_t v : nodes) {
        // Refuses the first node seen twice, e.g. "1,2,1" fails naming node 1.
        if (!seen.insert(v).second) {
            throw UsageError(option + " names " + Label(source, v) + " twice");
        }
    }
    return nodes;
}

void PrintMatrix(Session& s, const WeightMatrix& m, const std::vector<int32_t>& sources,
                 const std::vector<int32_t>& targets, double seconds) {
    // Weights are row-major with m.Columns per row: with 3 columns, row 1 and column 2 is entry 5.
    const auto weight = [&](size_t r, size_t c) {
        return m.Weights[r * static_cast<size_t>(m.Columns) + c];
    };
    if (s.line.json) {
        std::vector<std::string> rows;
        for (size_t r = 0; r < sources.size(); ++r) {
            std::vector<std::string> row;
            for (size_t c = 0; c < targets.size(); ++c) {
                // A non-finite weight means no route and becomes JSON null, since JSON has no
                // infinity.
                row.push_back(std::isfinite(weight(r, c)) ? ExactNumber(weight(r, c)) : "null");
            }
            rows.push_back(JsonArray(row));
        }
        s.out << JsonObject()
                     .Raw("sources", NodeList(s.source, sources))
                     .Raw("targets", NodeList(s.source, targets))
                     .Raw("weights", JsonArray(rows))
                     .Number("seconds", seconds)
                     .Bool("interrupted", false)
                     .str()
              << "\n";
        // Only the finished matrix reaches here, so "interrupted" is always false in this form.
        return;
    }
    // CSV: node numbers; text: node labels, "-" for no route.
    const char separator = s.line.csv ? ',' : '\t';
    const auto name = [&](int32_t v) {
        return s.line.csv ? std::to_string(NodeNumber(s.source, v)) : Label(s.source, v);
    };
    if (!s.line.csv) {
        s.out << "Weights from " << sources.size() << " to " << targets.size()
              << " nodes (rows from, columns to):\n";
    }
    // The header row starts with a separator, leaving an empty top-left cell above the column of
    // row names.
    for (int32_t t : targets) {
        s.out << separator << name(t);
    }
    s.out << "\n";
    for (size_t r = 0; r < sources.size(); ++r) {
        s.out << name(sources[r]);
        for (size_t c = 0; c < targets.size(); ++c) {
            s.out << separator
                  << (std::isfinite(weight(r, c)) ? ExactNumber(weight(r, c))
                                                  : (s.line.csv ? "" : "-"));
        }
        s.out << "\n";
    }
    // The heading and the timing are kept out of CSV so it holds only the table.
    if (!s.line.csv) {
        PrintTime(s.out, seconds);
    }
}

int Matrix(Session& s) {
    const std::vector<int32_t> sources = MatrixNodes(s.source, "--from", *s.line.from);
    const std::vector<int32_t> targets = MatrixNodes(s.source, "--to", *s.line.to);
    const RunTiming run = RunOnWorker(
        *s.engine, [&](bool async) { s.engine->GetMatrix(sources, targets, async); },
        StyleOf(s.line), s.err);
    // The matrix is read from the engine after the run; an interrupted matrix is not printed at
    // all.
    const WeightMatrix m = s.engine->GetWeightMatrix();
    if (!m.Interrupted) {
        PrintMatrix(s, m, sources, targets, run.seconds);
        return kExitAnswered;
    }
    if (s.line.json) {
        s.out << JsonObject()
                     .Raw("weights", "null")
                     .Number("seconds", run.seconds)
                     .Bool("interrupted", true)
                     .str()
              << "\n";
    } else {
        (s.line.csv ? s.err : s.out) << "Interrupted: the matrix was not finished.\n";
    }
    // An unfinished matrix exits with kExitNoRoute.
    return kExitNoRoute;
}

double Coordinate(const std::string& text, const char* axis) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    // std::from_chars takes no leading whitespace or '+', and the whole text must be used: "12.5"
    // passes, "12.5x" and " 12.5" fail.
    auto [last, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || last != end) {
        throw UsageError(std::string(axis) + " \"" + text + "\" is not a number");
    }
    return value;
}

// The places of the nodes where the source gives them: map pixels for maps and for GraphML with
// a map size, else the file's own coordinates. The engine holds a map's places already.
std::vector<std::pair<double, double>> PlaceNodes(Session& s) {
    std::vector<std::pair<double, double>> places;
    // A layout wins: map files and GraphML with a map size give pixel positions, taken as they
    // stand.
    if (s.source.layout) {
        for (const MapPoint& p : s.source.layout->points) {
            places.emplace_back(p.x, p.y);
        }
    } else if (s.source.kind == SourceKind::GraphMl) {
        // Kept north up, y upwards; the file's y grows downwards.
        for (const NodePosition& p : s.source.graph.positions) {
            // Example: a GraphML node at y = 10 is placed at y = -10, so larger y in the file lies
            // further down.
            places.emplace_back(p.x, -p.y);
        }
    } else {
        for (const NodePosition& p : s.source.graph.positions) {
            places.emplace_back(p.x, p.y);
        }
    }
    // An empty graph may have no places; only a graph with nodes but no positions is refused.
    if (places.empty() && s.source.graph.nodeCount > 0) {
        throw UsageError(s.source.label +
                         " gives no node positions: nearest needs a map file, GraphML with x "
                         "and y, or a TSPLIB instance");
    }
    // Maps already carry their places in the engine; other sources have their positions handed
    // over and the engine compiled before Nearest is asked.
    if (!IsMap(s.source)) {
        std::vector<double> x, y;
        for (const auto& [px, py] : places) {
            x.push_back(px);
            y.push_back(py);
        }
        s.engine->SetNodePositions(x, y);
        s.engine->Compile();
    }
    return places;
}

// The place of `nearest` on a graph placed on the earth: one operand LAT,LON, or two.
std::pair<GeoPoint, std::string> PlaceOperand(const std::vector<std::string>& operands) {
    // Two operands means the place came as one LAT,LON text, parsed by ParsePlace.
    if (operands.size() == 2) {
        const std::optional<GeoPoint> place = ParsePlace(operands[1]);
        if (!place) {
            throw UsageError("the place " + Quoted(operands[1]) + " is not LAT,LON in degrees");
        }
        return {*place, operands[1]};
    }
    // Three operands are LAT and LON apart, each parsed strictly, and joined with a comma so the
    // reply shows one place text.
    return {{Coordinate(operands.at(1), "LAT"), Coordinate(operands.at(2), "LON")},
            operands[1] + "," + operands[2]};
}

// The node nearest a place on the earth, through the index that snaps places in every command.
int NearestOnEarth(Session& s) {
    const auto [place, argument] = PlaceOperand(s.line.operands);
    const Stopwatch clock;
    // Uses the same snapping as LAT,LON operands in the other commands, so nearest and route agree
    // on which node a place means.
    const SnappedPlace hit = SnapPlace(s.source, place, argument);
    const double seconds = clock.seconds();
    // The node's own position on the earth is printed, not the place asked about.
    const GeoPoint at = s.source.geo->network.nodes.at(static_cast<size_t>(hit.node));
    if (s.line.json) {
        JsonObject json;
        json.Integer("node", NodeNumber(s.source, hit.node))
            .Number("lat", at.lat)
            .Number("lon", at.lon)
            .Number("metres", hit.metres)
            .Number("seconds", seconds);
        if (!s.source.nodeNames.empty()) {
            json.String("name", s.source.nodeNames[static_cast<size_t>(hit.node)]);
        }
        s.out << json.str() << "\n";
        return kExitAnswered;
    }
    s.out << "Nearest node to " << Printable(argument) << ": " << NodeNumber(s.source, hit.node)
          << " (" << Label(s.source, hit.node) << ") at " << ExactNumber(at.lat) << ","
          << ExactNumber(at.lon) << ", " << MetresAway(hit.metres) << "\n";
    PrintTime(s.out, seconds);
    return kExitAnswered;
}

int Nearest(Session& s) {
    // A graph placed on the earth, or a single LAT,LON operand, goes to the earth search;
    // otherwise the operands are X and Y in the graph's own coordinates.
    if (s.source.geo || s.line.operands.size() == 2) {
        return NearestOnEarth(s);
    }
    const double x = Coordinate(s.line.operands.at(1), "X");
    const double y = Coordinate(s.line.operands.at(2), "Y");
    // PlaceNodes must run before engine->Nearest: it hands the positions to the engine for sources
    // other than maps.
    const std::vector<std::pair<double, double>> places = PlaceNodes(s);
    const Stopwatch clock;
    const int32_t node = s.engine->Nearest(x, y);
    const double seconds = clock.seconds();
    // `places` is indexed like the nodes, so the answer's index gives its position; at() throws if
    // it is outside.
    const auto [px, py] = places.at(static_cast<size_t>(node));
    // Plain Euclidean distance in the source's units: an offset of 3 and 4 gives 5.
    const double distance = std::hypot(px - x, py - y);
    if (s.line.json) {
        JsonObject json;
        json.Integer("node", NodeNumber(s.source, node))
            .Number("x", px)
            .Number("y", py)
            .Number("distance", distance)
            .Number("seconds", seconds);
        if (!s.source.nodeNames.empty()) {
            json.String("name", s.source.nodeNames[static_cast<size_t>(node)]);
        }
        s.out << json.str() << "\n";
    } else {
        s.out << "Nearest node to (" << ExactNumber(x) << ", " << ExactNumber(y)
              << "): " << Label(s.source, node) << " at (" << ExactNumber(px) << ", "
              << ExactNumber(py) << "), " << ExactNumber(distance) << " away\n";
        PrintTime(s.out, seconds);
    }
    return kExitAnswered;
}

// Writes the bytes over the output file and says what was written.
int WriteOutput(const CommandLine& line, const WrittenGraph& written, const char* kind,
                bool mapFile, const std::string& name, const std::vector<std::string>& notes,
                std::ostream& out, std::ostream& err) {
    // The second operand is always the output file name.
    const std::string& file = line.operands.at(1);
    if (mapFile) {
        // Map bytes go through WriteMapFile; every other format is written whole with
        // WriteWholeFile.
        mapdata::WriteMapFile(file, written.bytes);
    } else {
        mapdata::WriteWholeFile(file, written.bytes, "graph file");
    }
    // Parts of the source the output format cannot carry are named on stderr as a warning, joined
    // with ", ", and the write still succeeds.
    if (!written.leftOut.empty()) {
        err << "trovik: warning: " << file << " leaves out ";
        for (size_t i = 0; i < written.leftOut.size(); ++i) {
            err << (i == 0 ? "" : ", ") << written.leftOut[i];
        }
        err << "\n";
    }
    if (line.json) {
        JsonObject json;
        json.String("file", file)
                   .String("name", name)
                   .Integer("nodeCount", written.nodeCount)
                   .Integer("edgeCount", written.edgeCount);
        // mergedEdges appears in JSON only when some parallel edges were merged.
        if (written.mergedEdges > 0) {
            json.Integer("mergedEdges", written.mergedEdges);
        }
        out << json.str() << "\n";
    } else {
        out << "Wrote " << file << ": " << kind << " \"" << Printable(name) << "\", "
            << written.nodeCount << " nodes, " << written.edgeCount << " edges.\n";
        for (const std::string& note : notes) {
            out << "Note: " << note << "\n";
        }
        if (written.mergedEdges > 0) {
            out << "Note: " << written.mergedEdges
                << (written.mergedEdges == 1 ? " parallel edge" : " parallel edges")
                << " merged into the lightest of its pair of nodes\n";
        }
    }
    return kExitAnswered;
}

// Writing the output over the input would destroy the input before the map is safe.
void CheckNotTheInput(const std::string& input, const std::string& output) {
    // Checked on the file names before anything is opened, so the input is never touched.
    if (IsSameFile(input, output)) {
        throw UsageError(output + " is the input file " + input + "; write to another file");
    }
}

// The map written must load where the file's text was taken: the engine checks the edges and
// their weights as every later reader of the map will.
void CheckLoadable(const GraphSource& source, const std::vector<uint8_t>& bytes) {
    try {
        // A fresh engine loads the bytes, so the session engine plays no part; an engine Error is
        // rethrown as GraphFileError with the source's label.
        CreateTrovik()->SetMapArray(bytes);
    } catch (const Error& e) {
        throw GraphFileError(source.label + ": the map would not load: " + e.what());
    }
}

int Convert(const CommandLine& line, std::ostream& out, std::ostream& err) {
    // The output name decides the format: a GeoJSON file name takes its own path, ahead of
    // OutputFormatOf.
    CheckNotTheInput(line.operands.at(0), line.operands.at(1));
    if (IsGeoJsonFileName(line.operands.at(1))) {
        const GraphSource source = OpenGraph(line.operands.at(0), line.open);
        return WriteOutput(line, NetworkFeatureCollection(source), "GeoJSON network", false,
                           source.mapName, source.readNotes, out, err);
    }
    // The format is worked out from the output name before the input is read.
    const OutputFormat format = OutputFormatOf(line.operands.at(1));
    const GraphSource source = OpenGraph(line.operands.at(0), line.open);
    const WrittenGraph written = WriteGraph(source, format);
    // Only map output is loaded back before it is written, so a map that would not load is never
    // written.
    if (format == OutputFormat::Map) {
        CheckLoadable(source, written.bytes);
    }
    return WriteOutput(line, written, FormatText(format), format == OutputFormat::Map,
                       source.mapName, source.readNotes, out, err);
}

int Stock(const CommandLine& line, std::ostream& out, std::ostream& err) {
    const OutputFormat format = OutputFormatOf(line.operands.at(1));
    // The first operand names a stock map, so there is no input file to compare with the output
    // and no read notes to print.
    const GraphSource source = OpenStockMap(line.operands.at(0));
    return WriteOutput(line, WriteGraph(source, format), FormatText(format),
                       format == OutputFormat::Map, source.mapName, {}, out, err);
}

}  // namespace

int RunCommand(const CommandLine& line, std::ostream& out, std::ostream& err) {
    // These four commands need no loaded graph and return before any Session is opened.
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
    // Every other command needs the graph; Open may throw UsageError or a read error, which
    // RunTool reports.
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
        case Command::Alternatives:
            return Alternatives(session);
        case Command::Reach:
            return Reach(session);
        case Command::Matrix:
            return Matrix(session);
        case Command::Nearest:
            return Nearest(session);
        default:
            // A command with no handler here is reported as bad input.
            return kExitBadInput;
    }
}

int RunTool(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    try {
        // Parsing errors and command errors both end in the catch blocks below.
        return RunCommand(ParseCommandLine(arguments), out, err);
    } catch (const UsageError& e) {
        // Usage errors add the pointer to --help; other errors print only their message.
        err << "trovik: " << MessageText(e.what()) << "\nRun \"trovik --help\" for usage.\n";
    } catch (const std::bad_alloc&) {
        err << "trovik: out of memory\n";
    } catch (const std::exception& e) {
        // Files that cannot be read or written, and anything else the libraries refuse.
        err << "trovik: " << MessageText(e.what()) << "\n";
    }
    // Only reached after an exception was caught and reported.
    return kExitBadInput;
}

}  // namespace trovik::cli
