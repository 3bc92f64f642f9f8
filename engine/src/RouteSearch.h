#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "CRoute.h"
#include "PathBasics.h"

namespace trovik {

// Bit v of a set of nodes kept as 64-bit words.
inline void SetBit(std::vector<uint64_t>& bits, int32_t v) {
    bits[static_cast<size_t>(v) >> 6] |= uint64_t{1} << (v & 63);
}
inline bool HasBit(const std::vector<uint64_t>& bits, int32_t v) {
    return (bits[static_cast<size_t>(v) >> 6] >> (v & 63)) & 1;
}

// An edge as it may be travelled out of a node.
struct Arc {
    double weight;
    int32_t far;
    int32_t edge;  // its index in the edge list
};

// The edges each node may be travelled out of, in edge-list order: a two-way edge at both of
// its ends (a two-way self-loop once), any other edge at its first node only. Memory is
// O(n + e).
class Adjacency {
public:
    // Whether edges are listed as their types say they may be travelled, or only the one-way
    // edges, at their second node: what the travel lists lack for a walk that ignores
    // directions.
    enum class Directions { AsTyped, OneWayTurned };

    // Callers pass edges whose ends lie in 0 ... nodeCount - 1.
    void Build(int32_t nodeCount, std::span<const CPathEdge> edges,
               Directions directions = Directions::AsTyped);
    // Makes the lists Into reads, once per Build, from the edges Build was given. Only nodes
    // that an edge listed at one end touches need a list of their own, so on road maps, with
    // few one-way streets, they are small.
    void BuildInto(std::span<const CPathEdge> edges);
    int32_t nodeCount() const { return static_cast<int32_t>(start_.size()) - 1; }
    std::span<const Arc> From(int32_t v) const {
        return {arcs_.data() + start_[v], arcs_.data() + start_[v + 1]};
    }
    // Asks the processor to fetch the arcs of v, both ends of them, ahead of their use.
    void PrefetchArcs(int32_t v) const {
        const size_t first = start_[v];
        const size_t end = start_[v + 1];
        if (first < end) {
            __builtin_prefetch(arcs_.data() + first);
            __builtin_prefetch(arcs_.data() + end - 1);
        }
    }
    // The arcs that lead into v, each with its other end in `far`: the arcs out of v where
    // every edge at v is listed at both its ends, a list of its own elsewhere. Needs BuildInto.
    std::span<const Arc> Into(int32_t v) const {
        if (ownInto_.empty() || !HasBit(ownInto_, v)) {
            return From(v);
        }
        const size_t word = static_cast<size_t>(v) >> 6;
        const uint64_t bit = uint64_t{1} << (v & 63);
        const size_t k =
            ownIntoBefore_[word] + static_cast<size_t>(std::popcount(ownInto_[word] & (bit - 1)));
        return {intoArcs_.data() + intoStart_[k], intoArcs_.data() + intoStart_[k + 1]};
    }
    // The weight of the last edge added that leads directly from i to j; 0 where none does.
    double DirectWeight(int32_t i, int32_t j) const;
    // True when no weight is negative or NaN and all weights together stay far below the
    // engine's infinity: then no route weight can overflow, and every node a search can
    // travel to is reached.
    bool sumsStayFinite() const { return sumsStayFinite_; }
    // True when every edge is listed at both its ends: the lists of the undirected graph.
    bool bothWays() const { return bothWays_; }

private:
    bool ListedAtFirst(const CPathEdge& e) const;
    bool ListedAtSecond(const CPathEdge& e) const;

    Directions directions_ = Directions::AsTyped;
    std::vector<size_t> start_{0};  // arcs of node v at start_[v] ... start_[v + 1] - 1
    std::vector<Arc> arcs_;
    // The nodes with arcs into them of their own: bit v of ownInto_ set, numbered in index
    // order (ownIntoBefore_ counts the set bits of the words before each); the arcs into the
    // k-th at intoArcs_[intoStart_[k]] ... intoArcs_[intoStart_[k + 1] - 1].
    bool intoBuilt_ = false;
    std::vector<uint64_t> ownInto_;
    std::vector<uint32_t> ownIntoBefore_;
    std::vector<size_t> intoStart_;
    std::vector<Arc> intoArcs_;
    bool sumsStayFinite_ = true;
    bool bothWays_ = true;
};

// Dijkstra's algorithm over adjacency lists with a heap keyed by (distance, node index), so
// that nodes settle in the order a linear scan for the least distance would give: ties go to
// the lowest node index. An improvement must be strictly smaller, so a node keeps the parent
// that first reached it. Scratch state is stamped per search, so starting one costs nothing
// however large the graph.
class RouteSearch {
public:
    explicit RouteSearch(const Adjacency& adjacency) : adjacency_(adjacency) {}
    // Sizes the scratch state for the adjacency as it now stands.
    void Resize();

    void Start(int32_t source);
    // Relaxes the arcs of the unsettled node of least distance and settles it; returns that
    // node, or -1 when every node within reach is settled.
    int32_t SettleNext();
    // Searches from source until every target is settled, or, with no target, to exhaustion.
    void Run(int32_t source, std::span<const int32_t> targets);
    // Finds the route from source to target that Run would find, bit for bit, settling far
    // fewer nodes: a search backwards from target along Into meets this one halfway, and this
    // one then goes on only through nodes that can lie on a lightest route. Afterwards the
    // routes to source and target are known; other nodes are left as that left them. Needs
    // the adjacency's sums to stay finite and its Into lists.
    void RunTo(int32_t source, int32_t target);
    // Settles every node that can be travelled to from source, without distances. Gives the
    // same settled nodes as Run to exhaustion when the adjacency's sums stay finite.
    void Traverse(int32_t source);

    bool settled(int32_t v) const { return marks_[v].state == generation_ + 1; }
    double distance(int32_t v) const { return DistanceOf(marks_[v]); }
    // The route from the source to the settled node v, with distance(v) as its weight.
    void RouteTo(int32_t v, CRoute& out) const;

private:
    // A heap entry: a distance, as bits turned to sort as the numbers do, and a node.
    struct Entry {
        uint64_t key;
        int32_t node;
        static Entry Of(double distance, int32_t node);
        double distance() const;
    };
    // What a search knows of one node, in one place, so that a relaxation touches a single
    // cache line of a large graph. state is generation_ for a node reached in this search,
    // generation_ + 1 once it is settled, anything lower for a node untouched.
    struct Mark {
        double distance;
        uint32_t state;
        int32_t parent;
    };
    double DistanceOf(const Mark& mark) const {
        return mark.state >= generation_ ? mark.distance : kInfinity;
    }
    void NewGeneration();
    void Push(double distance, int32_t node);
    // SettleNext, relaxing an arc to `far` only where admit(distance through it, far) agrees.
    template <class Admit>
    int32_t SettleNextAdmitting(Admit admit);
    // Settles the next node of the search backwards; `meet` keeps the weight of the lightest
    // route found through a node both searches reached.
    void SettleBackwards(double& meet);
    enum Side { kForwards, kBackwards };
    void MarkReached(Side side, int32_t v) { SetBit(reached_[side], v); }
    bool WasReached(Side side, int32_t v) const { return HasBit(reached_[side], v); }
    // Beyond this weight no route can tie with one of weight `meet`, whichever order its
    // weights were added in: the rounding of a sum of at most n positive terms stays far
    // below it.
    double TieLimit(double meet) const { return meet + meet * roundingSlack_; }

    const Adjacency& adjacency_;
    std::vector<Mark> marks_;
    std::vector<uint32_t> targetMark_;  // generation_ for the targets of this search
    std::vector<Entry> heap_;           // may hold stale entries of nodes settled since
    // The search backwards of RunTo: the distance to its target of each node it reached (sized
    // on the first RunTo), and its heap, which may hold stale entries.
    std::vector<double> backDistance_;
    std::vector<Entry> backHeap_;
    // Bit v of reached_[side] set once that side's search of RunTo has reached v: small
    // enough to stay in cache, where the other search's distances mostly are not.
    std::vector<uint64_t> reached_[2];
    double roundingSlack_ = 0.0;
    std::vector<int32_t> stack_;
    uint32_t generation_ = 2;
};

}  // namespace trovik
