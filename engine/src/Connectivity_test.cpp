// Connectivity, InOneComponent and the skeleton.
#include <gtest/gtest.h>

#include "CPathGraph.h"
#include "EngineTestGraphs.h"

namespace trovik {
namespace {

using testing::Build;
using testing::TestEdge;

// With fewer than two entries the answer is true, even for node 99 on an engine with no nodes.
TEST(InOneComponent, FewerThanTwoEntriesAreTrueEvenOnAnEmptyGraph) {
    auto engine = CreateTrovik();
    EXPECT_TRUE(engine->InOneComponent({}));
    const int32_t unchecked[] = {99};
    EXPECT_TRUE(engine->InOneComponent(unchecked));
}

// Only the one-way edge 1 to 0 exists. The list starting with 1 is true and the one starting with
// 0 is false, so every entry must be reached from the first. The answer comes from the added edges
// with no Compile.
TEST(InOneComponent, FollowsEdgeDirectionsWithoutCompile) {
    auto engine = CreateTrovik();
    engine->setNodeCount(3);
    engine->AddEdge(1, 0, 1.0, 0);
    const int32_t zeroFirst[] = {0, 1};
    const int32_t oneFirst[] = {1, 0};
    const int32_t withIsolated[] = {1, 0, 2};
    EXPECT_FALSE(engine->InOneComponent(zeroFirst));
    EXPECT_TRUE(engine->InOneComponent(oneFirst));
    EXPECT_FALSE(engine->InOneComponent(withIsolated));
}

struct ConnectivityCase {
    const char* name;
    int32_t nodeCount;
    std::vector<TestEdge> edges;
    bool connected;
};

TEST(Connectivity, EveryNodeReachableFromNodeZero) {
    // Type 0 edges count only from index1 to index2, and a chain of type 2 edges from 0 also
    // connects. No nodes is not connected, while a single node is.
    const ConnectivityCase cases[] = {
        {"no nodes", 0, {}, false},
        {"one node", 1, {}, true},
        {"two nodes, edge of weight 0", 2, {{0, 1, 0.0}}, false},
        {"two nodes, one-way edge from 1", 2, {{1, 0, 1.0, 0}}, false},
        {"two nodes, one-way edge from 0", 2, {{0, 1, 1.0, 0}}, true},
        {"three nodes, edges of weight 0", 3, {{0, 1, 0.0}, {1, 2, 0.0}}, true},
        {"one-way chain from 0", 3, {{0, 1, 1.0, 0}, {1, 2, 1.0, 2}}, true},
        {"one-way chain towards 0", 3, {{2, 1, 1.0, 0}, {1, 0, 1.0, 0}}, false},
        {"isolated node", 4, {{0, 1, 1.0}, {1, 2, 1.0}}, false},
    };
    for (const ConnectivityCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPathGraph graph;
        Build(graph, c.nodeCount, c.edges);
        EXPECT_EQ(graph.Connectivity(), c.connected);
    }
}

// Connectivity is false before any Compile and again once an edge is added after one. SpanningTree
// then empties the caller's tree and sets the weight to 0.
TEST(Connectivity, UncompiledGraphIsNotConnectedAndHasNoSkeleton) {
    CPathGraph graph;
    graph.SetNodeCount(1);
    EXPECT_FALSE(graph.Connectivity());
    Build(graph, 3, {{0, 1, 1.0}, {1, 2, 1.0}});
    graph.AddEdge(0, 2, 1.0, 1);
    EXPECT_FALSE(graph.Connectivity());
    std::vector<int32_t> tree = {7};
    double weight = 7.0;
    graph.SpanningTree(tree, weight);
    EXPECT_TRUE(tree.empty());
    EXPECT_EQ(weight, 0.0);
}

struct SkeletonCase {
    const char* name;
    int32_t nodeCount;
    std::vector<TestEdge> edges;
    std::vector<int32_t> tree;
    double weight;
};

TEST(Skeleton, GrowsTheCheapestLinkFromNodeZero) {
    // A tree lists edge indexes in the order they join, growing from node 0. In the triangle that
    // is edge 0 (weight 1) then edge 1 (weight 2), total 3. With ties at weight 1, edge 2 to node
    // 1 comes first.
    const SkeletonCase cases[] = {
        {"triangle", 3, {{0, 1, 1.0}, {1, 2, 2.0}, {0, 2, 3.0}}, {0, 1}, 3.0},
        {"a type-0 edge refuses the graph", 3, {{0, 1, 1.0}, {1, 2, 2.0}, {0, 2, 3.0, 0}}, {}, 0.0},
        {"type-2 edges are fine", 3, {{1, 0, 1.0, 2}, {2, 1, 2.0, 2}, {0, 2, 3.0, 2}}, {0, 1}, 3.0},
        {"two nodes", 2, {{0, 1, 5.0}}, {0}, 5.0},
        {"two nodes, joined by a later edge", 2, {{0, 0, 1.0}, {1, 1, 2.0}, {0, 1, 5.0}}, {2}, 5.0},
        {"two nodes, edge of weight 0", 2, {{0, 1, 0.0}}, {}, 0.0},
        {"one node", 1, {}, {}, 0.0},
        {"isolated node", 4, {{0, 1, 1.0}, {1, 2, 1.0}}, {}, 0.0},
        {"ties go to the lower node", 4, {{0, 3, 1.0}, {0, 2, 1.0}, {0, 1, 1.0}}, {2, 1, 0}, 3.0},
        {"parallel edges report the first",
         3,
         {{0, 1, 4.0}, {0, 1, 1.0}, {1, 2, 2.0}},
         {0, 2},
         6.0},
        // Only a link as heavy as the engine's infinity joins node 1: no tree, and no hang.
        {"infinite link", 3, {{0, 1, kInfinity}, {0, 1, 1.0}, {1, 2, 1.0}}, {}, 0.0},
    };
    for (const SkeletonCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPathGraph graph;
        Build(graph, c.nodeCount, c.edges);
        std::vector<int32_t> tree;
        // Starting the weight at -1 shows that SpanningTree overwrites it, also when it gives no
        // tree.
        double weight = -1.0;
        graph.SpanningTree(tree, weight);
        EXPECT_EQ(tree, c.tree);
        EXPECT_EQ(weight, c.weight);
    }
}

}  // namespace
}  // namespace trovik
