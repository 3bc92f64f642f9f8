// Routes through several via nodes: the direct cases, trying every order, progress and
// cancellation.
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineTestGraphs.h"
#include "TestedGraph.h"

namespace trovik {
namespace {

using testing::Build;
using testing::Graph;
using testing::RandomEdges;
using testing::TestEdge;

const std::vector<TestEdge> kPath4 = {{0, 1, 1.0}, {1, 2, 1.0}, {2, 3, 1.0}};

CRoute Through(Graph& graph, int32_t a, int32_t b, std::vector<int32_t> via) {
    CRoute out;
    graph.RouteThrough(a, b, via, out);
    return out;
}

// Makes every run asynchronous and records what it reports; each clock reading is a second
// later than the one before, so no report is dropped.
struct ProgressLog {
    std::vector<int32_t> values;
    uint32_t now = 0;
    explicit ProgressLog(Graph& graph, std::function<void(int32_t)> also = {}) {
        graph.SetTickSource([this] { return now += 1000; });
        graph.SetProgressTarget([this, also](int32_t v) {
            values.push_back(v);
            if (also) {
                also(v);
            }
        });
    }
};

TEST(RouteThrough, NoViaNodeIsThePlainRoute) {
    Graph graph;
    Build(graph, 4, kPath4);
    CRoute plain;
    graph.ShortestRoute(0, 3, plain);
    EXPECT_EQ(Through(graph, 0, 3, {}), plain);
}

TEST(RouteThrough, LighterOrderWinsOverTheGivenOne) {
    Graph graph;
    Build(graph, 4, kPath4);
    EXPECT_EQ(Through(graph, 0, 3, {2}), (CRoute{{0, 1, 2, 3}, 3.0}));
    EXPECT_EQ(Through(graph, 0, 3, {2, 1}), (CRoute{{0, 1, 2, 3}, 3.0}));
    // A tour to one via node and back does not repeat it.
    EXPECT_EQ(Through(graph, 0, 0, {2}), (CRoute{{0, 1, 2, 1, 0}, 4.0}));
}

TEST(RouteThrough, AmongEquallyHeavyOrdersTheGivenOneWins) {
    std::vector<TestEdge> complete;
    for (int32_t i = 0; i < 5; ++i) {
        for (int32_t j = i + 1; j < 5; ++j) {
            complete.push_back({i, j, 1.0});
        }
    }
    Graph graph;
    Build(graph, 5, complete);
    EXPECT_EQ(Through(graph, 0, 4, {3, 1, 2}), (CRoute{{0, 3, 1, 2, 4}, 4.0}));
    EXPECT_EQ(Through(graph, 0, 4, {2, 3, 1}), (CRoute{{0, 2, 3, 1, 4}, 4.0}));
}

// The weight is the lightest sum of legs over every order, in table and in search mode.
TEST(RouteThrough, TriesEveryOrder) {
    for (int32_t nodeCount : {20, 70}) {
        SCOPED_TRACE(nodeCount);
        Graph graph;
        Build(graph, nodeCount, RandomEdges(nodeCount, nodeCount, 30, 11));
        std::vector<int32_t> via = {13, 2, 17, 8, 5};
        const CRoute answer = Through(graph, 1, 19, via);
        double lightest = kInfinity;
        std::sort(via.begin(), via.end());
        do {
            double sum = 0.0;
            int32_t from = 1;
            for (int32_t stop : via) {
                CRoute leg;
                graph.ShortestRoute(from, stop, leg);
                sum += leg.weight;
                from = stop;
            }
            CRoute last;
            graph.ShortestRoute(from, 19, last);
            lightest = std::min(lightest, sum + last.weight);
        } while (std::next_permutation(via.begin(), via.end()));
        EXPECT_EQ(answer.weight, lightest);
        EXPECT_EQ(answer.nodes.front(), 1);
        EXPECT_EQ(answer.nodes.back(), 19);
    }
}

// A ring with heavier chords: going round is the lightest tour.
std::vector<TestEdge> RingWithChords(int32_t nodeCount) {
    std::vector<TestEdge> edges;
    for (int32_t v = 0; v < nodeCount; ++v) {
        edges.push_back({v, (v + 1) % nodeCount, 1.0});
        edges.push_back({v, (v + nodeCount / 2) % nodeCount, 3.0});
    }
    return edges;
}

TEST(RouteThrough, TourThroughAllNodesIsExactUpToElevenNodes) {
    Graph graph;
    Build(graph, 11, RingWithChords(11));
    CRoute tour;
    graph.TourThroughAll(0, tour);
    // Going round either way weighs 11; the ascending order is tried first.
    EXPECT_EQ(tour, (CRoute{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}, 11.0}));

    Build(graph, 1, {});
    graph.TourThroughAll(0, tour);
    EXPECT_EQ(tour, CRoute{});  // as the route from 0 to itself
}

TEST(RouteThrough, TourThroughTwelveNodesIsHeuristic) {
    Graph graph;
    Build(graph, 12, RingWithChords(12));
    graph.SetHeuristicLevel(-3);
    ProgressLog log(graph);
    CRoute tour;
    graph.TourThroughAll(0, tour);
    EXPECT_EQ(tour.weight, 12.0);
    EXPECT_EQ(tour.nodes.size(), 13u);
    // 1 before the greedy route, then the first beam level at the bottom of its range.
    ASSERT_GE(log.values.size(), 4u);
    EXPECT_EQ((std::vector<int32_t>(log.values.begin(), log.values.begin() + 3)),
              (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(log.values.back(), 100);
}

TEST(RouteThrough, UnreachableStopGivesNoRouteWithoutTryingOrders) {
    Graph graph;
    Build(graph, 4, {{0, 1, 1.0}, {1, 2, 1.0}});
    ProgressLog log(graph);
    EXPECT_EQ(Through(graph, 0, 2, {1, 3}), CRoute{});
    EXPECT_EQ(Through(graph, 0, 3, {1}), CRoute{});
    EXPECT_EQ(log.values, (std::vector<int32_t>{0, 100, 0, 100}));
}

// One-way graphs can reach every stop from A and still lack a leg between two stops.
TEST(RouteThrough, LegWithoutARouteMakesTheOrderInadmissible) {
    Graph graph;
    Build(graph, 4, {{0, 1, 1.0, 0}, {0, 2, 1.0, 0}, {0, 3, 1.0, 0}, {1, 3, 1.0, 0}});
    EXPECT_EQ(Through(graph, 0, 2, {1}), CRoute{});
    EXPECT_EQ(Through(graph, 0, 3, {1}), (CRoute{{0, 1, 3}, 2.0}));
    // No order at all: no route, and its weight is 0, not the engine's infinity.
    EXPECT_EQ(Through(graph, 0, 3, {1, 2}), CRoute{});
    CRoute exhaustive{{9}, 9.0};
    const int32_t via[] = {1, 2};
    graph.ExhaustiveRoute(0, 3, via, false, exhaustive);
    EXPECT_EQ(exhaustive, CRoute{});
}

TEST(RouteThrough, ReportsEveryOrderOntoOneToNinetyNine) {
    Graph graph;
    Build(graph, 4, kPath4);
    ProgressLog log(graph);
    Through(graph, 0, 3, {1, 2});
    EXPECT_EQ(log.values, (std::vector<int32_t>{0, 1, 99, 100}));
}

TEST(PostProgress, DropsReportsWithinFiveHundredMillisecondsExceptZero) {
    Graph graph;
    uint32_t now = 0;
    std::vector<int32_t> posted;
    graph.SetTickSource([&] { return now; });
    graph.PostProgress(1);  // synchronous run: nothing is reported
    graph.SetProgressTarget([&](int32_t v) { posted.push_back(v); });
    for (auto [tick, value] : std::vector<std::pair<uint32_t, int32_t>>{{100, 0},
                                                                        {400, 5},
                                                                        {601, 6},
                                                                        {1101, 7},
                                                                        {1101, 0},
                                                                        {1602, 8},
                                                                        {0xFFFFFF00u, 9},
                                                                        {0xF0u, 10},
                                                                        {0x200u, 11}}) {
        now = tick;
        graph.PostProgress(value);
    }
    EXPECT_EQ(posted, (std::vector<int32_t>{0, 6, 0, 8, 9, 11}));
}

TEST(RouteThrough, BreakStopsTheOrdersFromEightViaNodesOn) {
    const std::vector<TestEdge> edges = RandomEdges(12, 12, 0, 5);
    for (int32_t k : {6, 9}) {
        SCOPED_TRACE(k);
        std::vector<int32_t> via;
        for (int32_t v = 1; v <= k; ++v) {
            via.push_back(v);
        }
        Graph graph;
        Build(graph, 12, edges);
        const CRoute complete = Through(graph, 0, 11, via);
        ProgressLog log(graph, [&](int32_t v) {
            if (v >= 1) {
                graph.RequestBreak();
            }
        });
        EXPECT_EQ(Through(graph, 0, 11, via), k >= 8 ? CRoute{} : complete);
    }
}

TEST(RouteThrough, BreakBeforeTheRunStartsIsLost) {
    Graph graph;
    Build(graph, 12, RandomEdges(12, 12, 0, 5));
    const std::vector<int32_t> via = {1, 2, 3, 4, 5, 6, 7, 8};
    const CRoute complete = Through(graph, 0, 11, via);
    ProgressLog log(graph);
    graph.RequestBreak();
    EXPECT_EQ(Through(graph, 0, 11, via), complete);
}

}  // namespace
}  // namespace trovik
