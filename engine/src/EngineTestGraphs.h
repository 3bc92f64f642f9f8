#pragma once

// Small graphs shared by the engine's tests.

#include <cstdint>
#include <memory>
#include <vector>

#include "CTrovik.h"

namespace trovik::testing {

struct TestEdge {
    int32_t index1;
    int32_t index2;
    double weight;
    int32_t type = 1;
};

// Fills and compiles `graph`, the engine's or the reference's.
template <class Graph>
void Build(Graph& graph, int32_t nodeCount, const std::vector<TestEdge>& edges) {
    graph.SetNodeCount(nodeCount);
    for (const TestEdge& e : edges) {
        graph.AddEdge(e.index1, e.index2, e.weight, static_cast<uint8_t>(e.type));
    }
    graph.Compile();
}
// A compiled engine holding the graph.
std::unique_ptr<CTrovik> MakeEngine(int32_t nodeCount, const std::vector<TestEdge>& edges);

// first, first + 1, ..., last.
std::vector<int32_t> Range(int32_t first, int32_t last);

// Deterministic pseudo-random graph: a two-way ring through every node (so every node reaches
// every other) plus `chords` further edges with small integer weights, which makes equally
// heavy routes common. A chord is one-way of type 0 or 2 with probability `oneWayPercent`.
std::vector<TestEdge> RandomEdges(int32_t nodeCount, int32_t chords, int32_t oneWayPercent,
                                  uint32_t seed);

// Whether every step of `route` follows an edge in a direction the edge may be travelled.
bool Travellable(const std::vector<TestEdge>& edges, const std::vector<int32_t>& route);

}  // namespace trovik::testing
