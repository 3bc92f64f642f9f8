/*
 * Turns a road graph's opposite arc pairs into single two-way edges. PairOppositeArcs walks the
 * arcs once in file order and keeps, for each direction, a list of arc indices still waiting for a
 * way back; a later arc that finds an equal-weight arc in the reverse list takes the earliest one
 * as its partner. ReadArcPairsAsRoads then rewrites the graph only if no non-loop arc stayed
 * single.
 */
#include "ArcPairs.h"

#include <algorithm>
#include <unordered_map>

namespace trovik::graphio {
namespace {

// From goes to the high 32 bits and to the low ones; the detour through uint32_t keeps a negative
// index from sign-extending over the other half. Example: (1, 2) gives 0x0000000100000002.
uint64_t DirectedKey(int32_t from, int32_t to) {
    return uint64_t{static_cast<uint32_t>(from)} << 32 | static_cast<uint32_t>(to);
}

}  // namespace

std::vector<ArcRole> PairOppositeArcs(std::span<const GraphEdge> arcs) {
    std::vector<ArcRole> roles(arcs.size(), ArcRole::Single);
    // Unpaired arcs by their direction, oldest first.
    std::unordered_map<uint64_t, std::vector<size_t>> unpaired;
    for (size_t i = 0; i < arcs.size(); ++i) {
        const GraphEdge& arc = arcs[i];
        // Looks for waiting arcs that run to → from. A self-loop's key is the same both ways
        // round, so it meets earlier self-loops on the same node.
        const auto back = unpaired.find(DirectedKey(arc.index2, arc.index1));
        if (back != unpaired.end()) {
            std::vector<size_t>& candidates = back->second;
            // Weights must match exactly as doubles; the first match in the list is the earliest
            // waiting arc.
            const auto partner = std::find_if(candidates.begin(), candidates.end(), [&](size_t j) {
                return arcs[j].weight == arc.weight;
            });
            if (partner != candidates.end()) {
                roles[*partner] = ArcRole::First;
                roles[i] = ArcRole::Second;
                candidates.erase(partner);
                continue;
            }
        }
        // No partner found: this arc now waits under its own direction for a later way back.
        unpaired[DirectedKey(arc.index1, arc.index2)].push_back(i);
    }
    return roles;
}

void ReadArcPairsAsRoads(TextGraph& graph) {
    const std::vector<ArcRole> roles = PairOppositeArcs(graph.edges);
    for (size_t i = 0; i < roles.size(); ++i) {
        const GraphEdge& arc = graph.edges[i];
        // One unpaired arc between two different nodes means a genuine one-way arc, and the whole
        // graph then keeps its arcs. Self-loops may stay Single.
        if (roles[i] == ArcRole::Single && arc.index1 != arc.index2) {
            return;
        }
    }
    // An empty graph passes the check above but is left with arcPairs false.
    if (roles.empty()) {
        return;
    }
    std::vector<GraphEdge> roads;
    roads.reserve(roles.size() / 2 + 1);
    for (size_t i = 0; i < roles.size(); ++i) {
        // Example: arcs (1,2,5), (3,3,2), (2,1,5), (1,1,4), (1,1,4) get First, Single, Second,
        // First, Second, so the roads are the first, second and fourth arcs in that order.
        if (roles[i] != ArcRole::Second) {
            GraphEdge road = graph.edges[i];
            road.type = kTwoWayEdge;
            roads.push_back(road);
        }
    }
    graph.edges = std::move(roads);
    graph.arcPairs = true;
}

}  // namespace trovik::graphio
