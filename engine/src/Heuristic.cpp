// The heuristic for many via nodes: a greedy route from each end improved window by window;
// the beam search from each end is in Beam.cpp.
#include <algorithm>

#include "RunLegs.h"

namespace trovik {

void CPathGraph::GreedyRoute(int32_t a, int32_t b, std::span<const int32_t> via, CRoute& out) {
    Greedy(LegTable(*this, Stops(a, b, via)), a, b, via, out);
}

void CPathGraph::GreedyBothWays(int32_t a, int32_t b, std::span<const int32_t> via, CRoute& out) {
    GreedyBothWays(LegsOfRun(a, b, via), a, b, via, out);
}

void CPathGraph::Greedy(const LegTable& legs, int32_t a, int32_t b, std::span<const int32_t> via,
                        CRoute& out) {
    out.Clear();
    std::vector<bool> picked(via.size(), false);
    int32_t current = legs.Slot(a);
    for (size_t step = 0; step < via.size(); ++step) {
        size_t chosen = via.size();
        int32_t chosenSlot = -1;
        double best = kInfinity;
        for (size_t j = 0; j < via.size(); ++j) {
            if (picked[j]) {
                continue;
            }
            const int32_t slot = legs.Slot(via[j]);
            if (legs.Exists(current, slot) && legs.Weight(current, slot) < best) {
                best = legs.Weight(current, slot);
                chosen = j;
                chosenSlot = slot;
            }
        }
        if (chosen == via.size()) {
            // No via node left can be reached from here: the greedy route does not exist.
            out.Clear();
            return;
        }
        const std::span<const int32_t> kept = legs.Nodes(current, chosenSlot);
        if (kept.size() >= 2) {
            out.nodes.insert(out.nodes.end(), kept.begin(), kept.end() - 1);
        }
        out.weight += legs.Weight(current, chosenSlot);
        picked[chosen] = true;
        current = chosenSlot;
    }
    const int32_t end = legs.Slot(b);
    if (!legs.Exists(current, end)) {
        out.Clear();
        return;
    }
    const std::span<const int32_t> last = legs.Nodes(current, end);
    out.nodes.insert(out.nodes.end(), last.begin(), last.end());
    out.weight += legs.Weight(current, end);
}

void CPathGraph::GreedyBothWays(const RunLegs& legs, int32_t a, int32_t b,
                                std::span<const int32_t> via, CRoute& out) {
    out.Clear();
    CRoute fromA, backwards;
    Greedy(legs.fromA, a, b, via, fromA);
    legs.fromBGraph.Greedy(legs.fromB(), b, a, via, backwards);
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
    legs.fromBGraph.ImproveWindows(Reversed(route), windows, improvedFromB);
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
        const auto first = work.nodes.begin() + static_cast<ptrdiff_t>(s);
        const auto last = work.nodes.begin() + static_cast<ptrdiff_t>(e);
        inner.assign(first + 1, last);
        const LegTable legs(*this, std::span(first, last + 1));
        Exhaustive(legs, work.nodes[s], work.nodes[e], inner, false, best);
        // What the window's stretch of the route costs as it stands, leg by leg.
        double current = 0.0;
        for (size_t i = s; i < e; ++i) {
            current += legs.Weight(legs.Slot(work.nodes[i]), legs.Slot(work.nodes[i + 1]));
        }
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

}  // namespace trovik
