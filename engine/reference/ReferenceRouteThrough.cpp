// Routes through several via nodes: one via node directly, up to ten by trying every order,
// more by the heuristic.
#include <algorithm>

#include "ReferenceGraph.h"

namespace trovik::reference {

void CPathGraph::TourThroughAll(int32_t a, CRoute& out) {
    std::vector<int32_t> via;
    for (int32_t v = 0; v < nodeCount(); ++v) {
        if (v != a) {
            via.push_back(v);
        }
    }
    RouteThrough(a, a, via, out);
}

void CPathGraph::RouteThrough(int32_t a, int32_t b, std::span<const int32_t> via, CRoute& out) {
    PostProgress(0);
    // A Break that came before this point belongs to no run and is dropped here.
    ClearBreak();
    out.Clear();
    const size_t k = via.size();
    if (k == 0) {
        ShortestRoute(a, b, out);
    } else if (!ReachesAll(a, b, via)) {
        // Some stop cannot be reached at all: no route, and no order is tried.
    } else if (k == 1) {
        CRoute there, back;
        ShortestRoute(a, via[0], there);
        ShortestRoute(via[0], b, back);
        // A one-way graph can reach the via node and still offer no way on to b.
        if (!there.empty() && !back.empty()) {
            out = std::move(there);
            AppendLeg(out, back);
        }
    } else if (k <= kExhaustiveLimit) {
        SetProgressRange(1, 99);
        ExhaustiveRoute(a, b, via, true, out);
        if (k >= kBreakableOrders && IsAsynchronous() && BreakRequested()) {
            out.Clear();
        }
    } else {
        PostProgress(1);
        CRoute greedy, beam;
        GreedyBothWays(a, b, via, greedy);
        const int32_t width = BeamWidth(static_cast<int32_t>(k), heuristicLevel_);
        SetProgressRange(2, 99);
        BeamBothWays(a, b, via, width, beam);
        if (IsAsynchronous() && BreakRequested()) {
            out = std::move(greedy);
        } else {
            out = StrictlyLighter(greedy, beam) ? std::move(greedy) : std::move(beam);
        }
    }
    PostProgress(100);
}

void CPathGraph::ExhaustiveRoute(int32_t a, int32_t b, std::span<const int32_t> via, bool report,
                                 CRoute& out) {
    const size_t k = via.size();
    std::vector<int32_t> sequence;
    sequence.push_back(a);
    sequence.insert(sequence.end(), via.begin(), via.end());
    sequence.push_back(b);
    const int64_t orders = Factorial(k);

    CRoute best;
    best.weight = kInfinity;
    CRoute scratch;
    for (int64_t t = 0; t < orders; ++t) {
        if (k >= kBreakableOrders && IsAsynchronous() && BreakRequested()) {
            break;
        }
        if (report) {
            ReportPosition(t, orders - 1);
        }
        // Weigh the order first; its route is built only when it becomes the best.
        bool admissible = true;
        double weight = 0.0;
        for (size_t i = 1; i < sequence.size() && admissible; ++i) {
            const CRoute& leg = Leg(sequence[i - 1], sequence[i], scratch);
            admissible = !leg.empty();
            weight += leg.weight;
        }
        if (admissible && best.weight > weight) {
            best.nodes.assign(1, a);
            best.weight = 0.0;
            for (size_t i = 1; i < sequence.size(); ++i) {
                AppendLeg(best, Leg(sequence[i - 1], sequence[i], scratch));
            }
        }
        // The given order was tried first; after the greatest order this wraps round.
        std::next_permutation(sequence.begin() + 1, sequence.end() - 1);
    }
    out.Clear();
    if (!best.empty()) {
        out = std::move(best);
    }
}

}  // namespace trovik::reference
