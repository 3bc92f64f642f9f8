// Routes through several via nodes: one via node directly, up to ten by trying every order,
// more by the heuristic.
#include <algorithm>

#include "RunLegs.h"

namespace trovik {

std::vector<int32_t> CPathGraph::Stops(int32_t a, int32_t b, std::span<const int32_t> via) {
    std::vector<int32_t> stops(via.begin(), via.end());
    stops.push_back(a);
    stops.push_back(b);
    return stops;
}

CPathGraph::RunLegs CPathGraph::LegsOfRun(int32_t a, int32_t b, std::span<const int32_t> via) {
    const std::vector<int32_t> stops = Stops(a, b, via);
    CPathGraph& fromB = FromBGraph();
    RunLegs legs{fromB, LegTable(*this, stops), std::nullopt};
    if (&fromB != this) {
        legs.turned.emplace(fromB, stops);
    }
    return legs;
}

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
    run_->ClearBreak();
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
        Exhaustive(LegTable(*this, Stops(a, b, via)), a, b, via, true, out);
        if (k >= kBreakableOrders && IsAsynchronous() && BreakRequested()) {
            out.Clear();
        }
    } else {
        PostProgress(1);
        if (improveRoutes_) {
            ImprovedRoute(a, b, via, out);
        } else {
            HeuristicRoute(LegsOfRun(a, b, via), a, b, via, true, 99, out);
        }
    }
    PostProgress(100);
}

bool CPathGraph::HeuristicRoute(const RunLegs& legs, int32_t a, int32_t b,
                                std::span<const int32_t> via, bool withBeam, int32_t beamHigh,
                                CRoute& out) {
    CRoute greedy, beam;
    GreedyBothWays(legs, a, b, via, greedy);
    if (!withBeam) {
        out = std::move(greedy);
        return true;
    }
    const int32_t width = BeamWidth(static_cast<int32_t>(via.size()), heuristicLevel_);
    SetProgressRange(2, beamHigh);
    BeamBothWays(legs, a, b, via, width, beam);
    if (IsAsynchronous() && BreakRequested()) {
        out = std::move(greedy);
        return false;
    }
    out = StrictlyLighter(greedy, beam) ? std::move(greedy) : std::move(beam);
    return true;
}

void CPathGraph::ExhaustiveRoute(int32_t a, int32_t b, std::span<const int32_t> via, bool report,
                                 CRoute& out) {
    Exhaustive(LegTable(*this, Stops(a, b, via)), a, b, via, report, out);
}

void CPathGraph::Exhaustive(const LegTable& legs, int32_t a, int32_t b,
                            std::span<const int32_t> via, bool report, CRoute& out) {
    const size_t k = via.size();
    // Slots order like node indexes, so the orders come in the same sequence as on nodes.
    std::vector<int32_t> sequence;
    sequence.push_back(legs.Slot(a));
    for (int32_t v : via) {
        sequence.push_back(legs.Slot(v));
    }
    sequence.push_back(legs.Slot(b));
    const int64_t orders = Factorial(k);

    double bestWeight = kInfinity;
    std::vector<int32_t> best;
    for (int64_t t = 0; t < orders; ++t) {
        if (k >= kBreakableOrders && IsAsynchronous() && BreakRequested()) {
            break;
        }
        if (report) {
            run_->ReportPosition(t, orders - 1);
        }
        bool admissible = true;
        double weight = 0.0;
        for (size_t i = 1; i < sequence.size() && admissible; ++i) {
            admissible = legs.Exists(sequence[i - 1], sequence[i]);
            weight += legs.Weight(sequence[i - 1], sequence[i]);
        }
        if (admissible && bestWeight > weight) {
            bestWeight = weight;
            best = sequence;
        }
        // The given order was tried first; after the greatest order this wraps round.
        std::next_permutation(sequence.begin() + 1, sequence.end() - 1);
    }
    out.Clear();
    if (best.empty()) {
        return;
    }
    // Built leg by leg in the order it was weighed, so its weight is the one compared.
    out.nodes.push_back(a);
    for (size_t i = 1; i < best.size(); ++i) {
        legs.Append(best[i - 1], best[i], out);
    }
}

}  // namespace trovik
