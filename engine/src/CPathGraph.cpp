/*
 * Holds a graph's nodes and edges and, on Compile, builds adjacency lists, a node grid and, for
 * graphs of at most kRouteTableLimit nodes, a table of the route for every ordered pair. AddEdge
 * marks the compiled state stale through MarkChanged, and RefreshAdjacency rebuilds the lists on
 * the next question that needs them. RoutesFrom answers from the table while it matches the node
 * count; otherwise it tries direct edges and then one search from the source. ReachesAll and
 * Connectivity read which nodes that search settled. The reversed twin from FromBGraph shares this
 * graph's RunControl, so progress and break hooks reach both.
 */
#include "CPathGraph.h"

#include <algorithm>
#include <utility>

#include "platform/TickClock.h"

namespace trovik {

// The default graph owns a fresh RunControl and takes its ticks from the platform clock until
// SetTickSource replaces them.
CPathGraph::CPathGraph() : CPathGraph(std::make_shared<RunControl>()) {
    run_->tickCount = platform::TickCount;
}

// The twin made by FromBGraph receives the owner's run_, so a progress target or break request set
// through either graph lands on the same RunControl.
CPathGraph::CPathGraph(std::shared_ptr<RunControl> run) : run_(std::move(run)) {}

CPathGraph::~CPathGraph() = default;

// --- The store -------------------------------------------------------------------------------

void CPathGraph::SetNodeCount(int32_t n) {
    // A negative count becomes 0. Edges are dropped because their indexes may no longer be in
    // range, and node places are removed.
    nodeCount_ = std::max(n, 0);
    edges_.clear();
    SetNodePositions({}, {});
}

void CPathGraph::AddEdge(int32_t index1, int32_t index2, double weight, uint8_t type) {
    // Edges keep their insertion order. Parallel edges are all kept, and the last one added
    // between two nodes is the one DirectWeight reports.
    edges_.push_back(CPathEdge{index1, index2, weight, type});
    MarkChanged();
}

void CPathGraph::Clear() {
    nodeCount_ = 0;
    edges_.clear();
    SetNodePositions({}, {});
}

void CPathGraph::MarkChanged() {
    compiled_ = false;
    // Emptying directTo_ makes the next DirectWeights refill it with zeros at the current node
    // count. Resetting turned_ makes FromBGraph rebuild the twin from the current edges.
    directTo_ = {};
    adjacencyCurrent_ = false;
    turned_.reset();
}

void CPathGraph::RefreshAdjacency() {
    if (adjacencyCurrent_) {
        return;
    }
    adjacency_.Build(nodeCount_, edges_);
    // The search is resized after the lists are rebuilt, so its per-node state matches the new
    // node count.
    search_.Resize();
    adjacencyCurrent_ = true;
}

void CPathGraph::Compile() {
    // Starting from MarkChanged forces the adjacency lists to be rebuilt and drops the twin, even
    // when nothing changed since the last Compile.
    MarkChanged();
    RefreshAdjacency();
    BuildNodeGrid();
    routeTable_.clear();
    if (nodeCount_ > 0) {
        // For example, at the limit every pair is filled ahead of time: 64 nodes give 64 × 64 =
        // 4096 table entries. Above the limit, every question is answered by a search.
        tableMode_ = nodeCount_ <= kRouteTableLimit;
        if (tableMode_) {
            FillRouteTable();
        }
    }
    // This is set last because MarkChanged cleared it at the start.
    compiled_ = true;
}

void CPathGraph::FillRouteTable() {
    const size_t n = static_cast<size_t>(nodeCount_);
    // Each entry starts as the empty route. Entries never filled, including the diagonal i → i,
    // stay "no route".
    std::vector<CRoute> table(n * n);
    // The searches below must compute, not read the table being built.
    tableMode_ = false;
    const bool oneWay = HasOneWayEdge();
    std::vector<int32_t> targets;
    std::vector<CRoute> routes;
    for (int32_t i = 0; i < nodeCount_; ++i) {
        // With every edge two-way the route back is the route there, reversed.
        targets.clear();
        // In a two-way graph only j > i is searched, and each answer fills two cells. With n = 3
        // and i = 0, route 0 → 1 goes to cell 3·1 + 0 = 3, and its reverse 1 → 0 goes to cell 3·0
        // + 1 = 1.
        for (int32_t j = oneWay ? 0 : i + 1; j < nodeCount_; ++j) {
            if (j != i) {
                targets.push_back(j);
            }
        }
        // While tableMode_ is false this call searches rather than reading routeTable_.
        RoutesFrom(i, targets, routes);
        for (size_t t = 0; t < targets.size(); ++t) {
            const size_t j = static_cast<size_t>(targets[t]);
            if (!oneWay) {
                table[n * static_cast<size_t>(i) + j] = Reversed(routes[t]);
            }
            table[n * j + static_cast<size_t>(i)] = std::move(routes[t]);
        }
    }
    // The table is installed before tableMode_ is turned back on, so RoutesFrom never reads a
    // half-built table.
    routeTable_ = std::move(table);
    tableMode_ = true;
}

double CPathGraph::DirectWeight(int32_t i, int32_t j) {
    // The lists are refreshed first so that edges added since the last build are counted.
    RefreshAdjacency();
    return adjacency_.DirectWeight(i, j);
}

bool CPathGraph::HasTypeZeroEdge() const {
    return std::any_of(edges_.begin(), edges_.end(),
                       [](const CPathEdge& e) { return e.type == 0; });
}

bool CPathGraph::HasOneWayEdge() const {
    // One such edge is enough to make FillRouteTable search every ordered pair and FromBGraph
    // build a twin.
    return std::any_of(edges_.begin(), edges_.end(),
                       [](const CPathEdge& e) { return !e.twoWay(); });
}

// --- Point-to-point routes -------------------------------------------------------------------

void CPathGraph::ShortestRoute(int32_t a, int32_t b, CRoute& out) {
    std::vector<CRoute> routes;
    // The call asks for one target, so routes always holds exactly one entry.
    RoutesFrom(a, std::span(&b, 1), routes);
    out = std::move(routes[0]);
}

void CPathGraph::RoutesFrom(int32_t x, std::span<const int32_t> targets, std::vector<CRoute>& out) {
    // Each target starts as no route. Targets that are neither answered directly nor settled by
    // the search keep that empty route.
    out.assign(targets.size(), CRoute{});
    // A table from an earlier Compile of another size is not read.
    if (tableMode_ && routeTable_.size() == static_cast<size_t>(nodeCount_) * nodeCount_) {
        for (size_t t = 0; t < targets.size(); ++t) {
            out[t] = TableEntry(x, targets[t]);
        }
        return;
    }
    RefreshAdjacency();
    // A direct edge answers at once, even where a detour would weigh less.
    std::vector<int32_t> searched;
    const std::vector<double> directs = DirectWeights(x, targets);
    for (size_t t = 0; t < targets.size(); ++t) {
        const double direct = directs[t];
        // A direct edge of weight 0 fails this test and goes to the search. A self-loop of
        // positive weight answers x → x as {x, x}.
        if (direct > 0.0) {
            out[t].nodes = {x, targets[t]};
            out[t].weight = direct;
        } else if (targets[t] == x) {
            // A search settles its start first, with nothing travelled.
            out[t].nodes = {x};
            out[t].weight = 0.0;
        } else {
            searched.push_back(targets[t]);
        }
    }
    if (searched.empty()) {
        return;
    }
    // With one target, RunTo can stop once that target settles. Otherwise, or when sums might
    // overflow, a single Run covers every target still open.
    if (searched.size() == 1 && adjacency_.sumsStayFinite()) {
        adjacency_.BuildInto(edges_);
        search_.RunTo(x, searched[0]);
    } else {
        // A search that goes on past y leaves y's route as a search stopped at y would.
        search_.Run(x, searched);
    }
    for (size_t t = 0; t < targets.size(); ++t) {
        // Only targets left empty above take a search answer, so direct-edge answers are not
        // overwritten.
        if (out[t].empty() && search_.settled(targets[t])) {
            search_.RouteTo(targets[t], out[t]);
        }
    }
}

std::vector<double> CPathGraph::DirectWeights(int32_t x, std::span<const int32_t> targets) {
    std::vector<double> directs(targets.size());
    // A single target is answered straight from the lists, leaving the scratch array untouched.
    if (targets.size() == 1) {
        directs[0] = adjacency_.DirectWeight(x, targets[0]);
        return directs;
    }
    // One pass over x's edges for all targets: the last edge to each node wins.
    directTo_.resize(static_cast<size_t>(nodeCount_), 0.0);
    const std::span<const Arc> arcs = adjacency_.From(x);
    for (const Arc& arc : arcs) {
        directTo_[static_cast<size_t>(arc.far)] = arc.weight;
    }
    for (size_t t = 0; t < targets.size(); ++t) {
        directs[t] = directTo_[static_cast<size_t>(targets[t])];
    }
    // Only the cells written above are reset. This keeps every cell at 0 between calls at a cost
    // of x's degree rather than the node count.
    for (const Arc& arc : arcs) {
        directTo_[static_cast<size_t>(arc.far)] = 0.0;
    }
    return directs;
}

bool CPathGraph::ReachesAll(int32_t a, int32_t b, std::span<const int32_t> list) {
    // A single-node graph answers false, even for ReachesAll(0, 0, {}).
    if (nodeCount_ < 2) {
        return false;
    }
    RefreshAdjacency();
    if (adjacency_.sumsStayFinite()) {
        search_.Traverse(a);
    } else {
        // A route weight may overflow to infinity, and a node reached only that way is not
        // reached at all.
        search_.Run(a, {});
    }
    // Reachability follows edge directions from a. Settled nodes are read back from the search
    // just run.
    return search_.settled(a) && search_.settled(b) &&
           std::all_of(list.begin(), list.end(), [&](int32_t v) { return search_.settled(v); });
}

CPathGraph& CPathGraph::FromBGraph() {
    // Without one-way edges the graph is its own reversal, so this graph itself is returned.
    if (!HasOneWayEdge()) {
        return *this;
    }
    if (!turned_) {
        auto twin = std::unique_ptr<CPathGraph>(new CPathGraph(run_));
        twin->SetNodeCount(nodeCount());
        for (const CPathEdge& e : edges_) {
            if (e.twoWay()) {
                twin->AddEdge(e.index1, e.index2, e.weight, e.type);
            } else {
                // A one-way edge is turned round by swapping its ends. Its weight and type are
                // kept.
                twin->AddEdge(e.index2, e.index1, e.weight, e.type);
            }
        }
        // The twin is compiled, so it can fill its own route table when it is small enough.
        twin->Compile();
        // The twin is kept until the next MarkChanged, which resets turned_.
        turned_ = std::move(twin);
    }
    return *turned_;
}

// --- Connectivity ----------------------------------------------------------------------------

bool CPathGraph::Connectivity() {
    // An uncompiled or empty graph is reported as not connected.
    if (!compiled_ || nodeCount_ == 0) {
        return false;
    }
    if (nodeCount_ == 1) {
        return true;
    }
    if (nodeCount_ == 2) {
        // With two nodes, only a direct edge 0 → 1 of positive weight counts.
        return DirectWeight(0, 1) > 0.0;
    }
    return ReachesEveryNode();
}

bool CPathGraph::ReachesEveryNode() {
    // The search run by ReachesAll from node 0 is read again below for nodes 2 and up.
    if (!ReachesAll(0, 1, {})) {
        return false;
    }
    for (int32_t v = 2; v < nodeCount_; ++v) {
        if (!search_.settled(v)) {
            return false;
        }
    }
    return true;
}

int32_t CPathGraph::EdgeIndexBetween(int32_t x, int32_t y) const {
    // The scan is linear over the edges in insertion order. Direction and type are ignored.
    for (size_t g = 0; g < edges_.size(); ++g) {
        const CPathEdge& e = edges_[g];
        if ((e.index1 == x && e.index2 == y) || (e.index1 == y && e.index2 == x)) {
            return static_cast<int32_t>(g);
        }
    }
    return -1;
}

// --- Progress and cancellation ---------------------------------------------------------------

void CPathGraph::SetProgressTarget(std::function<void(int32_t)> target) {
    // The target is stored in the shared RunControl, so the twin graph reports through it too.
    run_->progressTarget = std::move(target);
}

void CPathGraph::SetTickSource(std::function<uint32_t()> tickCount) {
    run_->tickCount = std::move(tickCount);
}

void CPathGraph::SetProgressRange(int32_t low, int32_t high) {
    run_->progressLow = low;
    run_->progressHigh = high;
}

}  // namespace trovik
