#include "PlotaraView.h"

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
        view.Resize(500, 500);
        view.SetMapSize(2000, 1000);
    }

    // A press and release in the minimap's thumbnail outside its view rectangle centres the
    // view rectangle there.
    void ClickThumbnail(QPoint p) {
        view.Press(p);
        view.Release();
    }

    PlotaraView view;
};

TEST_F(MiniMapTest, ViewRectangleShowsTheVisiblePartAndTheZoom) {
    EXPECT_EQ(view.miniMap().thumbnailRect(), QRect(372, 402, 120, 60));
    EXPECT_EQ(view.miniMap().viewRect(), QRect(417, 417, 30, 30));
    EXPECT_EQ(view.miniMap().text, "100 %");
    EXPECT_TRUE(view.MiniMapNeeded());
    // Drawn in the frame: the red view rectangle's corner.
    EXPECT_EQ(view.backBuffer().pixel(417, 417), 0xFFFF0000u);
}

TEST_F(MiniMapTest, ViewRectangleAtTheThumbnailsEdgesPutsTheMapsEdgesAtTheWindows) {
    ClickThumbnail({372, 402});
    EXPECT_EQ(MapRect(view.scene(), false).topLeft(), QPoint(0, 0));

    ClickThumbnail({491, 461});
    const QRect shown = MapRect(view.scene(), false);
    EXPECT_EQ(shown.right() + 1, 500);
    EXPECT_EQ(shown.bottom() + 1, 500);
    EXPECT_FALSE(view.scene().pinnedRight);
}

TEST_F(MiniMapTest, ThumbnailShowsNodesAsSmallSquaresWithoutLabels) {
    view.AddNode(1000, 500, 0, u"a long name that would need room");
    view.AddNode(1500, 500, 0, u"b");
    view.AddEdge(0, 1, 1.0, 1);
    view.RefreshMiniMap();
    const QImage& thumbnail = view.thumbnail();
    ASSERT_EQ(thumbnail.size(), QSize(120, 60));
    // Node points at k = 0.06: (60, 30) and (90, 30), 5 x 5 squares.
    EXPECT_EQ(thumbnail.pixel(58, 28), 0xFFFF0000u);
    EXPECT_EQ(thumbnail.pixel(62, 32), 0xFFFF0000u);
    EXPECT_EQ(thumbnail.pixel(63, 33), 0xFFFFFFFFu);
    // The edge, one anti-aliased pixel wide.
    EXPECT_LT(qGreen(thumbnail.pixel(75, 29)) + qGreen(thumbnail.pixel(75, 30)), 0x180);
    EXPECT_EQ(thumbnail.pixel(60, 40), 0xFFFFFFFFu);  // no label

    // Inside an update bracket it waits for the bracket's end.
    view.BeginUpdate();
    view.AddNode(200, 200, 0, u"");
    view.RefreshMiniMap();
    EXPECT_EQ(view.thumbnail().pixel(12, 12), 0xFFFFFFFFu);
    view.EndUpdate();
    EXPECT_EQ(view.thumbnail().pixel(12, 12), 0xFFFF0000u);
}

}  // namespace
}  // namespace trovik::plotara
