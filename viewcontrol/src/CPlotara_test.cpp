#include "plotara/CPlotara.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "GraphPainter.h"
#include "RecordingSink.h"
#include "TestApplication.h"
#include "TestScene.h"
#include "ViewTransform.h"
#include "mapdata/CMapScene.h"
#include "mapdata/DisplayStyle.h"
#include "mapdata/Viewport.h"

namespace trovik::plotara {
namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kRed = 0xFFFF0000;

class PlotaraTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureTestApplication(); }

    // Gives the widget its client area without putting a window on the screen.
    void Show(int width, int height) {
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(width, height);
        view.show();
    }

    void AddNodes(int count) {
        for (int i = 0; i < count; ++i) {
            view.AddNode(10 * i, 10, 0, QString("N%1").arg(i).toStdU16String());
        }
    }

    int32_t StatusOf(int node) const { return view.scene().nodes[node].status; }

    QRgb Pixel(int x, int y) const { return view.backBuffer().pixel(x, y); }

    CPlotara view;
};

TEST_F(PlotaraTest, StartFinishAndVisitStatusesTakeEachOtherOver) {
    AddNodes(5);
    view.setStartNode(1);
    EXPECT_EQ(view.startNode(), 1);
    view.setStartNode(1);  // the same node again takes the status away
    EXPECT_EQ(view.startNode(), -1);

    view.setFinishNode(2);
    view.setStartNode(2);
    EXPECT_EQ(view.startNode(), 2);
    EXPECT_EQ(view.finishNode(), -1);

    const int32_t twice[] = {3, 3};
    view.SetVisiteNodes(twice);
    EXPECT_EQ(StatusOf(3), mapdata::kStatusNone);
    const int32_t startNode[] = {2};
    view.SetVisiteNodes(startNode);
    EXPECT_EQ(view.GetVisiteNodes(), std::vector<int32_t>{2});
    EXPECT_EQ(view.startNode(), -1);

    view.setSelectedNode(4);
    view.setSelectedNode(0);
    EXPECT_EQ(view.selectedNode(), 0);
    EXPECT_EQ(StatusOf(4), mapdata::kStatusNone);
    view.ResetNodeStatus();
    EXPECT_TRUE(view.GetVisiteNodes().empty());
    EXPECT_EQ(view.selectedNode(), -1);
}

TEST_F(PlotaraTest, ModeChangesBetweenEditAndViewModesClearStatusesAndSelection) {
    AddNodes(2);
    view.AddEdge(0, 1, 1.0, 1);
    view.AddMark(5, 5, 0, u"m");
    const struct {
        int32_t from, to;
        bool clears;
    } cases[] = {{2, 4, false}, {4, 6, false}, {6, 0, false},
                 {2, 1, true},  {1, 0, true},  {1, 3, true}};
    for (const auto& c : cases) {
        view.setMapMode(c.from);
        view.setStartNode(0);
        view.setSelectedEdge(0);
        view.setSelectedMark(0);
        view.setMapMode(c.to);
        EXPECT_EQ(view.mapMode(), c.to);
        EXPECT_EQ(view.startNode(), c.clears ? -1 : 0) << c.from << " -> " << c.to;
        EXPECT_EQ(view.selectedEdge(), c.clears ? -1 : 0) << c.from << " -> " << c.to;
        EXPECT_EQ(view.selectedMark(), c.clears ? -1 : 0) << c.from << " -> " << c.to;
        view.ResetNodeStatus();
    }
}

TEST_F(PlotaraTest, IndexesOutsideTheModelChangeNothing) {
    AddNodes(3);
    view.AddEdge(0, 1, 1.0, 1);
    RecordingSink sink;
    view.Advise(&sink);
    view.setMapMode(6);
    view.setStartNode(0);

    view.setStartNode(3);
    view.setStartNode(-1);
    view.setFinishNode(99);
    EXPECT_EQ(view.startNode(), 0);
    EXPECT_EQ(view.finishNode(), -1);

    const int32_t someBad[] = {1, 3};
    view.SetVisiteNodes(someBad);
    EXPECT_TRUE(view.GetVisiteNodes().empty());
    view.SetPath(someBad);
    const int32_t badEdge[] = {0, 1};
    view.SetSkeleton(badEdge);
    EXPECT_TRUE(view.scene().routeNodes.empty());
    EXPECT_EQ(view.mapMode(), 6);
    EXPECT_TRUE(sink.log.empty());
}

TEST_F(PlotaraTest, PathCopiesNodesWithOrderNumbersAndJoinsThemOneWay) {
    AddNodes(10);
    view.AddEdge(9, 7, 2.5, 1);  // only 7 - 9 is joined, stored the other way round
    view.setStartNode(4);
    RecordingSink sink;
    view.Advise(&sink);
    view.setMapMode(6);

    const int32_t path[] = {4, 7, 9};
    view.SetPath(path);
    const auto& route = view.scene().routeNodes;
    ASSERT_EQ(route.size(), 3u);
    EXPECT_EQ(route[1].x, 70);
    EXPECT_EQ(route[2].name, u"N9");
    EXPECT_EQ(NodeLabel(route[0]), "Start: N4");  // a status wins over the order number
    EXPECT_EQ(NodeLabel(route[1]), "2: N7");
    EXPECT_EQ(NodeLabel(route[2]), "3: N9");
    ASSERT_EQ(view.scene().routeEdges.size(), 1u);
    const mapdata::CEdge& edge = view.scene().routeEdges[0];
    EXPECT_EQ(std::pair(edge.node1, edge.node2), std::pair(1, 2));
    EXPECT_EQ(edge.weight, 2.5);
    EXPECT_EQ(edge.type, mapdata::kEdgeOneWay);
    EXPECT_EQ(view.mapMode(), 0);
    EXPECT_EQ(sink.log, std::vector<std::string>{"OnMapModeChanged(0)"});
}

TEST_F(PlotaraTest, SkeletonCopiesAllNodesAndTheChosenEdgesAndEmptyEndsTheOverlay) {
    AddNodes(3);
    view.AddEdge(0, 1, 1.0, 1);
    view.AddEdge(1, 2, 2.0, 0);
    RecordingSink sink;
    view.Advise(&sink);

    const int32_t edges[] = {1, 0};
    view.SetSkeleton(edges);
    EXPECT_EQ(view.scene().routeNodes.size(), 3u);
    ASSERT_EQ(view.scene().routeEdges.size(), 2u);
    EXPECT_EQ(view.scene().routeEdges[0].weight, 2.0);
    EXPECT_EQ(view.scene().routeEdges[0].type, 0);
    EXPECT_EQ(view.scene().routeNodes[0].order, -1);

    view.setMapMode(5);
    view.SetSkeleton({});
    EXPECT_TRUE(view.scene().routeNodes.empty());
    EXPECT_TRUE(view.scene().routeEdges.empty());
    EXPECT_EQ(view.mapMode(), 0);
    EXPECT_EQ(sink.log, (std::vector<std::string>{"OnMapModeChanged(0)", "OnMapModeChanged(0)"}));
}

TEST_F(PlotaraTest, ComputingTimeComesFromTheFrozenWaitClock) {
    Show(400, 300);
    AddNodes(2);
    view.StartWaitWindow();
    view.StartWaitWindow();
    EXPECT_TRUE(view.waitTimerRunning());
    view.setProgress(40);
    EXPECT_EQ(view.progress(), 40);
    view.StopWaitWindow();
    EXPECT_FALSE(view.waitTimerRunning());

    const int32_t path[] = {0, 1};
    view.SetPath(path);
    EXPECT_EQ(view.statusBarText(), "Computing time: 0:00:00");
    view.ResetSolution();
    EXPECT_EQ(view.statusBarText(), "Computing time: 0:00:00");  // not touched
    view.SetPath(path);                                          // the clock's text is gone now
    EXPECT_EQ(view.statusBarText(), "Computing time: 0:00:00");
}

TEST_F(PlotaraTest, DefaultSettingsResetsColoursSizesAndFontsOnly) {
    const int32_t verdana = QFontDatabase::families().indexOf("Verdana");
    EXPECT_EQ(view.fontNodeIndex(), verdana);  // -1 where it is not installed
    AddNodes(1);
    view.setNodeVisible(false);
    view.setEdgeWidth(9);
    view.setGraphColor(0x00123456);
    view.setMapBackColor(0x00000000);
    view.setFrameColor(0x000000FF);
    view.setMarkFigureSize(30);
    view.setDefaultEdgeType(0);
    view.SetNodeFont(0, 20, true, true, false);
    view.setStartNode(0);

    view.DefaultSettings();
    EXPECT_FALSE(view.nodeVisible());
    EXPECT_EQ(view.startNode(), 0);
    EXPECT_EQ(view.frameColor(), 0x000000FFu);
    EXPECT_EQ(view.edgeWidth(), 3);
    EXPECT_EQ(view.graphColor(), 0x000000FFu);  // red as 0x00BBGGRR
    EXPECT_EQ(view.mapBackColor(), 0x00FFFFFFu);
    EXPECT_EQ(view.style().mapBackColor, 0xFFFFFFFFu);
    EXPECT_EQ(view.markFigureSize(), 18);
    EXPECT_EQ(view.defaultEdgeType(), 1);
    EXPECT_EQ(view.fontNodeIndex(), verdana);
    EXPECT_EQ(view.fontNodeSize(), 12);
    EXPECT_FALSE(view.fontNodeBold());
    EXPECT_FALSE(view.fontNodeItalic());
    EXPECT_EQ(view.fontEdgeIndex(), verdana);
    EXPECT_EQ(view.fontEdgeSize(), 11);

    view.setMarkFigureSize(5);
    EXPECT_EQ(view.markFigureSize(), 18);
    view.setEdgeWidth(0);
    EXPECT_EQ(view.edgeWidth(), 0);
}

TEST_F(PlotaraTest, FontSettingsAreStoredAsGivenAndNamesComeFromTheFontDatabase) {
    const QStringList families = QFontDatabase::families();
    EXPECT_EQ(view.fontCount(), families.size());
    EXPECT_EQ(view.GetFontName(0), families[0].toStdU16String());
    EXPECT_TRUE(view.GetFontName(-1).empty());
    EXPECT_TRUE(view.GetFontName(view.fontCount()).empty());

    view.SetEdgeFont(9999, 14, false, true, true);
    EXPECT_EQ(view.fontEdgeIndex(), 9999);
    EXPECT_EQ(view.fontEdgeSize(), 14);
    EXPECT_FALSE(view.fontEdgeBold());
    EXPECT_TRUE(view.fontEdgeItalic());
    EXPECT_TRUE(view.fontEdgeUnderline());
}

TEST_F(PlotaraTest, UpdateBracketPaintsOnceAtItsEndAndIsOneUndoStep) {
    Show(400, 300);
    view.SetMapSize(400, 300);
    const QImage before = view.backBuffer().copy();
    view.BeginUpdate();
    for (int i = 0; i < 100; ++i) {
        view.AddNode(2 * i + 10, 150, 0, u"");
    }
    EXPECT_EQ(view.backBuffer(), before);
    view.EndUpdate();
    EXPECT_NE(view.backBuffer(), before);
    EXPECT_EQ(view.nodeCount(), 100);
    view.Undo();
    EXPECT_EQ(view.nodeCount(), 0);
}

// An undo step brings back where the view showed the map and how it drew it, with the model,
// but not what the user chose to see.
TEST_F(PlotaraTest, UndoBringsBackTheViewsZoomAndStyleButNotItsVisibility) {
    Show(400, 300);
    view.SetMapSize(800, 600);
    view.AddNode(100, 100, 0, u"a");
    view.ZoomToFit();
    view.setEdgeWidth(9);
    view.setNodeVisible(false);
    ASSERT_EQ(view.viewport().scale, 0.5);
    view.Undo();
    EXPECT_EQ(view.nodeCount(), 0);
    EXPECT_EQ(view.viewport().scale, 1.0);
    EXPECT_EQ(view.edgeWidth(), 3);
    EXPECT_FALSE(view.nodeVisible());
    view.Redo();
    EXPECT_EQ(view.nodeCount(), 1);
    EXPECT_EQ(view.viewport().scale, 0.5);
    EXPECT_EQ(view.edgeWidth(), 9);
}

// A map of the widget's size at actual size, so that map and window pixels coincide, with
// nothing drawn but the graph.
class FrameTest : public PlotaraTest {
protected:
    void SetUp() override {
        Show(400, 300);
        view.SetMapSize(400, 300);
        view.setShadowVisible(false);
        view.setStatusBarStatus(2);
    }

    // A flat grey picture, so that white label boxes and the veil stand out.
    void LoadGreyPicture() {
        const std::vector<uint8_t> rows(400 * 3 * 300, 0x80);
        ASSERT_TRUE(view.LoadImageFromArray(400, 300, rows));
    }

    static constexpr QRgb kGrey = 0xFF808080;
};

TEST_F(FrameTest, NodeFiguresHaveTheirStatusColours) {
    view.AddNode(100, 100, 0, u"");
    view.AddNode(200, 100, 0, u"");
    view.AddNode(300, 100, 0, u"");
    view.AddNode(200, 200, 0, u"");
    view.AddNode(100, 200, 5, u"");
    view.setStartNode(1);
    view.setFinishNode(2);
    view.setSelectedNode(3);

    // The ordinary figure: outline, ring in the background colour, filled middle. Its
    // outline is one pixel larger than its box.
    const struct {
        int x;
        QRgb colour;
    } across[] = {{93, kWhite}, {94, kRed},    {95, kWhite}, {96, kRed},
                  {105, kRed},  {106, kWhite}, {107, kRed},  {108, kWhite}};
    for (const auto& c : across) {
        EXPECT_EQ(Pixel(c.x, 100), c.colour) << c.x;
    }
    // Glossy figures are plain in their top-right quarter.
    EXPECT_EQ(Pixel(202, 98), 0xFF008000u);
    EXPECT_EQ(Pixel(302, 98), 0xFFFF1493u);
    EXPECT_EQ(Pixel(202, 198), 0xFF303030u);
    EXPECT_EQ(Pixel(195, 200), 0xFFFF8C00u);  // the selected node's box
    // A node of another type is a 7 x 7 square.
    EXPECT_EQ(Pixel(97, 197), kRed);
    EXPECT_EQ(Pixel(103, 203), kRed);
    EXPECT_EQ(Pixel(104, 200), kWhite);
    EXPECT_EQ(Pixel(96, 200), kWhite);
}

TEST_F(FrameTest, LabelsStartBelowTheirFigures) {
    LoadGreyPicture();
    view.AddNode(100, 100, 0, u"WWW");
    view.AddNode(250, 100, 5, u"WWW");
    // Type 0 with figure size 4: 10 pixels below the point; other types: 7 pixels.
    EXPECT_EQ(Pixel(100, 109), kGrey);
    EXPECT_NE(Pixel(100, 110), kGrey);
    EXPECT_EQ(Pixel(250, 106), kGrey);
    EXPECT_NE(Pixel(250, 107), kGrey);
    view.setNameVisible(false);
    EXPECT_EQ(Pixel(100, 110), kGrey);
}

// Runs of edge-coloured pixels along a row 5 pixels above a horizontal edge: only arrowheads
// reach there. Returns the last column of each run.
std::vector<int> ArrowheadEnds(const QImage& frame, int row) {
    std::vector<int> ends;
    for (int x = 0; x < frame.width(); ++x) {
        const bool red = frame.pixel(x, row) == kRed;
        const bool nextRed = x + 1 < frame.width() && frame.pixel(x + 1, row) == kRed;
        if (red && !nextRed) {
            ends.push_back(x);
        }
    }
    return ends;
}

TEST_F(FrameTest, OneArrowheadPerStartedHundredAndTwentyPixels) {
    view.setNodeVisible(false);
    view.setEdgeWeightVisible(false);
    view.setEdgeRenderQuality(0);
    const struct {
        int length;
        std::vector<double> tipShares;
    } cases[] = {{28, {}}, {29, {0.45}}, {240, {0.225, 0.725}}, {121, {0.45}}};
    for (const auto& c : cases) {
        view.Clear();
        view.SetMapSize(400, 300);
        view.AddNode(50, 150, 0, u"a");
        view.AddNode(50 + c.length, 150, 0, u"b");
        view.AddEdge(0, 1, 1.0, 0);
        const std::vector<int> ends = ArrowheadEnds(view.backBuffer(), 145);
        ASSERT_EQ(ends.size(), c.tipShares.size()) << c.length;
        for (size_t k = 0; k < ends.size(); ++k) {
            // An arrowhead 14 pixels long reaches 4 pixels past its base on this row.
            const double tip = 50 + c.tipShares[k] * c.length;
            EXPECT_NEAR(ends[k], tip - 10, 1.0) << c.length;
        }
    }
}

constexpr int32_t kMinCoordinate = std::numeric_limits<int32_t>::min();
constexpr int32_t kMaxCoordinate = std::numeric_limits<int32_t>::max();

// An edge two billion pixels long shows the arrowheads of its visible part where the whole
// edge has them, one per 120 pixels; only those are painted, so the frame costs what shows.
TEST_F(FrameTest, AFarOneWayEdgeShowsTheArrowheadsOfItsVisiblePart) {
    view.setNodeVisible(false);
    view.setEdgeWeightVisible(false);
    view.setEdgeRenderQuality(0);
    view.AddNode(kMinCoordinate, 150, 0, u"far");
    view.AddNode(390, 150, 0, u"near");
    view.AddEdge(0, 1, 1.0, 0);
    const double length = 390.0 - kMinCoordinate;
    const double count = std::trunc(length / 120);
    std::vector<double> tips;
    for (double k = count; k >= count - 5; --k) {
        const double tip = kMinCoordinate + (k - 0.55) / count * length;
        if (tip - 10 >= 0) {
            tips.insert(tips.begin(), tip);
        }
    }
    ASSERT_EQ(tips.size(), 3u);  // near 84, 204 and 324
    const std::vector<int> ends = ArrowheadEnds(view.backBuffer(), 145);
    ASSERT_EQ(ends.size(), tips.size());
    for (size_t k = 0; k < ends.size(); ++k) {
        EXPECT_NEAR(ends[k], tips[k] - 10, 1.0);
    }
    EXPECT_EQ(Pixel(200, 150), kRed);  // the line itself
}

// Nodes, marks and map sizes at the ends of the 32-bit range, with everything the painter can
// draw switched on: what lies in the window is painted, nothing overflows (the sanitizer
// builds check that), and the node in the middle keeps its figure.
TEST_F(FrameTest, ExtremeCoordinatesPaintWhatLiesInTheWindow) {
    const struct {
        int32_t width;
        int32_t height;
    } sizes[] = {{400, 300},
                 {400, kMinCoordinate},
                 {kMinCoordinate, kMinCoordinate},
                 {kMaxCoordinate, kMaxCoordinate},
                 {kMaxCoordinate, 300}};
    const QPoint far[] = {{kMaxCoordinate, 150},
                          {kMinCoordinate, 150},
                          {200, kMinCoordinate},
                          {200, kMaxCoordinate},
                          {kMinCoordinate, kMaxCoordinate}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        view.Clear();
        view.SetMapSize(size.width, size.height);
        view.BeginUpdate();
        view.setShadowVisible(true);
        view.setEdgeWeightVisible(true);
        view.setEdgeRenderQuality(1);
        view.AddNode(200, 150, 0, u"middle");
        for (const QPoint p : far) {
            view.AddNode(p.x(), p.y(), 0, u"far away");
            view.AddEdge(0, view.nodeCount() - 1, 2.5, 0);
            view.AddMark(p.x(), p.y(), 0x0000FF, u"pin");
        }
        view.AddEdge(1, 2, 1.0, 0);  // across the whole range, past the window
        view.setSelectedEdge(0);
        view.setSelectedMark(1);
        view.EndUpdate();
        view.ZoomIn();
        view.ZoomToFit();
        view.ActualSize();
        view.RefreshMiniMap();
        if (size.width == 400 && size.height == 300) {
            EXPECT_EQ(Pixel(200, 150), kRed);
        }
        const int32_t path[] = {1, 0, 3};
        view.SetPath(path);
        view.ZoomIn();
        view.ResetSolution();
    }
}

// The edge being drawn from a node far beyond the window, with its shadow, arrowheads and
// label, shows the part that lies in the window.
TEST_F(PlotaraTest, TheEdgeBeingDrawnFromAFarNodeShowsItsVisiblePart) {
    TestScene shown(400, 300);
    mapdata::CMapScene& s = shown.scene;
    s.nodes.emplace_back(kMinCoordinate, 150, u"far", 0);
    s.nodes.emplace_back(kMaxCoordinate, kMaxCoordinate, u"farther", 0);
    s.defaultEdgeType = mapdata::kEdgeOneWay;
    for (const int32_t end : {-1, 1}) {
        EditingState band;
        band.SetRubberBand(0, end, QPoint(300, 150), s);
        QImage frame(400, 300, QImage::Format_RGB32);
        frame.fill(kWhite);
        {
            Canvas canvas(frame);
            DrawGraph(canvas, {s, shown.viewport, shown.style, band},
                      SceneFonts{QFont("DejaVu Sans"), QFont("DejaVu Sans")});
        }
        EXPECT_EQ(frame.pixel(100, 150), end == -1 ? kRed : kWhite) << end;
    }
}

TEST_F(FrameTest, HighlightedSolutionLiesOverAWhiteVeil) {
    LoadGreyPicture();
    view.AddNode(50, 50, 0, u"");
    view.AddNode(100, 50, 0, u"");
    view.AddEdge(0, 1, 1.0, 1);
    view.setNodeVisible(false);
    const int32_t path[] = {0, 1};
    view.SetPath(path);
    const int veiled = qRed(Pixel(300, 250));
    EXPECT_NEAR(veiled, 0x80 + (0xFF - 0x80) * 0.8, 1.5);
    EXPECT_EQ(Pixel(1, 150), kGrey);  // two pixels inside the map's edge stay clear
    EXPECT_NE(Pixel(2, 150), kGrey);
    EXPECT_EQ(Pixel(60, 50), kRed);   // the solution on top,
    EXPECT_EQ(Pixel(104, 46), kRed);  // with its nodes even while nodes are hidden
    view.ResetSolution();
    EXPECT_EQ(Pixel(300, 250), kGrey);
}

TEST_F(FrameTest, PanelsOccupyTheirRectangles) {
    // Something other than white inside each rectangle, white just outside.
    auto drawnAt = [&](int x, int y) { return Pixel(x, y) != kWhite; };
    view.setStatusBarStatus(0);
    EXPECT_TRUE(drawnAt(200, 11));
    EXPECT_TRUE(drawnAt(399 - 1, 22));
    EXPECT_FALSE(drawnAt(200, 23));

    view.StartWaitWindow();  // (20, 120, 360, 60)
    EXPECT_TRUE(drawnAt(30, 150));
    EXPECT_FALSE(drawnAt(17, 150));
    view.StopWaitWindow();
    EXPECT_FALSE(drawnAt(30, 150));

    // No minimap while the whole map is visible.
    EXPECT_FALSE(drawnAt(300, 200));
    view.SetMapSize(2000, 1000);
    EXPECT_TRUE(drawnAt(270, 152));  // frame (268, 150, 128, 146)
    EXPECT_FALSE(drawnAt(266, 152));
    view.setMiniMapStatus(1);  // the header bar (268, 278, 128, 18)
    EXPECT_FALSE(drawnAt(270, 152));
    EXPECT_TRUE(drawnAt(270, 285));
    view.setMiniMapStatus(2);
    EXPECT_FALSE(drawnAt(270, 285));
}

TEST_F(FrameTest, PanelStatusEventsFireOnChangeOnly) {
    RecordingSink sink;
    view.Advise(&sink);
    view.setMiniMapStatus(0);
    view.setMiniMapStatus(1);
    view.setMiniMapStatus(1);
    view.setStatusBarStatus(2);
    view.setStatusBarStatus(0);
    // The fixture hides the status bar, so only showing it again is a change.
    EXPECT_EQ(sink.log,
              (std::vector<std::string>{"OnMiniMapChangeStatus(1)", "OnStatusBarChangeStatus(0)"}));
}

TEST_F(FrameTest, EmptyMapShowsOnlyTheBackgroundAndTheWaitPanel) {
    view.setStatusBarStatus(0);
    view.SetMapSize(0, 0);
    view.ZoomIn();
    view.ZoomOut();
    view.ZoomToFit();
    EXPECT_EQ(Pixel(200, 11), kWhite);  // no status bar without a map rectangle
    view.StartWaitWindow();
    EXPECT_NE(Pixel(30, 150), kWhite);
}

}  // namespace
}  // namespace trovik::plotara

namespace trovik::plotara {
namespace {

struct ThrowingSink : RecordingSink {
    void OnMapModeChanged(int32_t) override { throw std::runtime_error("host failure"); }
};

// Sinks hear events in cookie order, once per connection; a throwing sink keeps the event from
// nobody; a sink may call the widget and disconnect itself from inside an event.
TEST_F(PlotaraTest, EventsReachEveryConnectedSinkInCookieOrder) {
    std::vector<std::string> order;
    RecordingSink first, second;
    ThrowingSink failing;
    EXPECT_EQ(view.Advise(&first), 1);
    EXPECT_EQ(view.Advise(&failing), 2);
    EXPECT_EQ(view.Advise(&second), 3);
    EXPECT_EQ(view.Advise(&first), 4);  // the same sink again hears every event twice
    int32_t selfCookie = 4;
    first.hook = [&](const std::string& entry) {
        order.push_back("first " + entry);
        view.setMiniMapStatus(2);  // calls back into the widget
        if (selfCookie > 0) {
            view.Unadvise(selfCookie);
            selfCookie = 0;
        }
    };
    second.hook = [&](const std::string& entry) { order.push_back("second " + entry); };

    view.ResetSolution();
    EXPECT_EQ(order, (std::vector<std::string>{
                         "first OnMapModeChanged(0)", "first OnMiniMapChangeStatus(2)",
                         "second OnMiniMapChangeStatus(2)", "second OnMapModeChanged(0)"}));
    EXPECT_EQ(view.miniMapStatus(), 2);

    order.clear();
    view.Unadvise(1);
    view.Unadvise(2);
    EXPECT_EQ(view.Advise(&first), 1);  // the first free place
    view.ResetSolution();
    EXPECT_EQ(order, (std::vector<std::string>{"first OnMapModeChanged(0)",
                                               "second OnMapModeChanged(0)"}));
    EXPECT_THROW(view.Unadvise(4), Error);
    EXPECT_THROW(view.Advise(nullptr), Error);
}

// A file member that answers false says why in fileError, naming the file; one that answers
// true clears it.
TEST_F(PlotaraTest, FileMembersThatFailSayWhy) {
    AddNodes(3);
    view.SetMapSize(100, 100);
    QTemporaryDir directory;
    const QString missing = directory.filePath("no folder/map");
    const struct {
        std::function<bool(const std::u16string&)> member;
        const char* extension;
        QString why;
    } cases[] = {
        {[&](const std::u16string& f) { return view.SaveMap(f); }, ".qmx",
         "cannot create a temporary file for map file " + missing +
             ".qmx: No such file or directory"},
        {[&](const std::u16string& f) { return view.SaveAsPNG(f); }, ".png",
         "cannot create a temporary file for picture file " + missing +
             ".png: No such file or directory"},
        {[&](const std::u16string& f) { return view.LoadMap(f); }, ".qmx",
         "cannot open map file " + missing + ".qmx: No such file or directory"},
    };
    const std::u16string good = directory.filePath("map.qmx").toStdU16String();
    for (const auto& c : cases) {
        EXPECT_FALSE(c.member((missing + c.extension).toStdU16String()));
        EXPECT_EQ(QString::fromStdU16String(view.fileError()), c.why);
        EXPECT_TRUE(view.SaveMap(good));
        EXPECT_TRUE(view.fileError().empty());
    }
    EXPECT_EQ(view.nodeCount(), 3);
}

// Bytes that are not a map: the file member answers false, LoadFromMapArray (no answer to carry
// it) raises Error of kind Format, directly and through Invoke; the map stays either way.
TEST_F(PlotaraTest, AMapThatIsNoneIsRefusedInOneWayPerMember) {
    AddNodes(3);
    const std::vector<uint8_t> damaged = {'n', 'o', ' ', 'm', 'a', 'p'};
    QTemporaryDir directory;
    QFile file(directory.filePath("damaged.qmx"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(damaged.data()), qint64(damaged.size()));
    file.close();

    EXPECT_FALSE(view.LoadMap(file.fileName().toStdU16String()));
    EXPECT_FALSE(view.fileError().empty());
    const std::function<void()> raising[] = {
        [&] { view.LoadFromMapArray(damaged); },
        [&] {
            view.Invoke(static_cast<int32_t>(PlotaraDispId::LoadFromMapArray), InvokeKind::Method,
                        std::vector<Variant>{damaged});
        },
    };
    for (const auto& call : raising) {
        try {
            call();
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Format) << e.what();
        }
    }
    EXPECT_EQ(view.nodeCount(), 3);
    EXPECT_EQ(view.GetNodeName(2), u"N2");
}

}  // namespace
}  // namespace trovik::plotara
