#include "HitTest.h"

#include <gtest/gtest.h>

#include <limits>

#include "TestScene.h"
#include "ViewTransform.h"

namespace trovik::plotara {
namespace {

// A 400 x 300 map in a 400 x 300 window, so window and map pixels agree at scale 1.
TestScene Scene(double scale) {
    TestScene s(400, 300);
    s.viewport.scale = scale;
    return s;
}

TEST(HitTest, NodesAreHitOnTheirFigureAsTheScreenShowsIt) {
    const struct {
        double scale;
        int32_t type;
        int32_t x, y;  // window point
        int32_t hit;
    } cases[] = {
        // A node figure of half-size 4 is 13 pixels wide: 94 ... 106 around the node at 100.
        {1.0, 0, 100, 100, 0},
        {1.0, 0, 94, 106, 0},
        {1.0, 0, 93, 100, -1},
        {1.0, 0, 100, 107, -1},
        // A small node: 7 pixels, 97 ... 103.
        {1.0, 1, 97, 103, 0},
        {1.0, 1, 96, 100, -1},
        {1.0, 1, 104, 100, -1},
        // At scale 2 the figure keeps its screen size, 6 map pixels: 97 ... 102.
        {2.0, 0, 2 * (97 - 200) + 200, 2 * (100 - 150) + 150, 0},
        {2.0, 0, 2 * (102 - 200) + 200, 2 * (100 - 150) + 150, 0},
        {2.0, 0, 2 * (96 - 200) + 200, 2 * (100 - 150) + 150, -1},
        {2.0, 0, 2 * (103 - 200) + 200, 2 * (100 - 150) + 150, -1},
    };
    for (const auto& c : cases) {
        TestScene s = Scene(c.scale);
        s.scene.nodes.emplace_back(100, 100, u"a", c.type);
        EXPECT_EQ(HitTestNode(s.view(), c.x, c.y), c.hit)
            << c.scale << " type " << c.type << " at " << c.x << "," << c.y;
    }
}

TEST(HitTest, EdgesAreHitNearTheirLineButNotOnTheNodeFigures) {
    TestScene s = Scene(1.0);
    s.scene.nodes.emplace_back(100, 100, u"a", 0);
    s.scene.nodes.emplace_back(300, 100, u"b", 0);
    s.scene.nodes.emplace_back(300, 100, u"same place as b", 0);
    s.scene.edges.emplace_back(2, 1, 1.0, mapdata::kEdgeTwoWay);  // length 0: never hit
    s.scene.edges.emplace_back(0, 1, 1.0, mapdata::kEdgeTwoWay);
    const struct {
        int32_t x, y;
        int32_t hit;
    } cases[] = {
        {200, 100, 1},
        {200, 103, 1},
        {200, 104, -1},
        {200, 97, 1},
        {200, 96, -1},
        // The end margins are 13 pixels: t must lie strictly inside (0.065, 0.935).
        {114, 100, 1},
        {113, 100, -1},
        {286, 100, 1},
        {287, 100, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HitTestEdge(s.view(), c.x, c.y), c.hit) << c.x << "," << c.y;
    }
}

TEST(HitTest, MarksAreHitInsideTheirTriangleByTheEvenOddRule) {
    TestScene s = Scene(1.0);
    s.scene.marks.emplace_back(100, 100, 0xFF000000, u"m");  // corners (82,82) (118,82) (100,100)
    const struct {
        int32_t x, y;
        int32_t hit;
    } cases[] = {
        {100, 90, 0}, {100, 83, 0}, {100, 81, -1}, {100, 101, -1}, {85, 84, 0},
        {84, 90, -1}, {115, 84, 0}, {116, 84, -1}, {117, 90, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HitTestMark(s.view(), c.x, c.y), c.hit) << c.x << "," << c.y;
    }
    // At scale 2 the triangle keeps its screen size: half as large on the map.
    TestScene zoomed = Scene(2.0);
    zoomed.scene.marks = s.scene.marks;
    const QPoint inside = MapToWindow(zoomed.viewport, SizeOf(zoomed.scene), 100, 93);
    const QPoint outside = MapToWindow(zoomed.viewport, SizeOf(zoomed.scene), 100, 88);
    EXPECT_EQ(HitTestMark(zoomed.view(), inside.x(), inside.y()), 0);
    EXPECT_EQ(HitTestMark(zoomed.view(), outside.x(), outside.y()), -1);
}

// Elements at the ends of the 32-bit range are hit where they show, and nothing overflows on
// the way (the sanitizer builds check that).
TEST(HitTest, ElementsAtTheEndsOfTheRangeAreHitWhereTheyShow) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    TestScene s = Scene(1.0);
    s.scene.nodes.emplace_back(kMin, 100, u"far left", 0);
    s.scene.nodes.emplace_back(kMax, 100, u"far right", 0);
    s.scene.nodes.emplace_back(200, kMin, u"far up", 0);
    s.scene.edges.emplace_back(0, 1, 1.0, mapdata::kEdgeTwoWay);
    s.scene.edges.emplace_back(2, 1, 1.0, mapdata::kEdgeTwoWay);
    s.scene.marks.emplace_back(kMin, kMax, 0xFF000000, u"m");
    s.scene.marks.emplace_back(200, 100, 0xFF000000, u"m");
    for (const QPoint p : {QPoint(0, 0), QPoint(200, 100), QPoint(399, 299)}) {
        EXPECT_EQ(HitTestNode(s.view(), p.x(), p.y()), -1) << p.x() << "," << p.y();
    }
    EXPECT_EQ(HitTestEdge(s.view(), 200, 100), 0);  // the line across the window
    EXPECT_EQ(HitTestEdge(s.view(), 200, 110), -1);
    EXPECT_EQ(HitTestMark(s.view(), 200, 95), 1);
    EXPECT_EQ(HitTestMark(s.view(), 0, 299), -1);
}

}  // namespace
}  // namespace trovik::plotara
