/*
 * Implements the engine's public interface on top of one CPathGraph. Members that touch the store
 * or its results first check that no run is in progress, then validate their arguments, and throw
 * Error with a message naming the member, the argument and the rule. Questions go through Submit.
 * A synchronous run executes on the caller's thread with progress disabled. An asynchronous one
 * hands its request to a single worker thread, which writes result_, alternatives_ or matrix_,
 * clears running_ and posts OnSolutionIsReady. Notifications wait in a queue until ProcessEvents
 * or WaitForEvents delivers them to the connected sinks.
 */
#include "CTrovik.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <sstream>
#include <string_view>

#include "Dispatch.h"
#include "MapArrayGraph.h"
#include "RouteAnalysis.h"
#include "platform/ByteReader.h"

namespace trovik {

_ITrovikEvents::~_ITrovikEvents() = default;
ITrovik::~ITrovik() = default;

// The engine is returned behind its interface, owned by the caller's unique_ptr.
std::unique_ptr<ITrovik> CreateTrovik() {
    return std::make_unique<CTrovik>();
}

namespace {

// "GetPath1: B = 7 is not a node index (0 ... 4)"; an argument unless the value was read from
// a map array.
template <typename Value>
[[noreturn]] void Refuse(std::string_view member, std::string_view argument, Value value,
                         std::string_view reason, ErrorKind kind = ErrorKind::Argument) {
    std::ostringstream message;
    message << member << ": " << argument << " = " << value << " is not " << reason;
    // Callers rely on this never returning: code after a failed check does not run.
    throw Error(kind, message.str());
}

// The same rule text serves AddEdge and SetMapArray, so their messages match.
constexpr std::string_view kWeightRule = "a finite weight of 0 or more";

bool ValidWeight(double weight) {
    // NaN, infinities and negative weights fail. Negative zero passes, since -0.0 >= 0.0.
    return std::isfinite(weight) && weight >= 0.0;
}

// A route passes each edge at most once per leg, and no question has more legs than nodes + 1;
// the searches take the largest double for "no route", so every sum they can form must stay
// below it. Otherwise a sum that overflows would be taken for a missing route. `kind` says
// whose fault the weights are: the graph's (State) or the map array's (Format).
template <typename Edges>
void CheckWeightsAddUp(std::string_view member, const Edges& edges, int32_t nodeCount,
                       ErrorKind kind) {
    double total = 0.0;
    for (const CPathEdge& e : edges) {
        total += e.weight;
    }
    // For example, 9 nodes allow 10 legs, so the total must stay below the largest double divided
    // by 10. A negative count is treated as 0, which still allows one leg.
    const double legs = static_cast<double>(std::max(nodeCount, 0)) + 1.0;
    // The test is negated, so a total that itself overflowed to infinity also fails.
    if (!(total < std::numeric_limits<double>::max() / legs)) {
        std::ostringstream message;
        message << member << ": the edge weights are too large: a route through " << nodeCount
                << " nodes could weigh more than " << std::numeric_limits<double>::max()
                << ", the largest weight the engine holds; scale the weights down";
        throw Error(kind, message.str());
    }
}

std::string IndexRange(int32_t count, std::string_view noneLeft) {
    std::ostringstream range;
    // For example, a count of 5 gives "(0 ... 4)", and a count of 0 gives the parenthesised
    // noneLeft text.
    if (count == 0) {
        range << '(' << noneLeft << ')';
    } else {
        range << "(0 ... " << count - 1 << ')';
    }
    return range.str();
}

}  // namespace

// --- The worker ------------------------------------------------------------------------------

CTrovik::CTrovik() : connections_(std::make_shared<ConnectionPoint>()) {
    // Asynchronous runs report progress by default. Submit removes the target only for the length
    // of a synchronous run.
    graph_.SetProgressTarget(ProgressPoster());
    worker_ = std::thread([this] { WorkerLoop(); });
}

CTrovik::~CTrovik() {
    // Nothing reaches a sink once destruction has begun, not even a notification that a
    // poster already holds, nor the rest of an event being fired right now.
    notifications_.Close();
    connections_->DisconnectAll();
    // A run in progress goes on to its end: destruction does not break it.
    command_ = Command::EndWorker;
    start_.Set();
    worker_.join();
}

std::function<void(int32_t)> CTrovik::ProgressPoster() {
    return [this](int32_t progress) {
        // Each progress value becomes a queued notification. It holds its own copy of the
        // connections pointer and reaches sinks only when the queue is delivered.
        notifications_.Post([sinks = connections_, progress] {
            sinks->Fire([progress](_ITrovikEvents& sink) { sink.OnProgress(progress); });
        });
    };
}

void CTrovik::WorkerLoop() {
    for (;;) {
        start_.Wait();
        // The command is read only after start_ wakes the worker. Submit writes the request and
        // command before setting start_.
        const Command command = command_;
        if (command == Command::EndWorker) {
            return;
        }
        Execute(command, pending_);
        // Cleared before the notification goes out, so that its handler may ask for the result.
        running_ = false;
        // Ready is posted after every run, including runs ended by a Break.
        notifications_.Post([sinks = connections_] {
            sinks->Fire([](_ITrovikEvents& sink) { sink.OnSolutionIsReady(); });
        });
    }
}

void CTrovik::Submit(Command command, Request request, bool async) {
    if (async) {
        // The request and command are stored and running_ set before start_ wakes the worker. A
        // member called right after this returns therefore already sees a run in progress.
        pending_ = std::move(request);
        command_ = command;
        running_ = true;
        start_.Set();
        return;
    }
    // A synchronous run neither reports progress nor can be broken; the target comes back
    // even when the run throws.
    graph_.SetProgressTarget({});
    // This guard's destructor puts the poster back, whether Execute returns or throws.
    struct TargetBack {
        CTrovik& engine;
        ~TargetBack() { engine.graph_.SetProgressTarget(engine.ProgressPoster()); }
    } targetBack{*this};
    // Results land in the same fields an asynchronous run fills, so the getters read them either
    // way.
    Execute(command, request);
}

void CTrovik::Execute(Command command, const Request& request) {
    switch (command) {
        case Command::Route:
            graph_.ShortestRoute(request.a, request.b, result_);
            break;
        case Command::RouteThrough:
            graph_.RouteThrough(request.a, request.b, request.via, result_);
            break;
        case Command::TourThroughAll:
            graph_.TourThroughAll(request.a, result_);
            break;
        case Command::Tour:
            // A tour is RouteThrough from A back to A, with A already dropped from the via list.
            graph_.RouteThrough(request.a, request.a, request.via, result_);
            break;
        case Command::Alternatives:
            graph_.LightestRoutes(request.a, request.b, request.count, request.distinct,
                                  alternatives_);
            break;
        case Command::Matrix:
            // Rows are the sources, which GetMatrix carries in request.via. Interrupted is set
            // when MatrixOfWeights reports rows left unfinished by a Break.
            matrix_.Rows = static_cast<int32_t>(request.via.size());
            matrix_.Columns = static_cast<int32_t>(request.targets.size());
            matrix_.Interrupted =
                !graph_.MatrixOfWeights(request.via, request.targets, matrix_.Weights);
            break;
        case Command::EndWorker:
            break;
    }
}

void CTrovik::Break() {
    std::lock_guard lock(engineLock_);
    // There is no idle check here, so this can be called while a run is in progress. The request
    // goes to the RunControl the run polls.
    graph_.RequestBreak();
}

// --- Events --------------------------------------------------------------------------------

int32_t CTrovik::ProcessEvents() {
    // A handler may destroy this engine: nothing of it is touched after the delivery.
    return static_cast<int32_t>(notifications_.DeliverPending());
}

int32_t CTrovik::WaitForEvents(int32_t timeoutMs) {
    // A negative timeout is refused before anything is delivered. The result is the number of
    // notifications delivered.
    if (timeoutMs < 0) {
        throw Error(ErrorKind::Argument, "WaitForEvents: timeoutMs = " + std::to_string(timeoutMs) +
                                             " is not a time of 0 ms or more");
    }
    return static_cast<int32_t>(
        notifications_.WaitAndDeliver(std::chrono::milliseconds(timeoutMs)));
}

void CTrovik::SetEventPoster(EventPoster poster) {
    notifications_.SetPoster(std::move(poster));
}

std::vector<Variant> CTrovik::Invoke(int32_t dispid, InvokeKind kind,
                                     std::span<const Variant> args) {
    // Dispatch by dispid lands on the members of this engine, with the same checks as a direct
    // call.
    return InvokeMember(*this, dispid, kind, args);
}

// --- Checks --------------------------------------------------------------------------------

void CTrovik::CheckIdle(std::string_view member) const {
    // running_ is set by an asynchronous Submit and cleared by the worker before its ready
    // notification.
    if (running_) {
        throw Error(ErrorKind::State, std::string(member) + ": a run is in progress");
    }
}

void CTrovik::CheckNode(std::string_view member, std::string_view argument, int32_t value) const {
    // For example, with 5 nodes a value of 7 gives "GetPath1: B = 7 is not a node index (0 ...
    // 4)".
    if (value < 0 || value >= graph_.nodeCount()) {
        Refuse(member, argument, value,
               "a node index " + IndexRange(graph_.nodeCount(), "the graph has no nodes"));
    }
}

void CTrovik::CheckEdge(std::string_view member, int32_t index) const {
    if (index < 0 || index >= graph_.edgeCount()) {
        Refuse(member, "index", index,
               "an edge index " + IndexRange(graph_.edgeCount(), "the graph has no edges"));
    }
}

void CTrovik::CheckCompiled(std::string_view member) const {
    // The idle check comes first, so a question during a run reports the run rather than the
    // compiled state.
    CheckIdle(member);
    if (!graph_.compiled()) {
        throw Error(ErrorKind::State,
                    std::string(member) +
                        ": the graph is not compiled; call Compile after changing nodes or "
                        "edges");
    }
}

void CTrovik::CheckRouteQuestion(std::string_view member, int32_t a) const {
    CheckCompiled(member);
    CheckNode(member, "A", a);
}

void CTrovik::CheckDistinctNodes(std::string_view member, std::string_view argument,
                                 std::span<const int32_t> nodes) const {
    // Each node's first position in the list is recorded here, with -1 meaning not yet seen.
    // CheckNode runs before the lookup, so the index into this array is in range.
    std::vector<int32_t> firstPlace(static_cast<size_t>(graph_.nodeCount()), -1);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const std::string name = std::string(argument) + "[" + std::to_string(i) + "]";
        CheckNode(member, name, nodes[i]);
        int32_t& first = firstPlace[static_cast<size_t>(nodes[i])];
        // For example, sources {3, 1, 3} fail at i = 2 with "sources[2] = 3 is not a new node: it
        // repeats sources[0]".
        if (first >= 0) {
            Refuse(member, name, nodes[i],
                   "a new node: it repeats " + std::string(argument) + "[" + std::to_string(first) +
                       "]");
        }
        first = static_cast<int32_t>(i);
    }
}

void CTrovik::CheckCoordinate(std::string_view member, std::string_view argument,
                              double value) const {
    // The test is negated, so NaN fails as well as values beyond the limit.
    if (!(std::abs(value) <= kLargestCoordinate)) {
        Refuse(member, argument, value, "a finite coordinate within -1e15 ... 1e15");
    }
}

std::vector<int32_t> CTrovik::ViaList(std::string_view member, std::span<const int32_t> indexes,
                                      int32_t a, int32_t b) const {
    std::vector<int32_t> via;
    for (size_t i = 0; i < indexes.size(); ++i) {
        const int32_t v = indexes[i];
        CheckNode(member, "indexes[" + std::to_string(i) + "]", v);
        // Every index is range-checked, but a, b and repeats are dropped while first-seen order is
        // kept. For example, a = 0, b = 4 and {2, 0, 2, 3} give {2, 3}.
        if (v != a && v != b && std::find(via.begin(), via.end(), v) == via.end()) {
            via.push_back(v);
        }
    }
    return via;
}

// --- The store and its questions ------------------------------------------------------------

int32_t CTrovik::nodeCount() const {
    CheckIdle("nodeCount");
    return graph_.nodeCount();
}

void CTrovik::setNodeCount(int32_t n) {
    // Setting the count drops every edge and leaves the store uncompiled.
    CheckIdle("nodeCount");
    graph_.SetNodeCount(n);
}

void CTrovik::AddEdge(int32_t index1, int32_t index2, double Weight, int32_t edgeType) {
    CheckIdle("AddEdge");
    // Nodes are checked against the current count, so the node count must be set before edges are
    // added.
    CheckNode("AddEdge", "index1", index1);
    CheckNode("AddEdge", "index2", index2);
    if (!ValidWeight(Weight)) {
        Refuse("AddEdge", "Weight", Weight, kWeightRule);
    }
    // Only the low 8 bits of the type are kept: 257 becomes 1, and -1 becomes 255.
    graph_.AddEdge(index1, index2, Weight, static_cast<uint8_t>(edgeType & 0xFF));
}

void CTrovik::Compile() {
    CheckIdle("Compile");
    // A failure here is a State error because each edge passed AddEdge on its own; Compile is then
    // not reached.
    CheckWeightsAddUp("Compile", graph_.edges(), graph_.nodeCount(), ErrorKind::State);
    graph_.Compile();
}

void CTrovik::Clear() {
    CheckIdle("Clear");
    graph_.Clear();
}

void CTrovik::setHeuristicLevel(int32_t v) {
    CheckIdle("heuristicLevel");
    graph_.SetHeuristicLevel(v);
}

bool CTrovik::improveRoutes() const {
    CheckIdle("improveRoutes");
    return graph_.improveRoutes();
}

void CTrovik::setImproveRoutes(bool on) {
    CheckIdle("improveRoutes");
    graph_.SetImproveRoutes(on);
}

void CTrovik::GetPath1(int32_t A, int32_t B, bool AsyncMode) {
    // This checks, in order, that no run is in progress, that the graph is compiled, and that A is
    // a node.
    CheckRouteQuestion("GetPath1", A);
    CheckNode("GetPath1", "B", B);
    Submit(Command::Route, {A, B, {}}, AsyncMode);
}

void CTrovik::GetPath2(int32_t A, int32_t B, std::span<const int32_t> indexes, bool AsyncMode) {
    CheckRouteQuestion("GetPath2", A);
    CheckNode("GetPath2", "B", B);
    Submit(Command::RouteThrough, {A, B, ViaList("GetPath2", indexes, A, B)}, AsyncMode);
}

void CTrovik::GetPath3(int32_t A, bool AsyncMode) {
    CheckRouteQuestion("GetPath3", A);
    Submit(Command::TourThroughAll, {A, A, {}}, AsyncMode);
}

void CTrovik::GetPath4(int32_t A, std::span<const int32_t> indexes, bool AsyncMode) {
    CheckRouteQuestion("GetPath4", A);
    Submit(Command::Tour, {A, A, ViaList("GetPath4", indexes, A, A)}, AsyncMode);
}

Solution CTrovik::GetSolution() const {
    CheckIdle("GetSolution");
    // No route comes back as an empty node list with weight 0.
    return Solution{result_.nodes, result_.weight};
}

bool CTrovik::InOneComponent(std::span<const int32_t> indexes) {
    CheckIdle("InOneComponent");
    // With fewer than two indexes the answer is true, before any index is checked.
    if (indexes.size() < 2) {
        return true;
    }
    for (size_t i = 0; i < indexes.size(); ++i) {
        CheckNode("InOneComponent", "indexes[" + std::to_string(i) + "]", indexes[i]);
    }
    // The answer is true when every other listed node can be reached from the first along edge
    // directions. It does not require a compiled graph.
    return graph_.ReachesAll(indexes[0], indexes[1], indexes.subspan(2));
}

void CTrovik::SetMapArray(std::span<const uint8_t> pArray) {
    CheckIdle("SetMapArray");
    // Whatever the array holds, the previous graph is gone: a refused array leaves the store
    // empty and uncompiled, so that no route is answered from a map the caller replaced.
    graph_.Clear();
    MapArrayGraph loaded;
    try {
        loaded = ReadMapArrayGraph(pArray);
    } catch (const platform::FormatError& e) {
        throw Error(ErrorKind::Format, std::string("SetMapArray: ") + e.what());
    }
    // Every edge is checked before any is added, so a refused array leaves the store as Clear left
    // it.
    for (size_t i = 0; i < loaded.edges.size(); ++i) {
        const CPathEdge& e = loaded.edges[i];
        const std::string edge = "edge " + std::to_string(i) + " ";
        const std::string nodes =
            "a node index " + IndexRange(loaded.nodeCount, "the map has no nodes");
        if (e.index1 >= loaded.nodeCount) {
            Refuse("SetMapArray", edge + "node1", e.index1, nodes, ErrorKind::Format);
        }
        if (e.index2 >= loaded.nodeCount) {
            Refuse("SetMapArray", edge + "node2", e.index2, nodes, ErrorKind::Format);
        }
        if (!ValidWeight(e.weight)) {
            Refuse("SetMapArray", edge + "weight", e.weight, kWeightRule, ErrorKind::Format);
        }
    }
    // The sum is checked against the map's own node count. A failure here is the array's fault, so
    // its kind is Format.
    CheckWeightsAddUp("SetMapArray", loaded.edges, loaded.nodeCount, ErrorKind::Format);
    try {
        graph_.SetNodeCount(loaded.nodeCount);
        graph_.SetNodePositions(loaded.x, loaded.y);
        for (const CPathEdge& e : loaded.edges) {
            graph_.AddEdge(e.index1, e.index2, e.weight, e.type);
        }
        graph_.Compile();
    } catch (...) {
        graph_.Clear();  // out of memory half way: no part of the map is left to answer from
        throw;
    }
}

SkeletonTree CTrovik::Skeleton() {
    CheckIdle("Skeleton");
    SkeletonTree tree;
    graph_.SpanningTree(tree.Skeleton, tree.Weight);
    return tree;
}

bool CTrovik::connectivity() {
    CheckIdle("connectivity");
    // An uncompiled or empty graph answers false.
    return graph_.Connectivity();
}

int32_t CTrovik::edgeCount() const {
    CheckIdle("edgeCount");
    return graph_.edgeCount();
}

int32_t CTrovik::GetEdgeType(int32_t index) const {
    CheckIdle("GetEdgeType");
    CheckEdge("GetEdgeType", index);
    return graph_.edge(index).type;
}

double CTrovik::GetEdgeWeight(int32_t index) const {
    CheckIdle("GetEdgeWeight");
    CheckEdge("GetEdgeWeight", index);
    return graph_.edge(index).weight;
}

// --- Route analysis ----------------------------------------------------------------------------

void CTrovik::GetAlternatives(int32_t A, int32_t B, int32_t count, double distinct,
                              bool AsyncMode) {
    CheckRouteQuestion("GetAlternatives", A);
    CheckNode("GetAlternatives", "B", B);
    // The count must lie within 1 ... kMaxAlternatives. The negated test on distinct also refuses
    // NaN.
    if (count < 1 || count > kMaxAlternatives) {
        Refuse("GetAlternatives", "count", count,
               "a number of routes (1 ... " + std::to_string(kMaxAlternatives) + ")");
    }
    if (!(distinct > 0.0 && distinct <= 1.0)) {
        Refuse("GetAlternatives", "distinct", distinct, "a share above 0 and at most 1");
    }
    Request request{A, B, {}};
    request.count = count;
    request.distinct = distinct;
    Submit(Command::Alternatives, std::move(request), AsyncMode);
}

int32_t CTrovik::alternativeCount() const {
    CheckIdle("alternativeCount");
    return static_cast<int32_t>(alternatives_.size());
}

Solution CTrovik::GetAlternative(int32_t index) const {
    CheckIdle("GetAlternative");
    if (index < 0 || static_cast<size_t>(index) >= alternatives_.size()) {
        Refuse("GetAlternative", "index", index,
               "a route of the last GetAlternatives " +
                   IndexRange(static_cast<int32_t>(alternatives_.size()), "it found none"));
    }
    const CRoute& route = alternatives_[static_cast<size_t>(index)];
    return Solution{route.nodes, route.weight};
}

ReachArea CTrovik::GetReach(int32_t A, double within) {
    CheckRouteQuestion("GetReach", A);
    // NaN is refused by the negated test; +infinity is accepted and reaches every reachable node.
    if (!(within >= 0.0)) {
        Refuse("GetReach", "within", within, "a weight of 0 or more");
    }
    ReachArea area;
    graph_.ReachWithin(A, within, area);
    return area;
}

void CTrovik::GetMatrix(std::span<const int32_t> sources, std::span<const int32_t> targets,
                        bool AsyncMode) {
    CheckCompiled("GetMatrix");
    CheckDistinctNodes("GetMatrix", "sources", sources);
    CheckDistinctNodes("GetMatrix", "targets", targets);
    // The product is formed in 64 bits, so large list sizes cannot overflow before the comparison.
    const auto weights =
        static_cast<int64_t>(sources.size()) * static_cast<int64_t>(targets.size());
    if (weights > kMaxMatrixWeights) {
        throw Error(ErrorKind::Argument,
                    "GetMatrix: " + std::to_string(sources.size()) + " sources x " +
                        std::to_string(targets.size()) + " targets are " + std::to_string(weights) +
                        " weights, more than the " + std::to_string(kMaxMatrixWeights) +
                        " a matrix may hold");
    }
    // Sources travel in the request's via list, where Execute reads them back as the matrix rows.
    Request request{0, 0, {sources.begin(), sources.end()}};
    request.targets.assign(targets.begin(), targets.end());
    Submit(Command::Matrix, std::move(request), AsyncMode);
}

WeightMatrix CTrovik::GetWeightMatrix() const {
    CheckIdle("GetWeightMatrix");
    return matrix_;
}

void CTrovik::SetNodePositions(std::span<const double> x, std::span<const double> y) {
    CheckIdle("SetNodePositions");
    // Both lists must be the same length, and either empty or one entry per node. With 4 nodes, 4
    // and 4 pass, 0 and 0 remove the places, and 4 and 3 are refused.
    if (x.size() != y.size() ||
        (!x.empty() && x.size() != static_cast<size_t>(graph_.nodeCount()))) {
        throw Error(ErrorKind::Argument, "SetNodePositions: " + std::to_string(x.size()) +
                                             " x and " + std::to_string(y.size()) +
                                             " y coordinates given; give one of each " +
                                             "per node (" + std::to_string(graph_.nodeCount()) +
                                             "), or none to remove the places");
    }
    for (size_t i = 0; i < x.size(); ++i) {
        CheckCoordinate("SetNodePositions", "x[" + std::to_string(i) + "]", x[i]);
        CheckCoordinate("SetNodePositions", "y[" + std::to_string(i) + "]", y[i]);
    }
    graph_.SetNodePositions(x, y);
}

int32_t CTrovik::Nearest(double X, double Y) {
    CheckCompiled("Nearest");
    CheckCoordinate("Nearest", "X", X);
    CheckCoordinate("Nearest", "Y", Y);
    // The grid comes from the last Compile. Places given after it are not searched until the next
    // Compile.
    if (!graph_.hasNodeGrid()) {
        throw Error(ErrorKind::State, graph_.nodeCount() == 0
                                          ? "Nearest: the graph has no nodes"
                                          : "Nearest: the nodes have no places; give them with "
                                            "SetNodePositions, then Compile");
    }
    return graph_.Nearest(X, Y);
}

void CTrovik::SetTickSource(std::function<uint32_t()> tickCount) {
    // There is no idle check here: the tick source is stored in the graph's shared RunControl.
    graph_.SetTickSource(std::move(tickCount));
}

}  // namespace trovik

extern "C" trovik::ITrovik* TrovikCreateObject(const char* progId) noexcept {
    // Exceptions must not leave this noexcept function, so a null name or any unknown name gives
    // nullptr.
    if (progId == nullptr) {
        return nullptr;
    }
    const std::string_view name(progId);
    if (name != "OVTrovikPath.Trovik.1" && name != "OVTrovikPath.Trovik") {
        return nullptr;
    }
    try {
        // The object is created with new and handed out as a raw interface pointer.
        return new trovik::CTrovik();
    } catch (...) {
        return nullptr;  // out of memory, or no thread to be had
    }
}
