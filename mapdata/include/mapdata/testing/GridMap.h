#pragma once

// Maps for measuring the graph view's frames: nodes on a jittered grid, joined to their
// neighbours, as map arrays.

#include <cstdint>
#include <vector>

namespace trovik::mapdata::testing {

// Nodes on a jittered grid of columns x rows with `spacing` pixels between them, named
// "Node i", each joined to its right and lower neighbours and a few to the diagonal one, until
// `edges` edges exist. Every fifth edge is one-way, so arrowheads are drawn too.
std::vector<uint8_t> GridMap(int32_t columns, int32_t rows, int32_t spacing, int32_t edges);

// The window-sized map: 28 nodes, 40 edges.
std::vector<uint8_t> SmallGridMap();
// 10,000 nodes and 20,000 edges over a 4000 x 4000 map.
std::vector<uint8_t> LargeGridMap();
// 60,025 nodes and 120,000 edges over a 9800 x 9800 map.
std::vector<uint8_t> HugeGridMap();

}  // namespace trovik::mapdata::testing
