// The skeleton: Prim's algorithm grown from node 0 with a heap.
#include <algorithm>

#include "CPathGraph.h"

namespace trovik {

namespace {

// The nodes outside the tree that some link joins to it, keyed by (weight, node index): a
// four-ary heap that knows where each node sits, so that a node's key can change in place,
// either way.
class NodeHeap {
public:
    explicit NodeHeap(size_t nodeCount) : position_(LargeVector<int32_t>(nodeCount, -1)) {}

    bool empty() const { return entries_.empty(); }
    double leastKey() const { return entries_.front().key; }

    void Set(int32_t v, double key) {
        const int32_t at = position_[static_cast<size_t>(v)];
        if (at < 0) {
            entries_.push_back(Entry{key, v});
            Up(entries_.size() - 1);
            return;
        }
        const bool lower = key < entries_[static_cast<size_t>(at)].key;
        entries_[static_cast<size_t>(at)].key = key;
        if (lower) {
            Up(static_cast<size_t>(at));
        } else {
            Down(static_cast<size_t>(at));
        }
    }

    int32_t PopLeast() {
        const int32_t least = entries_.front().node;
        const Entry last = entries_.back();
        entries_.pop_back();
        position_[static_cast<size_t>(least)] = -1;
        if (!entries_.empty()) {
            entries_.front() = last;
            Down(0);
        }
        return least;
    }

private:
    static constexpr size_t kArity = 4;

    struct Entry {
        double key;
        int32_t node;

        bool Before(const Entry& other) const {
            return key < other.key || (key == other.key && node < other.node);
        }
    };

    void Place(const Entry& e, size_t at) {
        entries_[at] = e;
        position_[static_cast<size_t>(e.node)] = static_cast<int32_t>(at);
    }
    void Up(size_t at) {
        const Entry e = entries_[at];
        while (at > 0) {
            const size_t parent = (at - 1) / kArity;
            if (!e.Before(entries_[parent])) {
                break;
            }
            Place(entries_[parent], at);
            at = parent;
        }
        Place(e, at);
    }
    void Down(size_t at) {
        const Entry e = entries_[at];
        for (;;) {
            const size_t first = at * kArity + 1;
            if (first >= entries_.size()) {
                break;
            }
            size_t best = first;
            const size_t last = std::min(first + kArity, entries_.size());
            for (size_t c = first + 1; c < last; ++c) {
                if (entries_[c].Before(entries_[best])) {
                    best = c;
                }
            }
            if (!entries_[best].Before(e)) {
                break;
            }
            Place(entries_[best], at);
            at = best;
        }
        Place(e, at);
    }

    std::vector<Entry> entries_;
    std::vector<int32_t> position_;  // -1 for a node not in the heap
};

// What Prim's algorithm knows of one node.
struct NodeState {
    // The node's cheapest link to the tree: the first lightest edge in list order.
    double cheapestWeight = 0.0;
    int32_t cheapest = -1;
    // The edge reported for that link: the first edge between the same two nodes.
    int32_t reported = -1;
    // The first edge between this node and the tree node being added, valid where firstFor
    // names that tree node.
    int32_t firstFor = -1;
    int32_t firstEdge = -1;
    bool inTree = false;
};

}  // namespace

void CPathGraph::SpanningTree(std::vector<int32_t>& edgeIndexes, double& weight) {
    edgeIndexes.clear();
    weight = 0.0;
    const int32_t n = nodeCount();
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
    if (!ReachesEveryNode()) {
        return;
    }
    // The tree ignores directions: it grows over the travel lists and, where some edges are
    // one-way, over a list of those edges from their second node, merged in edge-list order.
    Adjacency turned;
    if (!adjacency_.bothWays()) {
        turned.Build(n, edges_, Adjacency::Directions::OneWayTurned);
    }
    std::vector<NodeState> nodes = LargeVector(static_cast<size_t>(n), NodeState{});
    NodeHeap outside(static_cast<size_t>(n));

    const auto visit = [&](int32_t s, const Arc& link) {
        NodeState& u = nodes[static_cast<size_t>(link.far)];
        if (u.inTree) {
            return;
        }
        if (u.firstFor != s) {
            u.firstFor = s;
            u.firstEdge = link.edge;
        }
        if (u.cheapest < 0) {
            // A node first linked joins the tree a good while later, once the nodes around it
            // have: its arcs are fetched now, so that they are at hand by then.
            adjacency_.PrefetchArcs(link.far);
            if (!adjacency_.bothWays()) {
                turned.PrefetchArcs(link.far);
            }
        }
        if (u.cheapest < 0 || link.weight < u.cheapestWeight ||
            (link.weight == u.cheapestWeight && link.edge < u.cheapest)) {
            u.cheapestWeight = link.weight;
            u.cheapest = link.edge;
            u.reported = u.firstEdge;
            // Mostly the link is itself the first edge: its arc carries the weight, and the
            // edge list is not read.
            outside.Set(link.far, u.reported == link.edge
                                      ? link.weight
                                      : edges_[static_cast<size_t>(u.reported)].weight);
        }
    };
    const auto join = [&](int32_t s) {
        nodes[static_cast<size_t>(s)].inTree = true;
        const std::span<const Arc> travel = adjacency_.From(s);
        if (adjacency_.bothWays()) {
            for (const Arc& link : travel) {
                visit(s, link);
            }
            return;
        }
        const std::span<const Arc> back = turned.From(s);
        for (size_t i = 0, j = 0; i < travel.size() || j < back.size();) {
            const bool fromBack =
                i == travel.size() || (j < back.size() && back[j].edge < travel[i].edge);
            visit(s, fromBack ? back[j++] : travel[i++]);
        }
    };

    join(0);
    for (int32_t joined = 1; joined < n; ++joined) {
        // Links as heavy as the engine's infinity are never taken.
        if (outside.empty() || !(outside.leastKey() < kInfinity)) {
            // Nodes are left that no link can join: no tree can be grown.
            edgeIndexes.clear();
            weight = 0.0;
            return;
        }
        const int32_t u = outside.PopLeast();
        const int32_t edge = nodes[static_cast<size_t>(u)].reported;
        edgeIndexes.push_back(edge);
        weight += edges_[static_cast<size_t>(edge)].weight;
        join(u);
    }
}

}  // namespace trovik
