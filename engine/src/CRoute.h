#pragma once

#include <cstdint>
#include <vector>

namespace trovik {

// A route from its first node to its last with its total weight. No route is the empty node
// list with weight 0.
struct CRoute {
    std::vector<int32_t> nodes;
    double weight = 0.0;

    void Clear() {
        nodes.clear();
        weight = 0.0;
    }
    bool empty() const { return nodes.empty(); }
    bool operator==(const CRoute&) const = default;
};

// The same route travelled from its last node to its first, with the same weight.
CRoute Reversed(const CRoute& route);

// Appends `leg`, a route that starts where `route` ends, without repeating its first node.
void AppendLeg(CRoute& route, const CRoute& leg);

// Whether `route` should be taken over `other` when ties go to `other`: `route` is a route and
// `other` is none or heavier. No route never wins over a route.
bool StrictlyLighter(const CRoute& route, const CRoute& other);

}  // namespace trovik
