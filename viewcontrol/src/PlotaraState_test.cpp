#include "PlotaraState.h"

#include <gtest/gtest.h>

#include "TestApplication.h"
#include "ViewTransform.h"

namespace trovik::plotara {
namespace {

// The minimap of a 2000 x 1000 map in a 500 x 500 window: thumbnail (372, 402, 120, 60),
// k = 0.06.
class MiniMapTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureTestApplication(); }

    void SetUp() override {
        state.Resize(500, 500);
        state.document.SetMapSize(2000, 1000);
        state.ResetViewToMap();
    }

    QWidget owner;
    PlotaraState state{owner};
};

TEST_F(MiniMapTest, ViewRectangleShowsTheVisiblePartAndTheZoom) {
    EXPECT_EQ(state.miniMap.thumbnailRect(), QRect(372, 402, 120, 60));
    EXPECT_EQ(state.miniMap.viewRect(), QRect(417, 417, 30, 30));
    EXPECT_EQ(state.miniMap.text, "100 %");
    EXPECT_TRUE(state.MiniMapNeeded());
    // Drawn in the frame: the red view rectangle's corner.
    EXPECT_EQ(state.backBuffer.pixel(417, 417), 0xFFFF0000u);
}

TEST_F(MiniMapTest, ViewRectangleAtTheThumbnailsEdgesPutsTheMapsEdgesAtTheWindows) {
    state.miniMap.CenterViewOn(0, 0);
    state.ApplyMiniMapView();
    EXPECT_EQ(MapRect(state.scene(), false).topLeft(), QPoint(0, 0));

    state.miniMap.CenterViewOn(10'000, 10'000);
    state.ApplyMiniMapView();
    const QRect shown = MapRect(state.scene(), false);
    EXPECT_EQ(shown.right() + 1, 500);
    EXPECT_EQ(shown.bottom() + 1, 500);
    EXPECT_FALSE(state.scene().pinnedRight);
}

TEST_F(MiniMapTest, ThumbnailShowsNodesAsSmallSquaresWithoutLabels) {
    state.document.AddNode(1000, 500, 0, u"a long name that would need room");
    state.document.AddNode(1500, 500, 0, u"b");
    state.document.AddEdge(0, 1, 1.0, 1);
    state.RefreshMiniMap();
    ASSERT_EQ(state.thumbnail.size(), QSize(120, 60));
    // Node points at k = 0.06: (60, 30) and (90, 30), 5 x 5 squares.
    EXPECT_EQ(state.thumbnail.pixel(58, 28), 0xFFFF0000u);
    EXPECT_EQ(state.thumbnail.pixel(62, 32), 0xFFFF0000u);
    EXPECT_EQ(state.thumbnail.pixel(63, 33), 0xFFFFFFFFu);
    // The edge, one anti-aliased pixel wide.
    EXPECT_LT(qGreen(state.thumbnail.pixel(75, 29)) + qGreen(state.thumbnail.pixel(75, 30)), 0x180);
    EXPECT_EQ(state.thumbnail.pixel(60, 40), 0xFFFFFFFFu);  // no label

    // Inside an update bracket it waits for the bracket's end.
    state.document.BeginUpdate();
    state.document.AddNode(200, 200, 0, u"");
    state.RefreshMiniMap();
    EXPECT_EQ(state.thumbnail.pixel(12, 12), 0xFFFFFFFFu);
    state.document.EndUpdate();
    state.RefreshMiniMap();
    EXPECT_EQ(state.thumbnail.pixel(12, 12), 0xFFFF0000u);
}

}  // namespace
}  // namespace trovik::plotara
