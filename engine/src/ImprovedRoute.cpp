// Better routes through many via nodes while improveRoutes is set: the exact order up to 16
// via nodes, local search from the heuristic's answer beyond. Either way the answer is the
// heuristic's own unless a strictly lighter route was found.
#include <algorithm>
#include <cmath>
#include <limits>

#include "OrderSearch.h"
#include "RunLegs.h"

namespace trovik {

namespace {

// Up to this many via nodes the order of least weight is found exactly: 2^16 sets of 16 end
// stops, about 16 million extensions and 9 MB.
constexpr size_t kExactViaLimit = 16;
// Kicks of the local search per via node, and the most work (kicks times via nodes) spent on
// kicks, so that very long routes stay affordable.
constexpr int64_t kKicksPerVia = 40;
constexpr int64_t kKickWork = 40'000'000;

int64_t KickBudget(size_t viaCount) {
    const auto k = static_cast<int64_t>(std::max<size_t>(viaCount, 1));
    return std::min(kKicksPerVia * k, std::max<int64_t>(kKickWork / k, 1));
}

StopWeights WeightsOf(const LegTable& legs) {
    const size_t n = legs.stopCount();
    std::vector<double> weights(n * n, std::numeric_limits<double>::quiet_NaN());
    for (size_t from = 0; from < n; ++from) {
        for (size_t to = 0; to < n; ++to) {
            const auto f = static_cast<int32_t>(from), t = static_cast<int32_t>(to);
            if (legs.Exists(f, t)) {
                weights[from * n + to] = legs.Weight(f, t);
            }
        }
    }
    return StopWeights(n, std::move(weights));
}

// The slots of the distinct via nodes other than a and b, in list order.
std::vector<int32_t> ViaSlots(const LegTable& legs, int32_t a, int32_t b,
                              std::span<const int32_t> via) {
    std::vector<int32_t> slots;
    for (int32_t v : via) {
        const int32_t slot = legs.Slot(v);
        if (v != a && v != b && std::find(slots.begin(), slots.end(), slot) == slots.end()) {
            slots.push_back(slot);
        }
    }
    return slots;
}

// Whether every route the beam search can make, from either end, is an order of all via nodes
// whose weight is the exact sum of its legs: the via list holds each node once and neither end;
// no leg between stops passes a via node on its way; every leg weight is a whole number and no
// sum of them can lose a digit; and the legs searched from b mirror those from a. Then the
// exact order weighs no more than the beam's answer, which need not be searched.
bool BeamCannotWin(const LegTable& fromA, const LegTable& fromB, int32_t a, int32_t b,
                   std::span<const int32_t> via, size_t viaSlots) {
    if (viaSlots != via.size()) {
        return false;
    }
    const auto n = static_cast<int32_t>(fromA.stopCount());
    // Sums of whole numbers below this stay exact in any order.
    const double exactSums = 9007199254740992.0 / static_cast<double>(n + 1);
    const auto passesAVia = [&](std::span<const int32_t> leg) {
        for (size_t i = 1; i + 1 < leg.size(); ++i) {
            const int32_t slot = fromA.Slot(leg[i]);
            if (slot < n && fromA.Node(slot) == leg[i] && leg[i] != a && leg[i] != b) {
                return true;
            }
        }
        return false;
    };
    for (int32_t from = 0; from < n; ++from) {
        for (int32_t to = 0; to < n; ++to) {
            if (fromA.Exists(from, to) != fromB.Exists(to, from)) {
                return false;
            }
            if (!fromA.Exists(from, to)) {
                continue;
            }
            const double w = fromA.Weight(from, to);
            if (w != std::floor(w) || !(w < exactSums) || w != fromB.Weight(to, from) ||
                passesAVia(fromA.Nodes(from, to)) || passesAVia(fromB.Nodes(to, from))) {
                return false;
            }
        }
    }
    return true;
}

// The route along an order of slots, built leg by leg; none for an empty order.
CRoute RouteAlong(const LegTable& legs, std::span<const int32_t> order) {
    CRoute route;
    if (order.empty()) {
        return route;
    }
    route.nodes.push_back(legs.Node(order[0]));
    for (size_t i = 1; i < order.size(); ++i) {
        legs.Append(order[i - 1], order[i], route);
    }
    return route;
}

// The order in which `route` first meets each via slot, between the ends; empty when the route
// misses one or when a leg of that order has no route.
std::vector<int32_t> OrderOf(const LegTable& legs, const StopWeights& weights, const CRoute& route,
                             int32_t first, int32_t last, std::span<const int32_t> viaSlots) {
    std::vector<bool> isVia(legs.stopCount(), false), met(legs.stopCount(), false);
    for (int32_t slot : viaSlots) {
        isVia[static_cast<size_t>(slot)] = true;
    }
    std::vector<int32_t> order{first};
    for (int32_t node : route.nodes) {
        const int32_t slot = legs.Slot(node);
        if (static_cast<size_t>(slot) < legs.stopCount() && legs.Node(slot) == node &&
            isVia[static_cast<size_t>(slot)] && !met[static_cast<size_t>(slot)]) {
            met[static_cast<size_t>(slot)] = true;
            order.push_back(slot);
        }
    }
    order.push_back(last);
    if (order.size() != viaSlots.size() + 2 || std::isnan(OrderWeight(weights, order))) {
        return {};
    }
    return order;
}

}  // namespace

void CPathGraph::ExactRoute(int32_t a, int32_t b, std::span<const int32_t> via, CRoute& out) {
    const LegTable legs(*this, Stops(a, b, via));
    const std::vector<int32_t> order =
        ExactOrder(WeightsOf(legs), legs.Slot(a), legs.Slot(b), ViaSlots(legs, a, b, via),
                   [](int64_t, int64_t) { return true; });
    out = RouteAlong(legs, order);
}

void CPathGraph::ImprovedRoute(int32_t a, int32_t b, std::span<const int32_t> via, CRoute& out) {
    const RunLegs legs = LegsOfRun(a, b, via);
    const std::vector<int32_t> viaSlots = ViaSlots(legs.fromA, a, b, via);
    const bool exact = viaSlots.size() <= kExactViaLimit;
    const bool withBeam =
        !exact || !BeamCannotWin(legs.fromA, legs.fromB(), a, b, via, viaSlots.size());
    CRoute heuristic;
    if (!HeuristicRoute(legs, a, b, via, withBeam, 50, heuristic)) {
        out = std::move(heuristic);
        return;
    }
    SetProgressRange(50, 99);
    const OrderStep step = [this](int64_t position, int64_t last) {
        run_->ReportPosition(position, last);
        return !(IsAsynchronous() && BreakRequested());
    };
    const StopWeights weights = WeightsOf(legs.fromA);
    const int32_t first = legs.fromA.Slot(a);
    const int32_t last = legs.fromA.Slot(b);
    std::vector<int32_t> order;
    if (exact) {
        order = ExactOrder(weights, first, last, viaSlots, step);
    } else {
        std::vector<int32_t> start = OrderOf(legs.fromA, weights, heuristic, first, last, viaSlots);
        if (!start.empty()) {
            order = ImproveOrder(weights, std::move(start), KickBudget(viaSlots.size()), step);
        }
    }
    CRoute improved = RouteAlong(legs.fromA, order);
    out = StrictlyLighter(improved, heuristic) ? std::move(improved) : std::move(heuristic);
}

}  // namespace trovik
