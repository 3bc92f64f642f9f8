/*
 * Builds one route per ordered pair of distinct stops from the graph's per-stop searches and
 * stores them flat. Weights are indexed by from slot * stop count + to slot, and each pair's nodes
 * are a range of nodes_. Append splices a stored leg onto a route being built.
 */
#include "LegTable.h"

#include <algorithm>

#include "CPathGraph.h"

namespace trovik {

LegTable::LegTable(CPathGraph& graph, std::span<const int32_t> stops)
    : stops_(stops.begin(), stops.end()) {
    // Sorting and then erasing duplicates gives the ascending slots that Slot's binary search
    // needs: stops {7, 3, 7, 5} become {3, 5, 7}, so Slot(5) is 1.
    std::sort(stops_.begin(), stops_.end());
    stops_.erase(std::unique(stops_.begin(), stops_.end()), stops_.end());
    const size_t count = stops_.size();
    // Room for legs that go straight from stop to stop, as on a dense graph; longer legs make
    // the nodes grow beyond it.
    ReserveLarge(weight_, count * count);
    ReserveLarge(start_, count * count + 1);
    ReserveLarge(nodes_, 2 * count * count);
    start_.push_back(0);
    std::vector<CRoute> routes;
    for (int32_t from : stops_) {
        graph.RoutesFrom(from, stops_, routes);
        for (const CRoute& route : routes) {
            weight_.push_back(route.weight);
            nodes_.insert(nodes_.end(), route.nodes.begin(), route.nodes.end());
            // Each route closes one pair's node range, so Pair indexing counts on RoutesFrom
            // giving one route per stop, in slot order.
            start_.push_back(nodes_.size());
        }
    }
}

int32_t LegTable::Slot(int32_t node) const {
    return static_cast<int32_t>(std::lower_bound(stops_.begin(), stops_.end(), node) -
                                stops_.begin());
}

void LegTable::Append(int32_t from, int32_t to, CRoute& route) const {
    const std::span<const int32_t> leg = Nodes(from, to);
    route.nodes.insert(route.nodes.end(), leg.begin() + 1, leg.end());
    route.weight += Weight(from, to);
}

}  // namespace trovik
