// The lightest simple routes between two nodes, lightest first (Yen's method). Each deviation
// from a route found is searched backwards from B, guided towards the deviation's start by the
// weights from A, so that it looks at little more than the nodes near the routes it may take.
#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_set>

#include "CPathGraph.h"
#include "RouteAnalysis.h"

namespace trovik {

namespace {

// The lightest route from a node s to the target b on the graph without some nodes and without
// some steps out of s, and among equally heavy ones the one whose node list comes first.
class DeviationSearch {
public:
    // `backward` lists for each node the edges that lead into it; `fromA` holds the weights of
    // the lightest routes from A, infinite where A does not reach.
    DeviationSearch(const Adjacency& forward, const Adjacency& backward,
                    std::span<const double> fromA, int32_t b)
        : forward_(forward), backward_(backward), fromA_(fromA), b_(b) {
        const size_t n = fromA.size();
        state_.assign(n, 0);
        blocked_.assign(n, 0);
        onRoute_.assign(n, 0);
        weight_.assign(n, 0.0);
    }

    // Forgets the blocked nodes.
    void UnblockAll() { ++blockGeneration_; }
    void Block(int32_t v) { blocked_[static_cast<size_t>(v)] = blockGeneration_; }

    // The route from s to b that avoids the blocked nodes and the steps from s to the nodes
    // of `skip`; false when there is none.
    bool Find(int32_t s, std::span<const int32_t> skip, std::vector<int32_t>& route) {
        skip_ = skip;
        return Search(s) && Walk(s, route);
    }

private:
    struct Entry {
        double key;
        int32_t node;
    };
    struct Later {
        bool operator()(const Entry& x, const Entry& y) const {
            return x.key > y.key || (x.key == y.key && x.node > y.node);
        }
    };

    bool blocked(int32_t v) const { return blocked_[static_cast<size_t>(v)] == blockGeneration_; }
    bool reached(int32_t v) const { return state_[static_cast<size_t>(v)] >= generation_; }
    bool settled(int32_t v) const { return state_[static_cast<size_t>(v)] == generation_ + 1; }
    bool skipped(int32_t from, int32_t to) const {
        return from == source_ && std::find(skip_.begin(), skip_.end(), to) != skip_.end();
    }
    // A lower bound of the weight from the source to v: by the triangle rule, the lightest
    // route from A to v weighs no more than the one to the source and on to v.
    double Guide(int32_t v) const {
        return std::max(0.0, fromA_[static_cast<size_t>(v)] - fromA_[static_cast<size_t>(source_)]);
    }

    // Weights to b of every node that may lie on a lightest route from the source: all nodes
    // whose guided key is at most the source's are settled.
    bool Search(int32_t s) {
        source_ = s;
        generation_ += 2;
        heap_.clear();
        Reach(b_, 0.0);
        double last = kInfinity;
        while (!heap_.empty()) {
            std::pop_heap(heap_.begin(), heap_.end(), Later{});
            const Entry top = heap_.back();
            heap_.pop_back();
            if (top.key > last) {
                break;
            }
            const int32_t u = top.node;
            if (settled(u)) {
                continue;
            }
            state_[static_cast<size_t>(u)] = generation_ + 1;
            if (u == s) {
                // Equally heavy routes end on the same key; a sliver more allows for rounding.
                last = top.key + std::abs(top.key) * 1e-12;
                continue;
            }
            for (const Arc& arc : backward_.From(u)) {
                const int32_t v = arc.far;
                if (!blocked(v) && !settled(v) && !skipped(v, u) &&
                    fromA_[static_cast<size_t>(v)] < kInfinity) {
                    const double w = weight_[static_cast<size_t>(u)] + arc.weight;
                    if (!reached(v) || w < weight_[static_cast<size_t>(v)]) {
                        Reach(v, w);
                    }
                }
            }
        }
        return settled(s);
    }

    void Reach(int32_t v, double weight) {
        state_[static_cast<size_t>(v)] = generation_;
        weight_[static_cast<size_t>(v)] = weight;
        heap_.push_back(Entry{weight + Guide(v), v});
        std::push_heap(heap_.begin(), heap_.end(), Later{});
    }

    // The first route in node order among the lightest: from each node the lowest next node
    // on a lightest route that does not come back to a node already on the route. Edges of
    // weight 0 can close loops of equal weights, which the walk then backs out of.
    bool Walk(int32_t s, std::vector<int32_t>& route) {
        ++walkGeneration_;
        route.assign(1, s);
        onRoute_[static_cast<size_t>(s)] = walkGeneration_;
        struct Step {
            std::vector<int32_t> next;
            size_t tried = 0;
        };
        std::vector<Step> steps(1);
        steps[0].next = NextNodes(s);
        while (!steps.empty()) {
            if (route.back() == b_) {
                return true;
            }
            Step& step = steps.back();
            if (step.tried == step.next.size()) {
                onRoute_[static_cast<size_t>(route.back())] = 0;
                route.pop_back();
                steps.pop_back();
                continue;
            }
            const int32_t v = step.next[step.tried++];
            if (onRoute_[static_cast<size_t>(v)] == walkGeneration_) {
                continue;
            }
            onRoute_[static_cast<size_t>(v)] = walkGeneration_;
            route.push_back(v);
            steps.push_back(Step{NextNodes(v), 0});
        }
        return false;
    }

    // The nodes after u on some lightest route to b, in index order.
    std::vector<int32_t> NextNodes(int32_t u) const {
        std::vector<int32_t> next;
        for (const Arc& arc : forward_.From(u)) {
            const int32_t v = arc.far;
            if (settled(v) && !blocked(v) && !skipped(u, v) && v != source_ &&
                arc.weight + weight_[static_cast<size_t>(v)] == weight_[static_cast<size_t>(u)]) {
                next.push_back(v);
            }
        }
        std::sort(next.begin(), next.end());
        next.erase(std::unique(next.begin(), next.end()), next.end());
        return next;
    }

    const Adjacency& forward_;
    const Adjacency& backward_;
    std::span<const double> fromA_;
    int32_t b_;
    int32_t source_ = 0;
    std::span<const int32_t> skip_;
    // state_[v] is generation_ once v is reached in this search, generation_ + 1 once settled.
    std::vector<uint32_t> state_;
    uint32_t generation_ = 0;
    std::vector<uint32_t> blocked_;  // blockGeneration_ for a blocked node
    uint32_t blockGeneration_ = 1;
    std::vector<uint32_t> onRoute_;  // walkGeneration_ for a node on the route being walked
    uint32_t walkGeneration_ = 0;
    std::vector<double> weight_;  // to b, of a reached node
    std::vector<Entry> heap_;
};

// A route waiting to be taken: lighter first, then by node list.
struct Candidate {
    double weight;
    std::vector<int32_t> nodes;
    // Where it leaves the route it was found from; found twice, the earlier place counts.
    mutable size_t deviation = 0;
    bool operator<(const Candidate& other) const {
        return weight < other.weight || (weight == other.weight && nodes < other.nodes);
    }
};

uint64_t StepKey(int32_t from, int32_t to) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to);
}

// The weight of the lightest edge that leads from u to v.
double StepWeight(const Adjacency& adjacency, int32_t u, int32_t v) {
    double lightest = kInfinity;
    for (const Arc& arc : adjacency.From(u)) {
        if (arc.far == v) {
            lightest = std::min(lightest, arc.weight);
        }
    }
    return lightest;
}

// The steps of a kept route, for the test of how much a later route shares with it.
using StepSet = std::unordered_set<uint64_t>;

}  // namespace

void CPathGraph::LightestRoutes(int32_t a, int32_t b, int32_t count, double distinct,
                                std::vector<CRoute>& out) {
    StartAnalysisRun();
    out.clear();
    FindLightestRoutes(a, b, count, distinct, out);
    PostProgress(100);
}

void CPathGraph::FindLightestRoutes(int32_t a, int32_t b, int32_t count, double distinct,
                                    std::vector<CRoute>& out) {
    RefreshAdjacency();
    if (a == b) {
        out.push_back(CRoute{{a}, 0.0});
        return;
    }
    search_.Run(a, {});
    if (!search_.settled(b)) {
        return;
    }
    std::vector<double> fromA(static_cast<size_t>(nodeCount_));
    for (int32_t v = 0; v < nodeCount_; ++v) {
        fromA[static_cast<size_t>(v)] = search_.settled(v) ? search_.distance(v) : kInfinity;
    }
    DeviationSearch deviation(adjacency_, FromBGraph().adjacency_, fromA, b);
    std::vector<int32_t> first;
    deviation.Find(a, {}, first);

    const int64_t lookLimit =
        distinct < 1.0 ? kRoutesLookedAtPerAlternative * count : static_cast<int64_t>(count);
    std::set<Candidate> candidates{{0.0, std::move(first), 0}};
    std::vector<std::vector<int32_t>> taken;  // every route taken, kept or not
    std::vector<StepSet> keptSteps;
    const auto broken = [this] { return IsAsynchronous() && BreakRequested(); };
    for (int64_t looked = 0; looked < lookLimit && !candidates.empty(); ++looked) {
        Candidate next = std::move(candidates.extract(candidates.begin()).value());
        const size_t deviated = next.deviation;
        CRoute route{std::move(next.nodes), 0.0};
        StepSet steps;
        std::vector<double> upTo(1, 0.0);  // weight of the route up to each node
        for (size_t i = 1; i < route.nodes.size(); ++i) {
            route.weight += StepWeight(adjacency_, route.nodes[i - 1], route.nodes[i]);
            upTo.push_back(route.weight);
            steps.insert(StepKey(route.nodes[i - 1], route.nodes[i]));
        }
        const auto sharedWith = [&](const StepSet& kept) {
            double shared = 0.0;
            for (size_t i = 1; i < route.nodes.size(); ++i) {
                if (kept.contains(StepKey(route.nodes[i - 1], route.nodes[i]))) {
                    shared += StepWeight(adjacency_, route.nodes[i - 1], route.nodes[i]);
                }
            }
            return shared;
        };
        const bool differs = std::all_of(
            keptSteps.begin(), keptSteps.end(),
            [&](const StepSet& kept) { return sharedWith(kept) <= distinct * route.weight; });
        taken.push_back(route.nodes);
        if (differs) {
            out.push_back(route);
            keptSteps.push_back(std::move(steps));
            run_->ReportPosition(static_cast<int64_t>(out.size()), count);
            if (static_cast<int64_t>(out.size()) == count) {
                break;
            }
        }
        // Deviations from the route just taken, at each of its nodes but the last: the part
        // up to that node stays, the rest is the lightest way on that leaves every route
        // taken with the same first part. Before the place where the route left the one it was
        // found from, the deviations are those of that route, found already (Lawler).
        const std::vector<int32_t>& last = taken.back();
        std::vector<size_t> common;  // nodes each route taken shares with `last` from the start
        for (const std::vector<int32_t>& t : taken) {
            const auto diverge = std::mismatch(t.begin(), t.end(), last.begin(), last.end());
            common.push_back(static_cast<size_t>(diverge.first - t.begin()));
        }
        deviation.UnblockAll();
        for (size_t i = 0; i < deviated; ++i) {
            deviation.Block(last[i]);
        }
        std::vector<int32_t> skip, spur;
        for (size_t i = deviated; i + 1 < last.size(); ++i) {
            if (broken()) {
                return;
            }
            if (i > deviated) {
                deviation.Block(last[i - 1]);
            }
            skip.clear();
            for (size_t t = 0; t < taken.size(); ++t) {
                if (common[t] > i) {
                    skip.push_back(taken[t][i + 1]);
                }
            }
            if (!deviation.Find(last[i], skip, spur)) {
                continue;
            }
            Candidate c{upTo[i], {last.begin(), last.begin() + static_cast<ptrdiff_t>(i)}, i};
            c.nodes.insert(c.nodes.end(), spur.begin(), spur.end());
            for (size_t j = i + 1; j < c.nodes.size(); ++j) {
                c.weight += StepWeight(adjacency_, c.nodes[j - 1], c.nodes[j]);
            }
            const auto place = candidates.insert(std::move(c)).first;
            place->deviation = std::min(place->deviation, i);
        }
        // Routes beyond the number still to be looked at can never be taken.
        const auto room = static_cast<size_t>(lookLimit - looked - 1);
        while (candidates.size() > room) {
            candidates.erase(std::prev(candidates.end()));
        }
    }
}

}  // namespace trovik
