/*
 * Builds each stock map into a document that already holds a stray node and checks that the build
 * replaced it. The checks cover the map name, picture size, counts, first and last node names, key
 * edge 0 with weight 100, and every other weight equal to 100 x its length / the key edge's
 * length. A second test spot-checks Sample 2's mirrored nodes and Sample 3's one-way square and
 * two-way short cuts.
 */
#include "mapdata/StockMaps.h"

#include <gtest/gtest.h>

#include <cstring>

#include "mapdata/CMapDocument.h"

namespace trovik::mapdata {
namespace {

// One row per stock map, in the order StockMaps() returns them, so the test parameter indexes
// both.
struct Expected {
    const char* name;
    int32_t width, height, nodes, edges;
    const char16_t* firstNodeName;
    const char16_t* lastNodeName;
};

class StockMapsTest : public testing::TestWithParam<size_t> {};

const Expected kExpected[] = {
    {"Sample 1", 460, 400, 9, 14, u"Node 0", u"Node 8"},
    {"Sample 2", 1274, 1168, 28, 40, u"Node 0", u"Node 27"},
    {"Sample 3", 636, 584, 16, 23, u"Node 0", u"Node 15"},
    {"Metro", 636, 584, 35, 40, u"Station 1", u"Station 35"},
};

TEST_P(StockMapsTest, BuildsTheMapWithEveryWeightScaledToTheKeyEdge) {
    const Expected& want = kExpected[GetParam()];
    CMapDocument doc;
    doc.AddNode(1, 1, 0, u"left over");
    BuildStockMap(doc, StockMaps()[GetParam()]);

    // The ASCII name is widened char by char to compare with the stored UTF-16 name.
    EXPECT_EQ(doc.mapName(), Name(std::u16string(want.name, want.name + strlen(want.name))));
    EXPECT_EQ(doc.scene().mapWidth, want.width);
    EXPECT_EQ(doc.scene().mapHeight, want.height);
    ASSERT_EQ(doc.nodeCount(), want.nodes);
    ASSERT_EQ(doc.edgeCount(), want.edges);
    EXPECT_EQ(doc.GetNodeName(0), Name(want.firstNodeName));
    EXPECT_EQ(doc.GetNodeName(want.nodes - 1), Name(want.lastNodeName));

    const CMapScene& scene = doc.scene();
    EXPECT_EQ(scene.keyEdge, 0);
    EXPECT_EQ(doc.GetEdgeWeight1(0), 100.0);
    // Taken from the built scene, so the check follows the actual node positions rather than
    // restating numbers.
    const double keyLength = scene.EdgeLength(scene.edges[0]);
    for (int32_t e = 1; e < doc.edgeCount(); ++e) {
        EXPECT_DOUBLE_EQ(doc.GetEdgeWeight1(e),
                         100.0 * scene.EdgeLength(scene.edges[e]) / keyLength)
            << "edge " << e;
    }
}

// Indices 0 to 3 cover all four rows of kExpected.
INSTANTIATE_TEST_SUITE_P(AllFour, StockMapsTest, testing::Values(0u, 1u, 2u, 3u));

TEST(StockMaps, SampleTwoMirrorsItsBasePointsAndSampleThreeHasAOneWaySquare) {
    CMapDocument doc;
    BuildStockMap(doc, StockMaps()[1]);
    EXPECT_EQ(doc.GetEdgeRefNode1(0), 0);
    EXPECT_EQ(doc.GetEdgeRefNode2(0), 4);
    // Base point 3 is (542, 48): nodes 12 ... 15 mirror it about both centre lines.
    EXPECT_EQ(doc.GetNodeX(13), 1274 - 542);
    EXPECT_EQ(doc.GetNodeY(14), 1168 - 48);

    BuildStockMap(doc, StockMaps()[2]);
    EXPECT_EQ(doc.GetNodeType(2), 1);
    EXPECT_EQ(doc.GetEdgeType2(6, 9), 0);  // edge 6-9 runs from 6 to 9 only
    EXPECT_EQ(doc.GetEdgeRefNode1(16), 6);
    EXPECT_EQ(doc.GetEdgeType1(20), 1);  // the short cuts are two-way
}

}  // namespace
}  // namespace trovik::mapdata
