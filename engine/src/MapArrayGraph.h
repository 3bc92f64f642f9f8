#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "CPathGraph.h"

namespace trovik {

// The part of a map array the engine uses: the node count, the node places and the edge
// records in order.
struct MapArrayGraph {
    int32_t nodeCount = 0;
    std::vector<double> x, y;  // one place per node, in map pixels
    std::vector<CPathEdge> edges;
};

// Reads the header, unpacks the payload when it is packed, and reads the node count, the node
// places and the edges; names, marks, the trailer and the picture are skipped or never
// reached. Every length and count is checked against the bytes given: a short or damaged
// array raises platform::FormatError naming the field and its offset.
MapArrayGraph ReadMapArrayGraph(std::span<const uint8_t> bytes);

}  // namespace trovik
