#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace trovik::graphio {

struct Arc {
    int32_t from;
    int32_t to;
};

// Marks the nodes of the largest strongly connected component; of equal ones, the one with the
// lowest node. Iterative, so long chains of nodes need no deep call stack.
std::vector<bool> LargestStrongComponent(int32_t nodeCount, std::span<const Arc> arcs);

}  // namespace trovik::graphio
