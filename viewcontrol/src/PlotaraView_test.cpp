#include "PlotaraView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RecordingSink.h"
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
    EXPECT_EQ(MapRect(view.viewport(), SizeOf(view.scene()), false).topLeft(), QPoint(0, 0));

    ClickThumbnail({491, 461});
    const QRect shown = MapRect(view.viewport(), SizeOf(view.scene()), false);
    EXPECT_EQ(shown.right() + 1, 500);
    EXPECT_EQ(shown.bottom() + 1, 500);
    EXPECT_FALSE(view.viewport().pinnedRight);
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

// A 400 x 300 map in a 400 x 300 view with node A at (100, 100) and the sink connected: every
// member and mouse step paints at most one frame, also when the host calls the view back from
// inside the events the step fires.
class CommitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureTestApplication(); }

    void SetUp() override {
        view.Resize(400, 300);
        view.SetMapSize(400, 300);
        view.AddNode(100, 100, 0, u"A");
        view.Advise(&sink);
    }

    // Frames the call painted.
    uint64_t FramesOf(const std::function<void()>& call) {
        const uint64_t before = view.framesPainted();
        call();
        return view.framesPainted() - before;
    }

    PlotaraView view;
    RecordingSink sink;
};

TEST_F(CommitTest, EachMouseStepPaintsOneFrameWhateverTheHostDoesInItsEvents) {
    // The host answers the events as the desktop application does: with members that paint
    // a frame of their own when called from outside.
    sink.hook = [&](const std::string& entry) {
        if (entry.rfind("OnNodeAdded", 0) == 0) {
            view.ResetNodeStatus();
        } else if (entry.rfind("OnNodeMove", 0) == 0) {
            view.setSelectedEdge(-1);
        }
    };
    const struct {
        const char* step;
        std::function<void()> call;
        uint64_t frames;
    } steps[] = {
        {"mode 1", [&] { view.setMapMode(1); }, 1},
        {"press on empty map adds a node",
         [&] {
             view.Press({300, 200});
         },
         1},
        {"release", [&] { view.Release(); }, 0},
        {"hover over empty map",
         [&] {
             view.Move({250, 250}, false);
         },
         0},
        {"hover onto the new node",
         [&] {
             view.Move({300, 200}, false);
         },
         1},
        {"hover within it",
         [&] {
             view.Move({301, 200}, false);
         },
         0},
        {"press on node A selects it",
         [&] {
             view.Press({100, 100});
         },
         1},
        {"drag it",
         [&] {
             view.Move({120, 110}, true);
         },
         1},
        {"drag it again",
         [&] {
             view.Move({140, 120}, true);
         },
         1},
        {"release", [&] { view.Release(); }, 0},
        {"pointer leaves", [&] { view.Leave(); }, 1},
        {"a bracket of 100 edits",
         [&] {
             view.BeginUpdate();
             for (int i = 0; i < 100; ++i) {
                 view.AddNode(2 * i, 250, 0, u"");
             }
             view.EndUpdate();
         },
         1},
        {"a member that changes nothing shown", [&] { view.setProgress(40); }, 0},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(FramesOf(s.call), s.frames) << s.step;
    }
    EXPECT_EQ(view.nodeCount(), 102);
    EXPECT_EQ(std::pair(view.GetNodeX(0), view.GetNodeY(0)), std::pair(140, 120));
}

// With device pixel ratio 2 the frame has four device pixels to each logical one: the view,
// its hit tests and its panels stay in logical pixels.
TEST_F(CommitTest, HighDpiFrameHasTheDeviceResolution) {
    view.Resize(400, 300, 2.0);
    view.setStatusBarStatus(2);
    const QImage& frame = view.backBuffer();
    EXPECT_EQ(frame.size(), QSize(800, 600));
    EXPECT_EQ(frame.devicePixelRatio(), 2.0);
    EXPECT_EQ(view.viewport().windowWidth, 400);
    // Node A at (100, 100): its figure's red centre, and the white ring two pixels out.
    EXPECT_EQ(frame.pixel(200, 200), 0xFFFF0000u);
    EXPECT_EQ(frame.pixel(201, 201), 0xFFFF0000u);
    EXPECT_EQ(view.WindowPoint(100, 100), QPoint(100, 100));
    view.setMapMode(1);
    view.Press({101, 99});
    view.Release();
    EXPECT_EQ(view.selectedNode(), 0);
}

}  // namespace trovik::plotara
