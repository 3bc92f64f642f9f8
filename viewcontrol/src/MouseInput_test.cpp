// The mouse on a real widget: presses, drags and releases as the window system delivers them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EditingState.h"
#include "RecordingSink.h"
#include "TestApplication.h"
#include "TestMap.h"
#include "mapdata/CMapScene.h"
#include "mapdata/Viewport.h"
#include "plotara/CPlotara.h"

namespace trovik::plotara {
namespace {

using Log = std::vector<std::string>;

// A 400 x 300 map in a 400 x 300 window: window and map pixels agree. Nodes A (100,100),
// B (200,100) and C (300,200), the two-way edge A - B of weight 2, and mark M at (100,250).
class MouseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureTestApplication(); }

    void SetUp() override {
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(400, 300);
        view.show();
        Reset();
    }

    // The map of the fixture afresh, for the next case of a table.
    void Reset() {
        if (cookie > 0) {
            view.Unadvise(cookie);
        }
        LoadTestMap(view);
        view.AddMark(100, 250, 0, u"M");
        view.ResetUndoRedoSession();
        cookie = view.Advise(&sink);
        sink.log.clear();
        sink.hook = nullptr;
    }

    void Press(QPoint p) { QTest::mousePress(&view, Qt::LeftButton, {}, p); }
    void Release(QPoint p) { QTest::mouseRelease(&view, Qt::LeftButton, {}, p); }
    void Click(QPoint p) {
        Press(p);
        Release(p);
    }
    // A move with the left button held, and one without.
    void Drag(QPoint p) { Move(p, Qt::LeftButton); }
    void Hover(QPoint p) { Move(p, Qt::NoButton); }
    void Move(QPoint p, Qt::MouseButtons buttons) {
        QMouseEvent move(QEvent::MouseMove, p, view.mapToGlobal(p), Qt::NoButton, buttons, {});
        QCoreApplication::sendEvent(&view, &move);
    }
    void Leave() {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&view, &leave);
    }
    std::string StatusText() const { return view.statusBarText().toStdString(); }
    int32_t UndoSteps() const { return static_cast<int32_t>(view.undoCount()); }

    CPlotara view;
    RecordingSink sink;
    int32_t cookie = 0;
};

const QPoint kA{100, 100}, kB{200, 100}, kC{300, 200}, kEdgeAB{150, 100}, kMark{100, 244},
    kEmpty{250, 260};

TEST_F(MouseTest, APressActsByTheModeOnAHitAndPansOnAMiss) {
    const struct {
        int32_t mode;
        QPoint at;
        Log events;
        int32_t undoSteps;
        std::function<void(CPlotara&)> check;
    } cases[] = {
        {0, kA, {}, 0, [](CPlotara& v) { EXPECT_EQ(v.startNode(), -1); }},
        {2, kA, {"OnStartNodeSelected(0)"}, 0, [](CPlotara& v) { EXPECT_EQ(v.startNode(), 0); }},
        {2, kEmpty, {}, 0, [](CPlotara& v) { EXPECT_EQ(v.startNode(), -1); }},
        {4, kB, {"OnFinishNodeSelected(1)"}, 0, [](CPlotara& v) { EXPECT_EQ(v.finishNode(), 1); }},
        {6,
         kC,
         {"OnVisiteNodeSelected()"},
         0,
         [](CPlotara& v) { EXPECT_EQ(v.GetVisiteNodes(), std::vector<int32_t>{2}); }},
        {6, kEmpty, {}, 0, [](CPlotara& v) { EXPECT_TRUE(v.GetVisiteNodes().empty()); }},
        {1,
         kA,
         {"OnUndoEnable()", "OnRedoDisable()", "OnNodeSelected(0)"},
         1,
         [](CPlotara& v) { EXPECT_EQ(v.selectedNode(), 0); }},
        {1,
         kEmpty,
         {"OnUndoEnable()", "OnRedoDisable()", "OnNodeAdded(3)"},
         1,
         [](CPlotara& v) {
             ASSERT_EQ(v.nodeCount(), 4);
             EXPECT_EQ(std::pair(v.GetNodeX(3), v.GetNodeY(3)), std::pair(250, 260));
             EXPECT_EQ(v.GetNodeName(3), u"Untitled");
         }},
        {3,
         kC,
         {"OnUndoEnable()", "OnRedoDisable()", "OnNodeRemoved()"},
         1,
         [](CPlotara& v) { EXPECT_EQ(v.nodeCount(), 2); }},
        {3, kEmpty, {}, 0, [](CPlotara& v) { EXPECT_EQ(v.nodeCount(), 3); }},
        {5, kEdgeAB, {"OnEdgeSelected(0)"}, 0, [](CPlotara& v) { EXPECT_EQ(v.selectedEdge(), 0); }},
        {5, kA, {}, 0, [](CPlotara& v) { EXPECT_EQ(v.editing().rubberStart(), 0); }},
        {7,
         kEdgeAB,
         {"OnUndoEnable()", "OnRedoDisable()", "OnEdgeRemoved()"},
         1,
         [](CPlotara& v) { EXPECT_EQ(v.edgeCount(), 0); }},
        {7, kEmpty, {}, 0, [](CPlotara& v) { EXPECT_EQ(v.edgeCount(), 1); }},
        {9,
         kMark,
         {"OnUndoEnable()", "OnRedoDisable()", "OnMarkSelected(0)"},
         1,
         [](CPlotara& v) { EXPECT_EQ(v.selectedMark(), 0); }},
        {9,
         kEmpty,
         {"OnUndoEnable()", "OnRedoDisable()", "OnMarkAdded(1)"},
         1,
         [](CPlotara& v) {
             ASSERT_EQ(v.markCount(), 2);
             EXPECT_EQ(v.GetMarkName(1), u"Untitled");
             EXPECT_EQ(v.GetMarkColor(1), v.defaultMarkColor());
         }},
        {11,
         kMark,
         {"OnUndoEnable()", "OnRedoDisable()", "OnMarkRemoved()"},
         1,
         [](CPlotara& v) { EXPECT_EQ(v.markCount(), 0); }},
        {11, kEmpty, {}, 0, [](CPlotara& v) { EXPECT_EQ(v.markCount(), 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " at " + std::to_string(c.at.x()) + "," +
                     std::to_string(c.at.y()));
        Reset();
        view.setMapMode(c.mode);
        Press(c.at);
        EXPECT_EQ(sink.log, c.events);
        c.check(view);
        Release(c.at);
        EXPECT_EQ(UndoSteps(), c.undoSteps);
    }
}

TEST_F(MouseTest, EventsComeBeforeTheFrameAndRemovalsAreToldOnTheirSide) {
    int32_t countAtEvent = -1;
    bool drawnAtEvent = true;
    sink.hook = [&](const std::string& entry) {
        if (entry == "OnNodeAdded(3)") {
            drawnAtEvent = view.backBuffer().pixel(250, 260) != 0xFFFFFFFF;
        } else if (entry == "OnMarkRemoved()") {
            countAtEvent = view.markCount();
        } else if (entry == "OnNodeRemoved()") {
            countAtEvent = view.nodeCount();
        }
    };
    view.setMapMode(1);
    Click(kEmpty);
    EXPECT_FALSE(drawnAtEvent);  // the new node is painted after its event
    EXPECT_NE(view.backBuffer().pixel(250, 260), 0xFFFFFFFF);
    view.setMapMode(11);
    Click(kMark);
    EXPECT_EQ(countAtEvent, 1);  // the mark still exists
    view.setMapMode(3);
    Click(kC);
    EXPECT_EQ(countAtEvent, 3);  // the node is already gone
}

// The desktop application answers OnNodeAdded with ResetNodeStatus, which paints a frame of its
// own when called from outside; called from inside the press, it joins the press's one frame.
TEST_F(MouseTest, APressWhoseEventTheHostAnswersWithAMemberPaintsOneFrame) {
    sink.hook = [&](const std::string& entry) {
        if (entry == "OnNodeAdded(3)") {
            view.ResetNodeStatus();
        }
    };
    view.setMapMode(1);
    const uint64_t before = view.framesPainted();
    Press(kEmpty);
    EXPECT_EQ(view.framesPainted() - before, 1u);
    EXPECT_EQ(view.nodeCount(), 4);
    EXPECT_NE(view.backBuffer().pixel(250, 260), 0xFFFFFFFF);  // the new node is in it
}

TEST_F(MouseTest, ADraggedNodeFollowsThePointerAndItsEdgesFollowTheKeyEdge) {
    // Without a key edge A - B keeps its weight; with the key edge B - C (weight 1 for every
    // 100 pixels) it weighs its new length.
    for (const int32_t keyEdge : {-1, 1}) {
        SCOPED_TRACE(keyEdge);
        Reset();
        view.AddEdge(1, 2, std::sqrt(2.0), 1);
        view.setKeyEdge(keyEdge);
        view.ResetUndoRedoSession();
        sink.log.clear();
        view.setMapMode(1);
        Press(kA);
        Drag({100, 150});
        Drag({40, 180});  // 160 from B along x, 80 along y: length 178.9
        Release({40, 180});
        EXPECT_EQ(std::pair(view.GetNodeX(0), view.GetNodeY(0)), std::pair(40, 180));
        EXPECT_EQ(StatusText(), "Node : A (40, 180)");
        EXPECT_EQ(sink.Only("OnNode"),
                  (Log{"OnNodeSelected(0)", "OnNodeMove(0)", "OnNodeMove(0)"}));
        EXPECT_NEAR(view.GetEdgeWeight1(0), keyEdge < 0 ? 2.0 : std::hypot(160.0, 80.0) / 100,
                    1e-9);
        EXPECT_EQ(UndoSteps(), 1);  // the press recorded the step; the drag adds none
    }
}

TEST_F(MouseTest, ADragOfAnElementTheHostRemovesEndsThere) {
    view.setMapMode(1);
    sink.hook = [&](const std::string& entry) {
        if (entry == "OnNodeSelected(0)") {
            view.RemoveNode(0);
        } else if (entry == "OnMarkSelected(0)") {
            view.RemoveMark(0);
            view.AddMark(5, 5, 0, u"other");
        }
    };
    Press(kA);
    Drag({50, 50});
    Release({50, 50});
    EXPECT_TRUE(sink.Only("OnNodeMove").empty());
    EXPECT_EQ(std::pair(view.GetNodeX(0), view.GetNodeY(0)), std::pair(200, 100));  // B stays

    view.setMapMode(9);
    Press(kMark);
    Drag({300, 50});
    Release({300, 50});
    EXPECT_TRUE(sink.Only("OnMarkMove").empty());
    EXPECT_EQ(std::pair(view.GetMarkX(0), view.GetMarkY(0)), std::pair(5, 5));
}

TEST_F(MouseTest, AMarkIsDraggedByThePointWhereItWasGrabbed) {
    view.setMapMode(9);
    Press(kMark);  // 6 above the mark's point
    Drag({150, 200});
    Release({150, 200});
    EXPECT_EQ(std::pair(view.GetMarkX(0), view.GetMarkY(0)), std::pair(150, 206));
    EXPECT_EQ(sink.Only("OnMark"), (Log{"OnMarkSelected(0)", "OnMarkMove(0)"}));
    EXPECT_EQ(StatusText(), "Mark : M (150, 206)");
}

TEST_F(MouseTest, TheRubberBandAddsAnEdgeOnlyBetweenNodesNotYetJoined) {
    const struct {
        const char* name;
        std::vector<QPoint> path;  // press, moves, release
        Log events;
        int32_t node1, node2;
    } cases[] = {
        {"A to C",
         {kA, {200, 150}, kC},
         {"OnUndoEnable()", "OnRedoDisable()", "OnEdgeAdded(1)"},
         0,
         2},
        {"A to B, joined", {kA, kB}, {}, -1, -1},
        {"A to empty map", {kA, kEmpty}, {}, -1, -1},
        {"off A and back",
         {kA, {150, 150}, kA},
         {"OnUndoEnable()", "OnRedoDisable()", "OnEdgeAdded(1)"},
         0,
         0},
        {"from empty map", {kEmpty, kC}, {}, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        view.setDefaultEdgeType(0);
        view.setMapMode(5);
        Press(c.path.front());
        for (size_t i = 1; i < c.path.size(); ++i) {
            Drag(c.path[i]);
        }
        Release(c.path.back());
        EXPECT_EQ(sink.log, c.events);
        EXPECT_EQ(view.editing().rubberStart(), -1);
        EXPECT_EQ(view.editing().rubberEnd(), -1);
        if (c.node1 < 0) {
            EXPECT_EQ(view.edgeCount(), 1);
            continue;
        }
        ASSERT_EQ(view.edgeCount(), 2);
        EXPECT_EQ(view.GetEdgeRefNode1(1), c.node1);
        EXPECT_EQ(view.GetEdgeRefNode2(1), c.node2);
        EXPECT_EQ(view.GetEdgeWeight1(1), 1.0);
        EXPECT_EQ(view.GetEdgeType1(1), 0);
    }
}

TEST_F(MouseTest, HoveringNamesWhatLiesUnderThePointer) {
    view.AddEdge(1, 2, 3.26, 0);
    const struct {
        QPoint at;
        const char* text;
    } steps[] = {
        {kA, "Node : A (100, 100)"},
        {kEmpty, ""},
        {kMark, "Mark : M (100, 250)"},
        {kEdgeAB, ""},                              // from a mark onto an edge: cleared first,
        {{151, 100}, "Edge : A - B : Weight 2.0"},  // named on the next move
        {{250, 150}, "Edge : B -> C : Weight 3.3"},
        {{250, 150}, "Edge : B -> C : Weight 3.3"},
        {kC, "Node : C (300, 200)"},
    };
    for (const auto& s : steps) {
        Hover(s.at);
        EXPECT_EQ(StatusText(), s.text) << s.at.x() << "," << s.at.y();
    }
    Leave();
    EXPECT_EQ(StatusText(), "");
    Hover({301, 200});  // the same node again is named again after a leave
    EXPECT_EQ(StatusText(), "Node : C (300, 200)");

    view.setStatusBarStatus(1);  // no hover texts while the bar only shows
    Hover(kA);
    EXPECT_EQ(StatusText(), "Node : C (300, 200)");
}

TEST_F(MouseTest, TheWaitPanelSwallowsPressesAndTheStatusBarPassesThemOn) {
    view.setMapMode(1);
    view.StartWaitWindow();
    Click({200, 150});  // the middle of the panel
    EXPECT_EQ(view.nodeCount(), 3);
    EXPECT_TRUE(sink.log.empty());
    view.StopWaitWindow();

    Click({200, 10});  // on the status bar, away from its close button: a node is added
    EXPECT_EQ(view.nodeCount(), 4);
    sink.log.clear();
    Click({390, 10});  // the close button
    EXPECT_EQ(sink.log, Log{"OnStatusBarChangeStatus(2)"});
    EXPECT_EQ(view.statusBarStatus(), 2);
    EXPECT_EQ(view.nodeCount(), 4);
}

// A map larger than the window, so that the minimap is shown: its frame is (268, 150) to
// (395, 295), the close button at (384, 154) and the minimize button at (370, 154).
TEST_F(MouseTest, TheMinimapButtonsAndDoubleClicksSetItsStatusAndTellTheHost) {
    view.SetMapSize(2000, 1500);
    const struct {
        const char* gesture;
        std::function<void()> act;
        int32_t status;
        Log events;
    } steps[] = {
        {"minimize",
         [&] {
             Click({373, 157});
         },
         1,
         {"OnMiniMapChangeStatus(1)"}},
        {"double-click the bar",
         [&] {
             QTest::mouseDClick(&view, Qt::LeftButton, {}, {300, 285});
         },
         0,
         {"OnMiniMapChangeStatus(0)"}},
        {"double-click the frame",
         [&] {
             QTest::mouseDClick(&view, Qt::LeftButton, {}, {300, 157});
         },
         1,
         {"OnMiniMapChangeStatus(1)"}},
        {"restore",
         [&] {
             Click({373, 285});
         },
         0,
         {"OnMiniMapChangeStatus(0)"}},
        {"close",
         [&] {
             Click({387, 157});
         },
         2,
         {"OnMiniMapChangeStatus(2)"}},
    };
    view.setMapMode(1);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.gesture);
        sink.log.clear();
        s.act();
        EXPECT_EQ(view.miniMapStatus(), s.status);
        EXPECT_EQ(sink.log, s.events);
    }
    EXPECT_EQ(view.nodeCount(), 3);  // no press reached the map
}

TEST_F(MouseTest, DraggingTheMinimapViewOrTheMapMovesTheView) {
    view.SetMapSize(2000, 1500);
    const int32_t centerX = view.viewport().centerX;
    Press({150, 150});  // empty map in the view mode
    Drag({100, 150});
    Release({100, 150});
    EXPECT_EQ(view.viewport().centerX, centerX - 50);

    // The view rectangle is (323, 223, 24, 18); dragged up and left within it, the view
    // shows more of the map's top-left, which moves the map right and down.
    const QPoint before(view.viewport().centerX, view.viewport().centerY);
    Press({330, 230});
    Drag({325, 226});
    Release({325, 226});
    EXPECT_GT(view.viewport().centerX, before.x());
    EXPECT_GT(view.viewport().centerY, before.y());
}

}  // namespace
}  // namespace trovik::plotara
