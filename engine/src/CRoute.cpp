/*
 * Helpers that reverse, join and compare CRoute values, where the empty node list stands for no
 * route.
 */
#include "CRoute.h"

#include <algorithm>

namespace trovik {

CRoute Reversed(const CRoute& route) {
    CRoute reversed{route.nodes, route.weight};
    std::reverse(reversed.nodes.begin(), reversed.nodes.end());
    return reversed;
}

void AppendLeg(CRoute& route, const CRoute& leg) {
    // The leg must be non-empty. For example, {0, 1} with leg {1, 4} becomes {0, 1, 4}, and the
    // weights add.
    route.nodes.insert(route.nodes.end(), leg.nodes.begin() + 1, leg.nodes.end());
    route.weight += leg.weight;
}

bool StrictlyLighter(const CRoute& route, const CRoute& other) {
    return !route.empty() && (other.empty() || route.weight < other.weight);
}

}  // namespace trovik
