/*
 * Finds strongly connected components and marks the nodes of the largest. Arcs are first packed
 * into compressed rows, each node's targets contiguous and located through prefix sums. A
 * depth-first search driven by an explicit call stack then gives each node a discovery order and a
 * low value, and pops a component off the node stack when a node's low equals its order. Component
 * sizes and lowest nodes are recorded as each component is popped, and a final pass picks the
 * winner.
 */
#include "StrongComponents.h"

#include <algorithm>

namespace trovik::graphio {

std::vector<bool> LargestStrongComponent(int32_t nodeCount, std::span<const Arc> arcs) {
    const auto n = static_cast<size_t>(nodeCount);
    // Arcs by their first node.
    std::vector<size_t> first(n + 1, 0);
    for (const Arc& a : arcs) {
        // Counts go one slot to the right of their node, so after the prefix sum first[v] is where
        // v's arcs start and first[v + 1] is where they end. Example: arcs 0→1, 0→2 and 2→0 over 3
        // nodes give counts 0,2,0,1 and starts 0,2,2,3.
        ++first[static_cast<size_t>(a.from) + 1];
    }
    for (size_t i = 0; i < n; ++i) {
        first[i + 1] += first[i];
    }
    std::vector<int32_t> targets(arcs.size());
    // One write cursor per node, starting at its first slot, so arcs keep their input order within
    // each node.
    std::vector<size_t> fill(first.begin(), first.end() - 1);
    for (const Arc& a : arcs) {
        targets[fill[static_cast<size_t>(a.from)]++] = a.to;
    }

    // Tarjan's algorithm with an explicit stack of (node, next arc).
    constexpr int32_t kUnseen = -1;
    std::vector<int32_t> order(n, kUnseen);
    std::vector<int32_t> low(n, 0);
    std::vector<int32_t> component(n, kUnseen);
    std::vector<int32_t> stack;
    std::vector<std::pair<int32_t, size_t>> calls;
    int32_t counter = 0;
    int32_t components = 0;
    std::vector<int32_t> sizes;
    std::vector<int32_t> lowestNode;
    for (int32_t root = 0; root < nodeCount; ++root) {
        if (order[static_cast<size_t>(root)] != kUnseen) {
            continue;
        }
        calls.emplace_back(root, first[static_cast<size_t>(root)]);
        order[static_cast<size_t>(root)] = low[static_cast<size_t>(root)] = counter++;
        stack.push_back(root);
        while (!calls.empty()) {
            // This reference is used only until the emplace_back below, which may move the vector;
            // the continue right after it keeps the reference from being used again.
            auto& [v, next] = calls.back();
            const auto vi = static_cast<size_t>(v);
            if (next < first[vi + 1]) {
                const int32_t w = targets[next++];
                const auto wi = static_cast<size_t>(w);
                if (order[wi] == kUnseen) {
                    order[wi] = low[wi] = counter++;
                    stack.push_back(w);
                    calls.emplace_back(w, first[wi]);
                } else if (component[wi] == kUnseen) {
                    low[vi] = std::min(low[vi], order[wi]);
                }
                continue;
            }
            if (low[vi] == order[vi]) {
                int32_t size = 0;
                int32_t lowest = v;
                int32_t w = 0;
                do {
                    w = stack.back();
                    stack.pop_back();
                    component[static_cast<size_t>(w)] = components;
                    lowest = std::min(lowest, w);
                    ++size;
                } while (w != v);
                sizes.push_back(size);
                lowestNode.push_back(lowest);
                ++components;
            }
            const int32_t done = v;
            calls.pop_back();
            if (!calls.empty()) {
                const auto parent = static_cast<size_t>(calls.back().first);
                // Passing the finished child's low to its parent takes the place of returning from
                // a recursive call.
                low[parent] = std::min(low[parent], low[static_cast<size_t>(done)]);
            }
        }
    }
    // With no nodes there are no components, and keep comes back empty. Ties in size go to the
    // component holding the lower node: sizes 2 and 2 with lowest nodes 3 and 1 pick the second.
    int32_t best = 0;
    for (int32_t c = 1; c < components; ++c) {
        const auto ci = static_cast<size_t>(c);
        const auto bi = static_cast<size_t>(best);
        if (sizes[ci] > sizes[bi] || (sizes[ci] == sizes[bi] && lowestNode[ci] < lowestNode[bi])) {
            best = c;
        }
    }
    std::vector<bool> keep(n, false);
    for (size_t i = 0; i < n; ++i) {
        keep[i] = component[i] == best;
    }
    return keep;
}

}  // namespace trovik::graphio
