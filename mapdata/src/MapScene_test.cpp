/*
 * Exercises CMapDocument's editing model through its public calls. Removing nodes and edges
 * renumbers what remains. The key edge fixes a weight-per-pixel unit that every other edge's
 * weight follows, and edges are found by their ends in either order. Colours, names and
 * nearest-node searches come back as expected, bad indices throw before any undo step, Clear
 * resets the model, and loaded pictures are padded and set the map size. Most tests build one of
 * two small fixtures and compare weights, with EXPECT_DOUBLE_EQ, against values worked out from
 * pixel lengths.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

#include "mapdata/CMapDocument.h"

namespace trovik::mapdata {
namespace {

// Pair of end node indices, compared field by field so a whole edge list can be checked with one
// EXPECT_EQ.
struct EdgeEnds {
    int32_t node1;
    int32_t node2;
    friend bool operator==(const EdgeEnds&, const EdgeEnds&) = default;
};

// Lists every edge's ends in storage order, so a test sees both which edges survived and how their
// node indices were renumbered.
std::vector<EdgeEnds> Ends(const CMapDocument& map) {
    std::vector<EdgeEnds> ends;
    for (const CEdge& e : map.scene().edges) {
        ends.push_back({e.node1, e.node2});
    }
    return ends;
}

// Nodes 0 ... 4 on a line, 100 pixels apart, and edges (0,2) length 200, (2,4) length 200,
// (3,4) length 100.
CMapDocument FiveNodesThreeEdges() {
    CMapDocument map;
    for (int32_t i = 0; i < 5; ++i) {
        map.AddNode(i * 100, 0, 0, u"n");
    }
    // Weights are positive so that each edge is actually added.
    map.AddEdge(0, 2, 1.0, kEdgeTwoWay);
    map.AddEdge(2, 4, 1.0, kEdgeTwoWay);
    map.AddEdge(3, 4, 1.0, kEdgeTwoWay);
    return map;
}

TEST(MapModel, RemovingANodeRemovesItsEdgesAndRenumbersTheRestAndTheKeyEdge) {
    CMapDocument map = FiveNodesThreeEdges();
    // Key edge 2 is (3,4). Removing node 2 drops (0,2) and (2,4) and shifts nodes 3 and 4 down to
    // 2 and 3. So (3,4) becomes (2,3) and, as the only edge left, sits at index 0; the key edge
    // index follows it from 2 to 0.
    map.setKeyEdge(2);
    map.RemoveNode(2);
    EXPECT_EQ(map.nodeCount(), 4);
    EXPECT_EQ(Ends(map), (std::vector<EdgeEnds>{{2, 3}}));
    EXPECT_EQ(map.keyEdge(), 0);
    // Node 2 is now the former node 3, still at x = 300.
    EXPECT_EQ(map.GetNodeX(2), 300);
}

TEST(MapModel, RemovingEdgesKeepsTheKeyEdgeOnItsEdge) {
    CMapDocument map = FiveNodesThreeEdges();
    // Key edge 1 is (2,4); removing edge 0 moves it to index 0, and removing it later clears the
    // key edge to -1.
    map.setKeyEdge(1);
    map.RemoveEdge1(0);  // before the key edge
    EXPECT_EQ(map.keyEdge(), 0);
    map.RemoveEdge1(5);  // out of range: nothing
    EXPECT_EQ(map.edgeCount(), 2);
    map.RemoveEdge2(4, 2);  // the key edge, found in either direction
    EXPECT_EQ(map.keyEdge(), -1);
    EXPECT_EQ(Ends(map), (std::vector<EdgeEnds>{{3, 4}}));
}

// Key edge of length 100 and weight 10; node 3 lies 50 from node 0.
CMapDocument KeyedMap() {
    CMapDocument map;
    map.AddNode(0, 0, 0, u"a");
    map.AddNode(100, 0, 0, u"b");
    map.AddNode(0, 0, 0, u"same place as a");
    // (30, 40) is 50 from (0, 0) by the 3-4-5 triangle; with weight 10 per 100 pixels the unit is
    // 0.1 per pixel.
    map.AddNode(30, 40, 0, u"c");
    map.AddEdge(0, 1, 10.0, kEdgeTwoWay);
    map.setKeyEdge(0);
    return map;
}

TEST(MapModel, KeyEdgeTiesWeightsToLengths) {
    CMapDocument map = KeyedMap();
    // While a key edge is set the given 99 is ignored: 50 pixels x 10 / 100 = 5.
    map.AddEdge(0, 3, 99.0, kEdgeTwoWay);  // length 50
    EXPECT_DOUBLE_EQ(map.GetEdgeWeight1(1), 5.0);
    // A non-key edge's weight can't be set by hand; 7 is dropped and 5 stays.
    map.EditEdge1(1, 7.0, kEdgeTwoWay);
    EXPECT_DOUBLE_EQ(map.GetEdgeWeight1(1), 5.0);
    map.EditEdge1(0, 20.0, kEdgeTwoWay);  // only the key edge's weight is free
    EXPECT_DOUBLE_EQ(map.GetEdgeWeight1(0), 20.0);
    // Doubling the key edge's weight rescales the rest: 20 x 50 / 100 = 10.
    EXPECT_DOUBLE_EQ(map.GetEdgeWeight1(1), 10.0);
    map.EditNode(3, 60, 80, 0, u"c");  // now 100 from node 0
    // Moving an end of an edge also rescales it: 20 x 100 / 100 = 20.
    EXPECT_DOUBLE_EQ(map.GetEdgeWeight1(1), 20.0);
}

// A dragged node's edges follow the key edge; dragging an end of the key edge rescales all.
TEST(MapModel, AMovedNodesEdgesFollowTheKeyEdge) {
    CMapDocument map = FiveNodesThreeEdges();  // (0,2) 200, (2,4) 200, (3,4) 100
    map.setKeyEdge(0);
    // The key edge (0,2) is 200 long with weight 2, so before the cases run (2,4) holds 2 and
    // (3,4) holds 1.
    map.EditEdge1(0, 2.0, kEdgeTwoWay);  // 1 per 100 pixels
    CMapScene& s = map.scene();
    const struct {
        int32_t node;
        int32_t x;
        std::vector<double> weights;
    } cases[] = {
        {3, 0, {2.0, 2.0, 4.0}},     // only (3,4) follows, now 400 long
        {4, 500, {2.0, 3.0, 5.0}},   // both of node 4's edges
        {0, 100, {2.0, 6.0, 10.0}},  // an end of the key edge: its weight stays, the unit doubles
        {1, 900, {2.0, 6.0, 10.0}},  // a node without edges changes nothing
    };
    // Each case writes a node's x straight into the scene and then calls FollowKeyEdgeAfterMove,
    // which the write alone does not trigger. Cases run in order, so each starts from the previous
    // positions. Case 2 puts node 4 at 500: (2,4) becomes 300 long and (3,4), with node 3 at 0,
    // becomes 500 long, giving 3 and 5.
    for (const auto& c : cases) {
        s.nodes[static_cast<size_t>(c.node)].x = c.x;
        s.FollowKeyEdgeAfterMove(c.node);
        for (size_t e = 0; e < c.weights.size(); ++e) {
            EXPECT_DOUBLE_EQ(s.edges[e].weight, c.weights[e]) << "node " << c.node << " edge " << e;
        }
    }
    s.nodes[2].x = 100;  // the key edge shrinks to nothing: weights stay
    // Node 0 is also at 100, so the key edge has length 0 and gives no unit; edge (3,4) keeps 10.
    s.FollowKeyEdgeAfterMove(3);
    EXPECT_DOUBLE_EQ(s.edges[2].weight, 10.0);
}

TEST(MapModel, AKeyEdgeOfLengthZeroChangesNothing) {
    CMapDocument map = KeyedMap();
    map.AddEdge(0, 2, 3.0, kEdgeTwoWay);  // both ends at the same place: weight 0
    EXPECT_DOUBLE_EQ(map.GetEdgeWeight1(1), 0.0);
    map.EditEdge1(0, 10.0, kEdgeTwoWay);
    // Edge 1 has length 0, so making it the key edge is refused; the key edge stays 0 with its
    // weight of 10.
    map.setKeyEdge(1);
    EXPECT_EQ(map.keyEdge(), 0);
    EXPECT_DOUBLE_EQ(map.GetEdgeWeight1(0), 10.0);
    map.setKeyEdge(7);  // out of range clears it
    EXPECT_EQ(map.keyEdge(), -1);
}

TEST(MapModel, AKeyEdgeMovedToLengthZeroLeavesNewEdgesAtTheirWeight) {
    CMapDocument map = KeyedMap();
    map.scene().nodes[1].x = 0;  // a mouse drag puts the key edge's ends together
    // The key edge now has length 0, so there is no unit, and the new edge keeps its given 4.0
    // instead of a scaled value.
    map.AddEdge(0, 3, 4.0, kEdgeTwoWay);
    EXPECT_DOUBLE_EQ(map.GetEdgeWeight1(1), 4.0);
}

TEST(MapModel, EdgeEditsFollowTheStoredDirection) {
    CMapDocument map;
    for (int32_t i = 0; i < 6; ++i) {
        map.AddNode(i, i, 0, std::nullopt);
    }
    map.AddEdge(3, 5, 1.0, 0x101);  // low byte kept
    EXPECT_EQ(map.GetEdgeType1(0), 1);
    map.ResetUndoRedoSession();
    map.AddEdge(5, 3, 9.0, kEdgeTwoWay);  // already joined: nothing, no step
    EXPECT_EQ(map.edgeCount(), 1);
    EXPECT_EQ(map.undoCount(), 0u);

    // kEdgeReversed swaps the stored ends to (5,3) and stores the edge as one-way, so reads report
    // kEdgeOneWay.
    map.EditEdge1(0, 2.0, kEdgeReversed);
    EXPECT_EQ((EdgeEnds{map.GetEdgeRefNode1(0), map.GetEdgeRefNode2(0)}), (EdgeEnds{5, 3}));
    EXPECT_EQ(map.GetEdgeType1(0), kEdgeOneWay);
    map.EditEdge2(3, 5, -1.0, kEdgeTwoWay);  // not positive: nothing
    // Lookups by ends find the edge in either order; the refused edit left weight 2 and the
    // one-way type.
    EXPECT_DOUBLE_EQ(map.GetEdgeWeight2(3, 5), 2.0);
    EXPECT_EQ(map.GetEdgeType2(3, 5), kEdgeOneWay);
    // For two nodes with no edge between them, the lookups return weight 0 and type -1 instead of
    // throwing.
    EXPECT_DOUBLE_EQ(map.GetEdgeWeight2(0, 1), 0.0);
    EXPECT_EQ(map.GetEdgeType2(0, 1), -1);
}

TEST(MapModel, AnEdgeWithoutPositiveWeightIsNotAddedButStillRecordsAStep) {
    CMapDocument map;
    map.AddNode(0, 0, 0, std::nullopt);
    map.AddNode(1, 0, 0, std::nullopt);
    map.ResetUndoRedoSession();
    // Weight 0 is refused, yet an undo step is still recorded, unlike the duplicate edge in the
    // previous test.
    map.AddEdge(0, 1, 0.0, kEdgeTwoWay);
    EXPECT_EQ(map.edgeCount(), 0);
    EXPECT_EQ(map.undoCount(), 1u);
}

TEST(MapModel, ColoursConvertBothWays) {
    struct Case {
        OleColor given;
        Argb held;
    };
    // OleColor keeps red in its low byte; the held Argb puts red in the third byte and forces the
    // top byte to 0xFF.
    const Case cases[] = {
        {0x000000FFu, 0xFFFF0000u},  // red
        {0x0000FF00u, 0xFF00FF00u},  // green
        {0x00FF0000u, 0xFF0000FFu},  // blue
        {0x80123456u, 0xFF563412u},  // top byte ignored
    };
    CMapDocument map;
    for (const Case& c : cases) {
        map.AddMark(1, 2, c.given, u"m");
        EXPECT_EQ(map.scene().marks.back().color, c.held) << std::hex << c.given;
        // Reading back gives the given value without its top byte.
        EXPECT_EQ(map.GetMarkColor(map.markCount() - 1), c.given & 0x00FFFFFFu);
    }
}

TEST(MapModel, NearestNodeTakesTheLowestIndexOnTiesAndZeroWithoutNodes) {
    CMapDocument map;
    map.AddMark(50, 50, 0, u"m");
    // With no nodes the search returns 0, not -1.
    EXPECT_EQ(map.GetNearestNodeFromMark(0), 0);
    map.AddNode(90, 50, 0, u"far");
    map.AddNode(40, 50, 0, u"tie 1");
    map.AddNode(60, 50, 0, u"tie 2");
    // From the mark at (50, 50), node 0 is 40 away and nodes 1 and 2 are 10 away each; the tie
    // goes to the lower index.
    EXPECT_EQ(map.GetNearestNodeFromMark(0), 1);
}

TEST(MapModel, NullAndEmptyNamesComeBackAsGiven) {
    CMapDocument map;
    map.AddNode(0, 0, 0, std::nullopt);
    map.AddNode(0, 0, 0, u"");
    map.AddMark(0, 0, 0, std::nullopt);
    // A null name stays null and an empty name stays empty; the two are kept apart.
    EXPECT_EQ(map.GetNodeName(0), std::nullopt);
    EXPECT_EQ(map.GetNodeName(1), Name(u""));
    EXPECT_EQ(map.GetMarkName(0), std::nullopt);
}

TEST(MapModel, IndicesOutsideTheElementsAreRefusedBeforeAnyStep) {
    CMapDocument map;
    map.AddNode(0, 0, 0, u"only");
    map.AddEdge(0, 0, 1.0, kEdgeTwoWay);
    map.AddMark(0, 0, 0, u"only");
    map.ResetUndoRedoSession();
    // Each call uses an index just outside the range: 1 where there is one element, or -1. AddEdge
    // is tried with each end out of range.
    const std::function<void(CMapDocument&)> calls[] = {
        [](CMapDocument& m) { m.EditNode(1, 0, 0, 0, u"x"); },
        [](CMapDocument& m) { m.RemoveNode(-1); },
        [](CMapDocument& m) { m.GetNodeName(1); },
        [](CMapDocument& m) { m.AddEdge(0, 1, 1.0, kEdgeTwoWay); },
        [](CMapDocument& m) { m.AddEdge(-1, 0, 1.0, kEdgeTwoWay); },
        [](CMapDocument& m) { m.EditEdge1(1, 1.0, kEdgeTwoWay); },
        [](CMapDocument& m) { m.GetEdgeRefNode2(-1); },
        [](CMapDocument& m) { m.EditMark(1, 0, 0, 0, u"x"); },
        [](CMapDocument& m) { m.GetNearestNodeFromMark(1); },
    };
    // Every call must throw trovik::Error of kind Argument; a normal return counts as a failure.
    for (const auto& call : calls) {
        try {
            call(map);
            ADD_FAILURE() << "an index outside the elements was taken";
        } catch (const trovik::Error& e) {
            EXPECT_EQ(e.kind(), trovik::ErrorKind::Argument) << e.what();
        }
    }
    // The refused calls leave no undo step and change no counts or names.
    EXPECT_EQ(map.undoCount(), 0u);
    EXPECT_EQ(map.nodeCount(), 1);
    EXPECT_EQ(map.edgeCount(), 1);
    EXPECT_EQ(map.GetNodeName(0), Name(u"only"));
}

TEST(MapModel, ClearEmptiesTheModelAndKeepsSettingsAndDefaults) {
    ViewSettings view;
    CMapDocument map = FiveNodesThreeEdges();
    // The view settings live in this test; the map is only given their address, and Clear must
    // leave them alone.
    map.ShowIn(&view);
    map.setMapName(u"Town");
    map.setKeyEdge(0);
    map.SetMapSize(300, 200);
    map.setDefaultEdgeType(0x100);
    view.style.nameVisible = false;
    map.scene().routeNodes.push_back(map.scene().nodes[0]);
    // Clear empties model and history but keeps the shown view's settings, such as nameVisible set
    // to false.
    map.Clear();
    EXPECT_EQ(map.nodeCount() + map.edgeCount() + map.markCount(), 0);
    EXPECT_TRUE(map.scene().routeNodes.empty());
    EXPECT_EQ(map.keyEdge(), -1);
    EXPECT_EQ(map.scene().mapWidth, 0);
    EXPECT_EQ(map.mapName(), Name(u""));
    EXPECT_EQ(map.defaultEdgeType(), 0);
    EXPECT_FALSE(view.style.nameVisible);
    EXPECT_EQ(map.undoCount(), 0u);
}

TEST(MapPicture, LoadsRowsAndSetsTheMapSize) {
    CMapDocument map;
    map.AddNode(7, 8, 0, u"stays");
    std::vector<uint8_t> rows(24, 0xAB);  // 3 x 2: stride 12, bytes 9 ... 11 and 21 ... 23 pad
    ASSERT_TRUE(map.LoadImageFromArray(3, 2, rows));
    const CMapPicture& picture = *map.mapPicture();
    // Each row of 3 pixels x 3 bytes = 9 bytes is padded to the next multiple of 4, which is 12.
    // The pad bytes read back as 0, not as the source's 0xAB.
    EXPECT_EQ(picture.stride(), 12u);
    std::vector<uint8_t> expected(24, 0xAB);
    std::fill(expected.begin() + 9, expected.begin() + 12, 0);
    std::fill(expected.begin() + 21, expected.end(), 0);
    EXPECT_TRUE(std::ranges::equal(picture.rows(), expected));
    // Loading sets the map size to the picture's size, keeps the nodes and records no undo step.
    EXPECT_EQ(map.scene().mapWidth, 3);
    EXPECT_EQ(map.scene().mapHeight, 2);
    EXPECT_EQ(map.GetNodeX(0), 7);
    EXPECT_EQ(map.undoCount(), 1u);  // the AddNode's only

    // Setting the map size by hand drops the picture.
    map.SetMapSize(1000, 500);
    EXPECT_EQ(map.mapPicture(), nullptr);
    EXPECT_EQ(map.scene().mapWidth, 1000);
}

TEST(MapPicture, RefusesBadSizesAndShortRowsAndKeepsThePicture) {
    struct Case {
        int32_t width;
        int32_t height;
        size_t bytes;
    };
    // Each case must be refused; the fourth has enough bytes but a width above kMaxSide.
    const Case cases[] = {
        {3, 2, 23},    // one byte short of stride x height
        {0, 2, 24},    // no width
        {-1, 5, 100},  // negative
        {CMapPicture::kMaxSide + 1, 1, 3 * (CMapPicture::kMaxSide + 1) + 4},
    };
    CMapDocument map;
    const std::vector<uint8_t> pixel = {1, 2, 3, 0};
    // A valid 1 x 1 picture (stride 4) is loaded first, so each refusal can be seen to keep it and
    // the map width of 1.
    ASSERT_TRUE(map.LoadImageFromArray(1, 1, pixel));
    for (const Case& c : cases) {
        const std::vector<uint8_t> rows(c.bytes, 7);
        EXPECT_FALSE(map.LoadImageFromArray(c.width, c.height, rows))
            << c.width << " x " << c.height;
        EXPECT_EQ(map.mapPicture()->rows()[0], 1);
        EXPECT_EQ(map.scene().mapWidth, 1);
    }
    // A width of exactly kMaxSide is accepted.
    EXPECT_TRUE(map.LoadImageFromArray(CMapPicture::kMaxSide, 1,
                                       std::vector<uint8_t>(3 * CMapPicture::kMaxSide)));
}

}  // namespace
}  // namespace trovik::mapdata
