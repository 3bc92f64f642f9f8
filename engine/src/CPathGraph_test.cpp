// The graph store, Compile and point-to-point routes.

#include <gtest/gtest.h>

#include "EngineTestGraphs.h"
#include "TestedGraph.h"

namespace trovik {
namespace {

using testing::Build;
using testing::Graph;
using testing::RandomEdges;
using testing::TestEdge;

CRoute Route(Graph& graph, int32_t a, int32_t b) {
    CRoute out;
    graph.ShortestRoute(a, b, out);
    return out;
}

// The same edges on `nodeCount` nodes and on one more, isolated node: the first graph
// answers from its route table (at most 64 nodes), the second by searching.
struct TableAndSearch {
    Graph table, search;
    TableAndSearch(int32_t nodeCount, const std::vector<TestEdge>& edges) {
        Build(table, nodeCount, edges);
        Build(search, nodeCount <= kRouteTableLimit ? kRouteTableLimit + 1 : nodeCount, edges);
    }
};

TEST(GraphStore, SettingTheNodeCountDropsEdgesAndClearEmptiesTheStore) {
    Graph graph;
    Build(graph, 3, {{0, 1, 1.0}, {1, 2, 1.0}});
    graph.SetNodeCount(5);
    EXPECT_EQ(graph.nodeCount(), 5);
    EXPECT_EQ(graph.edgeCount(), 0);
    graph.SetNodeCount(-3);
    EXPECT_EQ(graph.nodeCount(), 0);
    Build(graph, 3, {{0, 1, 1.0}});
    graph.Clear();
    EXPECT_EQ(graph.nodeCount(), 0);
    EXPECT_EQ(graph.edgeCount(), 0);
    EXPECT_FALSE(graph.compiled());
}

TEST(GraphStore, MatrixTakesTheLastParallelEdgeAndOneWayEdgesFillOneCell) {
    Graph graph;
    Build(graph, 6,
          {{2, 5, 4.0, 0}, {2, 5, 7.5, 0}, {3, 1, 2.0, 1}, {4, 0, 3.0, 0}, {0, 4, 6.0, 2}});
    EXPECT_EQ(graph.edgeCount(), 5);
    EXPECT_EQ(graph.DirectWeight(2, 5), 7.5);
    EXPECT_EQ(graph.DirectWeight(5, 2), 0.0);
    EXPECT_EQ(graph.DirectWeight(3, 1), 2.0);
    EXPECT_EQ(graph.DirectWeight(1, 3), 2.0);
    EXPECT_EQ(graph.DirectWeight(4, 0), 3.0);
    EXPECT_EQ(graph.DirectWeight(0, 4), 6.0);
}

TEST(GraphStore, RouteTableUpToSixtyFourNodes) {
    Graph graph;
    Build(graph, 64, RandomEdges(64, 10, 0, 1));
    EXPECT_TRUE(graph.tableMode());
    EXPECT_TRUE(graph.hasRouteTable());
    Build(graph, 65, RandomEdges(65, 10, 0, 1));
    EXPECT_FALSE(graph.tableMode());
    EXPECT_FALSE(graph.hasRouteTable());
    graph.SetNodeCount(0);
    graph.Compile();
    EXPECT_TRUE(graph.compiled());
    EXPECT_FALSE(graph.Connectivity());  // no matrix
}

TEST(GraphStore, AnyChangeAfterCompileLeavesTheStoreUncompiled) {
    Graph graph;
    EXPECT_FALSE(graph.compiled());
    Build(graph, 3, {{0, 1, 1.0}});
    EXPECT_TRUE(graph.compiled());
    graph.AddEdge(1, 2, 1.0, 1);
    EXPECT_FALSE(graph.compiled());
    graph.Compile();
    graph.SetNodeCount(3);
    EXPECT_FALSE(graph.compiled());
}

TEST(ShortestRoute, RouteToItself) {
    const std::vector<TestEdge> selfLoops = {{4, 4, 2.0}, {5, 5, 2.0}, {4, 5, 1.0}};
    TableAndSearch graphs(10, selfLoops);
    // The table's diagonal is always the empty route, self-loop or not.
    EXPECT_EQ(Route(graphs.table, 4, 4), CRoute{});
    EXPECT_EQ(Route(graphs.table, 7, 7), CRoute{});
    // A search gives the one-node route, or the self-loop through the direct-edge shortcut.
    EXPECT_EQ(Route(graphs.search, 7, 7), (CRoute{{7}, 0.0}));
    EXPECT_EQ(Route(graphs.search, 4, 4), (CRoute{{4, 4}, 2.0}));
}

struct RouteCase {
    const char* name;
    int32_t nodeCount;
    std::vector<TestEdge> edges;
    int32_t a, b;
    CRoute expected;
};

// Each case holds in table mode and in search mode.
const RouteCase kRouteCases[] = {
    {"one-way edge forwards", 2, {{0, 1, 5.0, 0}}, 0, 1, {{0, 1}, 5.0}},
    {"one-way edge backwards", 2, {{0, 1, 5.0, 0}}, 1, 0, {}},
    {"direct edge beats a lighter detour",
     3,
     {{0, 1, 10.0}, {0, 2, 1.0}, {2, 1, 1.0}},
     0,
     1,
     {{0, 1}, 10.0}},
    {"direct edge of weight 0 is searched",
     3,
     {{0, 1, 0.0, 0}, {0, 2, 1.5, 0}, {2, 1, 1.5, 0}},
     0,
     1,
     {{0, 1}, 0.0}},
    {"lowest index settles first",
     4,
     {{0, 1, 1.0}, {0, 2, 1.0}, {1, 3, 1.0}, {2, 3, 1.0}},
     0,
     3,
     {{0, 1, 3}, 2.0}},
    {"lowest index settles first, listed the other way",
     4,
     {{0, 2, 1.0}, {0, 1, 1.0}, {2, 3, 1.0}, {1, 3, 1.0}},
     0,
     3,
     {{0, 1, 3}, 2.0}},
    {"first parent to reach a node keeps it",
     5,
     {{0, 2, 1.0}, {0, 1, 2.0}, {2, 3, 2.0}, {1, 3, 1.0}, {3, 4, 1.0}},
     0,
     4,
     {{0, 2, 3, 4}, 4.0}},
    {"a zero-weight edge improves a node already reached",
     4,
     {{0, 1, 1.0}, {1, 3, 2.0}, {0, 2, 2.0}, {2, 3, 1.0}, {1, 2, 0.0}},
     0,
     3,
     {{0, 1, 2, 3}, 2.0}},
    {"the last parallel edge sets the shortcut",
     2,
     {{0, 1, 4.0}, {0, 1, 7.0}},
     0,
     1,
     {{0, 1}, 7.0}},
    {"no route", 3, {{0, 1, 1.0, 0}}, 0, 2, {}},
    {"type 2 is one-way too", 3, {{1, 0, 1.0, 2}, {1, 2, 1.0, 255}}, 0, 2, {}},
};

TEST(ShortestRoute, EdgeCasesAndTieBreaksInTableAndSearchMode) {
    for (const RouteCase& c : kRouteCases) {
        SCOPED_TRACE(c.name);
        TableAndSearch graphs(c.nodeCount, c.edges);
        EXPECT_EQ(Route(graphs.table, c.a, c.b), c.expected);
        EXPECT_EQ(Route(graphs.search, c.a, c.b), c.expected);
    }
}

// Tables of graphs whose edges are all two-way hold each route once and its reverse for the
// way back; every other graph is searched pair by pair. Either way a table answer equals what
// a search gives for the same pair (or its reverse).
TEST(ShortestRoute, TableAgreesWithSearchAtSixtyFourAndSixtyFiveNodes) {
    for (int32_t oneWayPercent : {0, 40}) {
        SCOPED_TRACE(oneWayPercent);
        const std::vector<TestEdge> edges = RandomEdges(64, 90, oneWayPercent, 7);
        TableAndSearch graphs(64, edges);
        ASSERT_TRUE(graphs.table.tableMode());
        ASSERT_FALSE(graphs.search.tableMode());
        for (int32_t a = 0; a < 64; ++a) {
            for (int32_t b = 0; b < 64; ++b) {
                if (a == b) {
                    continue;
                }
                const CRoute table = Route(graphs.table, a, b);
                if (oneWayPercent == 0 && a > b) {
                    ASSERT_EQ(table, Reversed(Route(graphs.search, b, a))) << a << "->" << b;
                } else {
                    ASSERT_EQ(table, Route(graphs.search, a, b)) << a << "->" << b;
                }
            }
        }
    }
}

// One-way edges of types 2 ... 255: the way back is searched, not mirrored, so an edge that
// leads straight to the target is found and no route runs an edge backwards.
TEST(ShortestRoute, RouteTableSearchesBothWaysWhenAnyEdgeIsOneWay) {
    Graph graph;
    Build(graph, 3, {{1, 0, 2.0, 2}, {1, 2, 3.0, 1}});
    ASSERT_TRUE(graph.tableMode());
    EXPECT_EQ(Route(graph, 1, 0), (CRoute{{1, 0}, 2.0}));
    EXPECT_EQ(Route(graph, 0, 1), CRoute{});
    EXPECT_EQ(Route(graph, 2, 0), (CRoute{{2, 1, 0}, 5.0}));
    EXPECT_EQ(Route(graph, 0, 2), CRoute{});
}

TEST(ReachesAll, FollowsEdgeDirections) {
    Graph graph;
    Build(graph, 1, {});
    EXPECT_FALSE(graph.ReachesAll(0, 0, {}));
    Build(graph, 4, {{0, 1, 1.0, 0}, {1, 2, 1.0, 0}});
    const int32_t one[] = {1};
    EXPECT_TRUE(graph.ReachesAll(0, 2, one));
    EXPECT_FALSE(graph.ReachesAll(2, 0, one));
    const int32_t withUnreached[] = {1, 3};
    EXPECT_FALSE(graph.ReachesAll(0, 2, withUnreached));
}

#ifdef TROVIK_TEST_REFERENCE
// The engine keeps these lists as adjacency lists built once; the sameness test compares
// every search it runs on them with the transcription's.
TEST(IncidentEdges, TwoWayEdgesFromEitherEndOneWayOnlyFromTheFirst) {
    Graph graph;  // not compiled: no search has settled a node
    graph.SetNodeCount(3);
    for (const TestEdge& e : std::vector<TestEdge>{
             {0, 1, 1.0}, {1, 0, 1.0, 0}, {2, 1, 1.0, 2}, {1, 2, 1.0, 2}, {1, 1, 1.0}}) {
        graph.AddEdge(e.index1, e.index2, e.weight, static_cast<uint8_t>(e.type));
    }
    EXPECT_EQ(graph.IncidentEdges(1), (std::vector<int32_t>{0, 1, 3, 4}));
    EXPECT_EQ(graph.IncidentEdges(0), (std::vector<int32_t>{0}));
}
#endif

}  // namespace
}  // namespace trovik
