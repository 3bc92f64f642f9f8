/*
 * Test helpers that build a compiled engine from an edge list, list a range of values, make a
 * repeatable random graph from a seed, and check that a route uses each edge only in a permitted
 * direction.
 */
#include "EngineTestGraphs.h"

namespace trovik::testing {

std::unique_ptr<CTrovik> MakeEngine(int32_t nodeCount, const std::vector<TestEdge>& edges) {
    auto engine = std::make_unique<CTrovik>();
    engine->setNodeCount(nodeCount);
    for (const TestEdge& e : edges) {
        engine->AddEdge(e.index1, e.index2, e.weight, e.type);
    }
    engine->Compile();
    return engine;
}

std::vector<int32_t> Range(int32_t first, int32_t last) {
    std::vector<int32_t> values;
    for (int32_t v = first; v <= last; ++v) {
        values.push_back(v);
    }
    return values;
}

std::vector<TestEdge> RandomEdges(int32_t nodeCount, int32_t chords, int32_t oneWayPercent,
                                  uint32_t seed) {
    uint32_t state = seed;
    auto next = [&state](uint32_t bound) {
        // A linear congruential step, so equal seeds give equal graphs. The low 8 bits of the
        // state are dropped before the modulo.
        state = state * 1664525u + 1013904223u;
        return static_cast<int32_t>((state >> 8) % bound);
    };
    std::vector<TestEdge> edges;
    for (int32_t v = 0; v < nodeCount; ++v) {
        // Ring edges keep the default type 1 and get weights 1 to 3. With one node, the ring edge
        // loops back to node 0.
        edges.push_back({v, (v + 1) % nodeCount, static_cast<double>(1 + next(3))});
    }
    for (int32_t c = 0; c < chords; ++c) {
        const int32_t from = next(static_cast<uint32_t>(nodeCount));
        const int32_t to = next(static_cast<uint32_t>(nodeCount));
        // Two-way chords are type 1, and a one-way chord is type 0 or 2 with equal odds.
        const int32_t type = next(100) < oneWayPercent ? (next(2) == 0 ? 0 : 2) : 1;
        edges.push_back({from, to, static_cast<double>(1 + next(4)), type});
    }
    return edges;
}

bool Travellable(const std::vector<TestEdge>& edges, const std::vector<int32_t>& route) {
    for (size_t i = 1; i < route.size(); ++i) {
        const int32_t from = route[i - 1];
        const int32_t to = route[i];
        bool found = false;
        for (const TestEdge& e : edges) {
            // Any edge may be walked from index1 to index2, and only type 1 may also be walked
            // back. A route of under two nodes is always travellable.
            found = found || (e.index1 == from && e.index2 == to) ||
                    (e.type == 1 && e.index1 == to && e.index2 == from);
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

}  // namespace trovik::testing
