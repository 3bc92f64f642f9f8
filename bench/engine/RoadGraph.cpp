/*
 * Generates a reproducible road graph. Node positions on a jittered grid come first. Then one pass
 * over the nodes adds right, down and some diagonal edges through `add`, which may drop an edge,
 * may make it one-way, and sets its weight. Every draw comes from one generator seeded by `seed`,
 * so changing the order of draws changes every graph.
 */
#include "RoadGraph.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace trovik::bench {

namespace {

constexpr double kJitter = 0.3;          // of the grid spacing, each way
constexpr double kRemovedShare = 0.03;   // of the edges that may go
constexpr double kOneWayShare = 0.02;    // of the edges that may go
constexpr double kDiagonalShare = 0.10;  // of the nodes

}  // namespace

RoadGraph MakeRoadGraph(int32_t nodeCount, uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Columns = ceil(sqrt(nodeCount)): 10 nodes give 4 columns, rows 0–3, 4–7 and a partial last
    // row 8–9, which the `v + 1 < nodeCount` and `v + columns < nodeCount` checks below allow for.
    const int32_t columns = static_cast<int32_t>(std::ceil(std::sqrt(nodeCount)));
    std::vector<double> x(static_cast<size_t>(nodeCount));
    std::vector<double> y(static_cast<size_t>(nodeCount));
    for (int32_t v = 0; v < nodeCount; ++v) {
        x[static_cast<size_t>(v)] = v % columns + kJitter * (2.0 * unit(random) - 1.0);
        y[static_cast<size_t>(v)] = v / columns + kJitter * (2.0 * unit(random) - 1.0);
    }
    RoadGraph graph;
    graph.nodeCount = nodeCount;
    const auto add = [&](int32_t from, int32_t to, bool mayGo) {
        if (mayGo && unit(random) < kRemovedShare) {
            return;
        }
        uint8_t type = 1;
        if (mayGo && unit(random) < kOneWayShare) {
            type = 2;
            if (unit(random) < 0.5) {
                std::swap(from, to);
            }
        }
        const double length = std::hypot(x[static_cast<size_t>(from)] - x[static_cast<size_t>(to)],
                                         y[static_cast<size_t>(from)] - y[static_cast<size_t>(to)]);
        // E.g. length 1.23 with factor 1.2 gives 1.476, rounded to 1.5; the 0.1 floor keeps nearly
        // coincident nodes from getting weight zero.
        const double weight =
            std::max(0.1, std::round(length * (1.0 + 0.5 * unit(random)) * 10.0) / 10.0);
        graph.edges.push_back({from, to, weight, type});
    };
    for (int32_t v = 0; v < nodeCount; ++v) {
        const int32_t column = v % columns;
        if (column + 1 < columns && v + 1 < nodeCount) {
            add(v, v + 1, false);
        }
        if (v + columns < nodeCount) {
            add(v, v + columns, column != 0);
            if (column + 1 < columns && v + columns + 1 < nodeCount &&
                unit(random) < kDiagonalShare) {
                add(v, v + columns + 1, true);
            }
        }
    }
    return graph;
}

}  // namespace trovik::bench
