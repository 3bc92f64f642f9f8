#pragma once

// Road-like graphs for the engine's benchmarks, the same for every run with the same seed.

#include <cstdint>
#include <vector>

namespace trovik::bench {

struct RoadEdge {
    int32_t from;
    int32_t to;
    double weight;
    uint8_t type;  // 1 two-way, 2 one-way from `from` to `to`
};

struct RoadGraph {
    int32_t nodeCount = 0;
    std::vector<RoadEdge> edges;
};

// A jittered grid of `nodeCount` nodes, row by row. Each node has two-way edges to its right
// and lower neighbours; some of those are removed, some become one-way, and some diagonals are
// added. A weight is the straight length times a random factor of 1 to 1.5, rounded to 0.1.
// The edges of the first column and every edge along a row are always there and two-way, so
// every node can reach every other.
RoadGraph MakeRoadGraph(int32_t nodeCount, uint64_t seed);

}  // namespace trovik::bench
