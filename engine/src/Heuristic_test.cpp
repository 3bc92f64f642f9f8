// The heuristic for many via nodes: window plan, beam width, greedy and beam searches from
// both ends, window improvement.
#include <gtest/gtest.h>

#include "EngineTestGraphs.h"
#include "TestedGraph.h"

namespace trovik {
namespace {

using testing::Build;
using testing::Graph;
using testing::RandomEdges;
using testing::Range;
using testing::TestEdge;
using testing::Travellable;

std::vector<TestEdge> PathEdges(int32_t nodeCount) {
    std::vector<TestEdge> edges;
    for (int32_t v = 0; v + 1 < nodeCount; ++v) {
        edges.push_back({v, v + 1, 1.0});
    }
    return edges;
}

TEST(WindowPlan, TilesTheRouteWithWindowsOfFour) {
    const std::pair<int32_t, std::vector<int32_t>> cases[] = {
        {20, {4, 4, 4, 3}},
        {21, {4, 4, 4, 4}},
        {23, {4, 4, 4, 6}},
        {24, {4, 4, 5, 6}},
        {14, {5, 6}},
        {10, {4, 3}},
        {9, {7}},
        {5, {3}},
        {4, {}},
        {0, {}},
    };
    for (const auto& [length, windows] : cases) {
        EXPECT_EQ(WindowPlan(length), windows) << length << " route nodes";
    }
}

TEST(BeamWidth, ShrinksWithTheViaCountAndGrowsWithTheLevelWithinBounds) {
    struct Case {
        int32_t k, level, width;
    };
    const Case cases[] = {
        {11, 0, 32000},
        {15, 4, 64000},
        {20, 4, 32000},
        {16, 0, 16000},
        {23, 0, 16000},
        {24, 0, 12000},
        {31, 1, 15000},
        {32, 0, 8000},
        {47, 0, 8000},
        {48, 0, 6000},
        {500, 9, 19500},
        {11, -3, 8000},
        {11, -4, 1},
        {11, -100, 1},
        {11, 2147483647, 1000000},
        {48, -2147483647 - 1, 1},
        {11, 121, 1000000},
        {11, 120, 992000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BeamWidth(c.k, c.level), c.width) << c.k << " via nodes, level " << c.level;
    }
}

TEST(GreedyRoute, ViaNodesAlongOneRouteInListOrderGiveThatRoute) {
    Graph graph;
    Build(graph, 13, PathEdges(13));
    CRoute out;
    graph.GreedyRoute(0, 12, Range(1, 11), out);
    EXPECT_EQ(out, (CRoute{Range(0, 12), 12.0}));
}

// Two equally heavy ways through via nodes 1 and 2: from 0 the search meets 1 first, from 3
// it meets 1 first too, so the two answers differ; a tie takes the answer from B, reversed.
TEST(BothWays, TieGoesToTheSearchFromB) {
    Graph graph;
    Build(graph, 4, {{0, 1, 1.0}, {0, 2, 1.0}, {1, 3, 1.0}, {2, 3, 1.0}, {1, 2, 1.0}});
    const std::vector<int32_t> via = {1, 2};
    CRoute fromA, greedy, beam;
    graph.BeamRoute(0, 3, via, 10, fromA);
    EXPECT_EQ(fromA, (CRoute{{0, 1, 2, 3}, 3.0}));
    graph.BeamBothWays(0, 3, via, 10, beam);
    EXPECT_EQ(beam, (CRoute{{0, 2, 1, 3}, 3.0}));
    graph.GreedyBothWays(0, 3, via, greedy);
    EXPECT_EQ(greedy, (CRoute{{0, 2, 1, 3}, 3.0}));
}

TEST(ImproveWindows, ReordersAWindowOnlyWhenThatIsLighter) {
    Graph graph;
    Build(graph, 13, PathEdges(13));
    const CRoute straight{Range(0, 12), 12.0};
    CRoute out;
    graph.ImproveWindows(straight, WindowPlan(13), out);
    EXPECT_EQ(out, straight);
    // The first window holds 2, 1, 3, 4 between 0 and 5; the second is already in order.
    const CRoute zigzag{{0, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 14.0};
    graph.ImproveWindows(zigzag, WindowPlan(13), out);
    EXPECT_EQ(out, straight);
}

// In search mode a leg from a node to itself is the one-node route, so a window that meets a
// node twice can shorten the route; windows that would then reach past its end are left out.
TEST(ImproveWindows, StopsAtTheEndOfARouteThatGotShorter) {
    Graph graph;
    Build(graph, 70, PathEdges(70));
    const CRoute doubledBack{{0, 1, 2, 1, 2, 3, 4, 5}, 7.0};
    const int32_t windows[] = {3, 3};
    CRoute out;
    graph.ImproveWindows(doubledBack, windows, out);
    EXPECT_EQ(out, (CRoute{{0, 1, 2, 3, 4, 5}, 5.0}));
}

// In table mode the leg from a node to itself is no route, so a window holding one node twice
// in a row has no admissible order at all; the route stays as it was.
TEST(ImproveWindows, WindowWithoutAnAdmissibleOrderLeavesTheRoute) {
    Graph graph;
    Build(graph, 13, PathEdges(13));
    const CRoute repeated{{0, 1, 1, 2}, 2.0};
    const int32_t windows[] = {2};
    CRoute out;
    graph.ImproveWindows(repeated, windows, out);
    EXPECT_EQ(out, repeated);
}

// Every candidate of the first level that the width keeps already holds all via nodes, so
// the beam empties before its last level; the tour is then the greedy one.
TEST(RouteThrough, BeamThatEmptiesEarlyLeavesTheGreedyRoute) {
    std::vector<TestEdge> edges = {{0, 1, 1.0}};
    for (int32_t v = 1; v < 11; ++v) {
        edges.push_back({v, v + 1, 0.0});
    }
    Graph graph;
    Build(graph, 12, edges);
    graph.SetHeuristicLevel(-4);  // a beam of width 1
    std::vector<int32_t> via = Range(1, 10);
    via.insert(via.begin(), 11);
    CRoute beam, greedy, out;
    graph.BeamBothWays(0, 0, via, 1, beam);
    EXPECT_EQ(beam, CRoute{});
    graph.GreedyBothWays(0, 0, via, greedy);
    ASSERT_FALSE(greedy.empty());
    graph.RouteThrough(0, 0, via, out);
    EXPECT_EQ(out, greedy);
}

TEST(RouteThrough, ElevenViaNodesNeverDoWorseThanGreedyAndABreakGivesGreedy) {
    Graph graph;
    Build(graph, 30, RandomEdges(30, 40, 0, 3));
    graph.SetHeuristicLevel(-3);
    const std::vector<int32_t> via = {3, 27, 8, 15, 22, 1, 11, 19, 25, 6, 13};
    CRoute greedy, out;
    graph.GreedyBothWays(0, 29, via, greedy);
    graph.RouteThrough(0, 29, via, out);
    EXPECT_LE(out.weight, greedy.weight);

    uint32_t now = 0;
    graph.SetTickSource([&] { return now += 1000; });
    graph.SetProgressTarget([&](int32_t v) {
        if (v >= 2) {
            graph.RequestBreak();  // the beam search has begun
        }
    });
    graph.RouteThrough(0, 29, via, out);
    EXPECT_EQ(out, greedy);
}

// Searching from B on a graph with one-way edges must not hand back a route that runs them
// backwards. On a one-way ring both greedy routes weigh the same and the tie goes to B.
TEST(RouteThrough, StepsFromBFollowOneWayEdges) {
    std::vector<TestEdge> ring;
    for (int32_t v = 0; v < 13; ++v) {
        ring.push_back({v, (v + 1) % 13, 1.0, v % 2 == 0 ? 0 : 2});
    }
    Graph graph;
    Build(graph, 13, ring);
    CRoute tour;
    graph.TourThroughAll(0, tour);
    std::vector<int32_t> around = Range(0, 12);
    around.push_back(0);
    EXPECT_EQ(tour, (CRoute{around, 13.0}));

    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const std::vector<TestEdge> edges = RandomEdges(40, 60, 70, seed);
        Build(graph, 40, edges);
        graph.SetHeuristicLevel(-4);
        const std::vector<int32_t> via = {5, 9, 13, 17, 21, 25, 29, 33, 37, 2, 6, 10};
        graph.RouteThrough(0, 39, via, tour);
        ASSERT_FALSE(tour.empty());
        EXPECT_TRUE(Travellable(edges, tour.nodes));
        CRoute greedy, beam;
        graph.GreedyBothWays(0, 39, via, greedy);
        graph.BeamBothWays(0, 39, via, 1, beam);
        EXPECT_TRUE(Travellable(edges, greedy.nodes));
        EXPECT_TRUE(Travellable(edges, beam.nodes));
    }
}

// Legs without a route in one-way graphs make candidates inadmissible instead of joining
// routes that do not meet.
TEST(RouteThrough, HeuristicSkipsViaNodesItCannotReachFromWhereItIs) {
    // 0 reaches everything; 1 ... 12 form a one-way chain, and 12 leads to 13.
    std::vector<TestEdge> edges;
    for (int32_t v = 1; v <= 12; ++v) {
        edges.push_back({0, v, 5.0, 0});
        edges.push_back({v, v + 1, 1.0, 0});
    }
    Graph graph;
    Build(graph, 14, edges);
    const std::vector<int32_t> via = {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    CRoute greedy, beam, out;
    graph.GreedyRoute(0, 13, via, greedy);
    EXPECT_EQ(greedy, CRoute{});  // from 12 no via node is left in reach
    graph.BeamRoute(0, 13, via, 1000, beam);
    EXPECT_EQ(beam, (CRoute{Range(0, 13), 5.0 + 12.0}));
    graph.RouteThrough(0, 13, via, out);
    EXPECT_EQ(out, beam);
}

}  // namespace
}  // namespace trovik
