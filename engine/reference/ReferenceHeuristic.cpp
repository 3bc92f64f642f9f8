// The heuristic for many via nodes: a greedy route from each end improved window by window,
// then a beam search from each end; the caller keeps the lighter answer.
#include <algorithm>

#include "ReferenceGraph.h"

namespace trovik::reference {

void CPathGraph::GreedyRoute(int32_t a, int32_t b, std::span<const int32_t> via, CRoute& out) {
    out.Clear();
    std::vector<bool> picked(via.size(), false);
    int32_t current = a;
    CRoute kept, scratch;
    for (size_t step = 0; step < via.size(); ++step) {
        size_t chosen = via.size();
        double best = kInfinity;
        for (size_t j = 0; j < via.size(); ++j) {
            if (picked[j]) {
                continue;
            }
            const CRoute& leg = Leg(current, via[j], scratch);
            if (!leg.empty() && leg.weight < best) {
                best = leg.weight;
                chosen = j;
                kept = leg;
            }
        }
        if (chosen == via.size()) {
            // No via node left can be reached from here: the greedy route does not exist.
            out.Clear();
            return;
        }
        if (kept.nodes.size() >= 2) {
            out.nodes.insert(out.nodes.end(), kept.nodes.begin(), kept.nodes.end() - 1);
        }
        out.weight += kept.weight;
        picked[chosen] = true;
        current = via[chosen];
    }
    const CRoute& last = Leg(current, b, scratch);
    if (last.empty()) {
        out.Clear();
        return;
    }
    out.nodes.insert(out.nodes.end(), last.nodes.begin(), last.nodes.end());
    out.weight += last.weight;
}

void CPathGraph::GreedyBothWays(int32_t a, int32_t b, std::span<const int32_t> via, CRoute& out) {
    out.Clear();
    CPathGraph& fromB = FromBGraph();
    CRoute fromA, backwards;
    GreedyRoute(a, b, via, fromA);
    fromB.GreedyRoute(b, a, via, backwards);
    const CRoute route = StrictlyLighter(fromA, backwards) ? fromA : Reversed(backwards);
    if (route.empty()) {
        return;
    }
    const std::vector<int32_t> windows = WindowPlan(static_cast<int32_t>(route.nodes.size()));
    CRoute improved;
    ImproveWindows(route, windows, improved);
    // A last window of full size leaves no part of the route that a pass from B would cut
    // differently.
    if (windows.empty() || windows.back() % kWindowSize == 0) {
        out = std::move(improved);
        return;
    }
    CRoute improvedFromB;
    fromB.ImproveWindows(Reversed(route), windows, improvedFromB);
    out = StrictlyLighter(improvedFromB, improved) ? Reversed(improvedFromB) : improved;
}

void CPathGraph::ImproveWindows(const CRoute& route, std::span<const int32_t> windows,
                                CRoute& out) {
    CRoute work = route;
    CRoute best;
    std::vector<int32_t> inner;
    size_t s = 0;
    for (int32_t m : windows) {
        const size_t e = s + static_cast<size_t>(m) + 1;
        // An earlier window may have shortened the route (a via node met twice can be
        // visited once); a window that now reaches past its end is not tried.
        if (e >= work.nodes.size()) {
            break;
        }
        inner.assign(work.nodes.begin() + static_cast<ptrdiff_t>(s) + 1,
                     work.nodes.begin() + static_cast<ptrdiff_t>(e));
        ExhaustiveRoute(work.nodes[s], work.nodes[e], inner, false, best);
        const double current = SegmentCost(work, s, e);
        if (!best.empty() && current > best.weight) {
            std::vector<int32_t> nodes(work.nodes.begin(),
                                       work.nodes.begin() + static_cast<ptrdiff_t>(s));
            nodes.insert(nodes.end(), best.nodes.begin(), best.nodes.end());
            nodes.insert(nodes.end(), work.nodes.begin() + static_cast<ptrdiff_t>(e) + 1,
                         work.nodes.end());
            work.nodes = std::move(nodes);
            work.weight -= current - best.weight;
        }
        s = e;
    }
    out = std::move(work);
}

double CPathGraph::SegmentCost(const CRoute& route, size_t s, size_t e) {
    double cost = 0.0;
    CRoute scratch;
    for (size_t i = s; i < e; ++i) {
        cost += Leg(route.nodes[i], route.nodes[i + 1], scratch).weight;
    }
    return cost;
}

void CPathGraph::BeamRoute(int32_t a, int32_t b, std::span<const int32_t> via, int32_t width,
                           CRoute& out) {
    out.Clear();
    const size_t f = via.size();
    std::vector<CRoute> beam(1);
    beam[0].nodes.push_back(a);
    std::vector<CRoute> candidates;
    std::vector<bool> tried;
    CRoute scratch;
    for (size_t i = 0; i < f; ++i) {
        ReportPosition(static_cast<int64_t>(i), static_cast<int64_t>(f) - 1);
        candidates.clear();
        for (const CRoute& q : beam) {
            tried.assign(f, false);
            for (size_t repeat = 0; repeat < f - i; ++repeat) {
                if (IsAsynchronous() && BreakRequested()) {
                    out.Clear();
                    return;
                }
                // Via nodes the route already passes count as visited.
                size_t j = 0;
                while (j < f && (tried[j] || std::find(q.nodes.begin(), q.nodes.end(), via[j]) !=
                                                 q.nodes.end())) {
                    ++j;
                }
                if (j == f) {
                    continue;
                }
                tried[j] = true;
                const CRoute& leg = Leg(q.nodes.back(), via[j], scratch);
                if (leg.empty()) {
                    continue;  // a via node this route cannot reach gives no candidate
                }
                CRoute candidate = q;
                AppendLeg(candidate, leg);
                candidates.push_back(std::move(candidate));
            }
        }
        if (candidates.size() > static_cast<size_t>(width)) {
            // Stable, so that equally heavy candidates keep the order they were made in.
            std::stable_sort(candidates.begin(), candidates.end(),
                             [](const CRoute& x, const CRoute& y) { return x.weight < y.weight; });
            candidates.resize(static_cast<size_t>(width));
        }
        beam.swap(candidates);
    }
    for (const CRoute& q : beam) {
        const CRoute& leg = Leg(q.nodes.back(), b, scratch);
        if (!leg.empty() && (out.empty() || q.weight + leg.weight < out.weight)) {
            out = q;
            AppendLeg(out, leg);
        }
    }
}

void CPathGraph::BeamBothWays(int32_t a, int32_t b, std::span<const int32_t> via, int32_t width,
                              CRoute& out) {
    const int32_t low = run_->progressLow;
    const int32_t high = run_->progressHigh;
    const int32_t mid = (low + high) / 2;
    CRoute fromA, backwards;
    SetProgressRange(low, mid);
    BeamRoute(a, b, via, width, fromA);
    SetProgressRange(mid, high);
    FromBGraph().BeamRoute(b, a, via, width, backwards);
    SetProgressRange(low, high);
    out = StrictlyLighter(fromA, backwards) ? fromA : Reversed(backwards);
}

}  // namespace trovik::reference
