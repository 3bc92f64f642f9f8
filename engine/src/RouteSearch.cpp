#include "RouteSearch.h"

#include <algorithm>

namespace trovik {

namespace {

// Far below the engine's infinity, so that no route weight built from these weights, each
// rounding included, can reach it.
constexpr double kSafeWeightSum = kInfinity / 4;

// The heap's order: least distance first, then lowest node index.
struct Later {
    template <class E>
    bool operator()(const E& x, const E& y) const {
        return x.distance > y.distance || (x.distance == y.distance && x.node > y.node);
    }
};

}  // namespace

void Adjacency::Build(int32_t nodeCount, std::span<const CPathEdge> edges, Directions directions) {
    const size_t n = static_cast<size_t>(std::max(nodeCount, 0));
    const auto atFirst = [directions](const CPathEdge&) {
        return directions == Directions::AsTyped;
    };
    const auto atSecond = [directions](const CPathEdge& e) {
        const bool fromSecond = directions == Directions::AsTyped ? e.twoWay() : !e.twoWay();
        return fromSecond && e.index2 != e.index1;
    };
    std::vector<size_t> start = LargeVector<size_t>(n + 2, 0);
    double sum = 0.0;
    bool nonNegative = true;
    bool bothWays = true;
    for (const CPathEdge& e : edges) {
        if (atFirst(e)) {
            ++start[static_cast<size_t>(e.index1) + 2];
        }
        if (atSecond(e)) {
            ++start[static_cast<size_t>(e.index2) + 2];
        }
        bothWays = bothWays && e.twoWay();
        nonNegative = nonNegative && e.weight >= 0.0;
        sum += e.weight;
    }
    for (size_t v = 2; v < start.size(); ++v) {
        start[v] += start[v - 1];
    }
    // start[v + 1] is now where node v's arcs begin; filling moves it to where they end.
    std::vector<Arc> arcs = LargeVector(start.back(), Arc{});
    for (size_t g = 0; g < edges.size(); ++g) {
        const CPathEdge& e = edges[g];
        const auto edge = static_cast<int32_t>(g);
        if (atFirst(e)) {
            arcs[start[static_cast<size_t>(e.index1) + 1]++] = Arc{e.weight, e.index2, edge};
        }
        if (atSecond(e)) {
            arcs[start[static_cast<size_t>(e.index2) + 1]++] = Arc{e.weight, e.index1, edge};
        }
    }
    start.pop_back();
    start_ = std::move(start);
    arcs_ = std::move(arcs);
    sumsStayFinite_ = nonNegative && sum <= kSafeWeightSum;
    bothWays_ = bothWays;
}

double Adjacency::DirectWeight(int32_t i, int32_t j) const {
    const std::span<const Arc> arcs = From(i);
    for (auto arc = arcs.rbegin(); arc != arcs.rend(); ++arc) {
        if (arc->far == j) {
            return arc->weight;
        }
    }
    return 0.0;
}

void RouteSearch::Resize() {
    const size_t n = static_cast<size_t>(adjacency_.nodeCount());
    AssignLarge(marks_, n, Mark{kInfinity, 0, -1});
    AssignLarge<uint32_t>(targetMark_, n, 0);
    generation_ = 2;
}

void RouteSearch::NewGeneration() {
    heap_.clear();
    if (generation_ >= UINT32_MAX - 2) {
        for (Mark& mark : marks_) {
            mark.state = 0;
        }
        std::fill(targetMark_.begin(), targetMark_.end(), 0);
        generation_ = 2;
    } else {
        generation_ += 2;
    }
}

void RouteSearch::Push(double distance, int32_t node) {
    heap_.push_back(Entry{distance, node});
    std::push_heap(heap_.begin(), heap_.end(), Later{});
}

void RouteSearch::Start(int32_t source) {
    NewGeneration();
    marks_[source] = Mark{0.0, generation_, -1};
    Push(0.0, source);
}

int32_t RouteSearch::SettleNext() {
    while (!heap_.empty()) {
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        const int32_t v = heap_.back().node;
        heap_.pop_back();
        // On a large graph a search waits mostly for memory. The node at the top of the heap
        // is almost always the next one settled and the lesser of its two children the one
        // after, so their arcs, and where those arcs lie, are fetched while this node is
        // worked on.
        if (!heap_.empty()) {
            adjacency_.PrefetchArcs(heap_[0].node);
            if (heap_.size() > 2) {
                adjacency_.PrefetchStart(Later{}(heap_[1], heap_[2]) ? heap_[2].node
                                                                     : heap_[1].node);
            }
        }
        // A node's freshest entry comes out before its stale ones, which then find it settled.
        if (settled(v)) {
            continue;
        }
        const double from = marks_[v].distance;
        // The marks of the far ends are fetched all at once rather than one after another.
        for (const Arc& arc : adjacency_.From(v)) {
            __builtin_prefetch(&marks_[arc.far]);
        }
        for (const Arc& arc : adjacency_.From(v)) {
            Mark& far = marks_[arc.far];
            if (far.state == generation_ + 1) {
                continue;
            }
            const double d = from + arc.weight;
            if (d < DistanceOf(far)) {
                far = Mark{d, generation_, v};
                Push(d, arc.far);
            }
        }
        marks_[v].state = generation_ + 1;
        return v;
    }
    return -1;
}

void RouteSearch::Run(int32_t source, std::span<const int32_t> targets) {
    Start(source);
    size_t remaining = 0;
    for (int32_t t : targets) {
        if (targetMark_[t] != generation_) {
            targetMark_[t] = generation_;
            ++remaining;
        }
    }
    for (int32_t v = SettleNext(); v >= 0; v = SettleNext()) {
        if (targetMark_[v] == generation_ && --remaining == 0) {
            return;
        }
    }
}

void RouteSearch::Traverse(int32_t source) {
    NewGeneration();
    stack_.assign(1, source);
    marks_[source].state = generation_ + 1;
    while (!stack_.empty()) {
        const int32_t v = stack_.back();
        stack_.pop_back();
        for (const Arc& arc : adjacency_.From(v)) {
            if (!settled(arc.far)) {
                marks_[arc.far].state = generation_ + 1;
                stack_.push_back(arc.far);
            }
        }
    }
}

void RouteSearch::RouteTo(int32_t v, CRoute& out) const {
    out.Clear();
    for (int32_t u = v; u >= 0; u = marks_[u].parent) {
        out.nodes.push_back(u);
    }
    std::reverse(out.nodes.begin(), out.nodes.end());
    out.weight = marks_[v].distance;
}

}  // namespace trovik
