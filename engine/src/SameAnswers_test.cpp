// The engine against the plain transcription of its algorithms: on seeded random graphs full
// of ties (small integer weights, weight 0, parallel edges, self-loops, every kind of type
// byte, some huge weights) every member must give the same answer, bit for bit, and report the
// same progress. TROVIK_SAMENESS_CASES sets how many graphs are tried (300 by default),
// TROVIK_SAMENESS_SEED the first seed; a failure names the seed that shows it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "CPathGraph.h"
#include "ReferenceGraph.h"
#include "SplitMix64.h"

namespace trovik {
namespace {

using Random = SplitMix64;

uint64_t EnvNumber(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

std::string Describe(const CRoute& route) {
    std::ostringstream text;
    text << "[";
    for (size_t i = 0; i < route.nodes.size(); ++i) {
        text << (i ? " " : "") << route.nodes[i];
    }
    text << "] weight " << route.weight << " bits " << std::hex
         << std::bit_cast<uint64_t>(route.weight);
    return text.str();
}

bool SameBits(double x, double y) {
    return std::bit_cast<uint64_t>(x) == std::bit_cast<uint64_t>(y);
}

#define EXPECT_SAME_ROUTE(fast, slow)                                                   \
    EXPECT_TRUE((fast).nodes == (slow).nodes && SameBits((fast).weight, (slow).weight)) \
        << "engine " << Describe(fast) << "\ntranscription " << Describe(slow)

// The same graph in the engine and in the transcription.
struct Pair {
    CPathGraph fast;
    reference::CPathGraph slow;
    int32_t n = 0;
};

// A random graph. Table mode (up to 64 nodes) and search mode both occur; most graphs have a
// backbone that keeps many stops reachable, so routes through via nodes are found.
void MakeGraph(Random& random, Pair& graphs) {
    // The transcription fills its route table with a scan-based search per pair of nodes, so
    // graphs near the table's limit are the rarer ones.
    const int32_t sizeClass = random.Below(10);
    const int32_t n = sizeClass < 4   ? random.Between(2, 12)
                      : sizeClass < 7 ? random.Between(13, 40)
                      : sizeClass < 8 ? random.Between(41, kRouteTableLimit)
                                      : random.Between(kRouteTableLimit + 1, 150);
    graphs.n = n;
    const bool allTwoWay = random.Percent(30);
    const bool huge = random.Percent(8);
    const int32_t maxWeight = random.Between(1, 4);
    const auto weight = [&] {
        if (huge && random.Percent(30)) {
            const double scale[] = {1.0, 0.5, 0.3, 1e-3};
            return kInfinity * scale[random.Below(4)];
        }
        return static_cast<double>(random.Between(0, maxWeight));
    };
    const auto type = [&]() -> uint8_t {
        if (allTwoWay) {
            return 1;
        }
        const int32_t pick = random.Below(10);
        return pick < 6   ? 1
               : pick < 8 ? 0
               : pick < 9 ? 2
                          : static_cast<uint8_t>(random.Between(3, 255));
    };
    std::vector<CPathEdge> edges;
    if (random.Percent(70)) {
        // A ring, two-way or one-way, in a shuffled node order.
        std::vector<int32_t> order(static_cast<size_t>(n));
        for (int32_t v = 0; v < n; ++v) {
            order[static_cast<size_t>(v)] = v;
        }
        for (int32_t v = n - 1; v > 0; --v) {
            std::swap(order[static_cast<size_t>(v)],
                      order[static_cast<size_t>(random.Below(v + 1))]);
        }
        const uint8_t ringType = allTwoWay || random.Percent(60) ? 1 : 2;
        for (int32_t v = 0; v < n; ++v) {
            edges.push_back({order[static_cast<size_t>(v)], order[static_cast<size_t>((v + 1) % n)],
                             weight(), ringType});
        }
    }
    const int32_t extra = random.Between(0, n * random.Between(1, 3));
    for (int32_t i = 0; i < extra; ++i) {
        if (!edges.empty() && random.Percent(10)) {
            CPathEdge twin =
                edges[static_cast<size_t>(random.Below(static_cast<int32_t>(edges.size())))];
            twin.weight = weight();
            if (random.Percent(50)) {
                std::swap(twin.index1, twin.index2);
            }
            twin.type = type();
            edges.push_back(twin);  // a parallel edge
            continue;
        }
        const int32_t from = random.Below(n);
        const int32_t to = random.Percent(5) ? from : random.Below(n);
        edges.push_back({from, to, weight(), type()});
    }
    graphs.fast.SetNodeCount(n);
    graphs.slow.SetNodeCount(n);
    for (const CPathEdge& e : edges) {
        graphs.fast.AddEdge(e.index1, e.index2, e.weight, e.type);
        graphs.slow.AddEdge(e.index1, e.index2, e.weight, e.type);
    }
    graphs.fast.Compile();
    graphs.slow.Compile();
    const int32_t level = random.Between(0, 3);
    graphs.fast.SetHeuristicLevel(level);
    graphs.slow.SetHeuristicLevel(level);
}

std::vector<int32_t> ViaList(Random& random, int32_t n, int32_t k) {
    std::vector<int32_t> via;
    const bool repeats = random.Percent(10);
    while (static_cast<int32_t>(via.size()) < k) {
        const int32_t v = random.Below(n);
        if (repeats || std::find(via.begin(), via.end(), v) == via.end() ||
            static_cast<int32_t>(via.size()) >= n) {
            via.push_back(v);
        }
    }
    return via;
}

// Records every progress report (each clock reading is a second after the one before, so none
// is dropped) and asks for a Break at the report numbered `breakAt`, if any.
struct Recorder {
    std::vector<int32_t> values;
    uint32_t now = 0;
    int64_t breakAt = -1;

    template <class Graph>
    void Attach(Graph& graph) {
        graph.SetTickSource([this] { return now += 1000; });
        graph.SetProgressTarget([this, &graph](int32_t v) {
            if (static_cast<int64_t>(values.size()) == breakAt) {
                graph.RequestBreak();
            }
            values.push_back(v);
        });
    }
};

// One run through via nodes on both, asynchronous with a recorder, or synchronous.
template <class Run>
void CompareRun(Pair& graphs, bool asynchronous, int64_t breakAt, Run run) {
    CRoute fast, slow;
    Recorder fastLog, slowLog;
    fastLog.breakAt = slowLog.breakAt = breakAt;
    if (asynchronous) {
        fastLog.Attach(graphs.fast);
        slowLog.Attach(graphs.slow);
    }
    run(graphs.fast, fast);
    run(graphs.slow, slow);
    graphs.fast.SetProgressTarget({});
    graphs.slow.SetProgressTarget({});
    EXPECT_SAME_ROUTE(fast, slow);
    EXPECT_TRUE(fastLog.values == slowLog.values)
        << fastLog.values.size() << " reports from the engine, " << slowLog.values.size()
        << " from the transcription";
}

void CompareCase(uint64_t seed) {
    SCOPED_TRACE("seed " + std::to_string(seed) + " (rerun with TROVIK_SAMENESS_SEED=" +
                 std::to_string(seed) + " TROVIK_SAMENESS_CASES=1)");
    Random random(seed);
    Pair graphs;
    MakeGraph(random, graphs);
    const int32_t n = graphs.n;
    const bool table = n <= kRouteTableLimit;

    for (int32_t q = 0; q < 12; ++q) {
        const int32_t a = random.Below(n);
        const int32_t b = random.Percent(10) ? a : random.Below(n);
        CRoute fast, slow;
        graphs.fast.ShortestRoute(a, b, fast);
        graphs.slow.ShortestRoute(a, b, slow);
        EXPECT_SAME_ROUTE(fast, slow) << " route " << a << " -> " << b;
        EXPECT_TRUE(SameBits(graphs.fast.DirectWeight(a, b), graphs.slow.DirectWeight(a, b)));
        const std::vector<int32_t> list = ViaList(random, n, random.Between(0, 4));
        EXPECT_EQ(graphs.fast.ReachesAll(a, b, list), graphs.slow.ReachesAll(a, b, list));
    }
    EXPECT_EQ(graphs.fast.Connectivity(), graphs.slow.Connectivity());
    std::vector<int32_t> fastTree, slowTree;
    double fastWeight = -1.0, slowWeight = -2.0;
    graphs.fast.SpanningTree(fastTree, fastWeight);
    graphs.slow.SpanningTree(slowTree, slowWeight);
    EXPECT_EQ(fastTree, slowTree);
    EXPECT_TRUE(SameBits(fastWeight, slowWeight)) << fastWeight << " vs " << slowWeight;

    // The transcription pays a search for every leg of every order on a searched graph, and
    // copies every beam candidate, so the costly runs are the rarer ones.
    const int32_t roll = random.Below(100);
    const int32_t k = table ? (roll < 1   ? random.Between(11, 14)
                               : roll < 3 ? random.Between(9, 10)
                                          : random.Between(0, 8))
                            : (roll < 5 ? random.Between(4, 5) : random.Between(0, 3));
    const int32_t a = random.Below(n);
    const int32_t b = random.Percent(20) ? a : random.Below(n);
    const std::vector<int32_t> via = ViaList(random, n, k);
    const bool asynchronous = random.Percent(60);
    const int64_t breakAt = asynchronous && random.Percent(25) ? random.Between(1, 40) : -1;
    CompareRun(graphs, asynchronous, breakAt,
               [&](auto& graph, CRoute& out) { graph.RouteThrough(a, b, via, out); });
    if (n <= 9) {
        CompareRun(graphs, asynchronous, breakAt,
                   [&](auto& graph, CRoute& out) { graph.TourThroughAll(a, out); });
    }

    // The heuristic's steps directly, with narrow beams so that the selection of the lightest
    // candidates matters, and on searched graphs too.
    const std::vector<int32_t> many = ViaList(random, n, random.Between(2, table ? 14 : 6));
    const int32_t width = random.Between(1, table ? 12 : 4);
    CompareRun(graphs, asynchronous, breakAt,
               [&](auto& graph, CRoute& out) { graph.BeamBothWays(a, b, many, width, out); });
    CompareRun(graphs, false, -1,
               [&](auto& graph, CRoute& out) { graph.GreedyBothWays(a, b, many, out); });
}

TEST(SameAnswers, EngineMatchesTheTranscriptionOnRandomGraphs) {
    const uint64_t first = EnvNumber("TROVIK_SAMENESS_SEED", 1);
    const uint64_t cases = EnvNumber("TROVIK_SAMENESS_CASES", 300);
    for (uint64_t seed = first; seed < first + cases; ++seed) {
        CompareCase(seed);
        if (::testing::Test::HasFailure()) {
            FAIL() << "first difference at seed " << seed;
        }
    }
}

// A complete graph on points of a small grid, which gives many equally heavy legs, with the
// type of each edge from `type`.
template <class Type>
void GridGraph(Random& random, Pair& graphs, int32_t n, Type type) {
    graphs.n = n;
    graphs.fast.SetNodeCount(n);
    graphs.slow.SetNodeCount(n);
    std::vector<int32_t> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
    for (int32_t v = 0; v < n; ++v) {
        x[static_cast<size_t>(v)] = random.Below(6);
        y[static_cast<size_t>(v)] = random.Below(6);
    }
    for (int32_t u = 0; u < n; ++u) {
        for (int32_t v = u + 1; v < n; ++v) {
            const double weight = std::abs(x[static_cast<size_t>(u)] - x[static_cast<size_t>(v)]) +
                                  std::abs(y[static_cast<size_t>(u)] - y[static_cast<size_t>(v)]) + 1;
            const uint8_t t = type();
            graphs.fast.AddEdge(u, v, weight, t);
            graphs.slow.AddEdge(u, v, weight, t);
        }
    }
    graphs.fast.Compile();
    graphs.slow.Compile();
}

// Beams through many via nodes, wide enough that a level makes far more candidates than it
// keeps and routes reach the stage where few via nodes are left: the nearest-first scan, the
// scan in list order and the bar set before a level grows all take part. Points on a small grid
// give many equally heavy legs, so ties decide much of what is kept.
TEST(SameAnswers, WideBeamsThroughManyViaNodes) {
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Random random(seed);
        Pair graphs;
        GridGraph(random, graphs, random.Between(40, kRouteTableLimit),
                  [&] { return static_cast<uint8_t>(random.Percent(5) ? 2 : 1); });
        const int32_t n = graphs.n;
        const int32_t a = random.Below(n);
        const int32_t b = random.Below(n);
        const std::vector<int32_t> via = ViaList(random, n, random.Between(n / 2, n - 2));
        const int32_t width = random.Between(20, 200);
        CompareRun(graphs, false, -1,
                   [&](auto& graph, CRoute& out) { graph.BeamBothWays(a, b, via, width, out); });
    }
}

// Closed runs where every edge is two-way: the search from B would repeat the search from A.
// Its progress reports, its looks for a Break and the answer stay the transcription's, with a
// Break in either half of the run or none.
TEST(SameAnswers, ClosedBeamsOnTwoWayGraphs) {
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Random random(seed);
        const int32_t n = random.Between(12, 30);
        const uint64_t graphSeed = random.Next();
        const int32_t a = random.Below(n);
        const std::vector<int32_t> via = ViaList(random, n, random.Between(2, n - 2));
        const int32_t width = random.Between(1, 40);
        const auto reports = static_cast<int64_t>(2 * via.size());
        for (const int64_t breakAt : {int64_t{-1}, int64_t{1}, reports / 2, reports / 2 + 2}) {
            SCOPED_TRACE("Break at report " + std::to_string(breakAt));
            // A Break stays asked for until a run through via nodes starts: each case has its
            // own graphs.
            Random graphRandom(graphSeed);
            Pair graphs;
            GridGraph(graphRandom, graphs, n, [] { return uint8_t{1}; });
            CompareRun(graphs, breakAt >= 0 || random.Percent(50), breakAt,
                       [&](auto& graph, CRoute& out) { graph.BeamBothWays(a, a, via, width, out); });
        }
    }
}

// The same where the beam runs empty: with via nodes beyond reach no route grows past the
// first levels, and the levels after them look for no Break, so a Break asked for there ends
// neither half early.
TEST(SameAnswers, ClosedBeamsThatRunEmpty) {
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Random random(seed);
        const int32_t n = random.Between(70, 90);  // searched, not answered from the table
        const int32_t reach = random.Between(3, n / 2);  // nodes 0 ... reach - 1 connected
        const std::vector<int32_t> via = ViaList(random, n, random.Between(4, 12));
        const int32_t a = random.Below(reach);
        const auto reports = static_cast<int64_t>(2 * via.size());
        for (const int64_t breakAt : {int64_t{-1}, int64_t{2}, reports / 2 + 1, reports - 2}) {
            SCOPED_TRACE("Break at report " + std::to_string(breakAt));
            Pair graphs;
            graphs.n = n;
            graphs.fast.SetNodeCount(n);
            graphs.slow.SetNodeCount(n);
            Random weights(seed);
            for (int32_t v = 1; v < reach; ++v) {
                for (int32_t u : {v - 1, static_cast<int32_t>(weights.Below(v))}) {
                    const double w = weights.Between(1, 5);
                    graphs.fast.AddEdge(u, v, w, 1);
                    graphs.slow.AddEdge(u, v, w, 1);
                }
            }
            graphs.fast.Compile();
            graphs.slow.Compile();
            CompareRun(graphs, true, breakAt,
                       [&](auto& graph, CRoute& out) { graph.BeamBothWays(a, a, via, 3, out); });
        }
    }
}

}  // namespace
}  // namespace trovik
