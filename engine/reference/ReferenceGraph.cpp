/*
 * Keeps the graph as a node list and an edge list, and compiles them into a dense weight matrix
 * plus, for graphs of at most kRouteTableLimit nodes, a table of every pairwise shortest route.
 * Every change to nodes or edges goes through MarkChanged, which marks the store uncompiled and
 * drops the cached reversed twin, so Compile must run again before the matrix or table is read.
 * Point-to-point answers come from the table when it is in use, otherwise from a direct edge or a
 * fresh Dijkstra search. Connectivity and SpanningTree reuse that search's per-node scratch state.
 * Progress and cancellation live in a RunControl shared with the reversed twin.
 */
#include "ReferenceGraph.h"

#include <algorithm>
#include <utility>

#include "platform/TickClock.h"

namespace trovik::reference {

// The public constructor owns a fresh RunControl that ticks from the platform clock; the twin
// built by FromBGraph uses the private constructor and shares this graph's RunControl instead.
CPathGraph::CPathGraph() : CPathGraph(std::make_shared<RunControl>()) {
    run_->tickCount = platform::TickCount;
}

CPathGraph::CPathGraph(std::shared_ptr<RunControl> run) : run_(std::move(run)) {}

CPathGraph::~CPathGraph() = default;

// --- The store -------------------------------------------------------------------------------

void CPathGraph::SetNodeCount(int32_t n) {
    // A negative count gives an empty graph. Edges are dropped because their node indexes refer to
    // the old node list.
    std::vector<CPathNode> nodes(static_cast<size_t>(std::max(n, 0)));
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].index = static_cast<int32_t>(i);
    }
    nodes_ = std::move(nodes);
    edges_.clear();
    MarkChanged();
}

void CPathGraph::AddEdge(int32_t index1, int32_t index2, double weight, uint8_t type) {
    edges_.push_back(CPathEdge{index1, index2, weight, type});
    MarkChanged();
}

void CPathGraph::Clear() {
    nodes_.clear();
    edges_.clear();
    MarkChanged();
}

void CPathGraph::MarkChanged() {
    // Resetting turned_ makes the next FromBGraph rebuild the reversed twin from the current
    // edges.
    compiled_ = false;
    turned_.reset();
}

void CPathGraph::Compile() {
    const int32_t n = nodeCount();
    // Compile also goes through MarkChanged, so a twin built before this call is discarded, and
    // compiled_ only becomes true at the very end.
    MarkChanged();
    weightMatrix_.clear();
    routeTable_.clear();
    if (n > 0) {
        std::vector<double> matrix(static_cast<size_t>(n) * static_cast<size_t>(n), 0.0);
        for (const CPathEdge& e : edges_) {
            // Row is the source and column the target. A later edge between the same pair
            // overwrites an earlier one, and a pair without an edge keeps 0.
            matrix[static_cast<size_t>(n) * e.index1 + e.index2] = e.weight;
            if (e.twoWay()) {
                matrix[static_cast<size_t>(n) * e.index2 + e.index1] = e.weight;
            }
        }
        weightMatrix_ = std::move(matrix);
        tableMode_ = n <= kRouteTableLimit;
        if (tableMode_) {
            FillRouteTable();
        }
    }
    compiled_ = true;
}

void CPathGraph::FillRouteTable() {
    const size_t n = nodes_.size();
    std::vector<CRoute> table(n * n);
    // The searches below must compute, not read the table being built.
    tableMode_ = false;
    if (HasOneWayEdge()) {
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = 0; j < n; ++j) {
                // The diagonal stays an empty route. The route i to j is stored at n * j + i.
                if (i != j) {
                    ShortestRoute(static_cast<int32_t>(i), static_cast<int32_t>(j),
                                  table[n * j + i]);
                }
            }
        }
    } else {
        // With every edge two-way the route back is the route there, reversed.
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = i + 1; j < n; ++j) {
                // With n = 3, the search 0 to 2 fills entry 3 * 2 + 0 = 6, and its reverse, the
                // route 2 to 0, goes to entry 3 * 0 + 2 = 2.
                ShortestRoute(static_cast<int32_t>(i), static_cast<int32_t>(j), table[n * j + i]);
                table[n * i + j] = Reversed(table[n * j + i]);
            }
        }
    }
    routeTable_ = std::move(table);
    tableMode_ = true;
}

double CPathGraph::DirectWeight(int32_t i, int32_t j) const {
    return weightMatrix_[nodes_.size() * static_cast<size_t>(i) + static_cast<size_t>(j)];
}

bool CPathGraph::HasTypeZeroEdge() const {
    return std::any_of(edges_.begin(), edges_.end(),
                       [](const CPathEdge& e) { return e.type == 0; });
}

bool CPathGraph::HasOneWayEdge() const {
    return std::any_of(edges_.begin(), edges_.end(),
                       [](const CPathEdge& e) { return !e.twoWay(); });
}

// --- Point-to-point routes -------------------------------------------------------------------

std::vector<int32_t> CPathGraph::IncidentEdges(int32_t key) const {
    std::vector<int32_t> incident;
    for (size_t g = 0; g < edges_.size(); ++g) {
        const CPathEdge& e = edges_[g];
        // A two-way edge is usable when it touches key and neither end is settled. Search calls
        // this before settling key, so in effect only the far end must be unsettled. A one-way
        // edge runs only from index1 to an unsettled index2.
        const bool travellable = e.twoWay()
                                     ? !nodes_[e.index1].settled && !nodes_[e.index2].settled &&
                                           (e.index1 == key || e.index2 == key)
                                     : !nodes_[e.index2].settled && e.index1 == key;
        if (travellable) {
            incident.push_back(static_cast<int32_t>(g));
        }
    }
    return incident;
}

void CPathGraph::ResetNodes() {
    for (CPathNode& node : nodes_) {
        node.distance = kInfinity;
        node.settled = false;
        node.parent = -1;
    }
}

void CPathGraph::Search(int32_t a, int32_t stopAt) {
    ResetNodes();
    nodes_[a].distance = 0.0;
    int32_t current = a;
    // Each round relaxes the edges out of current, settles it, then picks the unsettled node with
    // the lowest finite distance, taking the lowest index on ties. A stopAt of -1 matches no node,
    // so the search runs until nothing reachable is left; unreached nodes stay unsettled at
    // kInfinity.
    for (;;) {
        for (int32_t g : IncidentEdges(current)) {
            const CPathEdge& e = edges_[g];
            const int32_t far = e.index1 == current ? e.index2 : e.index1;
            const double distance = nodes_[current].distance + e.weight;
            if (distance < nodes_[far].distance) {
                nodes_[far].distance = distance;
                nodes_[far].parent = current;
            }
        }
        nodes_[current].settled = true;
        if (current == stopAt) {
            return;
        }
        double best = kInfinity;
        int32_t next = -1;
        for (const CPathNode& node : nodes_) {
            if (!node.settled && node.distance < best) {
                best = node.distance;
                next = node.index;
            }
        }
        if (next < 0) {
            return;
        }
        current = next;
    }
}

void CPathGraph::ShortestRoute(int32_t a, int32_t b, CRoute& out) {
    out.Clear();
    if (tableMode_) {
        // In table mode, a route from a node to itself is the empty diagonal entry.
        out = routeTable_[nodes_.size() * static_cast<size_t>(b) + static_cast<size_t>(a)];
        return;
    }
    // A direct edge answers at once, even where a detour would weigh less.
    const double direct = DirectWeight(a, b);
    if (direct > 0.0) {
        out.nodes = {a, b};
        out.weight = direct;
        return;
    }
    Search(a, b);
    if (!nodes_[b].settled) {
        return;
    }
    // The parent walk from b ends at a, whose parent stays -1; the reverse below turns it into a
    // route from a to b.
    for (int32_t v = b; v >= 0; v = nodes_[v].parent) {
        out.nodes.push_back(v);
    }
    std::reverse(out.nodes.begin(), out.nodes.end());
    out.weight = nodes_[b].distance;
}

const CRoute& CPathGraph::Leg(int32_t a, int32_t b, CRoute& scratch) {
    // The returned reference is either the table entry or scratch, so it stays valid only until
    // scratch or the table is written again.
    if (tableMode_) {
        return routeTable_[nodes_.size() * static_cast<size_t>(b) + static_cast<size_t>(a)];
    }
    ShortestRoute(a, b, scratch);
    return scratch;
}

bool CPathGraph::ReachesAll(int32_t a, int32_t b, std::span<const int32_t> list) {
    if (nodeCount() < 2) {
        return false;
    }
    // After the full search, settled is true exactly on the nodes reachable from a.
    Search(a, -1);
    return nodes_[a].settled && nodes_[b].settled &&
           std::all_of(list.begin(), list.end(), [&](int32_t v) { return nodes_[v].settled; });
}

CPathGraph& CPathGraph::FromBGraph() {
    // With only two-way edges the graph is its own reverse, so searches from B run on this very
    // graph.
    if (!HasOneWayEdge()) {
        return *this;
    }
    if (!turned_) {
        // The twin shares run_, so a Break or progress range set on either graph governs both; the
        // twin is kept until the next change.
        auto twin = std::unique_ptr<CPathGraph>(new CPathGraph(run_));
        twin->SetNodeCount(nodeCount());
        for (const CPathEdge& e : edges_) {
            if (e.twoWay()) {
                twin->AddEdge(e.index1, e.index2, e.weight, e.type);
            } else {
                twin->AddEdge(e.index2, e.index1, e.weight, e.type);
            }
        }
        twin->Compile();
        turned_ = std::move(twin);
    }
    return *turned_;
}

// --- Connectivity and skeleton ---------------------------------------------------------------

bool CPathGraph::Connectivity() {
    // Reachability is judged from node 0 only. With two nodes, only an edge from 0 to 1 counts,
    // read from the matrix.
    if (!compiled_ || weightMatrix_.empty()) {
        return false;
    }
    const int32_t n = nodeCount();
    if (n == 1) {
        return true;
    }
    if (n == 2) {
        return DirectWeight(0, 1) > 0.0;
    }
    std::vector<int32_t> rest;
    for (int32_t v = 2; v < n; ++v) {
        rest.push_back(v);
    }
    return ReachesAll(0, 1, rest);
}

void CPathGraph::SpanningTree(std::vector<int32_t>& edgeIndexes, double& weight) {
    edgeIndexes.clear();
    weight = 0.0;
    const int32_t n = nodeCount();
    // Fewer than two nodes, any type-zero edge or an uncompiled graph gives an empty tree of
    // weight 0.
    if (n < 2 || HasTypeZeroEdge() || !compiled_) {
        return;
    }
    if (n == 2) {
        const double direct = DirectWeight(0, 1);
        if (direct > 0.0) {
            edgeIndexes.push_back(EdgeIndexBetween(0, 1));
            weight = direct;
        }
        return;
    }
    std::vector<int32_t> rest;
    for (int32_t v = 2; v < n; ++v) {
        rest.push_back(v);
    }
    if (!ReachesAll(0, 1, rest)) {
        return;
    }
    // Settled flags are reused here as tree membership, starting with node 0. Each round, every
    // unsettled node offers its cheapest edge to the tree, ignoring direction, and the lightest
    // offer joins. The strict comparison keeps the lowest node index on ties.
    ResetNodes();
    nodes_[0].settled = true;
    for (;;) {
        bool anyUnsettled = false;
        int32_t best = -1;
        double bestWeight = kInfinity;
        for (const CPathNode& u : nodes_) {
            if (u.settled) {
                continue;
            }
            anyUnsettled = true;
            const int32_t g = CheapestLinkToSettled(u.index);
            if (g >= 0 && bestWeight > edges_[g].weight) {
                best = g;
                bestWeight = edges_[g].weight;
            }
        }
        if (!anyUnsettled) {
            return;
        }
        if (best < 0) {
            // Only links as heavy as the engine's infinity are left: no tree can be grown.
            edgeIndexes.clear();
            weight = 0.0;
            return;
        }
        nodes_[edges_[best].index1].settled = true;
        nodes_[edges_[best].index2].settled = true;
        edgeIndexes.push_back(best);
        weight += edges_[best].weight;
    }
}

int32_t CPathGraph::CheapestLinkToSettled(int32_t u) const {
    const CPathEdge* cheapest = nullptr;
    for (const CPathEdge& e : edges_) {
        const bool touches = e.index1 == u || e.index2 == u;
        const int32_t other = e.index1 == u ? e.index2 : e.index1;
        if (touches && nodes_[other].settled && (!cheapest || e.weight < cheapest->weight)) {
            cheapest = &e;
        }
    }
    // The index reported is that of the earliest edge joining the same two nodes in either
    // direction, as found by EdgeIndexBetween.
    return cheapest ? EdgeIndexBetween(cheapest->index1, cheapest->index2) : -1;
}

int32_t CPathGraph::EdgeIndexBetween(int32_t x, int32_t y) const {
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
    // These setters write the shared RunControl, so the reversed twin sees the same progress
    // target, tick source and range.
    run_->progressTarget = std::move(target);
}

void CPathGraph::SetTickSource(std::function<uint32_t()> tickCount) {
    run_->tickCount = std::move(tickCount);
}

void CPathGraph::SetProgressRange(int32_t low, int32_t high) {
    run_->progressLow = low;
    run_->progressHigh = high;
}

}  // namespace trovik::reference
