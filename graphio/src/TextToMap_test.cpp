/*
 * Tests TextGraphToMap through the text readers. The tests check that edges survive storing and
 * reading back, that opposite and parallel edges merge as expected, that graphs a map cannot hold
 * are refused with exact messages, and that nodes are placed on a grid or by scaled positions.
 * Inputs are parsed from strings by the edge list, DIMACS or TSPLIB reader; the table-driven tests
 * read text starting with 'p' as DIMACS.
 */
#include "trovik/graphio/TextToMap.h"

#include <gtest/gtest.h>

#include <sstream>

#include "trovik/graphio/Unicode.h"
#include "mapdata/MapArray.h"

namespace trovik::graphio {
namespace {

// Parses the text with the given reader as if it came from a file named g.txt, the name that every
// expected message starts with.
TextGraph Read(TextGraph (*reader)(std::istream&, const std::string&), const std::string& text) {
    std::istringstream in(text);
    return reader(in, "g.txt");
}

// The map as a map file stores it and a reader reads it back.
mapdata::MapContent StoredAndRead(const TextGraph& graph) {
    // Round trip through the stored map array, so the checks cover what a map file keeps and not
    // only the in-memory scene.
    return mapdata::ReadMapArray(TextGraphToMap(graph, "g.txt", "g").GetMapArray());
}

TEST(TextToMap, EdgesReadBackEqualInFileOrder) {
    // Weights as small as 1e-300, or with many digits, check that doubles survive exactly; e 3 3
    // is a self-loop, and type 7 is kept as written.
    const TextGraph graph = Read(ReadEdgeList,
                                 "n 4\n"
                                 "e 0 1 0.1 1\n"
                                 "e 2 1 1e-300 0\n"
                                 "e 3 3 7.25 1\n"
                                 "e 1 3 123456789.123 7\n");
    const mapdata::MapContent map = StoredAndRead(graph);
    EXPECT_EQ(map.mapName, u"g");
    ASSERT_EQ(map.scene.nodes.size(), 4u);
    // Nodes without names are named by their numbers.
    for (size_t i = 0; i < map.scene.nodes.size(); ++i) {
        EXPECT_EQ(map.scene.nodes[i].name, ToUtf16(std::to_string(i)));
    }
    ASSERT_EQ(map.scene.edges.size(), graph.edges.size());
    for (size_t i = 0; i < graph.edges.size(); ++i) {
        const GraphEdge& e = graph.edges[i];
        // Edges are compared one to one in file order, so no merging or reordering is expected
        // here.
        EXPECT_EQ(map.scene.edges[i],
                  mapdata::CEdge(e.index1, e.index2, e.weight, static_cast<uint8_t>(e.type)))
            << "edge " << i;
    }
    EXPECT_EQ(map.scene.keyEdge, -1);
}

TEST(TextToMap, OppositeArcsOfOneWeightBecomeOneTwoWayEdge) {
    // DIMACS nodes count from 1, so arcs 1 2 and 2 1 join nodes 0 and 1. They fold into one
    // two-way edge at the first arc's place, and arc 2 3 stays one-way after it.
    const TextGraph graph = Read(ReadDimacs,
                                 "p sp 3 3\n"
                                 "a 1 2 5\n"
                                 "a 2 3 1\n"
                                 "a 2 1 5\n");
    const mapdata::MapContent map = StoredAndRead(graph);
    EXPECT_EQ(map.scene.edges, (std::vector<mapdata::CEdge>{{0, 1, 5.0, mapdata::kEdgeTwoWay},
                                                            {1, 2, 1.0, mapdata::kEdgeOneWay}}));
}

TEST(TextToMap, ParallelEdgesMergeIntoTheLightestThatGoesTheirWay) {
    using mapdata::kEdgeOneWay;
    using mapdata::kEdgeTwoWay;
    struct Case {
        const char* text;
        std::vector<mapdata::CEdge> edges;
        int64_t merged;
    };
    // Going by the expected edges, an edge list's last field 1 gives a two-way edge and 0 a
    // one-way edge. The second case shows that a lighter two-way edge replaces the first and keeps
    // its own direction, 1 to 0.
    const Case cases[] = {
        {"n 2\ne 0 1 1 1\ne 1 0 1 1\n", {{0, 1, 1.0, kEdgeTwoWay}}, 1},
        {"n 2\ne 0 1 3 1\ne 1 0 2 1\n", {{1, 0, 2.0, kEdgeTwoWay}}, 1},
        {"p sp 2 2\na 1 2 5\na 1 2 5\n", {{0, 1, 5.0, kEdgeOneWay}}, 1},
        {"p sp 2 2\na 1 2 5\na 1 2 4\n", {{0, 1, 4.0, kEdgeOneWay}}, 1},
        {"p sp 3 3\na 1 2 5\na 2 1 5\na 1 2 5\n", {{0, 1, 5.0, kEdgeTwoWay}}, 1},
        // A two-way edge covers a heavier one-way edge either way, and a lighter two-way edge
        // takes the place of a one-way edge.
        {"n 2\ne 0 1 1 1\ne 1 0 2 0\n", {{0, 1, 1.0, kEdgeTwoWay}}, 1},
        {"n 3\ne 0 1 2 0\ne 1 2 1 1\ne 1 0 1 1\n",
         {{1, 0, 1.0, kEdgeTwoWay}, {1, 2, 1.0, kEdgeTwoWay}}, 1},
        // Two pairs of opposite arcs between two nodes, as the Rome road graph has them.
        {"p sp 2 4\na 1 2 7\na 2 1 7\na 1 2 3\na 2 1 3\n", {{0, 1, 3.0, kEdgeTwoWay}}, 1},
    };
    for (const Case& c : cases) {
        const TextGraph graph = Read(c.text[0] == 'p' ? ReadDimacs : ReadEdgeList, c.text);
        // merged starts at -1, so a missing write fails the check.
        int64_t merged = -1;
        const mapdata::CMapDocument document = TextGraphToMap(graph, "g.txt", "g", {}, &merged);
        EXPECT_EQ(document.scene().edges, c.edges) << c.text;
        EXPECT_EQ(merged, c.merged) << c.text;
    }
}

struct Refused {
    const char* text;
    const char* message;
};

class TextToMapRefuses : public testing::TestWithParam<Refused> {};

TEST_P(TextToMapRefuses, WhatAMapCannotHold) {
    const std::string text = GetParam().text;
    const TextGraph graph = Read(text[0] == 'p' ? ReadDimacs : ReadEdgeList, text);
    // TextGraphToMap must throw GraphFileError with exactly the expected text; returning normally
    // fails the test.
    try {
        TextGraphToMap(graph, "g.txt", "g");
        ADD_FAILURE() << "no error";
    } catch (const GraphFileError& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

// Messages name nodes as the file numbers them. DIMACS arcs 1 2 and then 2 1, weighing 5 and 6,
// report nodes 2 and 1, taken from the second arc. 65537 nodes is one over the limit.
INSTANTIATE_TEST_SUITE_P(
    Graphs, TextToMapRefuses,
    testing::Values(
        Refused{"p sp 2 1\na 1 2 0\n",
                "g.txt: the edge from node 1 to node 2 weighs 0; a map holds positive weights "
                "only"},
        Refused{"p sp 2 2\na 1 2 5\na 2 1 6\n",
                "g.txt: nodes 2 and 1 are joined by edges that each go a way the other cannot; a "
                "map holds one edge per pair of nodes"},
        // The lighter way is one-way: neither edge can stand for the other.
        Refused{"n 2\ne 0 1 1 0\ne 0 1 2 1\n",
                "g.txt: nodes 0 and 1 are joined by edges that each go a way the other cannot; a "
                "map holds one edge per pair of nodes"},
        Refused{"n 65537\n",
                "g.txt: 65537 nodes; a map file numbers the nodes of its edges 0 ... 65535"}));

// Node coordinates in index order, so whole layouts can be compared at once.
std::vector<mapdata::CVertex> Points(const mapdata::CMapDocument& document) {
    std::vector<mapdata::CVertex> points;
    for (int32_t i = 0; i < document.nodeCount(); ++i) {
        points.emplace_back(document.GetNodeX(i), document.GetNodeY(i));
    }
    return points;
}

TEST(TextToMap, NodesWithoutPositionsGoOnAGridRowByRow) {
    const auto document = TextGraphToMap(Read(ReadEdgeList, "n 5\n"), "g.txt", "g");
    // Five nodes make 3 columns and 2 rows, so inside the margins the map is two spacings wide and
    // one tall.
    const int32_t m = kMapMargin, d = kGridSpacing;
    EXPECT_EQ(Points(document),
              (std::vector<mapdata::CVertex>{
                  {m, m}, {m + d, m}, {m + 2 * d, m}, {m, m + d}, {m + d, m + d}}));
    EXPECT_EQ(document.scene().mapWidth, 2 * m + 2 * d);
    EXPECT_EQ(document.scene().mapHeight, 2 * m + d);
}

TEST(TextToMap, PositionsScaleIntoTheMapWithNorthUp) {
    const std::string head = "TYPE: TSP\nDIMENSION: 3\nEDGE_WEIGHT_TYPE: ";
    // In the flat case, x from 100 to 300 sets the scale to span / 200, so y from 0 to 100 takes
    // half the span in height. Since y is flipped, the node at y 100 sits on the top margin.
    const int32_t m = kMapMargin, s = kPositionedSpan;
    // x to the east, y to the north, the longer extent (x, 200) scaled to the span.
    const auto flat = TextGraphToMap(
        Read(ReadTsplib, head + "EUC_2D\nNODE_COORD_SECTION\n1 100 0\n2 300 50\n3 200 100\n"),
        "g.txt", "g");
    EXPECT_EQ(Points(flat),
              (std::vector<mapdata::CVertex>{{m, m + s / 2}, {m + s, m + s / 4}, {m + s / 2, m}}));
    EXPECT_EQ(flat.scene().mapWidth, 2 * m + s);
    EXPECT_EQ(flat.scene().mapHeight, 2 * m + s / 2);
    // GEO gives latitude first: the node with the greatest longitude lies furthest east.
    const auto geo = TextGraphToMap(
        Read(ReadTsplib, head + "GEO\nNODE_COORD_SECTION\n1 10.0 20.0\n2 10.0 30.0\n3 15.0 20.0\n"),
        "g.txt", "g");
    // Longitudes 20, 30 and 20 become x, and latitudes 10, 10 and 15 become y. The 10-degree x
    // extent sets the scale, and the node at latitude 15 lies on the top margin.
    EXPECT_EQ(Points(geo),
              (std::vector<mapdata::CVertex>{{m, m + s / 2}, {m + s, m + s / 2}, {m, m}}));
}

}  // namespace
}  // namespace trovik::graphio
