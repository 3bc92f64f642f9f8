#include "RouteSearch.h"

#include <algorithm>
#include <bit>

namespace trovik {

namespace {

// Far below the engine's infinity, so that no route weight built from these weights, each
// rounding included, can reach it.
constexpr double kSafeWeightSum = kInfinity / 4;

constexpr uint64_t kSignBit = uint64_t{1} << 63;

// The heap's order: least distance first, then lowest node index, compared without a branch.
template <class E>
bool Before(const E& x, const E& y) {
    return (x.key < y.key) | ((x.key == y.key) & (x.node < y.node));
}

// A binary heap on a vector, least entry at the front. Taking the front moves the hole down
// along the lesser children to a leaf, choosing each without a branch, and lets the last entry
// rise from there: the search's entries are mostly heavier than the front's children.

// Lets `entry` rise from the hole at `hole` to its place.
template <class E>
void Rise(std::vector<E>& heap, size_t hole, const E& entry) {
    while (hole > 0) {
        const size_t parent = (hole - 1) / 2;
        if (!Before(entry, heap[parent])) {
            break;
        }
        heap[hole] = heap[parent];
        hole = parent;
    }
    heap[hole] = entry;
}

template <class E>
void PushEntry(std::vector<E>& heap, const E& entry) {
    heap.push_back(entry);
    Rise(heap, heap.size() - 1, entry);
}

template <class E>
E PopEntry(std::vector<E>& heap) {
    const E top = heap.front();
    const E last = heap.back();
    heap.pop_back();
    const size_t n = heap.size();
    if (n == 0) {
        return top;
    }
    size_t hole = 0;
    for (size_t child = 1; child < n; child = 2 * hole + 1) {
        if (child + 1 < n) {
            child += Before(heap[child + 1], heap[child]);
        }
        heap[hole] = heap[child];
        hole = child;
    }
    Rise(heap, hole, last);
    return top;
}

}  // namespace

bool Adjacency::ListedAtFirst(const CPathEdge&) const {
    return directions_ == Directions::AsTyped;
}

bool Adjacency::ListedAtSecond(const CPathEdge& e) const {
    const bool fromSecond = directions_ == Directions::AsTyped ? e.twoWay() : !e.twoWay();
    return fromSecond && e.index2 != e.index1;
}

void Adjacency::Build(int32_t nodeCount, std::span<const CPathEdge> edges, Directions directions) {
    const size_t n = static_cast<size_t>(std::max(nodeCount, 0));
    directions_ = directions;
    const auto atFirst = [this](const CPathEdge& e) { return ListedAtFirst(e); };
    const auto atSecond = [this](const CPathEdge& e) { return ListedAtSecond(e); };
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
    intoBuilt_ = false;
    ownInto_.clear();
    ownIntoBefore_.clear();
    intoStart_.clear();
    intoArcs_.clear();
}

void Adjacency::BuildInto(std::span<const CPathEdge> edges) {
    if (intoBuilt_) {
        return;
    }
    intoBuilt_ = true;
    // A self-loop is listed once or not at all, so it leads into its node as it leads out.
    const auto oneSided = [this](const CPathEdge& e) {
        return e.index1 != e.index2 && ListedAtFirst(e) != ListedAtSecond(e);
    };
    if (std::none_of(edges.begin(), edges.end(), oneSided)) {
        return;
    }
    const size_t n = static_cast<size_t>(nodeCount());
    ownInto_.assign((n + 63) / 64, 0);
    const auto own = [this](int32_t v) { return HasBit(ownInto_, v); };
    for (const CPathEdge& e : edges) {
        if (oneSided(e)) {
            SetBit(ownInto_, e.index1);
            SetBit(ownInto_, e.index2);
        }
    }
    ownIntoBefore_.assign(ownInto_.size(), 0);
    uint32_t before = 0;
    for (size_t w = 0; w < ownInto_.size(); ++w) {
        ownIntoBefore_[w] = before;
        before += static_cast<uint32_t>(std::popcount(ownInto_[w]));
    }
    const auto rank = [this](int32_t v) {
        const size_t word = static_cast<size_t>(v) >> 6;
        const uint64_t below = (uint64_t{1} << (v & 63)) - 1;
        return ownIntoBefore_[word] + static_cast<size_t>(std::popcount(ownInto_[word] & below));
    };
    // An arc listed at one end of an edge leads into the other end.
    const auto forEachArcInto = [&](auto take) {
        for (size_t g = 0; g < edges.size(); ++g) {
            const CPathEdge& e = edges[g];
            const auto edge = static_cast<int32_t>(g);
            if (ListedAtFirst(e) && own(e.index2)) {
                take(e.index2, Arc{e.weight, e.index1, edge});
            }
            if (ListedAtSecond(e) && own(e.index1)) {
                take(e.index1, Arc{e.weight, e.index2, edge});
            }
        }
    };
    intoStart_.assign(static_cast<size_t>(before) + 2, 0);
    forEachArcInto([&](int32_t v, const Arc&) { ++intoStart_[rank(v) + 2]; });
    for (size_t k = 2; k < intoStart_.size(); ++k) {
        intoStart_[k] += intoStart_[k - 1];
    }
    intoArcs_.assign(intoStart_.back(), Arc{});
    forEachArcInto([&](int32_t v, const Arc& arc) { intoArcs_[intoStart_[rank(v) + 1]++] = arc; });
    intoStart_.pop_back();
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

// A heap never holds -0.0 or NaN, so turning a distance's bits (all of them for a negative
// number, the sign for any other) makes them sort as the numbers do.
RouteSearch::Entry RouteSearch::Entry::Of(double distance, int32_t node) {
    const auto bits = std::bit_cast<uint64_t>(distance);
    const uint64_t turn = static_cast<uint64_t>(static_cast<int64_t>(bits) >> 63) | kSignBit;
    return Entry{bits ^ turn, node};
}

double RouteSearch::Entry::distance() const {
    return std::bit_cast<double>(key & kSignBit ? key ^ kSignBit : ~key);
}

void RouteSearch::Resize() {
    const size_t n = static_cast<size_t>(adjacency_.nodeCount());
    AssignLarge(marks_, n, Mark{kInfinity, 0, -1});
    AssignLarge<uint32_t>(targetMark_, n, 0);
    backDistance_.clear();
    generation_ = 2;
    roundingSlack_ = static_cast<double>(n + 16) * 0x1p-50;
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
    PushEntry(heap_, Entry::Of(distance, node));
}

void RouteSearch::Start(int32_t source) {
    NewGeneration();
    marks_[source] = Mark{0.0, generation_, -1};
    Push(0.0, source);
}

int32_t RouteSearch::SettleNext() {
    return SettleNextAdmitting([](double, int32_t) { return true; });
}

template <class Admit>
int32_t RouteSearch::SettleNextAdmitting(Admit admit) {
    while (!heap_.empty()) {
        const int32_t v = PopEntry(heap_).node;
        // A node's freshest entry comes out before its stale ones, which then find it settled.
        if (settled(v)) {
            continue;
        }
        const double from = marks_[v].distance;
        // The node at the top now is almost always the next one settled: the marks of its far
        // ends are fetched while this node is worked on.
        if (!heap_.empty()) {
            for (const Arc& arc : adjacency_.From(heap_[0].node)) {
                __builtin_prefetch(&marks_[arc.far]);
            }
        }
        for (const Arc& arc : adjacency_.From(v)) {
            Mark& far = marks_[arc.far];
            if (far.state == generation_ + 1) {
                continue;
            }
            const double d = from + arc.weight;
            if (d < DistanceOf(far) && admit(d, arc.far)) {
                // A node reached for the first time is settled a good while later, once the
                // frontier around it has been worked on: its arcs are fetched now, so that
                // they are at hand by then.
                if (far.state < generation_) {
                    adjacency_.PrefetchArcs(arc.far);
                }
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

void RouteSearch::RunTo(int32_t source, int32_t target) {
    Start(source);
    if (backDistance_.size() != marks_.size()) {
        AssignLarge(backDistance_, marks_.size(), kInfinity);
    }
    for (std::vector<uint64_t>& reached : reached_) {
        reached.assign((marks_.size() + 63) / 64, 0);
    }
    MarkReached(kForwards, source);
    MarkReached(kBackwards, target);
    backDistance_[target] = 0.0;
    backHeap_.assign(1, Entry::Of(0.0, target));

    // Each search settles a node and, where the other has reached it, learns the weight of a
    // route through it; checking at settling is enough, as a lightest route has an arc whose
    // ends the two searches settled, and whichever settled later saw the other's distance
    // through that arc. The searches take turns by the smaller heap, which balances their work
    // where one of them runs against the edge of the map. Once the tops of the heaps (a stale
    // entry's is lower still, so the test only comes out more cautious) add up beyond every
    // tie of the lightest route met, each node of every such route is settled by one search or
    // the other.
    double meet = kInfinity;
    const auto reachedForwards = [this](double, int32_t far) {
        MarkReached(kForwards, far);
        return true;
    };
    while (!heap_.empty() && !backHeap_.empty() &&
           !(meet < kInfinity && heap_[0].distance() + backHeap_[0].distance() > TieLimit(meet))) {
        if (heap_.size() <= backHeap_.size()) {
            const int32_t v = SettleNextAdmitting(reachedForwards);
            if (v == target) {
                return;
            }
            if (v >= 0 && WasReached(kBackwards, v)) {
                meet = std::min(meet, marks_[v].distance + backDistance_[v]);
            }
        } else {
            SettleBackwards(meet);
        }
    }
    if (meet == kInfinity) {
        return;  // target cannot be reached
    }
    // The search from source goes on as Run would, but reaches only nodes settled backwards
    // whose route through them ties with the lightest: every node of that route and every node
    // that gives one of them its distance is such a node, so each gets the distance and parent
    // Run gives it. A node reached backwards but not settled fails the test by itself: the
    // heap tops alone add up beyond the limit.
    const double limit = TieLimit(meet);
    const auto onALightestRoute = [this, limit](double d, int32_t far) {
        return WasReached(kBackwards, far) && d + backDistance_[far] <= limit;
    };
    int32_t v = -1;
    do {
        v = SettleNextAdmitting(onALightestRoute);
    } while (v >= 0 && v != target);
}

void RouteSearch::SettleBackwards(double& meet) {
    while (!backHeap_.empty()) {
        const Entry top = PopEntry(backHeap_);
        // Improvements are strict, so only a node's freshest entry carries its distance; the
        // others are stale.
        const double distance = top.distance();
        if (distance != backDistance_[top.node]) {
            continue;
        }
        const std::span<const Arc> arcs = adjacency_.Into(top.node);
        if (!backHeap_.empty()) {
            for (const Arc& arc : adjacency_.Into(backHeap_[0].node)) {
                __builtin_prefetch(&backDistance_[arc.far]);
            }
        }
        for (const Arc& arc : arcs) {
            const double d = distance + arc.weight;
            double& near = backDistance_[arc.far];
            const bool first = !WasReached(kBackwards, arc.far);
            if (first || d < near) {
                // As ahead: almost everywhere a node's arcs out are its arcs in.
                if (first) {
                    adjacency_.PrefetchArcs(arc.far);
                }
                near = d;
                MarkReached(kBackwards, arc.far);
                PushEntry(backHeap_, Entry::Of(d, arc.far));
            }
        }
        if (WasReached(kForwards, top.node)) {
            meet = std::min(meet, marks_[top.node].distance + distance);
        }
        return;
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
